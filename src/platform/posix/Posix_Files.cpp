// Files and folders on POSIX, every path through the mapper.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Platform_Files.h"
#include "platform/common/Name_Fold.h"
#include "platform/posix/Posix_Folders.h"
#include "support/Support_Text.h"

namespace qr::files {

namespace {

// Carries out file and folder work with POSIX calls. Functions that take a game path turn it into
// a host path with MapPath, or with MapWritePath for a file about to be written, while those such
// as CopyHostFile take a host path as it is. Reading and writing loops absorb short transfers and
// interrupted calls. ReplaceWholeFile writes a temporary beside the target and renames it over the
// old file, and RemoveTreeInside resolves both of its paths before it deletes anything. System
// call failures are reported through return values.
uint32_t AttributesOf(const struct stat& st, const std::string& host, std::string_view name) {
    uint32_t a = 0;
    if (S_ISDIR(st.st_mode))
        a |= FILE_ATTR_DIRECTORY;
    else
        a |= FILE_ATTR_ARCHIVE;
    // Asks the system instead of reading the mode bits, so a file on a read-only mount is flagged
    // too.
    if (access(host.c_str(), W_OK) != 0) a |= FILE_ATTR_READONLY;
    if (name.starts_with('.')) a |= FILE_ATTR_HIDDEN;
    return a;
}

std::string_view BaseName(std::string_view host) {
    size_t slash = host.rfind('/');
    return slash == std::string_view::npos ? host : host.substr(slash + 1);
}

// write may take fewer bytes than offered: when 60 of 100 are accepted, the loop goes on with the
// other 40. A result of 0 counts as failure, or the loop might never end.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

bool CopyContents(int in, int out) {
    uint8_t buf[1 << 16];
    for (;;) {
        ssize_t r = read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) return true;
        if (!WriteAll(out, buf, size_t(r))) return false;
    }
}

// "*" any run, "?" any one character, both sides folded already.
bool MatchWildcard(std::string_view mask, std::string_view name) {
    // starM remembers the last star in the mask and starN where in the name its run currently
    // ends, so only that star is ever retried.
    size_t m = 0, n = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++m, ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++, starN = n;
        } else if (starM != std::string_view::npos) {
            // Lets the last star swallow one more character and tries again behind it. With mask
            // "a*c" and name "abcc", the star first takes nothing, then "b", then "bc", after
            // which the final "c" matches.
            m = starM + 1, n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // Trailing stars match an empty run, but anything else left over means the name was too short:
    // "ab?" does not match "ab".
    return m == mask.size();
}

// Empties and removes the folder `name` inside the open folder `parent`, never
// following a link: links and files are unlinked where they are.
bool RemoveTreeAt(int parent, const char* name) {
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The open fails for a link or a plain file because of the flags above, and such an entry is
    // simply unlinked.
    if (fd < 0) return unlinkat(parent, name, 0) == 0;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        // Once fdopendir succeeds the stream owns fd and closedir closes it; only this path has to
        // close it directly.
        close(fd);
        return false;
    }
    // A failed entry does not stop the loop: as much as possible is removed, and the result is
    // still false.
    bool ok = true;
    while (dirent* e = readdir(dir)) {
        std::string_view entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        struct stat st;
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode))
            ok = RemoveTreeAt(fd, e->d_name) && ok;
        else
            ok = unlinkat(fd, e->d_name, 0) == 0 && ok;
    }
    closedir(dir);
    return unlinkat(parent, name, AT_REMOVEDIR) == 0 && ok;
}

// The canonical place of `host` without following its last component.
std::optional<std::string> PlaceOf(const std::string& host) {
    std::string_view name = BaseName(host);
    // These endings have no name of their own to keep, so the whole path is resolved and must
    // exist.
    if (name.empty() || name == "." || name == "..") {
        char* real = realpath(host.c_str(), nullptr);
        if (!real) return std::nullopt;
        std::string out = real;
        free(real);
        return out;
    }
    // Only the parent is resolved, so the last component may be a link, which stays unfollowed, or
    // may not exist. If "game" is really /data/game, then "game/saves" gives "/data/game/saves".
    std::string parent =
        host.size() == name.size() ? "." : host.substr(0, host.size() - name.size());
    char* real = realpath(parent.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string out = real;
    free(real);
    // A parent of "/" is dropped so that the result does not begin with two slashes.
    return (out == "/" ? "" : out) + "/" + std::string(name);
}

// Needs a slash right after the prefix, so "/data/saves" is not inside "/data/save". The prefix
// itself counts as inside.
bool IsInside(const std::string& place, const std::string& prefix) {
    if (place == prefix) return true;
    std::string base = prefix == "/" ? "" : prefix;
    return place.size() > base.size() && place.starts_with(base) && place[base.size()] == '/';
}

}  // namespace

bool IsHostFolder(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A bare name gives ".", and "/x" gives "/".
std::string FolderOfHost(const std::string& host) {
    const size_t slash = host.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
}

bool CopyHostFile(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = CopyContents(in, out);
    close(in);
    // close comes first in the expression so that it runs even after a failed copy; it can also
    // report a late write error.
    return close(out) == 0 && ok;
}

bool FileExists(std::string_view path) {
    struct stat st;
    return stat(MapPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(std::string_view path) {
    return IsHostFolder(MapPath(path));
}

std::optional<uint32_t> FileAttributes(std::string_view path) {
    std::string host = MapPath(path);
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return std::nullopt;
    return AttributesOf(st, host, BaseName(host));
}

std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view path) {
    int fd = open(MapPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::vector<uint8_t> out;
    struct stat st;
    // Only a hint that spares reallocations: the loop reads to the end of the file, whatever size
    // was reported.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) out.reserve(size_t(st.st_size));
    uint8_t buf[1 << 16];
    for (;;) {
        ssize_t r = read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            close(fd);
            if (r < 0) return std::nullopt;
            return out;
        }
        out.insert(out.end(), buf, buf + r);
    }
}

bool WriteWholeFile(std::string_view path, std::span<const uint8_t> bytes) {
    int fd =
        open(MapWritePath(path, false).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    return close(fd) == 0 && ok;
}

namespace {

// Whether a process id read from a file name names no running process.
bool ProcessIsGone(std::string_view digits) {
    // Nine digits at most keep the number within a 32-bit process id.
    if (digits.empty() || digits.size() > 9) return false;
    long pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        pid = pid * 10 + (c - '0');
    }
    // Signal 0 sends nothing and only tests for the process. Only ESRCH proves it gone; a refusal
    // for lack of permission means that it exists.
    return pid > 0 && pid != long(getpid()) && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A replacement killed half-way leaves "NAME.<pid>.qrtmp" beside NAME. Those of
// processes that no longer run are removed; a running process's (another
// runner saving the same file) stays.
void RemoveStaleTemporaries(const std::string& host) {
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole string is the name.
    const std::string prefix = host.substr(host.rfind('/') + 1) + ".";
    constexpr std::string_view kSuffix = ".qrtmp";
    DIR* dir = opendir(FolderOfHost(host).c_str());
    if (!dir) return;
    while (const dirent* e = readdir(dir)) {
        const std::string_view name = e->d_name;
        // The length test ensures at least one character between prefix and suffix, so the length
        // computed below cannot wrap. For "a.sav", the entry "a.sav.123.qrtmp" yields "123".
        if (name.size() <= prefix.size() + kSuffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(kSuffix))
            continue;
        if (ProcessIsGone(name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size())))
            unlinkat(dirfd(dir), e->d_name, 0);
    }
    closedir(dir);
}

}  // namespace

bool ReplaceWholeFile(std::string_view path, std::span<const uint8_t> bytes) {
    const std::string host = MapWritePath(path, false);
    RemoveStaleTemporaries(host);
    // The temporary lies in the target's own folder because rename cannot cross file systems.
    const std::string temp = host + "." + std::to_string(getpid()) + ".qrtmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    // The contents must reach the disk before the rename, or a crash could leave the new name on
    // incomplete data.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), host.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder's entry.
    int dir = open(FolderOfHost(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure here does not change the result, since the new file is already in place.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

bool CreateFolders(std::string_view path) {
    return MakeHostFolders(MapPath(path));
}

}  // namespace qr::files

namespace qr {

bool MakeHostFolders(const std::string& host) {
    if (host.empty()) return false;
    // Creates each prefix in turn: "a/b/c" makes "a", "a/b" and "a/b/c". Starting at 1 skips the
    // empty part before a leading slash.
    for (size_t pos = 1; pos <= host.size(); ++pos) {
        if (pos < host.size() && host[pos] != '/') continue;
        std::string part = host.substr(0, pos);
        // mkdir also fails when the name exists, which is fine as long as it is a folder.
        if (mkdir(part.c_str(), 0777) != 0 && !files::IsHostFolder(part)) return false;
    }
    return files::IsHostFolder(host);
}

}  // namespace qr

namespace qr::files {

bool DeleteFile(std::string_view path) {
    std::string host = MapPath(path);
    struct stat st;
    // lstat looks at a link itself, so a link to a folder can be deleted here while a real folder
    // is refused.
    if (lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(host.c_str()) == 0;
}

bool RemoveFolder(std::string_view path) {
    return rmdir(MapPath(path).c_str()) == 0;
}

bool RemoveTreeInside(std::string_view path, std::string_view prefix) {
    std::optional<std::string> place = PlaceOf(MapPath(path));
    char* realPrefix = realpath(MapPath(prefix).c_str(), nullptr);
    if (!place || !realPrefix) {
        free(realPrefix);
        return false;
    }
    // Both paths are canonical by now, so neither ".." nor a link in a parent folder can make an
    // outside place look like an inside one.
    bool inside = IsInside(*place, realPrefix);
    free(realPrefix);
    if (!inside) return false;
    struct stat st;
    // Nothing at that place counts as already removed.
    if (lstat(place->c_str(), &st) != 0) return true;
    if (!S_ISDIR(st.st_mode)) return unlink(place->c_str()) == 0;
    return RemoveTreeAt(AT_FDCWD, place->c_str());
}

bool RenameFile(std::string_view from, std::string_view to) {
    return rename(MapPath(from).c_str(), MapWritePath(to, false).c_str()) == 0;
}

bool CopyFile(std::string_view from, std::string_view to) {
    return CopyHostFile(MapPath(from), MapWritePath(to, false));
}

std::vector<FoundFile> FindFiles(std::string_view mask) {
    size_t cut = mask.find_last_of("\\/");
    std::string_view folder = cut == std::string_view::npos ? "" : mask.substr(0, cut + 1);
    std::string pattern = FoldName(cut == std::string_view::npos ? mask : mask.substr(cut + 1));
    // By Windows custom "*.*" means every name, even one without a dot, which the matcher alone
    // would reject.
    if (pattern == "*.*") pattern = "*";
    std::string host = folder.empty() ? "." : MapPath(folder);
    std::vector<FoundFile> found;
    DIR* dir = opendir(host.c_str());
    if (!dir) return found;
    while (dirent* e = readdir(dir)) {
        std::string_view entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        std::string name = HostToGame(entry);
        if (!MatchWildcard(pattern, FoldName(name))) continue;
        std::string full = host + "/" + std::string(entry);
        struct stat st;
        // stat fails on a link whose target is missing; lstat then describes the link itself, so
        // it is still listed.
        if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
        found.push_back({name, AttributesOf(st, full, entry), int64_t(st.st_size)});
    }
    closedir(dir);
    // readdir promises no order, so sorting makes the result repeatable.
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
}

std::optional<DiskSpace> DiskSpaceOf(std::string_view path) {
    struct statvfs vfs;
    if (statvfs(MapPath(path).c_str(), &vfs) != 0) return std::nullopt;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // give 4096000 bytes.
    return DiskSpace{int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize),
                     int64_t(vfs.f_blocks) * int64_t(vfs.f_frsize)};
}

}  // namespace qr::files
