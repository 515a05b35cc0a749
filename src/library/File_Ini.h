// CIniFile: the text of an ini file held as its lines, read and changed the way
// the game's ini functions see it. Sections ("[name]") and keys ("key=value")
// compare without case; blanks around names and values are ignored; a value in
// matching quotes reads without them; lines starting with ";" are comments.
// Lines the file had keep their place and form when others change.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qr {

class CIniFile {
public:
    /// Replaces the lines with those of `text` (CR LF, LF or CR line ends).
    void Load(std::string_view text);
    /// The lines, each ended by CR LF.
    std::string Text() const;

    /// The value of the first such key in the first such section.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    bool SectionExists(std::string_view section) const;
    /// Replaces the key's line, or adds it at the end of the section, or adds
    /// the section at the end of the file.
    void Write(std::string_view section, std::string_view key, std::string_view value);
    /// Removes the key's line; false when there was none.
    bool DeleteKey(std::string_view section, std::string_view key);
    /// Removes the section's heading and every line up to the next heading.
    bool DeleteSection(std::string_view section);

private:
    // The line of the section's heading and the end of its lines; npos when absent.
    struct Range {
        size_t heading, end;
    };
    Range FindSection(std::string_view section) const;
    size_t FindKey(const Range& r, std::string_view key) const;  // npos when absent
    std::vector<std::string> m_lines;
};

/// The lenient number of ini_read_real: digits, one "." or "," as the decimal
/// point, "E" or "e" for a decimal exponent, "-" toggling the sign of the
/// mantissa (or of the exponent after the "E"); any other character ends it.
double ParseIniReal(std::string_view text);
/// The text ini_write_real stores: up to 15 significant digits, an exponent
/// written as "E20" or "E-7" (no "+", so ParseIniReal reads it back).
std::string IniRealToString(double x);

}  // namespace qr
