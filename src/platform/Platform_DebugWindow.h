// The debug window of a debug-mode game: a small window beside the game window
// that shows the state the debug subsystem keeps and hands back what the author
// asked for. The questions it asks (expressions, code, speed, file names) are
// answered inside the window, so every request arrives with its answer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qr {

enum EDebugAction {
    DEBUG_RUN,
    DEBUG_PAUSE,
    DEBUG_STEP,
    DEBUG_RESTART,
    DEBUG_STOP,
    DEBUG_WATCH_ADD,     ///< text: the expression
    DEBUG_WATCH_CHANGE,  ///< row, text
    DEBUG_WATCH_DELETE,  ///< row
    DEBUG_WATCH_CLEAR,
    DEBUG_WATCH_LOAD,  ///< text: the file name
    DEBUG_WATCH_SAVE,  ///< text: the file name
    DEBUG_EXECUTE,     ///< text: the code
    DEBUG_SPEED,       ///< text: the answer
    DEBUG_SHOW_GLOBALS,
    DEBUG_SHOW_LOCALS,  ///< text: the instance id or object name
    DEBUG_SHOW_INSTANCES,
    DEBUG_SHOW_MESSAGES,
    DEBUG_HIDE_INFO,   ///< row: the information window
    DEBUG_SAVE_INFO,   ///< row: the information window, text: the file name
    DEBUG_PRINT_INFO,  ///< row: the information window
    DEBUG_CLOSE,       ///< the window's close box
};

struct RDebugRequest {
    EDebugAction action;
    int row = -1;
    std::string text;
};

/// What the window shows (texts in the game's code page, lines ended by CR LF).
struct RDebugPicture {
    struct RWatch {
        std::string expression, value;
    };
    struct RInfo {
        std::string title, text;
        bool visible = false;
    };
    std::vector<RWatch> watches;
    std::string panels[3];
    bool canRun = false, canPause = false, canStep = false, canStop = false, canRestart = false;
    bool canPrint = false;
    std::vector<RInfo> infos;
    std::string speed;     ///< offered as the answer to "Set Speed"
    std::string lastCode;  ///< offered again by "Execute Code"
};

class DebugWindow {
public:
    virtual ~DebugWindow() = default;
    /// Draws `picture` once and returns the requests made since the last frame.
    virtual std::vector<RDebugRequest> Frame(const RDebugPicture& picture) = 0;
    /// Called after the window took an event (while the game is paused nothing
    /// else draws it).
    virtual void SetEventHandler(std::function<void()> handler) = 0;
};

/// The window at screen position (10, 10), always on top; null when no window
/// can be opened (no display), with the reason in `error`.
std::unique_ptr<DebugWindow> OpenDebugWindow(std::string& error);

}  // namespace qr
