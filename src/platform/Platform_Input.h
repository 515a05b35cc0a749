// Input devices: the game window's keys, mouse buttons, wheel, pointer, close
// button and focus as events, and up to two joysticks polled on demand.
//
// Keys arrive as Windows virtual-key codes (VK_SHIFT for either shift, letters
// by the keyboard layout); characters as Windows-1252 bytes, with the control
// characters that text events never carry (Backspace 8, Tab 9, Enter 13,
// Escape 27, Ctrl+letter 1..26) made from the key events. Backends: SDL (keys
// and mouse from the window layer's event pump; joysticks through SDL's
// joystick API, not under headless) and null (no events, no joysticks).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qr {

class GameWindow;

enum EInputKind : int32_t {
    INPUT_KEY_DOWN,     ///< code: virtual key (auto-repeat sends it again)
    INPUT_KEY_UP,       ///< code: virtual key
    INPUT_CHAR,         ///< code: character 0..255
    INPUT_BUTTON_DOWN,  ///< code: 1 left, 2 right, 3 middle
    INPUT_BUTTON_UP,    ///< code: as above
    INPUT_WHEEL,        ///< code: 1 up, -1 down
    INPUT_MOUSE_MOVE,   ///< x, y: the pointer in the client area
    INPUT_CLOSE,        ///< the window's close button
    INPUT_FOCUS,        ///< code: 1 the window became active, 0 it stopped being
    INPUT_KIND_COUNT
};

struct RInputEvent {
    EInputKind kind = INPUT_KEY_DOWN;
    int32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
};

/// One joystick as the game reads it: axes 0..65535 (centre 32768), the point
/// of view in hundredths of a degree (-1 centred), buttons as bits.
struct RJoystickState {
    int32_t axes[6] = {32768, 32768, 32768, 32768, 32768, 32768};
    int32_t pov = -1;
    uint32_t buttons = 0;
};

struct RJoystickInfo {
    std::string name;  ///< game text
    int32_t axes = 0;
    int32_t buttons = 0;
    bool hasPov = false;
};

using InputSink = std::function<void(const RInputEvent&)>;

class InputDevice {
public:
    virtual ~InputDevice() = default;
    virtual const char* BackendName() const = 0;
    /// From now on the events of `window` reach `sink` while the window layer
    /// pumps its events; a null window detaches.
    virtual void Attach(GameWindow* window, InputSink sink) = 0;
    /// The Num Lock toggle as the system has it.
    virtual bool NumLock() const = 0;
    /// Joystick `index` (0 or 1): false when there is none.
    virtual bool JoystickInfo(int32_t index, RJoystickInfo& info) = 0;
    virtual bool ReadJoystick(int32_t index, RJoystickState& state) = 0;
};

/// Starts the process-wide input device on the window layer that runs: SDL
/// when it has video (no joysticks under headless), else the null device.
void StartInput(bool headless);
InputDevice& TheInput();
void StopInput();
std::unique_ptr<InputDevice> MakeNullInput();

}  // namespace qr
