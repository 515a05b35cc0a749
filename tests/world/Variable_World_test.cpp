/*
 * Reads and writes built-in variables through code run in the game language and compares them with
 * the world's own state. It covers values converted on assignment, indexes out of range,
 * assignments that are refused, and room variables that reach the running room. Instance variables
 * need an instance to act on, so those tests pass the first one of the room along with the code.
 * Error texts are collected by the fixture, so a test can also show that nothing was reported.
 */
#include "lang/Code_Error.h"
#include "lang/Lang_Hooks.h"
#include "world/World_Fixture.h"
#include "world/World_State.h"

namespace qr::test {
namespace {

using VariableTest = WorldTest;

TEST_F(VariableTest, ConversionsAndIndexFallbacks) {
    const int32_t o = AddObject("obj");
    AddRoom("rm", {{5, 6, o, 100001, ""}});
    Start();
    CInstance* inst = RunningRoom().InstanceAt(0);
    // Halves round to the even number, so 10.5 gives 10, 11.5 gives 12 and 4.5 gives 4. An index
    // outside an array falls back to element 0: writing view_xview[9] changes view_xview[0].
    // Reading instance_id past the last instance gives -4 instead.
    struct {
        const char* code;
        const char* expression;
        double expected;
    } const rows[] = {
        {"score = 10.5", "score", 10},
        {"score = 11.5", "score", 12},
        {"visible = 0.5", "visible", 0},
        {"visible = 0.6", "visible", 1},
        {"view_xview[9] = 10", "view_xview[0]", 10},
        {"background_x[0] = 3", "background_x[12]", 3},
        {"alarm[20] = 4.5", "alarm[0]", 4},
        {"alarm[11] = 7", "alarm[11]", 7},
        {"x = 40", "bbox_left", -100000},
        {"image_single = 2", "image_speed * 10 + image_index", 2},
        {"image_single = -1", "image_single", -1},
        {"direction = -90", "direction", 270},
        {"hspeed = 3; vspeed = -4", "speed", 5},
        {"", "instance_id[0]", 100001},
        {"", "instance_id[instance_count]", -4},
        {"", "instance_count", 1},
        {"", "quillon_version", 800},
        {"", "room_first + room_last", 0},
        {"", "image_number", 0},
    };
    // The rows run in order on one instance and nothing is reset between them, so a new row must
    // not depend on values that an earlier one has changed.
    for (const auto& r : rows) {
        if (*r.code) {
            EXPECT_TRUE(Run(r.code, inst)) << r.code;
        }
        EXPECT_EQ(Eval(r.expression, inst).Real(), r.expected) << r.code << " | " << r.expression;
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(VariableTest, RefusedAssignmentsReportTheirMessages) {
    const int32_t o = AddObject("obj");
    AddRoom("rm", {{0, 0, o, 100001, ""}});
    Start();
    CInstance* inst = RunningRoom().InstanceAt(0);
    // Replaces the error window for this test. Returning Ignore answers each message at once, so
    // the run goes on and later messages can be collected.
    LanguageHooks().errorWindow = [](std::string_view text, bool) {  // whole texts, headings
        WorldTest_Errors().emplace_back(text);
        return EErrorChoice::Ignore;
    };
    EXPECT_FALSE(Run("room_speed = 0", inst));
    EXPECT_EQ(Eval("room_speed", inst).Real(), 30);
    EXPECT_FALSE(Run("id = 5", inst));
    // One message comes from the room speed and two from the single assignment to id.
    ASSERT_EQ(Errors().size(), 3u);
    EXPECT_EQ(Errors()[0], "Trying to set the room speed to a value <= 0.");  // its own heading
    EXPECT_NE(Errors()[1].find("Cannot assign to the variable"), std::string::npos) << Errors()[1];
    EXPECT_NE(Errors()[2].find("Cannot assign to the variable"), std::string::npos) << Errors()[2];
}

TEST_F(VariableTest, RoomAndGameVariablesReachTheRunningRoom) {
    const int32_t o = AddObject("obj");
    const int32_t first = AddRoom("rm_a", {{0, 0, o, 100001, ""}});
    AddRoom("rm_b");
    Start();
    EXPECT_TRUE(Run("room_caption = 'hello'; room_persistent = 1; background_color = 255"));
    EXPECT_EQ(RunningRoom().room.caption, "hello");
    EXPECT_TRUE(RunningRoom().room.persistent);
    EXPECT_EQ(RunningRoom().room.color, 255);
    EXPECT_EQ(Eval("room").Real(), first);
    // Assigning to room does not switch rooms on the spot. It leaves a request in the world, which
    // this test reads without running a step.
    EXPECT_TRUE(Run("room = 1"));
    EXPECT_EQ(World().roomRequest, 1);
    // There are two rooms, 0 and 1. Number 7 reports an error and replaces the pending request
    // with REQUEST_ABORT, yet the code itself still counts as having run.
    EXPECT_TRUE(Run("room = 7"));
    EXPECT_EQ(World().roomRequest, REQUEST_ABORT);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Unexisting room number: 7");
}

}  // namespace
}  // namespace qr::test
