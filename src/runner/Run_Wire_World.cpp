// The world's part of the run: built-in variables, the instance world of the
// executor, event names for error headings, compiling the actions of time
// lines and objects, and the main loop with the room drawing connected to the
// window (region, view ports, caption, cursor) and the transitions.
#include "data/Event_Class.h"
#include "data/Game_Data.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
#include "runner/Run_Game.h"
#include "runner/Run_Registration.h"
#include "world/Action_Main.h"
#include "world/Event_Main.h"
#include "world/Game_Loop.h"
#include "world/Input_State.h"
#include "world/Room_Draw.h"
#include "world/Variable_World.h"
#include "world/World_Instances.h"
#include "world/World_State.h"

namespace qr {

namespace {

constexpr int32_t kCursorDefault = 0;  // cr_default
constexpr int32_t kCursorNone = -1;    // cr_none

// The painter the game plays with: the device painter the graphics wiring
// installed, plus the window's part of a frame.
class CWindowPainter final : public IRoomPainter {
public:
    // Holds a reference and does not own the device painter, which must outlive this object.
    explicit CWindowPainter(IRoomPainter& device) : m_device(device) {}

    void ClearWindow() override { m_device.ClearWindow(); }
    void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) override {
        m_device.SetViewport(x, y, w, h);
    }
    void SetView(double x, double y, double w, double h, double angle) override {
        m_device.SetView(x, y, w, h, angle);
    }
    void ClearColor(int32_t color) override { m_device.ClearColor(color); }
    void DrawBackground(const CBack& layer, double l, double t, double w, double h) override {
        m_device.DrawBackground(layer, l, t, w, h);
    }
    void DrawTile(const RTile& tile) override { m_device.DrawTile(tile); }
    void DrawSprite(int32_t sprite, int32_t image, double x, double y, double xs, double ys,
                    double angle, int32_t blend, double alpha) override {
        m_device.DrawSprite(sprite, image, x, y, xs, ys, angle, blend, alpha);
    }
    void EndAndPresent() override { m_device.EndAndPresent(); }
    void BeginScene() override { m_device.BeginScene(); }
    bool SaveScreen(const std::string& fileName) override { return m_device.SaveScreen(fileName); }

    void AdaptToRoom(const CRoom& room) override {
        RRoomPorts ports;
        ports.viewsEnabled = room.enableViews;
        ports.roomWidth = room.width;
        ports.roomHeight = room.height;
        for (int i = 0; i < kRoomViewCount; ++i) {
            const CView& v = room.views[size_t(i)];
            ports.views[i] = {v.visible, v.xport, v.yport, v.wport, v.hport};
        }
        adapt_to_room(ports);
    }
    void SetPorts(const CRoom& room) override {
        for (int i = 0; i < kRoomViewCount; ++i) {
            clear_port(i);
            const CView& v = room.views[size_t(i)];
            if (room.enableViews && v.visible)
                register_port(i, v.xport, v.yport, v.wport, v.hport, v.xview, v.yview, v.wview,
                              v.hview, v.angle);
        }
    }
    void SetCaption(const std::string& caption) override { set_caption(caption); }
    void ShowCursor(bool visible) override { set_cursor(visible ? kCursorDefault : kCursorNone); }
    void DrawCursor(int32_t sprite, int32_t image) override {
        const CSprite* s = Game().sprites.Get(sprite);
        const RPoint at = mouse_in_views();
        if (s) draw_sprite_ext(*s, image, at.x, at.y, 1, 1, 0, 0xFFFFFF, 1);
    }
    void CaptureTransition(int32_t kind, const std::function<void()>& redraw) override {
        transition_capture(kind, redraw);
    }
    void RunTransition(int32_t steps) override { transition_run(steps); }

private:
    IRoomPainter& m_device;
};

void PlayWithWindow() {
    IRoomPainter& device = RoomPainter();
    CWindowPainter painter(device);
    SetRoomPainter(&painter);
    // The device's painter comes back however the game ends, an exception
    // (no memory) included: `painter` dies with this frame.
    struct RRestore {
        IRoomPainter& device;
        ~RRestore() { SetRoomPainter(&device); }
    } restore{device};
    PlayGame();
}

}  // namespace

// Registers the world's variables and handlers at once and stores the hooks for later. playGame is
// set to PlayWithWindow and not to PlayGame itself, since the bare loop would run without caption,
// ports, cursor or transitions.
void WireWorld() {
    RegisterWorldVariables();
    InstallInstanceWorld();
    SetEventNameHandler(EventName);
    SetInputClearHandler(ClearInput);
    SetActionFunctionResolver(ResolveActionFunction);
    RRunHooks& h = RunHooks();
    h.compileTimeLines = PrepareTimeLineActions;
    h.compileObjects = PrepareObjectActions;
    h.playGame = PlayWithWindow;
    // Reads the flag on each call, so the hook reports the current state and not the one at wiring
    // time.
    h.gameRunning = [] { return World().gameRunning; };
    h.attachInput = AttachInput;
}

}  // namespace qr
