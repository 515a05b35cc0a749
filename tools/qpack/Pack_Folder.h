// The project folder on disk: every file qpack reads or writes in it goes through
// here, so that paths stay inside the folder and every fault names its file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Pack_Toml.h"
#include "support/Support_Bitmap.h"

namespace qr::pack {

/// One piece of QSL read from the project and where it came from, so that a
/// build can compile it and name the file, the line and the resource.
struct RCodeSource {
    std::string file;   ///< path in the project of the file that holds it
    int line = 1;       ///< the file's line where the code starts (code in a TOML value)
    std::string where;  ///< "script scr_move", "object obj_ball, step event", ...
    std::string code;   ///< code-page text as the game keeps it (CR LF)
    bool expression = false;
};

class CProjectFolder {
public:
    explicit CProjectFolder(std::filesystem::path root) : m_root(std::move(root)) {}
    const std::filesystem::path& Root() const { return m_root; }

    /// Parses a TOML file of the project (`rel` uses '/').
    CTomlTable ParseToml(const std::string& rel) const;
    bool Exists(const std::string& rel) const;

    // Reads of a file named by `key` of `table`: the path must be relative and
    // stay inside the folder; faults are reported at the key's line.
    std::vector<uint8_t> ReadBytes(const CTomlTable& table, std::string_view key) const;
    /// QSL and other text files: UTF-8 with LF line ends on disk, code page with
    /// CR LF inside (WriteText turns CR LF back into LF).
    std::string ReadText(const CTomlTable& table, std::string_view key) const;
    TBitmap32 ReadImage(const CTomlTable& table, std::string_view key) const;
    /// The same reads for a path that a list entry gives rather than a key.
    std::vector<uint8_t> ReadBytesAt(const CTomlTable& table, int line,
                                     const std::string& rel) const;
    std::string ReadTextAt(const CTomlTable& table, int line, const std::string& rel) const;
    TBitmap32 ReadImageAt(const CTomlTable& table, int line, const std::string& rel) const;

    /// A text file that no TOML file names (a script); faults name the file itself.
    std::string ReadTextFile(const std::string& rel) const;

    /// QSL named by `key` (ReadText) or a whole file (ReadTextFile), noted as a
    /// code source with `where`.
    std::string ReadCode(const CTomlTable& table, std::string_view key, std::string where) const;
    std::string ReadCodeFile(const std::string& rel, std::string where) const;
    /// Notes code that a TOML value holds itself.
    void NoteCode(RCodeSource source) const { m_code.push_back(std::move(source)); }
    /// Every piece of code read so far, in reading order.
    const std::vector<RCodeSource>& CodeSources() const { return m_code; }

    void WriteBytes(const std::string& rel, const std::vector<uint8_t>& bytes) const;
    void WriteText(const std::string& rel, std::string_view codePage) const;
    void WriteImage(const std::string& rel, const TBitmap32& bmp) const;
    void WriteToml(const std::string& rel, const CTomlWriter& toml) const;

private:
    std::filesystem::path Resolve(const CTomlTable& table, int line, const std::string& rel) const;
    std::filesystem::path m_root;
    mutable std::vector<RCodeSource> m_code;
};

}  // namespace qr::pack
