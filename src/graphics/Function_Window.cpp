// The graphics family: the display, the window, the mouse through the region
// and the views, and the screen.
#include "graphics/Function_Args.h"
#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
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
    bool ok = ChangeDisplay(w, h, f, d);
    ResetDevice();  // the back buffer follows whatever mode is in force now
    return ok;
}

RPoint RegionMouse() {
    return MouseInRegion(MouseOnScreen());
}

void PlaceInRegion(RPoint region) {
    RPoint p = RegionToWindow(region.x, region.y);
    SetMouseOnScreen(p.x, p.y);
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
    Ret(result, DisplayWidth());
}
QR_HANDLER(display_get_height) {
    Ret(result, DisplayHeight());
}
QR_HANDLER(display_get_colordepth) {
    Ret(result, DisplayDepth());
}
QR_HANDLER(display_get_frequency) {
    Ret(result, DisplayFrequency());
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
    Ret(result, TestDisplay(I(a, 0), I(a, 1), I(a, 2), I(a, 3)));
}
QR_HANDLER(display_reset) {
    ResetDisplay();
    ResetDevice();
}
QR_HANDLER(display_mouse_get_x) {
    Ret(result, MouseOnScreen().x);
}
QR_HANDLER(display_mouse_get_y) {
    Ret(result, MouseOnScreen().y);
}
QR_HANDLER(display_mouse_set) {
    SetMouseOnScreen(I(a, 0), I(a, 1));
}

QR_HANDLER(window_set_visible) {
    SetVisible(B(a, 0));
}
QR_HANDLER(window_get_visible) {
    Ret(result, GetVisible());
}
QR_HANDLER(window_set_fullscreen) {
    SetFullScreen(B(a, 0));
}
QR_HANDLER(window_get_fullscreen) {
    Ret(result, GetFullScreen());
}
QR_HANDLER(window_set_showborder) {
    SetShowBorder(B(a, 0));
}
QR_HANDLER(window_get_showborder) {
    Ret(result, GetShowBorder());
}
QR_HANDLER(window_set_showicons) {
    SetShowIcons(B(a, 0));
}
QR_HANDLER(window_get_showicons) {
    Ret(result, GetShowIcons());
}
QR_HANDLER(window_set_stayontop) {
    SetStayOnTop(B(a, 0));
}
QR_HANDLER(window_get_stayontop) {
    Ret(result, GetStayOnTop());
}
QR_HANDLER(window_set_sizeable) {
    SetSizeable(B(a, 0));
}
QR_HANDLER(window_get_sizeable) {
    Ret(result, GetSizeable());
}
QR_HANDLER(window_set_caption) {
    SetCaption(a[0].Str());
}
QR_HANDLER(window_get_caption) {
    result.SetString(GetCaption());
}
QR_HANDLER(window_set_cursor) {
    SetCursor(I(a, 0));
}
QR_HANDLER(window_get_cursor) {
    Ret(result, GetCursor());
}
QR_HANDLER(window_set_color) {
    SetColor(I(a, 0));
}
QR_HANDLER(window_get_color) {
    Ret(result, GetColor());
}
QR_HANDLER(window_set_position) {
    SetPosition(I(a, 0), I(a, 1));
}
QR_HANDLER(window_set_size) {
    SetSize(I(a, 0), I(a, 1));
}
QR_HANDLER(window_set_rectangle) {
    SetRectangle(I(a, 0), I(a, 1), I(a, 2), I(a, 3));
}
QR_HANDLER(window_center) {
    Center();
}
QR_HANDLER(window_default) {
    DefaultSize();
}
QR_HANDLER(window_get_x) {
    Ret(result, ClientRect().x);
}
QR_HANDLER(window_get_y) {
    Ret(result, ClientRect().y);
}
QR_HANDLER(window_get_width) {
    Ret(result, ClientRect().w);
}
QR_HANDLER(window_get_height) {
    Ret(result, ClientRect().h);
}
QR_HANDLER(window_set_region_size) {
    SetRegionSize(I(a, 0), I(a, 1), B(a, 2));
}
QR_HANDLER(window_get_region_width) {
    Ret(result, GetRegionWidth());
}
QR_HANDLER(window_get_region_height) {
    Ret(result, GetRegionHeight());
}
QR_HANDLER(window_set_region_scale) {
    SetRegionScale(R(a, 0), B(a, 1));
}
QR_HANDLER(window_get_region_scale) {
    Ret(result, GetRegionScale());
}

QR_HANDLER(window_mouse_get_x) {
    Ret(result, MouseOnScreen().x - ClientRect().x);
}
QR_HANDLER(window_mouse_get_y) {
    Ret(result, MouseOnScreen().y - ClientRect().y);
}
QR_HANDLER(window_mouse_set) {
    SetMouseOnScreen(ClientRect().x + I(a, 0), ClientRect().y + I(a, 1));
}
QR_HANDLER(window_view_mouse_get_x) {
    RPoint r = RegionMouse();
    Ret(result, RegionToRoom(I(a, 0), r.x, r.y).x);
}
QR_HANDLER(window_view_mouse_get_y) {
    RPoint r = RegionMouse();
    Ret(result, RegionToRoom(I(a, 0), r.x, r.y).y);
}
QR_HANDLER(window_view_mouse_set) {
    PlaceInRegion(RoomToRegion(I(a, 0), R(a, 1), R(a, 2)));
}
QR_HANDLER(window_views_mouse_get_x) {
    Ret(result, MouseInViews().x);
}
QR_HANDLER(window_views_mouse_get_y) {
    Ret(result, MouseInViews().y);
}
QR_HANDLER(window_views_mouse_set) {
    int32_t port = FirstActivePort();
    if (port < 0)
        PlaceInRegion({I(a, 0), I(a, 1)});
    else
        PlaceInRegion(RoomToRegion(port, R(a, 0), R(a, 1)));
}

QR_HANDLER(set_synchronization) {
    SetVsync(B(a, 0));
}
QR_HANDLER(set_automatic_draw) {
    SetAutomaticDraw(B(a, 0));
}
QR_HANDLER(screen_redraw) {
    RedrawRoom();
    EndAndPresent();
    BeginScene();
}
QR_HANDLER(screen_refresh) {
    PresentAgain();
}
QR_HANDLER(screen_wait_vsync) {
    WaitVsync();
}
QR_HANDLER(transition_define) {
    std::string name = a[1].IsString() ? std::string(a[1].Str()) : std::string();
    int32_t code = -1;
    FindFunction(name, code);  // -1 when no script or function has the name
    qr::TransitionDefine(I(a, 0), code, name);
}
QR_HANDLER(transition_exists) {
    Ret(result, qr::TransitionExists(I(a, 0)));
}

namespace {

void SaveScreen(std::string_view name, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (name.empty()) {
        ReportRuntimeError("Trying to save screen to empty image file name.", false);
        return;
    }
    if (std::optional<TBitmap32> bmp = GrabScreen(x, y, w, h)) SaveGrabbed(name, std::move(*bmp));
}

}  // namespace

QR_HANDLER(screen_save) {
    SaveScreen(a[0].Str(), 0, 0, RenderWidth(), RenderHeight());
}
QR_HANDLER(screen_save_part) {
    SaveScreen(a[0].Str(), I(a, 1), I(a, 2), I(a, 3), I(a, 4));
}

QR_HANDLER(draw_getpixel) {
    auto view = RealToInt32(ViewCurrent());
    RPoint p = RoomToRegion(view, R(a, 0), R(a, 1));
    std::optional<TBitmap32> bmp = GrabScreen(p.x, p.y, 1, 1);
    if (!bmp) return;
    const uint8_t* px = bmp->pixels.data();
    Ret(result, px[2] | (px[1] << 8) | (px[0] << 16));
}

}  // namespace fn

}  // namespace qr
