// Scripts, the argument array, the code-executing functions and constants.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "data/Game_Data.h"
#include "data/Game_Settings.h"
#include "data/Script_Class.h"
#include "data/Trigger_Class.h"
#include "lang/Code_Constant.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Lang_Fixture.h"
#include "lang/Lang_Hooks.h"
#include "lang/Script_Main.h"

namespace qr {
namespace {

struct RRow {
    std::string source;
    std::string expected;
};

// The ASSERT returns from this helper and not from the calling test. The scripts take indices 0 to
// 7 in this order, which is why script_execute(99) below finds none.
void DefineCommonScripts() {
    ASSERT_TRUE(test::DefineScripts({
        {"scr_args",
         "__out(argument0, argument1, argument2, argument15, argument[1], argument[16])"},
        {"scr_set", "argument0 = 5; __out(argument0)"},
        {"scr_last", "a = 3"},
        {"scr_empty", ""},
        {"scr_fail", "x = undefined_thing"},
        {"scr_outer", "return scr_fail()"},
        {"abs", "return 'script'"},
        {"scr_ret", "return argument0 + 1"},
    }));
}

// A call gets its own argument values: scr_set(1) writes 5 to its argument0, and the caller's 9 is
// back afterwards. Without a return, scr_last yields its last assigned value 3 and scr_empty
// yields 0. In the execute_string row the missing argument1 reads as 0, so 5 + 0 + 1 = 6.
TEST(Scripts, ArgumentsResultsAndFailures) {
    // A failure in a script called by name ends the program and collects one "In script" line per
    // level, outermost first. Through script_execute, execute_string and execute_file the error is
    // shown instead and the program goes on.
    const RRow rows[] = {
        {"scr_args(1, 'b')", "1 b 0 0 b 1\n"},
        {"argument0 = 9; scr_set(1); __out(argument0)", "5\n9\n"},
        {"argument0 = 9; x = scr_ret(scr_ret(1)); __out(x, argument0)", "3 9\n"},
        {"__out(scr_last(), scr_empty())", "3 0\n"},
        {"__out(abs(-1))", "script\n"},
        {"x = scr_fail(); __out(x)",
         "error In script scr_fail:\rError in code at line 1:\r   x = undefined_thing\r      ^\rat "
         "position 5: Unknown variable undefined_thing"},
        {"x = scr_outer()",
         "error In script scr_outer:\rIn script scr_fail:\rError in code at line 1:\r   x = "
         "undefined_thing\r      ^\rat position 5: Unknown variable undefined_thing"},
        {"x = script_execute(scr_fail); __out(x)",
         "shown: ERROR in\r\naction number 1\r\nof <Unknown Event>\r\nfor object "
         "<undefined>:\r\n\r\n"
         "In script scr_fail:\rError in code at line 1:\r   x = undefined_thing\r      ^\rat "
         "position 5: Unknown variable undefined_thing\nERROR\n"},
        {"__out(script_execute(scr_ret, 4), script_execute(99))",
         "shown: ERROR in\r\naction number 1\r\nof <Unknown Event>\r\nfor object "
         "<undefined>:\r\n\r\nTrying to execute non-existing script.\n5 0\n"},
        {"argument1 = 'keep'; x = execute_string('return argument0 + argument1 + 1', 5); __out(x, "
         "argument1)",
         "6 keep\n"},
        {"execute_string('x = '); __out('on')",
         "shown: COMPILATION ERROR in string to be executed\rError in code at line 1:\r   x = \r"
         "     ^\rat position 4: Unexpected symbol in expression.\non\n"},
        {"execute_string('x = y'); __out('on')",
         "shown: ERROR in\r\naction number 1\r\nof <Unknown Event>\r\nfor object "
         "<undefined>:\r\n\r\n"
         "Error in code at line 1:\r   x = y\r      ^\rat position 5: Unknown variable y\non\n"},
        {"execute_string(); execute_file('/nonexistent/file.qsl'); __out(1)",
         "shown: ERROR in\r\naction number 1\r\nof <Unknown Event>\r\nfor object "
         "<undefined>:\r\n\r\nTrying to execute non-existing file.\n1\n"},
    };
    for (const RRow& r : rows) {
        test::ResetLanguage();
        DefineCommonScripts();
        EXPECT_EQ(test::RunProgram(r.source), r.expected) << r.source;
    }
}

// Every run of a script has its own `var` locals: fresh (unset, no elements)
// even where an earlier run left values, and untouched by the runs it calls.
TEST(Scripts, LocalsBelongToOneRun) {
    // scr_keep reads s again after the inner call has returned. With one s shared by the runs, the
    // inner ones would have left 0 there and the result would be 0, not 60. scr_mark and scr_row
    // run twice so that a value left by the first run would turn the expected error of the second
    // into a result.
    const RRow rows[] = {
        {"__out(scr_fact(6), scr_fact(1))", "720 1\n"},
        {"__out(scr_keep(3))", "60\n"},  // 0, then 0 + 10, 10 + 20, 30 + 30
        {"x = scr_mark(1); x = scr_mark(0)",
         "error In script scr_mark:\rError in code at line 1:\r   var v; if (argument0) v = 1 else "
         "return v\r                                          ^\rat position 41: Unknown variable "
         "v"},
        {"x = scr_row(1); x = scr_row(0)",
         "error In script scr_row:\rError in code at line 1:\r   var a; if (argument0) a[2, 3] = 1 "
         "else return a[2, 3]\r                                                ^\rat position 47: "
         "Unknown variable a or array index out of bounds"},
        {"var k; k = 5; x = scr_fact(4); __out(k, x)", "5 24\n"},
    };
    for (const RRow& r : rows) {
        test::ResetLanguage();
        ASSERT_TRUE(test::DefineScripts({
            {"scr_fact",
             "var r; if (argument0 <= 1) return 1; r = scr_fact(argument0 - 1); return argument0 * "
             "r"},
            {"scr_keep", "var s; s = argument0; if (s > 0) s = scr_keep(s - 1) + s * 10; return s"},
            {"scr_mark", "var v; if (argument0) v = 1 else return v"},
            {"scr_row", "var a; if (argument0) a[2, 3] = 1 else return a[2, 3]"},
        }));
        EXPECT_EQ(test::RunProgram(r.source), r.expected) << r.source;
    }
}

// A run that failed half-way through a compound assignment leaves nothing in
// the slots the next run gets.
TEST(Scripts, FailedRunLeavesNoLocalBehind) {
    test::ResetLanguage();
    // With the setting on, the unset v reads as 0, so the statement gets as far as the subtraction
    // and fails there on the string.
    GameSettings().UninitializedAsZero = true;
    EXPECT_EQ(test::RunProgram("var v; v -= 'a'"), "error 8: Wrong type of arguments to -.");
    // Off again, because an unset w would otherwise read as 0 and no error could show whether the
    // slot is fresh. There is no ResetLanguage between the runs, as it could clean up what the
    // first one left.
    GameSettings().UninitializedAsZero = false;
    EXPECT_EQ(test::RunProgram("var w; x = w + 1; __out(x)"), "error 12: Unknown variable w");
}

// A script call takes one step of the budget, like a loop round.
TEST(Scripts, CallsTakeSteps) {
    test::ResetLanguage();
    ASSERT_TRUE(test::DefineScripts({{"scr_down", "return scr_down(argument0 + 1)"}}));
    SetStepBudget(5);
    std::string r = test::RunProgram("x = scr_down(0)");
    SetStepBudget(-1);
    // The first 60 characters are 6 for the word error and its blank, 20 for each of two full "In
    // script" lines and 14 of a third, so the check needs at least three levels without fixing
    // their number.
    EXPECT_EQ(r.substr(0, 60), "error In script scr_down:\rIn script scr_down:\rIn script scr_");
    EXPECT_NE(r.find("In script scr_down:\rError in code at line 1:\r   return scr_down(argument0 "
                     "+ 1)\r  ^\rat position 1: Execution step limit reached."),
              std::string::npos)
        << r;
    EXPECT_EQ(test::RunProgram("x = 1; __out(x)"), "1\n");
}

// The depth is checked at each call before its arguments run: the error is
// located at the call that went too deep, inside the scripts that led there,
// by the walk and the register engine alike.
TEST(Scripts, TooDeepIsReportedAtTheCallThatWentTooDeep) {
    // The limit and the engine outlast a test, so both are set again at the end.
    const int32_t saved = ExecutionDepthLimit();
    for (test::EEngine engine : test::kEngines) {
        test::UseEngine(engine);
        test::ResetLanguage();
        ASSERT_TRUE(test::DefineScripts(
            {{"scr_a", "x = 1; return scr_b(__out('arg')) + 1"}, {"scr_b", "return 2"}}));
        // The two limits bracket what this chain needs: 36 is enough for the program, scr_a and
        // scr_b, and 35 fails at the call of scr_b.
        SetExecutionDepthLimit(36);
        EXPECT_EQ(test::RunProgram("__out(scr_a())"), "arg\n3\n");
        test::Output().clear();
        SetExecutionDepthLimit(35);
        // No arg line comes before the error, which shows that the argument of scr_b wasn't
        // evaluated. Position 15 is where scr_b starts in the text of scr_a.
        EXPECT_EQ(test::RunProgram("__out(scr_a())"),
                  "error In script scr_a:\rError in code at line 1:\r   x = 1; return "
                  "scr_b(__out('arg')) + 1\r"
                  "                ^\rat position 15: Calls are nested too deeply.");
    }
    test::UseEngine(test::EEngine::Register);
    SetExecutionDepthLimit(saved);
}

TEST(Scripts, ExecuteFileJoinsLinesWithCr) {
    test::ResetLanguage();
    const char* path = "lang_test_execute_file.qsl";
    {
        // Binary mode keeps the CR LF and the lone LF as written on each platform, and the inner
        // block closes the file before the program reads it.
        std::ofstream f(path, std::ios::binary);
        f << "x = argument0 * 2\r\n__out(x)\n";
    }
    EXPECT_EQ(test::RunProgram(std::string("execute_file('") + path + "', 21)"), "42\n");
    std::remove(path);
}

TEST(Scripts, CompileFailureIsFatal) {
    test::ResetLanguage();
    EXPECT_FALSE(test::DefineScripts({{"scr_ok", "x = 1"}, {"scr_bad", "x = "}}));
    EXPECT_EQ(test::Output(),
              "shown: COMPILATION ERROR in Script: scr_bad\rError in code at line 1:\r   x = \r"
              "     ^\rat position 4: Unexpected symbol in expression.\n");
    EXPECT_TRUE(GameEndRequested());
}

TEST(Constants, BuiltinTableAndLookupOrder) {
    test::ResetLanguage();
    // Built-in constants are checked by their distance from self, so the test doesn't depend on
    // where the table starts. If self is missing, first stays -1 and the assertion stops before it
    // is used as an index.
    int first = -1;
    for (int i = 0; i < ConstantCount(); ++i)
        if (ConstantName(i) == "self") first = i;
    ASSERT_GE(first, 0);
    EXPECT_EQ(ConstantName(first + 8), "pi");
    EXPECT_EQ(ConstantName(first + kBuiltinConstantCount - 1), "ef_snow");
    EXPECT_EQ(ConstantName(first + 118), "vk_lshift");

    Game().objects.names = {"pi"};
    Game().objects.items.resize(1);  // an empty slot never matches
    RValue v;
    ASSERT_TRUE(FindConstant("pi", v));
    EXPECT_DOUBLE_EQ(v.Real(), 3.141592653589793);
    // Now the slot is filled, so the script wins over the constant and its index 0 is the value.
    Game().scripts.items.push_back(std::make_unique<CScript>());
    Game().scripts.names.push_back("pi");
    ASSERT_TRUE(FindConstant("pi", v));
    EXPECT_EQ(v.Real(), 0.0);
    Game().scripts.Clear();
    Game().objects.Clear();

    Game().triggers.resize(3);
    // Slots 0 and 1 stay empty, so the lookup has to pass over them; the value is the index 2 and
    // not the 7 of the constant.
    Game().triggers[2] = std::make_unique<CTrigger>();
    Game().triggers[2]->constantName = "tr_const";
    AddConstant("tr_const", RValue(7.0));  // a trigger's name hides a constant
    ASSERT_TRUE(FindConstant("tr_const", v));
    EXPECT_EQ(v.Real(), 2.0);
    Game().triggers.clear();
    std::vector<RTriggerSource> triggers(2);
    triggers[1] = {true, "trig", "return 1", "tr_const"};
    ASSERT_TRUE(CompileTriggers(triggers));
    EXPECT_NE(TriggerCondition(1), nullptr);
    // Slot 0 was default-made in the first compile and did no harm; with a broken condition it
    // makes the call fail although slot 1 is unchanged.
    triggers[0] = {true, "broken", "x = ", ""};
    EXPECT_FALSE(CompileTriggers(triggers));
    EXPECT_EQ(test::Output(),
              "shown: COMPILATION ERROR in condition of trigger broken\rError in code at line 1:\r"
              "   x = \r     ^\rat position 4: Unexpected symbol in expression.\n");
    CompileTriggers({});
}

TEST(Constants, UserConstants) {
    test::ResetLanguage();
    LanguageHooks().plainMessage = [](std::string_view t) {
        test::Output() += "plain: " + std::string(t) + "\n";
    };
    // Names are trimmed and later values may use earlier constants: speed is 16777215 - 1 =
    // 16777214 and twice is 2 * 16777214 = 33554428. The c_red entry replaces the built-in value.
    const std::vector<RUserConstantText> good = {
        {" speed ", "c_white - 1"}, {"c_red", "1"}, {"twice", "speed * 2"}, {"name", "'n' + 'm'"}};
    ASSERT_TRUE(DefineUserConstants(good));
    EXPECT_EQ(test::EvalExpression("speed"), "16777214");
    EXPECT_EQ(test::EvalExpression("c_red"), "1");
    EXPECT_EQ(test::EvalExpression("twice"), "33554428");
    EXPECT_EQ(test::EvalExpression("name"), "nm");
    const std::pair<RUserConstantText, std::string> bad[] = {
        {{"2fast", "1"}, "plain: Constant name 2fast  is not valid.\n"},
        {{"my-speed", "1"}, "plain: Constant name my-speed  is not valid.\n"},
        {{"", "1"}, "plain: Constant name   is not valid.\n"},
        {{"ok_name", "1 +"}, "plain: Value for constant ok_name  is not valid.\n"},
        {{"ok_name", "nothing_known"}, "plain: Value for constant ok_name  is not valid.\n"},
    };
    for (const auto& [c, message] : bad) {
        test::Output().clear();
        EXPECT_FALSE(DefineUserConstants(std::span(&c, 1)));
        EXPECT_EQ(test::Output(), message);
    }
    // ResetLanguage sets errorWindow but not this hook, so the test has to take it out itself.
    LanguageHooks().plainMessage = nullptr;
}

}  // namespace
}  // namespace qr
