// Text files as the game reads and writes them: the number format of
// file_text_write_real / file_text_read_real, and a reader over a file's bytes
// that knows lines ending in CR LF, LF or CR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qr {

/// A blank, "-" when negative, the integer part of |x|, and "." with exactly six
/// digits when the first six decimals (truncated) are not all zero:
/// 2.5 gives " 2.500000", 7 gives " 7".
std::string TextRealToString(double x);

/// The lenient number of text files, read from `text` at `pos` up to the end of
/// the line. While the value read is still 0, blanks and tabs are skipped and
/// "-" toggles the sign; digits build the integer part; the first "." or ","
/// starts the fraction and each later one shifts the remaining digits one more
/// place. Any other character ends the number and is consumed; the line end is
/// not. `pos` is left after what was consumed.
double ParseTextReal(std::string_view text, size_t& pos);

/// The bytes of a text file open for reading, with a position.
class CTextReader {
public:
    CTextReader() = default;
    explicit CTextReader(std::vector<uint8_t> bytes) : m_text(bytes.begin(), bytes.end()) {}
    /// The rest of the current line; the line end stays.
    std::string ReadString();
    double ReadReal();
    /// Skips to the start of the next line.
    void ReadLn();
    bool Eof() const { return m_pos >= m_text.size(); }
    bool Eoln() const { return Eof() || m_text[m_pos] == '\r' || m_text[m_pos] == '\n'; }

private:
    std::string m_text;
    size_t m_pos = 0;
};

}  // namespace qr
