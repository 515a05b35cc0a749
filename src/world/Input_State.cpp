/*
 * Turns window events, replayed recordings and keys injected by the game into one shared input
 * state, then walks that state to dispatch the keyboard, joystick and mouse events of a step.
 * ProcessInput labels each round with a step and a pump number, so a recorded line can come back
 * in the same round. Live and replayed events meet in Deliver, which records before handling;
 * injected keys go straight to HandleInputEvent. StartReplay or StartRecording has to come before
 * AttachInput, which pins the mouse for them and handles the lines of step 0. ClearPressed then
 * drops the flags that last one step.
 */
#include "world/Input_State.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "graphics/Graphics_Device.h"
#include "graphics/Graphics_Window.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Window.h"
#include "support/Support_Real.h"
#include "world/Collision_Test.h"
#include "world/Event_Main.h"
#include "world/Input_Replay.h"
#include "world/World_State.h"

namespace qr {

namespace {

constexpr int32_t kCharBackspace = 8;
constexpr size_t kTypedLimit = 1024;

// A joystick as the game last read it.
struct RJoystickSnapshot {
    bool present = false;
    RJoystickInfo info;
    RJoystickState state;
};

// Where input comes from and goes to in this run.
struct RInputRun {
    std::vector<RReplayEvent> replay;
    // Index of the first replay event not yet handed out.
    size_t next = 0;
    bool replaying = false;
    std::ofstream record;
    bool recording = false;
    // The label of the latest input processing: the step it serves and how
    // many times input was processed for that step before.
    int64_t pumpStep = 0;
    int32_t pump = 0;
    // Keys from InjectKey, waiting for the next DeliverInjected.
    std::vector<RInputEvent> injected;
    // Keys as the system has them, before the key map.
    std::array<bool, 256> direct{};
    // Seeded by AttachInput, then flipped by SetDirect on each fresh num lock press.
    bool numLock = false;
    bool active = true;
    std::array<RJoystickSnapshot, 2> joysticks;
};

RInputRun& Run() {
    static RInputRun run;
    return run;
}

// While recording or replaying, the pointer follows move events instead of the system's mouse, so
// both runs see the same positions.
bool MousePinned() {
    return Run().replaying || Run().recording;
}

// With stepsRun at 41, the first round gets the label (42, 0); a second round before that step is
// counted, as in a wait, gets (42, 1).
void NextPump() {
    RInputRun& r = Run();
    const int64_t step = World().stepsRun + 1;
    if (step != r.pumpStep) {
        r.pumpStep = step;
        r.pump = 0;
    } else {
        ++r.pump;
    }
}

// Taken by value because the label is overwritten: a replayed event that is recorded again carries
// the current round, not the one it was read with.
void Record(RReplayEvent e) {
    RInputRun& r = Run();
    e.step = r.pumpStep;
    e.pump = r.pump;
    r.record << FormatReplayEvent(e) << '\n';
}

void RecordEvent(const RInputEvent& e) {
    RReplayEvent line;
    line.event = e;
    Record(line);
}

// An exact comparison without a dead zone: the smallest axis movement counts as a change and
// yields a new joystick line.
bool SameState(const RJoystickState& a, const RJoystickState& b) {
    return std::equal(std::begin(a.axes), std::end(a.axes), std::begin(b.axes)) && a.pov == b.pov &&
           a.buttons == b.buttons;
}

bool SameInfo(const RJoystickInfo& a, const RJoystickInfo& b) {
    return a.name == b.name && a.axes == b.axes && a.buttons == b.buttons && a.hasPov == b.hasPov;
}

// A joystick line from the device or a replay: recorded, then kept.
void ApplyJoystick(const RReplayEvent& e) {
    if (Run().recording) Record(e);
    // The joystick number indexes the two snapshots directly, so it must be 0 or 1.
    RJoystickSnapshot& j = Run().joysticks[size_t(e.joystick)];
    if (e.kind == REPLAY_JOYSTICK) j.state = e.state;
    if (e.kind == REPLAY_JOYSTICK_INFO) j.info = e.info;
    j.present = e.kind != REPLAY_JOYSTICK_NONE;
    // A joystick that is gone loses its info and state as well, so no old axes or buttons show if
    // it comes back.
    if (!j.present) j = RJoystickSnapshot{};
}

// Reads the joysticks of the device; every change becomes a joystick line.
void PollJoysticks() {
    for (int32_t n = 0; n < 2; ++n) {
        const RJoystickSnapshot& known = Run().joysticks[size_t(n)];
        RReplayEvent e;
        e.joystick = n;
        const bool present =
            TheInput().JoystickInfo(n, e.info) && TheInput().ReadJoystick(n, e.state);
        if (!present) {
            e.kind = REPLAY_JOYSTICK_NONE;
            // Only the change from present to absent makes a line; a slot that stays empty records
            // nothing.
            if (known.present) ApplyJoystick(e);
            continue;
        }
        // Both flags are worked out before anything is applied, because `known` refers to the
        // stored snapshot that ApplyJoystick changes. New info forces a new state too, so a
        // joystick just plugged in yields two lines: its info, then its full state.
        const bool newInfo = !known.present || !SameInfo(known.info, e.info);
        const bool newState = newInfo || !SameState(known.state, e.state);
        if (newInfo) {
            e.kind = REPLAY_JOYSTICK_INFO;
            ApplyJoystick(e);
        }
        if (newState) {
            e.kind = REPLAY_JOYSTICK;
            ApplyJoystick(e);
        }
    }
}

// An event from the player or the replay: recorded, then handled.
void Deliver(const RInputEvent& e) {
    if (Run().recording) RecordEvent(e);
    HandleInputEvent(e);
}

void OnLiveEvent(const RInputEvent& e) {
    // A replay replaces the player's input; only the close button still reaches the game.
    if (Run().replaying && e.kind != INPUT_CLOSE) return;
    // A headless window never has the focus, and the game never freezes for it.
    if (e.kind == INPUT_FOCUS && Session().headless) return;
    Deliver(e);
}

void Apply(const RReplayEvent& e) {
    if (e.kind == REPLAY_EVENT)
        Deliver(e.event);
    else
        ApplyJoystick(e);
}

// Replayed events whose step and pump have come; returns how many.
size_t DeliverReplayed() {
    RInputRun& r = Run();
    size_t n = 0;
    while (r.next < r.replay.size()) {
        const RReplayEvent& e = r.replay[r.next];
        // Stops at the first event still in the future, which relies on the events being in label
        // order. At label (5, 1) the events of (5, 0) and (5, 1) go out and (5, 2) stays; events
        // from earlier steps that were left over go out as well.
        if (e.step > r.pumpStep || (e.step == r.pumpStep && e.pump > r.pump)) break;
        // Moves on before applying: a close event can run game events, and input processed from
        // within them must not meet this event again.
        ++r.next;
        ++n;
        Apply(e);
    }
    return n;
}

void DeliverInjected() {
    std::vector<RInputEvent> pending;
    // The swap empties the queue first, so a key injected while these are handled waits for the
    // next round and cannot disturb the loop.
    pending.swap(Run().injected);
    for (const RInputEvent& e : pending) HandleInputEvent(e);
}

bool InKeyRange(int32_t k) {
    return k >= 0 && k <= 255;
}
// Buttons count from 1; slot 0 of the four-entry button tables stays unused.
bool InButtonRange(int32_t b) {
    return b >= 1 && b <= 3;
}

void SetDirect(int32_t code, bool down) {
    if (!InKeyRange(code)) return;
    RInputRun& r = Run();
    // Only the change from up to down flips num lock, so auto-repeat does not toggle it. The test
    // needs the old state and must therefore come before the store below.
    if (down && code == kKeyNumLock && !r.direct[size_t(code)]) r.numLock = !r.numLock;
    r.direct[size_t(code)] = down;
}

// Callers check the result again: it is -1 for a code out of range, and SetKeyMap limits only the
// key mapped from, not the key mapped to.
int32_t Mapped(int32_t code) {
    return InKeyRange(code) ? Input().keyMap[size_t(code)] : -1;
}

// The system's view takes the raw code, the game's flags the mapped one. With 65 mapped to 37,
// pressing 65 sets direct[65] but keyDown[37] and keyPressed[37].
void KeyDown(int32_t code) {
    SetDirect(code, true);
    RInputState& in = Input();
    const int32_t k = Mapped(code);
    if (!InKeyRange(k)) return;
    in.keyboardLastKey = k;
    in.keyboardKey = k;
    if (!in.keyDown[size_t(k)]) in.keyPressed[size_t(k)] = true;  // auto-repeat presses once
    in.keyDown[size_t(k)] = true;
}

void KeyUp(int32_t code) {
    SetDirect(code, false);
    RInputState& in = Input();
    const int32_t k = Mapped(code);
    if (!InKeyRange(k)) return;
    // Only the key last reported down clears keyboardKey: press 65, then 66, and releasing 65
    // leaves it at 66.
    if (k == in.keyboardKey) in.keyboardKey = 0;
    in.keyDown[size_t(k)] = false;
    in.keyReleased[size_t(k)] = true;
}

void CharTyped(int32_t c) {
    RInputState& in = Input();
    // Set for every character, including backspace and control characters that never enter the
    // string. Only the low byte is kept, so 321 becomes 65.
    in.keyboardLastChar = std::string(1, char(uint8_t(c)));
    std::string& s = in.keyboardString;
    // The trim comes before the append, so the string can stand at 1025 characters until the next
    // one typed cuts the oldest away.
    if (s.size() > kTypedLimit) s.erase(0, s.size() - kTypedLimit);
    if (c == kCharBackspace) {
        if (!s.empty()) s.pop_back();
    } else if (c >= 32) {
        s.push_back(char(uint8_t(c)));
    }
}

// A release sets mouseButton to 0 even while another button is held; buttonDown still tells the
// buttons apart.
void Button(int32_t b, bool down) {
    if (!InButtonRange(b)) return;
    RInputState& in = Input();
    if (down) {
        in.mouseLastButton = b;
        in.mouseButton = b;
        in.buttonPressed[size_t(b)] = true;
    } else {
        in.mouseButton = 0;
        in.buttonReleased[size_t(b)] = true;
    }
    in.buttonDown[size_t(b)] = down;
}

void MouseMoved(int32_t x, int32_t y) {
    if (!MousePinned()) return;  // live play reads the system's mouse
    // Event positions are relative to the client area, PinMouse takes screen positions: a client
    // at 100 and an event at 30 give 130. The sum is made in 64 bits, so it is clamped instead of
    // overflowing.
    const RRect c = ClientRect();
    TheWindow().PinMouse(true, Clamp32(int64_t(c.x) + x), Clamp32(int64_t(c.y) + y));
}

void CloseRequested() {
    RInputState& in = Input();
    if (Game().settings.CloseAsEscape) {
        // Only the held flag is set, past the key map and the system's view: the step dispatches
        // Escape as held, but not as a key press.
        in.keyDown[kKeyEscape] = true;
        in.keyboardKey = in.keyboardLastKey = kKeyEscape;
    } else {
        PerformEventForAll(EV_OTHER, EV_CLOSE_BUTTON);
    }
}

// --- the phases

void DispatchKeys(int32_t type, const std::array<bool, 256>& a, const std::array<bool, 256>* b) {
    // A key counts when either table has it. KeyboardEvents passes the pressed flags beside the
    // held ones, so a key that went down and up between two steps still gets its held event.
    bool none = true;
    // Flags below 8 neither dispatch nor count as a key here. The tables are read live: a key
    // cleared by an earlier event in this walk is not dispatched.
    for (size_t k = 8; k < 256; ++k) {
        if (!a[k] && !(b && (*b)[k])) continue;
        none = false;
        DispatchToListeners(type, int32_t(k));
    }
    // Closes with one summary event, 0 for no key or 1 for any key. With 37 and 65 held, the
    // events are 37, 65 and 1.
    DispatchToListeners(type, none ? 0 : 1);
}

// A local mouse event: the instances of its listeners under the mouse.
void LocalMouseEvent(int32_t number) {
    const RInputState& in = Input();
    const double x = in.mouseRoomX, y = in.mouseRoomY;
    ForEachListenerInstance(EV_MOUSE, number, [&](CInstance& i) {
        if (ContainsPoint(i, true, x, y)) PerformEvent(&i, &i, EV_MOUSE, number);
    });
}

void EnterLeave(int32_t number, bool enter) {
    const RInputState& in = Input();
    ForEachListenerInstance(EV_MOUSE, number, [&](CInstance& i) {
        // Both tests use the instance where it is now and differ only in the mouse point. An
        // instance that moves under a resting mouse therefore gets neither enter nor leave.
        const bool now = ContainsPoint(i, true, in.mouseRoomX, in.mouseRoomY);
        const bool before = ContainsPoint(i, true, in.mousePreviousX, in.mousePreviousY);
        if (enter ? now && !before : before && !now) PerformEvent(&i, &i, EV_MOUSE, number);
    });
}

// Axis values from 20000 to 44000, both included, count as centred.
constexpr int32_t kJoyLow = 20000;
constexpr int32_t kJoyHigh = 44000;

// Each axis is tested on its own, so a diagonal dispatches two events. Buttons start at base + 5:
// with base 16, button bit 0 gives event 21 and bit 7 gives 28.
void JoystickDispatch(const RJoystickState& s, int32_t base) {
    if (s.axes[0] < kJoyLow) DispatchToListeners(EV_MOUSE, base);
    if (s.axes[0] > kJoyHigh) DispatchToListeners(EV_MOUSE, base + 1);
    if (s.axes[1] < kJoyLow) DispatchToListeners(EV_MOUSE, base + 2);
    if (s.axes[1] > kJoyHigh) DispatchToListeners(EV_MOUSE, base + 3);
    for (int32_t b = 0; b < 8; ++b)
        if (s.buttons & (1u << b)) DispatchToListeners(EV_MOUSE, base + 5 + b);
}

// One round of waiting for a key or button: live input sleeps 50 ms and is
// processed; a replay hands over its next event at once. False when nothing
// more can come.
bool WaitRound() {
    RInputRun& r = Run();
    if (r.replaying) {
        if (r.next >= r.replay.size()) return false;
        NextPump();
        // The window is still pumped during a replay, because OnLiveEvent lets the close button
        // through.
        TheWindow().PumpEvents();
        DeliverInjected();
        // Nothing in a wait advances the step, so an event labelled with a later step would not
        // come due. When no event was due, the next one is handed over ahead of its label.
        if (DeliverReplayed() == 0 && r.next < r.replay.size()) Apply(r.replay[r.next++]);
        return true;
    }
    if (Session().headless) return false;  // nobody is there to press anything
    SleepMilliseconds(50);
    ProcessInput();
    return true;
}

std::string ReadWhole(const std::string& hostPath, bool& ok) {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // This tells whether the file opened. An empty file sets the fail bit of `s`, not of `in`, and
    // gives an empty text with `ok` true.
    ok = bool(in);
    return s.str();
}

}  // namespace

RInputState& Input() {
    static RInputState input;
    return input;
}

// Leaves the key map, the mouse's room position and the system's view of the keys as they are.
void ClearInput() {
    RInputState& in = Input();
    in.keyboardString.clear();
    in.keyboardLastKey = in.keyboardKey = 0;
    in.keyboardLastChar.clear();
    in.keyDown.fill(false);
    in.keyPressed.fill(false);
    in.keyReleased.fill(false);
    in.mouseLastButton = in.mouseButton = 0;
    in.buttonDown.fill(false);
    in.buttonPressed.fill(false);
    in.buttonReleased.fill(false);
    in.wheelUp = in.wheelDown = false;
}

bool StartReplay(const std::string& hostPath, std::string& error) {
    bool ok = false;
    const std::string text = ReadWhole(hostPath, ok);
    if (!ok) {
        error = hostPath + ": cannot read the input recording";
        return false;
    }
    RInputRun& r = Run();
    if (!ParseReplay(text, r.replay, error)) {
        error = hostPath + " " + error;
        return false;
    }
    // Set only after the whole file has parsed, so a bad recording leaves the run on live input.
    r.replaying = true;
    r.next = 0;
    return true;
}

bool StartRecording(const std::string& hostPath, std::string& error) {
    RInputRun& r = Run();
    r.record.open(hostPath, std::ios::binary | std::ios::trunc);
    if (!r.record) {
        error = hostPath + ": cannot write the input recording";
        return false;
    }
    r.record << kReplayHeader << '\n';
    r.recording = true;
    return true;
}

void StopRecording() {
    RInputRun& r = Run();
    if (!r.recording) return;
    r.record.close();
    r.recording = false;
}

void AttachInput() {
    RInputRun& r = Run();
    Input().keyMap = IdentityKeyMap();
    ClearInput();
    // A replay starts with num lock off whatever the machine's state, so that it does not depend
    // on where it runs.
    r.numLock = !r.replaying && TheInput().NumLock();
    TheInput().Attach(TheGameWindow(), OnLiveEvent);
    // Step 0 is start-up: what a recording holds for it arrives before the game starts.
    r.pumpStep = 0;
    r.pump = 0;
    if (!MousePinned()) return;
    // The mouse starts at the client's corner, or where the player has it.
    const RRect c = ClientRect();
    int32_t x = c.x, y = c.y;
    if (!r.replaying) TheWindow().GetMouse(x, y);
    TheWindow().PinMouse(true, x, y);
    // The starting position is itself a line of step 0: a client at (200, 100) and a mouse at
    // (250, 130) record (50, 30). A replay that is also recorded needs no extra line, since
    // Deliver records what it replays.
    if (r.replaying)
        DeliverReplayed();
    else
        RecordEvent({INPUT_MOUSE_MOVE, 0, Clamp32(int64_t(x) - c.x), Clamp32(int64_t(y) - c.y)});
}

void ProcessInput() {
    // Has to come first: whatever is recorded or replayed in this round goes by the new label.
    NextPump();
    DeliverInjected();
    TheWindow().PumpEvents();
    if (Run().replaying)
        DeliverReplayed();
    else
        PollJoysticks();
    // Written out every round, so the lines so far are in the file even if the run ends without
    // StopRecording.
    if (Run().recording) Run().record.flush();
}

void HandleInputEvent(const RInputEvent& e) {
    switch (e.kind) {
        case INPUT_KEY_DOWN:
            return KeyDown(e.code);
        case INPUT_KEY_UP:
            return KeyUp(e.code);
        case INPUT_CHAR:
            return CharTyped(e.code);
        case INPUT_BUTTON_DOWN:
            return Button(e.code, true);
        case INPUT_BUTTON_UP:
            return Button(e.code, false);
        // A positive code is up, anything else down. These are flags, not counts: several turns
        // within one step read as one.
        case INPUT_WHEEL:
            (e.code > 0 ? Input().wheelUp : Input().wheelDown) = true;
            return;
        case INPUT_MOUSE_MOVE:
            return MouseMoved(e.x, e.y);
        case INPUT_CLOSE:
            return CloseRequested();
        case INPUT_FOCUS:
            Run().active = e.code != 0;
            return;
        case INPUT_KIND_COUNT:
            return;
    }
}

bool InputWindowActive() {
    return Run().active;
}

void KeyboardEvents() {
    const RInputState& in = Input();
    DispatchKeys(EV_KEYBOARD, in.keyDown, &in.keyPressed);
    // When an event leaves a request pending, the key events after it are skipped.
    if (RequestPending()) return;
    DispatchKeys(EV_KEYPRESS, in.keyPressed, nullptr);
    if (RequestPending()) return;
    DispatchKeys(EV_KEYRELEASE, in.keyReleased, nullptr);
}

void JoystickEvents() {
    // ORDER joystick 1, joystick 2: the first event number of each.
    constexpr int32_t kBase[] = {16, 31};
    for (int32_t j = 0; j < 2; ++j) {
        RJoystickState s;
        // The state is copied out first, so all events of one joystick see the same reading even
        // if one of them processes input.
        if (JoystickStateOf(j + 1, s)) JoystickDispatch(s, kBase[j]);
    }
}

void MouseEvents() {
    RInputState& in = Input();
    const RPoint p = MouseInViews();
    // The old position must be saved before the new one is stored, for EnterLeave compares the
    // two.
    in.mousePreviousX = in.mouseRoomX;
    in.mousePreviousY = in.mouseRoomY;
    in.mouseRoomX = p.x;
    in.mouseRoomY = p.y;
    bool none = true;
    for (int32_t b = 1; b <= 3; ++b) {
        // The pressed flag is tested too, so a click that began and ended between two steps still
        // counts as held once. Button 2, just pressed, gives local event 1 and global 51 here,
        // then local 5 and globals 12 and 54 below.
        if (!in.buttonDown[size_t(b)] && !in.buttonPressed[size_t(b)]) continue;
        LocalMouseEvent(b - 1);
        DispatchToListeners(EV_MOUSE, 49 + b);
        none = false;
    }
    if (none) LocalMouseEvent(3);
    for (int32_t b = 1; b <= 3; ++b) {
        if (!in.buttonPressed[size_t(b)]) continue;
        LocalMouseEvent(b + 3);
        // Comes once for each pressed button, so two buttons pressed in one step dispatch it
        // twice.
        DispatchToListeners(EV_MOUSE, 12);
        DispatchToListeners(EV_MOUSE, 52 + b);
    }
    for (int32_t b = 1; b <= 3; ++b) {
        if (!in.buttonReleased[size_t(b)]) continue;
        LocalMouseEvent(b + 6);
        DispatchToListeners(EV_MOUSE, 13);
        DispatchToListeners(EV_MOUSE, 55 + b);
    }
    EnterLeave(10, true);
    EnterLeave(11, false);
    if (in.wheelUp) DispatchToListeners(EV_MOUSE, 60);
    if (in.wheelDown) DispatchToListeners(EV_MOUSE, 61);
}

void ClearPressed() {
    RInputState& in = Input();
    // The held flags stay; KeyUp and Button take them back.
    in.keyPressed.fill(false);
    in.keyReleased.fill(false);
    in.buttonPressed.fill(false);
    in.buttonReleased.fill(false);
    in.wheelUp = in.wheelDown = false;
}

bool KeyCheck(EInputFlag flag, int32_t key) {
    const RInputState& in = Input();
    const std::array<bool, 256>& a = flag == FLAG_DOWN      ? in.keyDown
                                     : flag == FLAG_PRESSED ? in.keyPressed
                                                            : in.keyReleased;
    if (key == 0 || key == 1) {
        bool any = false;
        // Looks at all 256 slots, unlike DispatchKeys, which starts at 8.
        for (bool on : a) any = any || on;
        return key == 1 ? any : !any;
    }
    return key >= 2 && key <= 255 && a[size_t(key)];
}

bool ButtonCheck(EInputFlag flag, int32_t button) {
    const RInputState& in = Input();
    const std::array<bool, 4>& a = flag == FLAG_DOWN      ? in.buttonDown
                                   : flag == FLAG_PRESSED ? in.buttonPressed
                                                          : in.buttonReleased;
    const bool any = a[1] || a[2] || a[3];
    if (button == -1) return any;
    if (button == 0) return !any;
    return InButtonRange(button) && a[size_t(button)];
}

bool WheelTurned(bool up) {
    return up ? Input().wheelUp : Input().wheelDown;
}

// Halving the offset joins each pair: 160 and 161 become 16, 162 and 163 become 17, 164 and 165
// become 18.
bool KeyDirect(int32_t key) {
    // The sided shift, control and alt keys read the key both sides share.
    if (key >= 160 && key <= 165) key = 16 + (key - 160) / 2;
    return InKeyRange(key) && Run().direct[size_t(key)];
}

// Changes no flag yet. The key goes through the key map when it is handled, like one from the
// window.
void InjectKey(int32_t key, bool down) {
    if (InKeyRange(key))
        Run().injected.push_back({down ? INPUT_KEY_DOWN : INPUT_KEY_UP, key, 0, 0});
}

void SetKeyMap(int32_t from, int32_t to) {
    if (InKeyRange(from)) Input().keyMap[size_t(from)] = to;
}

// A key out of range is returned unchanged, whereas Mapped gives -1 for it.
int32_t KeyMapOf(int32_t key) {
    return InKeyRange(key) ? Input().keyMap[size_t(key)] : key;
}

void ResetKeyMap() {
    Input().keyMap = IdentityKeyMap();
}

bool NumLockOn() {
    return Run().numLock;
}

// Works by a simulated keystroke, so NumLockOn changes when the queued press is handled, not on
// return. The release is needed for the next press to count as fresh.
void SetNumLock(bool on) {
    if (on == NumLockOn()) return;
    InjectKey(kKeyNumLock, true);
    InjectKey(kKeyNumLock, false);
}

// Takes the key as the game sees it, after mapping; keyboardKey and the system's view are left
// alone.
void ClearKey(int32_t key) {
    if (!InKeyRange(key)) return;
    RInputState& in = Input();
    in.keyDown[size_t(key)] = in.keyPressed[size_t(key)] = in.keyReleased[size_t(key)] = false;
}

void ClearButton(int32_t button) {
    if (!InButtonRange(button)) return;
    RInputState& in = Input();
    in.buttonDown[size_t(button)] = in.buttonPressed[size_t(button)] =
        in.buttonReleased[size_t(button)] = false;
}

void WaitForKey() {
    // Zero stands for no key yet and is set before the first round, so a press already pending
    // there ends the wait. Auto-repeat of a held key ends it too.
    Input().keyboardLastKey = 0;
    ProcessInput();
    while (Input().keyboardLastKey == 0 && WaitRound()) {
    }
}

void WaitForButton() {
    // Button sets this on presses only, so a release does not end the wait.
    Input().mouseLastButton = 0;
    ProcessInput();
    while (Input().mouseLastButton == 0 && WaitRound()) {
    }
}

bool JoystickExists(int32_t id) {
    return (id == 1 || id == 2) && Run().joysticks[size_t(id - 1)].present;
}

RJoystickInfo JoystickInfoOf(int32_t id) {
    return JoystickExists(id) ? Run().joysticks[size_t(id - 1)].info : RJoystickInfo{};
}

// `state` is left untouched when the joystick does not exist.
bool JoystickStateOf(int32_t id, RJoystickState& state) {
    if (!JoystickExists(id)) return false;
    state = Run().joysticks[size_t(id - 1)].state;
    return true;
}

}  // namespace qr
