// Rich text as game information and text splashes use it: a reader for the
// subset the game information editor writes (font and colour tables, bold,
// italic, underline, sizes, colours, paragraphs and their alignment, tabs,
// line breaks, "\'hh" bytes and "\uN" characters), and line breaking for a
// renderer. Everything else is skipped. Text that does not start with "{\rtf"
// is plain text: its lines become paragraphs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qr {

enum ERichAlign : int32_t { RICH_LEFT, RICH_CENTER, RICH_RIGHT, RICH_JUSTIFY, RICH_ALIGN_COUNT };

struct RRichStyle {
    int32_t font = 0;         ///< index into the font table
    int32_t halfPoints = 24;  ///< size in half points
    uint32_t color = 0;       ///< 0xBBGGRR
    bool bold = false, italic = false, underline = false;
    bool operator==(const RRichStyle&) const = default;
};

/// A stretch of text in one style; its characters are game text (Windows-1252).
/// A tab is '\t'; a line break inside a paragraph is '\n'.
struct RRichRun {
    std::string text;
    RRichStyle style;
};

struct RRichParagraph {
    ERichAlign align = RICH_LEFT;
    std::vector<RRichRun> runs;
};

struct RRichText {
    std::vector<std::string> fonts;  ///< by index; a missing index is ""
    std::vector<RRichParagraph> paragraphs;
};

/// Reads rich or plain text. Never fails: damaged input gives what could be read.
RRichText ReadRichText(std::string_view source);
/// The text without its styles: paragraphs and line breaks as LF.
std::string RichPlainText(const RRichText& text);

/// One laid-out line: pieces of runs of one paragraph.
struct RRichLine {
    ERichAlign align = RICH_LEFT;
    std::vector<RRichRun> pieces;
    int32_t width = 0;
};
/// Breaks the paragraphs into lines no wider than `width` (a word wider than
/// the line stands alone), at blanks and line breaks; `measure` gives a
/// piece's width in its style. Tabs advance to the next multiple of `tabWidth`.
std::vector<RRichLine> BreakRichLines(
    const RRichText& text, int32_t width, int32_t tabWidth,
    const std::function<int32_t(std::string_view, const RRichStyle&)>& measure);

}  // namespace qr
