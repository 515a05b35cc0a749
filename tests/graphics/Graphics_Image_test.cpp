// Preparing run-time images, on small pictures written as rows of letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Graphics_Image.h"

namespace qr {
namespace {

// 'r' red, 'g' green, 'b' blue, 'k' black, 'w' white: opaque; '.' a
// transparent black pixel.
TBitmap32 Picture(const std::vector<std::string>& rows) {
    TBitmap32 bmp;
    bmp.Resize(int32_t(rows[0].size()), int32_t(rows.size()));
    for (int32_t y = 0; y < bmp.height; ++y) {
        for (int32_t x = 0; x < bmp.width; ++x) {
            uint8_t* p = bmp.Row(y) + size_t(x) * 4;
            char c = rows[size_t(y)][size_t(x)];
            p[0] = c == 'b' || c == 'w' ? 255 : 0;
            p[1] = c == 'g' || c == 'w' ? 255 : 0;
            p[2] = c == 'r' || c == 'w' ? 255 : 0;
            p[3] = c == '.' ? 0 : 255;
        }
    }
    return bmp;
}

// Each pixel as its alpha byte, in hex digits of alpha / 16.
std::vector<std::string> Alphas(const TBitmap32& bmp) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < bmp.height; ++y) {
        std::string row;
        for (int32_t x = 0; x < bmp.width; ++x)
            row += "0123456789abcdef"[bmp.Row(y)[x * 4 + 3] / 16];
        rows.push_back(row);
    }
    return rows;
}

TEST(GraphicsImage, CornerColourBecomesTransparent) {
    TBitmap32 bmp = Picture({"kwk", "rkg", "kbk"});
    MakeCornerTransparent(bmp, 0);
    EXPECT_EQ(Alphas(bmp), (std::vector<std::string>{"0f0", "f0f", "0f0"}));
    EXPECT_EQ(bmp.Row(0)[3], 0);
}

TEST(GraphicsImage, SmoothEdgesTakesFromTheNeighboursOfTransparentPixels) {
    TBitmap32 bmp = Picture({"wwww", "w.ww", "wwww"});
    SmoothEdges(bmp);
    // 255 - 32 = 223 (d) around the hole; the hole itself stays 0.
    EXPECT_EQ(Alphas(bmp), (std::vector<std::string>{"dddf", "d0df", "dddf"}));
}

TEST(GraphicsImage, FillTakesTheFirstOpaqueNeighbourAndStaysTransparent) {
    TBitmap32 bmp = Picture({".r.", "...", "g.b"});
    FillTransparentColours(bmp);
    const struct {
        int32_t x, y;
        uint8_t b, g, r;
    } rows[] = {
        {0, 0, 0, 0, 255},  // right: red
        {2, 0, 0, 0, 255},  // left: red
        {1, 1, 0, 0, 255},  // above: red
        {0, 1, 0, 255, 0},  // below: green (left and right are none, above is transparent)
        {1, 2, 0, 255, 0},  // left: green
    };
    for (const auto& r : rows) {
        const uint8_t* p = bmp.Row(r.y) + size_t(r.x) * 4;
        EXPECT_EQ(p[0], r.b) << r.x << "," << r.y;
        EXPECT_EQ(p[1], r.g) << r.x << "," << r.y;
        EXPECT_EQ(p[2], r.r) << r.x << "," << r.y;
        EXPECT_EQ(p[3], 0) << r.x << "," << r.y;
    }
}

TEST(GraphicsImage, AlphaFromTheOtherImagesBrightness) {
    TBitmap32 bmp = Picture({"www", "www"});
    TBitmap32 other = Picture({"kr", "wb"});  // smaller: the third column keeps its alpha
    AlphaFromImage(bmp, other);
    EXPECT_EQ(bmp.Row(0)[3], 0);
    EXPECT_EQ(bmp.Row(0)[7], 85);  // 255 x 255 div 765
    EXPECT_EQ(bmp.Row(1)[3], 255);
    EXPECT_EQ(bmp.Row(0)[11], 255);
}

}  // namespace
}  // namespace qr
