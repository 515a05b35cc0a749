/*
 * Draws one filled red rectangle and reads pixels back from the frame, showing that both given
 * corners are painted while neighbouring pixels just outside stay black.
 */
#include "graphics/Graphics_Fixture.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"

namespace qr {
namespace {

class Smoke : public GraphicsTest {};

TEST_F(Smoke, RectangleCoversItsPixels) {
    StartDevice(32, 32);
    draw_set_color(0x0000FF);
    draw_rectangle(2, 3, 10, 12, false);
    TBitmap32 f = Frame();
    EXPECT_EQ(ColourAt(f, 2, 3), 0x0000FF);
    EXPECT_EQ(ColourAt(f, 10, 12), 0x0000FF);
    EXPECT_EQ(ColourAt(f, 11, 12), 0);
    EXPECT_EQ(ColourAt(f, 1, 3), 0);
    EXPECT_EQ(ColourAt(f, 2, 2), 0);
    EXPECT_EQ(ColourAt(f, 2, 13), 0);
}

}  // namespace
}  // namespace qr
