/*
 * Converts text between Windows-1252 and UTF-8, folds and compares ASCII letters, and prints whole
 * reals as decimal text. Both conversions go through code points and share the kHigh table, which
 * one reads by index and the other searches. Nothing is kept between calls, and input that does
 * not fit gives a substitute character, a copied byte or an empty result, not an error.
 */
#include "support/Support_Text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace qr {

namespace {
// Code points of 0x80..0x9F in Windows-1252; 0 where the code page has none.
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The code points 0x80 to 0x9F give -1 here: the bytes of that range stand for the code points in
// kHigh instead.
int CodePageByte(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == cp) return 0x80 + i;
    return -1;
}
}  // namespace

std::string CodePageToUtf8(std::string_view cp) {
    std::string out;
    out.reserve(cp.size());
    for (unsigned char c : cp) {
        uint32_t code = c;
        // Byte 0x80 becomes 0x20AC, which AppendUtf8 writes as E2 82 AC.
        if (c >= 0x80 && c < 0xA0) code = kHigh[c - 0x80] ? kHigh[c - 0x80] : 0xFFFD;
        AppendUtf8(out, code);
    }
    return out;
}

std::string Utf8ToCodePage(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the text is refused here, before the loop below could
        // read past it.
        bool valid = len > 0 && i + size_t(len) <= s.size();
        uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; valid && k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((d & 0xC0) != 0x80) valid = false;
            cp = cp << 6 | (d & 0x3F);
        }
        // Only the first byte is consumed, so decoding resumes at the very next one: a lone E9
        // announces three bytes, does not find them and stays E9.
        if (!valid) {
            out += char(c);
            ++i;
            continue;
        }
        int b = CodePageByte(cp);
        out += b < 0 ? '?' : char(b);
        i += size_t(len);
    }
    return out;
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view WholeRealText(double x, char (&buffer)[kWholeRealTextSize]) {
    // The range test has to precede the cast, as converting a real that int64_t cannot hold is
    // undefined.
    if (!(std::fabs(x) < 9.2e18)) return {};  // also refuses NaN
    const auto whole = int64_t(x);            // exact below 2^63
    if (double(whole) != x) return {};
    // No terminating zero is written; the view is valid only as long as the caller's buffer.
    return {buffer, size_t(std::to_chars(buffer, buffer + kWholeRealTextSize, whole).ptr - buffer)};
}

}  // namespace qr
