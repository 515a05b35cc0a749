/*
 * Splits each added text into lines kept in one growing list, and joins that list into a single
 * string on request.
 */
#include "platform/common/Error_Memo.h"

namespace qr {

void ErrorMemo::Add(std::string_view text) {
    m_lines.emplace_back();
    m_lines.emplace_back(43, '_');
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            m_lines.push_back(std::move(line));
            // A moved-from string holds an unspecified value, so it is cleared before reuse.
            line.clear();
        } else if (c != '\n') {
            line += c;
        }
    }
    // Runs for an empty text too, so an Add appends at least three lines.
    m_lines.push_back(std::move(line));
}

std::string ErrorMemo::Text(std::string_view lineEnd) const {
    std::string out;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i) out += lineEnd;
        out += m_lines[i];
    }
    return out;
}

}  // namespace qr
