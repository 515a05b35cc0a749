// Files and folders as a game sees them: paths with "\" and drive letters, names
// that ignore case, Windows-1252 text. Every file-system boundary of the runner
// goes through the one path mapper here.
//
// All paths taken and returned by this interface are game text (Windows-1252
// bytes). Only MapPath yields a host path (UTF-8, "/"), for other platform code
// that must open a file through a library of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qr::files {

// ---------------------------------------------------------------- path mapper

/// The host folders that drive letters stand for.
struct PathRoots {
    std::string temp;    ///< host folder that "C:\temp" stands for (the system temporary folder)
    std::string drives;  ///< host folder with one sub-folder per other drive letter ("c", "d", ...)
    /// Host folder that relative paths fall back to when the working folder
    /// lacks them: the game's own folder while the working folder is its
    /// writable overlay (see GameDataFolder). Empty: no fallback.
    std::string readFallback;
};

/// The user's folder of qrunner's data: $XDG_DATA_HOME/qrunner (else
/// $HOME/.local/share/qrunner); host text.
std::string UserDataFolder();
/// The writable stand-in for the folder of the game with this id, which cannot
/// be written: UserDataFolder()/games/ID (host text; not created here).
std::string GameDataFolder(int32_t gameId);
/// Whether this process may create files in the host folder `hostFolder`.
bool FolderIsWritable(std::string_view hostFolder);

/// Roots from the environment: temp = SystemTempFolder(); drives =
/// $XDG_DATA_HOME/qrunner/drives (else $HOME/.local/share/qrunner/drives).
PathRoots DefaultPathRoots();
/// Sets the process-wide roots that MapPath uses (DefaultPathRoots until set).
/// Set once at start; tests point them at folders of their own.
void SetPathRoots(PathRoots roots);
const PathRoots& GetPathRoots();

/// The text part of the mapping, without touching the file system:
/// Windows-1252 to UTF-8, "\" to "/", "C:\temp" and everything below it onto
/// roots.temp, any other "X:\..." onto roots.drives + "/x/...". Drive letters
/// ignore case; "X:" and "X:name" count as "X:\" and "X:\name"; a path that
/// starts with a single "\" names the root of the current drive, which is C:.
/// Repeated separators collapse. Other paths keep their form: relative ones
/// stay relative to the current folder, "/..." (a host path) stays absolute.
std::string MapPathText(std::string_view gamePath, const PathRoots& roots);

/// The full mapping: MapPathText with the process-wide roots, then the
/// case-insensitive lookup: the exact name first; on a miss each component is
/// looked up in its folder, exact name first, else the first entry (in byte
/// order) equal to it without case. The first component that does not exist
/// and everything after it keep the case given, so new files keep their case.
/// A drive letter's folder is created when first used: drives always exist.
/// A relative path that names nothing in the working folder but a file or
/// folder under roots.readFallback maps there, so that what a game ships
/// stays readable from its overlay.
std::string MapPath(std::string_view gamePath);
/// MapPath for a writer: a name that would fall back to the game's folder maps
/// into the working folder instead (the overlay), whose missing folders are
/// made as the game's folder has them. With `keepContents` (a file opened for
/// writing without being emptied) the shipped file is copied there first, so
/// the game changes its own copy and the shipped one stays as it was.
std::string MapWritePath(std::string_view gamePath, bool keepContents);

/// A host path (UTF-8) as game text: for paths the game reads back (temporary
/// folder, executable, current folder). Characters outside Windows-1252 become '?'.
std::string HostToGame(std::string_view hostPath);

// ---------------------------------------------------------------- files and folders

/// Attribute bits, the values the game's fa_ constants carry.
enum EFileAttribute : uint32_t {
    FILE_ATTR_READONLY = 1,  ///< no write permission for the owner
    FILE_ATTR_HIDDEN = 2,    ///< the name starts with "."
    FILE_ATTR_SYSFILE = 4,   ///< never set here
    FILE_ATTR_VOLUMEID = 8,  ///< never set here
    FILE_ATTR_DIRECTORY = 16,
    FILE_ATTR_ARCHIVE = 32,  ///< set on every regular file
};

bool FileExists(std::string_view path);    ///< anything but a folder (after symlinks)
bool FolderExists(std::string_view path);  ///< a folder (after symlinks)
/// The attribute bits of a file or folder; none when it does not exist.
std::optional<uint32_t> FileAttributes(std::string_view path);

/// The whole contents; none when the file cannot be read.
std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view path);
/// Creates or replaces the file with these bytes. False on any failure.
bool WriteWholeFile(std::string_view path, std::span<const uint8_t> bytes);
/// The same, safe against a failure half-way: the bytes go to a temporary file
/// beside the target, are flushed to the disk, and the temporary file is renamed
/// over the target. On any failure the old file stays as it was and the
/// temporary file is removed. False on any failure.
bool ReplaceWholeFile(std::string_view path, std::span<const uint8_t> bytes);

/// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateFolders(std::string_view path);
/// Deletes one file (not a folder).
bool DeleteFile(std::string_view path);
/// Removes an empty folder.
bool RemoveFolder(std::string_view path);
/// Removes the folder `path` with everything in it, provided it lies inside the
/// folder `prefix` (both mapped; `prefix` itself may be removed). Symbolic links
/// are removed as links, never followed; nothing outside `prefix` is touched.
/// True when the tree is gone afterwards.
bool RemoveTreeInside(std::string_view path, std::string_view prefix);
/// Renames or moves a file or folder; an existing target file is replaced.
bool RenameFile(std::string_view from, std::string_view to);
/// Copies a file's contents; an existing target is replaced.
bool CopyFile(std::string_view from, std::string_view to);

/// One entry found by FindFiles.
struct FoundFile {
    std::string name;  ///< name only, without folder, as game text
    uint32_t attributes = 0;
    int64_t size = 0;
};
/// The entries of a folder matching a mask such as "saves\*.sav": the folder
/// part is mapped, the name part matched without case, "*" any run and "?" any
/// one character, "*.*" everything. "." and ".." are never listed. Sorted by
/// name in byte order. Empty when the folder does not exist.
std::vector<FoundFile> FindFiles(std::string_view mask);

/// Free and total bytes of the file system that holds `path`; none on failure.
struct DiskSpace {
    int64_t free = 0;
    int64_t total = 0;
};
std::optional<DiskSpace> DiskSpaceOf(std::string_view path);

// ---------------------------------------------------------------- open files

enum EOpenMode : int32_t {
    OPEN_READ = 0,       ///< existing file, reading
    OPEN_WRITE = 1,      ///< created when missing, not truncated, writing
    OPEN_READWRITE = 2,  ///< created when missing, not truncated, both
    OPEN_REWRITE = 3,    ///< created or emptied, writing
    OPEN_APPEND = 4,     ///< created when missing, every write at the end
};

/// One open file with a position; closed by its destructor. Every call reports
/// failure by its result and never throws.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    /// Reads up to `n` bytes; the count read, 0 at the end, -1 on failure.
    virtual int64_t Read(void* out, int64_t n) = 0;
    virtual bool Write(const void* data, int64_t n) = 0;
    virtual bool Seek(int64_t position) = 0;
    virtual int64_t Position() = 0;  ///< -1 on failure
    virtual int64_t Size() = 0;      ///< -1 on failure
    virtual bool Truncate() = 0;     ///< empties the file and goes to its start
    virtual bool Close() = 0;        ///< false when buffered data could not be written
};
/// Opens a file; null when the system refuses.
std::unique_ptr<OpenFile> Open(std::string_view path, EOpenMode mode);

// ---------------------------------------------------------------- process

/// The current folder (game text).
std::string CurrentFolder();
bool SetCurrentFolder(std::string_view path);
/// The runner's own executable (/proc/self/exe resolved), as game text.
std::string ExecutablePath();
/// An environment variable's value; none when unset.
std::optional<std::string> EnvironmentVariable(std::string_view name);
/// The system's temporary folder: $TMPDIR when set and not empty, else "/tmp";
/// host text, no trailing "/".
std::string SystemTempFolder();

/// Raises this process's scheduling priority: 1 above normal, 2 high; other
/// levels change nothing. False when the system refuses (an ordinary user may
/// not raise it); the game goes on either way.
bool RaiseProcessPriority(int32_t level);
/// Sets this process's scheduling priority from -3 (lowest) through 0
/// (normal) to 3 (highest); levels beyond are taken as -3 or 3. False when the
/// system refuses (an ordinary user may lower it but not raise it again).
bool SetProcessPriority(int32_t level);
/// Runs `body` on a new thread whose stack holds `stackBytes`, waits for it and
/// returns its result; an exception leaving `body` is thrown again here. None,
/// without running `body`, when the system cannot make such a thread.
std::optional<int> RunOnThreadWithStack(size_t stackBytes, const std::function<int()>& body);

/// How a child process of RunChildProcess ended.
struct RChildEnd {
    int status = 0;        ///< its exit status; 128 + the signal when a signal ended it
    bool stopped = false;  ///< ended because `stop` asked for it
};
/// Runs `argv` (host text; argv[0] the program's path) as a child process with
/// this process's environment and waits until it ends, asking `stop` about
/// every 100 ms. Once `stop` answers true the child is asked to end (SIGTERM)
/// and is killed when it has not ended after 2 s. None when it cannot start.
std::optional<RChildEnd> RunChildProcess(const std::vector<std::string>& argv,
                                         const std::function<bool()>& stop);

// ---------------------------------------------------------------- programs and documents

/// Splits an argument string as Windows programs split their command line:
/// blanks and tabs separate; double quotes group and are dropped; 2n
/// backslashes before a quote give n backslashes and the quote acts, 2n + 1
/// give n and a literal quote; other backslashes stay; "" inside quotes is a
/// literal quote.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

/// Starts programs and opens documents. Never through a shell: a program gets
/// its arguments as a vector.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual const char* BackendName() const = 0;
    /// Starts `program` (a game path; a bare name is looked for in the current
    /// folder first, then on PATH) with the arguments split by
    /// SplitCommandLine, in `folder` (the current folder when empty). With
    /// `wait`, returns once the program has ended, calling `whileWaiting`
    /// (when given) about every 50 ms. False when it cannot be started.
    virtual bool RunProgram(std::string_view program, std::string_view arguments,
                            std::string_view folder, bool wait,
                            const std::function<void()>& whileWaiting) = 0;
    /// Opens a document, folder or web address with the desktop's default
    /// application (xdg-open); an existing file is mapped, anything else is
    /// passed as given. False when the opener cannot be started.
    virtual bool OpenDocument(std::string_view target) = 0;
};

/// The real launcher: posix_spawn, xdg-open.
std::unique_ptr<Launcher> MakeProcessLauncher();
/// A launcher that starts nothing and adds one line per request to `log`:
/// "run: PROGRAM|ARG|ARG..." (with " (wait)" when waiting) or "open: TARGET";
/// every request succeeds.
std::unique_ptr<Launcher> MakeRecordingLauncher(std::vector<std::string>* log);
/// The process-wide launcher (the real one until replaced).
Launcher& TheLauncher();
void SetLauncher(std::unique_ptr<Launcher> launcher);

}  // namespace qr::files
