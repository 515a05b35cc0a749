// The window and display on the null window layer: the region's place in the
// window, full screen and back, the minimum size of a fixed scale, the
// view-port table and the mouse through the views.
#include <gtest/gtest.h>

#include "graphics/Graphics_Device.h"
#include "graphics/Graphics_Window.h"
#include "platform/Platform_Window.h"

namespace qr {
namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopWindow();  // the null window layer: a 1024 x 768 screen
        ASSERT_TRUE(InitWindow());
        SetFullScreen(false);
        SetRegionScale(1, false);
        SetRegionSize(320, 240, false);
        SetRectangle(100, 100, 640, 480);
        ClearAllPorts();
    }
    void TearDown() override {
        ClearAllPorts();
        CloseWindow();
    }
    static void ExpectRect(const RRect& r, int32_t x, int32_t y, int32_t w, int32_t h) {
        EXPECT_EQ(r.x, x);
        EXPECT_EQ(r.y, y);
        EXPECT_EQ(r.w, w);
        EXPECT_EQ(r.h, h);
    }
};

TEST_F(WindowTest, DestinationRectangleByScale) {
    const struct {
        double scale;
        int32_t cw, ch;
        RRect expected;
    } rows[] = {
        {1, 640, 480, {160, 120, 320, 240}}, {0, 640, 480, {0, 0, 640, 480}},
        {-1, 640, 480, {0, 0, 640, 480}},    {-1, 700, 480, {30, 0, 640, 480}},
        {1.5, 640, 480, {80, 60, 480, 360}},
    };
    for (const auto& r : rows) {
        SetRegionScale(0, false);  // no minimum while the client size is set
        SetSize(r.cw, r.ch);
        SetRegionScale(r.scale, false);
        SCOPED_TRACE(r.scale);
        RRect d = DestRect();
        ExpectRect(d, r.expected.x, r.expected.y, r.expected.w, r.expected.h);
    }
    SetRegionScale(3, false);  // too large for the client: the window grows to fit
    ExpectRect(DestRect(), 0, 0, 960, 720);
}

// Sizes at the ends of the integer range (a scaled region that wraps around, a
// client of the largest size) centre without overflowing.
TEST_F(WindowTest, ExtremeSizesCentreWithinRange) {
    SetRegionScale(0, false);
    SetSize(INT32_MAX, INT32_MAX);
    SetRegionScale(1e7, false);  // 320 x 1e7 wraps to -1094967296
    ExpectRect(DestRect(), 1621225471, 2021225471, -1094967296, -1894967296);
    SetRegionScale(2147483648.0 / 320, false);  // the scaled width wraps to INT32_MIN
    DefaultSize();
    Center();
    EXPECT_EQ(ClientRect().w, INT32_MIN);
    SetRegionScale(1, false);
    SetRectangle(INT32_MAX, INT32_MIN, 640, 480);  // a point of the region stops at the edge
    const RPoint p = RegionToWindow(0, 0);
    EXPECT_EQ(p.x, INT32_MAX);
    EXPECT_EQ(p.y, INT32_MIN + 120);
}

TEST_F(WindowTest, FixedScaleKeepsTheClientAtLeastRegionSized) {
    SetSize(100, 100);
    ExpectRect(ClientRect(), 100, 100, 320, 240);
    SetRegionScale(0, false);
    SetSize(100, 100);
    ExpectRect(ClientRect(), 100, 100, 100, 100);
}

TEST_F(WindowTest, FullScreenAndBackRestoresTheClientRectangle) {
    SetRectangle(50, 60, 400, 300);
    SetFullScreen(true);
    EXPECT_TRUE(GetFullScreen());
    EXPECT_TRUE(TheGameWindow()->FullScreen());  // the platform window switches too
    ExpectRect(ClientRect(), 0, 0, 1024, 768);
    ExpectRect(DestRect(), 352, 264, 320, 240);  // the region scaled as in any window
    SetFullScreen(false);
    EXPECT_FALSE(TheGameWindow()->FullScreen());
    ExpectRect(ClientRect(), 50, 60, 400, 300);
    SetShowBorder(false);
    SetShowBorder(true);
    ExpectRect(ClientRect(), 50, 60, 400, 300);
}

TEST_F(WindowTest, AdaptToRoomLeavesAWindowOfTheSameRegionAlone) {
    SetRectangle(10, 20, 500, 400);
    RRoomPorts room;
    room.roomWidth = 320;
    room.roomHeight = 240;
    AdaptToRoom(room);
    ExpectRect(ClientRect(), 10, 20, 500, 400);
    room.viewsEnabled = true;
    room.views[2] = {true, 10, 0, 200, 150};
    room.views[3] = {false, 0, 0, 900, 900};
    AdaptToRoom(room);
    EXPECT_EQ(GetRegionWidth(), 210);
    EXPECT_EQ(GetRegionHeight(), 150);
    ExpectRect(ClientRect(), (1024 - 210) / 2, (768 - 150) / 2, 210, 150);  // centred
}

TEST_F(WindowTest, PortsConvertBetweenRegionAndRoom) {
    RegisterPort(0, 0, 0, 320, 240, 100, 50, 640, 480, 0);
    EXPECT_EQ(PortCount(), 1);
    RegisterPort(0, 0, 0, 320, 240, 100, 50, 640, 480, 0);  // again: still one
    EXPECT_EQ(PortCount(), 1);
    RPoint p = RegionToRoom(0, 10, 20);
    EXPECT_EQ(p.x, 120);
    EXPECT_EQ(p.y, 90);
    p = RoomToRegion(0, 120, 90);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    RegisterPort(1, 0, 0, 100, 100, 0, 0, 100, 100, 0.005);  // treated as unrotated
    p = RegionToRoom(1, 30, 40);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
    RegisterPort(2, 0, 0, 100, 100, 0, 0, 100, 100, 90);
    p = RoomToRegion(2, 60, 50);  // a quarter turn about the view's centre
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 40);
    p = RegionToRoom(2, 50, 40);
    EXPECT_EQ(p.x, 60);
    EXPECT_EQ(p.y, 50);
    p = RegionToRoom(40, 7.6, 8.4);  // outside the table: unchanged
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.y, 8);
    ClearPort(2);
    ClearPort(2);
    EXPECT_EQ(PortCount(), 2);
}

TEST_F(WindowTest, MouseThroughOverlappingViews) {
    SetRegionScale(1, false);
    SetSize(320, 240);  // the region fills the client area at (100, 100)
    RegisterPort(0, 0, 0, 320, 240, 0, 0, 320, 240, 0);
    RegisterPort(1, 0, 0, 160, 120, 1000, 1000, 160, 120, 0);
    SetMouseOnScreen(100 + 50, 100 + 60);
    RPoint p = MouseInViews();
    EXPECT_EQ(p.x, 1050);  // the higher-numbered view holds the point
    EXPECT_EQ(p.y, 1060);
    ClearAllPorts();
    RegisterPort(3, 0, 0, 100, 100, 500, 500, 100, 100, 0);
    RegisterPort(5, 0, 0, 100, 100, 800, 800, 100, 100, 0);
    SetMouseOnScreen(100 + 200, 100 + 200);  // outside both: through the lowest
    p = MouseInViews();
    EXPECT_EQ(p.x, 700);
    EXPECT_EQ(p.y, 700);
    EXPECT_EQ(FirstActivePort(), 3);
}

TEST_F(WindowTest, DisplayModesAnswerHonestly) {
    EXPECT_TRUE(ChangeDisplay(0, 0, 0, 32));  // only the depth, which is the current one
    EXPECT_TRUE(TestDisplay(1024, 768, 0, 0));
    EXPECT_FALSE(ChangeDisplay(800, 600, 0, 0));  // the mode cannot be switched here
    EXPECT_TRUE(TestDisplay(0, 0, 0, 24));        // 24 bits count as 32
    EXPECT_EQ(DisplayDepth(), 32);
}

}  // namespace
}  // namespace qr
