/*
 * Checks the text form of recorded input in both directions: replay text is parsed into events,
 * and events are formatted back into lines. The round-trip tests compare text with text, so a
 * value lost or changed on either side shows up as a difference in the line. A replay starts with
 * a header line, and the helper that joins formatted events leaves it out, so the tests add it
 * before parsing. Bad input is checked by its exact message, including the number of the line at
 * fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/Input_Replay.h"

namespace qr::test {
namespace {

// Ends each event with a line feed, since FormatReplayEvent returns a line without one. The result
// can be compared directly with the body of a replay.
std::string Formatted(const std::vector<RReplayEvent>& events) {
    std::string out;
    for (const RReplayEvent& e : events) out += FormatReplayEvent(e) + "\n";
    return out;
}

TEST(InputReplay, LinesReadBackAsTheyAreWritten) {
    // The values sit at the edges of what a line may hold: key 255, axis 65535, a point of view of
    // -1 and buttons 4294967295, the largest unsigned 32-bit number. The last line has an empty
    // device name, so its trailing blank must survive.
    const std::string lines =
        "0 mouse 3 4\n1 key_down 65\n1 key_up 255\n2 char 0\n2.3 button_down 1\n2.3 button_up 3\n3 "
        "wheel up\n3 wheel down\n"
        "4 mouse -5 700\n4.1 close\n5 focus 0\n6 joystick_info 2 6 12 1 Pad of two words\n"
        "6 joystick 2 0 1 2 65535 32768 7 -1 4294967295\n7 joystick_info 1 none\n7 joystick_info 1 "
        "2 0 0 \n";
    std::vector<RReplayEvent> events;
    std::string error;
    // The header ends in CR LF and is followed by a comment and a blank line. These must be
    // skipped without yielding an event, or the formatted text would differ from the lines.
    ASSERT_TRUE(ParseReplay("qrunner input 1\r\n# comment\r\n\r\n" + lines, events, error))
        << error;
    EXPECT_EQ(Formatted(events), lines);
}

// A device may give a name with line breaks: written as blanks, it reads back
// as it was written rather than cutting the line.
TEST(InputReplay, ANameWithLineBreaksStaysOnItsLine) {
    RReplayEvent e;
    e.step = 2;
    e.kind = REPLAY_JOYSTICK_INFO;
    e.info = {"Pad\r\nTwo\r", 2, 8, true};
    const std::string line = FormatReplayEvent(e);
    // CR and LF each become one blank, so the pair inside the name gives two and the final CR
    // leaves one at the end. Parsing must not trim that last blank.
    EXPECT_EQ(line, "2 joystick_info 1 2 8 1 Pad  Two ");
    std::vector<RReplayEvent> events;
    std::string error;
    ASSERT_TRUE(ParseReplay("qrunner input 1\n" + line + "\n", events, error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].info.name, "Pad  Two ");
}

TEST(InputReplay, TextTypesEachByteAsACharacter) {
    std::vector<RReplayEvent> events;
    std::string error;
    // A text line is shorthand that is not written back: "a b" becomes three char events, 97, 32
    // and 98, all at step 7, pump 2. The blank between the letters is typed too.
    ASSERT_TRUE(ParseReplay("qrunner input 1\n7.2 text a b\n", events, error)) << error;
    EXPECT_EQ(Formatted(events), "7.2 char 97\n7.2 char 32\n7.2 char 98\n");
}

TEST(InputReplay, BadLinesNameTheirFault) {
    const struct {
        const char* line;
        const char* error;
    } rows[] = {
        {"-1 key_down 1", "line 2: a line starts with the step, as STEP or STEP.PUMP"},
        {"x key_down 1", "line 2: a line starts with the step, as STEP or STEP.PUMP"},
        {"3.-1 close", "line 2: a line starts with the step, as STEP or STEP.PUMP"},
        {"3", "line 2: unknown event ''"},
        {"3 key_down", "line 2: key_down takes a whole number from 0 to 255"},
        {"3 key_down 1 2", "line 2: key_down takes one argument"},
        {"3 button_down 4", "line 2: button_down takes a whole number from 1 to 3"},
        {"3 wheel left", "line 2: wheel takes up or down"},
        {"3 mouse 1", "line 2: mouse takes two whole numbers X Y"},
        {"3 close now", "line 2: close takes no argument"},
        {"3 focus 2", "line 2: focus takes a whole number from 0 to 1"},
        {"3 text", "line 2: text needs the characters to type"},
        {"3 joystick 3 0 0 0 0 0 0 -1 0",
         "line 2: joystick takes 1 or 2, six axes 0..65535, the point of view and the buttons"},
        {"3 joystick 1 0 0 0 0 0 65536 -1 0",
         "line 2: joystick takes 1 or 2, six axes 0..65535, the point of view and the buttons"},
        {"3 joystick 1 0 0 0 0 0 0 -1",
         "line 2: joystick takes 1 or 2, six axes 0..65535, the point of view and the buttons"},
        {"3 joystick_info 1 2 8 2 Pad",
         "line 2: joystick_info takes 1 or 2, then none, or the axes, buttons, 0 or 1 for a point "
         "of view and the name"},
    };
    for (const auto& row : rows) {
        std::vector<RReplayEvent> events;
        std::string error;
        EXPECT_FALSE(ParseReplay(std::string("qrunner input 1\n") + row.line + "\n", events, error))
            << row.line;
        EXPECT_EQ(error, row.error) << row.line;
    }
}

}  // namespace
}  // namespace qr::test
