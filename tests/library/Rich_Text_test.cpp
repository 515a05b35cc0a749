// The rich-text reader and line breaking.
#include <gtest/gtest.h>

#include "library/Rich_Text.h"

namespace qr {
namespace {

TEST(RichText, ReadsToPlainText) {
    struct Case {
        const char* source;
        const char* plain;
    } cases[] = {
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 Hello\\par World\\par}",
         "Hello\nWorld"},
        {"{\\rtf1 a\\tab b\\line c}", "a\tb\nc"},
        {"{\\rtf1 Caf\\'e9 \\u8364? \\u-3913? x}", "Caf\xE9 \x80 ? x"},
        {"{\\rtf1\\uc2 \\u233 ab c}", "\xE9 c"},
        {"{\\rtf1 \\{braces\\} and \\\\ slash}", "{braces} and \\ slash"},
        {"{\\rtf1{\\*\\generator Some Editor;}{\\info{\\title T}}visible}", "visible"},
        {"{\\rtf1 line one\r\nstill one}", "line onestill one"},
        {"plain\r\ntext\rlines\n", "plain\ntext\nlines\n"},
        {"{\\rtf1 unclosed {group \\b bold", "unclosed group bold"},
        {"{\\rtf1 }}}} extra closers", " extra closers"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RichPlainText(ReadRichText(c.source)), c.plain) << c.source;
}

TEST(RichText, StylesFontsColoursAndAlignment) {
    const RRichText t = ReadRichText(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f2 Courier New;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\qc\\f2\\fs32 Big {\\b\\i bold}\\cf2  blue\\ul u\\ulnone\\par"
        "\\pard\\qr\\plain right\\par}");
    // Fonts are stored under their own number, so \f0 and \f2 make three entries and slot 1 is a
    // gap.
    ASSERT_EQ(t.fonts.size(), 3u);
    EXPECT_EQ(t.fonts[0], "Arial");
    EXPECT_EQ(t.fonts[2], "Courier New");
    ASSERT_EQ(t.paragraphs.size(), 2u);
    const RRichParagraph& p = t.paragraphs[0];
    EXPECT_EQ(p.align, RICH_CENTER);
    ASSERT_EQ(p.runs.size(), 4u);
    EXPECT_EQ(p.runs[0].text, "Big ");
    EXPECT_EQ(p.runs[0].style.font, 2);
    EXPECT_EQ(p.runs[0].style.halfPoints, 32);
    EXPECT_TRUE(p.runs[1].style.bold && p.runs[1].style.italic);
    // The first blank after \cf2 ends the control word; only the second is text.
    EXPECT_EQ(p.runs[2].text, " blue");
    // The closing brace restores the style from before the group, which drops bold and italic.
    EXPECT_FALSE(p.runs[2].style.bold);
    EXPECT_EQ(p.runs[2].style.color, 0xFF0000u);  // blue as 0xBBGGRR
    EXPECT_TRUE(p.runs[3].style.underline);
    EXPECT_EQ(t.paragraphs[1].align, RICH_RIGHT);
    // \plain resets the character style, so font, size and colour of the first paragraph do not
    // carry over.
    EXPECT_EQ(t.paragraphs[1].runs[0].style, RRichStyle{});
}

TEST(RichText, BreaksLinesAtBlanksWithinTheWidth) {
    // Every character 10 wide, a bold one 20.
    auto measure = [](std::string_view s, const RRichStyle& st) {
        return int32_t(s.size()) * (st.bold ? 20 : 10);
    };
    // Gives each line as "text|width", with tab stops every 40.
    auto lines = [&](const char* src, int32_t width) {
        std::vector<std::string> out;
        for (const RRichLine& l : BreakRichLines(ReadRichText(src), width, 40, measure)) {
            std::string text;
            for (const RRichRun& r : l.pieces) text += r.text;
            out.push_back(text + "|" + std::to_string(l.width));
        }
        return out;
    };
    using V = std::vector<std::string>;
    // The blank after a word may hang over the limit: "aa bb" is exactly 50 and fits, though the
    // line's width is reported as 60.
    EXPECT_EQ(lines("{\\rtf1 aa bb cc}", 50), (V{"aa bb |60", "cc|20"}));
    // The bold "bb" is 40 wide, and 30 + 40 passes 60. The blank behind it is not bold, hence 40 +
    // 10 = 50.
    EXPECT_EQ(lines("{\\rtf1 aa {\\b bb} cc}", 60), (V{"aa |30", "bb |50", "cc|20"}));
    // A word wider than the limit is not split but gets a line to itself: 11 letters and a blank
    // make 120.
    EXPECT_EQ(lines("{\\rtf1 toolongword x}", 50), (V{"toolongword |120", "x|10"}));
    // The tab moves from 10 to the stop at 40, and "b" ends at 50. An empty paragraph still yields
    // a line, of width 0.
    EXPECT_EQ(lines("{\\rtf1 a\\tab b\\line c\\par\\par d}", 100),
              (V{"a\tb|50", "c|10", "|0", "d|10"}));
}

}  // namespace
}  // namespace qr
