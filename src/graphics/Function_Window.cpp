// The graphics family: the display, the window, the mouse through the region
// and the views, and the screen.
#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
#include "lang/Code_Secure.h"
#include "lang/Function_Args.h"

namespace qr {

namespace {

// These handlers expose the display, the window, the mouse, the screen and the transition table to
// scripts by name. Most convert their arguments with the Arg helpers, make one call into the
// graphics layer and store an answer in the result; setters that have nothing to tell leave the
// result untouched. Mouse reads travel from screen to region to room coordinates, and mouse writes
// take the same path backwards. A display mode change is followed by a device reset, so that
// drawing continues in the mode now in force. The handlers become reachable through the binding
// table at the end, which WindowBindings hands out.
bool ChangeAndReset(int32_t w, int32_t h, int32_t f, int32_t d) {
    bool ok = ChangeDisplay(w, h, f, d);
    ResetDevice();  // the back buffer follows whatever mode is in force now
    return ok;
}

// The cursor is sampled anew at every call. A script that asks for x and then y makes two
// readings, and the pointer may have moved in between.
RPoint RegionMouse() {
    return MouseInRegion(MouseOnScreen());
}

// The reverse of RegionMouse. The converted point goes to SetMouseOnScreen with nothing added
// here, so it is used directly as a screen position.
void PlaceInRegion(RPoint region) {
    RPoint p = RegionToWindow(region.x, region.y);
    SetMouseOnScreen(p.x, p.y);
}

// One signature for the handlers lets them share the function column of kBindings. The bodies
// index the argument array without looking at argc, so whoever calls a handler must supply as many
// arguments as its body reads.
#define QR_HANDLER(name) \
    void name(CInstance* self, CInstance* other, int argc, RValue* a, RValue& result)

QR_HANDLER(display_get_width) {
    ResultReal(result, DisplayWidth());
}
QR_HANDLER(display_get_height) {
    ResultReal(result, DisplayHeight());
}
QR_HANDLER(display_get_colordepth) {
    ResultReal(result, DisplayDepth());
}
QR_HANDLER(display_get_frequency) {
    ResultReal(result, DisplayFrequency());
}
QR_HANDLER(display_set_size) {
    // The parameters run width, height, frequency, depth, and a 0 fills the places this function
    // does not take from the script. The result is the outcome of ChangeDisplay; the device reset
    // that follows does not affect it.
    ResultReal(result, ChangeAndReset(ArgInt(a[0]), ArgInt(a[1]), 0, 0));
}
QR_HANDLER(display_set_colordepth) {
    // Depth is the last parameter, after frequency. Swapping the two would compile without
    // complaint, since both are plain integers.
    ResultReal(result, ChangeAndReset(0, 0, 0, ArgInt(a[0])));
}
QR_HANDLER(display_set_frequency) {
    ResultReal(result, ChangeAndReset(0, 0, ArgInt(a[0]), 0));
}
QR_HANDLER(display_set_all) {
    ResultReal(result, ChangeAndReset(ArgInt(a[0]), ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3])));
}
QR_HANDLER(display_test_all) {
    // Asks about a mode without the reset that the setters make, so the device and its surfaces
    // stay as they are.
    ResultReal(result, TestDisplay(ArgInt(a[0]), ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3])));
}
QR_HANDLER(display_reset) {
    // The mode is restored before the device is reset, so that the back buffer is remade under the
    // restored mode and not the one being left.
    ResetDisplay();
    ResetDevice();
}
QR_HANDLER(display_mouse_get_x) {
    ResultReal(result, MouseOnScreen().x);
}
QR_HANDLER(display_mouse_get_y) {
    ResultReal(result, MouseOnScreen().y);
}
QR_HANDLER(display_mouse_set) {
    SetMouseOnScreen(ArgInt(a[0]), ArgInt(a[1]));
}

QR_HANDLER(window_set_visible) {
    SetVisible(ArgFlag(a[0]));
}
QR_HANDLER(window_get_visible) {
    ResultReal(result, GetVisible());
}
QR_HANDLER(window_set_fullscreen) {
    SetFullScreen(ArgFlag(a[0]));
}
QR_HANDLER(window_get_fullscreen) {
    ResultReal(result, GetFullScreen());
}
QR_HANDLER(window_set_showborder) {
    SetShowBorder(ArgFlag(a[0]));
}
QR_HANDLER(window_get_showborder) {
    ResultReal(result, GetShowBorder());
}
QR_HANDLER(window_set_showicons) {
    SetShowIcons(ArgFlag(a[0]));
}
QR_HANDLER(window_get_showicons) {
    ResultReal(result, GetShowIcons());
}
QR_HANDLER(window_set_stayontop) {
    SetStayOnTop(ArgFlag(a[0]));
}
QR_HANDLER(window_get_stayontop) {
    ResultReal(result, GetStayOnTop());
}
QR_HANDLER(window_set_sizeable) {
    SetSizeable(ArgFlag(a[0]));
}
QR_HANDLER(window_get_sizeable) {
    ResultReal(result, GetSizeable());
}
QR_HANDLER(window_set_caption) {
    SetCaption(ArgText(a[0]));
}
QR_HANDLER(window_get_caption) {
    result.SetString(GetCaption());
}
QR_HANDLER(window_set_cursor) {
    SetCursor(ArgInt(a[0]));
}
QR_HANDLER(window_get_cursor) {
    ResultReal(result, GetCursor());
}
QR_HANDLER(window_set_color) {
    SetColor(ArgInt(a[0]));
}
QR_HANDLER(window_get_color) {
    ResultReal(result, GetColor());
}
QR_HANDLER(window_set_position) {
    SetPosition(ArgInt(a[0]), ArgInt(a[1]));
}
QR_HANDLER(window_set_size) {
    SetSize(ArgInt(a[0]), ArgInt(a[1]));
}
QR_HANDLER(window_set_rectangle) {
    SetRectangle(ArgInt(a[0]), ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3]));
}
QR_HANDLER(window_center) {
    Center();
}
QR_HANDLER(window_default) {
    DefaultSize();
}
QR_HANDLER(window_get_x) {
    ResultReal(result, ClientRect().x);
}
QR_HANDLER(window_get_y) {
    ResultReal(result, ClientRect().y);
}
QR_HANDLER(window_get_width) {
    ResultReal(result, ClientRect().w);
}
QR_HANDLER(window_get_height) {
    ResultReal(result, ClientRect().h);
}
QR_HANDLER(window_set_region_size) {
    SetRegionSize(ArgInt(a[0]), ArgInt(a[1]), ArgFlag(a[2]));
}
QR_HANDLER(window_get_region_width) {
    ResultReal(result, GetRegionWidth());
}
QR_HANDLER(window_get_region_height) {
    ResultReal(result, GetRegionHeight());
}
QR_HANDLER(window_set_region_scale) {
    SetRegionScale(ArgReal(a[0]), ArgFlag(a[1]));
}
QR_HANDLER(window_get_region_scale) {
    ResultReal(result, GetRegionScale());
}

QR_HANDLER(window_mouse_get_x) {
    // Widening to double first keeps the difference from overflowing 32 bits. With the client area
    // at x 320, a mouse at 500 gives 180 and one at 300 gives -20, so values outside the window
    // are reported and not clipped.
    ResultReal(result, double(MouseOnScreen().x) - ClientRect().x);
}
QR_HANDLER(window_mouse_get_y) {
    ResultReal(result, double(MouseOnScreen().y) - ClientRect().y);
}
QR_HANDLER(window_mouse_set) {
    const RRect c = ClientRect();
    // The sum is made in floating point and clamped last, so a huge script value ends at the
    // 32-bit limit. With the client area at x 320, an argument of 10 gives screen x 330.
    SetMouseOnScreen(RealToInt32Clamped(c.x + ArgReal(a[0])),
                     RealToInt32Clamped(c.y + ArgReal(a[1])));
}
QR_HANDLER(window_view_mouse_get_x) {
    RPoint r = RegionMouse();
    // The conversion takes both region coordinates although one is kept; the y handler makes the
    // same call and keeps the other.
    ResultReal(result, RegionToRoom(ArgInt(a[0]), r.x, r.y).x);
}
QR_HANDLER(window_view_mouse_get_y) {
    RPoint r = RegionMouse();
    ResultReal(result, RegionToRoom(ArgInt(a[0]), r.x, r.y).y);
}
QR_HANDLER(window_view_mouse_set) {
    // Runs the read path backwards: the room point of the given view becomes a region point, then
    // a screen position.
    PlaceInRegion(RoomToRegion(ArgInt(a[0]), ArgReal(a[1]), ArgReal(a[2])));
}
QR_HANDLER(window_views_mouse_get_x) {
    ResultReal(result, MouseInViews().x);
}
QR_HANDLER(window_views_mouse_get_y) {
    ResultReal(result, MouseInViews().y);
}
QR_HANDLER(window_views_mouse_set) {
    int32_t port = FirstActivePort();
    // A negative port means that no view is active. The arguments then count as region coordinates
    // and are merely clamped to 32 bits; otherwise they are room coordinates of the first active
    // view.
    if (port < 0)
        PlaceInRegion({RealToInt32Clamped(ArgReal(a[0])), RealToInt32Clamped(ArgReal(a[1]))});
    else
        PlaceInRegion(RoomToRegion(port, ArgReal(a[0]), ArgReal(a[1])));
}

QR_HANDLER(set_synchronization) {
    SetVsync(ArgFlag(a[0]));
}
QR_HANDLER(set_automatic_draw) {
    SetAutomaticDraw(ArgFlag(a[0]));
}
QR_HANDLER(screen_redraw) {
    // The hook may be unset. In that case nothing is redrawn and the render area is presented as
    // it stands.
    if (GraphicsHooks().redrawRoom) GraphicsHooks().redrawRoom();
    // Presenting comes after the redraw so that the new picture is the one shown. This call also
    // honours the vsync setting, which screen_refresh does not.
    EndAndPresent();
    // Sends any states still waiting, so that script drawing after this call continues with the
    // current settings.
    BeginScene();
}
QR_HANDLER(screen_refresh) {
    PresentAgain();
}
QR_HANDLER(screen_wait_vsync) {
    WaitVsync();
}
QR_HANDLER(transition_define) {
    // An argument that is not a string counts as an empty name, so the text conversion is made for
    // real strings only.
    std::string name = a[1].IsString() ? std::string(ArgText(a[1])) : std::string();
    int32_t code = -1;
    FindFunction(name, code);  // -1 when no script or function has the name
    qr::TransitionDefine(ArgInt(a[0]), code, name);
}
QR_HANDLER(transition_exists) {
    ResultReal(result, qr::TransitionExists(ArgInt(a[0])));
}

namespace {

// Shared by both save functions. The checks run from cheapest to dearest: the name, then secure
// mode, then the read back from the device.
void SaveScreen(std::string_view name, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (name.empty()) {
        ReportRuntimeError("Trying to save screen to empty image file name.", false);
        return;
    }
    // A string_view cannot be joined to a string literal with +, so the message needs an owned
    // copy of the name.
    const std::string text(name);
    // A refusal returns before the screen is grabbed, so neither the read back nor the save takes
    // place.
    if (SecureModeRefuses(name, "In secure mode you cannot save screen to file " + text)) return;
    // An empty grab saves nothing and reports nothing here. The bitmap is moved into the save
    // because it is not needed afterwards.
    if (std::optional<TBitmap32> bmp = GrabScreen(x, y, w, h)) SaveGrabbed(name, std::move(*bmp));
}

}  // namespace

QR_HANDLER(screen_save) {
    // The size is that of the render area, which can differ from the window's client size when the
    // picture is scaled.
    SaveScreen(ArgText(a[0]), 0, 0, RenderWidth(), RenderHeight());
}
QR_HANDLER(screen_save_part) {
    SaveScreen(ArgText(a[0]), ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3]), ArgInt(a[4]));
}

QR_HANDLER(draw_getpixel) {
    const int32_t view = HookViewCurrent();
    // The script gives room coordinates, but the grab works on the render area, so the point first
    // goes through the view being drawn.
    RPoint p = RoomToRegion(view, ArgReal(a[0]), ArgReal(a[1]));
    // Every call reads a one-pixel bitmap back through GrabScreen, so a loop over many points
    // repeats that whole trip for each of them.
    std::optional<TBitmap32> bmp = GrabScreen(p.x, p.y, 1, 1);
    // When the grab fails the result is left as the caller set it.
    if (!bmp) return;
    const uint8_t* px = bmp->pixels.data();
    // Pixels are stored blue, green, red, alpha, while script colours keep red in the lowest byte,
    // so the order is turned round. Bytes 0, 128, 255 give 255 + 128 * 256 + 0 = 33023.
    ResultReal(result, px[2] | (px[1] << 8) | (px[0] << 16));
}

// The handlers have internal linkage, so a new one needs a row here before a script can call it.
// The string is the script's name for it and the second entry is the function run.
constexpr RFunctionBinding kBindings[] = {
    {"display_get_width", display_get_width},
    {"display_get_height", display_get_height},
    {"display_get_colordepth", display_get_colordepth},
    {"display_get_frequency", display_get_frequency},
    {"display_set_size", display_set_size},
    {"display_set_colordepth", display_set_colordepth},
    {"display_set_frequency", display_set_frequency},
    {"display_set_all", display_set_all},
    {"display_test_all", display_test_all},
    {"display_reset", display_reset},
    {"display_mouse_get_x", display_mouse_get_x},
    {"display_mouse_get_y", display_mouse_get_y},
    {"display_mouse_set", display_mouse_set},
    {"window_set_visible", window_set_visible},
    {"window_get_visible", window_get_visible},
    {"window_set_fullscreen", window_set_fullscreen},
    {"window_get_fullscreen", window_get_fullscreen},
    {"window_set_showborder", window_set_showborder},
    {"window_get_showborder", window_get_showborder},
    {"window_set_showicons", window_set_showicons},
    {"window_get_showicons", window_get_showicons},
    {"window_set_stayontop", window_set_stayontop},
    {"window_get_stayontop", window_get_stayontop},
    {"window_set_sizeable", window_set_sizeable},
    {"window_get_sizeable", window_get_sizeable},
    {"window_set_caption", window_set_caption},
    {"window_get_caption", window_get_caption},
    {"window_set_cursor", window_set_cursor},
    {"window_get_cursor", window_get_cursor},
    {"window_set_color", window_set_color},
    {"window_get_color", window_get_color},
    {"window_set_position", window_set_position},
    {"window_set_size", window_set_size},
    {"window_set_rectangle", window_set_rectangle},
    {"window_center", window_center},
    {"window_default", window_default},
    {"window_get_x", window_get_x},
    {"window_get_y", window_get_y},
    {"window_get_width", window_get_width},
    {"window_get_height", window_get_height},
    {"window_set_region_size", window_set_region_size},
    {"window_get_region_width", window_get_region_width},
    {"window_get_region_height", window_get_region_height},
    {"window_set_region_scale", window_set_region_scale},
    {"window_get_region_scale", window_get_region_scale},
    {"window_mouse_get_x", window_mouse_get_x},
    {"window_mouse_get_y", window_mouse_get_y},
    {"window_mouse_set", window_mouse_set},
    {"window_view_mouse_get_x", window_view_mouse_get_x},
    {"window_view_mouse_get_y", window_view_mouse_get_y},
    {"window_view_mouse_set", window_view_mouse_set},
    {"window_views_mouse_get_x", window_views_mouse_get_x},
    {"window_views_mouse_get_y", window_views_mouse_get_y},
    {"window_views_mouse_set", window_views_mouse_set},
    {"set_synchronization", set_synchronization},
    {"set_automatic_draw", set_automatic_draw},
    {"screen_redraw", screen_redraw},
    {"screen_refresh", screen_refresh},
    {"screen_wait_vsync", screen_wait_vsync},
    {"screen_save", screen_save},
    {"screen_save_part", screen_save_part},
    {"draw_getpixel", draw_getpixel},
    {"transition_define", transition_define},
    {"transition_exists", transition_exists},
};

}  // namespace

RBindingTable WindowBindings() {
    // The array has static lifetime, so the returned table can go on referring to it after this
    // call.
    return {__FILE__, kBindings};
}

}  // namespace qr
