/*
 * Plays a list of debug commands against the debug form in step with the game. Loading parses the
 * text into g_console; from then on DebugStepCompleted counts steps, and RunDueDebugCommands hands
 * the lines that have come due to RunCommand, which calls the form and prints what it holds. The
 * shared `running` flag keeps a command that itself completes a step from starting a second pass
 * over the lines.
 */
#include "debug/Debug_Console.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "debug/Debug_Form.h"
#include "world/World_State.h"

namespace qr {

namespace {

struct RDebugLine {
    int64_t afterStep;
    std::string command;
};

// `next` is the first line not yet taken, so lines run in file order whatever their step numbers:
// with steps 10 and then 3, the second waits and runs right after the first.
struct RConsole {
    bool loaded = false;
    std::vector<RDebugLine> lines;
    size_t next = 0;
    int64_t completed = 0;  // steps completed since the game started
    bool running = false;   // inside RunDueDebugCommands
} g_console;

void Print(std::string_view text) {
    std::fputs("debug: ", stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Each CR LF line of a window's text as a line of its own.
void PrintText(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        Print(std::string_view(text).substr(start, end - start));
        start = end + 2;
    }
}

void PrintInfo(RDebugInfo::EKind kind) {
    for (const RDebugInfo& info : DebugForm().Infos())
        if (info.kind == kind && info.visible) PrintText(info.text);
}

// The rest of `command` after its first `words` words.
std::string_view Rest(std::string_view command, int words) {
    // For "watch change 2 hp" and 2 words, `at` moves to 6 and then to 13, leaving "2 hp". Too few
    // words give an empty view.
    size_t at = 0;
    for (int i = 0; i < words; ++i) {
        at = command.find(' ', at);
        if (at == std::string_view::npos) return {};
        while (at < command.size() && command[at] == ' ') ++at;
    }
    return command.substr(at);
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    // The prefix must end at a word boundary: "speed 60" matches "speed", "speedy" does not. The
    // size test comes first so that no character past the end is read.
    return s.substr(0, prefix.size()) == prefix &&
           (s.size() == prefix.size() || s[prefix.size()] == ' ');
}

// Resuming from inside the main loop's own step only lifts the pause: the loop
// that is running goes on, no second one starts inside it.
void Resume() {
    if (!World().gameRunning || !World().gamePaused) return;
    if (g_console.running)
        World().gamePaused = false;
    else
        DebugForm().Run();
}

void RunCommand(std::string_view c) {
    CDebugForm& form = DebugForm();
    if (c == "run") return Resume();
    if (c == "pause") return form.Pause();
    if (c == "step") return form.Step();
    if (c == "stop") return form.Stop();
    if (c == "restart") {
        // The form's own Restart calls PlayGame when paused; going through Resume avoids that
        // inside a running loop. When the game is not paused, Resume does nothing and just the
        // request is left.
        if (!form.Controls().restart) return;
        World().roomRequest = REQUEST_RESTART;
        return Resume();
    }
    if (StartsWith(c, "watch add")) return form.WatchAdd(Rest(c, 2));
    if (StartsWith(c, "watch change")) {
        // Row and expression share `rest`: "2 x + 1" gives row 2, because atoi stops at the blank,
        // and Rest(rest, 1) leaves "x + 1".
        const std::string_view rest = Rest(c, 2);
        return form.WatchChange(std::atoi(std::string(rest).c_str()), Rest(rest, 1));
    }
    if (StartsWith(c, "watch delete"))
        return form.WatchDelete(std::atoi(std::string(Rest(c, 2)).c_str()));
    if (c == "watch clear") return form.WatchClear();
    if (StartsWith(c, "watch load")) {
        if (!form.WatchLoad(std::string(Rest(c, 2)))) Print("cannot read the watch file");
        return;
    }
    if (StartsWith(c, "watch save")) {
        if (!form.WatchSave(std::string(Rest(c, 2)))) Print("cannot write the watch file");
        return;
    }
    if (StartsWith(c, "execute")) {
        form.Execute(Rest(c, 1));
        return;
    }
    if (StartsWith(c, "speed")) return form.SetSpeed(Rest(c, 1));
    if (c == "show globals") return form.ShowGlobals(), PrintInfo(RDebugInfo::GLOBALS);
    if (c == "show instances") return form.ShowInstances(), PrintInfo(RDebugInfo::INSTANCES);
    if (c == "show messages") return form.ShowMessages(), PrintInfo(RDebugInfo::MESSAGES);
    if (StartsWith(c, "show locals")) {
        if (form.ShowLocals(Rest(c, 2))) {
            for (const RDebugInfo& info : form.Infos())
                if (info.kind == RDebugInfo::LOCALS && info.visible && info.query == Rest(c, 2)) {
                    PrintText(info.text);
                    break;
                }
        }
        return;
    }
    if (c == "print watches") {
        form.Refresh();
        for (const RDebugWatch& w : form.Watches()) Print(w.expression + " = " + w.value);
        return;
    }
    if (c == "print status") {
        form.Refresh();
        form.RefreshMouse();
        for (int i = 0; i < 3; ++i) Print(form.Panel(i));
        return;
    }
    Print("unknown command: " + std::string(c));
}

}  // namespace

bool LoadDebugCommands(const std::string& hostPath, std::string& error) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        error = "cannot read " + hostPath;
        return false;
    }
    std::vector<RDebugLine> lines;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] == '#') continue;
        char* end = nullptr;
        const long long step = std::strtoll(line.c_str() + start, &end, 10);
        // A step must be a number of 0 or more with a blank right after it: "5 run" passes, while
        // "5run", "5" and "-1 run" fail the whole load.
        if (end == line.c_str() + start || step < 0 || *end != ' ') {
            error = hostPath + " line " + std::to_string(number) + ": expected AFTER_STEP COMMAND";
            return false;
        }
        std::string command(end);
        command.erase(0, command.find_first_not_of(' '));
        lines.push_back({step, command});
    }
    // Reached only when all lines have parsed, so a bad file leaves the earlier commands and their
    // progress as they were. Success sets the step count back to 0.
    g_console = RConsole();
    g_console.loaded = true;
    g_console.lines = std::move(lines);
    return true;
}

bool DebugCommandsLoaded() {
    return g_console.loaded;
}

void DebugStepCompleted() {
    // Refreshing before the commands run lets them see this step's values. During a `step` command
    // the pass already running picks up the new count: after "0 step", a line for step 1 is due at
    // once.
    ++g_console.completed;
    DebugForm().Refresh();
    if (!g_console.running) RunDueDebugCommands();
}

void RunDueDebugCommands() {
    if (!g_console.loaded || g_console.running) return;
    g_console.running = true;
    while (g_console.next < g_console.lines.size() &&
           g_console.lines[g_console.next].afterStep <= g_console.completed &&
           World().gameRunning) {
        // `next` moves on before the command runs, so no line is taken twice. Once a command ends
        // the game, the loop's gameRunning test leaves the later lines unrun.
        const std::string command = g_console.lines[g_console.next++].command;
        RunCommand(command);
    }
    // Nobody is left to resume a paused game.
    if (g_console.next >= g_console.lines.size() && World().gamePaused) World().gamePaused = false;
    g_console.running = false;
}

}  // namespace qr
