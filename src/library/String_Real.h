// Conversion between QSL reals and their text, as `string`, `string_format` and
// `real` do it. Everything that shows a real to the player prints it this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qr {

/// The longest string the library's functions build: a longer result would not
/// fit a QSL string, so those functions report an error instead.
inline constexpr std::size_t kMaxStringLength = 0x7FFFFFFF;

/// The text of a real as `string` prints it: a real equal to its own rounding
/// without decimals ("3", "-12"); any other in fixed notation with exactly two
/// decimals, rounded to 10 significant digits ("2.50", "0.33"). A value that
/// cannot be printed (infinite or not a number) gives "ERROR".
std::string RealToText(double x);

/// Fixed notation with `decimals` decimals (clamped to 0 .. 18), the value first
/// rounded to at most `significant` significant digits; digits beyond them print
/// as 0. A negative value that rounds to zero prints without its sign. Empty when
/// the value cannot be printed.
std::optional<std::string> FormatFixed(double x, int significant, int decimals);

/// `string_format`: x with round(decimals) decimals (18 significant digits), or
/// "ERROR", padded on the left with spaces to at least round(total) characters.
std::string FormatRealPadded(double x, double total, double decimals);

/// `real` of a string: blanks and control characters around the text are
/// ignored; an empty text is 0; otherwise a decimal number with "." as decimal
/// separator and an optional exponent. False when the text is not such a number
/// or lies beyond the range of reals.
bool TextToReal(std::string_view text, double& value);

}  // namespace qr
