// The window layer on SDL: video start with SDL's signal handlers off, the event
// pump and the screen's mode.
#include <SDL.h>

#include <map>

#include "platform/Platform_Window.h"
#include "platform/sdl/Sdl_Backends.h"
#include "platform/sdl/Sdl_Events.h"

namespace qr {

namespace {

std::map<int, SdlEventListener>& Listeners() {
    static std::map<int, SdlEventListener> listeners;
    return listeners;
}

class SdlWindow final : public Window {
public:
    ~SdlWindow() override { SDL_Quit(); }

    const char* BackendName() const override { return "sdl"; }
    bool HasVideo() const override { return true; }

    void PumpEvents() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) m_quit = true;
            // A listener may remove itself; walk a copy.
            std::map<int, SdlEventListener> listeners = Listeners();
            for (auto& [id, listener] : listeners) listener(e);
        }
    }

    bool QuitRequested() const override { return m_quit; }

    ScreenMode GetScreenMode() const override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return NULL_SCREEN_MODE;
        int bits = int(SDL_BITSPERPIXEL(mode.format));
        return {mode.w, mode.h, bits == 24 ? 32 : bits, mode.refresh_rate};
    }

private:
    bool m_quit = false;
};

}  // namespace

int AddSdlListener(SdlEventListener listener) {
    static int next = 0;
    Listeners().emplace(++next, std::move(listener));
    return next;
}

void RemoveSdlListener(int id) { Listeners().erase(id); }

std::unique_ptr<Window> MakeSdlWindow(const WindowOptions& options, std::string& error) {
    // Ctrl-C must end the process, not become a quit event nobody may read.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (options.headless) {
        // Over anything the environment asks for: headless never opens a display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    return std::make_unique<SdlWindow>();
}

}  // namespace qr
