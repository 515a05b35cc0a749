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

struct RPort {
    bool active = false;
    double xview = 0, yview = 0, wview = 0, hview = 0;
    double xport = 0, yport = 0, wport = 0, hport = 0;
    double angle = 0;
};

struct RWindowState {
    std::unique_ptr<GameWindow> form;
    bool fullScreen = false, showBorder = true, showIcons = true, sizeable = true;
    bool stayOnTop = false, visible = false;
    int32_t clientX = 100, clientY = 100, clientW = 640, clientH = 480;
    int32_t frameW = 8, frameH = 32;
    int32_t regionW = 640, regionH = 480;
    double regionScale = 1.0;
    bool applying = false;
    std::string caption;
    int32_t cursor = 0;
    int32_t colour = 0;
    RPort ports[kPortCount];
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
        w.form->SetClientRect({0, 0, display_width(), display_height()});
        w.form->SetFullScreen(true);
    } else {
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
    if (w.regionScale >= 0) return w.regionScale;
    return std::min(double(client.w) / w.regionW, double(client.h) / w.regionH);
}

void Repaint() {
    SaveGeometry();
    if (device_exists()) present_again();
}

bool Usable(int32_t i) {
    return i >= 0 && i < kPortCount && W().ports[i].active;
}

}  // namespace

GameWindow* TheGameWindow() {
    return W().form.get();
}

bool init_window() {
    RWindowState& w = W();
    std::string error;
    w.form = TheWindow().OpenGameWindow({w.clientX, w.clientY, w.clientW, w.clientH}, error);
    if (!w.form) return false;
    w.form->SetRepaintHandler(Repaint);
    w.form->SetCaption(w.caption);
    w.form->SetStayOnTop(w.stayOnTop);
    w.form->SetCursor(w.cursor);
    ApplyMode();
    w.form->SetVisible(w.visible);
    return true;
}

void close_window() {
    W().form.reset();
}

namespace {

void SetFlag(bool RWindowState::*flag, bool on) {
    RWindowState& w = W();
    if (w.*flag == on) return;
    SaveGeometry();
    w.*flag = on;
    ApplyMode();
}

}  // namespace

void set_full_screen(bool on) {
    SetFlag(&RWindowState::fullScreen, on);
}
bool get_full_screen() {
    return W().fullScreen;
}
void set_show_border(bool on) {
    SetFlag(&RWindowState::showBorder, on);
}
bool get_show_border() {
    return W().showBorder;
}
void set_show_icons(bool on) {
    SetFlag(&RWindowState::showIcons, on);
}
bool get_show_icons() {
    return W().showIcons;
}
void set_sizeable(bool on) {
    SetFlag(&RWindowState::sizeable, on);
}
bool get_sizeable() {
    return W().sizeable;
}

void set_stay_on_top(bool on) {
    W().stayOnTop = on;
    if (W().form) W().form->SetStayOnTop(on);
}
bool get_stay_on_top() {
    return W().stayOnTop;
}

void set_visible(bool on) {
    W().visible = on;
    if (W().form) W().form->SetVisible(on);
    SaveGeometry();
}
bool get_visible() {
    return W().form ? W().form->Visible() : W().visible;
}

void set_caption(std::string_view text) {
    if (W().caption == text) return;
    W().caption = std::string(text);
    if (W().form) W().form->SetCaption(W().caption);
}
std::string get_caption() {
    return W().caption;
}

void set_cursor(int32_t cursor) {
    W().cursor = int32_t(int16_t(cursor));
    if (W().form) W().form->SetCursor(W().cursor);
}
int32_t get_cursor() {
    return W().cursor;
}
void set_color(int32_t colour) {
    W().colour = colour;
}
int32_t get_color() {
    return W().colour;
}

void set_position(int32_t x, int32_t y) {
    SaveGeometry();
    W().clientX = x;
    W().clientY = y;
    ApplyMode();
}

void set_size(int32_t w, int32_t h) {
    SaveGeometry();
    LimitToScale(w, h);
    W().clientW = w;
    W().clientH = h;
    ApplyMode();
}

void set_rectangle(int32_t x, int32_t y, int32_t w, int32_t h) {
    SaveGeometry();
    LimitToScale(w, h);
    W().clientX = x;
    W().clientY = y;
    W().clientW = w;
    W().clientH = h;
    ApplyMode();
}

void center() {
    RRect c = CurrentClient();
    set_position(Centred(display_width(), c.w), Centred(display_height(), c.h));
}

void default_size() {
    RWindowState& w = W();
    int32_t cw = w.regionW, ch = w.regionH;
    if (w.regionScale > 0) {
        cw = Round(cw * w.regionScale);
        ch = Round(ch * w.regionScale);
    }
    set_rectangle(Centred(display_width(), cw), Centred(display_height(), ch), cw, ch);
}

RRect client_rect() {
    return CurrentClient();
}

namespace {

// The second half of set_region_size and set_region_scale.
void FitWindowToRegion(bool adapt) {
    RWindowState& w = W();
    if (w.regionScale > 0) {
        int32_t sw = Round(w.regionW * w.regionScale), sh = Round(w.regionH * w.regionScale);
        RRect c = CurrentClient();
        if (adapt)
            set_size(sw, sh);
        else if (sw > c.w || sh > c.h)
            set_size(std::max(c.w, sw), std::max(c.h, sh));
    }
    MinimumSize();
}

}  // namespace

void set_region_size(int32_t w, int32_t h, bool adapt) {
    if (w > 0) W().regionW = w;
    if (h > 0) W().regionH = h;
    FitWindowToRegion(adapt);
}

int32_t get_region_width() {
    return W().regionW;
}
int32_t get_region_height() {
    return W().regionH;
}

void set_region_scale(double scale, bool adapt) {
    W().regionScale = scale;
    FitWindowToRegion(adapt);
}

double get_region_scale() {
    return W().regionScale;
}

RRect dest_rect() {
    RWindowState& w = W();
    RRect c = CurrentClient();
    if (w.regionScale == 0) return {0, 0, c.w, c.h};
    double s = EffectiveScale(c);
    int32_t dw = Round(w.regionW * s), dh = Round(w.regionH * s);
    return {Centred(c.w, dw), Centred(c.h, dh), dw, dh};
}

void adapt_to_room(const RRoomPorts& room) {
    int32_t w = room.roomWidth, h = room.roomHeight;
    if (room.viewsEnabled) {
        w = h = 8;
        for (const auto& v : room.views) {
            if (!v.visible) continue;
            w = std::max(w, Clamp32(int64_t(v.xport) + v.wport));
            h = std::max(h, Clamp32(int64_t(v.yport) + v.hport));
        }
    }
    w = std::min(w, display_width());
    h = std::min(h, display_height());
    if (w == W().regionW && h == W().regionH) return;
    set_region_size(w, h, true);
    default_size();
    set_render_area(w, h);
}

RPoint mouse_in_region(RPoint screen) {
    RWindowState& w = W();
    RRect c = CurrentClient();
    const double x = double(screen.x) - c.x, y = double(screen.y) - c.y;
    if (w.regionScale == 0)
        return {Round(w.regionW * x / std::max(1, c.w)), Round(w.regionH * y / std::max(1, c.h))};
    double s = EffectiveScale(c);
    if (s == 0) return {0, 0};
    int64_t ox = (int64_t(c.w) - RealToInt64(w.regionW * s)) / 2;
    int64_t oy = (int64_t(c.h) - RealToInt64(w.regionH * s)) / 2;
    return {Round(double(x - ox) / s), Round(double(y - oy) / s)};
}

RPoint region_to_window(int32_t rx, int32_t ry) {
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

void register_port(int32_t i, double xport, double yport, double wport, double hport, double xview,
                   double yview, double wview, double hview, double angle) {
    if (i < 0 || i >= kPortCount) return;
    RPort& p = W().ports[i];
    if (!p.active) ++W().portCount;
    p = {true, xview, yview, wview, hview, xport, yport, wport, hport, angle};
}

void clear_port(int32_t i) {
    if (!Usable(i)) return;
    W().ports[i].active = false;
    --W().portCount;
}

void clear_all_ports() {
    for (int32_t i = 0; i < kPortCount; ++i) clear_port(i);
}

int32_t port_count() {
    return W().portCount;
}

int32_t first_active_port() {
    for (int32_t i = 0; i < kPortCount; ++i) {
        if (W().ports[i].active) return i;
    }
    return -1;
}

RPoint region_to_room(int32_t i, double rx, double ry) {
    if (!Usable(i) || W().ports[i].wport == 0 || W().ports[i].hport == 0) {
        return {Round(rx), Round(ry)};
    }
    const RPort& p = W().ports[i];
    double tx = (rx - p.xport) * p.wview / p.wport, ty = (ry - p.yport) * p.hview / p.hport;
    if (std::fabs(p.angle) < 0.01) return {Round(p.xview + tx), Round(p.yview + ty)};
    tx -= p.wview / 2;
    ty -= p.hview / 2;
    double a = -p.angle * std::numbers::pi / 180;
    return {Round(std::cos(a) * tx + (p.wview / 2 + p.xview) + std::sin(a) * ty),
            Round((p.hview / 2 + p.yview) - std::sin(a) * tx + std::cos(a) * ty)};
}

RPoint room_to_region(int32_t i, double x, double y) {
    if (!Usable(i) || W().ports[i].wview == 0 || W().ports[i].hview == 0) {
        return {Round(x), Round(y)};
    }
    const RPort& p = W().ports[i];
    double tx = (x - p.xview) * p.wport / p.wview, ty = (y - p.yview) * p.hport / p.hview;
    if (std::fabs(p.angle) < 0.01) return {Round(p.xport + tx), Round(p.yport + ty)};
    tx -= p.wport / 2;
    ty -= p.hport / 2;
    double a = p.angle * std::numbers::pi / 180;
    return {Round(std::cos(a) * tx + (p.wport / 2 + p.xport) + std::sin(a) * ty),
            Round((p.hport / 2 + p.yport) - std::sin(a) * tx + std::cos(a) * ty)};
}

RPoint mouse_in_views() {
    RPoint r = mouse_in_region(mouse_on_screen());
    if (W().portCount == 0) return r;
    RPoint last = r;
    for (int32_t i = kPortCount - 1; i >= 0; --i) {
        if (!W().ports[i].active) continue;
        const RPort& p = W().ports[i];
        last = region_to_room(i, r.x, r.y);
        if (p.xview <= last.x && last.x < p.xview + p.wview && p.yview <= last.y &&
            last.y < p.yview + p.hview) {
            return last;
        }
    }
    return last;
}

RPoint mouse_on_screen() {
    RPoint p;
    TheWindow().GetMouse(p.x, p.y);
    return p;
}

void set_mouse_on_screen(int32_t x, int32_t y) {
    TheWindow().SetMouse(x, y);
}

int32_t display_width() {
    return TheWindow().GetScreenMode().width;
}
int32_t display_height() {
    return TheWindow().GetScreenMode().height;
}
int32_t display_depth() {
    return TheWindow().GetScreenMode().bitsPerPixel;
}
int32_t display_frequency() {
    return TheWindow().GetScreenMode().frequency;
}

bool change_display(int32_t w, int32_t h, int32_t freq, int32_t depth) {
    return TheWindow().ChangeDisplay({w, h, depth, freq}, false);
}

bool test_display(int32_t w, int32_t h, int32_t freq, int32_t depth) {
    return TheWindow().ChangeDisplay({w, h, depth, freq}, true);
}

void reset_display() {
    TheWindow().ResetDisplay();
}

void wait_vsync() {
    if (Session().headless && !Session().realtime) return;
    TheWindow().WaitVerticalBlank();
}

void timer_start() {
    W().timerStart = ClockMicroseconds();
}

int64_t timer_now() {
    return ClockMicroseconds() - W().timerStart;
}

void timer_wait(int64_t us) {
    if (us <= 0) return;
    int64_t t0 = timer_now(), target = t0 + us;
    if (us >= 2000) SleepMilliseconds(int32_t((us - 1000) / 1000));
    for (;;) {
        TheWindow().PumpEvents();
        int64_t now = timer_now();
        if (now >= target || now < t0) return;
        if (target - now > 1000) SleepMicroseconds(500);  // no need to spin the whole time
    }
}

}  // namespace qr
