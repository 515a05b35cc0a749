// The Interaction family of built-in functions: its registration table, and
// the keyboard, mouse and joystick functions over the world's input state.
#include "graphics/Function_Args.h"
#include "library/Function_Families.h"
#include "world/Input_State.h"
#include "world/World_State.h"

namespace qr {

namespace {

using fn::I;
using fn::Ret;

constexpr TFunctionHandler kLater = FunctionNotYetAvailable;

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

constexpr RFunctionRow kRows[] = {
    {"splash_set_caption", kLater, 1},
    {"splash_set_fullscreen", kLater, 1},
    {"splash_set_border", kLater, 1},
    {"splash_set_size", kLater, 2},
    {"splash_set_position", kLater, 2},
    {"splash_set_adapt", kLater, 1},
    {"splash_set_top", kLater, 1},
    {"splash_set_color", kLater, 1},
    {"splash_set_main", kLater, 1},
    {"splash_set_scale", kLater, 1},
    {"splash_set_cursor", kLater, 1},
    {"splash_set_interrupt", kLater, 1},
    {"splash_set_stop_key", kLater, 1},
    {"splash_set_close_button", kLater, 1},
    {"splash_set_stop_mouse", kLater, 1},
    {"splash_show_video", kLater, 2},
    {"splash_show_image", kLater, 2},
    {"splash_show_text", kLater, 2},
    {"splash_show_web", kLater, 2},
    {"show_image", kLater, 3},
    {"show_video", kLater, 3},
    {"show_text", kLater, 4},
    {"show_message", kLater, 1},
    {"show_question", kLater, 1},
    {"show_error", kLater, 2},
    {"show_info", kLater, 0},
    {"load_info", kLater, 1},
    {"highscore_show", kLater, 1},
    {"highscore_set_background", kLater, 1},
    {"highscore_set_border", kLater, 1},
    {"highscore_set_font", kLater, 3},
    {"highscore_set_strings", kLater, 3},
    {"highscore_set_colors", kLater, 3},
    {"highscore_show_ext", kLater, 7},
    {"highscore_clear", kLater, 0},
    {"highscore_add", kLater, 2},
    {"highscore_add_current", kLater, 0},
    {"highscore_value", kLater, 1},
    {"highscore_name", kLater, 1},
    {"draw_highscore", kLater, 4},
    {"show_message_ext", kLater, 4},
    {"message_background", kLater, 1},
    {"message_button", kLater, 1},
    {"message_alpha", kLater, 1},
    {"message_text_font", kLater, 4},
    {"message_button_font", kLater, 4},
    {"message_input_font", kLater, 4},
    {"message_mouse_color", kLater, 1},
    {"message_input_color", kLater, 1},
    {"message_position", kLater, 2},
    {"message_size", kLater, 2},
    {"message_caption", kLater, 2},
    {"show_menu", kLater, 2},
    {"show_menu_pos", kLater, 4},
    {"get_integer", kLater, 2},
    {"get_string", kLater, 2},
    {"get_color", kLater, 1},
    {"get_open_filename", kLater, 2},
    {"get_save_filename", kLater, 2},
    {"get_directory", kLater, 1},
    {"get_directory_alt", kLater, 2},
    {"keyboard_get_numlock", KeyboardGetNumlock, 0},
    {"keyboard_set_numlock", KeyboardSetNumlock, 1},
    {"keyboard_key_press", KeyboardKeyInject<true>, 1},
    {"keyboard_key_release", KeyboardKeyInject<false>, 1},
    {"keyboard_set_map", KeyboardSetMap, 2},
    {"keyboard_get_map", KeyboardGetMap, 1},
    {"keyboard_unset_map", KeyboardUnsetMap, 0},
    {"keyboard_check", KeyboardCheck<FLAG_DOWN>, 1},
    {"keyboard_check_pressed", KeyboardCheck<FLAG_PRESSED>, 1},
    {"keyboard_check_released", KeyboardCheck<FLAG_RELEASED>, 1},
    {"keyboard_check_direct", KeyboardCheckDirect, 1},
    {"mouse_check_button", MouseCheck<FLAG_DOWN>, 1},
    {"mouse_check_button_pressed", MouseCheck<FLAG_PRESSED>, 1},
    {"mouse_check_button_released", MouseCheck<FLAG_RELEASED>, 1},
    {"mouse_wheel_up", MouseWheelUp, 0},
    {"mouse_wheel_down", MouseWheelDown, 0},
    {"joystick_exists", JoystickExistsFn, 1},
    {"joystick_direction", JoystickDirection, 1},
    {"joystick_name", JoystickName, 1},
    {"joystick_axes", JoystickAxes, 1},
    {"joystick_buttons", JoystickButtons, 1},
    {"joystick_has_pov", JoystickHasPov, 1},
    {"joystick_check_button", JoystickCheckButton, 2},
    {"joystick_xpos", JoystickPos<0>, 1},
    {"joystick_ypos", JoystickPos<1>, 1},
    {"joystick_zpos", JoystickPos<2>, 1},
    {"joystick_rpos", JoystickPos<3>, 1},
    {"joystick_upos", JoystickPos<4>, 1},
    {"joystick_vpos", JoystickPos<5>, 1},
    {"joystick_pov", JoystickPov, 1},
    {"keyboard_clear", KeyboardClear, 1},
    {"mouse_clear", MouseClear, 1},
    {"io_clear", IoClear, 0},
    {"io_handle", IoHandle, 0},
    {"keyboard_wait", KeyboardWait, 0},
    {"mouse_wait", MouseWait, 0},
};
static_assert(std::size(kRows) == kFamilySize[FAMILY_INTERACTION]);

}  // namespace

std::span<const RFunctionRow> InteractionFunctions() {
    return kRows;
}

}  // namespace qr
