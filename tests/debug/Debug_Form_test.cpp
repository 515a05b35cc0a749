// The debug window's state: value texts, the listings, the watch rows and the
// information windows.
#include "debug/Debug_Form.h"

#include <gtest/gtest.h>

#include "debug/Debug_Text.h"
#include "lang/Variable_Main.h"
#include "world/World_Fixture.h"
#include "world/World_State.h"

namespace qr {
namespace {

TEST(DebugText, ValuesShowAsTheWindowShowsThem) {
    struct Row {
        RValue value;
        const char* text;
    } rows[] = {
        {0.1, "0.10"},
        {1.0 / 3, "0.3333333333"},
        {0.125, "0.1250"},
        {0.000001, "0.000001"},
        {0.12345678, "0.12345678"},
        {3, "3"},
        {-2.0000000000001, "-2"},
        {1e15, "1000000000000000"},
        {-0.5, "-0.50"},
        {RValue("text"), "text"},
        {RValue(std::string("a\0b", 3)), "ab"},
    };
    for (const Row& r : rows) EXPECT_EQ(DebugValueText(r.value), r.text) << r.text;
}

// DebugForm() is shared by the tests, so its state is reset on both sides of each one. The room
// holds a single instance, 100000 of obj_a at (0, 0), which the tests look up by id or by object
// name.
class DebugFormTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        DebugForm().Reset();
        const int32_t obj = AddObject("obj_a");
        AddRoom("rm", {{0, 0, obj, 100000, ""}});
        Start();
    }
    void TearDown() override {
        DebugForm().Reset();
        WorldTest::TearDown();
    }
};

// Watches() leaves out the empty row, which sits just after the real ones. With one watch stored,
// changing row 5 therefore appends "score" as row 1 instead of failing.
TEST_F(DebugFormTest, WatchRowsKeepTheEmptyRowLast) {
    CDebugForm& f = DebugForm();
    f.WatchAdd("");
    EXPECT_TRUE(f.Watches().empty());
    f.WatchDelete(0);  // the empty row: nothing happens
    f.WatchAdd("1 + 1");
    f.WatchChange(5, "score");  // the empty row: an Add
    f.WatchChange(0, "2 *");
    ASSERT_EQ(f.Watches().size(), 2u);
    // Both expressions are evaluated here: "2 *" lacks an operand and shows the error text, while
    // score shows its starting value 0.
    f.Refresh();
    EXPECT_EQ(f.Watches()[0].value, "COMPILE ERROR");
    EXPECT_EQ(f.Watches()[1].value, "0");
    f.WatchDelete(0);
    // Deleting row 0 moves the later rows up, so "score" is now first.
    EXPECT_EQ(f.Watches()[0].expression, "score");
    f.WatchClear();
    EXPECT_TRUE(f.Watches().empty());
}

TEST_F(DebugFormTest, ListingsNameTheirValues) {
    Run("global.gold = 12.5; lives = 3");
    const std::string globals = GlobalVariablesText();
    EXPECT_NE(globals.find("lives:              3\r\n"), std::string::npos) << globals;
    // The line of 32 underscores must be followed directly by score, which pins where the built-in
    // variables begin.
    EXPECT_NE(globals.find("\r\n" + std::string(32, '_') + "\r\nscore:"), std::string::npos);
    EXPECT_NE(globals.find("gold:               12.50\r\n"), std::string::npos) << globals;
    const std::string locals = LocalVariablesText("obj_a");
    // Searching backwards from position 0 can match only at the start, so this checks that x is
    // listed first.
    EXPECT_EQ(locals.rfind("x:                  0\r\n", 0), 0u) << locals;
    // An id and an object name lead to the same listing, because obj_a has just this one instance.
    EXPECT_EQ(LocalVariablesText("100000"), locals);
    EXPECT_EQ(LocalVariablesText("nobody"), "NO SUCH INSTANCE EXISTS");
    EXPECT_EQ(AllInstancesText(), "   Id     Object Name    Sprite Name\r\n" +
                                      std::string(36, '_') +
                                      "\r\n100000          obj_a               \r\n");
}

TEST_F(DebugFormTest, AtMostAHundredLocalWindowsAndHiddenOnesAreReused) {
    CDebugForm& f = DebugForm();
    for (int i = 0; i < kMaxLocalWindows; ++i) EXPECT_TRUE(f.ShowLocals(std::to_string(i)));
    EXPECT_FALSE(f.ShowLocals("one more"));
    // Hiding a window frees its place without shrinking the list, so the next ShowLocals takes
    // over index 7 and the size stays at the limit.
    f.HideInfo(7);
    EXPECT_TRUE(f.ShowLocals("100000"));
    EXPECT_EQ(f.Infos()[7].title, "Local Variables for 100000");
    EXPECT_EQ(f.Infos().size(), size_t(kMaxLocalWindows));
}

TEST_F(DebugFormTest, ControlsFollowTheRunState) {
    CDebugForm& f = DebugForm();
    // The flags are set directly, so each state is checked without running a step.
    World().gameRunning = true;
    World().gamePaused = false;
    RDebugControls c = f.Controls();
    EXPECT_TRUE(c.pause && c.stop && c.restart && !c.run && !c.step);
    World().gamePaused = true;
    c = f.Controls();
    EXPECT_TRUE(c.run && c.step && c.stop && !c.pause);
    // gamePaused is still true here, so this also shows that a game not running turns off run and
    // step despite the pause.
    World().gameRunning = false;
    c = f.Controls();
    EXPECT_FALSE(c.run || c.step || c.stop || c.restart || c.pause);
}

TEST_F(DebugFormTest, SpeedTakesIntegersOnly) {
    CDebugForm& f = DebugForm();
    f.SetSpeed("45");
    EXPECT_EQ(f.RoomSpeed(), 45);
    // Refused texts leave 45 in place: "12.5" is not cut to 12, and an empty text does not become
    // 0.
    f.SetSpeed("12.5");
    f.SetSpeed("fast");
    f.SetSpeed("");
    EXPECT_EQ(f.RoomSpeed(), 45);
}

}  // namespace
}  // namespace qr
