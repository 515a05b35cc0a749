/*
 * Prints reals as text and parses text back into reals, keeping no state between calls. Printing
 * goes through `snprintf`, either directly in fixed notation or by way of scientific digits that
 * are then laid out by hand, which limits the significant digits. RealToText and FormatRealPadded
 * both rest on FormatFixed and turn its empty result into "ERROR". Parsing trims the text and
 * checks it against a strict grammar before `from_chars` converts it.
 */
#include "library/String_Real.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "support/Support_Real.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

constexpr int kMaxDecimals = 18;

// "%.*e" (scientific) or "%.*f" (fixed) of x with `places` digits after the point.
std::string PrintReal(double x, int places, bool scientific) {
    const auto print = [&](char* buffer, size_t size) {
        return scientific ? std::snprintf(buffer, size, "%.*e", places, x)
                          : std::snprintf(buffer, size, "%.*f", places, x);
    };
    // The first call has no buffer and only returns the length needed; a negative error result
    // becomes an empty text.
    std::string text(size_t(std::max(print(nullptr, 0), 0)), '\0');
    // The extra byte is for the terminator, which lands on the string's own closing zero.
    print(text.data(), text.size() + 1);
    return text;
}

// Builds fixed notation from the digits of "%.*e" (d.ddde+XX): digits past
// the significant ones are zeros.
std::string FixedFromScientific(const std::string& sci, int decimals) {
    std::string digits;
    size_t e = sci.find('e');
    for (size_t i = 0; i < e; ++i)
        if (sci[i] >= '0' && sci[i] <= '9') digits += sci[i];
    // For "1.5e+05" the exponent is 5, so six digits stand before the point.
    const int point = std::atoi(sci.c_str() + e + 1) + 1;  // digits before the point
    std::string whole = "0", fraction;
    if (point <= 0) {
        // "5.00e-02" gives point -1 and digits "500", hence the fraction "0500" after a whole part
        // of "0".
        fraction = std::string(size_t(-point), '0') + digits;
    } else if (size_t(point) >= digits.size()) {
        // Digits "15" with point 6 are filled up to "150000".
        whole = digits + std::string(size_t(point) - digits.size(), '0');
    } else {
        whole = digits.substr(0, size_t(point));
        fraction = digits.substr(size_t(point));
    }
    // FormatFixed comes here only when the decimals reach at least as far as the significant
    // digits, so this adds zeros and cuts no digit that would need rounding.
    fraction.resize(size_t(decimals), '0');
    std::string text = (sci[0] == '-' ? "-" : "") + whole;
    if (decimals > 0) text += "." + fraction;
    return text;
}

// "-0.00" and the like lose their sign.
void DropSignOfZero(std::string& text) {
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
}

bool IsBlank(char c) {
    // The cast keeps bytes from 0x80 up from counting as negative, and so as blanks, where `char`
    // is signed.
    return static_cast<unsigned char>(c) <= ' ';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t SkipDigits(std::string_view s, size_t i) {
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i;
}

// [+-] (digits [. [digits]] | . digits) [(e|E) [+-] digits]
bool IsDecimalNumber(std::string_view s) {
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    const size_t intEnd = SkipDigits(s, i);
    size_t end = intEnd;
    bool digits = intEnd > i;
    if (end < s.size() && s[end] == '.') {
        const size_t fracEnd = SkipDigits(s, end + 1);
        // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
        digits = digits || fracEnd > end + 1;
        end = fracEnd;
    }
    if (!digits) return false;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        size_t j = end + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        end = SkipDigits(s, j);
        if (end == j) return false;
    }
    return end == s.size();
}

}  // namespace

std::optional<std::string> FormatFixed(double x, int significant, int decimals) {
    if (!std::isfinite(x)) return std::nullopt;
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const std::string sci = PrintReal(x, significant - 1, true);
    const int exponent = std::atoi(sci.c_str() + sci.find('e') + 1);
    // Round once, at whichever of the two limits is coarser.
    std::string text = exponent + 1 + decimals < significant ? PrintReal(x, decimals, false)
                                                             : FixedFromScientific(sci, decimals);
    DropSignOfZero(text);
    return text;
}

std::string RealToText(double x) {
    char whole[kWholeRealTextSize];
    if (const std::string_view text = WholeRealText(x, whole); !text.empty())
        return std::string(text);
    // Must precede the whole-number test, which infinity would pass because it equals its own
    // rounding.
    if (!std::isfinite(x)) return "ERROR";
    if (x == std::nearbyint(x)) return PrintReal(x, 0, false);  // whole, 9.2e18 and beyond
    return FormatFixed(x, 10, 2).value_or("ERROR");
}

std::string FormatRealPadded(double x, double total, double decimals) {
    // Clamped while still 64 bits wide, so the narrowing to `int` cannot change the value.
    const int64_t places = std::clamp<int64_t>(RealToInt64(decimals), 0, kMaxDecimals);
    std::string text = FormatFixed(x, 18, int(places)).value_or("ERROR");
    const int64_t width = RealToInt64(total);
    // Text already wider than the total is kept whole. 3.14159 with total 8 and 2 decimals gets
    // four spaces before "3.14".
    if (width > int64_t(text.size())) text.insert(0, size_t(width) - text.size(), ' ');
    return text;
}

bool TextToReal(std::string_view text, double& value) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // Set before any test, so an empty text gives 0 and a rejected one leaves 0 behind.
    value = 0;
    if (text.empty()) return true;
    // `from_chars` alone would also accept "inf" and "nan", or stop after a valid beginning.
    if (!IsDecimalNumber(text)) return false;
    // `from_chars` takes a leading minus but not a plus.
    if (text[0] == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace qr
