/*
 * Checks the order of work inside a game step and around it: steps, events, drawing, room changes,
 * restarts and errors. Some tests call PlayGame and let the step limit or an error end it. Others
 * call Start, Step and HandleRoomRequest themselves, because Step only records a room request and
 * HandleRoomRequest carries it out. Event scripts write to the shared log, and the expected lines
 * show which events ran, in which order and with which values. Session settings, the painter and
 * the drawing state outlive a game, so tests that change them put them back.
 */
#include <filesystem>
#include <stdexcept>

#include "Test_Folder.h"
#include "data/Game_Session.h"
#include "world/Action_Main.h"
#include "world/Event_Main.h"
#include "world/Game_Loop.h"
#include "world/Room_Draw.h"
#include "world/World_Fixture.h"
#include "world/World_State.h"

namespace qr::test {
namespace {

using LoopTest = WorldTest;

// A painter whose frames always fail once the loop runs.
class CFailingPainter final : public IRoomPainter {
public:
    void RunTransition(int32_t) override {}
    void EndAndPresent() override {
        // Counted before the throw, so the failing frame is included.
        ++presented;
        throw std::runtime_error("no frame");
    }
    int presented = 0;
};

// The first failure is reported and the loop goes on. The second one with the same message is
// reported too and ends the game, hence two frames, two steps and two errors.
TEST_F(LoopTest, AFaultThatRepeatsIsReportedAndEndsTheGame) {
    const int32_t o = AddObject("obj");
    AddCode(o, EV_STEP, 0, "log('step')");
    AddRoom("rm", {{0, 0, o, 100001, ""}});
    ASSERT_TRUE(PrepareObjectActions());
    CFailingPainter painter;
    SetRoomPainter(&painter);
    // Keeps the test finite if the repeated fault should fail to end the loop. The expected two
    // steps stay well below it.
    Session().stepLimit = 50;
    Session().headless = true;
    PlayGame();
    // The painter is a local object, so the pointer must be cleared before the test returns.
    SetRoomPainter(nullptr);
    Session().stepLimit = -1;
    EXPECT_EQ(painter.presented, 2);
    EXPECT_EQ(Log().size(), 2u);
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_EQ(Errors()[0], "Unexpected error while running the game: no frame");
    EXPECT_FALSE(World().gameRunning);
}

// The log holds one create line plus one line per step, so a limit of 4 gives 5 lines. A limit of
// 0 still starts the game but runs no step.
TEST_F(LoopTest, StepLimitRunsExactlyThatManySteps) {
    const int32_t o = AddObject("obj");
    AddCode(o, EV_STEP, 0, "log('step')");
    AddCode(o, EV_CREATE, 0, "log('create')");
    AddRoom("rm", {{0, 0, o, 100001, ""}});
    ASSERT_TRUE(PrepareObjectActions());
    Session().headless = true;
    for (int64_t limit : {0, 1, 4}) {
        Log().clear();
        // PlayGame leaves the world in its ended state, so each round needs a fresh one before it
        // starts. The objects and the room in the game data are kept.
        World() = RWorldState();
        Session().stepLimit = limit;
        PlayGame();
        EXPECT_EQ(Log().size(), size_t(limit + 1)) << limit;
    }
    Session().stepLimit = -1;
}

TEST_F(LoopTest, ARoomRequestSkipsTheRestOfTheStep) {
    const int32_t o = AddObject("obj");
    // EV_STEP number 1 is the begin step. The request made here must keep the ordinary step event,
    // number 0, from running.
    AddCode(o, EV_STEP, 1, "log('begin'); room_goto(1)");
    AddCode(o, EV_STEP, 0, "log('step')");
    AddCode(o, EV_OTHER, EV_ROOM_END, "log('room end'); room_goto(0)");
    AddRoom("rm_a", {{0, 0, o, 100001, ""}});
    AddRoom("rm_b");
    Start();
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"begin"}));
    // Leaving the room runs the room end event, whose own room_goto(0) must not replace the change
    // in progress. Otherwise two rooms could send the game back and forth.
    EXPECT_TRUE(HandleRoomRequest());
    EXPECT_EQ(World().room, 1);  // the request made in the room end event was dropped
    EXPECT_EQ(Log().back(), "room end");
}

}  // namespace
}  // namespace qr::test

namespace qr::test {
namespace {

// Restart enters the first room again, so the create event logs a second time, and lives returns
// to its starting value of -1.
TEST_F(LoopTest, RestartResetsScoreAndLivesButKeepsHealth) {
    const int32_t o = AddObject("obj");
    AddCode(o, EV_CREATE, 0, "log('create')");
    AddRoom("rm", {{0, 0, o, 100001, ""}});
    Start();
    Run("score = 5; lives = 3; health = 50; game_restart()");
    EXPECT_TRUE(HandleRoomRequest());
    EXPECT_EQ(World().score, 0);
    EXPECT_EQ(World().lives, -1);
    EXPECT_EQ(World().health, 50);
    EXPECT_EQ(Log(), (std::vector<std::string>{"create", "create"}));
    EXPECT_EQ(World().roomRequest, REQUEST_NONE);
}

TEST_F(LoopTest, WithoutAutomaticDrawTheStepRunsNoDrawEvents) {
    const int32_t o = AddObject("obj");
    AddCode(o, EV_DRAW, 0, "log('draw')");
    AddRoom("rm", {{0, 0, o, 100001, ""}});
    Start();
    // Drops whatever the start logged, so that a line found later comes from one of the two steps.
    Log().clear();
    Run("set_automatic_draw(0)");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    Step();
    Run("set_automatic_draw(1)");
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"draw"}));
}

// The step may advance the animation in the motion's walk when nothing in
// between looks. Each row listens to one thing that looks: its observer,
// after the reference instance in the list, sees the reference's image before
// the animation advances it, or gets its own animation-end event at all.
TEST_F(LoopTest, WhatRunsBetweenMotionAndAnimationSeesTheImageBeforeItAdvances) {
    // The reference starts at x = 10 with speed 1. The result "0 11" therefore means that motion
    // is done and the animation has not advanced yet, while "1 11" means both are done.
    const std::string look = "log(string((100001).image_index) + ' ' + string((100001).x))";
    struct {
        const char* what;
        int32_t type, number;
        double x;  // of the observers
        // Drawing is itself something that looks at the image, so it is switched on just for the
        // row that tests it.
        bool draw;
        std::string expected;
    } const rows[] = {
        {"end step", EV_STEP, 2, 10, false, "0 11"},
        {"outside", EV_OTHER, EV_OUTSIDE, -50, false, "0 11"},
        {"boundary", EV_OTHER, EV_BOUNDARY, -50, false, "0 11"},
        {"collision", EV_COLLISION, -1, 10, false, "0 11"},
        {"draw", EV_DRAW, 0, 10, true, "0 11"},
        {"animation end", EV_OTHER, EV_ANIMATION_END, 10, false, "1 11"},
        {"nothing", -1, 0, 10, false, ""},
    };
    for (const auto& r : rows) {
        // Each row needs an empty game, so the fixture is torn down and built again within the one
        // test.
        TearDown();
        SetUp();
        const int32_t spr = AddSprite(1, 8, 8, 0, 0);
        TMask full;
        full.Resize(8, 8);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) full.Set(x, y, true);
        full.left = full.top = 0, full.right = full.bottom = 7;
        Game().sprites.Get(spr)->masks.push_back(full);
        const int32_t ref = AddObject("ref");
        const int32_t obs = AddObject("obs", spr);
        AddCode(ref, EV_CREATE, 0, "hspeed = 1");
        // A negative type adds no listener. For the collision row the number is the index of obs,
        // which is known only after AddObject, so the table's number is ignored.
        if (r.type >= 0) AddCode(obs, r.type, r.type == EV_COLLISION ? obs : r.number, look);
        // The two observers share one position so that they collide with each other. At x = -50
        // their 8 pixel sprite lies wholly outside the room. The reference comes first in the
        // list.
        AddRoom(
            "rm",
            {{10, 10, ref, 100001, ""}, {r.x, 10, obs, 100002, ""}, {r.x, 10, obs, 100003, ""}});
        Start();
        ASSERT_TRUE(Run(r.draw ? "set_automatic_draw(1)" : "set_automatic_draw(0)"));
        Log().clear();
        Step();
        EXPECT_EQ(Errors(), std::vector<std::string>{}) << r.what;
        // Both observers may log, and the first line is enough to show the order. An empty log
        // gives the empty string expected by the last row.
        const std::string first = Log().empty() ? "" : Log()[0];
        EXPECT_EQ(first, r.expected) << r.what;
        // Whatever was listening, the step must end in the same state: one image and one pixel
        // further.
        EXPECT_EQ(Eval("(100001).image_index").Real(), 1) << r.what;
        EXPECT_EQ(Eval("(100001).x").Real(), 11) << r.what;
    }
    Run("set_automatic_draw(1)");  // the drawing state outlives the test
}

}  // namespace
}  // namespace qr::test

namespace qr::test {
namespace {

// room_goto with an unknown room does not cut the running script short, so the rest of the create
// code still logs. The game then ends without game start or any step, but the game end event does
// run.
TEST_F(LoopTest, AFatalErrorAtGameStartEndsTheGameBeforeItsFirstStep) {
    const int32_t o = AddObject("obj");
    AddCode(o, EV_CREATE, 0, "log('create'); room_goto(99); log('rest of the code')");
    AddCode(o, EV_STEP, 0, "log('step')");
    AddCode(o, EV_OTHER, EV_GAME_START, "log('game start')");
    AddCode(o, EV_OTHER, EV_GAME_END, "log('game end')");
    AddRoom("rm", {{0, 0, o, 100001, ""}});
    ASSERT_TRUE(PrepareObjectActions());
    // Leaves room for five steps, so the missing step lines are due to the error and not to the
    // limit.
    Session().stepLimit = 5;
    Session().headless = true;
    PlayGame();
    Session().stepLimit = -1;
    EXPECT_EQ(Log(), (std::vector<std::string>{"create", "rest of the code", "game end"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Unexisting room number: 99"});
}

}  // namespace
}  // namespace qr::test

namespace qr::test {
namespace {

// The previous position (xprevious, yprevious, path_positionprevious) is the
// one each instance of the running room had when the step began. Three
// objects: a (placed first in the first room) counts the steps in global.t
// before anyone else's begin step, b is placed after it, c is placed in the
// second room. SHOW(tag) logs the three previous values of the instance.
struct RPreviousEvent {
    // The object is given by index: 0 for a, 1 for b, 2 for c. For EV_STEP the number 1 is the
    // begin step, 0 the step and 2 the end step.
    int32_t object, type, number;
    std::string code;
};
// One scenario: the events added to the base game, how many steps to run and the complete log they
// must produce.
struct RPreviousCase {
    const char* name;
    std::vector<RPreviousEvent> events;
    int32_t steps;
    // An empty list is a real expectation: in the case of many moving steps the scripts log only
    // when a comparison fails.
    std::vector<std::string> expected;
    // Logs b's values after every step and room change (a read between steps).
    bool showBetween = false;
};

// Replaces each SHOW(tag) by a log call and searches again until none is left. The tag ends at the
// first closing parenthesis, so it must not contain one, and 5 is the length of "SHOW(". A line
// reads tag, x, xprevious, yprevious, path_positionprevious. The script's string() shows two
// decimals, so 0.125 appears as 0.12.
std::string ShowCode(std::string code) {
    for (size_t at; (at = code.find("SHOW(")) != std::string::npos;) {
        const size_t end = code.find(')', at);
        const std::string tag = code.substr(at + 5, end - at - 5);
        code.replace(
            at, end - at + 1,
            "log('" + tag +
                " ' + string(x) + ' ' + string(xprevious) + ' ' + string(yprevious) + ' ' +"
                " string(path_positionprevious))");
    }
    return code;
}

TEST_F(LoopTest, ThePreviousPositionIsTheOneAtTheStartOfTheStep) {
    // The scripts in the table write these indices as plain numbers, such as instance_create(50,
    // 60, 2) for c.
    constexpr int32_t A = 0, B = 1, C = 2;
    const std::filesystem::path folder = test::MakeTestFolder("qr_previous_");
    // The path is pasted into the script text between single quotes, and both scenarios that save
    // write the file before they load it.
    const std::string save = (folder / "previous.sav").string();
    // In the first case c is created at 50 during step 1 and its create event sets x to 55. Its
    // previous x stays 50 until that step ends and becomes 55 when step 2 begins. An instance
    // reactivated after 600 steps likewise takes its current x as the previous one once a new step
    // begins. A persistent room that is left at 40 with previous 30 still shows 30 on return, as
    // it ran no step meanwhile.
    const std::vector<RPreviousCase> cases = {
        {"created mid-step, moved by its create event",
         {{A, EV_STEP, 0, "if (global.t == 1) instance_create(50, 60, 2)"},
          {C, EV_CREATE, 0, "x = 55; SHOW(create)"},
          {C, EV_STEP, 1, "SHOW(begin)"},
          {C, EV_STEP, 2, "SHOW(end)"}},
         3,
         {"create 55 50 60 0", "end 55 50 60 0", "begin 55 55 60 0", "end 55 55 60 0",
          "begin 55 55 60 0", "end 55 55 60 0"}},
        {"deactivated after a move, reactivated before the next walk",
         {{B, EV_STEP, 1, "if (global.t < 2) x += 10; SHOW(begin)"},
          {B, EV_STEP, 2, "SHOW(end)"},
          {A, EV_STEP, 0, "if (global.t == 1) instance_deactivate_object(1)"},
          {A, EV_STEP, 2, "if (global.t == 3) instance_activate_all()"}},
         5,
         {"begin 40 30 40 0", "end 40 30 40 0", "begin 40 40 40 0", "end 40 40 40 0",
          "begin 40 40 40 0", "end 40 40 40 0"}},
        {"deactivated after a move, reactivated after the walk",
         {{B, EV_STEP, 1, "if (global.t < 2) x += 10; SHOW(begin)"},
          {B, EV_STEP, 2, "SHOW(end)"},
          {A, EV_STEP, 0, "if (global.t == 1) instance_deactivate_object(1)"},
          {A, EV_STEP, 1, "if (global.t == 3) instance_activate_all()"}},
         5,
         {"begin 40 30 40 0", "begin 40 30 40 0", "end 40 30 40 0", "begin 40 40 40 0",
          "end 40 40 40 0", "begin 40 40 40 0", "end 40 40 40 0"}},
        {"inactive for many steps",
         {{B, EV_CREATE, 0, "hspeed = 2"},
          {B, EV_STEP, 0, "if (global.t == 1 || global.t > 600) SHOW(step)"},
          {A, EV_STEP, 2,
           "if (global.t == 1) instance_deactivate_object(1); if (global.t == 600) "
           "instance_activate_all()"}},
         602,
         {"step 30 30 40 0", "step 32 32 40 0", "step 34 34 40 0"}},
        {"moving for many steps",
         {{B, EV_CREATE, 0, "hspeed = 1"},
          {A, EV_STEP, 0, "with (1) if (xprevious != x) log('begin ' + string(global.t))"},
          {A, EV_STEP, 2, "with (1) if (xprevious != x - 1) log('end ' + string(global.t))"}},
         600,
         {}},
        {"persistent room left and entered again",
         {{A, EV_CREATE, 0, "room_persistent = 1"},
          {B, EV_STEP, 1, "x += 10; path_position = global.t / 8"},
          {B, EV_OTHER, EV_ROOM_START, "SHOW(start)"},
          {B, EV_OTHER, EV_ROOM_END, "SHOW(end)"},
          {A, EV_STEP, 0, "if (global.t == 1) room_goto(1)"},
          {C, EV_STEP, 0, "room_goto(0)"}},
         4,
         {"start 30 30 40 0", "end 40 30 40 0", "start 40 30 40 0", "between 40 30 40 0",
          "between 50 40 40 0.12", "between 60 50 40 0.25"},
         true},
        {"persistent instance carried into another room",
         {{B, EV_CREATE, 0, "persistent = 1"},
          {B, EV_STEP, 1, "x += 10"},
          {B, EV_STEP, 0, "SHOW(step)"},
          {B, EV_OTHER, EV_ROOM_START, "SHOW(start)"},
          {A, EV_STEP, 0, "if (global.t == 1) room_goto(1)"}},
         3,
         {"start 30 30 40 0", "start 40 30 40 0", "step 50 40 40 0", "step 60 50 40 0"}},
        {"room change asked in the begin step",
         {{A, EV_CREATE, 0, "room_persistent = 1"},
          {B, EV_CREATE, 0, "hspeed = 3"},
          {A, EV_STEP, 1, "if (global.t == 2) room_goto(1)"},
          {B, EV_STEP, 1, "SHOW(begin)"},
          {B, EV_OTHER, EV_ROOM_START, "SHOW(start)"},
          {C, EV_STEP, 0, "room_goto(0)"}},
         5,
         {"start 30 30 40 0", "begin 30 30 40 0", "start 33 33 40 0", "begin 33 33 40 0",
          "begin 36 36 40 0"}},
        {"previous values written, then the position",
         {{B, EV_STEP, 0,
           "if (global.t == 1) { xprevious = 7; x += 1 }"
           "if (global.t == 2) { yprevious = 9; x += 1 }"
           "if (global.t == 3) { path_positionprevious = 0.5; path_position = 0.25; y += 1 }"
           "if (global.t == 4) { path_position = 2; x = xprevious }"
           "SHOW(step)"},
          {B, EV_STEP, 2, "SHOW(end)"}},
         5,
         {"step 31 7 40 0", "end 31 7 40 0", "step 32 31 9 0", "end 32 31 9 0",
          "step 32 32 40 0.50", "end 32 32 40 0.50", "step 32 32 41 0.25", "end 32 32 41 0.25",
          "step 32 32 41 1", "end 32 32 41 1"}},
        {"saved and loaded mid-step",
         {{B, EV_CREATE, 0, "hspeed = 3; vspeed = 1"},
          {A, EV_STEP, 0,
           "if (global.t == 2) game_save('" + save + "'); if (global.t == 4) game_load('" + save +
               "')"},
          {B, EV_STEP, 2, "SHOW(end)"}},
         6,
         {"end 33 30 40 0", "between 33 30 40 0", "end 36 33 41 0", "between 36 33 41 0",
          "end 39 36 42 0", "between 39 36 42 0", "between 33 33 41 0", "end 36 33 41 0",
          "between 36 33 41 0", "between 33 33 41 0"},
         true},
        {"following a path that starts again at its end",
         {{B, EV_CREATE, 0, "path_start(0, 10, 1, false)"}, {B, EV_STEP, 2, "SHOW(end)"}},
         5,
         {"end 40 30 40 0", "end 50 40 40 0.25", "end 60 50 40 0.50", "end 30 60 40 0.75",
          "end 40 30 40 0"}},
        {"loaded while its room does not run",
         {{A, EV_CREATE, 0, "room_persistent = 1"},
          {B, EV_STEP, 1, "x += 10"},
          {B, EV_OTHER, EV_ROOM_START, "SHOW(start)"},
          {A, EV_STEP, 0, "if (global.t == 1) room_goto(1)"},
          {A, EV_STEP, 2, "if (global.t == 2) game_load('" + save + "')"},
          {C, EV_STEP, 0, "k += 1; if (k == 1) game_save('" + save + "') else room_goto(0)"},
          {C, EV_CREATE, 0, "k = 0"}},
         5,
         {"start 30 30 40 0", "start 40 30 40 0", "start 40 30 40 0"}},
        {"an instance without listeners",
         {{A, EV_CREATE, 0, "with (1) { hspeed = 2; vspeed = 1 }"},
          {A, EV_STEP, 0, "with (1) SHOW(step)"},
          {A, EV_STEP, 2, "with (1) SHOW(end); if (global.t == 2) with (1) x += 5"}},
         4,
         {"step 30 30 40 0", "end 32 30 40 0", "step 32 32 41 0", "end 34 32 41 0",
          "step 39 39 42 0", "end 41 39 42 0", "step 41 41 43 0", "end 43 41 43 0"}},
    };
    for (const RPreviousCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh game also makes the object indices start at 0 again, which the scripts depend
        // on.
        TearDown();
        SetUp();
        auto path = std::make_unique<CPath>();
        path->closed = false;
        // An open path 40 pixels long. At speed 10 each step covers a quarter, so the logged path
        // positions are 0.25, 0.50 and 0.75, and the fourth step lands on the start again instead
        // of at the end.
        path->points = {{0, 0, 100}, {40, 0, 100}};
        path->ComputePath();
        // Items and names are matched by index, so both must grow together. This path gets index
        // 0, the one path_start uses.
        Game().paths.items.push_back(std::move(path));
        Game().paths.names.push_back("pth");
        const int32_t a = AddObject("a"), b = AddObject("b"), c = AddObject("c");
        // Stops at once if the indices differ, since the scripts would then act on the wrong
        // objects.
        ASSERT_EQ(std::vector<int32_t>({a, b, c}), std::vector<int32_t>({A, B, C}));
        // Added before the scenario's own code for the same events, so a script that compares
        // global.t in the begin step of a sees the new count.
        AddCode(a, EV_CREATE, 0, "global.t = 0");
        AddCode(a, EV_STEP, 1, "global.t += 1");
        for (const RPreviousEvent& e : row.events)
            AddCode(e.object, e.type, e.number, ShowCode(e.code));
        // The order matters: a stands before b, so the counter is raised before b's begin step
        // runs. While the second room runs without a, the counter stands still.
        AddRoom("rm_a", {{10, 20, a, 100001, ""}, {30, 40, b, 100002, ""}});
        AddRoom("rm_b", {{0, 0, c, 100003, ""}});
        Start();
        for (int32_t s = 0; s < row.steps; ++s) {
            Step();
            // Completes a room change before the next step, and returns true as well when nothing
            // was requested.
            ASSERT_TRUE(HandleRoomRequest());
            // Logs nothing while b is not in the running room. In the case that saves in step 2
            // and loads in step 4, step 4 has no end line, and this read shows x and xprevious
            // back at 33. The counter is restored too, so it reaches 4 again in step 6 and the
            // load repeats.
            if (row.showBetween) Run(ShowCode("with (100002) SHOW(between)"));
        }
        // Script errors go to this list and not to the log, so they need a check of their own.
        EXPECT_EQ(Errors(), std::vector<std::string>{});
        EXPECT_EQ(Log(), row.expected);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qr::test
