#include <stdexcept>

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
        ++presented;
        throw std::runtime_error("no frame");
    }
    int presented = 0;
};

TEST_F(LoopTest, AFaultThatRepeatsIsReportedAndEndsTheGame) {
    const int32_t o = AddObject("obj");
    AddCode(o, EV_STEP, 0, "log('step')");
    AddRoom("rm", {{0, 0, o, 100001, ""}});
    ASSERT_TRUE(PrepareObjectActions());
    CFailingPainter painter;
    SetRoomPainter(&painter);
    Session().stepLimit = 50;
    Session().headless = true;
    PlayGame();
    SetRoomPainter(nullptr);
    Session().stepLimit = -1;
    EXPECT_EQ(painter.presented, 2);
    EXPECT_EQ(Log().size(), 2u);
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_EQ(Errors()[0], "Unexpected error while running the game: no frame");
    EXPECT_FALSE(World().gameRunning);
}

TEST_F(LoopTest, StepLimitRunsExactlyThatManySteps) {
    const int32_t o = AddObject("obj");
    AddCode(o, EV_STEP, 0, "log('step')");
    AddCode(o, EV_CREATE, 0, "log('create')");
    AddRoom("rm", {{0, 0, o, 100001, ""}});
    ASSERT_TRUE(PrepareObjectActions());
    Session().headless = true;
    for (int64_t limit : {0, 1, 4}) {
        Log().clear();
        World() = RWorldState();
        Session().stepLimit = limit;
        PlayGame();
        EXPECT_EQ(Log().size(), size_t(limit + 1)) << limit;
    }
    Session().stepLimit = -1;
}

TEST_F(LoopTest, ARoomRequestSkipsTheRestOfTheStep) {
    const int32_t o = AddObject("obj");
    AddCode(o, EV_STEP, 1, "log('begin'); room_goto(1)");
    AddCode(o, EV_STEP, 0, "log('step')");
    AddCode(o, EV_OTHER, EV_ROOM_END, "log('room end'); room_goto(0)");
    AddRoom("rm_a", {{0, 0, o, 100001, ""}});
    AddRoom("rm_b");
    Start();
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(HandleRoomRequest());
    EXPECT_EQ(World().room, 1);  // the request made in the room end event was dropped
    EXPECT_EQ(Log().back(), "room end");
}

}  // namespace
}  // namespace qr::test

namespace qr::test {
namespace {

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
    const std::string look = "log(string((100001).image_index) + ' ' + string((100001).x))";
    struct {
        const char* what;
        int32_t type, number;
        double x;  // of the observers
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
        if (r.type >= 0) AddCode(obs, r.type, r.type == EV_COLLISION ? obs : r.number, look);
        AddRoom("rm", {{10, 10, ref, 100001, ""}, {r.x, 10, obs, 100002, ""}, {r.x, 10, obs, 100003, ""}});
        Start();
        ASSERT_TRUE(Run(r.draw ? "set_automatic_draw(1)" : "set_automatic_draw(0)"));
        Log().clear();
        Step();
        EXPECT_EQ(Errors(), std::vector<std::string>{}) << r.what;
        const std::string first = Log().empty() ? "" : Log()[0];
        EXPECT_EQ(first, r.expected) << r.what;
        EXPECT_EQ(Eval("(100001).image_index").Real(), 1) << r.what;
        EXPECT_EQ(Eval("(100001).x").Real(), 11) << r.what;
    }
    Run("set_automatic_draw(1)");  // the drawing state outlives the test
}

}  // namespace
}  // namespace qr::test

namespace qr::test {
namespace {

TEST_F(LoopTest, AFatalErrorAtGameStartEndsTheGameBeforeItsFirstStep) {
    const int32_t o = AddObject("obj");
    AddCode(o, EV_CREATE, 0, "log('create'); room_goto(99); log('rest of the code')");
    AddCode(o, EV_STEP, 0, "log('step')");
    AddCode(o, EV_OTHER, EV_GAME_START, "log('game start')");
    AddCode(o, EV_OTHER, EV_GAME_END, "log('game end')");
    AddRoom("rm", {{0, 0, o, 100001, ""}});
    ASSERT_TRUE(PrepareObjectActions());
    Session().stepLimit = 5;
    Session().headless = true;
    PlayGame();
    Session().stepLimit = -1;
    EXPECT_EQ(Log(), (std::vector<std::string>{"create", "rest of the code", "game end"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Unexisting room number: 99"});
}

}  // namespace
}  // namespace qr::test
