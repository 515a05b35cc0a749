// The painter that draws the running room through graphics: the device's part
// of a frame (view ports, backgrounds, tiles, sprites, presenting) and the
// window's (region, view-port table, caption, cursor, transitions).
#include <optional>

#include "data/Background_Class.h"
#include "data/Game_Data.h"
#include "data/Room_Class.h"
#include "data/Sprite_Class.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Graphics_Window.h"
#include "world/Room_Draw.h"
#include "world/Room_Tile.h"

namespace qr {

namespace {

constexpr int32_t kCursorDefault = 0;  // cr_default
constexpr int32_t kCursorNone = -1;    // cr_none

// Inside the painter's methods the graphics functions of the same names are
// reached as qr::Name, never unqualified (that would be the method itself).
class CGraphicsPainter final : public IRoomPainter {
public:
    // Uses the current graphics colour, whereas ClearColor takes the room's own.
    void ClearWindow() override { qr::Clear(qr::GetColor()); }
    void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) override {
        qr::SetViewport(x, y, w, h);
    }
    void SetView(double x, double y, double w, double h, double angle) override {
        qr::SetView(x, y, w, h, angle);
    }
    void ClearColor(int32_t colour) override { qr::Clear(colour); }
    void DrawBackground(const CBack& layer, double left, double top, double width,
                        double height) override;
    void DrawTile(const RTile& tile) override;
    void DrawSprite(int32_t sprite, int32_t image, double x, double y, double xscale, double yscale,
                    double angle, int32_t blend, double alpha) override;
    void EndAndPresent() override { qr::EndAndPresent(); }
    void BeginScene() override { qr::BeginScene(); }
    bool SaveScreen(const std::string& fileName) override;
    void AdaptToRoom(const CRoom& room) override;
    void SetPorts(const CRoom& room) override;
    void SetCaption(const std::string& caption) override { qr::SetCaption(caption); }
    // Hiding selects the empty cursor shape; a custom cursor sprite is drawn separately by
    // DrawCursor.
    void ShowCursor(bool visible) override { SetCursor(visible ? kCursorDefault : kCursorNone); }
    void DrawCursor(int32_t sprite, int32_t image) override;
    // The callback is passed on rather than run here, so TransitionCapture decides when the old
    // room is drawn again.
    void CaptureTransition(int32_t kind, const std::function<void()>& redraw) override {
        TransitionCapture(kind, redraw);
    }
    void RunTransition(int32_t steps) override { TransitionRun(steps); }
};

void CGraphicsPainter::DrawBackground(const CBack& layer, double left, double top, double width,
                                      double height) {
    const CBackground* back = Game().backgrounds.Get(layer.index);
    // The lookup gives null for a missing background, and the layer is then left out without an
    // error.
    if (!back) return;
    // The layer's x and y place the image, while left, top, width and height give the area to
    // cover. For a turned view that area is larger than the view itself, so that tiling also
    // reaches the corners.
    DrawTextureTiled(back->textureId, layer.htiled, layer.vtiled, layer.blend, 0, 0, layer.x,
                     layer.y, layer.xscale, layer.yscale, left, top, width, height, layer.alpha);
}

void CGraphicsPainter::DrawTile(const RTile& tile) {
    const CBackground* back = Game().backgrounds.Get(tile.background);
    if (!back) return;
    // The tile's left, top, width and height select a part of the background's texture, and x and
    // y say where it lands in the room. The zero is the angle, as tiles are not rotated.
    DrawTexturePart(back->textureId, tile.blend, tile.left, tile.top, tile.width, tile.height,
                    tile.x, tile.y, tile.xscale, tile.yscale, 0, tile.alpha);
}

void CGraphicsPainter::DrawSprite(int32_t sprite, int32_t image, double x, double y, double xscale,
                                  double yscale, double angle, int32_t blend, double alpha) {
    const CSprite* spr = Game().sprites.Get(sprite);
    if (!spr) return;
    // A sprite with default settings takes the plain routine. Exact comparison is enough: a value
    // that is slightly off, such as an alpha of 0.999, just goes through the extended routine with
    // its real settings.
    if (xscale == 1 && yscale == 1 && angle == 0 && blend == 0xFFFFFF && alpha == 1) {
        qr::DrawSprite(*spr, image, x, y);
    } else {
        DrawSpriteExt(*spr, image, x, y, xscale, yscale, angle, blend, alpha);
    }
}

bool CGraphicsPainter::SaveScreen(const std::string& fileName) {
    // Grabs the whole render area, not just the current view. Without an image nothing is written
    // and the caller gets false; true means that the image was handed to SaveGrabbed.
    std::optional<TBitmap32> bmp = GrabScreen(0, 0, RenderWidth(), RenderHeight());
    if (!bmp) return false;
    SaveGrabbed(fileName, std::move(*bmp));
    return true;
}

void CGraphicsPainter::AdaptToRoom(const CRoom& room) {
    RRoomPorts ports;
    // Hidden views are passed on too, with their flag, so that the entries keep their view
    // numbers. Only the port rectangles are copied, not the positions in the room.
    ports.viewsEnabled = room.enableViews;
    ports.roomWidth = room.width;
    ports.roomHeight = room.height;
    for (int i = 0; i < kRoomViewCount; ++i) {
        const CView& v = room.views[size_t(i)];
        ports.views[i] = {v.visible, v.xport, v.yport, v.wport, v.hport};
    }
    qr::AdaptToRoom(ports);
}

void CGraphicsPainter::SetPorts(const CRoom& room) {
    for (int i = 0; i < kRoomViewCount; ++i) {
        // Each port is cleared before the test, so a view that was hidden, or views that were
        // switched off, leave no entry from an earlier frame. FollowViews calls this after moving
        // the views, so the table holds the positions about to be drawn.
        ClearPort(i);
        const CView& v = room.views[size_t(i)];
        if (room.enableViews && v.visible)
            RegisterPort(i, v.xport, v.yport, v.wport, v.hport, v.xview, v.yview, v.wview, v.hview,
                         v.angle);
    }
}

void CGraphicsPainter::DrawCursor(int32_t sprite, int32_t image) {
    const CSprite* s = Game().sprites.Get(sprite);
    // The sprite is placed by the mouse position as MouseInViews reports it, at normal size,
    // unrotated, untinted and opaque, whatever settings the instances use.
    const RPoint at = MouseInViews();
    if (s) DrawSpriteExt(*s, image, at.x, at.y, 1, 1, 0, 0xFFFFFF, 1);
}

}  // namespace

IRoomPainter& GraphicsPainter() {
    // Built on the first call and kept until the program ends, so the reference stays valid for as
    // long as the painter is installed.
    static CGraphicsPainter painter;
    return painter;
}

}  // namespace qr
