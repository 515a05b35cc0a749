// The debug window's state and commands: run control, the watch list, code run
// once, the room speed, and the information windows. What the window draws is
// a view of this state; the window and the command console both drive it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qr {

/// One information window: "Global Variables", "All Instances", "Messages",
/// or "Local Variables for " + what the author typed.
struct RDebugInfo {
    enum EKind { GLOBALS, INSTANCES, MESSAGES, LOCALS } kind;
    std::string title;
    std::string query;  // LOCALS: the instance id or object name
    std::string text;   // CR LF lines
    bool visible = true;
};

struct RDebugWatch {
    std::string expression;
    std::string value;
};

/// The run state the window's commands are allowed in.
struct RDebugControls {
    bool run = false, pause = false, step = false, stop = false, restart = false;
};

/// The most local-variables windows that exist at once.
constexpr int kMaxLocalWindows = 100;

class CDebugForm {
public:
    /// Status panels 1 and 2, watch values and the visible windows, as after a
    /// step. The third panel looks at every instance: it is refreshed only when
    /// it is shown (RefreshMouse), at most as often as the window is drawn.
    void Refresh();
    /// The third panel ("mouse id: " and the id).
    void RefreshMouse();
    RDebugControls Controls() const;

    // Run control, each only when Controls() allows it.
    void Run();
    void Pause();
    void Step();
    void Restart();
    void Stop();

    /// Watches: the rows above the always-empty last row. A change of the empty
    /// row adds; deleting it does nothing; empty expressions are ignored.
    void WatchAdd(std::string_view expression);
    void WatchChange(int row, std::string_view expression);
    void WatchDelete(int row);
    void WatchClear();
    /// One expression a line; false when the file cannot be read or written.
    bool WatchLoad(const std::string& path);
    bool WatchSave(const std::string& path) const;
    const std::vector<RDebugWatch>& Watches() const { return m_watches; }

    /// Compiles and runs `code` once for a fresh temporary instance; false (and
    /// the message "COMPILE ERROR" shown) when it does not compile.
    bool Execute(std::string_view code);
    /// Sets the room speed from the answer when it is an integer.
    void SetSpeed(std::string_view answer);
    int32_t RoomSpeed() const;

    void ShowGlobals();
    void ShowInstances();
    void ShowMessages();
    /// False when 100 local-variables windows are shown already.
    bool ShowLocals(std::string_view what);
    void HideInfo(size_t index);
    const std::vector<RDebugInfo>& Infos() const { return m_infos; }

    /// A show_debug_message text: the messages window gets it and an empty line.
    void AddMessage(std::string_view text);

    const std::string& Panel(int i) const { return m_panels[i]; }
    /// The last code the author executed, offered again.
    const std::string& LastCode() const { return m_lastCode; }

    /// Forgets everything (tests).
    void Reset();

private:
    RDebugInfo& InfoOf(RDebugInfo::EKind kind, const char* title);
    void RefreshInfo(RDebugInfo& info) const;

    std::vector<RDebugWatch> m_watches;
    std::vector<RDebugInfo> m_infos;
    std::string m_messages;
    std::string m_panels[3];
    std::string m_lastCode;
};

CDebugForm& DebugForm();

}  // namespace qr
