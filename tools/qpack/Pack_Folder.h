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

    void WriteBytes(const std::string& rel, const std::vector<uint8_t>& bytes) const;
    void WriteText(const std::string& rel, std::string_view codePage) const;
    void WriteImage(const std::string& rel, const TBitmap32& bmp) const;
    void WriteToml(const std::string& rel, const CTomlWriter& toml) const;

private:
    std::filesystem::path Resolve(const CTomlTable& table, int line, const std::string& rel) const;
    std::filesystem::path m_root;
};

}  // namespace qr::pack
