/*
 * Feeds key, character, mouse and close events to the input handlers and reads the result through
 * the game language, as a game would. One table drives it all: every row clears the input, may run
 * setup code, sends its events and then evaluates an expression. Events in a row go straight to
 * the handler, while keys pressed by game code wait in a queue until input is processed. The rows
 * share one running world, so the clearing at the top of the loop is what keeps them independent.
 */
#include <string>
#include <vector>

#include "world/Input_State.h"
#include "world/World_Fixture.h"
#include "world/World_State.h"

namespace qr::test {
namespace {

using InputTest = WorldTest;

// The event's first value carries the key code here, the character in Char and the button number
// in Button. The two values after it stay 0 because these rows don't depend on them.
RInputEvent Key(bool down, int32_t vk) {
    return {down ? INPUT_KEY_DOWN : INPUT_KEY_UP, vk, 0, 0};
}
RInputEvent Char(int32_t c) {
    return {INPUT_CHAR, c, 0, 0};
}
RInputEvent Button(bool down, int32_t b) {
    return {down ? INPUT_BUTTON_DOWN : INPUT_BUTTON_UP, b, 0, 0};
}

// Each row starts from cleared input: code run first, then the events (an
// empty event list entry ends a step: pressed and released flags clear), then
// the expression read.
TEST_F(InputTest, HandlersLeaveTheStateTheGameReads) {
    const int32_t o = AddObject("obj");
    AddRoom("rm", {{0, 0, o, 100001, ""}});
    Start();
    std::vector<RInputEvent> typed;
    // With 1100 characters typed and 1025 kept, the first 75 are gone. The string then starts with
    // character 75 of the sequence, and 75 % 26 = 23 makes that an 'x'.
    for (int i = 0; i < 1100; ++i) typed.push_back(Char('a' + i % 26));
    // INPUT_KIND_COUNT is not an event to handle but a marker inside a row: the loop below calls
    // ClearPressed for it instead of passing it on.
    const RInputEvent step = {INPUT_KIND_COUNT, 0, 0, 0};
    // The code runs before the events, so a key map set there already applies to them. Anything
    // that must happen after the events goes in front of the last "; " of the expression.
    struct {
        const char* code;
        std::vector<RInputEvent> events;
        const char* expression;
        double expected;
    } const rows[] = {
        // Cut to the last 1024 before each character, then the new one added.
        {"", typed, "string_length(keyboard_string)", 1025},
        {"", typed, "ord(string_char_at(keyboard_string, 1)) - ord('a')", (1100 - 1025) % 26},
        {"", {Char(8)}, "string_length(keyboard_string)", 0},
        {"", {Char('x'), Char('y'), Char(8), Char(13), Char(9)}, "keyboard_string == 'x'", 1},
        {"", {Char(13)}, "ord(keyboard_lastchar)", 13},
        {"", {Button(true, 1), Button(true, 2), Button(false, 2)}, "mouse_button", 0},
        {"",
         {Button(true, 1), Button(true, 2), Button(false, 2)},
         "mouse_check_button(mb_left)",
         1},
        {"", {Button(true, 1), Button(true, 2), Button(false, 2)}, "mouse_lastbutton", 2},
        {"",
         {Button(true, 3)},
         "mouse_check_button(mb_any) + mouse_check_button_pressed(mb_middle)",
         2},
        {"", {}, "mouse_check_button(mb_none)", 1},
        {"keyboard_set_map(65, 66)",
         {Key(true, 65)},
         "keyboard_check(66) * 10 + keyboard_check(65)",
         10},
        {"keyboard_set_map(65, 66)", {Key(true, 65)}, "keyboard_lastkey", 66},
        {"keyboard_set_map(65, 66); keyboard_unset_map()", {}, "keyboard_get_map(65)", 65},
        {"", {Key(true, 65), Key(true, 66)}, "keyboard_key", 66},
        {"", {Key(true, 65), Key(true, 66), Key(false, 65)}, "keyboard_key", 66},
        {"", {Key(true, 65), Key(true, 66), Key(false, 66)}, "keyboard_key", 0},
        // Auto-repeat presses once: the second down of a held key presses nothing.
        {"", {Key(true, 65), step, Key(true, 65)}, "keyboard_check_pressed(65)", 0},
        {"",
         {Key(true, 65), Key(false, 65)},
         "keyboard_check_pressed(65) + keyboard_check_released(65)",
         2},
        {"",
         {Key(true, 65), Key(false, 65), step},
         "keyboard_check(vk_anykey) + keyboard_check_released(65)",
         0},
        {"", {Key(true, 65)}, "keyboard_check(vk_nokey)", 0},
        {"",
         {Key(true, 65)},
         "io_clear(); keyboard_check(vk_nokey) * 10 + keyboard_check(vk_anykey)",
         10},
        {"",
         {Key(true, 65), Button(true, 1)},
         "keyboard_clear(65); mouse_clear(1); keyboard_check(65) + mouse_check_button(1)",
         0},
        {"keyboard_key = 300; keyboard_lastkey = 40",
         {},
         "keyboard_key * 1000 + keyboard_lastkey",
         40},
        {"mouse_button = 0; mouse_lastbutton = 3", {}, "mouse_lastbutton", 3},
        {"keyboard_lastchar = 'xyz'; keyboard_lastchar = ''", {}, "keyboard_lastchar == 'x'", 1},
        // The close button as Escape (CloseAsEscape is on by default).
        {"", {{INPUT_CLOSE, 0, 0, 0}}, "keyboard_lastkey * 10 + keyboard_check(vk_escape)", 271},
        {"", {{INPUT_WHEEL, -1, 0, 0}}, "mouse_wheel_down() * 10 + mouse_wheel_up()", 10},
        // The system's key state ignores the map and reads either side of shift.
        {"keyboard_set_map(16, 17)",
         {Key(true, 16)},
         "keyboard_check_direct(vk_lshift) + keyboard_check_direct(vk_shift)",
         2},
        // Injected keys arrive with the next input processing.
        {"keyboard_key_press(vk_left)", {}, "keyboard_check(vk_left)", 0},
        {"keyboard_key_press(vk_left)", {}, "io_handle(); keyboard_check(vk_left)", 1},
        {"keyboard_set_numlock(!keyboard_get_numlock())",
         {},
         "io_handle(); keyboard_get_numlock()",
         1},
    };
    for (const auto& row : rows) {
        // The order matters: a key pressed by the code of the row before may still be queued.
        // Processing it first turns it into state that ClearInput then wipes; the other way round
        // it would be held down during this row.
        ProcessInput();  // nothing left over from the row before
        ClearInput();
        // Rows that map 65 to 66 or 16 to 17 would otherwise change the keys of the rows after
        // them.
        ResetKeyMap();
        if (row.code[0] != '\0') {
            ASSERT_TRUE(Run(row.code)) << row.code;
        }
        for (const RInputEvent& e : row.events) {
            if (e.kind == INPUT_KIND_COUNT)
                ClearPressed();
            else
                HandleInputEvent(e);
        }
        const std::string expression = row.expression;
        // Only the last "; " splits the text, so several statements may come first. In
        // "keyboard_clear(65); mouse_clear(1); keyboard_check(65) + ..." the two clears run as
        // code and the sum is evaluated.
        const size_t semi = expression.rfind("; ");
        if (semi != std::string::npos) {
            ASSERT_TRUE(Run(expression.substr(0, semi))) << expression;
        }
        EXPECT_EQ(Eval(semi == std::string::npos ? expression : expression.substr(semi + 2)).Real(),
                  row.expected)
            << row.code << " / " << row.expression;
    }
    // The num lock row flips the state, so how it ends depends on how it began. The request is
    // queued like an injected key and takes effect only when ProcessInput runs.
    if (NumLockOn()) SetNumLock(false);
    ProcessInput();
}

}  // namespace
}  // namespace qr::test
