/*
 * Checks how events are named, looked up through parent objects, guarded against endless nesting,
 * and raised by lives, health and triggers. Each test first builds objects and their event code in
 * the fixture's game. It then either asks EventName or FindEvent directly, or calls Start() and
 * runs short pieces of code. Results come back through the shared Log() and Errors() lists, so a
 * test that makes several runs clears the errors between them.
 */
#include "world/Event_Main.h"
#include "lang/Code_Error.h"
#include "lang/Code_Function.h"
#include "lang/Script_Main.h"
#include "world/World_Fixture.h"
#include "world/World_State.h"

namespace qr::test {
namespace {

using EventTest = WorldTest;

// A collision event's number is the other object's index. obj_wall is the first object added and
// so has index 0, while 5 matches no object and shows as <undefined>.
TEST_F(EventTest, NamesAsErrorHeadingsShowThem) {
    AddObject("obj_wall");
    struct {
        int32_t type, number;
        const char* name;
    } const rows[] = {
        {EV_CREATE, 0, "Create Event"},
        {EV_ALARM, 11, "Alarm Event for alarm 11"},
        {EV_STEP, 0, " Step Event"},
        {EV_STEP, 1, "Begin Step Event"},
        {EV_STEP, 7, "<unknown> Step Event"},
        {EV_COLLISION, 0, "Collision Event with object obj_wall"},
        {EV_COLLISION, 5, "Collision Event with object <undefined>"},
        {EV_KEYBOARD, 65, "Keyboard Event for A-key Key"},
        {EV_KEYPRESS, 100, "Key Press Event for Keypad 4 Key"},
        {EV_KEYRELEASE, 123, "Key Release Event for F12 Key"},
        {EV_KEYBOARD, 200, "Keyboard Event for <unknown> Key"},
        {EV_MOUSE, 11, "Mouse Event for Mouse Leave"},
        {EV_MOUSE, 12, "Mouse Event for <unknown>"},
        {EV_MOUSE, 28, "Mouse Event for Joystick 1 Button 8"},
        {EV_MOUSE, 34, "Mouse Event for Joystick 2 Down"},
        {EV_MOUSE, 58, "Mouse Event for Glob Middle Released"},
        {EV_OTHER, 25, "Other Event: User Defined 15"},
        {EV_OTHER, 47, "Other Event: Outside View 7"},
        {EV_OTHER, 26, "Other Event: <unknown>"},
        {EV_TRIGGER, 0, "Trigger Event: <Deleted>"},
        {12, 0, "<Unknown Event>"},
    };
    for (const auto& r : rows) EXPECT_EQ(EventName(r.type, r.number), r.name);
}

// FindEvent walks the object's own chain for one other object before it moves to that object's
// parent. For C against D the order is C, B, A with D, then C, B, A with E.
TEST_F(EventTest, CollisionEventsMatchAncestorsOfTheOtherObjectAfterTheOwnChain) {
    const int32_t a = AddObject("A"), b = AddObject("B", -1, a), c = AddObject("C", -1, b);
    const int32_t e = AddObject("E"), d = AddObject("D", -1, e);
    AddCode(b, EV_COLLISION, e, "log('B with E')");
    AddCode(a, EV_COLLISION, d, "log('A with D')");
    int32_t owner = -1;
    ASSERT_NE(FindEvent(c, EV_COLLISION, d, owner), nullptr);
    EXPECT_EQ(owner, a);  // C's chain with D comes before C's chain with E
    // The event record stays in place and only its actions go. An event without actions counts as
    // absent, so the search moves on to D's parent E and finds B's event.
    Game().objects.Get(a)->events[EV_COLLISION][size_t(d)].actions.clear();
    ASSERT_NE(FindEvent(c, EV_COLLISION, d, owner), nullptr);
    EXPECT_EQ(owner, b);
    // The handlers belong to A and B, which are not in E's chain, so the pair is not matched the
    // other way round.
    EXPECT_EQ(FindEvent(e, EV_COLLISION, d, owner), nullptr);
}

TEST_F(EventTest, EmptyEventsFallBackToTheParentAndInheritedGoesToTheOwnersParent) {
    const int32_t a = AddObject("A"), b = AddObject("B", -1, a), c = AddObject("C", -1, b);
    AddCode(a, EV_OTHER, EV_USER0, "log('A ' + string(event_object))");
    // The event runs on an instance of C but belongs to B, so event_inherited must go on to A.
    // Starting from C's parent would find B again.
    AddCode(b, EV_OTHER, EV_USER0, "log('B'); event_inherited()");
    Game().objects.Get(c)->GetEvent(EV_OTHER, EV_USER0);  // present but without actions
    AddRoom("rm", {{0, 0, c, 100001, ""}});
    Start();
    Run("with (C) event_user(0)");
    // The 0 is A's index: event_object names the object that owns the running code, not the
    // instance's object, which would give 2.
    EXPECT_EQ(Log(), (std::vector<std::string>{"B", "A 0"}));
    const std::vector<int32_t> listeners = EventListeners(EV_OTHER, EV_USER0);
    // C is listed although its own event is empty, because it still answers through its parents.
    EXPECT_EQ(listeners, (std::vector<int32_t>{a, b, c}));
}

TEST_F(EventTest, EventsNestedWithoutEndReportAnErrorInsteadOfOverflowing) {
    // Through code, the executor's depth guard stops the chain.
    const int32_t o = AddObject("obj_loop");
    // The count goes up before the nested call, so it still holds the depth reached after the
    // chain is cut off.
    AddCode(o, EV_OTHER, EV_USER0, "depth += 1; event_user(0)");
    // Through function actions alone, the event guard does.
    const int32_t f = AddObject("obj_action_loop");
    // This action calls event_user(0) straight from its record with no code in between, so the
    // executor's guard has no part in the chain.
    CAction call;
    call.executionType = EXECUTION_FUNCTION;
    ASSERT_TRUE(FindFunction("event_user", call.functionIndex));
    call.argumentCount = 1;
    call.argumentTexts[0] = "0";
    Game().objects.Get(f)->GetEvent(EV_OTHER, EV_USER0)->actions.push_back(call);
    AddRoom("rm", {{0, 0, o, 100001, ""}, {0, 0, f, 100002, ""}});
    Start();
    // The log call after event_user(0) still runs, so the error does not end the outer code.
    Run("with (obj_loop) { depth = 0; event_user(0); log(string(depth)); }");
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().front().find("Calls are nested too deeply."), std::string::npos)
        << Errors().front();
    EXPECT_GT(std::stoi(Log().at(0)), 100);
    // Without this, front() below would still be the message from the first run.
    Errors().clear();
    Run("with (obj_action_loop) event_user(0)");
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors().front(), "Events are nested too deeply.");
}

TEST_F(EventTest, LivesAndHealthRaiseTheirEventsWhenTheyFallToZero) {
    const int32_t o = AddObject("obj_watch");
    AddCode(o, EV_OTHER, EV_NO_MORE_LIVES, "log('no more lives')");
    AddCode(o, EV_OTHER, EV_NO_MORE_HEALTH, "log('no more health')");
    AddRoom("rm", {{0, 0, o, 100001, ""}});
    Start();
    // The event comes on the step from above zero to zero or below. Lives going 1, 0, -1 raise it
    // at 0 only, and health going 0.5, 0, -3 does the same.
    Run("lives = 1; lives = 0; lives = -1; health = 0.5; health = 0; health = -3");
    EXPECT_EQ(Log(), (std::vector<std::string>{"no more lives", "no more health"}));
}

TEST_F(EventTest, TriggersFireOnRealConditionsAndReportFailures) {
    const int32_t o = AddObject("obj_t");
    AddCode(o, EV_TRIGGER, 0, "log('fired')");
    auto t = std::make_unique<CTrigger>();
    t->name = "tr_flag";
    t->condition = "return flag";
    t->moment = TRIGGER_MOMENT_STEP;
    // The trigger lands at index 0, which is the event number obj_t listens for.
    Game().triggers.push_back(std::move(t));
    std::vector<RTriggerSource> sources(1);
    sources[0] = {true, "tr_flag", "return flag", ""};
    ASSERT_TRUE(CompileTriggers(sources));
    AddRoom("rm", {{0, 0, o, 100001, ""}});
    Start();
    CInstance* inst = RunningRoom().InstanceAt(0);
    // Only the real 1 fires: the string "1" is not taken as true, and 0.4 is too small.
    for (const char* flag : {"flag = 1", "flag = \"1\"", "flag = 0.4"}) {
        Run(flag, inst);
        CheckTriggers(TRIGGER_MOMENT_STEP);
    }
    CheckTriggers(TRIGGER_MOMENT_BEGIN_STEP);  // another moment: not evaluated
    EXPECT_EQ(Log(), (std::vector<std::string>{"fired"}));
    Game().triggers[0]->condition = "return missing_variable";
    // Compiling succeeds because the missing variable only shows when the condition is evaluated.
    ASSERT_TRUE(CompileTriggers(
        std::vector<RTriggerSource>{{true, "tr_flag", "return missing_variable", ""}}));
    CheckTriggers(TRIGGER_MOMENT_STEP);
    ASSERT_EQ(Errors().size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the heading and leaves the
    // rest of the report open.
    EXPECT_EQ(Errors()[0].rfind("ERROR in trigger tr_flag\r\n", 0), 0u) << Errors()[0];
}

}  // namespace
}  // namespace qr::test
