// Input handling: the handlers that turn window events into the input state,
// the pump that feeds them (live, recorded or replayed), the keyboard,
// joystick and mouse phases of the step, and what the input functions ask.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform_Input.h"

namespace qr {

/// Key codes the runner itself reacts to (the virtual-key codes of the vk_ constants).
inline constexpr int32_t kKeyEscape = 27;
inline constexpr int32_t kKeyF1 = 112;
inline constexpr int32_t kKeyF4 = 115;
inline constexpr int32_t kKeyF5 = 116;
inline constexpr int32_t kKeyF6 = 117;
inline constexpr int32_t kKeyF9 = 120;
inline constexpr int32_t kKeyNumLock = 144;

/// Reads the recording at `hostPath`; every input event then comes from it,
/// in the step it was recorded in. False with `error` set when it is bad.
bool StartReplay(const std::string& hostPath, std::string& error);
/// Writes every input event with its step to `hostPath`. False with `error`
/// set when the file cannot be made.
bool StartRecording(const std::string& hostPath, std::string& error);
/// Finishes the recording file.
void StopRecording();

/// Attaches the handlers to the game window: identity key map, cleared state.
void AttachInput();
/// Lets pending input reach the handlers: the window's events (or the
/// replayed ones due now) and the keys the game injected.
void ProcessInput();
/// The input handler of one window event.
void HandleInputEvent(const RInputEvent& e);
/// The game window is the active window (headless games are always active
/// unless a replay says otherwise).
bool InputWindowActive();

/// The step's phases.
void KeyboardEvents();
void JoystickEvents();
void MouseEvents();
/// The end of the step: pressed, released and wheel flags become false.
void ClearPressed();

// --- what the input functions ask

enum EInputFlag { FLAG_DOWN, FLAG_PRESSED, FLAG_RELEASED };
/// keyboard_check and relatives: 0 no key, 1 any key, 2..255 that key.
bool KeyCheck(EInputFlag flag, int32_t key);
/// mouse_check_button and relatives: -1 any, 0 none, 1..3 that button.
bool ButtonCheck(EInputFlag flag, int32_t button);
/// mouse_wheel_up and mouse_wheel_down.
bool WheelTurned(bool up);
/// The key's state as the system has it, independent of the key map.
bool KeyDirect(int32_t key);
/// A key down or up for `key` as if the system had sent it (handled at the
/// next input processing; never recorded: the game makes it again on replay).
void InjectKey(int32_t key, bool down);
void SetKeyMap(int32_t from, int32_t to);
int32_t KeyMapOf(int32_t key);
void ResetKeyMap();
bool NumLockOn();
void SetNumLock(bool on);
void ClearKey(int32_t key);
void ClearButton(int32_t button);
/// keyboard_wait and mouse_wait: until a key (button) is pressed; under
/// headless, only while replayed input is left.
void WaitForKey();
void WaitForButton();
bool JoystickExists(int32_t id);
RJoystickInfo JoystickInfoOf(int32_t id);
/// The state of joystick 1 or 2; false when it does not exist.
bool JoystickStateOf(int32_t id, RJoystickState& state);

}  // namespace qr
