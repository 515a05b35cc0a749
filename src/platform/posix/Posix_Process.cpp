// What the process knows about itself: current folder, executable, environment.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/Platform_Files.h"

namespace qr::files {

std::string CurrentFolder() {
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return {};
        buf.resize(buf.size() * 2);
    }
    return HostToGame(buf.data());
}

bool SetCurrentFolder(std::string_view path) { return chdir(MapPath(path).c_str()) == 0; }

std::string ExecutablePath() {
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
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
    std::string out = tmp && *tmp ? tmp : "/tmp";
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool RaiseProcessPriority(int32_t level) {
    if (level != 1 && level != 2) return false;
    return setpriority(PRIO_PROCESS, 0, level == 1 ? -5 : -10) == 0;
}

}  // namespace qr::files
