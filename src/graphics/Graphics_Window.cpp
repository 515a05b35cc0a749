// The game window, the region and its scaling, the view-port table, display
// modes, the vertical blank and the frame timer.
#include "graphics/Graphics_Window.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "data/Game_Session.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "platform/Platform_Clock.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// Holds the state of the game window and converts points between screen, window, region and room.
// Settings live in one shared RWindowState, so they can be changed before the window exists;
// InitWindow then applies them. Later changes save the live geometry, alter the stored values and
// push everything to the window through ApplyMode. The region is the picture's logical size,
// placed in the client area by the region scale, and ports map parts of it to views of the room.
// Frame timing and display modes go through the clock and the platform window.
struct RPort {
    bool active = false;
    double xview = 0, yview = 0, wview = 0, hview = 0;
    double xport = 0, yport = 0, wport = 0, hport = 0;
    double angle = 0;
};

struct RWindowState {
    // Null until InitWindow succeeds and again after CloseWindow; the other fields keep their
    // values meanwhile.
    std::unique_ptr<GameWindow> form;
    bool fullScreen = false, showBorder = true, showIcons = true, sizeable = true;
    bool stayOnTop = false, visible = false;
    // The windowed rectangle, kept unchanged by full screen so that it can be restored afterwards.
    int32_t clientX = 100, clientY = 100, clientW = 640, clientH = 480;
    int32_t frameW = 8, frameH = 32;
    int32_t regionW = 640, regionH = 480;
    // Above 0 a fixed factor, 0 stretches the region over the whole client area, below 0 uses the
    // largest factor that fits with the proportions kept.
    double regionScale = 1.0;
    // Set while ApplyMode runs, so that a repaint arriving midway does not save a half-changed
    // rectangle.
    bool applying = false;
    std::string caption;
    /// Stands in for the caption while the game has none (set_application_title).
    std::string appTitle;
    int32_t cursor = 0;
    int32_t colour = 0;
    RPort ports[kPortCount];
    // Number of active entries in ports; it must change together with their active flags.
    int32_t portCount = 0;
    int64_t timerStart = 0;
};

RWindowState& W() {
    static RWindowState w;
    return w;
}

int32_t Round(double v) {
    return RealToInt32(v);
}

// The offset that centres `inner` in `outer`, for sizes of any range.
int32_t Centred(int32_t outer, int32_t inner) {
    // Subtracting in 64 bits cannot overflow. Outer 1920 and inner 640 give 640; an inner size
    // larger than the outer gives a negative offset.
    return Clamp32((int64_t(outer) - inner) / 2);
}

RRect CurrentClient() {
    RWindowState& w = W();
    if (!w.form) return {w.clientX, w.clientY, w.clientW, w.clientH};
    ScreenRect r = w.form->ClientRect();
    return {r.x, r.y, r.w, r.h};
}

void SaveGeometry() {
    RWindowState& w = W();
    // In full screen the client covers the display, and saving that would lose the windowed
    // rectangle.
    if (w.fullScreen || w.applying || !w.form) return;
    RRect r = CurrentClient();
    w.clientX = r.x;
    w.clientY = r.y;
    w.clientW = r.w;
    w.clientH = r.h;
    w.form->FrameSize(w.frameW, w.frameH);
}

void MinimumSize() {
    RWindowState& w = W();
    if (!w.form) return;
    // Only a fixed scale sets a minimum: a 640 x 480 region at scale 2 keeps the client at 1280 x
    // 960 or more.
    if (w.regionScale > 0) {
        w.form->SetMinimumClientSize(Round(w.regionW * w.regionScale),
                                     Round(w.regionH * w.regionScale));
    } else {
        w.form->SetMinimumClientSize(0, 0);
    }
}

void ApplyMode() {
    RWindowState& w = W();
    if (!w.form) return;
    w.applying = true;
    if (w.fullScreen) {
        w.form->SetBorder(WINDOW_BORDER_NONE, false);
        w.form->SetClientRect({0, 0, DisplayWidth(), DisplayHeight()});
        w.form->SetFullScreen(true);
    } else {
        // Full screen is left first; then the border and the saved windowed rectangle are put
        // back.
        w.form->SetFullScreen(false);
        EWindowBorder border = !w.showBorder ? WINDOW_BORDER_NONE
                               : w.sizeable  ? WINDOW_BORDER_SIZEABLE
                                             : WINDOW_BORDER_FIXED;
        w.form->SetBorder(border, w.showIcons);
        w.form->SetClientRect({w.clientX, w.clientY, w.clientW, w.clientH});
    }
    MinimumSize();
    w.applying = false;
}

// The fixed minimum of a requested client size when the scale is fixed.
void LimitToScale(int32_t& cw, int32_t& ch) {
    RWindowState& w = W();
    if (w.regionScale <= 0) return;
    cw = std::max(cw, Round(w.regionW * w.regionScale));
    ch = std::max(ch, Round(w.regionH * w.regionScale));
}

// The scale in force for a client size: the fixed factor or the fitting one.
double EffectiveScale(const RRect& client) {
    RWindowState& w = W();
    // Callers handle a scale of 0 themselves, since it has no single factor. For fitting, a 640 x
    // 480 region in a 1280 x 720 client gives min(2, 1.5) = 1.5.
    if (w.regionScale >= 0) return w.regionScale;
    return std::min(double(client.w) / w.regionW, double(client.h) / w.regionH);
}

// Before the first frame there is nothing to show again: the window is still
// being placed and sized, and each repaint would be a whole present.
void Repaint() {
    // Picks up a move or resize that did not come through the setters here.
    SaveGeometry();
    if (FramePresented()) PresentAgain();
}

bool Usable(int32_t i) {
    return i >= 0 && i < kPortCount && W().ports[i].active;
}

}  // namespace

GameWindow* TheGameWindow() {
    return W().form.get();
}

bool InitWindow() {
    RWindowState& w = W();
    std::string error;
    w.form = TheWindow().OpenGameWindow({w.clientX, w.clientY, w.clientW, w.clientH}, error);
    if (!w.form) return false;
    w.form->SetRepaintHandler(Repaint);
    w.form->SetCaption(w.caption.empty() ? w.appTitle : w.caption);
    w.form->SetStayOnTop(w.stayOnTop);
    w.form->SetCursor(w.cursor);
    // Border, size and mode are settled before the window's visibility is set.
    ApplyMode();
    w.form->SetVisible(w.visible);
    return true;
}

void CloseWindow() {
    W().form.reset();
}

namespace {

void SetFlag(bool RWindowState::*flag, bool on) {
    RWindowState& w = W();
    if (w.*flag == on) return;
    // Must run before the flag changes. On entering full screen the flag is still false, so the
    // windowed rectangle is saved; on leaving it is still true, so the display-sized one is not.
    SaveGeometry();
    w.*flag = on;
    ApplyMode();
}

}  // namespace

void SetFullScreen(bool on) {
    SetFlag(&RWindowState::fullScreen, on);
}
bool GetFullScreen() {
    return W().fullScreen;
}
void SetShowBorder(bool on) {
    SetFlag(&RWindowState::showBorder, on);
}
bool GetShowBorder() {
    return W().showBorder;
}
void SetShowIcons(bool on) {
    SetFlag(&RWindowState::showIcons, on);
}
bool GetShowIcons() {
    return W().showIcons;
}
void SetSizeable(bool on) {
    SetFlag(&RWindowState::sizeable, on);
}
bool GetSizeable() {
    return W().sizeable;
}

void SetStayOnTop(bool on) {
    W().stayOnTop = on;
    if (W().form) W().form->SetStayOnTop(on);
}
bool GetStayOnTop() {
    return W().stayOnTop;
}

void SetVisible(bool on) {
    W().visible = on;
    if (W().form) W().form->SetVisible(on);
    SaveGeometry();
}
bool GetVisible() {
    // Asks the window itself when there is one, as its state may differ from the stored wish.
    return W().form ? W().form->Visible() : W().visible;
}

void SetCaption(std::string_view text) {
    if (W().caption == text) return;
    W().caption = std::string(text);
    if (W().form) W().form->SetCaption(W().caption.empty() ? W().appTitle : W().caption);
}
std::string GetCaption() {
    return W().caption;
}
void SetApplicationTitle(std::string_view text) {
    RWindowState& w = W();
    w.appTitle = std::string(text);
    if (w.form && w.caption.empty()) w.form->SetCaption(w.appTitle);
}
const std::string& ApplicationTitle() {
    return W().appTitle;
}
uint64_t WindowHandle() {
    return W().form ? W().form->NativeHandle() : 0;
}

void SetCursor(int32_t cursor) {
    // Keeps the low 16 bits as a signed number, so 65535 becomes -1.
    W().cursor = int32_t(int16_t(cursor));
    if (W().form) W().form->SetCursor(W().cursor);
}
int32_t GetCursor() {
    return W().cursor;
}
void SetColor(int32_t colour) {
    W().colour = colour;
}
int32_t GetColor() {
    return W().colour;
}

void SetPosition(int32_t x, int32_t y) {
    // Refreshes the stored size first, because ApplyMode writes the whole rectangle back and would
    // otherwise undo a resize by the user. In full screen the new position is only stored until
    // windowed mode returns.
    SaveGeometry();
    W().clientX = x;
    W().clientY = y;
    ApplyMode();
}

void SetSize(int32_t w, int32_t h) {
    SaveGeometry();
    LimitToScale(w, h);
    W().clientW = w;
    W().clientH = h;
    ApplyMode();
}

void SetRectangle(int32_t x, int32_t y, int32_t w, int32_t h) {
    SaveGeometry();
    LimitToScale(w, h);
    W().clientX = x;
    W().clientY = y;
    W().clientW = w;
    W().clientH = h;
    ApplyMode();
}

void Center() {
    RRect c = CurrentClient();
    SetPosition(Centred(DisplayWidth(), c.w), Centred(DisplayHeight(), c.h));
}

void DefaultSize() {
    RWindowState& w = W();
    // With a stretching or fitting scale the client takes the plain region size.
    int32_t cw = w.regionW, ch = w.regionH;
    if (w.regionScale > 0) {
        cw = Round(cw * w.regionScale);
        ch = Round(ch * w.regionScale);
    }
    SetRectangle(Centred(DisplayWidth(), cw), Centred(DisplayHeight(), ch), cw, ch);
}

RRect ClientRect() {
    return CurrentClient();
}

namespace {

// The second half of SetRegionSize and SetRegionScale.
void FitWindowToRegion(bool adapt) {
    RWindowState& w = W();
    if (w.regionScale > 0) {
        int32_t sw = Round(w.regionW * w.regionScale), sh = Round(w.regionH * w.regionScale);
        RRect c = CurrentClient();
        // Adapting sets the exact scaled size; otherwise the window only grows. A scaled size of
        // 1280 x 960 in a 1000 x 1000 client gives 1280 x 1000.
        if (adapt)
            SetSize(sw, sh);
        else if (sw > c.w || sh > c.h)
            SetSize(std::max(c.w, sw), std::max(c.h, sh));
    }
    // Also needed when no resize happened: a scale of 0 or below must clear an earlier minimum.
    MinimumSize();
}

}  // namespace

void SetRegionSize(int32_t w, int32_t h, bool adapt) {
    // A size of zero or less leaves that dimension as it was, which keeps the divisions by the
    // region size valid.
    if (w > 0) W().regionW = w;
    if (h > 0) W().regionH = h;
    FitWindowToRegion(adapt);
}

int32_t GetRegionWidth() {
    return W().regionW;
}
int32_t GetRegionHeight() {
    return W().regionH;
}

void SetRegionScale(double scale, bool adapt) {
    W().regionScale = scale;
    FitWindowToRegion(adapt);
}

double GetRegionScale() {
    return W().regionScale;
}

// The result is relative to the client area, not the screen. Fitting 640 x 480 into 1280 x 720
// gives 960 x 720 at (160, 0); a fixed scale too big for the client gives negative offsets.
RRect DestRect() {
    RWindowState& w = W();
    RRect c = CurrentClient();
    if (w.regionScale == 0) return {0, 0, c.w, c.h};
    double s = EffectiveScale(c);
    int32_t dw = Round(w.regionW * s), dh = Round(w.regionH * s);
    return {Centred(c.w, dw), Centred(c.h, dh), dw, dh};
}

void AdaptToRoom(const RRoomPorts& room) {
    int32_t w = room.roomWidth, h = room.roomHeight;
    if (room.viewsEnabled) {
        // With views on, the region reaches the furthest right and bottom edges of the visible
        // ports, and is at least 8 x 8 even if none is visible.
        w = h = 8;
        for (const auto& v : room.views) {
            if (!v.visible) continue;
            w = std::max(w, Clamp32(int64_t(v.xport) + v.wport));
            h = std::max(h, Clamp32(int64_t(v.yport) + v.hport));
        }
    }
    w = std::min(w, DisplayWidth());
    h = std::min(h, DisplayHeight());
    // Leaves the window's place and size alone when the new room needs the same region.
    if (w == W().regionW && h == W().regionH) return;
    SetRegionSize(w, h, true);
    DefaultSize();
    SetRenderArea(w, h);
}

RPoint MouseInRegion(RPoint screen) {
    RWindowState& w = W();
    RRect c = CurrentClient();
    const double x = double(screen.x) - c.x, y = double(screen.y) - c.y;
    if (w.regionScale == 0)
        return {Round(w.regionW * x / std::max(1, c.w)), Round(w.regionH * y / std::max(1, c.h))};
    double s = EffectiveScale(c);
    // A fitting scale is 0 when the client has no width or height; returning here avoids dividing
    // by it.
    if (s == 0) return {0, 0};
    // Takes off the centring margin before undoing the scale. With a 1280 x 720 client and a 640 x
    // 480 region, s is 1.5 and ox 160, so x = 640 becomes 320.
    int64_t ox = (int64_t(c.w) - RealToInt64(w.regionW * s)) / 2;
    int64_t oy = (int64_t(c.h) - RealToInt64(w.regionH * s)) / 2;
    return {Round(double(x - ox) / s), Round(double(y - oy) / s)};
}

// The reverse of MouseInRegion; adding the client's origin makes the result a screen position.
RPoint RegionToWindow(int32_t rx, int32_t ry) {
    RWindowState& w = W();
    RRect c = CurrentClient();
    // In reals, then clamped: a region point far outside gives the screen's edge.
    if (w.regionScale == 0)
        return {RealToInt32Clamped(c.x + RealToInt64(double(rx) * c.w / w.regionW)),
                RealToInt32Clamped(c.y + RealToInt64(double(ry) * c.h / w.regionH))};
    double s = EffectiveScale(c);
    // Halves of int32 values: their difference stays in range.
    return {RealToInt32Clamped(double(c.x) + (c.w / 2 - Round(w.regionW * s) / 2) +
                               double(RealToInt64(rx * s))),
            RealToInt32Clamped(double(c.y) + (c.h / 2 - Round(w.regionH * s) / 2) +
                               double(RealToInt64(ry * s)))};
}

void RegisterPort(int32_t i, double xport, double yport, double wport, double hport, double xview,
                  double yview, double wview, double hview, double angle) {
    if (i < 0 || i >= kPortCount) return;
    RPort& p = W().ports[i];
    // Registering an active port again replaces its values without counting it twice.
    if (!p.active) ++W().portCount;
    p = {true, xview, yview, wview, hview, xport, yport, wport, hport, angle};
}

void ClearPort(int32_t i) {
    // Skipping inactive ports keeps portCount from dropping twice for the same port.
    if (!Usable(i)) return;
    W().ports[i].active = false;
    --W().portCount;
}

void ClearAllPorts() {
    for (int32_t i = 0; i < kPortCount; ++i) ClearPort(i);
}

int32_t PortCount() {
    return W().portCount;
}

int32_t FirstActivePort() {
    for (int32_t i = 0; i < kPortCount; ++i) {
        if (W().ports[i].active) return i;
    }
    return -1;
}

RPoint RegionToRoom(int32_t i, double rx, double ry) {
    // An unusable port, or one of zero size that would divide by zero, returns the region point
    // rounded but not converted.
    if (!Usable(i) || W().ports[i].wport == 0 || W().ports[i].hport == 0) {
        return {Round(rx), Round(ry)};
    }
    const RPort& p = W().ports[i];
    // For a 640-wide port at 0 showing a 320-wide view at 100, rx = 320 gives tx = 160 and a room
    // x of 260.
    double tx = (rx - p.xport) * p.wview / p.wport, ty = (ry - p.yport) * p.hview / p.hport;
    if (std::fabs(p.angle) < 0.01) return {Round(p.xview + tx), Round(p.yview + ty)};
    // The turn is about the centre of the view, so the point is first made relative to it. The
    // angle is in degrees and has the opposite sign to the one in RoomToRegion.
    tx -= p.wview / 2;
    ty -= p.hview / 2;
    double a = -p.angle * std::numbers::pi / 180;
    return {Round(std::cos(a) * tx + (p.wview / 2 + p.xview) + std::sin(a) * ty),
            Round((p.hview / 2 + p.yview) - std::sin(a) * tx + std::cos(a) * ty)};
}

RPoint RoomToRegion(int32_t i, double x, double y) {
    // Here the view's size is the divisor, so that is what must not be zero.
    if (!Usable(i) || W().ports[i].wview == 0 || W().ports[i].hview == 0) {
        return {Round(x), Round(y)};
    }
    const RPort& p = W().ports[i];
    double tx = (x - p.xview) * p.wport / p.wview, ty = (y - p.yview) * p.hport / p.hview;
    if (std::fabs(p.angle) < 0.01) return {Round(p.xport + tx), Round(p.yport + ty)};
    // The point is already scaled to port units, so it turns about the centre of the port.
    tx -= p.wport / 2;
    ty -= p.hport / 2;
    double a = p.angle * std::numbers::pi / 180;
    return {Round(std::cos(a) * tx + (p.wport / 2 + p.xport) + std::sin(a) * ty),
            Round((p.hport / 2 + p.yport) - std::sin(a) * tx + std::cos(a) * ty)};
}

RPoint MouseInViews() {
    RPoint r = MouseInRegion(MouseOnScreen());
    if (W().portCount == 0) return r;
    RPoint last = r;
    // Higher ports are tried first, and the first whose view contains the converted point wins. If
    // none does, the result is the conversion by the lowest active port; with no ports at all it
    // is the region point.
    for (int32_t i = kPortCount - 1; i >= 0; --i) {
        if (!W().ports[i].active) continue;
        const RPort& p = W().ports[i];
        last = RegionToRoom(i, r.x, r.y);
        if (p.xview <= last.x && last.x < p.xview + p.wview && p.yview <= last.y &&
            last.y < p.yview + p.hview) {
            return last;
        }
    }
    return last;
}

RPoint MouseOnScreen() {
    RPoint p;
    TheWindow().GetMouse(p.x, p.y);
    return p;
}

void SetMouseOnScreen(int32_t x, int32_t y) {
    TheWindow().SetMouse(x, y);
}

int32_t DisplayWidth() {
    return TheWindow().GetScreenMode().width;
}
int32_t DisplayHeight() {
    return TheWindow().GetScreenMode().height;
}
int32_t DisplayDepth() {
    return TheWindow().GetScreenMode().bitsPerPixel;
}
int32_t DisplayFrequency() {
    return TheWindow().GetScreenMode().frequency;
}

bool ChangeDisplay(int32_t w, int32_t h, int32_t freq, int32_t depth) {
    // The mode takes depth before frequency, the reverse of the parameters here. The last argument
    // tells a real change from the mere test in TestDisplay.
    return TheWindow().ChangeDisplay({w, h, depth, freq}, false);
}

bool TestDisplay(int32_t w, int32_t h, int32_t freq, int32_t depth) {
    return TheWindow().ChangeDisplay({w, h, depth, freq}, true);
}

void ResetDisplay() {
    TheWindow().ResetDisplay();
}

void WaitVsync() {
    // A headless session not running in real time skips the wait and goes on at full speed.
    if (Session().headless && !Session().realtime) return;
    TheWindow().WaitVerticalBlank();
}

void TimerStart() {
    W().timerStart = ClockMicroseconds();
}

int64_t TimerNow() {
    // Microseconds since the last TimerStart.
    return ClockMicroseconds() - W().timerStart;
}

void TimerWait(int64_t us) {
    if (us <= 0) return;
    int64_t t0 = TimerNow(), target = t0 + us;
    // Sleeps in whole milliseconds and leaves at least one for the finer loop below: 16000 us
    // sleeps 15 ms.
    if (us >= 2000) SleepMilliseconds(int32_t((us - 1000) / 1000));
    for (;;) {
        TheWindow().PumpEvents();
        int64_t now = TimerNow();
        // A time before t0 means the timer was restarted or the clock went back during the wait;
        // stopping avoids waiting far too long.
        if (now >= target || now < t0) return;
        if (target - now > 1000) SleepMicroseconds(500);  // no need to spin the whole time
    }
}

namespace {

// On by default; here it is only stored, and callers read it through AutomaticDraw.
bool g_automaticDraw = true;

}  // namespace

bool AutomaticDraw() {
    return g_automaticDraw;
}

void SetAutomaticDraw(bool on) {
    g_automaticDraw = on;
}

}  // namespace qr
