// The window layer: video start and shut-down, the event pump, the screen and
// its display modes, the vertical blank, and the game window.
//
// Backends, chosen once at start: SDL (with SDL's signal handlers off, so that
// Ctrl-C ends the process; under headless SDL's offscreen video driver and the
// dummy audio driver) and the null backend (never shows anything; a fixed
// screen), used when SDL cannot start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qr {

/// The current display mode of the main screen.
struct ScreenMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 32;  ///< 24 counts as 32
    int32_t frequency = 0;      ///< Hz; 0 when unknown
};

/// A rectangle in screen pixels.
struct ScreenRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

enum EWindowBorder : int32_t { WINDOW_BORDER_NONE, WINDOW_BORDER_FIXED, WINDOW_BORDER_SIZEABLE };

/// The game window: a client area that the drawing device presents into, and
/// the decorations around it. Texts are game text (Windows-1252).
class GameWindow {
public:
    virtual ~GameWindow() = default;
    virtual void SetBorder(EWindowBorder border, bool icons) = 0;
    /// Places the client area on the screen.
    virtual void SetClientRect(const ScreenRect& r) = 0;
    virtual ScreenRect ClientRect() const = 0;
    /// Outer size minus client size.
    virtual void FrameSize(int32_t& w, int32_t& h) const = 0;
    /// The smallest client size the player may resize to (0, 0: any).
    virtual void SetMinimumClientSize(int32_t w, int32_t h) = 0;
    virtual void SetVisible(bool on) = 0;
    virtual bool Visible() const = 0;
    virtual void SetStayOnTop(bool on) = 0;
    /// Desktop full screen (the window covers the screen, undecorated) or back
    /// to a window; where no one can see the window only the state is kept.
    virtual void SetFullScreen(bool on) = 0;
    virtual bool FullScreen() const = 0;
    virtual void SetCaption(const std::string& text) = 0;
    /// A number that names this window to the system's window manager for the
    /// life of the process (what `window_handle` gives games); 0 for none.
    virtual uint64_t NativeHandle() const { return 0; }
    /// A window-cursor id: 0 default, -1 none, -2 arrow, -3 cross, -4 beam, ...
    virtual void SetCursor(int32_t id) = 0;
    /// Called after the player resized or exposed the window.
    virtual void SetRepaintHandler(std::function<void()> handler) = 0;
};

struct WindowOptions {
    bool headless = false;  ///< offscreen video, dummy audio
};

class Window {
public:
    virtual ~Window() = default;
    virtual const char* BackendName() const = 0;
    /// True for a backend that can open real windows (the SDL backend, also
    /// under headless, where its windows are offscreen).
    virtual bool HasVideo() const = 0;

    /// Lets pending window events run: repaints of our own windows, the
    /// close button and quit requests.
    virtual void PumpEvents() = 0;
    /// True once the player or the system asked the program to end.
    virtual bool QuitRequested() const = 0;
    virtual ScreenMode GetScreenMode() const = 0;

    /// Switches the display mode (fields below 1 keep theirs); with `testOnly`
    /// only says whether it would work. The desktop mode cannot be switched
    /// here, so only the mode in force answers true.
    virtual bool ChangeDisplay(const ScreenMode& mode, bool testOnly) = 0;
    virtual void ResetDisplay() = 0;
    /// Waits for the next vertical blank (emulated from the refresh rate).
    virtual void WaitVerticalBlank() = 0;
    /// The mouse on the screen, and moving it.
    virtual void GetMouse(int32_t& x, int32_t& y) const = 0;
    virtual void SetMouse(int32_t x, int32_t y) = 0;
    /// Pinned at (x, y), GetMouse answers the pinned point (or what SetMouse
    /// placed since) instead of the system: recorded and replayed input own the
    /// mouse. The null backend's mouse is always pinned.
    virtual void PinMouse(bool on, int32_t x, int32_t y) {
        if (on) SetMouse(x, y);
    }

    /// The game window, hidden, with a client area at `r`; null with `error`
    /// set when it cannot be made.
    virtual std::unique_ptr<GameWindow> OpenGameWindow(const ScreenRect& r, std::string& error) = 0;
};

/// The null backend's fixed screen.
inline constexpr ScreenMode NULL_SCREEN_MODE = {1024, 768, 32, 60};

/// Starts the process-wide window layer: SDL, else the null backend. Returns the
/// failures met, one line each ("" when SDL started).
std::string StartWindow(const WindowOptions& options);
/// The process-wide window layer; the null backend before StartWindow.
Window& TheWindow();
/// Shuts the window layer down (SDL_Quit); TheWindow() is the null backend afterwards.
void StopWindow();
/// True when the current mode has every property of `wanted` that is 1 or more
/// (24 bits per pixel counts as 32; an unknown refresh rate matches any).
bool MatchesScreen(const ScreenMode& wanted, const ScreenMode& current);
/// A null backend of its own (tests).
std::unique_ptr<Window> MakeNullWindow();

}  // namespace qr
