// The error window's text: every shown error added below the earlier ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qr {

class ErrorMemo {
public:
    /// Adds a blank line, a line of 43 underscores, then the text split at
    /// every CR with LF characters dropped, one line per piece.
    void Add(std::string_view text);
    void Clear() { m_lines.clear(); }
    const std::vector<std::string>& Lines() const { return m_lines; }
    /// All lines (game text) joined by `lineEnd`.
    std::string Text(std::string_view lineEnd) const;

private:
    std::vector<std::string> m_lines;
};

}  // namespace qr
