// The choice of the input device.
#include "platform/Platform_Input.h"

#include "platform/Platform_Window.h"
#include "platform/sdl/Sdl_Backends.h"

namespace qr {

namespace {

std::unique_ptr<InputDevice>& Active() {
    static std::unique_ptr<InputDevice> active;
    return active;
}

}  // namespace

void StartInput(bool headless) {
    Active().reset();
    // Headless runs read no device of the machine: their input is replayed or none.
    if (TheWindow().HasVideo())
        Active() = MakeSdlInput(!headless);
    else
        Active() = MakeNullInput();
}

InputDevice& TheInput() {
    if (!Active()) Active() = MakeNullInput();
    return *Active();
}

void StopInput() {
    Active() = MakeNullInput();
}

}  // namespace qr
