// The game window and the display: the region (the rectangle of game pixels
// drawn each frame) and how it is scaled into the window, full screen, the
// view-port table that maps region points to room points, display modes, the
// vertical blank and the microsecond frame timer.
//
// The window's own flags and geometry (border, icons, size, caption, cursor,
// colour) are kept here and applied to the platform's game window; before
// InitWindow they are only stored.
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

/// Opens the game window (hidden until SetVisible) and applies the current
/// state. False when no window can be made; the null window is used then.
bool InitWindow();
void CloseWindow();

void SetFullScreen(bool on);
bool GetFullScreen();
void SetShowBorder(bool on);
bool GetShowBorder();
void SetShowIcons(bool on);
bool GetShowIcons();
void SetSizeable(bool on);
bool GetSizeable();
void SetStayOnTop(bool on);
bool GetStayOnTop();
void SetVisible(bool on);
bool GetVisible();
void SetCaption(std::string_view text);
std::string GetCaption();
/// The application's title: the window shows it while the caption is empty.
void SetApplicationTitle(std::string_view text);
const std::string& ApplicationTitle();
/// The game window's number for the window manager; 0 without a window.
uint64_t WindowHandle();
/// The cursor: a signed 16-bit window-cursor id (cr_default 0, cr_none -1, ...).
void SetCursor(int32_t cursor);
int32_t GetCursor();
/// The window colour (0x00BBGGRR), painted around the region.
void SetColor(int32_t colour);
int32_t GetColor();

void SetPosition(int32_t x, int32_t y);
void SetSize(int32_t w, int32_t h);
void SetRectangle(int32_t x, int32_t y, int32_t w, int32_t h);
void Center();
void DefaultSize();
/// The client area: its top-left corner on the screen and its size.
RRect ClientRect();

// --- the region

void SetRegionSize(int32_t w, int32_t h, bool adapt);
int32_t GetRegionWidth();
int32_t GetRegionHeight();
/// > 0 a fixed factor, 0 stretch over the client area, < 0 the largest factor
/// that keeps the aspect ratio.
void SetRegionScale(double scale, bool adapt);
double GetRegionScale();
/// Where the region is shown inside the client area (may overhang it).
RRect DestRect();

/// What AdaptToRoom reads of the room that starts.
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
void AdaptToRoom(const RRoomPorts& room);

// --- coordinates

/// A screen point (the mouse) as a region point.
RPoint MouseInRegion(RPoint screen);
/// A region point as a screen point (to place the mouse).
RPoint RegionToWindow(int32_t rx, int32_t ry);

inline constexpr int32_t kPortCount = 32;
/// The view-port table, rewritten by every screen redraw; indexes outside
/// 0..31 are ignored.
void RegisterPort(int32_t i, double xport, double yport, double wport, double hport, double xview,
                  double yview, double wview, double hview, double angle);
void ClearPort(int32_t i);
void ClearAllPorts();
int32_t PortCount();
/// The lowest-numbered active entry, -1 when none is.
int32_t FirstActivePort();
/// Region point to room point through entry i (unchanged when unusable).
RPoint RegionToRoom(int32_t i, double rx, double ry);
/// Room point to region point through entry i (rounded when unusable).
RPoint RoomToRegion(int32_t i, double x, double y);
/// The mouse in room coordinates as mouse_x and mouse_y read it.
RPoint MouseInViews();
/// The mouse on the screen, and placing it there.
RPoint MouseOnScreen();
void SetMouseOnScreen(int32_t x, int32_t y);

// --- the display

int32_t DisplayWidth();
int32_t DisplayHeight();
int32_t DisplayDepth();
int32_t DisplayFrequency();
/// A value below 1 leaves that property as it is. True when the mode is in force.
bool ChangeDisplay(int32_t w, int32_t h, int32_t freq, int32_t depth);
bool TestDisplay(int32_t w, int32_t h, int32_t freq, int32_t depth);
void ResetDisplay();

// --- synchronisation and timing

/// Blocks until the next vertical blank begins (emulated from the refresh rate
/// where the system cannot wait; at once in headless runs that are not real-time).
void WaitVsync();
void TimerStart();
/// Microseconds since TimerStart.
int64_t TimerNow();
/// Waits `us` microseconds, letting window events run meanwhile.
void TimerWait(int64_t us);

/// set_automatic_draw: the main loop draws each step while this is on.
bool AutomaticDraw();
void SetAutomaticDraw(bool on);

}  // namespace qr
