/*
 * Runs the colour functions by name over a table of arguments and exact results. A colour is red +
 * green * 256 + blue * 65536, so make_color_rgb(1, 2, 3) gives 1 + 512 + 196608 = 197121.
 * Arguments are rounded before the channels are taken apart: 255.5 becomes 256, whose red is 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/Function_Call.h"

namespace qr {
namespace {

using test::Call;

struct Row {
    const char* function;
    std::vector<RValue> args;
    // Compared exactly, so each expected value includes the rounding. Merging 255 and 16711680 by
    // 0.25 gives red 191.25, rounded to 191, and blue 63.75, rounded to 64.
    double expected;
};

TEST(Color, BuildsAndTakesApartColours) {
    const std::vector<Row> rows = {
        {"make_color", {255, 0, 0}, 255},
        {"make_color_rgb", {1, 2, 3}, 197121},
        {"make_color", {300, 0, -1}, 300 - 65536},  // no clamping
        {"make_color", {0.5, 1.5, 2.5}, 131584},    // each channel rounded, ties to even
        {"color_get_red", {16777215}, 255},
        {"color_get_green", {0x123456}, 0x34},
        {"color_get_blue", {0x123456}, 0x12},
        {"color_get_red", {255.5}, 0},
        {"color_get_red", {-1}, -1},  // the remainder keeps the dividend's sign
        {"color_get_blue", {-65536}, -1},
        {"make_color_hsv", {0, 255, 255}, 255},
        {"make_color_hsv", {255, 255, 255}, 255},  // hue 255 is hue 0
        {"make_color_hsv", {85, 255, 255}, 65280},
        {"make_color_hsv", {170, 255, 255}, 16711680},
        {"make_color_hsv", {0, 0, 128}, 8421504},
        {"make_color_hsv", {20, 200, 100}, 1391204},
        {"color_get_hue", {16711680}, 170},
        {"color_get_hue", {65280}, 85},
        {"color_get_hue", {8421504}, 0},
        {"color_get_saturation", {255}, 255},
        {"color_get_saturation", {8421504}, 0},
        {"color_get_saturation", {0}, 0},
        {"color_get_value", {8421504}, 128},
        {"merge_color", {0, 16777215, 0.5}, 8421504},
        {"merge_color", {255, 16711680, 0.25}, 191 + 64 * 65536},
    };
    for (const Row& row : rows) {
        // Spells out the call with its arguments, because many rows share a function name and a
        // failure must show which one it was.
        std::string call = row.function;
        for (const RValue& a : row.args) call += " " + test::Show(a);
        const RValue got = Call(row.function, row.args);
        EXPECT_TRUE(got.IsReal()) << call;
        EXPECT_EQ(got.Real(), row.expected) << call;
    }
}

}  // namespace
}  // namespace qr
