#include "runner/Run_Watch.h"

#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Files.h"

namespace qr {

namespace {

namespace fs = std::filesystem;

constexpr int kWaitMilliseconds = 200;
// The runner's status for a game that did not load or prepare.
constexpr int kLoadFailed = 1;

// A mark of every file's name, size and time of change: any edit, new file or
// removal changes it. Hidden entries (version control) are left out.
size_t FolderStamp(const std::string& folder) {
    std::string all;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        std::error_code fileEc;
        const auto time = fs::last_write_time(it->path(), fileEc).time_since_epoch().count();
        const auto size = it->is_regular_file(fileEc) ? fs::file_size(it->path(), fileEc) : 0;
        all +=
            it->path().string() + '\n' + std::to_string(time) + ' ' + std::to_string(size) + '\n';
    }
    return std::hash<std::string>{}(all);
}

}  // namespace

int WatchProject(const std::vector<std::string>& args, const std::string& hostFolder) {
    std::vector<std::string> argv{files::MapPath(files::ExecutablePath())};
    argv.insert(argv.end(), args.begin(), args.end());
    for (;;) {
        const size_t stamp = FolderStamp(hostFolder);
        const auto changed = [&] { return FolderStamp(hostFolder) != stamp; };
        const std::optional<files::RChildEnd> end = files::RunChildProcess(argv, changed);
        if (!end) {
            std::fprintf(stderr, "qrunner: cannot start %s\n", argv[0].c_str());
            return kLoadFailed;
        }
        if (end->stopped) {
            std::fprintf(stderr, "qrunner: the project changed; playing it again\n");
            continue;
        }
        if (end->status != kLoadFailed) return end->status;
        std::fprintf(stderr, "qrunner: waiting for a change to the project\n");
        while (!changed()) SleepMilliseconds(kWaitMilliseconds);
    }
}

}  // namespace qr
