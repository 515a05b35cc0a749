// The Interaction family of built-in functions: its binding table, and
// the keyboard, mouse and joystick functions over the world's input state.
#include "graphics/Function_Args.h"
#include "library/Function_Families.h"
#include "world/Input_State.h"
#include "world/World_State.h"

namespace qr {

namespace {

using fn::I;
using fn::Ret;

#define QR_INPUT(name) void name(CInstance*, CInstance*, int, RValue* a, RValue& result)

template <EInputFlag Flag>
QR_INPUT(KeyboardCheck) {
    Ret(result, KeyCheck(Flag, I(a, 0)));
}
template <EInputFlag Flag>
QR_INPUT(MouseCheck) {
    Ret(result, ButtonCheck(Flag, I(a, 0)));
}
QR_INPUT(KeyboardCheckDirect) {
    Ret(result, KeyDirect(I(a, 0)));
}
template <bool Down>
QR_INPUT(KeyboardKeyInject) {
    (void)result;
    InjectKey(I(a, 0), Down);
}
QR_INPUT(KeyboardSetMap) {
    (void)result;
    SetKeyMap(I(a, 0), I(a, 1));
}
QR_INPUT(KeyboardGetMap) {
    Ret(result, KeyMapOf(I(a, 0)));
}
QR_INPUT(KeyboardUnsetMap) {
    (void)a, (void)result;
    ResetKeyMap();
}
QR_INPUT(KeyboardGetNumlock) {
    (void)a;
    Ret(result, NumLockOn());
}
QR_INPUT(KeyboardSetNumlock) {
    (void)result;
    SetNumLock(fn::B(a, 0));
}
QR_INPUT(MouseWheelUp) {
    (void)a;
    Ret(result, WheelTurned(true));
}
QR_INPUT(MouseWheelDown) {
    (void)a;
    Ret(result, WheelTurned(false));
}
QR_INPUT(KeyboardClear) {
    (void)result;
    ProcessInput();
    ClearKey(I(a, 0));
}
QR_INPUT(MouseClear) {
    (void)result;
    ProcessInput();
    ClearButton(I(a, 0));
}
QR_INPUT(IoClear) {
    (void)a, (void)result;
    ProcessInput();
    ClearInput();
}
QR_INPUT(IoHandle) {
    (void)a, (void)result;
    ProcessInput();
}
QR_INPUT(KeyboardWait) {
    (void)a, (void)result;
    WaitForKey();
}
QR_INPUT(MouseWait) {
    (void)a, (void)result;
    WaitForButton();
}

QR_INPUT(JoystickExistsFn) {
    Ret(result, JoystickExists(I(a, 0)));
}
QR_INPUT(JoystickName) {
    result = RValue(JoystickInfoOf(I(a, 0)).name);
}
QR_INPUT(JoystickAxes) {
    Ret(result, JoystickInfoOf(I(a, 0)).axes);
}
QR_INPUT(JoystickButtons) {
    Ret(result, JoystickInfoOf(I(a, 0)).buttons);
}
QR_INPUT(JoystickHasPov) {
    Ret(result, JoystickInfoOf(I(a, 0)).hasPov);
}

RJoystickState StateOf(const RValue* a) {
    RJoystickState s;
    if (!JoystickStateOf(I(a, 0), s)) s = RJoystickState{};
    return s;
}

// Axis n from 0..65535 to -1..1; 0 for a missing joystick.
template <int Axis>
QR_INPUT(JoystickPos) {
    RJoystickState s;
    Ret(result, JoystickStateOf(I(a, 0), s) ? (s.axes[Axis] - 32768) / 32768.0 : 0.0);
}
QR_INPUT(JoystickCheckButton) {
    const int32_t b = I(a, 1);
    Ret(result, b >= 1 && b <= 32 && (StateOf(a).buttons & (1u << (b - 1))) != 0);
}
QR_INPUT(JoystickPov) {
    RJoystickState s;
    Ret(result, JoystickStateOf(I(a, 0), s) && s.pov >= 0 ? s.pov / 100 : -1);
}
// The direction as the keypad key that points there (vk_numpad1 .. vk_numpad9,
// 101 at rest); 0 for a missing joystick.
QR_INPUT(JoystickDirection) {
    RJoystickState s;
    if (!JoystickStateOf(I(a, 0), s)) return Ret(result, 0);
    const int32_t column = s.axes[0] < 20000 ? 0 : s.axes[0] > 44000 ? 2 : 1;
    const int32_t row = s.axes[1] < 20000 ? 2 : s.axes[1] > 44000 ? 0 : 1;
    Ret(result, 97 + row * 3 + column);
}

#undef QR_INPUT

constexpr RFunctionBinding kBindings[] = {
    {"keyboard_get_numlock", KeyboardGetNumlock},
    {"keyboard_set_numlock", KeyboardSetNumlock},
    {"keyboard_key_press", KeyboardKeyInject<true>},
    {"keyboard_key_release", KeyboardKeyInject<false>},
    {"keyboard_set_map", KeyboardSetMap},
    {"keyboard_get_map", KeyboardGetMap},
    {"keyboard_unset_map", KeyboardUnsetMap},
    {"keyboard_check", KeyboardCheck<FLAG_DOWN>},
    {"keyboard_check_pressed", KeyboardCheck<FLAG_PRESSED>},
    {"keyboard_check_released", KeyboardCheck<FLAG_RELEASED>},
    {"keyboard_check_direct", KeyboardCheckDirect},
    {"mouse_check_button", MouseCheck<FLAG_DOWN>},
    {"mouse_check_button_pressed", MouseCheck<FLAG_PRESSED>},
    {"mouse_check_button_released", MouseCheck<FLAG_RELEASED>},
    {"mouse_wheel_up", MouseWheelUp},
    {"mouse_wheel_down", MouseWheelDown},
    {"joystick_exists", JoystickExistsFn},
    {"joystick_direction", JoystickDirection},
    {"joystick_name", JoystickName},
    {"joystick_axes", JoystickAxes},
    {"joystick_buttons", JoystickButtons},
    {"joystick_has_pov", JoystickHasPov},
    {"joystick_check_button", JoystickCheckButton},
    {"joystick_xpos", JoystickPos<0>},
    {"joystick_ypos", JoystickPos<1>},
    {"joystick_zpos", JoystickPos<2>},
    {"joystick_rpos", JoystickPos<3>},
    {"joystick_upos", JoystickPos<4>},
    {"joystick_vpos", JoystickPos<5>},
    {"joystick_pov", JoystickPov},
    {"keyboard_clear", KeyboardClear},
    {"mouse_clear", MouseClear},
    {"io_clear", IoClear},
    {"io_handle", IoHandle},
    {"keyboard_wait", KeyboardWait},
    {"mouse_wait", MouseWait},
};

}  // namespace

RBindingTable InteractionBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
