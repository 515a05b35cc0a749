#include "library/File_Text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qr {

namespace {

bool LineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The integer part of a non-negative finite real in decimal, every digit exact.
std::string IntegerDigits(double v) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", std::trunc(v));
    return buf;
}

}  // namespace

std::string TextRealToString(double x) {
    if (std::isnan(x)) return " NAN";
    std::string out = x < 0 ? " -" : " ";
    const double a = std::fabs(x);
    if (std::isinf(a)) return out + "INF";
    out += IntegerDigits(a);
    const double frac = a - std::trunc(a);
    const auto micro = int32_t(std::trunc(frac * 1000000.0));  // truncated, not rounded
    if (micro != 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, ".%06d", int(micro));
        out += buf;
    }
    return out;
}

double ParseTextReal(std::string_view text, size_t& pos) {
    double mantissa = 0;
    int decimals = 0;  // digits below the point, counting the shifts of later points
    bool fraction = false, negative = false;
    for (; pos < text.size() && !LineEnd(text[pos]); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + (c - '0');
            if (fraction) ++decimals;
        } else if (c == '.' || c == ',') {
            if (fraction) {  // a later point: the digits after it move one place down
                mantissa *= 10;
                ++decimals;
            }
            fraction = true;
        } else if (mantissa == 0 && (c == ' ' || c == '\t')) {
            continue;
        } else if (mantissa == 0 && c == '-') {
            negative = !negative;
        } else {
            ++pos;  // the character that ends the number is consumed
            break;
        }
    }
    const double value = decimals ? mantissa / std::pow(10.0, decimals) : mantissa;
    return negative ? -value : value;
}

std::string CTextReader::ReadString() {
    const size_t start = m_pos;
    while (!Eoln()) ++m_pos;
    return m_text.substr(start, m_pos - start);
}

double CTextReader::ReadReal() {
    return ParseTextReal(m_text, m_pos);
}

void CTextReader::ReadLn() {
    while (!Eoln()) ++m_pos;
    if (Eof()) return;
    if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') ++m_pos;
    ++m_pos;
}

}  // namespace qr
