#include "lang/Code_Error.h"

#include <cstdio>
#include <fstream>

#include "data/Game_Data.h"
#include "data/Game_Settings.h"
#include "lang/Code_Main.h"
#include "lang/Lang_Hooks.h"

namespace qr {

bool g_gameEndRequested = false;
RErrorContext g_errorContext;

namespace {

struct RErrorState {
    std::string located;    // its message
    RCodeErrorSite site;    // where it was raised
    bool occurred = false;  // error_occurred
    std::string last;       // error_last
    bool firstLogWrite = true;
    bool fatalStop = false;
};

RErrorState g_errorState;

// Read on every action and event: a plain global, inlined.
inline RErrorState& State() {
    return g_errorState;
}

EErrorChoice DefaultErrorWindow(std::string_view text, bool) {
    std::fprintf(stderr, "error: %.*s\n", int(text.size()), text.data());
    return EErrorChoice::Abort;
}
void DefaultPlainMessage(std::string_view text) {
    std::fprintf(stderr, "message: %.*s\n", int(text.size()), text.data());
}
std::string DefaultEventName(int32_t, int32_t) {
    return "<Unknown Event>";
}

EErrorChoice ErrorWindow(std::string_view text, bool fatal) {
    const TErrorWindowHandler h = LanguageHooks().errorWindow;
    return h ? h(text, fatal) : DefaultErrorWindow(text, fatal);
}
void InputClear() {
    if (const TInputClearHandler h = LanguageHooks().inputClear) h();
}
std::string EventName(int32_t type, int32_t number) {
    const TEventNameHandler h = LanguageHooks().eventName;
    return h ? h(type, number) : DefaultEventName(type, number);
}

void AppendLog(std::string_view text) {
    RErrorState& s = State();
    std::ofstream f("game_errors.log",
                    std::ios::binary | (s.firstLogWrite ? std::ios::trunc : std::ios::app));
    // Cleared even when the open failed, so the file is emptied at most once per process and later
    // writes append.
    s.firstLogWrite = false;
    if (!f) return;
    f << text << "\r\n\r\n\r\n";
}

std::string ObjectName(int32_t index) {
    if (!Game().objects.Exists(index)) return "<undefined>";
    return Game().objects.Name(index);
}

// Line, column and line text of a 1-based position, as the heading shows them.
struct RLocation {
    int line = 1;
    int column = 0;
    std::string text;
};

// A line ends at CR, CR LF or a lone LF (code written by other tools). The LF
// of a CR LF belongs to the next line as its first column, so a lone LF starts
// its line at column 1 too: line, text and caret come out alike for both.
RLocation Locate(const std::string& s, int32_t p) {
    RLocation at;
    int32_t n = int32_t(s.size());
    if (p > n) p = n;
    if (p < 1) p = 1;
    size_t lineStart = 0;
    for (int32_t i = 1; i <= p && i <= n; ++i) {
        char c = s[size_t(i - 1)];
        bool lfAfterCr = c == '\n' && i >= 2 && s[size_t(i - 2)] == '\r';
        if (c == '\r') {
            ++at.line;
            at.column = 0;
        } else if (c == '\n' && !lfAfterCr) {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
        if (i < p && (c == '\r' || (c == '\n' && !lfAfterCr))) lineStart = size_t(i);
    }
    // After a CR LF the line's text starts with that LF (it counts as a column).
    const bool ownLf =
        lineStart > 0 && lineStart < s.size() && s[lineStart] == '\n' && s[lineStart - 1] == '\r';
    size_t end = s.find_first_of("\r\n", lineStart + (ownLf ? 1 : 0));
    at.text = s.substr(lineStart, end == std::string::npos ? std::string::npos : end - lineStart);
    return at;
}

}  // namespace

bool g_codeErrorFlag = false;

RLanguageHooks& LanguageHooks() {
    static RLanguageHooks hooks;
    return hooks;
}

void ShowPlainMessage(std::string_view text) {
    const TPlainMessageHandler h = LanguageHooks().plainMessage;
    h ? h(text) : DefaultPlainMessage(text);
}

std::string ErrorMemoLines(std::string_view text) {
    std::string out = "\n" + std::string(43, '_') + "\n";
    for (char c : text) {
        if (c == '\r')
            out += '\n';
        else if (c != '\n')
            out += c;
    }
    return out;
}

void ShowError(std::string_view text, bool fatal) {
    RErrorState& s = State();
    if (s.fatalStop) return;
    const RGameSettings& settings = GameSettings();
    if (settings.AbortOnErrors) fatal = true;
    if (settings.DisplayErrors && ErrorWindow(text, fatal) != EErrorChoice::Ignore) fatal = true;
    InputClear();
    if (settings.WriteErrors) AppendLog(text);
    s.last = std::string(text);
    s.occurred = true;
    if (fatal) {
        s.fatalStop = true;
        g_gameEndRequested = true;
    }
}

std::string RuntimeErrorText(std::string_view message, bool fatal) {
    const RErrorContext& c = g_errorContext;
    std::string t = fatal ? "FATAL ERROR in\r\n" : "ERROR in\r\n";
    t += "action number " + std::to_string(c.actionIndex + 1) + "\r\n";
    if (c.eventType == kTimeLineEventType) {
        t += "at time step " + std::to_string(c.eventNumber) + "\r\n";
        t += "of time line " + Game().timelines.Name(c.objectIndex) + ":\r\n\r\n";
    } else {
        t += "of " + EventName(c.eventType, c.eventNumber) + "\r\n";
        t += "for object " + ObjectName(c.objectIndex) + ":\r\n\r\n";
    }
    t += message;
    return t;
}

void ReportRuntimeError(std::string_view message, bool fatal) {
    if (State().fatalStop) return;
    ShowError(RuntimeErrorText(message, fatal), fatal);
}

std::string_view LastErrorText() {
    return State().last;
}
void SetLastErrorText(std::string_view text) {
    State().last = std::string(text);
}
bool ErrorOccurred() {
    return State().occurred;
}
void SetErrorOccurredFlag(bool on) {
    State().occurred = on;
}

// Leaves last, occurred and firstLogWrite alone, so a new run still reads the previous error and
// does not empty the log again.
void ResetErrorState() {
    RErrorState& s = State();
    s.fatalStop = false;
    g_gameEndRequested = false;
    g_codeErrorFlag = false;
    s.located.clear();
}

void RecordCodeError(const CCode& code, int32_t position, std::string_view message) {
    RErrorState& s = State();
    if (g_codeErrorFlag) return;
    g_codeErrorFlag = true;
    s.site = {position, std::string(message)};
    std::string src = code.Source();
    RLocation at = Locate(src, position);
    std::string col = std::to_string(at.column);
    if (code.Kind() == CODE_PROGRAM) {
        s.located = "Error in code at line " + std::to_string(at.line) + ":\r   " + at.text + "\r" +
                    std::string(size_t(at.column + 1), ' ') + "^\rat position " + col + ": " +
                    std::string(message);
    } else {
        s.located =
            "Error in expression:" + src + "\r position " + col + ": " + std::string(message);
    }
}

const RCodeErrorSite& CodeErrorSite() {
    return State().site;
}

const std::string& CodeErrorMessage() {
    return State().located;
}
void RecordErrorText(std::string message) {
    if (g_codeErrorFlag) return;
    g_codeErrorFlag = true;
    State().located = std::move(message);
}

void SetCodeErrorMessage(std::string message) {
    State().located = std::move(message);
}

}  // namespace qr
