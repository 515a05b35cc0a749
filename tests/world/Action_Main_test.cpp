/*
 * Runs hand-built actions through a small world and checks what they log. Call and Code build the
 * actions, and RunList puts them in a user event of an object, places one instance, starts the
 * game and fires the event. The compile error test goes no further than PrepareObjectActions.
 */
#include "world/Action_Main.h"
#include "lang/Code_Error.h"
#include "lang/Code_Function.h"
#include "lang/Variable_BuiltIn.h"
#include "world/Event_Main.h"
#include "world/World_Fixture.h"
#include "world/World_State.h"

namespace qr::test {
namespace {

class ActionTest : public WorldTest {
protected:
    CAction Call(const std::string& function, std::vector<std::string> args) {
        CAction a;
        a.executionType = EXECUTION_FUNCTION;
        a.functionName = function;
        // For an unknown name functionIndex ends up as -1, which the first test asserts before it
        // relies on it.
        FindFunction(function, a.functionIndex);
        a.argumentCount = a.argumentTextCount = int32_t(args.size());
        for (size_t i = 0; i < args.size(); ++i) a.argumentTexts[i] = args[i];
        return a;
    }
    CAction Code(const std::string& code, std::vector<std::string> args = {}) {
        CAction a = Call("", std::move(args));
        a.kind = ACTION_CODE;
        a.executionType = EXECUTION_CODE;
        a.code = code;
        // The arguments stay counted and filled in, but none is marked as a text to be compiled.
        a.argumentTextCount = 0;
        return a;
    }
    void RunList(std::vector<CAction> actions) {
        const int32_t o = AddObject("obj");
        Game().objects.Get(o)->GetEvent(EV_OTHER, EV_USER0)->actions = std::move(actions);
        AddRoom("rm", {{0, 0, o, 100001, ""}});
        Start();
        Run("with (obj) event_user(0)");
    }
};

TEST_F(ActionTest, AMissingFunctionAnswersFalseEvenWithNot) {
    CAction question = Call("no_such_function", {});
    question.isQuestion = true;
    question.notFlag = true;
    ASSERT_EQ(question.functionIndex, -1);
    // A question guards only the action right after it. If the not flag were applied to the false
    // answer of the missing function, 'guarded' would be logged too.
    RunList({question, Call("log", {"'guarded'"}), Call("log", {"'after'"})});
    EXPECT_EQ(Log(), (std::vector<std::string>{"after"}));
}

TEST_F(ActionTest, CodeActionsSeeTheirArgumentsAndPutTheCallersBack) {
    // Set before the list runs, so that the second action and the final check can tell whether the
    // code action put the old argument0 back.
    SetArgumentValue(0, RValue("caller"));
    CAction code =
        Code("log(string(argument0) + ' ' + string(argument1) + ' ' + string(argument_relative))",
             {"2 + 3", "'six'"});
    code.kind = ACTION_NORMAL;  // a library action that runs code with its arguments
    // With kind 0 the argument texts are evaluated as expressions: "2 + 3" reaches the code as 5
    // and "'six'" as six. The trailing 1 in the log is argument_relative.
    code.argumentKinds = {0, 0};
    code.usesRelative = true;
    code.relative = true;
    RunList({code, Call("log", {"argument0"})});
    EXPECT_EQ(Log(), (std::vector<std::string>{"5 six 1", "caller"}));
    EXPECT_EQ(ArgumentValue(0).Str(), "caller");
}

TEST_F(ActionTest, CompileErrorsNameTheActionPart) {
    const int32_t o = AddObject("obj");
    Game().objects.Get(o)->GetEvent(EV_CREATE, 0)->actions = {Call("log", {"1 +"})};
    EXPECT_FALSE(PrepareObjectActions());
    ASSERT_EQ(Errors().size(), 1u);
    // Finding the prefix at index 0 with rfind limited to 0 is a starts-with test, so the rest of
    // the message may change freely.
    EXPECT_EQ(Errors()[0].rfind("COMPILATION ERROR in argument 0\r", 0), 0u) << Errors()[0];
    // Errors, error state and prepared actions are all reset, so that the next count of one error
    // covers the second failure alone.
    Errors().clear();
    ResetErrorState();
    ClearPreparedActions();
    Game().objects.Get(o)->GetEvent(EV_CREATE, 0)->actions = {Code("x = ")};
    EXPECT_FALSE(PrepareObjectActions());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("COMPILATION ERROR in code action\r", 0), 0u) << Errors()[0];
}

}  // namespace
}  // namespace qr::test
