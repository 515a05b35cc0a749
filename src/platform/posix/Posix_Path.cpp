// The path mapper: game paths onto host paths, drive letters onto folders,
// names that ignore case onto the names that exist.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform_Files.h"
#include "platform/common/Name_Fold.h"
#include "platform/posix/Posix_Folders.h"
#include "support/Support_Text.h"

namespace qr::files {

namespace {

PathRoots& Roots() {
    static PathRoots roots = DefaultPathRoots();
    return roots;
}

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "a//b/" -> "a/b"; a lone "/" stays.
std::string CollapseSeparators(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '/' || out.empty() || out.back() != '/') out += c;
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// The rest of a drive path ("temp/x" of "C:/temp/x") onto its host folder.
std::string MapDrive(char letter, std::string_view rest, const PathRoots& roots) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    std::string_view first = rest.substr(0, rest.find('/'));
    if ((letter == 'c' || letter == 'C') && EqualsNoCase(first, "temp"))
        return roots.temp + "/" + std::string(rest.substr(first.size()));
    char lower = char(letter | 0x20);
    return roots.drives + "/" + lower + "/" + std::string(rest);
}

bool Exists(const std::string& host) {
    struct stat st;
    return lstat(host.c_str(), &st) == 0;
}

// The entry of `folder` equal to `name` without case; the first in byte order.
std::optional<std::string> FindNoCase(const std::string& folder, std::string_view name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::nullopt;
    std::string want = FoldName(Utf8ToCodePage(name));
    std::optional<std::string> best;
    while (dirent* e = readdir(dir)) {
        std::string_view entry = e->d_name;
        if (FoldName(Utf8ToCodePage(entry)) != want) continue;
        if (!best || entry < *best) best = std::string(entry);
    }
    closedir(dir);
    return best;
}

// Looks the components up one by one; from the first miss on they stay as given.
std::string ResolveNoCase(const std::string& path) {
    std::string out = path.starts_with('/') ? "/" : "";
    size_t pos = out.size();
    bool found = true;
    while (pos <= path.size()) {
        size_t end = std::min(path.find('/', pos), path.size());
        std::string comp = path.substr(pos, end - pos);
        std::string base = out;
        if (found && !comp.empty() && comp != "." && comp != ".." && !Exists(out + comp)) {
            std::optional<std::string> match = FindNoCase(base, comp);
            if (match)
                comp = *match;
            else
                found = false;
        }
        out += comp;
        if (end < path.size()) out += '/';
        pos = end + 1;
    }
    return out;
}

// A drive's root always exists, as on Windows, so that "D:\save.txt" can be written.
void MakeDriveRoot(const std::string& host) {
    const std::string& drives = Roots().drives;
    if (host.size() > drives.size() + 1 && host.starts_with(drives) && host[drives.size()] == '/')
        MakeHostFolders(host.substr(0, drives.size() + 2));
}

}  // namespace

std::string UserDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data && data[0] == '/') return std::string(data) + "/qrunner";
    return std::string(home && *home ? home : "/tmp") + "/.local/share/qrunner";
}

std::string GameDataFolder(int32_t gameId) {
    return UserDataFolder() + "/games/" + std::to_string(gameId);
}

bool FolderIsWritable(std::string_view hostFolder) {
    return access(std::string(hostFolder).c_str(), W_OK) == 0;
}

PathRoots DefaultPathRoots() {
    PathRoots roots;
    roots.temp = SystemTempFolder();
    roots.drives = UserDataFolder() + "/drives";
    return roots;
}

void SetPathRoots(PathRoots roots) {
    Roots() = std::move(roots);
}

const PathRoots& GetPathRoots() {
    return Roots();
}

std::string MapPathText(std::string_view gamePath, const PathRoots& roots) {
    std::string s = CodePageToUtf8(gamePath);
    // A single leading "\" is the root of the current drive, which is C: here.
    bool driveRoot = s.starts_with('\\') && (s.size() == 1 || (s[1] != '\\' && s[1] != '/'));
    std::replace(s.begin(), s.end(), '\\', '/');
    if (driveRoot)
        s = MapDrive('c', s, roots);
    else if (s.size() >= 2 && s[1] == ':' && IsDriveLetter(s[0]))
        s = MapDrive(s[0], std::string_view(s).substr(2), roots);
    return CollapseSeparators(s);
}

namespace {

// The mapping in the working folder; `shipped` gets the game folder's match of
// a relative name that the working folder lacks (empty when there is no
// fallback to look in).
std::string MapInWorkingFolder(std::string_view gamePath, std::string& shipped) {
    std::string host = MapPathText(gamePath, Roots());
    MakeDriveRoot(host);
    if (host.empty() || Exists(host)) return host;
    std::string resolved = ResolveNoCase(host);
    const std::string& fallback = Roots().readFallback;
    if (!fallback.empty() && !host.starts_with('/') && !Exists(resolved))
        shipped = ResolveNoCase(fallback + "/" + host);
    return resolved;
}

}  // namespace

std::string MapPath(std::string_view gamePath) {
    std::string shipped;
    std::string host = MapInWorkingFolder(gamePath, shipped);
    return !shipped.empty() && Exists(shipped) ? shipped : host;
}

std::string MapWritePath(std::string_view gamePath, bool keepContents) {
    std::string shipped;
    std::string host = MapInWorkingFolder(gamePath, shipped);
    if (shipped.empty()) return host;
    // The copy takes the shipped names, so that it is what later reads find.
    host = ResolveNoCase(shipped.substr(Roots().readFallback.size() + 1));
    if (IsHostFolder(FolderOfHost(shipped))) MakeHostFolders(FolderOfHost(host));
    struct stat st;
    if (keepContents && stat(shipped.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        CopyHostFile(shipped, host);
    return host;
}

std::string HostToGame(std::string_view hostPath) {
    return Utf8ToCodePage(hostPath);
}

}  // namespace qr::files
