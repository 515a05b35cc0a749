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
        ASSERT_TRUE(init_window());
        set_full_screen(false);
        set_region_scale(1, false);
        set_region_size(320, 240, false);
        set_rectangle(100, 100, 640, 480);
        clear_all_ports();
    }
    void TearDown() override {
        clear_all_ports();
        close_window();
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
        set_region_scale(0, false);  // no minimum while the client size is set
        set_size(r.cw, r.ch);
        set_region_scale(r.scale, false);
        SCOPED_TRACE(r.scale);
        RRect d = dest_rect();
        ExpectRect(d, r.expected.x, r.expected.y, r.expected.w, r.expected.h);
    }
    set_region_scale(3, false);  // too large for the client: the window grows to fit
    ExpectRect(dest_rect(), 0, 0, 960, 720);
}

// Sizes at the ends of the integer range (a scaled region that wraps around, a
// client of the largest size) centre without overflowing.
TEST_F(WindowTest, ExtremeSizesCentreWithinRange) {
    set_region_scale(0, false);
    set_size(INT32_MAX, INT32_MAX);
    set_region_scale(1e7, false);  // 320 x 1e7 wraps to -1094967296
    ExpectRect(dest_rect(), 1621225471, 2021225471, -1094967296, -1894967296);
    set_region_scale(2147483648.0 / 320, false);  // the scaled width wraps to INT32_MIN
    default_size();
    center();
    EXPECT_EQ(client_rect().w, INT32_MIN);
    set_region_scale(1, false);
    set_rectangle(INT32_MAX, INT32_MIN, 640, 480);  // a point of the region stops at the edge
    const RPoint p = region_to_window(0, 0);
    EXPECT_EQ(p.x, INT32_MAX);
    EXPECT_EQ(p.y, INT32_MIN + 120);
}

TEST_F(WindowTest, FixedScaleKeepsTheClientAtLeastRegionSized) {
    set_size(100, 100);
    ExpectRect(client_rect(), 100, 100, 320, 240);
    set_region_scale(0, false);
    set_size(100, 100);
    ExpectRect(client_rect(), 100, 100, 100, 100);
}

TEST_F(WindowTest, FullScreenAndBackRestoresTheClientRectangle) {
    set_rectangle(50, 60, 400, 300);
    set_full_screen(true);
    EXPECT_TRUE(get_full_screen());
    EXPECT_TRUE(TheGameWindow()->FullScreen());  // the platform window switches too
    ExpectRect(client_rect(), 0, 0, 1024, 768);
    ExpectRect(dest_rect(), 352, 264, 320, 240);  // the region scaled as in any window
    set_full_screen(false);
    EXPECT_FALSE(TheGameWindow()->FullScreen());
    ExpectRect(client_rect(), 50, 60, 400, 300);
    set_show_border(false);
    set_show_border(true);
    ExpectRect(client_rect(), 50, 60, 400, 300);
}

TEST_F(WindowTest, AdaptToRoomLeavesAWindowOfTheSameRegionAlone) {
    set_rectangle(10, 20, 500, 400);
    RRoomPorts room;
    room.roomWidth = 320;
    room.roomHeight = 240;
    adapt_to_room(room);
    ExpectRect(client_rect(), 10, 20, 500, 400);
    room.viewsEnabled = true;
    room.views[2] = {true, 10, 0, 200, 150};
    room.views[3] = {false, 0, 0, 900, 900};
    adapt_to_room(room);
    EXPECT_EQ(get_region_width(), 210);
    EXPECT_EQ(get_region_height(), 150);
    ExpectRect(client_rect(), (1024 - 210) / 2, (768 - 150) / 2, 210, 150);  // centred
}

TEST_F(WindowTest, PortsConvertBetweenRegionAndRoom) {
    register_port(0, 0, 0, 320, 240, 100, 50, 640, 480, 0);
    EXPECT_EQ(port_count(), 1);
    register_port(0, 0, 0, 320, 240, 100, 50, 640, 480, 0);  // again: still one
    EXPECT_EQ(port_count(), 1);
    RPoint p = region_to_room(0, 10, 20);
    EXPECT_EQ(p.x, 120);
    EXPECT_EQ(p.y, 90);
    p = room_to_region(0, 120, 90);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    register_port(1, 0, 0, 100, 100, 0, 0, 100, 100, 0.005);  // treated as unrotated
    p = region_to_room(1, 30, 40);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
    register_port(2, 0, 0, 100, 100, 0, 0, 100, 100, 90);
    p = room_to_region(2, 60, 50);  // a quarter turn about the view's centre
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 40);
    p = region_to_room(2, 50, 40);
    EXPECT_EQ(p.x, 60);
    EXPECT_EQ(p.y, 50);
    p = region_to_room(40, 7.6, 8.4);  // outside the table: unchanged
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.y, 8);
    clear_port(2);
    clear_port(2);
    EXPECT_EQ(port_count(), 2);
}

TEST_F(WindowTest, MouseThroughOverlappingViews) {
    set_region_scale(1, false);
    set_size(320, 240);  // the region fills the client area at (100, 100)
    register_port(0, 0, 0, 320, 240, 0, 0, 320, 240, 0);
    register_port(1, 0, 0, 160, 120, 1000, 1000, 160, 120, 0);
    set_mouse_on_screen(100 + 50, 100 + 60);
    RPoint p = mouse_in_views();
    EXPECT_EQ(p.x, 1050);  // the higher-numbered view holds the point
    EXPECT_EQ(p.y, 1060);
    clear_all_ports();
    register_port(3, 0, 0, 100, 100, 500, 500, 100, 100, 0);
    register_port(5, 0, 0, 100, 100, 800, 800, 100, 100, 0);
    set_mouse_on_screen(100 + 200, 100 + 200);  // outside both: through the lowest
    p = mouse_in_views();
    EXPECT_EQ(p.x, 700);
    EXPECT_EQ(p.y, 700);
    EXPECT_EQ(first_active_port(), 3);
}

TEST_F(WindowTest, DisplayModesAnswerHonestly) {
    EXPECT_TRUE(change_display(0, 0, 0, 32));  // only the depth, which is the current one
    EXPECT_TRUE(test_display(1024, 768, 0, 0));
    EXPECT_FALSE(change_display(800, 600, 0, 0));  // the mode cannot be switched here
    EXPECT_TRUE(test_display(0, 0, 0, 24));        // 24 bits count as 32
    EXPECT_EQ(display_depth(), 32);
}

}  // namespace
}  // namespace qr
