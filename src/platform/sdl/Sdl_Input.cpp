// Input on SDL: the game window's events from the window layer's pump become
// input events; joysticks through SDL's joystick API.
#include <SDL.h>

#include <algorithm>

#include "platform/Platform_Input.h"
#include "platform/sdl/Sdl_Backends.h"
#include "platform/sdl/Sdl_Events.h"
#include "platform/sdl/Sdl_Keys.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

// Turns SDL events of one attached window into calls of an input sink, and reads up to two
// joysticks on request. Attach stores the sink and the window's id and registers a listener;
// Translate then drops events of other windows and passes the rest to the key, text and window
// handlers or straight to Send, which calls the sink. Joysticks bypass the sink: the caller polls
// them, and Stick opens the device when first asked. Mouse buttons without a number here map to 0,
// which Translate discards.
int32_t ButtonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 3;
        default:
            return 0;
    }
}

// Hat positions as hundredths of a degree clockwise from up.
int32_t PovOf(uint8_t hat) {
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        // The centred hat ends here, as does any combination not listed; -1 keeps it apart from 0,
        // which means up.
        default:
            return -1;
    }
}

class SdlInput final : public InputDevice {
public:
    // If the subsystem does not start, m_joysticks turns false: Stick then returns null for every
    // index, and the destructor does not quit what was never started.
    explicit SdlInput(bool joysticks) : m_joysticks(joysticks) {
        if (m_joysticks && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) m_joysticks = false;
    }
    // The listener holds `this`, so it must be gone before the object is. Sticks are closed while
    // their subsystem is still running.
    ~SdlInput() override {
        if (m_listener) RemoveSdlListener(m_listener);
        for (SDL_Joystick* j : m_sticks)
            if (j) SDL_JoystickClose(j);
        if (m_joysticks) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    const char* BackendName() const override { return "sdl"; }

    // Replaces any earlier attachment. A null window or an empty sink just detaches, leaving
    // m_listener at 0, the mark for no listener.
    void Attach(GameWindow* window, InputSink sink) override {
        if (m_listener) RemoveSdlListener(m_listener);
        m_listener = 0;
        SDL_Window* native = window ? NativeSdlWindow(window) : nullptr;
        if (!native || !sink) return;
        m_sink = std::move(sink);
        m_window = SDL_GetWindowID(native);
        // Registered last, so that Translate finds the sink and window id already set.
        m_listener = AddSdlListener([this](const SDL_Event& e) { Translate(e); });
    }

    bool NumLock() const override { return (SDL_GetModState() & KMOD_NUM) != 0; }

    bool JoystickInfo(int32_t index, RJoystickInfo& info) override {
        SDL_Joystick* j = Stick(index);
        if (!j) return false;
        const char* name = SDL_JoystickName(j);
        info.name = Utf8ToCodePage(name ? name : "");
        // The limits of 6 axes and 32 buttons are the same ones ReadJoystick applies, so the
        // counts match what it fills in.
        info.axes = std::min(SDL_JoystickNumAxes(j), 6);
        info.buttons = std::min(SDL_JoystickNumButtons(j), 32);
        info.hasPov = SDL_JoystickNumHats(j) > 0;
        return true;
    }

    bool ReadJoystick(int32_t index, RJoystickState& state) override {
        SDL_Joystick* j = Stick(index);
        if (!j) return false;
        // Refreshes SDL's joystick values here, so the reading does not depend on the event pump
        // having run.
        SDL_JoystickUpdate();
        state = RJoystickState{};
        const int axes = std::min(SDL_JoystickNumAxes(j), 6);
        // Shifts SDL's range of -32768 to 32767 up to 0 to 65535; a centred axis at 0 becomes
        // 32768.
        for (int a = 0; a < axes; ++a) state.axes[a] = int32_t(SDL_JoystickGetAxis(j, a)) + 32768;
        const int buttons = std::min(SDL_JoystickNumButtons(j), 32);
        // One bit per button, so button 3 sets the value 8. The cap of 32 also keeps the shift
        // within the width of the mask.
        for (int b = 0; b < buttons; ++b)
            if (SDL_JoystickGetButton(j, b)) state.buttons |= 1u << b;
        if (SDL_JoystickNumHats(j) > 0) state.pov = PovOf(SDL_JoystickGetHat(j, 0));
        return true;
    }

private:
    bool Ours(uint32_t windowId) const { return windowId == m_window; }

    void Send(EInputKind kind, int32_t code, int32_t x = 0, int32_t y = 0) {
        m_sink({kind, code, x, y});
    }

    // Sends the key itself and, on a press, a control character where the key yields one. Other
    // characters arrive separately through Text. A key without a virtual code is dropped on press
    // and release alike.
    void Key(const SDL_KeyboardEvent& k) {
        // Taken from the event, not from the present state, so a queued key keeps the Num Lock
        // setting it was pressed with.
        const bool numLock = (k.keysym.mod & KMOD_NUM) != 0;
        const int32_t vk = SdlVirtualKey(k.keysym.scancode, k.keysym.sym, numLock);
        if (vk == 0) return;
        if (k.type == SDL_KEYUP) return Send(INPUT_KEY_UP, vk);
        Send(INPUT_KEY_DOWN, vk);
        const int32_t c =
            ControlCharOfKey(vk, (k.keysym.mod & KMOD_CTRL) != 0, (k.keysym.mod & KMOD_ALT) != 0);
        if (c >= 0) Send(INPUT_CHAR, c);
    }

    void Text(const char* utf8) {
        // One event per code page byte. Reading it as unsigned keeps the upper half positive: byte
        // 0xE9 is sent as 233, not -23.
        for (unsigned char c : Utf8ToCodePage(utf8)) Send(INPUT_CHAR, c);
    }

    void Window(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_CLOSE:
                return Send(INPUT_CLOSE, 0);
            // Focus uses one event kind for both directions; the code is 1 for gained and 0 for
            // lost.
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                return Send(INPUT_FOCUS, 1);
            case SDL_WINDOWEVENT_FOCUS_LOST:
                return Send(INPUT_FOCUS, 0);
            default:
                return;
        }
    }

    void Translate(const SDL_Event& e) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (Ours(e.key.windowID)) Key(e.key);
                break;
            case SDL_TEXTINPUT:
                if (Ours(e.text.windowID)) Text(e.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (Ours(e.button.windowID) && ButtonOf(e.button.button))
                    Send(e.type == SDL_MOUSEBUTTONDOWN ? INPUT_BUTTON_DOWN : INPUT_BUTTON_UP,
                         ButtonOf(e.button.button));
                break;
            case SDL_MOUSEWHEEL:
                // Sideways scrolling alone has y at 0 and is ignored. The distance is reduced to
                // one step: y = 3 sends 1, and the same value marked as flipped becomes -3 and
                // sends -1.
                if (Ours(e.wheel.windowID) && e.wheel.y != 0) {
                    const int32_t y =
                        e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                    Send(INPUT_WHEEL, y > 0 ? 1 : -1);
                }
                break;
            case SDL_MOUSEMOTION:
                if (Ours(e.motion.windowID)) Send(INPUT_MOUSE_MOVE, 0, e.motion.x, e.motion.y);
                break;
            case SDL_WINDOWEVENT:
                if (Ours(e.window.windowID)) Window(e.window);
                break;
            default:
                break;
        }
    }

    // Returns the open handle for index 0 or 1, or null. The slot is held by reference, so closing
    // and reopening update m_sticks itself.
    SDL_Joystick* Stick(int32_t index) {
        if (!m_joysticks || index < 0 || index > 1) return nullptr;
        SDL_Joystick*& j = m_sticks[size_t(index)];
        // An unplugged stick is closed and its slot emptied, so a device at that index can be
        // opened by this call or a later one.
        if (j && !SDL_JoystickGetAttached(j)) {
            SDL_JoystickClose(j);
            j = nullptr;
        }
        if (!j && index < SDL_NumJoysticks()) j = SDL_JoystickOpen(index);
        return j;
    }

    // True only while this object holds SDL's joystick subsystem.
    bool m_joysticks;
    SDL_Joystick* m_sticks[2] = {nullptr, nullptr};
    InputSink m_sink;
    uint32_t m_window = 0;
    int m_listener = 0;
};

}  // namespace

// The device sends nothing until Attach is called; joysticks can be read straight away.
std::unique_ptr<InputDevice> MakeSdlInput(bool joysticks) {
    return std::make_unique<SdlInput>(joysticks);
}

}  // namespace qr
