// Fonts and text: line breaks, wrapping and measuring on a font of fixed
// advances, and reference frames of aligned, wrapped, turned and shaded text
// in DejaVu Sans (installed by the setup script).
#include "graphics/Graphics_Font.h"
#include "data/Font_Class.h"
#include "data/Game_Data.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Fixture.h"
#include "platform/Platform_Font.h"

namespace qr {
namespace {

// Characters 32..126, each 6 wide and 10 high; 'W' is 10 wide.
CFont FixedFont() {
    // Advance and glyph width are separate: W keeps the same box as the others and only its shift
    // grows. The width of 16 expected for "aW" (6 + 10) thus shows that lines are measured by
    // shift.
    CFont f;
    f.first = 32;
    f.last = 126;
    for (int32_t c = 32; c <= 126; ++c) f.glyphs[size_t(c)] = {0, 0, 6, 10, 6, 0};
    f.glyphs['W'].shift = 10;
    return f;
}

TEST(GraphicsFont, LineBreaks) {
    const struct {
        const char* text;
        const char* expected;
    } rows[] = {
        {"a#b", "a\rb"},      {"a\\#b", "a#b"}, {"a\r\nb", "a\rb"}, {"a\nb", "a\rb"},
        {"a\n\nb", "a\r\rb"}, {"#", "\r"},      {"\\\\#", "\\#"},
    };
    for (const auto& r : rows) EXPECT_EQ(TextLineBreaks(r.text), r.expected) << r.text;
}

TEST(GraphicsFont, SplitsAtBreaksAndWrapsBetweenWords) {
    CFont f = FixedFont();
    using Lines = std::vector<std::string>;
    const struct {
        const char* text;
        int32_t width;
        Lines expected;
    } rows[] = {
        {"aa bb cc", -1, {"aa bb cc"}},
        {"aa bb cc", 36, {"aa bb ", "cc"}},  // the first two words with their space fit exactly
        {"aa bb cc", 35, {"aa ", "bb cc"}},
        {"verylongword x", 12, {"verylongword ", "x"}},  // a word is never split
        {"up-down", 20, {"up-", "down"}},
        {"a\rb\r", -1, {"a", "b"}},  // a final break adds no line
        {"a\r\rb", 10, {"a", "", "b"}},
        {"", -1, {}},
    };
    for (const auto& r : rows) EXPECT_EQ(SplitLines(f, r.text, r.width), r.expected) << r.text;
}

TEST(GraphicsFont, AdvancesOutsideTheRange) {
    CFont f = FixedFont();
    f.glyphs[32].shift = 4;
    EXPECT_EQ(CharAdvance(f, 200), 4);  // the space
    f.first = 40;
    f.glyphs[40].shift = 7;
    EXPECT_EQ(CharAdvance(f, 200), 7);  // no space in the font: the first character
    EXPECT_EQ(StringLineWidth(FixedFont(), "aW"), 16);
    EXPECT_EQ(FontHeight(FixedFont()), 10);
}

class TextTest : public GraphicsTest {
protected:
    void UseFont(const char* name, int32_t size) {
        auto font = std::make_unique<CFont>();
        font->fontName = name;
        font->size = size;
        font->first = 32;
        font->last = 127;
        FontBuildFromSystem(*font);
        FontMakeTexture(*font);
        Game().fonts = {};
        Game().fonts.items.push_back(std::move(font));
        Game().fonts.names.push_back("test");
        DrawSetFont(0);
    }
    void TearDown() override {
        DrawSetFont(-1);
        DrawSetHalign(0);
        DrawSetValign(0);
        Game().fonts = {};
        GraphicsTest::TearDown();
    }
};

TEST_F(TextTest, AHugeSizeRendersAtTheLargestSize) {
    StartDevice(16, 16);
    CFont huge, largest;
    for (CFont* f : {&huge, &largest}) {
        f->fontName = "DejaVu Sans";
        f->first = 65;
        f->last = 70;
    }
    huge.size = 2000000000;
    largest.size = 512;
    FontBuildFromSystem(huge);
    FontBuildFromSystem(largest);
    EXPECT_EQ(huge.size, 2000000000);  // the game's value stays
    EXPECT_EQ(huge.atlasWidth, largest.atlasWidth);
    EXPECT_EQ(huge.atlasHeight, largest.atlasHeight);
}

TEST_F(TextTest, Measures) {
    StartDevice(16, 16);
    UseFont("DejaVu Sans", 10);
    const CFont& f = CurrentFont();
    EXPECT_EQ(StringWidthExt("", -1, -1), 1);
    EXPECT_EQ(StringHeightExt("", -1, -1), 1);
    EXPECT_EQ(StringHeightExt("abc", -1, -1), FontHeight(f));
    EXPECT_EQ(StringHeightExt("a#b#c", 20, -1), FontHeight(f) + 40);
    // A separation at the end of the range: the height wraps as 32-bit sums do,
    // and text drawn with it stays defined.
    EXPECT_EQ(StringHeightExt("a#b#c", INT32_MAX, -1), FontHeight(f) - 2);
    for (int32_t v : {1, 2}) {
        DrawSetValign(v);
        DrawTextExt(0, 0, "a#b#c", INT32_MAX, -1);
        DrawTextExtTransformed(0, 0, "a#b#c", INT32_MAX, -1, 1, 1, 30);
    }
    DrawSetValign(0);
    EXPECT_EQ(StringWidthExt("ab#abcd", -1, -1), StringLineWidth(f, "abcd"));
    EXPECT_GT(FontHeight(f), 10);
    DrawSetFont(5);  // no such font: the default one
    EXPECT_EQ(DrawGetFont(), -1);
}

TEST_F(TextTest, AnUnmatchedNameFallsBackToADefaultFace) {
    std::unique_ptr<FontFace> face = OpenFontFace("No Such Face At All", 12, false, false);
    ASSERT_TRUE(face);
    EXPECT_STREQ(face->BackendName(), "freetype");
    EXPECT_GT(face->Height(), 10);
    EXPECT_GT(face->Widths('W').b, 0);
}

TEST_F(TextTest, FramesMatchTheirReferences) {
    StartDevice(96, 96);
    UseFont("DejaVu Sans", 8);
    DrawSetColor(0xFFFFFF);
    DrawSetColor(0x404040);
    DrawLine(48, 0, 48, 96);
    DrawLine(0, 48, 96, 48);
    DrawSetColor(0xFFFFFF);
    for (int32_t h = 0; h < 3; ++h) {
        DrawSetHalign(h);
        DrawSetValign(h);
        DrawTextExt(48, 48, "Ag#b", -1, -1);
    }
    DrawSetHalign(0);
    DrawSetValign(0);
    ExpectGolden("text_alignment", 8, 8);
    Clear(0);
    DrawTextExt(2, 2, "one two three four", 12, 60);
    DrawTextExtColor(2, 60, "Shade#x\\#y", -1, -1, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1);
    DrawTextExtTransformed(80, 90, "Up", -1, -1, 2, 1, 90);
    ExpectGolden("text_wrap_shade_turn", 8, 8);
}

}  // namespace
}  // namespace qr
