// Drawing the running room: views following their objects, and for each view
// the background colour, backgrounds, the depth-ordered tiles and instances
// (draw events run here) and the foregrounds. The drawing itself goes through
// IRoomPainter, so that tests can watch it; GraphicsPainter() draws for real.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qr {

class CRoom;
struct CBack;
struct RTile;

/// The drawing routines the room needs. The default painter draws nothing.
class IRoomPainter {
public:
    virtual ~IRoomPainter() = default;
    /// Clears the whole render area with the window colour.
    virtual void ClearWindow() {}
    virtual void SetViewport(int32_t /*x*/, int32_t /*y*/, int32_t /*w*/, int32_t /*h*/) {}
    virtual void SetView(double /*x*/, double /*y*/, double /*w*/, double /*h*/, double /*angle*/) {
    }
    /// Clears the current viewport with a colour.
    virtual void ClearColor(int32_t /*color*/) {}
    /// A background layer over the room area (left, top, width, height).
    virtual void DrawBackground(const CBack& /*layer*/, double /*left*/, double /*top*/,
                                double /*width*/, double /*height*/) {}
    virtual void DrawTile(const RTile& /*tile*/) {}
    /// An instance's sprite with its image settings.
    virtual void DrawSprite(int32_t /*sprite*/, int32_t /*image*/, double /*x*/, double /*y*/,
                            double /*xscale*/, double /*yscale*/, double /*angle*/,
                            int32_t /*blend*/, double /*alpha*/) {}
    /// Finishes the frame drawn during the step and shows it.
    virtual void EndAndPresent() {}
    virtual void BeginScene() {}
    /// Writes the current screen image to a game path; false when there is none.
    virtual bool SaveScreen(const std::string& /*fileName*/) { return false; }
    /// Fits the window region to a room that starts or was loaded.
    virtual void AdaptToRoom(const CRoom& /*room*/) {}
    /// Rewrites the view-port table from the room's views (cleared when views are off).
    virtual void SetPorts(const CRoom& /*room*/) {}
    virtual void SetCaption(const std::string& /*caption*/) {}
    /// The mouse cursor over the game window: the default one, or none.
    virtual void ShowCursor(bool /*visible*/) {}
    /// The custom cursor sprite at the mouse, drawn last in each view.
    virtual void DrawCursor(int32_t /*sprite*/, int32_t /*image*/) {}
    /// Captures the old room's last frame (drawn by `redraw`) for transition `kind`.
    virtual void CaptureTransition(int32_t /*kind*/, const std::function<void()>& /*redraw*/) {}
    /// Shows the captured transition over `steps` steps, or presents the frame
    /// as usual when none was captured.
    virtual void RunTransition(int32_t /*steps*/) { EndAndPresent(); }
};

/// Installs the painter (null restores the one that draws nothing).
void SetRoomPainter(IRoomPainter* painter);
IRoomPainter& RoomPainter();
/// The painter that draws through graphics; installed while the device exists.
IRoomPainter& GraphicsPainter();

/// Draws the whole frame of the running room.
void RedrawScreen();
/// Moves the views after the instances they follow and rewrites the view ports.
void FollowViews();
/// The window caption: the room caption with score, lives and health as shown.
std::string CaptionText();

}  // namespace qr
