// The window layer on SDL: video start with SDL's signal handlers off, the event
// pump, the screen's mode, the emulated vertical blank and the game window.
#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <string_view>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Window.h"
#include "platform/sdl/Sdl_Backends.h"
#include "platform/sdl/Sdl_Events.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

// Never destroyed: a listener's owner may go after the static destructors
// began (an exit from inside a library), and its removal must still be safe.
std::map<int, SdlEventListener>& Listeners() {
    static auto* listeners = new std::map<int, SdlEventListener>;
    return *listeners;
}

// Work that waits for the end of a pump, by listener id: a window repaints once
// for all of a pump's events that ask for it (being shown and placed brings an
// exposure and a size change together, and each repaint is a whole present).
std::map<int, std::function<void()>>& AfterPump() {
    static auto* work = new std::map<int, std::function<void()>>;
    return *work;
}

// ORDER window-cursor ids 0, -1, ..., -22 (index = -id); -1 hides the cursor.
constexpr SDL_SystemCursor kCursors[] = {
    SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_ARROW,
    SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,     SDL_SYSTEM_CURSOR_ARROW,
    SDL_SYSTEM_CURSOR_SIZENESW,  SDL_SYSTEM_CURSOR_SIZENS,    SDL_SYSTEM_CURSOR_SIZENWSE,
    SDL_SYSTEM_CURSOR_SIZEWE,    SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_WAIT,
    SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_NO,        SDL_SYSTEM_CURSOR_SIZEWE,
    SDL_SYSTEM_CURSOR_SIZENS,    SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_WAITARROW,
    SDL_SYSTEM_CURSOR_NO,        SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,
    SDL_SYSTEM_CURSOR_HAND,      SDL_SYSTEM_CURSOR_SIZEALL,
};
// SetCursor indexes this table with -id, so the length must match the lowest id, -22.
static_assert(std::size(kCursors) == 23);

class SdlGameWindow final : public GameWindow {
public:
    explicit SdlGameWindow(SDL_Window* window) : m_window(window) {}
    ~SdlGameWindow() override {
        if (m_listener) RemoveSdlListener(m_listener);
        AfterPump().erase(m_listener);
        if (m_cursor) SDL_FreeCursor(m_cursor);
        SDL_DestroyWindow(m_window);
    }

    void SetBorder(EWindowBorder border, bool icons) override {
        SDL_SetWindowBordered(m_window, border == WINDOW_BORDER_NONE ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowResizable(m_window, border == WINDOW_BORDER_SIZEABLE ? SDL_TRUE : SDL_FALSE);
    }
    // What is already so is not asked again (here and for the minimum size): on
    // X each change waits for the server to answer, several round trips, and
    // start-up sets the same rectangle many times over while placing the window.
    void SetClientRect(const ScreenRect& r) override {
        const ScreenRect now = ClientRect();
        if (r.x != now.x || r.y != now.y) SDL_SetWindowPosition(m_window, r.x, r.y);
        const int w = std::max(1, r.w), h = std::max(1, r.h);
        if (w != now.w || h != now.h) SDL_SetWindowSize(m_window, w, h);
    }
    ScreenRect ClientRect() const override {
        ScreenRect r;
        SDL_GetWindowPosition(m_window, &r.x, &r.y);
        SDL_GetWindowSize(m_window, &r.w, &r.h);
        return r;
    }
    void FrameSize(int32_t& w, int32_t& h) const override {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0) {
            top = left = bottom = right = 0;  // drivers without decorations
        }
        w = left + right;
        h = top + bottom;
    }
    void SetMinimumClientSize(int32_t w, int32_t h) override {
        int nowW = 0, nowH = 0;
        SDL_GetWindowMinimumSize(m_window, &nowW, &nowH);
        if (std::max(1, w) != nowW || std::max(1, h) != nowH)
            SDL_SetWindowMinimumSize(m_window, std::max(1, w), std::max(1, h));
    }
    void SetVisible(bool on) override {
        if (on)
            SDL_ShowWindow(m_window);
        else
            SDL_HideWindow(m_window);
    }
    bool Visible() const override { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0; }
    void SetStayOnTop(bool on) override {
        SDL_SetWindowAlwaysOnTop(m_window, on ? SDL_TRUE : SDL_FALSE);
    }
    void SetFullScreen(bool on) override {
        m_fullScreen = on;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::string_view(driver) == "offscreen") return;  // never seen
        SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    bool FullScreen() const override { return m_fullScreen; }
    void SetCaption(const std::string& text) override {
        SDL_SetWindowTitle(m_window, CodePageToUtf8(text).c_str());
    }
    uint64_t NativeHandle() const override { return SDL_GetWindowID(m_window); }
    void SetCursor(int32_t id) override {
        SDL_ShowCursor(id == -1 ? SDL_DISABLE : SDL_ENABLE);
        size_t index = id <= 0 && -id < int32_t(std::size(kCursors)) ? size_t(-id) : 0;
        if (m_cursor) SDL_FreeCursor(m_cursor);
        m_cursor = SDL_CreateSystemCursor(kCursors[index]);
        if (m_cursor) SDL_SetCursor(m_cursor);
    }
    void SetRepaintHandler(std::function<void()> handler) override {
        if (m_listener) RemoveSdlListener(m_listener);
        AfterPump().erase(m_listener);
        m_listener = 0;
        if (!handler) return;
        uint32_t id = SDL_GetWindowID(m_window);
        m_listener = AddSdlListener([this, id, handler](const SDL_Event& e) {
            if (e.type != SDL_WINDOWEVENT || e.window.windowID != id) return;
            uint8_t ev = e.window.event;
            if (ev == SDL_WINDOWEVENT_EXPOSED || ev == SDL_WINDOWEVENT_SIZE_CHANGED)
                AfterPump()[m_listener] = handler;
        });
    }

    SDL_Window* Native() const { return m_window; }

private:
    SDL_Window* m_window;
    SDL_Cursor* m_cursor = nullptr;
    int m_listener = 0;
    bool m_fullScreen = false;
};

class SdlWindow final : public Window {
public:
    // SDL_Quit ends the whole of SDL, so game windows opened here must be destroyed before this
    // object.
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
        std::map<int, std::function<void()>> work;
        work.swap(AfterPump());
        for (auto& [id, run] : work) run();
    }

    bool QuitRequested() const override { return m_quit; }

    ScreenMode GetScreenMode() const override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return NULL_SCREEN_MODE;
        int bits = int(SDL_BITSPERPIXEL(mode.format));
        // SDL counts only the colour bits, 24 for the common format that takes 32 bits a pixel, so
        // 24 is reported as 32.
        return {mode.w, mode.h, bits == 24 ? 32 : bits, mode.refresh_rate};
    }

    // The display is never switched: the call succeeds only if the wanted mode matches the
    // desktop's present one. ResetDisplay therefore has nothing to undo.
    bool ChangeDisplay(const ScreenMode& mode, bool) override {
        return MatchesScreen(mode, GetScreenMode());
    }
    void ResetDisplay() override {}

    void WaitVerticalBlank() override {
        // No blank to wait for through SDL: the next multiple of the refresh period.
        int32_t hz = GetScreenMode().frequency;
        // A refresh rate of 0 means SDL does not know it, and 60 is used. At 60 Hz the period is
        // 16666 microseconds; with now = 50000, three periods have passed, the next multiple is
        // 66664 and the sleep lasts 16664. Exactly on a multiple it waits a whole period.
        int64_t period = 1000000 / (hz > 0 ? hz : 60);
        int64_t now = ClockMicroseconds();
        SleepMicroseconds((now / period + 1) * period - now);
    }

    void GetMouse(int32_t& x, int32_t& y) const override {
        // While pinned, the position comes from the stored pair and the real mouse is ignored.
        if (!m_pinned) {
            SDL_GetGlobalMouseState(&x, &y);
            return;
        }
        x = m_pinX;
        y = m_pinY;
    }
    void SetMouse(int32_t x, int32_t y) override {
        // The stored pair is updated too, so that GetMouse returns the new position while the
        // mouse is pinned.
        m_pinX = x;
        m_pinY = y;
        SDL_WarpMouseGlobal(x, y);
    }
    void PinMouse(bool on, int32_t x, int32_t y) override {
        m_pinned = on;
        m_pinX = x;
        m_pinY = y;
    }

    // SDL reads the GL attributes when it creates a window, so they must be set before
    // SDL_CreateWindow. The window starts hidden and appears only through SetVisible(true).
    std::unique_ptr<GameWindow> OpenGameWindow(const ScreenRect& r, std::string& error) override {
        // The device's context is made for this window: 3.3 core, no depth here
        // (the device draws into buffers of its own).
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_Window* w = SDL_CreateWindow("", r.x, r.y, std::max(1, r.w), std::max(1, r.h),
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!w) {
            error = SDL_GetError();
            return nullptr;
        }
        return std::make_unique<SdlGameWindow>(w);
    }

private:
    bool m_quit = false;
    bool m_pinned = false;
    int32_t m_pinX = 0;
    int32_t m_pinY = 0;
};

}  // namespace

SDL_Window* NativeSdlWindow(GameWindow* window) {
    // Gives null for a null pointer and for a game window of another kind.
    auto* sdl = dynamic_cast<SdlGameWindow*>(window);
    return sdl ? sdl->Native() : nullptr;
}

int AddSdlListener(SdlEventListener listener) {
    static int next = 0;
    // Ids start at 1 and are not reused, which leaves 0 free to mean "no listener" in
    // SdlGameWindow.
    Listeners().emplace(++next, std::move(listener));
    return next;
}

void RemoveSdlListener(int id) {
    Listeners().erase(id);
}

namespace {

// Xlib calls this when the display connection is gone (the server ended, or
// the client was killed from outside) and would then call exit(), whose static
// destructors talk to the dead connection (a hang or a double free). The game
// ends here at once with the error status: there is nothing left to show it on.
int LostDisplay(Display*) {
    std::fflush(stdout);
    static constexpr char kMessage[] = "error: The connection to the display was lost.\n";
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    _exit(3);
}

}  // namespace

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
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "x11") XSetIOErrorHandler(LostDisplay);
    return std::make_unique<SdlWindow>();
}

}  // namespace qr
