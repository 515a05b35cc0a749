// Where a splash and its picture go, and how it closes.
#include <gtest/gtest.h>

#include "library/Help_Main.h"

namespace qr {
namespace {

TEST(SplashGeometry, ScaleFitAdaptAndFullScreen) {
    struct Case {
        bool main, full, adapt;
        double scale;
        RSplashPlace window, picture;
    } cases[] = {
        // A 320 x 240 video in the 640 x 480 game window: fitted, or at scale 1 centred.
        {true, false, true, -1, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {true, false, true, 1, {0, 0, 640, 480}, {160, 120, 320, 240}},
        // Own window of the set size 500 x 300 at (100, 50): adapted to the picture, or not.
        {false, false, true, -1, {100, 50, 400, 300}, {0, 0, 400, 300}},
        {false, false, false, 0.5, {100, 50, 500, 300}, {170, 90, 160, 120}},
        {false, true, true, -1, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        RSplashSettings s;
        s.main = c.main, s.fullscreen = c.full, s.adapt = c.adapt, s.scale = c.scale;
        s.x = 100, s.y = 50, s.width = 500, s.height = 300;
        const RSplashGeometry g = PlaceSplash(s, 320, 240, 640, 480, 1024, 768);
        const RSplashPlace* got[] = {&g.window, &g.picture};
        const RSplashPlace* want[] = {&c.window, &c.picture};
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(got[i]->x == want[i]->x && got[i]->y == want[i]->y &&
                        got[i]->w == want[i]->w && got[i]->h == want[i]->h)
                << "case main " << c.main << " full " << c.full << " scale " << c.scale << " rect "
                << i << ": " << got[i]->w << "x" << got[i]->h << " at " << got[i]->x << ","
                << got[i]->y;
    }
}

TEST(SplashGeometry, ClosingRules) {
    RSplashSettings s;
    EXPECT_EQ(SplashClosing(s, 0), "escape click button");
    s.stopKey = s.stopMouse = s.closeButton = false;
    EXPECT_EQ(SplashClosing(s, 0), "never");
    EXPECT_EQ(SplashClosing(s, 250), "after 250 ms");
}

}  // namespace
}  // namespace qr
