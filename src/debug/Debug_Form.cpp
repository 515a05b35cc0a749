/*
 * Holds what the debug window shows and carries out its commands on the running game. The run
 * control methods first ask Controls, which derives what is allowed from the world state, and then
 * call the game loop. Watches and information windows are filled when they are added or shown, and
 * Refresh evaluates them again later. Code typed by the author goes through Execute, which
 * SetSpeed uses too.
 */
#include "debug/Debug_Form.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include "debug/Debug_Text.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Code_Main.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "world/Game_Loop.h"
#include "world/Room_Run.h"
#include "world/World_Instances.h"
#include "world/World_State.h"

namespace qr {

namespace {

bool ParseInteger(std::string_view text, int64_t& out) {
    const std::string s(text);
    char* end = nullptr;
    // Without this test an empty text would pass as 0, since strtoll stops at its terminator. The
    // last check demands that the whole text was used: "30" passes, "30x" does not.
    if (s.empty()) return false;
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0';
}

}  // namespace

CDebugForm& DebugForm() {
    static CDebugForm form;
    return form;
}

void CDebugForm::Reset() {
    *this = CDebugForm();
}

RDebugControls CDebugForm::Controls() const {
    const RWorldState& w = World();
    RDebugControls c;
    c.run = w.gameRunning && w.gamePaused;
    c.pause = w.gameRunning && !w.gamePaused;
    c.step = c.run;
    c.stop = c.restart = w.gameRunning;
    return c;
}

void CDebugForm::Run() {
    if (Controls().run) PlayGame();
}
void CDebugForm::Pause() {
    if (Controls().pause) PauseGame();
}
void CDebugForm::Step() {
    if (Controls().step) DebugStep();
}
void CDebugForm::Stop() {
    if (Controls().stop) StopGame();
}
void CDebugForm::Restart() {
    if (!Controls().restart) return;
    // The request is set before PlayGame so that it is already in place when the game goes on. A
    // game that is not paused gets just the request.
    World().roomRequest = REQUEST_RESTART;
    if (World().gamePaused) PlayGame();
}

void CDebugForm::RefreshMouse() {
    const int32_t id = InstanceUnderMouse();
    m_panels[2] = "mouse id: " + (id >= 0 ? std::to_string(id) : std::string());
}

void CDebugForm::Refresh() {
    const RWorldState& w = World();
    m_panels[0] = std::to_string(w.fps) + " fps";
    m_panels[1] = std::to_string(w.running ? w.running->InstanceCount() : 0) + " inst";
    // The views point into m_watches, so its rows must stay put until the evaluation returns.
    // `values` has one slot per watch in the same order, which lets the results be moved back by
    // index.
    std::vector<std::string_view> expressions;
    std::vector<std::string> values(m_watches.size());
    for (const RDebugWatch& watch : m_watches) expressions.push_back(watch.expression);
    DebugEvaluateAll(expressions, values.data());
    for (size_t i = 0; i < m_watches.size(); ++i) m_watches[i].value = std::move(values[i]);
    for (RDebugInfo& info : m_infos)
        if (info.visible) RefreshInfo(info);
}

void CDebugForm::RefreshInfo(RDebugInfo& info) const {
    switch (info.kind) {
        case RDebugInfo::GLOBALS:
            info.text = GlobalVariablesText();
            break;
        case RDebugInfo::INSTANCES:
            info.text = AllInstancesText();
            break;
        case RDebugInfo::LOCALS:
            info.text = LocalVariablesText(info.query);
            break;
        case RDebugInfo::MESSAGES:
            info.text = m_messages;
            break;
    }
}

void CDebugForm::WatchAdd(std::string_view expression) {
    if (expression.empty()) return;
    m_watches.push_back({std::string(expression), DebugEvaluate(expression)});
}

void CDebugForm::WatchChange(int row, std::string_view expression) {
    // With two watches, rows 0 and 1 are replaced, while row 2, the empty last row, or a negative
    // row adds a new watch.
    if (row < 0 || size_t(row) >= m_watches.size()) return WatchAdd(expression);
    if (expression.empty()) return;
    m_watches[size_t(row)] = {std::string(expression), DebugEvaluate(expression)};
}

void CDebugForm::WatchDelete(int row) {
    if (row >= 0 && size_t(row) < m_watches.size()) m_watches.erase(m_watches.begin() + row);
}

void CDebugForm::WatchClear() {
    m_watches.clear();
}

bool CDebugForm::WatchLoad(const std::string& path) {
    std::ifstream in(files::MapPath(path), std::ios::binary);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        // WatchSave ends its lines with CR LF and the file is read in binary, so the CR would
        // otherwise become part of the expression. Loaded watches are appended to those present;
        // blank lines are dropped by WatchAdd.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        WatchAdd(line);
    }
    return true;
}

bool CDebugForm::WatchSave(const std::string& path) const {
    std::ofstream out(files::MapPath(path), std::ios::binary);
    for (const RDebugWatch& w : m_watches) out << w.expression << "\r\n";
    return bool(out);
}

bool CDebugForm::Execute(std::string_view code) {
    if (code.empty()) return true;
    // Stored before compiling, so code that fails to compile is still offered again for
    // correction. Empty code returns earlier and leaves the previous text in place.
    m_lastCode = std::string(code);
    CCode compiled(code, false);
    if (!compiled.Compile()) {
        ClearCodeError();
        TheDialogs().ShowMessage("COMPILE ERROR");
        return false;
    }
    // The temporary instance is passed for both instance arguments and must be freed after the
    // run. The result value is dropped, and true means that the code compiled, not that it ran
    // without an error.
    CInstance* temp = MakeTemporaryInstance();
    RValue result;
    ExecuteCodeReporting(temp, temp, compiled, result);
    FreeTemporaryInstance(temp);
    return true;
}

int32_t CDebugForm::RoomSpeed() const {
    return int32_t(std::atoi(DebugEvaluate("room_speed").c_str()));
}

void CDebugForm::SetSpeed(std::string_view answer) {
    int64_t speed;
    if (!ParseInteger(answer, speed)) return;
    // The assignment is built from the parsed number, not from the raw answer. Because it runs
    // through Execute, it also replaces LastCode: the answer "60" leaves "room_speed = 60" there.
    Execute("room_speed = " + std::to_string(speed));
}

RDebugInfo& CDebugForm::InfoOf(RDebugInfo::EKind kind, const char* title) {
    for (RDebugInfo& info : m_infos)
        if (info.kind == kind) return info;
    // Appending can move the windows in memory, so a reference or pointer taken from m_infos
    // earlier must not be used after this.
    m_infos.push_back({kind, title, "", "", true});
    return m_infos.back();
}

void CDebugForm::ShowGlobals() {
    RDebugInfo& info = InfoOf(RDebugInfo::GLOBALS, "Global Variables");
    info.visible = true;
    RefreshInfo(info);
}

void CDebugForm::ShowInstances() {
    RDebugInfo& info = InfoOf(RDebugInfo::INSTANCES, "All Instances");
    info.visible = true;
    RefreshInfo(info);
}

void CDebugForm::ShowMessages() {
    RDebugInfo& info = InfoOf(RDebugInfo::MESSAGES, "Messages");
    info.visible = true;
    RefreshInfo(info);
}

bool CDebugForm::ShowLocals(std::string_view what) {
    RDebugInfo* window = nullptr;
    int count = 0;
    for (RDebugInfo& info : m_infos) {
        if (info.kind != RDebugInfo::LOCALS) continue;
        ++count;
        // HideInfo keeps hidden windows in the list, so the first hidden one is reused before a
        // new one is made. The limit thus matters only when none is hidden: with 100 windows and
        // one hidden, the call still succeeds.
        if (!window && !info.visible) window = &info;
    }
    if (!window) {
        if (count >= kMaxLocalWindows) return false;
        m_infos.push_back({RDebugInfo::LOCALS, "", "", "", true});
        window = &m_infos.back();
    }
    window->title = "Local Variables for " + std::string(what);
    window->query = std::string(what);
    window->visible = true;
    RefreshInfo(*window);
    return true;
}

void CDebugForm::HideInfo(size_t index) {
    if (index < m_infos.size()) m_infos[index].visible = false;
}

void CDebugForm::AddMessage(std::string_view text) {
    // The log grows even while no messages window exists, so one opened later shows the earlier
    // messages too. Hidden messages windows are also kept current here, unlike in Refresh.
    m_messages += std::string(text) + "\r\n\r\n";
    for (RDebugInfo& info : m_infos)
        if (info.kind == RDebugInfo::MESSAGES) info.text = m_messages;
}

}  // namespace qr
