#include <gtest/gtest.h>

#include "platform/sdl/Sdl_Keys.h"

namespace qr::test {
namespace {

// SDL's scancode and keycode numbers are part of its stable interface.
TEST(SdlKeys, KeysBecomeVirtualKeyCodes) {
    const struct {
        int32_t scancode, keycode;
        bool numLock;
        int32_t vk;
    } rows[] = {
        {4, 'a', false, 65},   // A
        {20, 'a', false, 65},  // the key that types a on another layout is A
        {30, '1', false, 49},  {39, '0', false, 48},  {40, 13, false, 13},  // Return
        {41, 27, false, 27},                                                // Escape
        {42, 8, false, 8},                                                  // Backspace
        {43, 9, false, 9},                                                  // Tab
        {44, ' ', false, 32},  {58, 0, false, 112},                         // F1
        {61, 0, false, 115},                                                // F4
        {69, 0, false, 123},                                                // F12
        {79, 0, false, 39},    {80, 0, false, 37},    {81, 0, false, 40},
        {82, 0, false, 38},    {225, 0, false, 16},   {229, 0, false, 16},  // either shift
        {224, 0, false, 17},   {230, 0, false, 18},   {89, 0, true, 97},
        {89, 0, false, 35},                         // keypad 1 / End
        {98, 0, true, 96},     {98, 0, false, 45},  // keypad 0 / Insert
        {99, 0, true, 110},    {99, 0, false, 46},  // keypad period / Delete
        {88, 0, false, 13},                         // keypad Enter
        {51, ';', false, 186}, {56, '/', false, 191}, {0, 0, false, 0},
        {9999, 0, false, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(SdlVirtualKey(r.scancode, r.keycode, r.numLock), r.vk)
            << r.scancode << " " << r.keycode;
}

TEST(SdlKeys, ControlCharactersComeFromKeys) {
    EXPECT_EQ(ControlCharOfKey(8, false, false), 8);
    EXPECT_EQ(ControlCharOfKey(13, true, false), 13);
    EXPECT_EQ(ControlCharOfKey(27, false, false), 27);
    EXPECT_EQ(ControlCharOfKey(9, false, false), 9);
    EXPECT_EQ(ControlCharOfKey('C', true, false), 3);
    EXPECT_EQ(ControlCharOfKey('C', true, true),
              -1);  // AltGr and Ctrl+Alt type no control character
    EXPECT_EQ(ControlCharOfKey('C', false, false), -1);
    EXPECT_EQ(ControlCharOfKey(37, true, false), -1);
}

}  // namespace
}  // namespace qr::test
