// The one error routine of game code, at compile time and at run time.
//
// A QSL error is first *located* (RecordCodeError: message + source position,
// only the first of one compilation or execution is kept), then *shown* by the
// entry point that unwinds (ShowError: window, log file, error_last, and the
// end of the game when fatal). Built-in functions report with ReportRuntimeError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qr {

class CCode;

// --- showing

/// Builds the heading from the current error context and shows the error
/// (window, log, error_last); a fatal error ends the game.
void ReportRuntimeError(std::string_view message, bool fatal);
/// Shows, logs and stores a finished text that carries its own heading.
/// Ignored once a fatal error has stopped the game.
void ShowError(std::string_view text, bool fatal);
/// The heading of a run-time error for the current context, then `message`.
std::string RuntimeErrorText(std::string_view message, bool fatal);

/// The full text of the last shown error (what `error_last` reads).
std::string_view LastErrorText();
void SetLastErrorText(std::string_view text);
/// `error_occurred`: set by every shown error.
bool ErrorOccurred();
void SetErrorOccurredFlag(bool on);

/// True once a fatal error or an Abort asked the game to end (room request -400).
/// Asked for every instance and event, so it is reached inline.
extern bool g_gameEndRequested;
inline bool GameEndRequested() {
    return g_gameEndRequested;
}
/// Clears the fatal stop and the end request (a new run, or a test).
void ResetErrorState();

/// Shows a plain message box (start-up messages). Default: "message: TEXT" on stderr.
void ShowPlainMessage(std::string_view text);

// --- hooks wired by the runner

enum class EErrorChoice { Abort, Ignore };
/// The error window: adds `text` to its memo (a blank line, 43 underscores, then
/// the text split at CR with LF dropped) and answers Abort or Ignore; for a fatal
/// error only Abort is offered. Default: one line "error: TEXT" on stderr, Abort.
using TErrorWindowHandler = EErrorChoice (*)(std::string_view text, bool fatal);
using TPlainMessageHandler = void (*)(std::string_view text);
/// Clears keyboard and mouse state after an error was shown (as io_clear does).
using TInputClearHandler = void (*)();
/// Display name of an event type and number ("Create Event", ...) for headings.
using TEventNameHandler = std::string (*)(int32_t type, int32_t number);
/// The memo lines the window adds for `text`: "", 43 underscores, then the
/// pieces of the text split at CR with LF dropped.
std::string ErrorMemoLines(std::string_view text);

// --- the error context, kept current by event and action execution

/// Event type 100000 means a time line: `objectIndex` is then the time line
/// and `eventNumber` the time step.
constexpr int32_t kTimeLineEventType = 100000;
struct RErrorContext {
    int32_t eventType = 0;
    int32_t eventNumber = 0;
    int32_t actionIndex = 0;
    int32_t objectIndex = -1;
};
extern RErrorContext g_errorContext;
inline RErrorContext& ErrorContext() {
    return g_errorContext;
}

// --- locating

/// Records `message` at `position` of `code` unless an error is already recorded.
void RecordCodeError(const CCode& code, int32_t position, std::string_view message);
/// Whether a located error is recorded. (Every run of a code unit clears it, so
/// it is reached inline.)
extern bool g_codeErrorFlag;
inline bool CodeErrorFlag() {
    return g_codeErrorFlag;
}
/// The located message recorded by the last failing compilation or execution.
const std::string& CodeErrorMessage();
/// Records a finished message that no code position locates (a called routine's
/// own error text) unless an error is already recorded.
void RecordErrorText(std::string message);
/// The last recorded error as it was raised: its 1-based position in the source
/// and its bare message, for tools that show the place in their own form.
struct RCodeErrorSite {
    int32_t position = 0;
    std::string message;
};
const RCodeErrorSite& CodeErrorSite();
/// Replaces the located message (callers that wrap it, e.g. the script prefix).
void SetCodeErrorMessage(std::string message);
inline void ClearCodeError() {
    g_codeErrorFlag = false;
}

}  // namespace qr
