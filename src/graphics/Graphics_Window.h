// The game window and the display: the region (the rectangle of game pixels
// drawn each frame) and how it is scaled into the window, full screen, the
// view-port table that maps region points to room points, display modes, the
// vertical blank and the microsecond frame timer.
//
// The window's own flags and geometry (border, icons, size, caption, cursor,
// colour) are kept here and applied to the platform's game window; before
// init_window they are only stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qr {

struct RRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

struct RPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// --- the window

/// Opens the game window (hidden until set_visible) and applies the current
/// state. False when no window can be made; the null window is used then.
bool init_window();
void close_window();

void set_full_screen(bool on);
bool get_full_screen();
void set_show_border(bool on);
bool get_show_border();
void set_show_icons(bool on);
bool get_show_icons();
void set_sizeable(bool on);
bool get_sizeable();
void set_stay_on_top(bool on);
bool get_stay_on_top();
void set_visible(bool on);
bool get_visible();
void set_caption(std::string_view text);
std::string get_caption();
/// The application's title: the window shows it while the caption is empty.
void SetApplicationTitle(std::string_view text);
const std::string& ApplicationTitle();
/// The game window's number for the window manager; 0 without a window.
uint64_t WindowHandle();
/// The cursor: a signed 16-bit window-cursor id (cr_default 0, cr_none -1, ...).
void set_cursor(int32_t cursor);
int32_t get_cursor();
/// The window colour (0x00BBGGRR), painted around the region.
void set_color(int32_t colour);
int32_t get_color();

void set_position(int32_t x, int32_t y);
void set_size(int32_t w, int32_t h);
void set_rectangle(int32_t x, int32_t y, int32_t w, int32_t h);
void center();
void default_size();
/// The client area: its top-left corner on the screen and its size.
RRect client_rect();

// --- the region

void set_region_size(int32_t w, int32_t h, bool adapt);
int32_t get_region_width();
int32_t get_region_height();
/// > 0 a fixed factor, 0 stretch over the client area, < 0 the largest factor
/// that keeps the aspect ratio.
void set_region_scale(double scale, bool adapt);
double get_region_scale();
/// Where the region is shown inside the client area (may overhang it).
RRect dest_rect();

/// What adapt_to_room reads of the room that starts.
struct RRoomPorts {
    bool viewsEnabled = false;
    int32_t roomWidth = 0;
    int32_t roomHeight = 0;
    struct View {
        bool visible = false;
        int32_t xport = 0, yport = 0, wport = 0, hport = 0;
    } views[8];
};
/// Fits the region (and, when it changes, the window and the render area) to
/// the room: called when a room starts and after a saved game is loaded.
void adapt_to_room(const RRoomPorts& room);

// --- coordinates

/// A screen point (the mouse) as a region point.
RPoint mouse_in_region(RPoint screen);
/// A region point as a screen point (to place the mouse).
RPoint region_to_window(int32_t rx, int32_t ry);

inline constexpr int32_t kPortCount = 32;
/// The view-port table, rewritten by every screen redraw; indexes outside
/// 0..31 are ignored.
void register_port(int32_t i, double xport, double yport, double wport, double hport, double xview,
                   double yview, double wview, double hview, double angle);
void clear_port(int32_t i);
void clear_all_ports();
int32_t port_count();
/// The lowest-numbered active entry, -1 when none is.
int32_t first_active_port();
/// Region point to room point through entry i (unchanged when unusable).
RPoint region_to_room(int32_t i, double rx, double ry);
/// Room point to region point through entry i (rounded when unusable).
RPoint room_to_region(int32_t i, double x, double y);
/// The mouse in room coordinates as mouse_x and mouse_y read it.
RPoint mouse_in_views();
/// The mouse on the screen, and placing it there.
RPoint mouse_on_screen();
void set_mouse_on_screen(int32_t x, int32_t y);

// --- the display

int32_t display_width();
int32_t display_height();
int32_t display_depth();
int32_t display_frequency();
/// A value below 1 leaves that property as it is. True when the mode is in force.
bool change_display(int32_t w, int32_t h, int32_t freq, int32_t depth);
bool test_display(int32_t w, int32_t h, int32_t freq, int32_t depth);
void reset_display();

// --- synchronisation and timing

/// Blocks until the next vertical blank begins (emulated from the refresh rate
/// where the system cannot wait; at once in headless runs that are not real-time).
void wait_vsync();
void timer_start();
/// Microseconds since timer_start.
int64_t timer_now();
/// Waits `us` microseconds, letting window events run meanwhile.
void timer_wait(int64_t us);

}  // namespace qr
