// The window layer: video start and shut-down, the event pump and the screen.
// The game window itself (TRunnerForm's drawing surface, display modes, cursor)
// grows here later; for now this is what start-up needs.
//
// Backends, chosen once at start: SDL (with SDL's signal handlers off, so that
// Ctrl-C ends the process; under headless SDL's offscreen video driver and the
// dummy audio driver) and the null backend (never shows anything; a fixed
// screen), used when SDL cannot start.
#pragma once

#include <cstdint>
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
/// A null backend of its own (tests).
std::unique_ptr<Window> MakeNullWindow();

}  // namespace qr
