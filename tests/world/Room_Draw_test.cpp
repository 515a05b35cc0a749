/*
 * Checks what a redraw of the running room paints and in which order, and how views and the window
 * caption follow the game. A painter that draws nothing stands behind the room drawing and writes
 * each request as a line of text, so a whole frame is compared as one list. Draw events don't
 * reach the painter by themselves; the test sees them through the log instead. Depths are set on
 * the instances after the room has started, and the recorded calls are cleared just before the
 * redraw so that only that frame is compared.
 */
#include <string>
#include <vector>

#include "world/Event_Main.h"
#include "world/Room_Draw.h"
#include "world/World_Fixture.h"
#include "world/World_Hooks.h"
#include "world/World_State.h"

namespace qr::test {
namespace {

// Records what the room drawing asks for, one line per call.
class CRecordingPainter final : public IRoomPainter {
public:
    void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) override {
        calls.push_back("viewport " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(w) + " " + std::to_string(h));
    }
    void DrawTile(const RTile& t) override { calls.push_back("tile " + std::to_string(t.id)); }
    // Only the x position is kept, cut to a whole number. The tests give every instance its own x,
    // so that is enough to tell which one was drawn.
    void DrawSprite(int32_t, int32_t, double x, double, double, double, double, int32_t,
                    double) override {
        calls.push_back("sprite at " + std::to_string(int(x)));
    }
    void SetCaption(const std::string& caption) override { calls.push_back("caption " + caption); }
    std::vector<std::string> calls;
};

class DrawTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Installed after the base set-up and before any test starts a room, so drawing done
        // during the start is recorded as well. The painter is a member and lives as long as the
        // test does.
        SetRoomPainter(&painter);
    }
    CRecordingPainter painter;
};

TEST_F(DrawTest, DepthOrderMixesTilesAndInstancesWithInstancesFirstAtEqualDepth) {
    const int32_t spr = AddSprite(1, 4, 4, 0, 0);
    const int32_t o = AddObject("obj", spr);
    // This object has no sprite, only a draw event. It takes its turn in depth order but adds no
    // line to the painter's list.
    const int32_t drawn = AddObject("obj_drawn");
    AddCode(drawn, EV_DRAW, 0, "log('draw event at ' + string(x))");
    Game().backgrounds.items.push_back(std::make_unique<CBackground>());
    Game().backgrounds.names.push_back("bg");
    const int32_t room =
        AddRoom("rm", {{1, 0, o, 100001, ""}, {2, 0, drawn, 100002, ""}, {3, 0, o, 100003, ""}});
    // Caption and tiles are set on the room's definition before Start, which builds the running
    // room from it. The last two numbers of a tile are its depth and id.
    CRoom& r = *Game().rooms.Get(room);
    r.caption = "Room";
    r.tiles = {
        {0, 0, 0, 0, 0, 4, 4, 0, 7}, {0, 0, 0, 0, 0, 4, 4, 20, 8}, {0, 0, 5, 0, 0, 4, 4, -20, 9}};
    Start();
    CRoomState& state = RunningRoom();
    // Larger depths are painted first. The frame runs tile 8 at 20, the draw event at 10, then the
    // instance and tile 7 at 0, and the instance at -30 last.
    state.InstanceAt(0)->depth = 0;
    state.InstanceAt(1)->depth = 10;
    state.InstanceAt(2)->depth = -30;
    painter.calls.clear();
    RedrawScreen();
    // tile 9 uses a missing background and is skipped.
    EXPECT_EQ(painter.calls,
              (std::vector<std::string>{"viewport 0 0 640 480", "tile 8", "sprite at 1", "tile 7",
                                        "sprite at 3", "caption Room"}));
    EXPECT_EQ(Log().back(), "draw event at 2");
    EXPECT_EQ(state.InstanceAt(0)->x, 2);  // sorted by depth: the drawn one first
}

// The drawers of a higher subsystem (particle systems) go first at equal depths.
TEST_F(DrawTest, DepthDrawersComeBeforeInstancesAndTilesOfTheirDepth) {
    static std::vector<std::string>* calls = nullptr;
    // Neither callback captures anything, so they reach the list through a static pointer. It is
    // set here because the painter is a new object for each test.
    calls = &painter.calls;
    // The hook fills the caller's array up to its capacity and returns how many drawers it has.
    // Each entry holds a depth, a function and the data passed to that function.
    WorldHooks().depthDrawers = [](RDepthDrawer* out, int capacity) {
        static const double depths[] = {20, 0, -50};
        for (int i = 0; i < 3 && i < capacity; ++i) {
            out[i] = {depths[i],
                      [](void* d) {
                          // The data pointer is the entry itself, which lets one function serve
                          // all three drawers and read its depth from there.
                          calls->push_back("drawer " + std::to_string(int(
                                                           static_cast<RDepthDrawer*>(d)->depth)));
                      },
                      &out[i]};
        }
        return 3;
    };
    const int32_t spr = AddSprite(1, 4, 4, 0, 0);
    const int32_t o = AddObject("obj", spr);
    Game().backgrounds.items.push_back(std::make_unique<CBackground>());
    Game().backgrounds.names.push_back("bg");
    const int32_t room = AddRoom("rm", {{1, 0, o, 100001, ""}, {3, 0, o, 100002, ""}});
    Game().rooms.Get(room)->tiles = {{0, 0, 0, 0, 0, 4, 4, 0, 7}, {0, 0, 0, 0, 0, 4, 4, 20, 8}};
    Start();
    RunningRoom().InstanceAt(0)->depth = 0;
    RunningRoom().InstanceAt(1)->depth = -30;
    painter.calls.clear();
    RedrawScreen();
    // The hook outlives this test while the painter does not, so leaving it in place would let a
    // later redraw write through a dangling pointer.
    WorldHooks().depthDrawers = nullptr;
    EXPECT_EQ(painter.calls,
              (std::vector<std::string>{"viewport 0 0 640 480", "drawer 20", "tile 8", "drawer 0",
                                        "sprite at 1", "tile 7", "sprite at 3", "drawer -50",
                                        "caption "}));
}

TEST_F(DrawTest, ViewsFollowTheirObjectWithinBordersSpeedAndRoom) {
    const int32_t o = AddObject("obj");
    const int32_t room = AddRoom("rm", {{1000, 100, o, 100001, ""}});
    CRoom& r = *Game().rooms.Get(room);
    r.width = 2000;
    r.height = 480;
    r.enableViews = true;
    // A border of 320 is half the view's width, which centres the view on the object. The two -1
    // values set no speed limit, so it gets there in one move.
    r.views[0] = {true, 0, 0, 640, 480, 0, 0, 640, 480, 0, 320, 32, -1, -1, o};
    // With a border of 32 this view would have to reach 1000 + 32 - 640 = 392. Its horizontal
    // speed of 2 holds it back, so two moves bring it only to 4.
    r.views[1] = {true, 0, 0, 640, 480, 0, 0, 640, 480, 0, 32, 32, 2, -1, o};
    Start();
    FollowViews();
    const CView& centred = RunningRoom().room.views[0];
    EXPECT_EQ(centred.xview, 1000 - 320);
    EXPECT_EQ(centred.yview, 0);  // kept inside the room
    EXPECT_EQ(RunningRoom().room.views[1].xview,
              4);  // at most 2 a frame (one more from room start)
    World().score = 0;
    World().showLives = true;
    World().lives = 3;
    EXPECT_EQ(CaptionText(), " Lives: 3");
    // A score of 0 stays out of the caption until this flag is set, while lives need only
    // showLives. Each part brings its own leading blank.
    World().showScoreWritten = true;
    EXPECT_EQ(CaptionText(), " Score: 0 Lives: 3");
}

}  // namespace
}  // namespace qr::test
