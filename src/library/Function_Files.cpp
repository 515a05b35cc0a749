// The Files family: binary and text files, the single legacy file, the file
// system, programs, parameters and environment, the registry and ini files.
// Every path goes to Platform_Files as game text (its path mapper makes it a host
// path); secure mode keeps writes to files without a folder part.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "lang/Code_Error.h"
#include "lang/Code_Secure.h"
#include "lang/Function_Args.h"
#include "library/File_Included.h"
#include "library/File_Ini.h"
#include "library/File_Parameters.h"
#include "library/File_Text.h"
#include "library/Function_Families.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Registry.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// Handle 0 is never issued, so 0 can stand for "no slot". The tables are declared with 33 entries,
// which lets a handle index them directly without subtracting 1.
constexpr int kSlots = 32;  // handles 1 to 32 of each table
constexpr const char* kTableFull = "Cannot open another file (maximum exceeded).";

void Report(const std::string& message) {
    ReportRuntimeError(message, false);
}

std::string Text(const RValue& v) {
    return v.String();
}

// A handle argument as a slot number, or 0 when it is outside 1 to 32.
int SlotOf(const RValue& h) {
    // The range is tested on the 64-bit value before it is narrowed to int, so a huge number
    // cannot wrap around into a valid slot. 32 gives 32; 33, 0 and -1 give 0.
    const int64_t i = RealToInt64(h.Real());
    return i >= 1 && i <= kSlots ? int(i) : 0;
}

// Binary files -------------------------------------------------------------------

std::array<std::unique_ptr<files::OpenFile>, kSlots + 1> g_binary;  // [0] unused

// Turns a handle into its open file, or reports `message` and returns null. Callers then just
// return, leaving their result value as it was. The pointer is borrowed: g_binary keeps ownership,
// and closing the handle ends the pointer's life.
files::OpenFile* BinaryFile(const RValue& h, const char* message = "File is not opened.") {
    const int slot = SlotOf(h);
    if (slot == 0 || !g_binary[size_t(slot)]) {
        Report(message);
        return nullptr;
    }
    return g_binary[size_t(slot)].get();
}

// Mode 0 reads an existing file only: a missing file is an error, never created.
void FileBinOpen(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    r.SetReal(-1);
    const std::string name = Text(a[0]);
    const int64_t mode = RealToInt64(ArgReal(a[1]));
    if (mode != 0 && SecureModeRefuses(name, "In secure mode you cannot write file " + name))
        return;
    size_t slot = 1;
    while (slot <= kSlots && g_binary[slot]) ++slot;
    if (slot > kSlots) return Report(kTableFull);
    const files::EOpenMode how =
        mode == 0 ? files::OPEN_READ : (mode == 1 ? files::OPEN_WRITE : files::OPEN_READWRITE);
    g_binary[slot] = files::Open(name, how);
    if (!g_binary[slot]) return Report("Error opening binary file.");
    r.SetReal(double(slot));
}

void FileBinRewrite(CInstance*, CInstance*, int, RValue* a, RValue&) {
    files::OpenFile* f = BinaryFile(a[0], "Trying to rewrite unopened file.");
    if (f && !f->Truncate()) Report("Error rewriting file.");
}

void FileBinClose(CInstance*, CInstance*, int, RValue* a, RValue&) {
    files::OpenFile* f = BinaryFile(a[0], "Trying to close unopened file.");
    if (!f) return;
    // The result is taken before the reset destroys the file object. The slot is freed even when
    // closing fails, so a failing file cannot hold on to its handle.
    const bool ok = f->Close();
    g_binary[size_t(SlotOf(a[0]))].reset();
    if (!ok) Report("Error closing file.");
}

void FileBinPosition(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    files::OpenFile* f = BinaryFile(a[0]);
    if (!f) return;
    const int64_t pos = f->Position();
    // A negative position marks failure here, so it is reported rather than handed to the script
    // as a number.
    if (pos < 0) return Report("Error retrieving file size.");
    r.SetReal(double(pos));
}

void FileBinSize(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    files::OpenFile* f = BinaryFile(a[0]);
    if (!f) return;
    const int64_t size = f->Size();
    if (size < 0) return Report("Error retrieving file size.");
    r.SetReal(double(size));
}

void FileBinSeek(CInstance*, CInstance*, int, RValue* a, RValue&) {
    files::OpenFile* f = BinaryFile(a[0]);
    if (f && !f->Seek(RealToInt64(ArgReal(a[1])))) Report("Error seeking.");
}

void FileBinReadByte(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    files::OpenFile* f = BinaryFile(a[0]);
    uint8_t b = 0;
    if (!f) return;
    // Anything but exactly one byte counts as failure, which includes reading at the end of the
    // file. The result value is then left untouched.
    if (f->Read(&b, 1) != 1) return Report("Error reading byte.");
    r.SetReal(b);
}

void FileBinWriteByte(CInstance*, CInstance*, int, RValue* a, RValue&) {
    files::OpenFile* f = BinaryFile(a[0]);
    const auto b = uint8_t(uint64_t(RealToInt64(ArgReal(a[1]))) & 0xFF);
    if (f && !f->Write(&b, 1)) Report("Error writing byte.");
}

// Text files and the legacy single file --------------------------------------------

enum ETextState { TEXT_CLOSED, TEXT_READ, TEXT_WRITE };
// How a text file is to be opened. It is kept apart from ETextState because writing and appending
// differ only while opening; afterwards both are TEXT_WRITE.
enum ETextOpen { TEXTOPEN_READ, TEXTOPEN_WRITE, TEXTOPEN_APPEND };

// One text file, used both for the slots of g_text and for the legacy file. `state` tells which
// member is live: `out` while writing, `in` while reading, neither when closed. A slot is free
// exactly when its state is TEXT_CLOSED.
struct RTextFile {
    ETextState state = TEXT_CLOSED;
    std::unique_ptr<files::OpenFile> out;  // TEXT_WRITE
    CTextReader in;                        // TEXT_READ: the whole file
    bool Close() {
        // A file opened for reading, or not open at all, has no `out` and so closes successfully.
        // The result must be taken before the assignment below, which destroys `out`, drops the
        // text read and sets the state back to TEXT_CLOSED.
        const bool ok = !out || out->Close();
        *this = RTextFile();
        return ok;
    }
    // Each write reaches the file at once (asking the size pushes the buffer out).
    void Write(std::string_view s) {
        // The size itself is not used; the call is made for its flushing alone. Without it, text
        // could stay in the buffer until the file is closed.
        if (out && out->Write(s.data(), int64_t(s.size()))) out->Size();
    }
};

std::array<RTextFile, kSlots + 1> g_text;  // [0] unused
// The file of the functions that take no handle. There is just one, so opening another closes it,
// and it does not use up any of the 32 slots.
RTextFile g_legacy;

// Opens `name` into `f`; false after reporting when it cannot (a missing file
// to read is not reported).
bool OpenText(RTextFile& f, const std::string& name, ETextOpen how) {
    // Reading takes the whole file into memory at once and keeps no file open. Changes made on
    // disk afterwards are not seen through this handle.
    if (how == TEXTOPEN_READ) {
        auto bytes = files::ReadWholeFile(name);
        if (!bytes) {
            // Existence is asked only after the read has failed, to tell a file that is there but
            // cannot be read, which is reported, from a missing one, which just returns false.
            if (files::FileExists(name)) Report("Error opening file for reading.");
            return false;
        }
        f.in = CTextReader(std::move(*bytes));
        f.state = TEXT_READ;
        return true;
    }
    // Rewrite and append share this path and differ only in the open mode and the message. `state`
    // is set after the open has succeeded, so a failure leaves `f` closed and its slot free.
    f.out = files::Open(name, how == TEXTOPEN_WRITE ? files::OPEN_REWRITE : files::OPEN_APPEND);
    if (!f.out) {
        Report(how == TEXTOPEN_WRITE ? "Error opening file for writing."
                                     : "Error opening file for appending.");
        return false;
    }
    f.state = TEXT_WRITE;
    return true;
}

bool SecureRefusesText(const std::string& name, ETextOpen how) {
    if (how == TEXTOPEN_READ) return false;
    return SecureModeRefuses(name, how == TEXTOPEN_WRITE
                                       ? "In secure mode you cannot write file " + name
                                       : "In secure mode you cannot append to file " + name);
}

// The mode is a template argument because the registration table holds plain functions with one
// common signature. Each of the three modes thus becomes a function of its own, and the script
// passes only the name.
template <ETextOpen kHow>
void FileTextOpen(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    r.SetReal(-1);
    const std::string name = Text(a[0]);
    if (SecureRefusesText(name, kHow)) return;
    size_t slot = 1;
    while (slot <= kSlots && g_text[slot].state != TEXT_CLOSED) ++slot;
    if (slot > kSlots) return Report(kTableFull);
    // A file that cannot be opened leaves the -1 set above. For a missing file to read, that -1 is
    // the only sign the script gets, as no error is reported.
    if (OpenText(g_text[slot], name, kHow)) r.SetReal(double(slot));
}

RTextFile* TextFile(const RValue& h, ETextState state) {
    const int slot = SlotOf(h);
    if (slot != 0 && g_text[size_t(slot)].state == state) return &g_text[size_t(slot)];
    Report(state == TEXT_READ ? "File is not opened for reading."
                              : "File is not opened for writing.");
    return nullptr;
}

// The counterpart of TextFile for the single file without a handle. Both return null after
// reporting, which lets the operations below work with either.
RTextFile* LegacyFile(ETextState state) {
    if (g_legacy.state == state) return &g_legacy;
    Report(state == TEXT_READ ? "File not opened for reading." : "File not opened for writing.");
    return nullptr;
}

void FileTextClose(CInstance*, CInstance*, int, RValue* a, RValue&) {
    const int slot = SlotOf(a[0]);
    if (slot == 0 || g_text[size_t(slot)].state == TEXT_CLOSED)
        return Report("Trying to close unexisting text file.");
    // Close has reset the slot by the time its result is tested, so the handle is free again even
    // when the error is reported.
    if (!g_text[size_t(slot)].Close()) Report("Error closing file.");
}

// The reading and writing operations, shared by text files and the legacy file.
void ReadString(RTextFile* f, RValue& r) {
    if (f) r.SetString(f->in.ReadString());
}
void ReadReal(RTextFile* f, RValue& r) {
    if (f) r.SetReal(f->in.ReadReal());
}
void ReadLn(RTextFile* f, RValue&) {
    if (f) f->in.ReadLn();
}
void Eof(RTextFile* f, RValue& r) {
    if (f) ResultFlag(r, f->in.Eof());
}
void Eoln(RTextFile* f, RValue& r) {
    if (f) ResultFlag(r, f->in.Eoln());
}

// Adapts a shared operation to the table's signature by looking up the file from the handle in
// a[0]. F is called even when the lookup fails, so any operation added here has to accept a null
// file.
template <void (*F)(RTextFile*, RValue&)>
void TextRead(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    F(TextFile(a[0], TEXT_READ), r);
}
// The same adapter without a handle argument, so that each reading operation is written once and
// registered under two names.
template <void (*F)(RTextFile*, RValue&)>
void LegacyRead(CInstance*, CInstance*, int, RValue*, RValue& r) {
    F(LegacyFile(TEXT_READ), r);
}

void FileTextWriteString(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (RTextFile* f = TextFile(a[0], TEXT_WRITE)) f->Write(ArgText(a[1]));
}
void FileTextWriteReal(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (RTextFile* f = TextFile(a[0], TEXT_WRITE)) f->Write(TextRealToString(ArgReal(a[1])));
}
void FileTextWriteln(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (RTextFile* f = TextFile(a[0], TEXT_WRITE)) f->Write("\r\n");
}

template <ETextOpen kHow>
void FileOpen(CInstance*, CInstance*, int, RValue* a, RValue&) {
    const std::string name = Text(a[0]);
    g_legacy.Close();
    if (!SecureRefusesText(name, kHow)) OpenText(g_legacy, name, kHow);
}
void FileClose(CInstance*, CInstance*, int, RValue*, RValue&) {
    if (!g_legacy.Close()) Report("Error closing file.");
}
void FileWriteString(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (RTextFile* f = LegacyFile(TEXT_WRITE)) f->Write(ArgText(a[0]));
}
void FileWriteReal(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (RTextFile* f = LegacyFile(TEXT_WRITE)) f->Write(TextRealToString(ArgReal(a[0])));
}
void FileWriteln(CInstance*, CInstance*, int, RValue*, RValue&) {
    if (RTextFile* f = LegacyFile(TEXT_WRITE)) f->Write("\r\n");
}

// The file system ----------------------------------------------------------------------

void FileExists(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    ResultFlag(r, files::FileExists(Text(a[0])));
}
void DirectoryExists(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    ResultFlag(r, files::FolderExists(Text(a[0])));
}

void FileDelete(CInstance*, CInstance*, int, RValue* a, RValue&) {
    const std::string name = Text(a[0]);
    if (!SecureModeRefuses(name, "In Secure mode you cannot delete file " + name))
        files::DeleteFile(name);
}
void FileRename(CInstance*, CInstance*, int, RValue* a, RValue&) {
    const std::string from = Text(a[0]), to = Text(a[1]);
    if (!SecureModeRefuses({from, to},
                           "In Secure mode you cannot rename file " + from + " into " + to))
        files::RenameFile(from, to);
}
void FileCopy(CInstance*, CInstance*, int, RValue* a, RValue&) {
    const std::string from = Text(a[0]), to = Text(a[1]);
    if (!SecureModeRefuses({from, to}, "In Secure mode you cannot copy file " + from + " to " + to))
        files::CopyFile(from, to);
}
void DirectoryCreate(CInstance*, CInstance*, int, RValue* a, RValue&) {
    const std::string name = Text(a[0]);
    if (!SecureModeRefuses(name, "In Secure mode you cannot create directory " + name))
        files::CreateFolders(name);
}

// The search of file_find_first / file_find_next: its matches and the next one.
struct RFileSearch {
    std::vector<files::FoundFile> found;
    size_t next = 0;
};
// There is one search for the whole program, not one per caller. Starting a second search while
// walking through the first discards the first one's remaining matches.
RFileSearch g_search;

// Hidden, system and volume entries and folders are found only when `attr`
// asks for them; ordinary files always.
bool AttributesMatch(uint32_t attributes, uint32_t attr) {
    constexpr uint32_t kSpecial = files::FILE_ATTR_HIDDEN | files::FILE_ATTR_SYSFILE |
                                  files::FILE_ATTR_VOLUMEID | files::FILE_ATTR_DIRECTORY;
    // Keeps the special bits that the entry has and `attr` lacks; any such bit excludes it. A
    // hidden folder is therefore found only if `attr` contains both the hidden and the directory
    // bit. Bits outside kSpecial never exclude an entry, and asking for a bit does not demand it:
    // ordinary files still match.
    return (attributes & kSpecial & ~attr) == 0;
}

void FileFindNext(CInstance*, CInstance*, int, RValue*, RValue& r) {
    r.SetString("");
    if (g_search.next < g_search.found.size()) r.SetString(g_search.found[g_search.next++].name);
}
void FileFindFirst(CInstance* self, CInstance* other, int argc, RValue* a, RValue& r) {
    g_search = {};
    const auto attr = uint32_t(RealToInt64(ArgReal(a[1])));
    for (files::FoundFile& f : files::FindFiles(Text(a[0])))
        if (AttributesMatch(f.attributes, attr)) g_search.found.push_back(std::move(f));
    FileFindNext(self, other, argc, a, r);
}
void FileFindClose(CInstance*, CInstance*, int, RValue*, RValue&) {
    g_search = {};
}

void FileAttributes(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    const std::optional<uint32_t> attributes = files::FileAttributes(Text(a[0]));
    if (!attributes) return r.SetReal(-1);
    ResultFlag(r, (*attributes & uint32_t(RealToInt64(ArgReal(a[1])))) != 0);
}

// File names: "\", "/" and the drive's ":" end the folder part.
constexpr std::string_view kDelimiters = "\\/:";

// The 1-based result serves two purposes: it is the length of the part up to and including the
// delimiter, and the index of the first character after it. For "C:\dir\a.txt" it is 7, so the
// path is the first 7 characters and the name starts at index 7. With no delimiter, 0 gives an
// empty path and the whole text as name.
size_t LastDelimiter(std::string_view name, std::string_view set) {
    const size_t i = name.find_last_of(set);
    return i == std::string_view::npos ? 0 : i + 1;  // 1-based; 0 when none
}

void FilenameName(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    const std::string_view n = ArgText(a[0]);
    r.SetString(n.substr(LastDelimiter(n, kDelimiters)));
}
void FilenamePath(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    const std::string_view n = ArgText(a[0]);
    r.SetString(n.substr(0, LastDelimiter(n, kDelimiters)));
}
// The folder without its last separator, except where that separator is the
// root ("C:\" and "\" stay).
void FilenameDir(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    const std::string_view n = ArgText(a[0]);
    size_t i = LastDelimiter(n, kDelimiters);
    if (i > 1 && n[i - 1] != ':' && kDelimiters.find(n[i - 2]) == std::string_view::npos) --i;
    r.SetString(n.substr(0, i));
}
// "C:" of "C:\...", or "\\server\share" of a network name; else "".
void FilenameDrive(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    const std::string_view n = ArgText(a[0]);
    r.SetString("");
    if (n.size() >= 2 && n[1] == ':') return r.SetString(n.substr(0, 2));
    if (n.size() < 2 || n[0] != '\\' || n[1] != '\\') return;
    const size_t server = n.find('\\', 2);
    if (server == std::string_view::npos) return;
    r.SetString(n.substr(0, n.find('\\', server + 1)));
}
void FilenameExt(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    const std::string_view n = ArgText(a[0]);
    const size_t i = LastDelimiter(n, ".\\/:");
    r.SetString(i > 0 && n[i - 1] == '.' ? n.substr(i - 1) : std::string_view());
}
void FilenameChangeExt(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    const std::string_view n = ArgText(a[0]);
    const size_t i = LastDelimiter(n, ".\\/:");
    const std::string_view stem = i > 0 && n[i - 1] == '.' ? n.substr(0, i - 1) : n;
    r.SetString(std::string(stem) + a[1].String());
}

// disk_free / disk_size ([drive]): the current folder's file system without a
// drive letter; -1 when it cannot be asked.
std::optional<files::DiskSpace> DiskOf(int argc, const RValue* a) {
    if (argc < 1 || ArgText(a[0]).empty()) return files::DiskSpaceOf(files::CurrentFolder());
    const char letter = ArgText(a[0])[0];
    if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')))
        return std::nullopt;
    return files::DiskSpaceOf(std::string(1, letter) + ":\\");
}
void DiskFree(CInstance*, CInstance*, int argc, RValue* a, RValue& r) {
    const auto d = DiskOf(argc, a);
    r.SetReal(d ? double(d->free) : -1);
}
void DiskSize(CInstance*, CInstance*, int argc, RValue* a, RValue& r) {
    const auto d = DiskOf(argc, a);
    r.SetReal(d ? double(d->total) : -1);
}

// Programs, parameters, environment ----------------------------------------------------

bool SecureRefusesProgram(const std::string& program) {
    // Programs are refused in secure mode whatever their name, unlike files, where a name without
    // a folder part is still accepted.
    if (!Session().secureMode) return false;
    Report("In Secure mode you cannot execute program " + program);
    return true;
}

void ExecuteProgram(CInstance*, CInstance*, int, RValue* a, RValue&) {
    const std::string program = Text(a[0]);
    if (SecureRefusesProgram(program)) return;
    if (!files::TheLauncher().RunProgram(program, ArgText(a[1]), "", ArgFlag(a[2]), nullptr))
        Report("Cannot execute " + program);
}
// A program with arguments is started; without, the target is opened as the
// desktop opens documents (a program, a document, a folder or a web address).
void ExecuteShell(CInstance*, CInstance*, int, RValue* a, RValue&) {
    const std::string program = Text(a[0]);
    if (SecureRefusesProgram(program)) return;
    files::Launcher& launcher = files::TheLauncher();
    const bool ok = ArgText(a[1]).empty()
                        ? launcher.OpenDocument(program)
                        : launcher.RunProgram(program, ArgText(a[1]), "", false, nullptr);
    if (!ok) Report("Cannot execute " + program);
}

// Entry 0 is what parameter_string(0) returns and is not counted as a parameter. The list may be
// empty, which both functions below handle separately.
std::vector<std::string> g_parameters;

void ParameterCount(CInstance*, CInstance*, int, RValue*, RValue& r) {
    r.SetReal(g_parameters.empty() ? 0 : double(g_parameters.size() - 1));
}
void ParameterString(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    const int64_t n = RealToInt64(ArgReal(a[0]));
    r.SetString("");
    if (n == 0 && g_parameters.empty()) return r.SetString(files::ExecutablePath());
    if (n >= 0 && uint64_t(n) < g_parameters.size()) r.SetString(g_parameters[size_t(n)]);
}
void EnvironmentGetVariable(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    r.SetString(files::EnvironmentVariable(ArgText(a[0])).value_or(""));
}

// The registry -------------------------------------------------------------------------

ERegistryRoot g_root = REGROOT_CURRENT_USER;

std::string GameKey() {
    return "\\Software\\Quillon\\" + std::to_string(Game().gameId);
}

void RegWriteString(ERegistryRoot root, const std::string& key, const RValue& name,
                    const RValue& s) {
    TheRegistry().WriteValue(root, key, name.Str(), RegistryValue::String(s.String()));
}
void RegWriteReal(ERegistryRoot root, const std::string& key, const RValue& name, const RValue& x) {
    TheRegistry().WriteValue(root, key, name.Str(), RegistryValue::Real(x.Real()));
}
// A missing value, or one of another kind, reads as "" or 0.
void RegReadString(ERegistryRoot root, const std::string& key, const RValue& name, RValue& r) {
    const auto v = TheRegistry().ReadValue(root, key, name.Str());
    r.SetString(v && v->kind == REGKIND_STRING ? v->text : "");
}
void RegReadReal(ERegistryRoot root, const std::string& key, const RValue& name, RValue& r) {
    const auto v = TheRegistry().ReadValue(root, key, name.Str());
    r.SetReal(v && v->kind != REGKIND_STRING ? v->number : 0);
}

void RegistryWriteString(CInstance*, CInstance*, int, RValue* a, RValue&) {
    RegWriteString(REGROOT_CURRENT_USER, GameKey(), a[0], a[1]);
}
void RegistryWriteReal(CInstance*, CInstance*, int, RValue* a, RValue&) {
    RegWriteReal(REGROOT_CURRENT_USER, GameKey(), a[0], a[1]);
}
void RegistryReadString(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    RegReadString(REGROOT_CURRENT_USER, GameKey(), a[0], r);
}
void RegistryReadReal(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    RegReadReal(REGROOT_CURRENT_USER, GameKey(), a[0], r);
}
void RegistryExists(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    ResultFlag(r,
               TheRegistry().ReadValue(REGROOT_CURRENT_USER, GameKey(), ArgText(a[0])).has_value());
}

// Guards the writing "_ext" functions, whose key comes from the script. Reading and existence
// tests are not limited.
bool SecureRefusesRegistry(const std::string& key) {
    if (!Session().secureMode) return false;
    Report("In Secure mode you cannot write registry entries in " + key);
    return true;
}

void RegistryWriteStringExt(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (!SecureRefusesRegistry(Text(a[0]))) RegWriteString(g_root, Text(a[0]), a[1], a[2]);
}
void RegistryWriteRealExt(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (!SecureRefusesRegistry(Text(a[0]))) RegWriteReal(g_root, Text(a[0]), a[1], a[2]);
}
void RegistryReadStringExt(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    RegReadString(g_root, Text(a[0]), a[1], r);
}
void RegistryReadRealExt(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    RegReadReal(g_root, Text(a[0]), a[1], r);
}
void RegistryExistsExt(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    ResultFlag(r, TheRegistry().ReadValue(g_root, ArgText(a[0]), ArgText(a[1])).has_value());
}
void RegistrySetRoot(CInstance*, CInstance*, int, RValue* a, RValue&) {
    g_root = RegistryRootFromNumber(ArgInt(a[0]));
}

// Ini files ----------------------------------------------------------------------------

struct ROpenIni {
    CIniFile ini;
    std::string path;  // game text: the current folder, "\", the name
};
// Empty while no ini file is open. Only one can be open at a time, and every ini function works on
// it.
std::optional<ROpenIni> g_ini;

constexpr const char* kIniRead = "Trying to read from undefined INI file";
constexpr const char* kIniWrite = "Trying to write to undefined INI file";
constexpr const char* kIniChange = "Trying to change undefined INI file";

// Returns the open ini file, or reports `message` and returns null. The message is chosen by the
// caller to tell whether it meant to read, write or change.
CIniFile* Ini(const char* message) {
    if (g_ini) return &g_ini->ini;
    Report(message);
    return nullptr;
}

// The whole file is written and flushed beside the old one and then renamed
// over it, so an interrupted write leaves the old file as it was.
void SaveIni() {
    const std::string text = g_ini->ini.Text();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (!files::ReplaceWholeFile(g_ini->path, {bytes, text.size()}))
        Report("Error writing INI file.");
}

void IniOpen(CInstance*, CInstance*, int, RValue* a, RValue&) {
    const std::string name = Text(a[0]);
    if (NameHasFolderPart(name))
        return Report("INI files must be located in the same directory as the program");
    g_ini.emplace();
    g_ini->path = files::CurrentFolder() + "\\" + name;
    if (auto bytes = files::ReadWholeFile(g_ini->path))
        g_ini->ini.Load({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
}
void IniClose(CInstance*, CInstance*, int, RValue*, RValue&) {
    g_ini.reset();
}

void IniReadString(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CIniFile* ini = Ini(kIniRead))
        r.SetString(ini->Read(ArgText(a[0]), ArgText(a[1])).value_or(a[2].String()));
}
void IniReadReal(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    CIniFile* ini = Ini(kIniRead);
    if (!ini) return;
    const auto text = ini->Read(ArgText(a[0]), ArgText(a[1]));
    r.SetReal(text && !text->empty() ? ParseIniReal(*text) : ArgReal(a[2]));
}
void IniKeyExists(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CIniFile* ini = Ini(kIniRead))
        ResultFlag(r, ini->Read(ArgText(a[0]), ArgText(a[1])).has_value());
}
void IniSectionExists(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (CIniFile* ini = Ini(kIniRead)) ResultFlag(r, ini->SectionExists(ArgText(a[0])));
}
void IniWriteString(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CIniFile* ini = Ini(kIniWrite)) {
        ini->Write(ArgText(a[0]), ArgText(a[1]), ArgText(a[2]));
        SaveIni();
    }
}
void IniWriteReal(CInstance*, CInstance*, int, RValue* a, RValue&) {
    if (CIniFile* ini = Ini(kIniWrite)) {
        ini->Write(ArgText(a[0]), ArgText(a[1]), IniRealToString(ArgReal(a[2])));
        SaveIni();
    }
}
void IniKeyDelete(CInstance*, CInstance*, int, RValue* a, RValue&) {
    CIniFile* ini = Ini(kIniChange);
    if (ini && ini->DeleteKey(ArgText(a[0]), ArgText(a[1]))) SaveIni();
}
void IniSectionDelete(CInstance*, CInstance*, int, RValue* a, RValue&) {
    CIniFile* ini = Ini(kIniChange);
    if (ini && ini->DeleteSection(ArgText(a[0]))) SaveIni();
}

constexpr RFunctionBinding kBindings[] = {
    {"file_bin_open", FileBinOpen},
    {"file_bin_rewrite", FileBinRewrite},
    {"file_bin_close", FileBinClose},
    {"file_bin_position", FileBinPosition},
    {"file_bin_size", FileBinSize},
    {"file_bin_seek", FileBinSeek},
    {"file_bin_read_byte", FileBinReadByte},
    {"file_bin_write_byte", FileBinWriteByte},
    {"file_text_open_read", FileTextOpen<TEXTOPEN_READ>},
    {"file_text_open_write", FileTextOpen<TEXTOPEN_WRITE>},
    {"file_text_open_append", FileTextOpen<TEXTOPEN_APPEND>},
    {"file_text_close", FileTextClose},
    {"file_text_read_string", TextRead<ReadString>},
    {"file_text_read_real", TextRead<ReadReal>},
    {"file_text_readln", TextRead<ReadLn>},
    {"file_text_eof", TextRead<Eof>},
    {"file_text_eoln", TextRead<Eoln>},
    {"file_text_write_string", FileTextWriteString},
    {"file_text_write_real", FileTextWriteReal},
    {"file_text_writeln", FileTextWriteln},
    {"file_open_read", FileOpen<TEXTOPEN_READ>},
    {"file_open_write", FileOpen<TEXTOPEN_WRITE>},
    {"file_open_append", FileOpen<TEXTOPEN_APPEND>},
    {"file_close", FileClose},
    {"file_read_string", LegacyRead<ReadString>},
    {"file_read_real", LegacyRead<ReadReal>},
    {"file_readln", LegacyRead<ReadLn>},
    {"file_eof", LegacyRead<Eof>},
    {"file_eoln", LegacyRead<Eoln>},
    {"file_write_string", FileWriteString},
    {"file_write_real", FileWriteReal},
    {"file_writeln", FileWriteln},
    {"file_exists", FileExists},
    {"file_delete", FileDelete},
    {"file_rename", FileRename},
    {"file_copy", FileCopy},
    {"directory_exists", DirectoryExists},
    {"directory_create", DirectoryCreate},
    {"file_find_first", FileFindFirst},
    {"file_find_next", FileFindNext},
    {"file_find_close", FileFindClose},
    {"file_attributes", FileAttributes},
    {"filename_name", FilenameName},
    {"filename_path", FilenamePath},
    {"filename_dir", FilenameDir},
    {"filename_drive", FilenameDrive},
    {"filename_ext", FilenameExt},
    {"filename_change_ext", FilenameChangeExt},
    {"export_include_file", Function_ExportIncludeFile},
    {"export_include_file_location", Function_ExportIncludeFileLocation},
    {"discard_include_file", Function_DiscardIncludeFile},
    {"execute_program", ExecuteProgram},
    {"execute_shell", ExecuteShell},
    {"parameter_count", ParameterCount},
    {"parameter_string", ParameterString},
    {"environment_get_variable", EnvironmentGetVariable},
    {"registry_write_string", RegistryWriteString},
    {"registry_write_real", RegistryWriteReal},
    {"registry_read_string", RegistryReadString},
    {"registry_read_real", RegistryReadReal},
    {"registry_exists", RegistryExists},
    {"registry_write_string_ext", RegistryWriteStringExt},
    {"registry_write_real_ext", RegistryWriteRealExt},
    {"registry_read_string_ext", RegistryReadStringExt},
    {"registry_read_real_ext", RegistryReadRealExt},
    {"registry_exists_ext", RegistryExistsExt},
    {"registry_set_root", RegistrySetRoot},
    {"ini_open", IniOpen},
    {"ini_close", IniClose},
    {"ini_read_string", IniReadString},
    {"ini_read_real", IniReadReal},
    {"ini_write_string", IniWriteString},
    {"ini_write_real", IniWriteReal},
    {"ini_key_exists", IniKeyExists},
    {"ini_section_exists", IniSectionExists},
    {"ini_key_delete", IniKeyDelete},
    {"ini_section_delete", IniSectionDelete},
    {"disk_free", DiskFree},
    {"disk_size", DiskSize},
};

}  // namespace

void SetGameParameters(std::vector<std::string> parameters) {
    g_parameters = std::move(parameters);
}
const std::vector<std::string>& GameParameters() {
    return g_parameters;
}

RBindingTable FilesBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
