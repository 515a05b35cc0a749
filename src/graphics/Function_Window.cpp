// The graphics family: the display, the window, the mouse through the region
// and the views, and the screen.
#include "graphics/Function_Args.h"
#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
#include "lang/Code_Secure.h"
#include "lang/Variable_BuiltIn.h"

namespace qr {

namespace {

TRoomRedraw& RoomRedraw() {
    static TRoomRedraw redraw = nullptr;
    return redraw;
}

bool& Automatic() {
    static bool on = true;
    return on;
}

bool ChangeAndReset(int32_t w, int32_t h, int32_t f, int32_t d) {
    bool ok = change_display(w, h, f, d);
    reset_device();  // the back buffer follows whatever mode is in force now
    return ok;
}

RPoint RegionMouse() {
    return mouse_in_region(mouse_on_screen());
}

void PlaceInRegion(RPoint region) {
    RPoint p = region_to_window(region.x, region.y);
    set_mouse_on_screen(p.x, p.y);
}

}  // namespace

void SetRoomRedraw(TRoomRedraw redraw) {
    RoomRedraw() = redraw;
}

void RedrawRoom() {
    if (RoomRedraw()) RoomRedraw()();
}

bool AutomaticDraw() {
    return Automatic();
}
void SetAutomaticDraw(bool on) {
    Automatic() = on;
}

namespace fn {

namespace {

// A built-in variable read by name. The name is looked up until it is found
// (a search of the whole registry), then its place is kept: the registry only
// grows, so a place never changes. Sprites drawn with sub-image -1 read
// image_index on every call.
class CBuiltinByName {
public:
    explicit constexpr CBuiltinByName(const char* name) : m_name(name) {}
    double Read(CInstance* inst) {
        if (m_id < 0) m_id = FindBuiltinVar(m_name);
        RValue v;
        if (m_id < 0 || !BuiltinVarGetter(m_id)) return 0;
        BuiltinVarGetter(m_id)(inst, 0, v);
        return v.Real();
    }

private:
    const char* m_name;
    int32_t m_id = -1;
};

CBuiltinByName g_imageIndex("image_index");
CBuiltinByName g_roomWidth("room_width");
CBuiltinByName g_roomHeight("room_height");
CBuiltinByName g_viewCurrent("view_current");

}  // namespace

double ImageIndex(CInstance* inst) {
    return g_imageIndex.Read(inst);
}
double RoomWidth() {
    return g_roomWidth.Read(nullptr);
}
double RoomHeight() {
    return g_roomHeight.Read(nullptr);
}
double ViewCurrent() {
    return g_viewCurrent.Read(nullptr);
}

#define QR_HANDLER(name) \
    void name(CInstance* self, CInstance* other, int argc, RValue* a, RValue& result)

QR_HANDLER(display_get_width) {
    Ret(result, display_width());
}
QR_HANDLER(display_get_height) {
    Ret(result, display_height());
}
QR_HANDLER(display_get_colordepth) {
    Ret(result, display_depth());
}
QR_HANDLER(display_get_frequency) {
    Ret(result, display_frequency());
}
QR_HANDLER(display_set_size) {
    Ret(result, ChangeAndReset(I(a, 0), I(a, 1), 0, 0));
}
QR_HANDLER(display_set_colordepth) {
    Ret(result, ChangeAndReset(0, 0, 0, I(a, 0)));
}
QR_HANDLER(display_set_frequency) {
    Ret(result, ChangeAndReset(0, 0, I(a, 0), 0));
}
QR_HANDLER(display_set_all) {
    Ret(result, ChangeAndReset(I(a, 0), I(a, 1), I(a, 2), I(a, 3)));
}
QR_HANDLER(display_test_all) {
    Ret(result, test_display(I(a, 0), I(a, 1), I(a, 2), I(a, 3)));
}
QR_HANDLER(display_reset) {
    reset_display();
    reset_device();
}
QR_HANDLER(display_mouse_get_x) {
    Ret(result, mouse_on_screen().x);
}
QR_HANDLER(display_mouse_get_y) {
    Ret(result, mouse_on_screen().y);
}
QR_HANDLER(display_mouse_set) {
    set_mouse_on_screen(I(a, 0), I(a, 1));
}

QR_HANDLER(window_set_visible) {
    set_visible(B(a, 0));
}
QR_HANDLER(window_get_visible) {
    Ret(result, get_visible());
}
QR_HANDLER(window_set_fullscreen) {
    set_full_screen(B(a, 0));
}
QR_HANDLER(window_get_fullscreen) {
    Ret(result, get_full_screen());
}
QR_HANDLER(window_set_showborder) {
    set_show_border(B(a, 0));
}
QR_HANDLER(window_get_showborder) {
    Ret(result, get_show_border());
}
QR_HANDLER(window_set_showicons) {
    set_show_icons(B(a, 0));
}
QR_HANDLER(window_get_showicons) {
    Ret(result, get_show_icons());
}
QR_HANDLER(window_set_stayontop) {
    set_stay_on_top(B(a, 0));
}
QR_HANDLER(window_get_stayontop) {
    Ret(result, get_stay_on_top());
}
QR_HANDLER(window_set_sizeable) {
    set_sizeable(B(a, 0));
}
QR_HANDLER(window_get_sizeable) {
    Ret(result, get_sizeable());
}
QR_HANDLER(window_set_caption) {
    set_caption(a[0].Str());
}
QR_HANDLER(window_get_caption) {
    result.SetString(get_caption());
}
QR_HANDLER(window_set_cursor) {
    set_cursor(I(a, 0));
}
QR_HANDLER(window_get_cursor) {
    Ret(result, get_cursor());
}
QR_HANDLER(window_set_color) {
    set_color(I(a, 0));
}
QR_HANDLER(window_get_color) {
    Ret(result, get_color());
}
QR_HANDLER(window_set_position) {
    set_position(I(a, 0), I(a, 1));
}
QR_HANDLER(window_set_size) {
    set_size(I(a, 0), I(a, 1));
}
QR_HANDLER(window_set_rectangle) {
    set_rectangle(I(a, 0), I(a, 1), I(a, 2), I(a, 3));
}
QR_HANDLER(window_center) {
    center();
}
QR_HANDLER(window_default) {
    default_size();
}
QR_HANDLER(window_get_x) {
    Ret(result, client_rect().x);
}
QR_HANDLER(window_get_y) {
    Ret(result, client_rect().y);
}
QR_HANDLER(window_get_width) {
    Ret(result, client_rect().w);
}
QR_HANDLER(window_get_height) {
    Ret(result, client_rect().h);
}
QR_HANDLER(window_set_region_size) {
    set_region_size(I(a, 0), I(a, 1), B(a, 2));
}
QR_HANDLER(window_get_region_width) {
    Ret(result, get_region_width());
}
QR_HANDLER(window_get_region_height) {
    Ret(result, get_region_height());
}
QR_HANDLER(window_set_region_scale) {
    set_region_scale(R(a, 0), B(a, 1));
}
QR_HANDLER(window_get_region_scale) {
    Ret(result, get_region_scale());
}

QR_HANDLER(window_mouse_get_x) {
    Ret(result, double(mouse_on_screen().x) - client_rect().x);
}
QR_HANDLER(window_mouse_get_y) {
    Ret(result, double(mouse_on_screen().y) - client_rect().y);
}
QR_HANDLER(window_mouse_set) {
    const RRect c = client_rect();
    set_mouse_on_screen(RealToInt32Clamped(c.x + R(a, 0)), RealToInt32Clamped(c.y + R(a, 1)));
}
QR_HANDLER(window_view_mouse_get_x) {
    RPoint r = RegionMouse();
    Ret(result, region_to_room(I(a, 0), r.x, r.y).x);
}
QR_HANDLER(window_view_mouse_get_y) {
    RPoint r = RegionMouse();
    Ret(result, region_to_room(I(a, 0), r.x, r.y).y);
}
QR_HANDLER(window_view_mouse_set) {
    PlaceInRegion(room_to_region(I(a, 0), R(a, 1), R(a, 2)));
}
QR_HANDLER(window_views_mouse_get_x) {
    Ret(result, mouse_in_views().x);
}
QR_HANDLER(window_views_mouse_get_y) {
    Ret(result, mouse_in_views().y);
}
QR_HANDLER(window_views_mouse_set) {
    int32_t port = first_active_port();
    if (port < 0)
        PlaceInRegion({RealToInt32Clamped(R(a, 0)), RealToInt32Clamped(R(a, 1))});
    else
        PlaceInRegion(room_to_region(port, R(a, 0), R(a, 1)));
}

QR_HANDLER(set_synchronization) {
    set_vsync(B(a, 0));
}
QR_HANDLER(set_automatic_draw) {
    SetAutomaticDraw(B(a, 0));
}
QR_HANDLER(screen_redraw) {
    RedrawRoom();
    end_and_present();
    begin_scene();
}
QR_HANDLER(screen_refresh) {
    present_again();
}
QR_HANDLER(screen_wait_vsync) {
    wait_vsync();
}
QR_HANDLER(transition_define) {
    std::string name = a[1].IsString() ? std::string(a[1].Str()) : std::string();
    int32_t code = -1;
    FindFunction(name, code);  // -1 when no script or function has the name
    qr::transition_define(I(a, 0), code, name);
}
QR_HANDLER(transition_exists) {
    Ret(result, qr::transition_exists(I(a, 0)));
}

namespace {

void SaveScreen(std::string_view name, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (name.empty()) {
        ReportRuntimeError("Trying to save screen to empty image file name.", false);
        return;
    }
    const std::string text(name);
    if (SecureModeRefuses(name, "In secure mode you cannot save screen to file " + text)) return;
    if (std::optional<TBitmap32> bmp = grab_screen(x, y, w, h)) save_grabbed(name, std::move(*bmp));
}

}  // namespace

QR_HANDLER(screen_save) {
    SaveScreen(a[0].Str(), 0, 0, render_width(), render_height());
}
QR_HANDLER(screen_save_part) {
    SaveScreen(a[0].Str(), I(a, 1), I(a, 2), I(a, 3), I(a, 4));
}

QR_HANDLER(draw_getpixel) {
    auto view = RealToInt32(ViewCurrent());
    RPoint p = room_to_region(view, R(a, 0), R(a, 1));
    std::optional<TBitmap32> bmp = grab_screen(p.x, p.y, 1, 1);
    if (!bmp) return;
    const uint8_t* px = bmp->pixels.data();
    Ret(result, px[2] | (px[1] << 8) | (px[0] << 16));
}

}  // namespace fn

}  // namespace qr
