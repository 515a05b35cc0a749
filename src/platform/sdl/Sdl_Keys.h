// SDL's keys as Windows virtual-key codes, and the control characters that
// SDL's text events leave out. Plain integers here, so that tests need no SDL.
#pragma once

#include <cstdint>

namespace qr {

/// The virtual-key code of an SDL key (scancode, and the layout's keycode for
/// letters and digits); the keypad follows Num Lock as on Windows. 0 for keys
/// without a code.
int32_t SdlVirtualKey(int32_t scancode, int32_t keycode, bool numLock);
/// The character a key down types that no text event carries: Backspace 8,
/// Tab 9, Enter 13, Escape 27, Ctrl with a letter 1..26; -1 for any other key.
int32_t ControlCharOfKey(int32_t virtualKey, bool ctrl, bool alt);

}  // namespace qr
