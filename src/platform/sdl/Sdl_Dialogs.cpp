// Dialogs in SDL windows: system message boxes and our own loading window.
// A dialog that cannot be shown still prints its headless line and answers the
// default, so no message is lost and nothing waits.
#include <SDL.h>
#include <SDL_shape.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Window.h"
#include "platform/common/Chooser_Native.h"
#include "platform/common/Load_Frame.h"
#include "platform/common/Web_Native.h"
#include "platform/sdl/Sdl_Backends.h"
#include "platform/sdl/Sdl_DialogWindow.h"
#include "platform/sdl/Sdl_ErrorWindow.h"
#include "platform/sdl/Sdl_Events.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

// Shows message boxes, the error window and the loading window through SDL, and falls back to a
// line on stderr when a message, question or error cannot be shown. Text arrives in the game's
// code page and is converted to UTF-8 for SDL's message boxes, while the printed line takes it as
// it came. The loading window keeps its layout, pictures, bar width and label as members, so that
// progress calls and exposure events can both repaint from them. Message boxes share one path that
// returns a button id or -1, and each caller decides what -1 means.
void PrintLine(std::string_view prefix, std::string_view text) {
    std::string line = HeadlessLine(prefix, text);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// The borderless loading window, painted from ComposeLoadFrame. One that
// need not show at once waits for the delay, counted from Show, to open.
class SdlLoadWindow {
public:
    ~SdlLoadWindow() { Hide(); }

    void Show(LoadOptions options) {
        Hide();
        m_options = std::move(options);
        m_pending = true;
        m_since = ClockMicroseconds();
        m_percent = 0;
        m_label = "Loading";
        if (!m_options->atOnce) return;
        Open();
        Paint();
    }

    void SetProgress(int32_t percent, std::string_view text) {
        m_percent = percent;
        m_label = text;
        if (m_pending && ClockMicroseconds() - m_since >= kLoadWindowDelayMicroseconds) Open();
        Paint();
        TheWindow().PumpEvents();
    }

    void Hide() {
        m_pending = false;
        m_options.reset();
        if (m_listener) RemoveSdlListener(m_listener);
        m_listener = 0;
        if (m_window) SDL_DestroyWindow(m_window);
        m_window = nullptr;
        if (m_cursor) {
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(m_cursor);
        }
        m_cursor = nullptr;
        m_pictures = {};
    }

private:
    void Open() {
        m_pending = false;
        LoadOptions& options = *m_options;
        m_pictures = TakeLoadPictures(options);
        ScreenMode screen = TheWindow().GetScreenMode();
        m_layout =
            ComputeLoadLayout(m_pictures.picture.width, m_pictures.picture.height, screen.width,
                              screen.height, options.showProgressBar, options.debugMode);
        m_scaleFull = options.scaleProgressBar;
        m_transparent = options.transparent;
        const bool created = Create(options);
        m_options.reset();
        if (!created) return;
        m_listener = AddSdlListener([this](const SDL_Event& e) { OnEvent(e); });
        if (m_shaped) Paint();  // its shape is set before it shows
        SDL_ShowWindow(m_window);
    }

    bool Create(const LoadOptions& options) {
        const LoadRect& r = m_layout.window;
        Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR;
        if (m_transparent)
            m_window = SDL_CreateShapedWindow("Loading", Uint32(r.x), Uint32(r.y), Uint32(r.w),
                                              Uint32(r.h), flags);
        m_shaped = m_window != nullptr;
        if (!m_window) m_window = SDL_CreateWindow("Loading", r.x, r.y, r.w, r.h, flags);
        // Painted in software: a renderer behind the window surface would make an
        // OpenGL context of its own, which costs more than the whole load.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!m_window) return false;
        SDL_SetWindowPosition(m_window, r.x, r.y);
        if (options.alpha < 255) SDL_SetWindowOpacity(m_window, float(options.alpha) / 255.0f);
        m_cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        if (m_cursor) SDL_SetCursor(m_cursor);
        return true;
    }

    void OnEvent(const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED && m_window &&
            e.window.windowID == SDL_GetWindowID(m_window))
            Paint();
    }

    void Paint() {
        if (!m_window) return;
        TBitmap32 frame = ComposeLoadFrame(m_layout, m_pictures, m_scaleFull,
                                           LoadBarWidth(m_layout.empty.w, m_percent), m_label);
        SDL_Surface* src =
            SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels.data(), frame.width, frame.height, 32,
                                               frame.width * 4, SDL_PIXELFORMAT_BGRA32);
        if (!src) return;
        if (m_shaped) Reshape(src);
        if (SDL_Surface* dst = SDL_GetWindowSurface(m_window)) {
            SDL_BlitSurface(src, nullptr, dst, nullptr);
            SDL_UpdateWindowSurface(m_window);
        }
        SDL_FreeSurface(src);
    }

    // Everything of the bottom-left pixel's colour becomes see-through.
    void Reshape(SDL_Surface* frame) {
        uint32_t key = LoadKeyColour(m_pictures.picture);
        SDL_WindowShapeMode mode;
        mode.mode = ShapeModeColorKey;
        // Takes the key apart as red, green and blue from the high bits down: 0xFF8000 gives 255,
        // 128, 0.
        mode.parameters.colorKey = {Uint8(key >> 16), Uint8(key >> 8), Uint8(key), 255};
        SDL_SetWindowShape(m_window, frame, &mode);
    }

    SDL_Window* m_window = nullptr;
    SDL_Cursor* m_cursor = nullptr;
    bool m_shaped = false;
    bool m_transparent = false;
    bool m_scaleFull = true;
    int m_listener = 0;
    std::optional<LoadOptions> m_options;  // until the window opens
    bool m_pending = false;                // waits for the delay to open
    int64_t m_since = 0;
    int32_t m_percent = 0;
    std::string m_label;
    LoadLayout m_layout;
    LoadPictures m_pictures;
};

class SdlDialogs final : public Dialogs {
public:
    ~SdlDialogs() override {
        CloseSdlTextWindowBeside();
        StopNativeDialogs();
    }
    const char* BackendName() const override { return "sdl"; }
    void SetCaption(std::string_view caption) override { m_caption = CodePageToUtf8(caption); }

    void ShowMessage(std::string_view text) override {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
             "OK"}};
        if (Ask(SDL_MESSAGEBOX_INFORMATION, text, buttons, 1, 0) < 0) PrintLine("message", text);
    }

    bool AskQuestion(std::string_view text) override {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"}};
        int answer = Ask(SDL_MESSAGEBOX_INFORMATION, text, buttons, 2, 0);
        if (answer < 0) PrintLine("question", text);
        return answer != 0;
    }

    EErrorAnswer ShowErrorWindow(std::string_view text, bool fatal) override {
        // Added before the window opens, so the new text appears below the earlier ones, and stays
        // in the memo for the next window even if this one fails.
        m_memo.Add(text);
        std::string error;
        std::optional<EErrorAnswer> choice = RunSdlErrorWindow(m_memo, fatal, error);
        if (choice) return *choice;
        PrintLine("error", text);
        return ERROR_ABORT;
    }

    void ShowLoadWindow(LoadOptions options) override { m_load.Show(std::move(options)); }
    void SetLoadProgress(int32_t percent, std::string_view text) override {
        m_load.SetProgress(percent, text);
    }
    void HideLoadWindow() override { m_load.Hide(); }

    // The message form in a window of our own; when none can be made, a
    // system message box with the form's captions (an input box then answers
    // as headless does).
    RMessageAnswer ShowMessageForm(const RMessageRequest& request) override {
        if (std::optional<std::string> line = NextDialogAnswer()) {
            std::string text = MessageFormLine(request);
            std::fwrite(text.data(), 1, text.size(), stderr);
            return AnswerMessageForm(request, line);
        }
        if (SdlDialogWindowOpen()) return m_headless->ShowMessageForm(request);
        if (std::optional<RMessageAnswer> answer = RunSdlMessageForm(request)) return *answer;
        if (request.input) return m_headless->ShowMessageForm(request);
        return ShowFormAsMessageBox(request);
    }
    int32_t ShowPopupMenu(int32_t x, int32_t y, const std::vector<std::string>& items) override {
        if (HasDialogAnswers() || SdlDialogWindowOpen() || items.empty())
            return m_headless->ShowPopupMenu(x, y, items);
        if (std::optional<int32_t> chosen = RunSdlPopupMenu(x, y, items)) return *chosen;
        return m_headless->ShowPopupMenu(x, y, items);
    }
    // The system's chooser where it can show (a display and GTK); else a
    // prompt of our own: the message form with an input box holding the preset
    // name (or colour), OK and Cancel.
    std::optional<std::string> Choose(const RChooserRequest& request) override {
        if (HasDialogAnswers() || SdlDialogWindowOpen()) return m_headless->Choose(request);
        if (NativeDialogsFit(SDL_GetCurrentVideoDriver()))
            if (RNativeChoice native = RunNativeChooser(request); native.shown)
                return native.chosen;
        RMessageRequest form;
        form.kind = "input";
        form.text = std::string(ChooserTitle(request.kind)) +
                    (request.kind == CHOOSER_COLOR ? " (a number)" : "") +
                    (request.prompt.empty() ? "" : "\r\n" + request.prompt);
        form.buttons[0] = "OK";
        form.buttons[2] = "Cancel";
        form.input = true;
        form.inputText = request.value;
        std::optional<RMessageAnswer> answer = RunSdlMessageForm(form);
        if (!answer) return m_headless->Choose(request);
        if (answer->button != 1) return std::nullopt;
        return answer->input;
    }
    std::string ShowScoreWindow(const RScoreWindow& window) override {
        if (std::optional<std::string> line = NextDialogAnswer()) {
            std::string text = ScoreWindowLine(window);
            std::fwrite(text.data(), 1, text.size(), stderr);
            return *line;
        }
        if (SdlDialogWindowOpen()) return m_headless->ShowScoreWindow(window);
        if (std::optional<std::string> typed = RunSdlScoreWindow(window)) return *typed;
        return m_headless->ShowScoreWindow(window);
    }
    // Inside a full-screen game window there is no beside: the text shows over
    // the game, which waits until it is closed.
    void ShowTextWindow(const RTextWindow& window) override {
        if (!window.wait && !window.lines.empty() && !HasDialogAnswers() &&
            !DialogOverlayActive() && OpenSdlTextWindowBeside(window))
            return;
        if (window.lines.empty() || SdlDialogWindowOpen() || HasDialogAnswers() ||
            !RunSdlTextWindow(window))
            m_headless->ShowTextWindow(window);
    }

    void ShowSplash(const RSplashWindow& splash) override {
        if (HasDialogAnswers() || SdlDialogWindowOpen() || !RunSdlSplash(splash))
            m_headless->ShowSplash(splash);
    }

    bool ShowWebSplash(const RSplashWindow& splash, std::string_view url, bool& failed) override {
        if (HasDialogAnswers() || SdlDialogWindowOpen()) return false;
        if (!NativeDialogsFit(SDL_GetCurrentVideoDriver())) return false;
        const EWebShown shown = RunNativeWebSplash(splash, url);
        failed = shown == WEB_FAILED;
        return shown != WEB_UNAVAILABLE;
    }

    void PrepareChoosers() override {
        if (NativeDialogsFit(SDL_GetCurrentVideoDriver())) PrepareNativeDialogs();
    }

    bool ClipboardHasText() override { return SDL_HasClipboardText() == SDL_TRUE; }
    std::string ClipboardText() override {
        char* text = SDL_GetClipboardText();
        std::string result = text ? Utf8ToCodePage(text) : std::string();
        SDL_free(text);
        return result;
    }
    void SetClipboardText(std::string_view text) override {
        SDL_SetClipboardText(CodePageToUtf8(text).c_str());
    }

private:
    RMessageAnswer ShowFormAsMessageBox(const RMessageRequest& request) {
        SDL_MessageBoxButtonData buttons[3];
        std::string captions[3];
        int n = 0;
        for (int b = 0; b < 3; ++b) {
            if (request.buttons[b].empty()) continue;
            captions[b] = CodePageToUtf8(request.buttons[b]);
            buttons[n++] = {n == 0 ? Uint32(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) : 0u, b + 1,
                            captions[b].c_str()};
        }
        // Escape and closing the box choose no button: result 0.
        const int answer =
            n == 0 ? -1 : Ask(SDL_MESSAGEBOX_INFORMATION, request.text, buttons, n, 0);
        if (answer < 0) return m_headless->ShowMessageForm(request);
        return {answer, request.inputText};
    }

    // The chosen button's id, `closedId` when the box was closed without one;
    // -1 when no message box could be shown.
    int Ask(Uint32 flags, std::string_view text, const SDL_MessageBoxButtonData* buttons, int n,
            int closedId) {
        std::string utf8 = CodePageToUtf8(text);
        SDL_MessageBoxData data{};
        data.flags = flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
        data.title = m_caption.c_str();
        data.message = utf8.c_str();
        data.numbuttons = n;
        data.buttons = buttons;
        int id = -1;
        if (SDL_ShowMessageBox(&data, &id) == 0) return id < 0 ? closedId : id;
        // The system's box failed (no core fonts on the X server, no helper
        // program): a player who started the game from a file manager must
        // still see the message, so it shows in a window of our own.
        std::vector<const char*> captions;
        for (int i = 0; i < n; ++i) captions.push_back(buttons[i].text);
        std::string error;
        std::optional<int> pressed = RunSdlMessageWindow(m_caption, utf8, captions, error);
        return pressed ? buttons[*pressed].buttonid : -1;
    }

    std::string m_caption;
    std::unique_ptr<Dialogs> m_headless = MakeHeadlessDialogs();
    ErrorMemo m_memo;
    SdlLoadWindow m_load;
};

}  // namespace

std::unique_ptr<Dialogs> MakeSdlDialogs(std::string& error) {
    // The loading window and the boxes build on SDL video, so a backend is refused before it is
    // started.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        error = "video is not started";
        return nullptr;
    }
    return std::make_unique<SdlDialogs>();
}

}  // namespace qr
