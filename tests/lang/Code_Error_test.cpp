// The error routine: located messages, headings, settings, the log and the fatal stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/Game_Data.h"
#include "data/Game_Settings.h"
#include "lang/Code_Error.h"
#include "lang/Code_Main.h"
#include "lang/Lang_Fixture.h"
#include "lang/Lang_Hooks.h"

namespace qr {
namespace {

// Checks the text of errors, and the state an error leaves behind, against exact strings. Located
// resets the language, requires that compiling fails and hands back the message; the tests after
// it build headings from a shared error context, or raise errors and then look at the output, the
// log, the last text and the request to end the game. Settings, hooks, context and game data are
// global, so the order of steps within a test matters.
std::string Located(const std::string& source, bool expression) {
    test::ResetLanguage();
    CCode code(source, expression);
    EXPECT_FALSE(code.Compile());
    return CodeErrorMessage();
}

TEST(ErrorRoutine, LocatedMessages) {
    // The caret line holds position + 1 spaces: 2 for position 1, 7 for position 6.
    EXPECT_EQ(Located("@", false),
              "Error in code at line 1:\r   @\r  ^\rat position 1: Unexpected symbol.");
    // After CR LF the quoted line still begins with the LF, which counts as position 1, so the @
    // is at 6.
    EXPECT_EQ(Located("x = 1\r\ny = @", false),
              "Error in code at line 2:\r   \ny = @\r       ^\rat position 6: Unexpected symbol.");
    // A lone LF ends a line as CR LF does: same line, text and caret column.
    EXPECT_EQ(Located("x = 1\ny = @", false),
              "Error in code at line 2:\r   y = @\r       ^\rat position 6: Unexpected symbol.");
    EXPECT_EQ(Located("x = 1\r\n\ny = 2\n  @ = 3\r\nz = 4", false),
              "Error in code at line 4:\r     @ = 3\r     ^\rat position 4: Unexpected symbol.");
    EXPECT_EQ(Located("1 +", true),
              "Error in expression:1 +\r position 3: Unexpected symbol in expression.");
}

TEST(ErrorRoutine, HeadingsNameTheContext) {
    test::ResetLanguage();
    Game().objects.items.resize(3);
    Game().objects.names = {"", "", "obj_player"};
    Game().objects.items[2] = nullptr;  // a missing object reads "<undefined>"
    LanguageHooks().eventName = [](int32_t t, int32_t n) {
        return "Event " + std::to_string(t) + "/" + std::to_string(n);
    };
    // The action index is printed plus one, so 4 reads 5; 3 and 1 go to the event name hook and 2
    // is the object.
    ErrorContext() = {3, 1, 4, 2};
    EXPECT_EQ(
        RuntimeErrorText("boom", true),
        "FATAL ERROR in\r\naction number 5\r\nof Event 3/1\r\nfor object <undefined>:\r\n\r\nboom");
    Game().timelines.names = {"tl_intro"};
    Game().timelines.items.resize(1);
    ErrorContext() = {kTimeLineEventType, 30, 0, 0};
    EXPECT_EQ(
        RuntimeErrorText("boom", false),
        "ERROR in\r\naction number 1\r\nat time step 30\r\nof time line tl_intro:\r\n\r\nboom");
    LanguageHooks().eventName = nullptr;
    ErrorContext() = {};
    Game().objects.Clear();
    Game().timelines.Clear();
}

TEST(ErrorRoutine, SettingsLogAndFatalStop) {
    test::ResetLanguage();
    // Messages are appended to the log, so one left by an earlier run would stand before "first".
    std::remove("game_errors.log");
    GameSettings().DisplayErrors = false;
    GameSettings().WriteErrors = true;
    ShowError("first", false);
    ShowError("second", false);
    EXPECT_FALSE(GameEndRequested());
    EXPECT_TRUE(ErrorOccurred());
    EXPECT_EQ(LastErrorText(), "second");
    EXPECT_EQ(test::Output(), "");
    std::ifstream f("game_errors.log", std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_EQ(text.str(), "first\r\n\r\n\r\nsecond\r\n\r\n\r\n");
    std::remove("game_errors.log");

    GameSettings() = RGameSettings();
    // This setting turns a non-fatal ShowError into a fatal one: the window gets true, and its
    // Ignore answer does not keep the game running.
    GameSettings().AbortOnErrors = true;
    LanguageHooks().errorWindow = [](std::string_view t, bool fatal) {
        test::Output() += std::string(t) + (fatal ? " fatal\n" : " ignorable\n");
        return EErrorChoice::Ignore;
    };
    ShowError("third", false);
    EXPECT_TRUE(GameEndRequested());
    // Once the end is requested, an error neither opens the window nor replaces the last text.
    ShowError("dropped", false);
    EXPECT_EQ(test::Output(), "third fatal\n");
    EXPECT_EQ(LastErrorText(), "third");
}

TEST(ErrorRoutine, AbortEndsTheGameAndErrorVariablesAreWritable) {
    test::ResetLanguage();
    LanguageHooks().errorWindow = nullptr;  // the headless default answers Abort
    testing::internal::CaptureStderr();
    ReportRuntimeError("oops", false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: ERROR in\r\naction number 1\r\nof <Unknown Event>\r\nfor object "
              "<undefined>:\r\n\r\noops\n");
    EXPECT_TRUE(GameEndRequested());

    // Without this reset the end requested above would still hold and the next error would be
    // dropped.
    test::ResetLanguage();
    EXPECT_EQ(test::RunProgram("__fail('x'); __out(error_occurred); error_occurred = 0; "
                               "error_last = 'mine'; __out(error_occurred, error_last)"),
              "shown: ERROR in\r\naction number 1\r\nof <Unknown Event>\r\nfor object "
              "<undefined>:\r\n\r\nx\n1\n0 mine\n");
    EXPECT_EQ(ErrorMemoLines("a\r\nb\rc"), "\n" + std::string(43, '_') + "\na\nb\nc");
}

}  // namespace
}  // namespace qr
