// The native choosers' filters and colours, and the fallback without a display.
#include "platform/common/Chooser_Native.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qr {
namespace {

// An empty expected list means the string yields no filter at all.
struct FilterCase {
    const char* filter;
    std::vector<RChooserFilter> expected;
};

TEST(ChooserNative, FilterStringsBecomeCaselessFilters) {
    // Names and pattern lists alternate between bars. A name whose patterns are empty or absent
    // gives no filter, so "Empty" and "Odd" vanish. Semicolons split patterns, and the spaces and
    // the empty piece after the last one are dropped. Each letter becomes a bracket pair, while
    // digits, "?" and "_" stay; "*.*" turns into "*".
    const FilterCase cases[] = {
        {"", {}},
        {"Text files|*.txt", {{"Text files", {"*.[tT][xX][tT]"}}}},
        {"Text|*.txt|All|*.*", {{"Text", {"*.[tT][xX][tT]"}}, {"All", {"*"}}}},
        {"Pictures|*.png; *.BMP ;|Odd", {{"Pictures", {"*.[pP][nN][gG]", "*.[bB][mM][pP]"}}}},
        {"Empty||Levels|lvl?_*.dat", {{"Levels", {"[lL][vV][lL]?_*.[dD][aA][tT]"}}}},
        {"Numbers|*.1", {{"Numbers", {"*.1"}}}},
    };
    for (const FilterCase& c : cases) {
        const std::vector<RChooserFilter> got = ParseChooserFilter(c.filter);
        // A wrong count ends the test here, before the loop below could index past the shorter
        // list.
        ASSERT_EQ(got.size(), c.expected.size()) << c.filter;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.expected[i].name) << c.filter;
            EXPECT_EQ(got[i].patterns, c.expected[i].patterns) << c.filter;
        }
    }
}

TEST(ChooserNative, ColoursConvertBetweenBgrAndRgba) {
    // Red sits in the lowest byte and blue in the third.
    const RChooserRgba red = ColorToRgba(0x0000FF);
    EXPECT_DOUBLE_EQ(red.red, 1.0);
    EXPECT_DOUBLE_EQ(red.green, 0.0);
    EXPECT_DOUBLE_EQ(red.blue, 0.0);
    EXPECT_DOUBLE_EQ(red.alpha, 1.0);
    EXPECT_DOUBLE_EQ(ColorToRgba(0xFF0000).blue, 1.0);
    // 0x123456 splits into blue 0x12, green 0x34 and red 0x56, and must come back unchanged.
    for (uint32_t c : {0x000000u, 0xFFFFFFu, 0x123456u, 0x80FF01u})
        EXPECT_EQ(RgbaToColor(ColorToRgba(c)), c) << c;
    EXPECT_EQ(RgbaToColor(ColorToRgba(0xAB123456u)), 0x123456u);  // bits above blue dropped
    // Out-of-range components clamp; halves round to nearest.
    EXPECT_EQ(RgbaToColor({1.5, -0.2, 0.5, 0.3}), 0x8000FFu);
}

TEST(ChooserNative, OnlyVisibleDisplaysTakeSystemWindows) {
    EXPECT_TRUE(NativeDialogsFit("x11"));
    EXPECT_TRUE(NativeDialogsFit("wayland"));
    // The cast lets the braced list deduce one element type; a bare nullptr would not compile.
    for (const char* driver : {"offscreen", "dummy", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(NativeDialogsFit(driver)) << (driver ? driver : "null");
}

TEST(ChooserNative, WithoutADisplayNothingIsShown) {
    // Both variables stay unset for the rest of the process, so tests run after this one see no
    // display either.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (EChooserKind kind : {CHOOSER_OPEN, CHOOSER_COLOR}) {
        const RNativeChoice choice = RunNativeChooser({kind, "", "x"});
        EXPECT_FALSE(choice.shown);
        EXPECT_FALSE(choice.chosen);
    }
}

}  // namespace
}  // namespace qr
