// The debug window: a second SDL window with an OpenGL context of its own, drawn
// with Dear ImGui. Menus, tool bar, watch grid and status bar as the debug form
// lays them out; its questions are modal pop-ups inside the window, and the
// information windows float inside it.
#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cstring>

#include "platform/Platform_DebugWindow.h"
#include "platform/sdl/Sdl_Events.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

// Draws the debugger's view from the picture passed to each Frame call and returns what the user
// asked for as a list of requests, without carrying any of them out. SDL events arrive through a
// listener and feed the ImGui context; menus, buttons and pop-ups add to m_requests while drawing,
// and Frame hands the list over. Input that needs text goes through Ask, which stores one question
// that Question shows until it is answered or dropped. Frame and OnEvent borrow the current ImGui
// context, Frame the current OpenGL context too, and switch back afterwards.
constexpr int kWidth = 420;
constexpr int kHeight = 360;

// A question in progress: what answering it requests.
struct RQuestion {
    EDebugAction action;
    int row = -1;
    std::string caption, prompt;
    // ImGui edits this buffer in place as UTF-8; the text is converted to the code page when it is
    // accepted.
    char answer[1024] = {};
    // Set once OpenPopup has been called, which must happen once per question and not every frame.
    bool opened = false;
};

class CSdlDebugWindow : public DebugWindow {
public:
    ~CSdlDebugWindow() override {
        // The listener captures this object, so it goes first; zero means that none was added.
        if (m_listener) RemoveSdlListener(m_listener);
        if (m_imgui) {
            ImGuiContext* previous = ImGui::GetCurrentContext();
            ImGui::SetCurrentContext(m_imgui);
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext(m_imgui);
            // The destroyed context must not become current again if it was the current one.
            if (previous != m_imgui) ImGui::SetCurrentContext(previous);
        }
        if (m_gl) SDL_GL_DeleteContext(m_gl);
        if (m_window) SDL_DestroyWindow(m_window);
    }

    bool Open(std::string& error) {
        // Creating the new OpenGL context makes it current, so the game's window and context are
        // remembered here and put back below.
        SDL_Window* gameWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext gameGl = SDL_GL_GetCurrentContext();
        m_window =
            SDL_CreateWindow("Debug Information", 10, 10, kWidth, kHeight,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_RESIZABLE);
        m_gl = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        if (!m_gl) {
            error = SDL_GetError();
            return false;
        }
        ImGuiContext* previous = ImGui::GetCurrentContext();
        m_imgui = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsLight();
        ImGui_ImplSDL2_InitForOpenGL(m_window, m_gl);
        ImGui_ImplOpenGL3_Init("#version 330 core");
        ImGui::SetCurrentContext(previous);
        if (gameWindow) SDL_GL_MakeCurrent(gameWindow, gameGl);
        const Uint32 id = SDL_GetWindowID(m_window);
        m_listener = AddSdlListener([this, id](const SDL_Event& e) { OnEvent(e, id); });
        return true;
    }

    std::vector<RDebugRequest> Frame(const RDebugPicture& picture) override {
        SDL_Window* gameWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext gameGl = SDL_GL_GetCurrentContext();
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_imgui);
        SDL_GL_MakeCurrent(m_window, m_gl);
        // Both backends start their frame before ImGui does, so that it works with the current
        // display size and input.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        Draw(picture);
        ImGui::Render();
        const ImGuiIO& io = ImGui::GetIO();
        glViewport(0, 0, int(io.DisplaySize.x), int(io.DisplaySize.y));
        glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(m_window);
        ImGui::SetCurrentContext(previous);
        if (gameWindow) SDL_GL_MakeCurrent(gameWindow, gameGl);
        // The swap empties the queue, so each request is returned once, in the order it was made.
        std::vector<RDebugRequest> out;
        out.swap(m_requests);
        return out;
    }

    void SetEventHandler(std::function<void()> handler) override { m_onEvent = std::move(handler); }

private:
    // Only this window's events reach its ImGui context.
    void OnEvent(const SDL_Event& e, Uint32 id) {
        Uint32 target = 0;
        switch (e.type) {
            case SDL_WINDOWEVENT:
                target = e.window.windowID;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                target = e.key.windowID;
                break;
            case SDL_TEXTINPUT:
                target = e.text.windowID;
                break;
            case SDL_MOUSEMOTION:
                target = e.motion.windowID;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                target = e.button.windowID;
                break;
            case SDL_MOUSEWHEEL:
                target = e.wheel.windowID;
                break;
            default:
                return;
        }
        if (target != id) return;
        // The close button only files a request; the window stays until its owner destroys the
        // object.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
            m_requests.push_back({DEBUG_CLOSE, -1, {}});
            if (m_onEvent) m_onEvent();
            return;
        }
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(m_imgui);
        ImGui_ImplSDL2_ProcessEvent(&e);
        ImGui::SetCurrentContext(previous);
        if (m_onEvent) m_onEvent();
    }

    void Request(EDebugAction action, int row = -1, std::string text = {}) {
        m_requests.push_back({action, row, std::move(text)});
    }

    // Stores the question and leaves the pop-up to Question, which Draw calls inside the main
    // window. A new question replaces one still pending. The buffer starts zeroed and at most 1023
    // bytes are copied, so the last byte stays a terminator.
    void Ask(EDebugAction action, const char* caption, const char* prompt,
             const std::string& offered = {}, int row = -1) {
        m_question = RQuestion{action, row, caption, prompt};
        std::strncpy(m_question.answer, CodePageToUtf8(offered).c_str(),
                     sizeof m_question.answer - 1);
        m_asking = true;
    }

    void AskExpression(EDebugAction action, int row, const std::string& offered) {
        Ask(action, "Provide an expression.", "Please type in the expression", offered, row);
    }

    // One table serves both the menu and the tool bar, so captions, enabled states and actions
    // agree; the hints appear on the buttons only.
    void RunItems(const RDebugPicture& p, bool menu) {
        struct RItem {
            const char* caption;
            const char* hint;
            bool enabled;
            EDebugAction action;
        } items[] = {
            {"Run", "Run the game", p.canRun, DEBUG_RUN},
            {"Pause", "Pause the game", p.canPause, DEBUG_PAUSE},
            {"Step", "Do one step of the game", p.canStep, DEBUG_STEP},
            {"Restart", "Restart the game", p.canRestart, DEBUG_RESTART},
            {"Stop", "End the game", p.canStop, DEBUG_STOP},
        };
        for (const RItem& item : items) {
            if (menu) {
                if (ImGui::MenuItem(item.caption, nullptr, false, item.enabled))
                    Request(item.action);
                continue;
            }
            if (!item.enabled) ImGui::BeginDisabled();
            if (ImGui::Button(item.caption)) Request(item.action);
            if (!item.enabled) ImGui::EndDisabled();
            // A disabled button reports no hover by default, and its hint is wanted then too.
            if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                ImGui::SetTooltip("%s", item.hint);
            // This also follows the last button, which is why Draw calls NewLine afterwards.
            ImGui::SameLine();
        }
    }

    void WatchItems(const RDebugPicture& p) {
        if (ImGui::MenuItem("Add")) AskExpression(DEBUG_WATCH_ADD, -1, "");
        if (ImGui::MenuItem("Change")) ChangeSelected(p);
        // The row goes out as it stands: -1 before any selection, or the watch count for the empty
        // last row.
        if (ImGui::MenuItem("Delete")) Request(DEBUG_WATCH_DELETE, m_selected);
        if (ImGui::MenuItem("Clear")) Request(DEBUG_WATCH_CLEAR);
        if (ImGui::MenuItem("Load"))
            Ask(DEBUG_WATCH_LOAD, "Load watches", "Please type in the file name");
        if (ImGui::MenuItem("Save"))
            Ask(DEBUG_WATCH_SAVE, "Save watches", "Please type in the file name");
    }

    // With three watches, rows 0 to 2 are changed; row 3, the empty one, and -1 lead to adding.
    // The check also catches a selection left over from a longer list.
    void ChangeSelected(const RDebugPicture& p) {
        if (m_selected >= 0 && size_t(m_selected) < p.watches.size())
            AskExpression(DEBUG_WATCH_CHANGE, m_selected, p.watches[size_t(m_selected)].expression);
        else
            AskExpression(DEBUG_WATCH_ADD, -1, "");
    }

    void ToolItems(const RDebugPicture& p) {
        if (ImGui::MenuItem("Execute Code"))
            Ask(DEBUG_EXECUTE, "Execute some code.", "Please type in the code", p.lastCode);
        if (ImGui::MenuItem("Set Speed"))
            Ask(DEBUG_SPEED, "Changing Game Speed.", "Please provide the new speed", p.speed);
        ImGui::Separator();
        if (ImGui::MenuItem("Show Global Variables")) Request(DEBUG_SHOW_GLOBALS);
        if (ImGui::MenuItem("Show Local Variables"))
            Ask(DEBUG_SHOW_LOCALS, "Showing Local Variables.",
                "Please provide the instance id or object name.");
        if (ImGui::MenuItem("Show Instances")) Request(DEBUG_SHOW_INSTANCES);
        if (ImGui::MenuItem("Show Messages")) Request(DEBUG_SHOW_MESSAGES);
    }

    void WatchGrid(const RDebugPicture& p) {
        // Used as a negative height, this leaves one line free below the grid for the status bar.
        const float status = ImGui::GetFrameHeightWithSpacing();
        if (!ImGui::BeginTable(
                "##watches", 2,
                ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY | ImGuiTableFlags_Resizable,
                ImVec2(0, -status)))
            return;
        ImGui::TableSetupColumn("Expression");
        ImGui::TableSetupColumn("Value");
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableHeadersRow();
        for (size_t i = 0; i <= p.watches.size(); ++i) {  // and the empty last row
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            const bool empty = i == p.watches.size();
            const std::string expression =
                empty ? std::string() : CodePageToUtf8(p.watches[i].expression);
            // Equal expressions would share an identifier; the row number keeps them apart and
            // gives the empty row one of its own.
            ImGui::PushID(int(i));
            if (ImGui::Selectable(
                    expression.c_str(), m_selected == int(i),
                    ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
                m_selected = int(i);
                // m_selected already names this row, so a double click edits it, or adds a watch
                // from the empty one.
                if (ImGui::IsMouseDoubleClicked(0)) ChangeSelected(p);
            }
            ImGui::PopID();
            ImGui::TableNextColumn();
            if (!empty) ImGui::TextUnformatted(CodePageToUtf8(p.watches[i].value).c_str());
        }
        ImGui::EndTable();
    }

    void StatusBar(const RDebugPicture& p) {
        // The widths are distances between panel starts: from x = 8 the panels begin at 8, 68 and
        // 128. The third width moves nothing.
        const float widths[3] = {60, 60, 200};
        float x = ImGui::GetCursorPosX();
        for (int i = 0; i < 3; ++i) {
            ImGui::SetCursorPosX(x);
            ImGui::TextUnformatted(CodePageToUtf8(p.panels[i]).c_str());
            x += widths[i];
            if (i < 2) ImGui::SameLine();
        }
    }

    // Does its work only while a question is pending. OpenPopup and BeginPopupModal must see the
    // same identifier stack, so both are called here and not in the menu or window that asked.
    void Question() {
        if (!m_asking) return;
        const std::string id = m_question.caption + "##question";
        if (!m_question.opened) {
            ImGui::OpenPopup(id.c_str());
            m_question.opened = true;
        }
        if (!ImGui::BeginPopupModal(id.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            // ImGui no longer has the pop-up open, so the question is dropped without a request.
            m_asking = false;
            return;
        }
        ImGui::TextUnformatted(m_question.prompt.c_str());
        // Focus goes to the next widget, the input field, when the pop-up appears; asking for it
        // in each frame would keep pulling it back there.
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        const bool entered =
            ImGui::InputText("##answer", m_question.answer, sizeof m_question.answer,
                             ImGuiInputTextFlags_EnterReturnsTrue);
        if (ImGui::Button("OK") || entered) {
            const std::string answer = Utf8ToCodePage(m_question.answer);
            // An empty answer closes the pop-up like Cancel, with no request.
            if (!answer.empty()) Request(m_question.action, m_question.row, answer);
            m_asking = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
            m_asking = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }

    // Draw calls this after ending the main window, so each text gets a window of its own. The
    // index in infos travels as the row of the requests, hidden entries included.
    void InfoWindows(const RDebugPicture& p) {
        for (size_t i = 0; i < p.infos.size(); ++i) {
            const RDebugPicture::RInfo& info = p.infos[i];
            if (!info.visible) continue;
            bool open = true;
            // New windows open in a cascade below the tool bar.
            const float offset = 24.0f * float(i % 8);
            // Entry 9 gets offset 24 and starts at (54, 94). Position and size apply to the first
            // use only, so a window the user has moved stays put.
            ImGui::SetNextWindowPos(ImVec2(30 + offset, 70 + offset), ImGuiCond_FirstUseEver);
            ImGui::SetNextWindowSize(ImVec2(340, 240), ImGuiCond_FirstUseEver);
            // The index separates windows with equal titles. The whole string is the identifier,
            // so a changed title counts as a new window.
            const std::string title = CodePageToUtf8(info.title) + "##info" + std::to_string(i);
            if (ImGui::Begin(title.c_str(), &open)) {
                // Question has already run in this frame, so the pop-up appears in the next one.
                if (ImGui::Button("Save"))
                    Ask(DEBUG_SAVE_INFO, "Save the text", "Please type in the file name", "",
                        int(i));
                ImGui::SameLine();
                if (!p.canPrint) ImGui::BeginDisabled();
                if (ImGui::Button("Print")) Request(DEBUG_PRINT_INFO, int(i));
                if (!p.canPrint) ImGui::EndDisabled();
                ImGui::BeginChild("##text", ImVec2(0, 0), true,
                                  ImGuiWindowFlags_HorizontalScrollbar);
                const std::string text = CodePageToUtf8(info.text);
                ImGui::TextUnformatted(text.data(), text.data() + text.size());
                ImGui::EndChild();
            }
            // End is due even when Begin returns false, as for a collapsed window, unlike the ends
            // of menus and pop-ups.
            ImGui::End();
            // The window is not hidden here: it goes away once a later picture marks it as not
            // visible.
            if (!open) Request(DEBUG_HIDE_INFO, int(i));
        }
    }

    void Draw(const RDebugPicture& p) {
        const ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        // This window fills the whole display, and NoBringToFrontOnFocus keeps a click on it from
        // covering the information windows.
        ImGui::Begin("##debug", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBringToFrontOnFocus);
        if (ImGui::BeginMenuBar()) {
            if (ImGui::BeginMenu("Run")) {
                RunItems(p, true);
                ImGui::EndMenu();
            }
            if (ImGui::BeginMenu("Watch")) {
                WatchItems(p);
                ImGui::EndMenu();
            }
            if (ImGui::BeginMenu("Tools")) {
                ToolItems(p);
                ImGui::EndMenu();
            }
            ImGui::EndMenuBar();
        }
        RunItems(p, false);
        ImGui::NewLine();
        WatchGrid(p);
        StatusBar(p);
        Question();
        ImGui::End();
        InfoWindows(p);
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_gl = nullptr;
    ImGuiContext* m_imgui = nullptr;
    int m_listener = 0;
    int m_selected = -1;
    bool m_asking = false;
    RQuestion m_question{DEBUG_WATCH_ADD, -1, {}, {}};
    std::vector<RDebugRequest> m_requests;
    std::function<void()> m_onEvent;
};

}  // namespace

std::unique_ptr<DebugWindow> OpenDebugWindow(std::string& error) {
    auto window = std::make_unique<CSdlDebugWindow>();
    // On failure the destructor releases whatever Open had created by then.
    if (!window->Open(error)) return nullptr;
    return window;
}

}  // namespace qr
