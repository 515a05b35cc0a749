/*
 * Checks the script functions that move an instance, turn its speed or measure distances, mostly
 * against expected positions to the pixel. Block makes objects whose sprite has a completely
 * filled mask, so overlaps follow from positions and sizes alone. A test places obstacles, runs
 * one call as the moving instance and reads its fields back. Tests that loop over rows mark their
 * instances destroyed afterwards, because a leftover would be an obstacle for the next row. The
 * expected limits come from a room of 640 by 480.
 */
#include <cmath>
#include <string>

#include "world/World_Fixture.h"
#include "world/World_State.h"

namespace qr::test {
namespace {

class MotionFunctionTest : public WorldTest {
protected:
    // A solid object with a w x h sprite whose mask is full.
    int32_t Block(const std::string& name, int32_t w, int32_t h, bool solid) {
        const int32_t spr = AddSprite(1, w, h, 0, 0);
        TMask m;
        m.Resize(w, h);
        for (int32_t x = 0; x < w; ++x)
            for (int32_t y = 0; y < h; ++y) m.Set(x, y, true);
        // Inclusive bounds: a 16 pixel block at x = 100 covers 100 to 115, and a 16 pixel ball
        // touches it without overlap at 84.
        m.right = w - 1, m.bottom = h - 1;
        Game().sprites.Get(spr)->masks.push_back(m);
        const int32_t o = AddObject(name, spr);
        Game().objects.Get(o)->solid = solid;
        return o;
    }
    CInstance* Add(int32_t obj, double x, double y) { return RunningRoom().AddInstance(obj, x, y); }
    double Num(const std::string& e, CInstance* self) { return Eval(e, self).Real(); }
};

// The wall is solid and the plate is not, so the solid variants pass through the plate and the all
// variants stop at it.
TEST_F(MotionFunctionTest, ContactAndOutsideMovesStopAtTheFirstFreeOrBlockedPixel) {
    const int32_t ball = Block("ball", 16, 16, false);
    const int32_t wall = Block("wall", 16, 16, true);
    const int32_t plate = Block("plate", 16, 16, false);
    Start();
    Add(wall, 100, 0);
    Add(plate, 100, 200);
    // The second argument limits the distance: 10 pixels from 0 ends at 10, and 5 pixels back from
    // 95 ends at 90. Zero stands for a limit of 1000, seen where nothing is in the way. A contact
    // move that starts inside the wall stays at 95, and an outside move that starts free stays
    // too. The older move_contact does both jobs, advancing from 0 or backing out from 95 to reach
    // 84.
    struct {
        double x, y;
        const char* code;
        double endX;
    } const rows[] = {
        {0, 0, "move_contact_solid(0, 0)", 84},
        {0, 0, "move_contact_solid(0, 10)", 10},
        {95, 0, "move_contact_solid(0, 0)", 95},
        {0, 50, "move_contact_solid(0, 0)", 1000},
        {0, 200, "move_contact_solid(0, 0)", 1000},
        {0, 200, "move_contact_all(0, 0)", 84},
        {95, 0, "move_outside_solid(180, 0)", 84},
        {95, 0, "move_outside_solid(180, 5)", 90},
        {95, 200, "move_outside_solid(180, 0)", 95},
        {95, 200, "move_outside_all(180, 0)", 84},
        {0, 0, "move_contact(0)", 84},
        {95, 0, "move_contact(180)", 84},
    };
    for (const auto& r : rows) {
        CInstance* i = Add(ball, r.x, r.y);
        ASSERT_TRUE(Run(r.code, i));
        EXPECT_EQ(i->x, r.endX) << r.code << " from " << r.x << "," << r.y;
        // A ball left at (95, 200) would push the next row's move_outside_all on to 79 instead of
        // 84.
        i->MarkDestroyed();
    }
}

// The bounce tests the horizontal step, the vertical step and, if both are free, the diagonal one.
TEST_F(MotionFunctionTest, BounceReversesTheBlockedComponents) {
    const int32_t ball = Block("ball", 16, 16, false);
    const int32_t post = Block("post", 16, 200, true);
    const int32_t floor = Block("floor", 200, 16, true);
    const int32_t block = Block("block", 16, 16, true);
    Start();
    // The ball at (84, 84) covers 84 to 99. Moving 4 to the right meets the post at 100, and
    // moving 2 down meets the floor at 100. The single block at (100, 100) is missed by either
    // move alone and hit by both together, so both components turn. An obstacle of -1 means none.
    struct {
        int32_t obstacle1, obstacle2;
        double hspeed, vspeed, endH, endV;
    } const rows[] = {
        {post, -1, 4, 2, -4, 2},      // a vertical wall
        {post, floor, 4, 2, -4, -2},  // an inside corner
        {block, -1, 4, 4, -4, -4},    // the tip of an outside corner
        {-1, -1, 4, 4, 4, 4},         // nothing near
    };
    for (const auto& r : rows) {
        std::vector<CInstance*> placed;
        if (r.obstacle1 == post) placed.push_back(Add(post, 100, -100));
        if (r.obstacle1 == block) placed.push_back(Add(block, 100, 100));
        if (r.obstacle2 == floor) placed.push_back(Add(floor, -50, 100));
        CInstance* i = Add(ball, 84, 84);
        i->SetHSpeed(r.hspeed);
        i->SetVSpeed(r.vspeed);
        ASSERT_TRUE(Run("move_bounce_solid(false)", i));
        EXPECT_EQ(i->hspeed, r.endH) << r.obstacle1 << " " << r.obstacle2;
        EXPECT_EQ(i->vspeed, r.endV) << r.obstacle1 << " " << r.obstacle2;
        placed.push_back(i);
        // Obstacles and ball both go, so the next row meets only what it places itself.
        for (CInstance* p : placed) p->MarkDestroyed();
    }
    Add(post, 100, 0);
    CInstance* i = Add(ball, 84, 50);
    i->SetSpeed(4);
    i->SetDirection(30);
    ASSERT_TRUE(Run("move_bounce_solid(true)", i));
    // Turning the horizontal component mirrors the direction: 180 - 30 = 150.
    EXPECT_EQ(i->direction, 150);
}

TEST_F(MotionFunctionTest, WrapSnapAndSetMotion) {
    const int32_t ball = AddObject("ball");
    Start();
    CInstance* i = Add(ball, 0, 0);
    // The room is 640 wide. Wrapping adds or subtracts that width, and a position exactly on
    // either edge, 0 or 640, does not wrap.
    struct {
        double x;
        double endX;
    } const wraps[] = {{-1, 639}, {641, 1}, {640, 640}, {0, 0}};
    for (const auto& w : wraps) {
        i->SetPosition(w.x, 5);
        ASSERT_TRUE(Run("move_wrap(true, false, 0)", i));
        EXPECT_EQ(i->x, w.endX) << w.x;
    }
    i->SetPosition(32.0005, 48);
    // Positions count as snapped within a small tolerance: 0.0005 off the grid passes and 0.002
    // does not.
    EXPECT_EQ(Num("place_snapped(16, 16)", i), 1);
    i->SetPosition(32.002, 48);
    EXPECT_EQ(Num("place_snapped(16, 16)", i), 0);
    i->SetPosition(37, -9);
    // 37 / 16 is about 2.3 and rounds to 2, giving 32. A grid size of 0 leaves that axis alone, so
    // y keeps -9.
    ASSERT_TRUE(Run("move_snap(16, 0)", i));
    EXPECT_EQ(i->x, 32);
    EXPECT_EQ(i->y, -9);
    i->SetPosition(0, 0);
    // The target is 5 away, so speed 10 doubles the offset (3, -4) to (6, -8).
    ASSERT_TRUE(Run("move_towards_point(3, -4, 10)", i));
    EXPECT_EQ(i->speed, 10);
    EXPECT_EQ(i->hspeed, 6);
    EXPECT_EQ(i->vspeed, -8);
    // Direction 90 points up, which is negative y: (-2, 0) plus (0, -2) gives direction 135.
    ASSERT_TRUE(Run("motion_set(180, 2); motion_add(90, 2)", i));
    EXPECT_DOUBLE_EQ(i->hspeed, -2);
    EXPECT_DOUBLE_EQ(i->vspeed, -2);
    EXPECT_DOUBLE_EQ(i->direction, 135);
}

TEST_F(MotionFunctionTest, MoveRandomStaysInsideTheRoomAndKeepsTheMinimumOfAnAxisWithoutRoom) {
    const int32_t wide = Block("wide", 700, 10, false);
    const int32_t small = Block("small", 16, 16, false);
    Start();
    CInstance* w = Add(wide, 5, 5);
    ASSERT_TRUE(Run("move_random(1, 1)", w));
    EXPECT_EQ(w->x, 0);  // 700 pixels in a 640 wide room: no range on x
    EXPECT_GE(w->y, 0);
    // A height of 10 in 480 rows allows y from 0 to 470.
    EXPECT_LT(w->y, 471);
    // The target is random, so the bounds are tried on many draws. The x grid of 8 is checked,
    // while a grid of 0 leaves y unsnapped.
    for (int k = 0; k < 50; ++k) {
        CInstance* s = Add(small, 0, 0);
        ASSERT_TRUE(Run("move_random(8, 0)", s));
        EXPECT_EQ(std::fmod(s->x, 8), 0);
        EXPECT_GE(s->bbox_left, 0);
        EXPECT_LT(s->bbox_right, 640);
        EXPECT_LT(s->bbox_bottom, 480);
        s->MarkDestroyed();
    }
}

TEST_F(MotionFunctionTest, DistancesAreMeasuredBetweenBoxes) {
    const int32_t box = Block("box", 10, 10, false);
    const int32_t gone = Block("gone", 10, 10, false);
    Start();
    CInstance* a = Add(box, 0, 0);
    Add(box, 12, 13);
    Add(gone, 0, 0)->MarkDestroyed();
    // The box of a covers 0 to 9, so x = 12 is 3 away. Points inside the box give 0.
    EXPECT_EQ(Num("distance_to_point(12, 4)", a), 3);
    EXPECT_EQ(Num("distance_to_point(5, 5)", a), 0);
    EXPECT_EQ(Num("distance_to_point(-3, -4)", a), 5);
    // The gap is 12 - 9 = 3 across and 13 - 9 = 4 down, hence 5. The caller is an instance of box
    // too and must be skipped, or the answer would be 0.
    EXPECT_EQ(Num("distance_to_object(box)", a), 5);
    // 1000000 is the result when no other live instance matches.
    EXPECT_EQ(Num("distance_to_object(self)", a), 1000000);
    EXPECT_EQ(Num("distance_to_object(gone)", a), 1000000);
    EXPECT_EQ(Num("distance_to_object(100002)", a), 5);
}

}  // namespace
}  // namespace qr::test
