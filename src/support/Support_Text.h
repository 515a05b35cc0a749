// Game text is single-byte Windows-1252 inside the runner; UTF-8 only at the edges
// (window titles, dialogs, clipboard, file names, text input, font rasters).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qr {

/// Windows-1252 bytes to UTF-8. Undefined code points map to U+FFFD.
std::string CodePageToUtf8(std::string_view cp);
/// UTF-8 to Windows-1252; characters outside the code page become '?'.
/// Invalid UTF-8 bytes are taken as Windows-1252 bytes.
std::string Utf8ToCodePage(std::string_view utf8);

/// ASCII-only case folding, as names and keys compare without case.
std::string AsciiLower(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);

/// Room for the text of a whole real below 9.2e18 in size: a sign and 19 digits.
inline constexpr std::size_t kWholeRealTextSize = 20;
/// The decimal text of `x` ("-12"; "0" for -0) written into `buffer` when x is a
/// whole number below 9.2e18 in size, the common case of showing a real; empty
/// for any other real (fractions, larger, infinite, not a number).
std::string_view WholeRealText(double x, char (&buffer)[kWholeRealTextSize]);

}  // namespace qr
