// The SDL dialogs on SDL's offscreen driver, for the tests of their windows.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Window.h"

namespace qr {

/// Starts the window layer on the offscreen driver and the SDL dialogs; false
/// (with everything stopped again) where there is no SDL video.
inline bool StartOffscreenSdlDialogs() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    StartWindow(WindowOptions{false});
    StartDialogs(false);
    if (std::string(TheDialogs().BackendName()) == "sdl") return true;
    StopWindow();
    return false;
}

}  // namespace qr
