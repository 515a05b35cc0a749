// The one table from SDL scancodes to Windows virtual-key codes.
#include "platform/sdl/Sdl_Keys.h"

#include <SDL.h>

#include <array>

namespace qr {

namespace {

// Translates an SDL key into a Windows virtual-key code, and such a code into the control
// character it types. SdlVirtualKey asks three sources in turn: the keypad arrays, the layout's
// keycode for letters and digits, then a table indexed by scancode. MakeTable builds that table on
// the first call, partly from kKeys and partly by arithmetic, and it is only read afterwards.
struct RKeyRow {
    SDL_Scancode scancode;
    int32_t vk;
};

constexpr RKeyRow kKeys[] = {
    {SDL_SCANCODE_BACKSPACE, 8},      {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_RETURN, 13},        {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_LSHIFT, 16},        {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},         {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, 18},          {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_PAUSE, 19},         {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},        {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},        {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},           {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},          {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},         {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_PRINTSCREEN, 44},   {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},        {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},          {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_KP_MULTIPLY, 106},  {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},     {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_SEMICOLON, 186},    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},        {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},       {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},        {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222},   {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

// Entries start at 0, so a scancode that nothing fills reads as a key without a code. The loops
// rely on SDL numbering those keys without gaps.
std::array<int32_t, SDL_NUM_SCANCODES> MakeTable() {
    std::array<int32_t, SDL_NUM_SCANCODES> t{};
    for (const RKeyRow& r : kKeys) t[r.scancode] = r.vk;
    for (int n = 0; n < 26; ++n) t[SDL_SCANCODE_A + n] = 'A' + n;
    for (int n = 0; n < 9; ++n) t[SDL_SCANCODE_1 + n] = '1' + n;
    // SDL places 0 after 9, not before 1, so it cannot join the loop above.
    t[SDL_SCANCODE_0] = '0';
    for (int n = 0; n < 12; ++n) t[SDL_SCANCODE_F1 + n] = 112 + n;
    // The codes go on from F12 (112 + 12 = 124) but the scancodes do not, hence a second loop.
    for (int n = 0; n < 12; ++n) t[SDL_SCANCODE_F13 + n] = 124 + n;
    return t;
}

// The keypad digits with Num Lock off: the navigation keys they carry.
// ORDER SDL_SCANCODE_KP_1 .. SDL_SCANCODE_KP_0, then the keypad period.
constexpr int32_t kKeypadOff[] = {35, 40, 34, 37, 12, 39, 36, 38, 33, 45, 46};
// Must keep the order and length of kKeypadOff, as one index serves both: keypad 5 is index 4,
// giving 101 here and 12 there.
constexpr int32_t kKeypadOn[] = {97, 98, 99, 100, 101, 102, 103, 104, 105, 96, 110};

}  // namespace

int32_t SdlVirtualKey(int32_t scancode, int32_t keycode, bool numLock) {
    static const std::array<int32_t, SDL_NUM_SCANCODES> table = MakeTable();
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_PERIOD) {
        const size_t i = size_t(scancode - SDL_SCANCODE_KP_1);
        return numLock ? kKeypadOn[i] : kKeypadOff[i];
    }
    // Letters and digits follow the layout, as the system's key codes do.
    if (keycode >= 'a' && keycode <= 'z') return keycode - 'a' + 'A';
    if (keycode >= '0' && keycode <= '9') return keycode;
    // Keys whose keycode is no plain letter or digit end up here. On a French layout the top-row 1
    // key has the keycode '&', and its scancode still gives 49.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return table[size_t(scancode)];
}

int32_t ControlCharOfKey(int32_t vk, bool ctrl, bool alt) {
    switch (vk) {
        case 8:
        case 9:
        case 13:
        case 27:
            return vk;
        default:
            break;
    }
    // Ctrl+C gives 67 - 65 + 1 = 3; with Alt held as well the result is -1.
    if (ctrl && !alt && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    return -1;
}

}  // namespace qr
