// Loading-window geometry, headless lines, and the choice of the dialogs backend.
#include "platform/Platform_Dialogs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <fstream>

#include "platform/Platform_Window.h"
#include "platform/sdl/Sdl_Backends.h"
#include "support/Support_Real.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

// The pointer is built on first use and handed out by reference, so starting, replacing and
// stopping the dialogs all act on one owner. It is null before the first of them and again after
// StopDialogs.
std::unique_ptr<Dialogs>& Active() {
    static std::unique_ptr<Dialogs> active;
    return active;
}

}  // namespace

LoadLayout ComputeLoadLayout(int32_t pictureWidth, int32_t pictureHeight, int32_t screenWidth,
                             int32_t screenHeight, bool showBar, bool debugMode) {
    LoadLayout l;
    // A 332 x 92 picture on a 1920 x 1080 screen lands at (794, 494), its bar at y 60 with an
    // empty width of 284. A picture larger than the screen gets a negative origin.
    l.window = {(screenWidth - pictureWidth) / 2, (screenHeight - pictureHeight) / 2, pictureWidth,
                pictureHeight};
    int32_t barTop = pictureHeight - LOAD_BAR_FROM_BOTTOM;
    l.empty = {LOAD_BAR_LEFT, barTop, pictureWidth - 2 * LOAD_BAR_LEFT, LOAD_BAR_HEIGHT};
    l.full = {LOAD_BAR_LEFT, barTop, 0, LOAD_BAR_HEIGHT};
    l.label = {LOAD_LABEL_LEFT, barTop, LOAD_LABEL_WIDTH, LOAD_LABEL_HEIGHT};
    l.barVisible = showBar;
    l.labelVisible = showBar && debugMode;
    return l;
}

int32_t LoadBarWidth(int32_t emptyWidth, int32_t percent) {
    // Exact halves are representable, so the real division rounds like the integers.
    return RealToInt32(double(emptyWidth) * double(percent) / 100.0);
}

std::string HeadlessLine(std::string_view prefix, std::string_view text) {
    std::string line(prefix);
    line += ": ";
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            line += "\\n";
            // Skipping the LF of a CR LF pair makes it count as one break; without this each
            // Windows line end would print twice.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // Prefix and text are converted together, and the real line end is added last so that it is
    // not escaped like the breaks inside the text.
    std::string out = CodePageToUtf8(line);
    out += '\n';
    return out;
}

std::string StartDialogs(bool headless) {
    std::string failures, error;
    std::unique_ptr<Dialogs> dialogs;
    if (!headless && TheWindow().HasVideo()) {
        dialogs = MakeSdlDialogs(error);
        if (!dialogs) failures += "dialogs: " + error + "\n";
    }
    // A failed SDL start still leaves a usable backend, so the returned text is a report and not a
    // reason to stop. Any earlier backend is destroyed only once its replacement exists.
    Active() = dialogs ? std::move(dialogs) : MakeHeadlessDialogs();
    return failures;
}

Dialogs& TheDialogs() {
    // This also covers calls made after StopDialogs or SetDialogs(nullptr). The returned reference
    // dies with the next replacement, so it should not be kept.
    if (!Active()) Active() = MakeHeadlessDialogs();
    return *Active();
}

void SetDialogs(std::unique_ptr<Dialogs> dialogs) {
    Active() = std::move(dialogs);
}

void StopDialogs() {
    Active().reset();
}

}  // namespace qr

// ---------------------------------------------------------------- answer script

namespace qr {

namespace {

struct RAnswerScript {
    std::vector<std::string> lines;
    // Index of the first unread line; it equals lines.size() once the script is used up and never
    // passes it.
    size_t next = 0;
};

RAnswerScript& Script() {
    static RAnswerScript script;
    return script;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A whole decimal number of the line, none when it is not one.
std::optional<int64_t> WholeNumber(const std::string& line) {
    int64_t n = 0;
    const char* end = line.data() + line.size();
    auto [ptr, ec] = std::from_chars(line.data(), end, n);
    // The number must fill the line: "2 " and "+2" are refused, "-1" is accepted, and a value too
    // large for 64 bits counts as no number.
    if (ec != std::errc() || ptr != end || line.empty()) return std::nullopt;
    return n;
}

int32_t FirstVisibleButton(const RMessageRequest& r) {
    for (int32_t b = 0; b < 3; ++b)
        if (!r.buttons[b].empty()) return b + 1;
    return 0;
}

// The captions a kind of form has unless the game chose others.
bool UsualButtons(const RMessageRequest& r) {
    // A question leaves its middle slot empty; every other kind, "input" included, is expected to
    // have a lone OK in the middle.
    if (r.kind == "question")
        return r.buttons[0] == "Yes" && r.buttons[1].empty() && r.buttons[2] == "No";
    return r.buttons[0].empty() && r.buttons[1] == "OK" && r.buttons[2].empty();
}

}  // namespace

bool LoadDialogAnswers(const std::string& hostPath, std::string& error) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        error = "cannot read the answers file '" + hostPath + "'";
        return false;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Empty lines are kept because they are answers too. The conversion to game text lets a
        // line match button captions byte for byte.
        lines.push_back(Utf8ToCodePage(line));
    }
    // The script is replaced only after the file was opened and read, so an unreadable path leaves
    // the earlier one in force.
    SetDialogAnswers(std::move(lines));
    return true;
}

void SetDialogAnswers(std::vector<std::string> lines) {
    Script() = RAnswerScript{std::move(lines), 0};
}

namespace {

std::function<bool()>& Probe() {
    static std::function<bool()> probe;
    return probe;
}

struct RWaitHook {
    std::function<void()> hook;
    std::chrono::steady_clock::time_point last;
};

RWaitHook& WaitHook() {
    static RWaitHook wait;
    return wait;
}

}  // namespace

void SetDialogWaitHook(std::function<void()> hook) {
    // Resetting the time to the clock's epoch normally makes the next DialogWaiting call run a new
    // hook without first waiting 100 ms.
    WaitHook() = {std::move(hook), {}};
}

void DialogWaiting() {
    RWaitHook& w = WaitHook();
    const auto now = std::chrono::steady_clock::now();
    if (!w.hook || now - w.last < std::chrono::milliseconds(100)) return;
    // The time is stored before the call, so a hook that itself reaches DialogWaiting is held off
    // by the interval instead of recursing at once.
    w.last = now;
    w.hook();
}

namespace {

struct ROverlayHooks {
    std::function<bool()> active;
    std::function<void(const TBitmap32&, int32_t, int32_t)> show;
};

ROverlayHooks& OverlayHooks() {
    static ROverlayHooks hooks;
    return hooks;
}

}  // namespace

void SetDialogOverlay(std::function<bool()> active,
                      std::function<void(const TBitmap32& frame, int32_t x, int32_t y)> show) {
    OverlayHooks() = {std::move(active), std::move(show)};
}

bool DialogOverlayActive() {
    const ROverlayHooks& h = OverlayHooks();
    // Both hooks must be set before `active` is asked, so a true result means ShowDialogOverlay
    // has somewhere to send the frame.
    return h.active && h.show && h.active();
}

void ShowDialogOverlay(const TBitmap32& frame, int32_t x, int32_t y) {
    if (OverlayHooks().show) OverlayHooks().show(frame, x, y);
}

void SetDialogProbe(std::function<bool()> probe) {
    Probe() = std::move(probe);
}

bool ProbeDialogShown() {
    return Probe() && Probe()();
}

bool HasDialogAnswers() {
    return Script().next < Script().lines.size();
}

std::optional<std::string> NextDialogAnswer() {
    RAnswerScript& s = Script();
    // Running out gives no value, which the answer functions treat differently from an empty line.
    if (s.next >= s.lines.size()) return std::nullopt;
    return s.lines[s.next++];
}

std::string MessageFormLine(const RMessageRequest& r) {
    std::string text = r.text;
    if (!UsualButtons(r))
        text += " [" + r.buttons[0] + "|" + r.buttons[1] + "|" + r.buttons[2] + "]";
    if (r.input) text += " {" + r.inputText + "}";
    return HeadlessLine(r.kind, text);
}

std::string ChooserLine(const RChooserRequest& r) {
    static constexpr const char* kKinds[] = {"open", "save", "directory",
                                             "color"};  // ORDER EChooserKind
    // This catches a kind added without a name, but not names in the wrong order.
    static_assert(std::size(kKinds) == CHOOSER_COUNT);
    // HeadlessLine already puts a space after the colon, so an empty prompt gives "open: {a.txt}"
    // with no double space.
    return HeadlessLine(kKinds[r.kind], r.prompt + (r.prompt.empty() ? "{" : " {") + r.value + "}");
}

std::string ScoreWindowLine(const RScoreWindow& w) {
    std::string text = w.caption;
    for (int32_t i = 0; i < 10; ++i) {
        const bool naming = w.newRank == i + 1;
        // HeadlessLine later writes these line feeds as the two characters "\n", so the whole
        // table leaves as one physical line.
        text += "\n" + std::to_string(i + 1) + ". " + w.rows[i].name + (naming ? "|" : "") + " " +
                std::to_string(w.rows[i].score);
    }
    return HeadlessLine("highscore", text + "\n" + w.escape);
}

RMessageAnswer AnswerMessageForm(const RMessageRequest& r, const std::optional<std::string>& line) {
    // The default answer is the starting point, and the script only overrides parts of it. For an
    // input box even "2" is typed text and the button stays the first visible one.
    RMessageAnswer a{FirstVisibleButton(r), r.inputText};
    if (!line) return a;
    if (r.input) {
        a.input = *line;
        return a;
    }
    if (std::optional<int64_t> n = WholeNumber(*line)) {
        // The range is tested before the value serves as an index. A number outside 1 to 3, or one
        // of a hidden button, closes the form without a choice.
        const bool visible = *n >= 1 && *n <= 3 && !r.buttons[*n - 1].empty();
        a.button = visible ? int32_t(*n) : 0;
        return a;
    }
    // A caption that matches nothing keeps the default button; if two captions match, the later
    // one wins. A caption that is itself a number cannot be picked this way, as the number branch
    // has already returned.
    for (int32_t b = 0; b < 3; ++b)
        if (!r.buttons[b].empty() && SameIgnoringCase(r.buttons[b], *line)) a.button = b + 1;
    return a;
}

std::optional<std::string> AnswerChooser(const RChooserRequest& r,
                                         const std::optional<std::string>& line) {
    // A missing line accepts the preset, while an empty line cancels.
    if (!line) return r.value;
    if (line->empty()) return std::nullopt;
    return *line;
}

int32_t AnswerPopupMenu(const std::vector<std::string>& items,
                        const std::optional<std::string>& line) {
    if (!line) return -1;
    // Separators take no number: with A, -, B there are two commands, so "1" picks B and "2" gives
    // -1.
    const auto commands = std::count_if(items.begin(), items.end(),
                                        [](const std::string& item) { return item != "-"; });
    std::optional<int64_t> n = WholeNumber(*line);
    return n && *n >= 0 && *n < commands ? int32_t(*n) : -1;
}

}  // namespace qr
