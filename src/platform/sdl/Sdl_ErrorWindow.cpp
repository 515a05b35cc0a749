// The error window: a second SDL window with an OpenGL context, drawn with
// Dear ImGui; the memo is read-only in ImGui's fixed-pitch face.
#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "platform/sdl/Sdl_ErrorWindow.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

// Runs two modal windows, an error memo and a message box, each in a loop that blocks the caller
// until there is an answer. Both entry functions keep an ErrorWindow on the stack: Open must
// succeed first, then each pass takes the events, draws one frame and sleeps briefly. The drawing
// functions hold no state and hand back what was pressed as a value, which the loop returns or
// acts on. Leaving by any path releases the window through the destructor.
const int ERROR_WINDOW_WIDTH = 560;
const int ERROR_WINDOW_HEIGHT = 360;

// What one frame of the window asks for.
enum EErrorAction { ACTION_NONE, ACTION_ABORT, ACTION_IGNORE, ACTION_COPY, ACTION_CLEAR };

// A button with its tooltip; true when pressed.
bool Button(const char* caption, const char* hint) {
    bool pressed = ImGui::Button(caption, ImVec2(90, 0));
    // The hint goes through "%s" so that a percent sign in it is not read as a format.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", hint);
    return pressed;
}

// Alt plus the underlined letter, as the captions "&Abort", "&Ignore",
// "&Copy" and "C&lear" promise.
bool AltKey(SDL_Scancode key) {
    // The false turns key repeat off, so holding the keys down counts as one press.
    return ImGui::GetIO().KeyAlt && ImGui::IsKeyPressed(key, false);
}

// Lays out the memo above a row of buttons and returns the action asked for in this frame. The
// tests run left to right and each one overwrites `action`, so if two fire in the same frame the
// later one wins.
EErrorAction DrawFrame(const std::string& text, bool fatal, bool scrollToEnd) {
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin(
        "##errors", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    // Height of the button row. Passed on as a negative child height, it makes the memo fill the
    // window except for that strip at the bottom.
    float buttons = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().WindowPadding.y;
    ImGui::BeginChild("##memo", ImVec2(0, -buttons), true, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    // The cursor now stands just below the last line; 1.0 aligns that spot with the bottom edge,
    // so the newest messages show.
    if (scrollToEnd) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    EErrorAction action = ACTION_NONE;
    // The button comes first in the condition because calling it also draws it; with the key test
    // in front, a key press would leave the button out of that frame.
    if (Button("Abort", "Abort the execution of the game") || AltKey(SDL_SCANCODE_A) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false))
        action = ACTION_ABORT;
    if (!fatal) {
        ImGui::SameLine();
        if (Button("Ignore", "Ignore the error and continue the game") || AltKey(SDL_SCANCODE_I))
            action = ACTION_IGNORE;
    }
    ImGui::SameLine();
    if (Button("Copy", "Copy the error messages to the clipboard") || AltKey(SDL_SCANCODE_C))
        action = ACTION_COPY;
    ImGui::SameLine();
    if (Button("Clear", "Clear the list of error messages") || AltKey(SDL_SCANCODE_L))
        action = ACTION_CLEAR;
    ImGui::End();
    return action;
}

// The window, its GL context and the ImGui context, released together.
class ErrorWindow {
public:
    // Also runs after a failed Open, hence the test of each member. The ImGui backends go first,
    // while the GL context their objects live in still exists, then the context, then the window
    // it was made for.
    ~ErrorWindow() {
        if (m_imgui) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext(m_imgui);
        }
        if (m_gl) SDL_GL_DeleteContext(m_gl);
        if (m_window) SDL_DestroyWindow(m_window);
    }

    bool Open(const char* title, int width, int height, std::string& error) {
        // The attributes only affect windows and contexts created afterwards, so they come before
        // SDL_CreateWindow. Version 3.3 core matches the "#version 330 core" given to the renderer
        // below.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALWAYS_ON_TOP);
        m_gl = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        if (!m_gl) {
            // Reached when either the window or the context failed; a window that was created
            // stays in m_window for the destructor.
            error = SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(m_window, m_gl);
        m_imgui = ImGui::CreateContext();
        // Without a file name ImGui does not write its layout file to the working directory.
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsLight();
        ImGui_ImplSDL2_InitForOpenGL(m_window, m_gl);
        ImGui_ImplOpenGL3_Init("#version 330 core");
        return true;
    }

    // Runs one pass of events; false once the close box was pressed.
    bool Events() {
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            // The queue can hold events of other windows too; only a close request carrying this
            // window's id ends the loop. The rest of the queue is still drained.
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
                e.window.windowID == SDL_GetWindowID(m_window))
                open = false;
        }
        return open;
    }

    // One frame: `draw` lays out the window's content between ImGui's frame start and end.
    template <class Draw>
    auto Frame(const Draw& draw) {
        // The backends go before ImGui::NewFrame because the SDL one supplies the display size and
        // input that it reads.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        auto action = draw();
        ImGui::Render();
        ImGuiIO& io = ImGui::GetIO();
        glViewport(0, 0, int(io.DisplaySize.x), int(io.DisplaySize.y));
        glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(m_window);
        return action;
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_gl = nullptr;
    ImGuiContext* m_imgui = nullptr;
};

// The message and its buttons in a row; the index of the button pressed, or -1.
int DrawMessageFrame(const std::string& text, std::span<const char* const> buttons) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin(
        "##message", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    // Room kept free below the text for the button row, as in DrawFrame.
    float row = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().WindowPadding.y;
    ImGui::BeginChild("##text", ImVec2(0, -row), false);
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::EndChild();
    int pressed = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        if (ImGui::Button(buttons[i], ImVec2(90, 0))) pressed = int(i);
    }
    // The keys are tested after the buttons and override them. With three buttons Enter gives 0
    // and Escape 2; with one button both give 0.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false)) pressed = 0;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
        pressed = int(buttons.size()) - 1;
    ImGui::End();
    return pressed;
}

}  // namespace

std::optional<int> RunSdlMessageWindow(const std::string& caption, const std::string& text,
                                       std::span<const char* const> buttons, std::string& error) {
    ErrorWindow window;
    // An empty list is turned away before a window opens: it has no button to report, and the last
    // index would come out as -1.
    if (buttons.empty() || !window.Open(caption.c_str(), 420, 150, error)) return std::nullopt;
    while (window.Events()) {
        int pressed = window.Frame([&] { return DrawMessageFrame(text, buttons); });
        if (pressed >= 0) return pressed;
        // Limits the loop to about 66 passes a second even when the buffer swap does not wait for
        // the display.
        SDL_Delay(15);
    }
    return int(buttons.size()) - 1;  // the close box: the last button, as Escape
}

std::optional<EErrorAnswer> RunSdlErrorWindow(ErrorMemo& memo, bool fatal, std::string& error) {
    ErrorWindow window;
    if (!window.Open("Error Messages", ERROR_WINDOW_WIDTH, ERROR_WINDOW_HEIGHT, error))
        return std::nullopt;
    // Converted once, to the UTF-8 that both ImGui and SDL's clipboard expect; the loop works on
    // this copy.
    std::string text = CodePageToUtf8(memo.Text("\n"));
    bool scrollToEnd = true;
    while (window.Events()) {
        EErrorAction action = window.Frame([&] { return DrawFrame(text, fatal, scrollToEnd); });
        // Only the first frame jumps to the end; after that the user's own scrolling stays put.
        scrollToEnd = false;
        if (action == ACTION_ABORT) return ERROR_ABORT;
        if (action == ACTION_IGNORE) return ERROR_IGNORE;
        if (action == ACTION_COPY) SDL_SetClipboardText(text.c_str());
        // The frames draw the copy, so it is emptied along with the memo. Like Copy, this keeps
        // the window open.
        if (action == ACTION_CLEAR) {
            memo.Clear();
            text.clear();
        }
        SDL_Delay(15);
    }
    return ERROR_ABORT;  // the close box counts as not ignoring
}

}  // namespace qr
