/*
 * Keeps an ini file as a list of text lines and answers every lookup by scanning them again, so no
 * index can fall out of step after an edit. Load splits the text and Text joins it. Reads and
 * edits first narrow the search to one section with FindSection, then to one line with FindKey,
 * and kNone passes through both when something is absent. The two free functions at the end
 * convert between reals and the text stored as values.
 */
#include "library/File_Ini.h"

#include <cmath>
#include <cstdio>

#include "support/Support_Text.h"

namespace qr {

namespace {

constexpr size_t kNone = std::string::npos;

std::string_view Trim(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The name of a heading line "[name]", or nothing for any other line.
std::optional<std::string_view> HeadingName(std::string_view line) {
    const std::string_view t = Trim(line);
    // Text after the "]" is ignored, so "[ a ] x" names "a". Without a closing bracket the line is
    // no heading and does not end a section.
    if (t.empty() || t[0] != '[') return std::nullopt;
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

// Splits a "key=value" line; false for comments and lines without "=".
bool SplitKey(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view t = Trim(line);
    // The first "=" splits, so "a=b=c" gives key "a" and value "b=c". Both views point into the
    // caller's line and die with it.
    const size_t eq = t.find('=');
    if (t.empty() || t[0] == ';' || eq == std::string_view::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

std::string_view Unquote(std::string_view v) {
    // The size test keeps a lone quote from counting as both ends. One pair is removed, after
    // trimming, so blanks inside the quotes survive.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

void CIniFile::Load(std::string_view text) {
    m_lines.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        m_lines.emplace_back(text.substr(start, end - start));
        // CR LF must count as one end; otherwise its LF would add an empty line. A final line end
        // adds no line either.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

std::string CIniFile::Text() const {
    std::string out;
    for (const std::string& line : m_lines) out += line + "\r\n";
    return out;
}

CIniFile::Range CIniFile::FindSection(std::string_view section) const {
    const std::string_view want = Trim(section);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = HeadingName(m_lines[i]);
        if (!name || !EqualsNoCase(*name, want)) continue;
        // The range is half-open: end is the next heading's index or the line count. A later
        // section of the same name is not reached.
        size_t end = i + 1;
        while (end < m_lines.size() && !HeadingName(m_lines[end])) ++end;
        return {i, end};
    }
    return {kNone, kNone};
}

size_t CIniFile::FindKey(const Range& r, std::string_view key) const {
    if (r.heading == kNone) return kNone;
    const std::string_view want = Trim(key);
    std::string_view k, v;
    for (size_t i = r.heading + 1; i < r.end; ++i)
        if (SplitKey(m_lines[i], k, v) && EqualsNoCase(k, want)) return i;
    return kNone;
}

std::optional<std::string> CIniFile::Read(std::string_view section, std::string_view key) const {
    const size_t line = FindKey(FindSection(section), key);
    if (line == kNone) return std::nullopt;
    std::string_view k, v;
    // FindKey accepted this line through SplitKey, so the split succeeds again here.
    SplitKey(m_lines[line], k, v);
    return std::string(Unquote(v));
}

bool CIniFile::SectionExists(std::string_view section) const {
    return FindSection(section).heading != kNone;
}

void CIniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    std::string line = std::string(Trim(key)) + "=" + std::string(value);
    const Range r = FindSection(section);
    if (r.heading == kNone) {
        std::string heading = "[";
        heading.append(Trim(section)).push_back(']');
        m_lines.push_back(std::move(heading));
        m_lines.push_back(std::move(line));
        return;
    }
    if (const size_t at = FindKey(r, key); at != kNone) {
        m_lines[at] = std::move(line);
        return;
    }
    // With the heading at 0, "a=1" at 1, a blank at 2 and the next heading at 3, the new line goes
    // in at 2 and the blank still separates the sections.
    size_t after = r.end;  // after the section's last line that is not blank
    while (after > r.heading + 1 && Trim(m_lines[after - 1]).empty()) --after;
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(after), std::move(line));
}

bool CIniFile::DeleteKey(std::string_view section, std::string_view key) {
    const size_t at = FindKey(FindSection(section), key);
    if (at == kNone) return false;
    m_lines.erase(m_lines.begin() + std::ptrdiff_t(at));
    return true;
}

bool CIniFile::DeleteSection(std::string_view section) {
    const Range r = FindSection(section);
    if (r.heading == kNone) return false;
    m_lines.erase(m_lines.begin() + std::ptrdiff_t(r.heading),
                  m_lines.begin() + std::ptrdiff_t(r.end));
    return true;
}

double ParseIniReal(std::string_view text) {
    double mantissa = 0;
    int decimals = 0, exponent = 0;
    bool point = false, negative = false, inExponent = false, negativeExponent = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (inExponent) {
                // The cap stops growth at 999999 at most, so int cannot overflow.
                if (exponent < 100000) exponent = exponent * 10 + (c - '0');
            } else {
                mantissa = mantissa * 10 + (c - '0');
                if (point) ++decimals;
            }
        } else if ((c == '.' || c == ',') && !point && !inExponent) {
            point = true;
        } else if ((c == 'E' || c == 'e') && !inExponent) {
            inExponent = true;
        } else if (c == '-') {
            (inExponent ? negativeExponent : negative) ^= true;
        } else {
            break;
        }
    }
    // Returning early keeps "0E999" at zero; 0 times an infinite power would be NaN.
    if (mantissa == 0) return negative ? -0.0 : 0.0;
    // "1.5E-7" has mantissa 15, one decimal and exponent 7, so e is -8 and the result is 15 /
    // 10^8. Dividing keeps small powers of ten exact, which 10^-8 would not be.
    const int e = (negativeExponent ? -exponent : exponent) - decimals;
    double value = mantissa;
    if (e < 0)
        value /= std::pow(10.0, -e);
    else if (e > 0)
        value *= std::pow(10.0, e);
    return negative ? -value : value;
}

std::string IniRealToString(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", x);
    const std::string_view s = buf;
    const size_t e = s.find('E');
    // Infinities and NaN print as "INF" and "NAN", which hold no "E", and leave here too.
    if (e == std::string_view::npos) return std::string(s);
    // "1E+20" becomes "1E20" and "1.5E-07" becomes "1.5E-7".
    std::string out(s.substr(0, e + 1));
    size_t digits = e + 1;
    if (s[digits] == '-') out.push_back('-');
    if (s[digits] == '+' || s[digits] == '-') ++digits;
    while (digits + 1 < s.size() && s[digits] == '0') ++digits;
    out.append(s.substr(digits));
    return out;
}

}  // namespace qr
