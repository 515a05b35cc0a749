#include "Pack_Folder.h"

#include "Pack_Image.h"
#include "Pack_Text.h"

namespace qr::pack {

namespace fs = std::filesystem;

namespace {
// Editors may start a UTF-8 file with a byte order mark; it is no part of the code.
// The game keeps code with CR LF line ends, as the game editor wrote it, so a
// lone LF of a Linux editor becomes CR LF (a lone CR stays).
std::string TextOfFile(const std::vector<uint8_t>& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::string crlf;
    crlf.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf += '\r';
        crlf += text[i];
    }
    return CodePageFromText(crlf);
}

// On disk a text file has the host's LF line ends: CR LF becomes LF.
std::string FileOfText(std::string_view codePage) {
    std::string lf;
    lf.reserve(codePage.size());
    for (size_t i = 0; i < codePage.size(); ++i)
        if (!(codePage[i] == '\r' && i + 1 < codePage.size() && codePage[i + 1] == '\n'))
            lf += codePage[i];
    return TextFromCodePage(lf);
}
}  // namespace

CTomlTable CProjectFolder::ParseToml(const std::string& rel) const {
    return CTomlTable::ParseFile(m_root / rel, rel);
}

bool CProjectFolder::Exists(const std::string& rel) const {
    return fs::exists(m_root / rel);
}

// A project travels between machines and through version control, so a path in
// it names a file of the project and nothing else.
fs::path CProjectFolder::Resolve(const CTomlTable& table, int line, const std::string& rel) const {
    fs::path p(TextFromCodePage(rel));
    // A backslash separates folders on Windows but is an ordinary character elsewhere, so it is
    // refused everywhere to keep one meaning for a path. An empty path would name the root itself.
    bool escapes = rel.empty() || p.is_absolute() || rel.find('\\') != std::string::npos;
    // Whole components are compared: "a..b/c" passes, while "a/../b" is refused although it would
    // end up inside the folder again.
    for (const fs::path& part : p)
        if (part == "..") escapes = true;
    if (escapes)
        throw ProjectError(table.FileName(), line,
                           "path '" + rel + "' must stay inside the project folder");
    fs::path full = m_root / p;
    // A folder fails this test too, and is reported as not found.
    if (!fs::is_regular_file(full))
        throw ProjectError(table.FileName(), line, "file '" + rel + "' not found");
    return full;
}

std::vector<uint8_t> CProjectFolder::ReadBytesAt(const CTomlTable& table, int line,
                                                 const std::string& rel) const {
    // Resolving stays outside the try, so its own messages reach the caller instead of the general
    // one below.
    fs::path full = Resolve(table, line, rel);
    try {
        return ReadFileBytes(full);
    } catch (const std::exception&) {
        throw ProjectError(table.FileName(), line, "cannot read '" + rel + "'");
    }
}

std::string CProjectFolder::ReadTextAt(const CTomlTable& table, int line,
                                       const std::string& rel) const {
    return TextOfFile(ReadBytesAt(table, line, rel));
}

TBitmap32 CProjectFolder::ReadImageAt(const CTomlTable& table, int line,
                                      const std::string& rel) const {
    fs::path full = Resolve(table, line, rel);
    try {
        return LoadPng(full);
    } catch (const std::exception& e) {
        // The reason is kept here, for instance "not a valid PNG image" from LoadPng.
        throw ProjectError(table.FileName(), line, "image '" + rel + "': " + e.what());
    }
}

std::string CProjectFolder::ReadTextFile(const std::string& rel) const {
    try {
        return TextOfFile(ReadFileBytes(m_root / rel));
    } catch (const std::exception&) {
        // No TOML line names this file, so the line is given as 0.
        throw ProjectError(rel, 0, "cannot read the file");
    }
}

std::string CProjectFolder::ReadCode(const CTomlTable& table, std::string_view key,
                                     std::string where) const {
    std::string code = ReadText(table, key);
    NoteCode({table.Text(key), 1, std::move(where), code});
    return code;
}

std::string CProjectFolder::ReadCodeFile(const std::string& rel, std::string where) const {
    std::string code = ReadTextFile(rel);
    NoteCode({rel, 1, std::move(where), code});
    return code;
}

std::vector<uint8_t> CProjectFolder::ReadBytes(const CTomlTable& table,
                                               std::string_view key) const {
    return ReadBytesAt(table, table.Line(key), table.Text(key));
}
std::string CProjectFolder::ReadText(const CTomlTable& table, std::string_view key) const {
    return ReadTextAt(table, table.Line(key), table.Text(key));
}
TBitmap32 CProjectFolder::ReadImage(const CTomlTable& table, std::string_view key) const {
    return ReadImageAt(table, table.Line(key), table.Text(key));
}

void CProjectFolder::WriteBytes(const std::string& rel, const std::vector<uint8_t>& bytes) const {
    WriteFileBytes(m_root / rel, bytes.data(), bytes.size());
}
void CProjectFolder::WriteText(const std::string& rel, std::string_view codePage) const {
    WriteFileText(m_root / rel, FileOfText(codePage));
}
void CProjectFolder::WriteImage(const std::string& rel, const TBitmap32& bmp) const {
    SavePng(m_root / rel, bmp);
}
void CProjectFolder::WriteToml(const std::string& rel, const CTomlWriter& toml) const {
    WriteFileText(m_root / rel, toml.Str());
}

}  // namespace qr::pack
