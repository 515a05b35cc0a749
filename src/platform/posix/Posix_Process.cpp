// What the process knows about itself: current folder, executable, environment.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <vector>

#include "platform/Platform_Files.h"

namespace qr::files {

// Reads and changes process-wide state, converting text on the way: paths and values handed to the
// game pass HostToGame, a folder coming in passes MapPath, and SystemTempFolder keeps the host
// form. RunOnThreadWithStack stands apart: it runs a function on a thread with a chosen stack size
// while the caller waits.
std::string CurrentFolder() {
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return {};
        buf.resize(buf.size() * 2);
    }
    return HostToGame(buf.data());
}

bool SetCurrentFolder(std::string_view path) {
    return chdir(MapPath(path).c_str()) == 0;
}

std::string ExecutablePath() {
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
        // may be incomplete and is doubled.
        if (size_t(n) < buf.size()) return HostToGame(std::string_view(buf.data(), size_t(n)));
        buf.resize(buf.size() * 2);
    }
}

std::optional<std::string> EnvironmentVariable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return HostToGame(value);
}

std::string SystemTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; "/var/tmp//" gives "/var/tmp", and "/" stays.
    std::string out = tmp && *tmp ? tmp : "/tmp";
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool RaiseProcessPriority(int32_t level) {
    if (level != 1 && level != 2) return false;
    return setpriority(PRIO_PROCESS, 0, level == 1 ? -5 : -10) == 0;
}

bool SetProcessPriority(int32_t level) {
    // A higher level means a lower nice value: 0 picks index 3, nice 0, and 9 is clamped to 3,
    // giving -15.
    static constexpr int kNice[7] = {19, 10, 5, 0, -5, -10, -15};
    level = level < -3 ? -3 : level > 3 ? 3 : level;
    return setpriority(PRIO_PROCESS, 0, kNice[level + 3]) == 0;
}

std::optional<int> RunOnThreadWithStack(size_t stackBytes, const std::function<int()>& body) {
    struct Job {
        const std::function<int()>* body;
        int result = 0;
        std::exception_ptr error;
    } job{&body, 0, nullptr};
    auto run = [](void* p) -> void* {
        Job& j = *static_cast<Job*>(p);
        try {
            j.result = (*j.body)();
        } catch (...) {
            // An exception leaving the thread function would end the program, so it is carried
            // back and thrown again in the caller.
            j.error = std::current_exception();
        }
        return nullptr;
    };
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return std::nullopt;
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attr, stackBytes) == 0 &&
                         pthread_create(&thread, &attr, run, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!started) return std::nullopt;
    // The job lives on the caller's stack, so the join must come before any return once the thread
    // runs.
    pthread_join(thread, nullptr);
    if (job.error) std::rethrow_exception(job.error);
    return job.result;
}

}  // namespace qr::files
