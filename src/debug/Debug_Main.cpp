/*
 * Connects the running game to its debug window through the world hooks. After a step the debug
 * form is refreshed, or the loaded debug commands are told of the step, and the window is redrawn
 * if enough time has passed. A draw copies the form's state into a picture, hands it to the window
 * and carries out the requests that come back. Those requests can run the game again, so drawing
 * may nest inside itself. The shared state is one global record whose empty window pointer means
 * that nothing is drawn.
 */
#include "debug/Debug_Main.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "data/Game_Session.h"
#include "debug/Debug_Console.h"
#include "debug/Debug_Form.h"
#include "platform/Platform_DebugWindow.h"
#include "platform/Platform_Files.h"
#include "world/World_Hooks.h"
#include "world/World_State.h"

namespace qr {

namespace {

// The window is drawn at most this often while the game runs.
constexpr auto kFrameInterval = std::chrono::milliseconds(50);

struct RDebugMain {
    std::unique_ptr<DebugWindow> window;
    std::chrono::steady_clock::time_point lastFrame;
    bool handling = false;  // an event's requests are being carried out
    bool canPrint = false;
} g_debug;

// Tries each folder of PATH in turn and stops at the first one that holds lp. For "/usr/bin::/bin"
// it tests /usr/bin/lp, skips the empty entry, then tests /bin/lp.
bool LpInstalled() {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        if (!folder.empty() && files::FileExists(files::HostToGame(folder + "/lp"))) return true;
        // With no further colon, the entry just tested was the last one, and an empty rest ends
        // the loop.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

RDebugPicture Picture() {
    CDebugForm& form = DebugForm();
    form.RefreshMouse();
    RDebugPicture p;
    for (const RDebugWatch& w : form.Watches()) p.watches.push_back({w.expression, w.value});
    for (int i = 0; i < 3; ++i) p.panels[i] = form.Panel(i);
    const RDebugControls c = form.Controls();
    p.canRun = c.run;
    p.canPause = c.pause;
    p.canStep = c.step;
    p.canStop = c.stop;
    p.canRestart = c.restart;
    p.canPrint = g_debug.canPrint;
    // Hidden infos are copied too, with their flag, so positions in the picture match the
    // positions in Infos() that SaveInfo and PrintInfo use.
    for (const RDebugInfo& info : form.Infos())
        p.infos.push_back({info.title, info.text, info.visible});
    p.speed = std::to_string(form.RoomSpeed());
    p.lastCode = form.LastCode();
    return p;
}

void SaveInfo(size_t index, const std::string& path) {
    const auto& infos = DebugForm().Infos();
    // Also catches a negative row: cast to size_t, -1 becomes the largest value and fails this
    // test.
    if (index >= infos.size()) return;
    // Binary mode writes the line ends as they are. The temporary stream closes at the end of this
    // statement, so PrintInfo can hand over a complete file.
    std::ofstream(files::MapPath(path), std::ios::binary) << infos[index].text;
}

void PrintInfo(size_t index) {
    const auto& infos = DebugForm().Infos();
    if (index >= infos.size() || !g_debug.canPrint) return;
    const std::string file = Session().tempFolder + "\\debug_print.txt";
    SaveInfo(index, file);
    files::TheLauncher().RunProgram("lp", "\"" + file + "\"", "", false, {});
}

void Carry(const RDebugRequest& r) {
    CDebugForm& form = DebugForm();
    switch (r.action) {
        case DEBUG_RUN:
            return form.Run();
        case DEBUG_PAUSE:
            return form.Pause();
        case DEBUG_STEP:
            return form.Step();
        case DEBUG_RESTART:
            return form.Restart();
        case DEBUG_STOP:
            return form.Stop();
        case DEBUG_WATCH_ADD:
            return form.WatchAdd(r.text);
        case DEBUG_WATCH_CHANGE:
            return form.WatchChange(r.row, r.text);
        case DEBUG_WATCH_DELETE:
            return form.WatchDelete(r.row);
        case DEBUG_WATCH_CLEAR:
            return form.WatchClear();
        case DEBUG_WATCH_LOAD:
            form.WatchLoad(r.text);
            return;
        case DEBUG_WATCH_SAVE:
            form.WatchSave(r.text);
            return;
        case DEBUG_EXECUTE:
            form.Execute(r.text);
            return;
        case DEBUG_SPEED:
            return form.SetSpeed(r.text);
        case DEBUG_SHOW_GLOBALS:
            return form.ShowGlobals();
        case DEBUG_SHOW_LOCALS:
            form.ShowLocals(r.text);
            return;
        case DEBUG_SHOW_INSTANCES:
            return form.ShowInstances();
        case DEBUG_SHOW_MESSAGES:
            return form.ShowMessages();
        case DEBUG_HIDE_INFO:
            return form.HideInfo(size_t(r.row));
        case DEBUG_SAVE_INFO:
            return SaveInfo(size_t(r.row), r.text);
        case DEBUG_PRINT_INFO:
            return PrintInfo(size_t(r.row));
        case DEBUG_CLOSE:
            // A paused game is stopped first. The window itself stays until DrawWindow has gone
            // through the remaining requests.
            if (World().gamePaused) form.Stop();
            return;
    }
}

// Draws the window and carries out what the author asked for. A request may
// run the game (Run, Step), which draws the window again from inside.
void DrawWindow() {
    if (!g_debug.window) return;
    // Set before the requests run, so that steps made inside a request measure their interval from
    // this draw.
    g_debug.lastFrame = std::chrono::steady_clock::now();
    // The requests are held locally, so a nested draw has its own list and leaves this one alone.
    const std::vector<RDebugRequest> requests = g_debug.window->Frame(Picture());
    bool close = false;
    for (const RDebugRequest& r : requests) {
        Carry(r);
        close = close || r.action == DEBUG_CLOSE;
    }
    // A nested draw may already have closed the window; resetting an empty pointer again does
    // nothing.
    if (close) CloseDebugWindow();
}

void OnWindowEvent() {
    // This stops nested window events only. AfterStep calls DrawWindow directly and still draws
    // while a request is running.
    if (g_debug.handling) return;  // the game runs inside a request: its steps draw
    g_debug.handling = true;
    DrawWindow();
    g_debug.handling = false;
}

void AfterStep() {
    if (DebugCommandsLoaded())
        DebugStepCompleted();
    else
        DebugForm().Refresh();
    // With steps 10 ms apart, the fifth step after a draw reaches 50 ms and draws again.
    if (g_debug.window && std::chrono::steady_clock::now() - g_debug.lastFrame >= kFrameInterval)
        DrawWindow();
}

void DebugMessage(std::string_view text) {
    DebugForm().AddMessage(text);
}

}  // namespace

void ShowDebugWindow() {
    RWorldHooks& hooks = WorldHooks();
    // The hooks are set before the headless return, so debug commands and messages work without a
    // window.
    hooks.afterStep = AfterStep;
    hooks.loopStart = RunDueDebugCommands;
    hooks.debugMessage = DebugMessage;
    DebugForm().Refresh();
    if (Session().headless) return;
    std::string error;
    g_debug.window = OpenDebugWindow(error);
    if (!g_debug.window) return;
    // Must precede the first draw, because Picture copies this flag.
    g_debug.canPrint = LpInstalled();
    g_debug.window->SetEventHandler(OnWindowEvent);
    DrawWindow();
}

// The hooks stay installed: later steps still refresh the form, and the empty pointer makes them
// skip drawing.
void CloseDebugWindow() {
    g_debug.window.reset();
}

}  // namespace qr
