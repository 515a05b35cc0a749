// draw_highscore on the headless device: each row's name starts at x1 and its
// score ends at x2, and the game's text alignment is kept.
#include <gtest/gtest.h>

#include "data/Game_Data.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Fixture.h"
#include "graphics/Graphics_Font.h"
#include "library/Run_Score.h"
#include "platform/Platform_Registry.h"

namespace qr {
namespace {

class ScoreDrawTest : public GraphicsTest {};

// The leftmost and rightmost inked columns of rows y0 .. y1 of the frame.
std::pair<int32_t, int32_t> InkColumns(const TBitmap32& f, int32_t y0, int32_t y1, int32_t x0,
                                       int32_t x1) {
    int32_t lo = -1, hi = -1;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            if (f.Row(y)[size_t(x) * 4 + 1] > 128) {
                if (lo < 0 || x < lo) lo = x;
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

TEST_F(ScoreDrawTest, NamesFromTheLeftScoresToTheRight) {
    StartDevice(200, 200);
    SetRegistry(OpenRegistryMemory());
    Game().gameId = 91;
    ScoreClear();
    ScoreInsert("WW", 1234);
    DrawSetColor(0xFFFFFF);
    DrawSetHalign(1);
    ScoreDraw(10, 0, 190, 200);
    EXPECT_EQ(DrawGetHalign(), 1);
    const TBitmap32 frame = Frame();
    // Row 1 holds "WW" and 1234; row 2 "<nobody>" and 0, from y = 20.
    const auto name = InkColumns(frame, 0, 18, 0, 100);
    const auto score = InkColumns(frame, 0, 18, 100, 200);
    EXPECT_GE(name.first, 10);
    EXPECT_LE(name.first, 12);
    EXPECT_LE(score.second, 190);
    EXPECT_GE(score.second, 186);
    EXPECT_GE(InkColumns(frame, 20, 38, 100, 200).first, 170);  // "0" sits at the right
    SetRegistry(nullptr);
}

}  // namespace
}  // namespace qr
