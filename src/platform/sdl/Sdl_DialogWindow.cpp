#include "platform/sdl/Sdl_DialogWindow.h"

#include <SDL.h>
#include <SDL_shape.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/Platform_Audio.h"
#include "platform/Platform_Font.h"
#include "platform/Platform_Window.h"
#include "platform/common/Dialog_Frame.h"
#include "platform/sdl/Sdl_Events.h"
#include "platform/sdl/Sdl_Keys.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

constexpr int32_t kKeyEnter = 13, kKeyEscape = 27;

// Faces stay open for the next dialog: finding a system face costs milliseconds.
const FontFace& Face(const std::string& name, int32_t size, int32_t style) {
    static std::map<std::tuple<std::string, int32_t, int32_t>, std::unique_ptr<FontFace>> faces;
    std::unique_ptr<FontFace>& face = faces[{name, size, style}];
    if (!face) face = OpenFontFace(name, size, (style & 1) != 0, (style & 2) != 0);
    return *face;
}

const FontFace& Face(const RDialogFont& f) {
    return Face(f.name, f.size, f.style);
}

bool g_windowOpen = false;

// A window that shows bitmaps; closes itself when it goes.
class CFrameWindow {
public:
    /// With a `key` colour (0xRRGGBB), a borderless window whose pixels of that
    /// colour are see-through (where the system can shape windows).
    /// A window that is not `modal` lets the other dialogs open beside it.
    bool Open(const LoadRect& r, const std::string& title, bool border, int32_t alpha,
              std::optional<uint32_t> key = std::nullopt, bool modal = true) {
        const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP |
                             (border ? 0u : Uint32(SDL_WINDOW_BORDERLESS));
        const std::string utf8 = CodePageToUtf8(title);
        if (key && !border)
            m_window = SDL_CreateShapedWindow(utf8.c_str(), Uint32(r.x), Uint32(r.y), Uint32(r.w),
                                              Uint32(r.h), flags);
        m_unshaped = m_window != nullptr;
        m_key = key.value_or(0);
        if (!m_window) m_window = SDL_CreateWindow(utf8.c_str(), r.x, r.y, r.w, r.h, flags);
        if (!m_window) return false;
        SDL_SetWindowPosition(m_window, r.x, r.y);
        if (alpha < 255) SDL_SetWindowOpacity(m_window, float(alpha) / 255.0f);
        SDL_ShowWindow(m_window);
        SDL_RaiseWindow(m_window);
        m_modal = modal;
        if (!modal) return true;
        SDL_StartTextInput();
        g_windowOpen = true;
        return true;
    }
    /// Opens nothing when the game window is full screen: the frames are then
    /// blended over its last frame at r's corner as the window would show
    /// (`alpha`, the `key` colour see-through), and its events are ours.
    /// False when the game window is not full screen.
    bool OpenInGame(const LoadRect& r, int32_t alpha = 255,
                    std::optional<uint32_t> key = std::nullopt) {
        if (!DialogOverlayActive()) return false;
        m_inGame = true;
        m_left = r.x, m_top = r.y;
        m_alpha = alpha;
        m_overlayKey = key;
        SDL_StartTextInput();
        g_windowOpen = true;
        return true;
    }
    ~CFrameWindow() {
        if (m_inGame) {
            SDL_StopTextInput();
            g_windowOpen = false;
            return;
        }
        if (!m_window) return;
        SDL_DestroyWindow(m_window);
        if (!m_modal) return;
        SDL_StopTextInput();
        g_windowOpen = false;
    }
    void Hide() { SDL_HideWindow(m_window); }

    void Show(TBitmap32& frame) {
        if (m_inGame) {
            if (m_alpha < 255 || m_overlayKey) ApplyWindowAlpha(frame, m_alpha, m_overlayKey);
            ShowDialogOverlay(frame, m_left, m_top);
            m_probeClosed = m_probeClosed || ProbeDialogShown();
            return;
        }
        SDL_Surface* src =
            SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels.data(), frame.width, frame.height, 32,
                                               frame.width * 4, SDL_PIXELFORMAT_BGRA32);
        if (!src) return;
        if (m_unshaped && frame.height > 0) {
            SDL_WindowShapeMode mode;
            mode.mode = ShapeModeColorKey;
            mode.parameters.colorKey = {Uint8(m_key >> 16), Uint8(m_key >> 8), Uint8(m_key), 255};
            SDL_SetWindowShape(m_window, src, &mode);
            m_unshaped = false;
        }
        if (SDL_Surface* dst = SDL_GetWindowSurface(m_window)) {
            SDL_BlitSurface(src, nullptr, dst, nullptr);
            SDL_UpdateWindowSurface(m_window);
        }
        SDL_FreeSurface(src);
        m_probeClosed = m_probeClosed || ProbeDialogShown();
    }
    /// The probe asked to close the dialog.
    bool ProbeClosed() const { return m_probeClosed; }

    /// Inside the game window every window's events are ours.
    bool Owns(Uint32 windowId) const { return m_inGame || windowId == SDL_GetWindowID(m_window); }
    bool InGame() const { return m_inGame; }
    /// Where the frame's top-left corner is in the window the events speak of.
    int32_t Left() const { return m_left; }
    int32_t Top() const { return m_top; }

private:
    SDL_Window* m_window = nullptr;
    bool m_modal = true;
    bool m_unshaped = false;  // a shaped window still waiting for its shape
    bool m_probeClosed = false;
    bool m_inGame = false;
    int32_t m_left = 0, m_top = 0;
    uint32_t m_key = 0;  // the shaped window's see-through colour
    int32_t m_alpha = 255;
    std::optional<uint32_t> m_overlayKey;
};

// What an event means to the window; keys and typed text whichever window has them.
std::optional<RDialogEvent> DialogEventOf(const SDL_Event& e, const CFrameWindow& w) {
    RDialogEvent d;
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (!w.Owns(e.window.windowID)) return std::nullopt;
            d.close = e.window.event == SDL_WINDOWEVENT_CLOSE;
            d.lostFocus = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
            return d;
        case SDL_KEYDOWN:
            d.key = SdlVirtualKey(e.key.keysym.scancode, e.key.keysym.sym,
                                  (SDL_GetModState() & KMOD_NUM) != 0);
            d.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            return d;
        case SDL_TEXTINPUT:
            d.text = Utf8ToCodePage(e.text.text);
            return d;
        case SDL_MOUSEMOTION:
            if (!w.Owns(e.motion.windowID)) return std::nullopt;
            d.mouseX = e.motion.x - w.Left(), d.mouseY = e.motion.y - w.Top();
            return d;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (!w.Owns(e.button.windowID) || e.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            d.mouseX = e.button.x - w.Left(), d.mouseY = e.button.y - w.Top();
            (e.type == SDL_MOUSEBUTTONDOWN ? d.mouseDown : d.mouseUp) = true;
            return d;
        case SDL_MOUSEWHEEL:
            if (!w.Owns(e.wheel.windowID)) return std::nullopt;
            d.wheel = e.wheel.y;
            return d;
        default:
            return std::nullopt;
    }
}

// The next event for the window, waiting up to 10 ms. Closing the game meanwhile
// closes the dialog and is kept for the game to see.
std::optional<RDialogEvent> NextEvent(const CFrameWindow& w) {
    // Inside the game window each frame shown presents the game's picture too.
    if (!w.InGame()) DialogWaiting();
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, 10)) return std::nullopt;
    if (e.type == SDL_QUIT) {
        SDL_PushEvent(&e);
        RDialogEvent d;
        d.close = true;
        return d;
    }
    return DialogEventOf(e, w);
}

// The scroll position after a key or the wheel, kept within the text.
int32_t Scrolled(int32_t scroll, const RDialogEvent& e, int32_t page, int32_t content) {
    constexpr int32_t kStep = 20;
    switch (e.key) {
        case 38:
            scroll -= kStep;
            break;  // Up
        case 40:
            scroll += kStep;
            break;  // Down
        case 33:
            scroll -= page;
            break;  // Page Up
        case 34:
            scroll += page;
            break;  // Page Down
        case 36:
            scroll = 0;
            break;  // Home
        case 35:
            scroll = content;
            break;  // End
        default:
            break;
    }
    scroll -= e.wheel * 3 * kStep;
    return std::clamp(scroll, 0, std::max(content - page, 0));
}

}  // namespace

bool SdlDialogWindowOpen() {
    return g_windowOpen;
}

std::optional<RMessageAnswer> RunSdlMessageForm(const RMessageRequest& r) {
    const FontFace &textFace = Face(r.style.textFont), &buttonFace = Face(r.style.buttonFont),
                   &inputFace = Face(r.style.inputFont);
    const ScreenMode screen = TheWindow().GetScreenMode();
    const RMessageLayout layout =
        ComputeMessageLayout(r, textFace, inputFace, screen.width, screen.height);
    CFrameWindow window;
    // A game's background makes its bottom-left colour see-through (a window
    // with a caption has its frame and cannot be shaped).
    const std::optional<uint32_t> key =
        r.style.showCaption ? std::nullopt : MessageKeyColour(r.style);
    if (!window.OpenInGame(layout.window, r.style.alpha, key) &&
        !window.Open(layout.window, r.style.caption, r.style.showCaption, r.style.alpha, key))
        return std::nullopt;
    RFormState s;
    s.typed = r.inputText;
    int32_t chosen = -1;
    while (chosen < 0) {
        TBitmap32 frame = ComposeMessageFrame(r, layout, textFace, buttonFace, inputFace, s.typed,
                                              s.hover, s.pressed);
        window.Show(frame);
        if (window.ProbeClosed())
            chosen = 0;
        else if (std::optional<RDialogEvent> e = NextEvent(window))
            chosen = MessageFormEvent(r, layout, *e, s);
    }
    return RMessageAnswer{chosen, s.typed};
}

bool RunSdlTextWindow(const RTextWindow& w) {
    CFrameWindow window;
    const LoadRect r{w.left, w.top, w.width, w.height};
    if (!window.OpenInGame(r) && !window.Open(r, w.caption, w.border, 255)) return false;
    const int32_t content = TextContentHeight(w);
    int32_t scroll = 0;
    for (bool open = true; open;) {
        TBitmap32 frame = ComposeTextFrame(
            w, scroll, [](const RDialogFont& f) -> const FontFace& { return Face(f); });
        window.Show(frame);
        if (window.ProbeClosed()) break;
        std::optional<RDialogEvent> e = NextEvent(window);
        if (!e) continue;
        open = !e->close && e->key != kKeyEscape;
        scroll = Scrolled(scroll, *e, w.height, content);
    }
    return true;
}

namespace {

// A text window beside the running game: painted again after each of its own
// events (the game's event pump hands them over) until it is closed; it is
// hidden then and goes when the next one opens or the dialogs stop.
class CBesideText {
public:
    ~CBesideText() {
        if (m_listener) RemoveSdlListener(m_listener);
    }
    bool Open(const RTextWindow& w) {
        if (!m_window.Open({w.left, w.top, w.width, w.height}, w.caption, w.border, 255,
                           std::nullopt, false))
            return false;
        m_text = w;
        m_content = TextContentHeight(w);
        Paint();
        m_listener = AddSdlListener([this](const SDL_Event& e) { OnEvent(e); });
        return true;
    }

private:
    void Paint() {
        TBitmap32 frame = ComposeTextFrame(
            m_text, m_scroll, [](const RDialogFont& f) -> const FontFace& { return Face(f); });
        m_window.Show(frame);
    }
    void OnEvent(const SDL_Event& e) {
        const bool keyed = e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT;
        const Uint32 keyWindow = e.type == SDL_KEYDOWN ? e.key.windowID : e.text.windowID;
        if (m_closed || (keyed && !m_window.Owns(keyWindow))) return;
        std::optional<RDialogEvent> d = DialogEventOf(e, m_window);
        if (!d) return;
        if (d->close || d->key == kKeyEscape) {
            m_closed = true;
            m_window.Hide();
            return;
        }
        m_scroll = Scrolled(m_scroll, *d, m_text.height, m_content);
        Paint();
    }

    CFrameWindow m_window;
    RTextWindow m_text;
    int32_t m_scroll = 0, m_content = 0;
    int m_listener = 0;
    bool m_closed = false;
};

std::unique_ptr<CBesideText> g_beside;

}  // namespace

bool OpenSdlTextWindowBeside(const RTextWindow& window) {
    g_beside.reset();
    auto beside = std::make_unique<CBesideText>();
    if (!beside->Open(window)) return false;
    g_beside = std::move(beside);
    return true;
}

void CloseSdlTextWindowBeside() {
    g_beside.reset();
}

std::optional<int32_t> RunSdlPopupMenu(int32_t x, int32_t y,
                                       const std::vector<std::string>& items) {
    const FontFace& face = Face("Arial", 9, 0);
    const RMenuLayout layout = ComputeMenuLayout(items, face, x, y);
    CFrameWindow window;
    if (!window.OpenInGame(layout.window) && !window.Open(layout.window, "", false, 255))
        return std::nullopt;
    int32_t lit = -1;
    for (;;) {
        TBitmap32 frame = ComposeMenuFrame(items, layout, face, lit);
        window.Show(frame);
        if (window.ProbeClosed()) return -1;
        std::optional<RDialogEvent> e = NextEvent(window);
        if (!e) continue;
        if (e->close || e->key == kKeyEscape || e->lostFocus) return -1;
        if (e->key == kKeyEnter) return MenuCommandOf(items, lit);
        if (e->key == 38 || e->key == 40) lit = NextMenuRow(items, lit, e->key == 40 ? 1 : -1);
        if (e->mouseX < 0) continue;
        lit = -1;
        for (size_t i = 0; i < layout.rows.size(); ++i) {
            const LoadRect& r = layout.rows[i];
            if (e->mouseY >= r.y && e->mouseY < r.y + r.h) lit = int32_t(i);
        }
        if (e->mouseUp && MenuCommandOf(items, lit) >= 0) return MenuCommandOf(items, lit);
    }
}

namespace {

// The next picture of a video splash when its time has come; false at the
// end of a video that does not loop.
bool AdvanceVideo(RSplashWindow& s, Uint32& nextFrame) {
    if (!s.video || !SDL_TICKS_PASSED(SDL_GetTicks(), nextFrame)) return true;
    nextFrame += Uint32(s.video->FrameSeconds() * 1000.0 + 0.5);
    TBitmap32 picture;
    if (!s.video->NextFrame(picture) &&
        !(s.loop && s.video->Rewind() && s.video->NextFrame(picture)))
        return false;
    s.image = std::move(picture);
    return true;
}

// A video's sound as a voice of the mix for as long as its splash shows; it
// starts with the first picture and loops with the video. A device without a
// clock of its own (--audio-out) is moved on by the time the splash shows.
class CSplashSound {
public:
    void Tick() {
        const Uint32 now = SDL_GetTicks();
        if (m_voice >= 0) TheAudio().Advance((now - m_last) / 1000.0);
        m_last = now;
    }
    CSplashSound(VideoReader* video, bool loop) {
        std::unique_ptr<AudioStream> sound = video ? video->OpenSound() : nullptr;
        if (!sound) return;
        AudioMixer& mixer = TheAudio().Mixer();
        m_voice = mixer.NewVoice(RAudioData{nullptr, std::move(sound)}, false);
        mixer.Play(m_voice, loop, false);
    }
    ~CSplashSound() {
        if (m_voice >= 0) TheAudio().Mixer().FreeVoice(m_voice);
    }
    CSplashSound(const CSplashSound&) = delete;
    CSplashSound& operator=(const CSplashSound&) = delete;

private:
    int32_t m_voice = -1;
    Uint32 m_last = SDL_GetTicks();
};

}  // namespace

bool RunSdlSplash(const RSplashWindow& request) {
    RSplashWindow s = request;
    if (s.window.w <= 0 || s.window.h <= 0) return false;
    const ScreenMode screen = TheWindow().GetScreenMode();
    LoadRect r = s.window;
    if (r.x < 0) r.x = (screen.width - r.w) / 2;
    if (r.y < 0) r.y = (screen.height - r.h) / 2;
    CFrameWindow window;
    if (!window.OpenInGame(r) && !window.Open(r, s.caption, s.border && !s.inGame, 255))
        return false;
    SDL_ShowCursor(s.cursor ? SDL_ENABLE : SDL_DISABLE);
    auto face = [](const RDialogFont& f) -> const FontFace& { return Face(f); };
    const Uint32 until = SDL_GetTicks() + Uint32(std::max(s.delay, 0));
    Uint32 nextFrame = SDL_GetTicks();
    CSplashSound sound(s.video.get(), s.loop);
    for (bool open = true; open;) {
        sound.Tick();
        open = AdvanceVideo(s, nextFrame);
        TBitmap32 frame = ComposeSplashFrame(s, face);
        window.Show(frame);
        if (window.ProbeClosed()) break;
        if (s.delay >= 1 && SDL_TICKS_PASSED(SDL_GetTicks(), until)) break;
        std::optional<RDialogEvent> e = NextEvent(window);
        if (!e) continue;
        const bool click = e->mouseUp;
        if (e->close || (s.stopKey && e->key == kKeyEscape) ||
            (click && (s.stopMouse || SplashCloseButtonAt(s, e->mouseX, e->mouseY))))
            open = false;
    }
    SDL_ShowCursor(SDL_ENABLE);
    return true;
}

std::optional<std::string> RunSdlScoreWindow(const RScoreWindow& w) {
    const FontFace& face = Face(w.style.fontName, w.style.fontSize, w.style.fontStyle);
    const ScreenMode screen = TheWindow().GetScreenMode();
    const LoadRect r{(screen.width - SCORE_WIDTH) / 2, (screen.height - SCORE_HEIGHT) / 2,
                     SCORE_WIDTH, SCORE_HEIGHT};
    CFrameWindow window;
    if (!window.OpenInGame(r) && !window.Open(r, w.caption, w.style.border, 255))
        return std::nullopt;
    std::string typed;
    for (bool open = true; open;) {
        TBitmap32 frame = ComposeScoreFrame(w, face, typed);
        window.Show(frame);
        if (window.ProbeClosed()) break;
        std::optional<RDialogEvent> e = NextEvent(window);
        if (!e) continue;
        open = !ScoreWindowEvent(*e, w.newRank >= 1, typed);
    }
    return typed;
}

}  // namespace qr
