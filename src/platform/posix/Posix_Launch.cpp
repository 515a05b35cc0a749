// Programs started with posix_spawn and an argument vector, never a shell;
// documents opened with xdg-open.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Files.h"

extern char** environ;

namespace qr::files {

namespace {

bool IsExecutable(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The child changes its folder before it starts: a relative path would miss.
std::string Absolute(const std::string& path) {
    if (path.starts_with('/')) return path;
    char* cwd = getcwd(nullptr, 0);
    std::string out = std::string(cwd ? cwd : ".") + "/" + path;
    free(cwd);
    return out;
}

// The file to start, found before spawning so that a missing program fails
// here whatever the spawn can report: a path with a folder part is mapped; a
// bare name is taken from the current folder when it is there, else from PATH.
std::optional<std::string> ProgramPath(std::string_view program) {
    std::string local = MapPath(program);
    if (IsExecutable(local)) return Absolute(local);
    if (program.find_first_of("\\/:") != std::string_view::npos) return std::nullopt;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    for (size_t pos = 0; pos <= dirs.size();) {
        size_t end = std::min(dirs.find(':', pos), dirs.size());
        std::string candidate = std::string(dirs.substr(pos, end - pos)) + "/" + local;
        if (end > pos && IsExecutable(candidate)) return Absolute(candidate);
        pos = end + 1;
    }
    return std::nullopt;
}

class ProcessLauncher final : public Launcher {
public:
    const char* BackendName() const override { return "posix"; }

    bool RunProgram(std::string_view program, std::string_view arguments, std::string_view folder,
                    bool wait, const std::function<void()>& whileWaiting) override {
        ReapFinished();
        std::optional<std::string> path = ProgramPath(program);
        if (!path) return false;
        std::vector<std::string> argv{*path};
        for (std::string& arg : SplitCommandLine(arguments)) argv.push_back(std::move(arg));
        std::string dir = folder.empty() ? std::string() : MapPath(folder);
        pid_t pid = Spawn(argv, dir);
        if (pid <= 0) return false;
        if (!wait) {
            m_running.push_back(pid);
            return true;
        }
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (whileWaiting) whileWaiting();
            SleepMilliseconds(50);
        }
        return true;
    }

    bool OpenDocument(std::string_view target) override {
        ReapFinished();
        std::string host = MapPath(target);
        struct stat st;
        std::string arg = stat(host.c_str(), &st) == 0 ? host : std::string(target);
        std::optional<std::string> opener = ProgramPath("xdg-open");
        pid_t pid = opener ? Spawn({*opener, arg}, {}) : -1;
        if (pid <= 0) return false;
        m_running.push_back(pid);
        return true;
    }

private:
    static pid_t Spawn(const std::vector<std::string>& args, const std::string& dir) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        pid_t pid = 0;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    // Programs that were not waited for are collected once they end.
    void ReapFinished() {
        std::erase_if(m_running, [](pid_t pid) {
            int status;
            return waitpid(pid, &status, WNOHANG) != 0;
        });
    }

    std::vector<pid_t> m_running;
};

}  // namespace

std::unique_ptr<Launcher> MakeProcessLauncher() {
    return std::make_unique<ProcessLauncher>();
}

}  // namespace qr::files
