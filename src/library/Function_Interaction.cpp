// The Interaction family of built-in functions: its binding table, and
// the keyboard, mouse and joystick functions over the world's input state.
#include "lang/Function_Args.h"
#include "library/Function_Families.h"
#include "world/Input_State.h"
#include "world/World_State.h"

namespace qr {

namespace {

// The two instances and the argument count are left unnamed, so a handler sees only its arguments
// as a and its result. It therefore cannot test how many arguments arrived, and a body that reads
// a[1] relies on the caller having supplied two. Template headers go in front of the macro.
#define QR_INPUT(name) void name(CInstance*, CInstance*, int, RValue* a, RValue& result)

// One body serves three script functions: the table instantiates it with FLAG_DOWN, FLAG_PRESSED
// and FLAG_RELEASED, so the flag is fixed at compile time and a script passes only the key.
template <EInputFlag Flag>
QR_INPUT(KeyboardCheck) {
    ResultReal(result, KeyCheck(Flag, ArgInt(a[0])));
}
template <EInputFlag Flag>
QR_INPUT(MouseCheck) {
    ResultReal(result, ButtonCheck(Flag, ArgInt(a[0])));
}
// Takes no flag and asks KeyDirect instead of KeyCheck, so it does not share the path of the three
// checks above.
QR_INPUT(KeyboardCheckDirect) {
    ResultReal(result, KeyDirect(ArgInt(a[0])));
}
// Down is true for keyboard_key_press and false for keyboard_key_release. The result is left as
// the caller set it.
template <bool Down>
QR_INPUT(KeyboardKeyInject) {
    (void)result;
    InjectKey(ArgInt(a[0]), Down);
}
QR_INPUT(KeyboardSetMap) {
    (void)result;
    SetKeyMap(ArgInt(a[0]), ArgInt(a[1]));
}
QR_INPUT(KeyboardGetMap) {
    ResultReal(result, KeyMapOf(ArgInt(a[0])));
}
// Takes no key: the whole map is reset, not one entry.
QR_INPUT(KeyboardUnsetMap) {
    (void)a, (void)result;
    ResetKeyMap();
}
QR_INPUT(KeyboardGetNumlock) {
    (void)a;
    ResultReal(result, NumLockOn());
}
QR_INPUT(KeyboardSetNumlock) {
    (void)result;
    SetNumLock(ArgFlag(a[0]));
}
QR_INPUT(MouseWheelUp) {
    (void)a;
    ResultReal(result, WheelTurned(true));
}
QR_INPUT(MouseWheelDown) {
    (void)a;
    ResultReal(result, WheelTurned(false));
}
QR_INPUT(KeyboardClear) {
    (void)result;
    // The order matters here and in the two clearing handlers below: input that ProcessInput
    // brings in is then covered by the clear, whereas after the clear it would survive it.
    ProcessInput();
    ClearKey(ArgInt(a[0]));
}
QR_INPUT(MouseClear) {
    (void)result;
    ProcessInput();
    ClearButton(ArgInt(a[0]));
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
    ResultReal(result, JoystickExists(ArgInt(a[0])));
}
QR_INPUT(JoystickName) {
    result = RValue(JoystickInfoOf(ArgInt(a[0])).name);
}
QR_INPUT(JoystickAxes) {
    ResultReal(result, JoystickInfoOf(ArgInt(a[0])).axes);
}
QR_INPUT(JoystickButtons) {
    ResultReal(result, JoystickInfoOf(ArgInt(a[0])).buttons);
}
QR_INPUT(JoystickHasPov) {
    ResultReal(result, JoystickInfoOf(ArgInt(a[0])).hasPov);
}

// Whatever a failed read left in s is thrown away and replaced by a value-initialised state, so
// callers need no failure path of their own.
RJoystickState StateOf(const RValue* a) {
    RJoystickState s;
    if (!JoystickStateOf(ArgInt(a[0]), s)) s = RJoystickState{};
    return s;
}

// Axis n from 0..65535 to -1..1; 0 for a missing joystick.
template <int Axis>
QR_INPUT(JoystickPos) {
    RJoystickState s;
    // 0 gives -1, 32768 gives 0 and 65535 gives 32767 / 32768, just short of 1. The axes are read
    // only after a successful query, since s starts without set values.
    ResultReal(result, JoystickStateOf(ArgInt(a[0]), s) ? (s.axes[Axis] - 32768) / 32768.0 : 0.0);
}
QR_INPUT(JoystickCheckButton) {
    const int32_t b = ArgInt(a[1]);
    // Buttons count from 1, so button 3 tests the mask 1 << 2 = 4. The range test must come first:
    // a shift by a negative amount or by 32 is undefined, and the && also skips the joystick query
    // for such numbers.
    ResultReal(result, b >= 1 && b <= 32 && (StateOf(a).buttons & (1u << (b - 1))) != 0);
}
QR_INPUT(JoystickPov) {
    RJoystickState s;
    // A reading of 9000 gives 90. A negative reading and a missing joystick both give -1.
    ResultReal(result, JoystickStateOf(ArgInt(a[0]), s) && s.pov >= 0 ? s.pov / 100 : -1);
}
// The direction as the keypad key that points there (vk_numpad1 .. vk_numpad9,
// 101 at rest); 0 for a missing joystick.
QR_INPUT(JoystickDirection) {
    RJoystickState s;
    if (!JoystickStateOf(ArgInt(a[0]), s)) return ResultReal(result, 0);
    // Readings from 20000 to 44000, both ends included, count as the centre.
    const int32_t column = s.axes[0] < 20000 ? 0 : s.axes[0] > 44000 ? 2 : 1;
    // Rows run the other way from the axis, because the high keypad digits are on top: a small y
    // gives row 2. With both axes at 0 the result is 97 + 2 * 3 + 0 = 103, and at rest it is 97 +
    // 3 + 1 = 101.
    const int32_t row = s.axes[1] < 20000 ? 2 : s.axes[1] > 44000 ? 0 : 1;
    ResultReal(result, 97 + row * 3 + column);
}

#undef QR_INPUT

// Template handlers appear once per instantiation, so the axis number or flag in a row is what
// tells these functions apart.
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

// Hands out the file-local rows together with this file's path.
RBindingTable InteractionBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
