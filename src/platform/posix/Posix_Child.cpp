// A child process that the runner watches and may end: the --watch supervisor.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Files.h"

extern char** environ;

namespace qr::files {

namespace {

constexpr int kPollMilliseconds = 100;
constexpr int kGraceMilliseconds = 2000;

int StatusOf(int raw) {
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
}

// Asks the child to end, then ends it when it does not within the grace time.
int EndChild(pid_t pid) {
    kill(pid, SIGTERM);
    int raw = 0;
    for (int waited = 0; waited < kGraceMilliseconds; waited += kPollMilliseconds) {
        if (waitpid(pid, &raw, WNOHANG) == pid) return StatusOf(raw);
        SleepMilliseconds(kPollMilliseconds);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &raw, 0);
    return StatusOf(raw);
}

}  // namespace

std::optional<RChildEnd> RunChildProcess(const std::vector<std::string>& argv,
                                         const std::function<bool()>& stop) {
    if (argv.empty()) return std::nullopt;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return std::nullopt;
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (stop && stop()) return RChildEnd{EndChild(pid), true};
        SleepMilliseconds(kPollMilliseconds);
    }
    return RChildEnd{StatusOf(raw), false};
}

}  // namespace qr::files
