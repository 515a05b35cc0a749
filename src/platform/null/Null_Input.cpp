// The null input device: no events reach the game and no joystick exists.
#include "platform/Platform_Input.h"

namespace qr {

namespace {

class NullInput final : public InputDevice {
public:
    const char* BackendName() const override { return "null"; }
    void Attach(GameWindow*, InputSink) override {}
    bool NumLock() const override { return false; }
    bool JoystickInfo(int32_t, RJoystickInfo&) override { return false; }
    bool ReadJoystick(int32_t, RJoystickState&) override { return false; }
};

}  // namespace

std::unique_ptr<InputDevice> MakeNullInput() {
    return std::make_unique<NullInput>();
}

}  // namespace qr
