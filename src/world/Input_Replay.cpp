/*
 * Turns the text of an input recording into a list of events, and a single event back into a line.
 * ParseReplay cuts the text into lines, checks the header and passes the other lines to ParseLine,
 * which reads the step, chooses an argument parser by the event's name and appends the result. The
 * line parsers answer with a string: empty means accepted, anything else is the reason, to which
 * ParseReplay adds the line number. FormatReplayEvent is the way back, and both directions take
 * the names of window events from one table. Nothing is kept between calls.
 */
#include "world/Input_Replay.h"

#include <array>
#include <charconv>
#include <sstream>

namespace qr {

namespace {

struct RKindRow {
    const char* name;
    EInputKind kind;
    // Both ends are allowed: button_down takes 1, 2 and 3 but neither 0 nor 4.
    int32_t min, max;  // the range of the code argument
};

// ORDER EInputKind
constexpr std::array<RKindRow, INPUT_KIND_COUNT> kKinds = {{
    {"key_down", INPUT_KEY_DOWN, 0, 255},
    {"key_up", INPUT_KEY_UP, 0, 255},
    {"char", INPUT_CHAR, 0, 255},
    {"button_down", INPUT_BUTTON_DOWN, 1, 3},
    {"button_up", INPUT_BUTTON_UP, 1, 3},
    {"wheel", INPUT_WHEEL, -1, 1},
    {"mouse", INPUT_MOUSE_MOVE, 0, 0},
    {"close", INPUT_CLOSE, 0, 0},
    {"focus", INPUT_FOCUS, 0, 1},
}};

// True only when the whole of `s` is one number that fits T, so an empty word, "12x" and "+5" all
// fail. On failure `out` may still have changed: "12x" leaves 12 in it.
template <class T>
bool Number(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Splits off the next word; `rest` keeps what follows the single space after it.
std::string_view Word(std::string_view& rest) {
    // Without a space the word is all that is left and `rest` becomes empty. Two spaces in a row
    // yield an empty word, which Number then refuses.
    const size_t end = rest.find(' ');
    std::string_view w = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return w;
}

bool ParseWhen(std::string_view w, RReplayEvent& e) {
    // "14.2" gives step 14 and pump 2, "14" gives pump 0, and "14." fails because nothing follows
    // the dot.
    const size_t dot = w.find('.');
    if (!Number(w.substr(0, dot), e.step) || e.step < 0) return false;
    e.pump = 0;
    return dot == std::string_view::npos || (Number(w.substr(dot + 1), e.pump) && e.pump >= 0);
}

// The arguments of one event after its name; an empty answer means they are fine.
std::string ParseArguments(const RKindRow& row, std::string_view rest, RInputEvent& ev) {
    ev.kind = row.kind;
    if (row.kind == INPUT_CLOSE) return rest.empty() ? "" : "close takes no argument";
    if (row.kind == INPUT_MOUSE_MOVE) {
        // The two initialisers run from left to right, so x gets the first word and y the second.
        const std::string_view x = Word(rest), y = Word(rest);
        if (!Number(x, ev.x) || !Number(y, ev.y) || !rest.empty())
            return "mouse takes two whole numbers X Y";
        return "";
    }
    const std::string_view a = Word(rest);
    if (!rest.empty()) return std::string(row.name) + " takes one argument";
    if (row.kind == INPUT_WHEEL) {
        if (a != "up" && a != "down") return "wheel takes up or down";
        // Stored as a sign, which FormatReplayEvent turns back into the word.
        ev.code = a == "up" ? 1 : -1;
        return "";
    }
    if (!Number(a, ev.code) || ev.code < row.min || ev.code > row.max)
        return std::string(row.name) + " takes a whole number from " + std::to_string(row.min) +
               " to " + std::to_string(row.max);
    return "";
}

// "joystick ID X Y Z R U V POV BUTTONS"
std::string ParseJoystick(std::string_view rest, RReplayEvent& e) {
    const char* usage =
        "joystick takes 1 or 2, six axes 0..65535, the point of view and the buttons";
    e.kind = REPLAY_JOYSTICK;
    if (!Number(Word(rest), e.joystick) || e.joystick < 1 || e.joystick > 2) return usage;
    // The file counts joysticks from 1, the event from 0; FormatReplayEvent adds the 1 again.
    --e.joystick;
    for (int32_t& axis : e.state.axes)
        if (!Number(Word(rest), axis) || axis < 0 || axis > 65535) return usage;
    // The tests run from left to right, each taking the next word. The point of view has no range
    // check, so -1 is accepted.
    if (!Number(Word(rest), e.state.pov) || !Number(Word(rest), e.state.buttons) || !rest.empty())
        return usage;
    return "";
}

// "joystick_info ID none" or "joystick_info ID AXES BUTTONS HASPOV NAME"
std::string ParseJoystickInfo(std::string_view rest, RReplayEvent& e) {
    const char* usage =
        "joystick_info takes 1 or 2, then none, or the axes, buttons, 0 or 1 for a point of view "
        "and the name";
    if (!Number(Word(rest), e.joystick) || e.joystick < 1 || e.joystick > 2) return usage;
    --e.joystick;
    // Compared with all that is left, so "none" counts only as the last word of the line.
    if (rest == "none") {
        e.kind = REPLAY_JOYSTICK_NONE;
        return "";
    }
    e.kind = REPLAY_JOYSTICK_INFO;
    int32_t pov = 0;
    if (!Number(Word(rest), e.info.axes) || !Number(Word(rest), e.info.buttons) ||
        !Number(Word(rest), pov) || pov < 0 || pov > 1)
        return usage;
    e.info.hasPov = pov == 1;
    // The name takes the rest of the line with its spaces, so it must be the last argument. It may
    // be empty.
    e.info.name = std::string(rest);
    return "";
}

// One line into `out`: an event, or with `text` one character event per byte.
std::string ParseLine(std::string_view line, std::vector<RReplayEvent>& out) {
    RReplayEvent e;
    std::string_view rest = line;
    if (!ParseWhen(Word(rest), e)) return "a line starts with the step, as STEP or STEP.PUMP";
    // Equal times are fine. After 14.2, another 14.2 or 15 is accepted, while 14.1 and 13 are
    // refused.
    if (!out.empty() &&
        (e.step < out.back().step || (e.step == out.back().step && e.pump < out.back().pump)))
        return "steps must not go back";
    const std::string_view name = Word(rest);
    if (name == "text") {
        if (rest.empty()) return "text needs the characters to type";
        // "12 text Hi" becomes two character events, 72 and 105, both at step 12. The unsigned
        // type keeps bytes above 127 positive.
        for (unsigned char c : rest) {
            e.event = {INPUT_CHAR, c, 0, 0};
            out.push_back(e);
        }
        return "";
    }
    if (name == "joystick" || name == "joystick_info") {
        std::string why = name == "joystick" ? ParseJoystick(rest, e) : ParseJoystickInfo(rest, e);
        if (why.empty()) out.push_back(e);
        return why;
    }
    for (const RKindRow& row : kKinds) {
        if (name != row.name) continue;
        std::string why = ParseArguments(row, rest, e.event);
        if (why.empty()) out.push_back(e);
        return why;
    }
    return "unknown event '" + std::string(name) + "'";
}

// A name as the rest of one line: its line breaks become blanks, since a
// line end (LF, or CR before it) would cut or shorten it when read back.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

// On failure `out` still holds the events of the lines before the bad one. `error` is written only
// on failure.
bool ParseReplay(std::string_view text, std::vector<RReplayEvent>& out, std::string& error) {
    out.clear();
    int32_t number = 0;
    bool headerSeen = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!headerSeen) {
            if (line != kReplayHeader) {
                error = "line 1: not an input recording (the first line must be '" +
                        std::string(kReplayHeader) + "')";
                return false;
            }
            headerSeen = true;
            continue;
        }
        // Skipped lines have been counted already, so messages give the line's true place in the
        // text.
        if (line.empty() || line[0] == '#') continue;
        const std::string why = ParseLine(line, out);
        if (!why.empty()) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    if (headerSeen) return true;
    // Only an empty text gets here, since the first line either sets headerSeen or returns.
    error = "line 1: not an input recording (the file is empty)";
    return false;
}

std::string FormatReplayEvent(const RReplayEvent& e) {
    std::ostringstream s;
    s << e.step;
    if (e.pump != 0) s << '.' << e.pump;
    const RInputEvent& ev = e.event;
    switch (e.kind) {
        case REPLAY_JOYSTICK:
            s << " joystick " << e.joystick + 1;
            for (int32_t axis : e.state.axes) s << ' ' << axis;
            s << ' ' << e.state.pov << ' ' << e.state.buttons;
            return s.str();
        case REPLAY_JOYSTICK_NONE:
            s << " joystick_info " << e.joystick + 1 << " none";
            return s.str();
        case REPLAY_JOYSTICK_INFO:
            s << " joystick_info " << e.joystick + 1 << ' ' << e.info.axes << ' ' << e.info.buttons
              << ' ' << (e.info.hasPov ? 1 : 0) << ' ' << OneLine(e.info.name);
            return s.str();
        case REPLAY_EVENT:
            break;
    }
    // Indexing by kind is right only while the table keeps the order of EInputKind. Parsing
    // searches by name and would not notice swapped rows.
    s << ' ' << kKinds[size_t(ev.kind)].name;
    switch (ev.kind) {
        case INPUT_CLOSE:
            break;
        case INPUT_MOUSE_MOVE:
            s << ' ' << ev.x << ' ' << ev.y;
            break;
        case INPUT_WHEEL:
            s << (ev.code > 0 ? " up" : " down");
            break;
        default:
            s << ' ' << ev.code;
            break;
    }
    return s.str();
}

}  // namespace qr
