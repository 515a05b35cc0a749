/*
 * Checks the script functions that find, change, copy, deactivate and destroy instances. A test
 * defines objects and their event code, calls Start, places instances with Add, and then runs
 * script text through Run or Num as if a chosen instance had called it. Results are read from the
 * active list, the script log and the error list. Identifiers count up from 100001 in the order of
 * the Add calls, so the expected numbers depend on that order. Destroyed instances stay in the
 * list until a Step removes them, which several tests rely on.
 */
#include <string>
#include <vector>

#include "world/Event_Main.h"
#include "world/Game_Loop.h"
#include "world/World_Fixture.h"
#include "world/World_State.h"

namespace qr::test {
namespace {

class InstanceFunctionTest : public WorldTest {
protected:
    // Places the instance without running its create event: the copy test adds one object this way
    // and finds just the create line of the copy that asked for it.
    CInstance* Add(int32_t obj, double x, double y) { return RunningRoom().AddInstance(obj, x, y); }
    // Evaluates the expression with self as the calling instance. Without one, the expression
    // should not use self or other.
    double Num(const std::string& e, CInstance* self = nullptr) { return Eval(e, self).Real(); }
    // The ids of the active list, in order.
    static std::vector<int32_t> Active() {
        // Reads the raw list of the running room, so an instance that is marked destroyed but not
        // yet removed appears here, although instance_number skips it.
        std::vector<int32_t> ids;
        for (int32_t k = 0; k < RunningRoom().InstanceCount(); ++k)
            ids.push_back(RunningRoom().InstanceAt(k)->id);
        return ids;
    }
};

// Destroyed b still sits between a and c in the list, so index 1 of all must step over it and give
// 100003. Looking something up that is absent yields -4, while counting or testing for it yields
// 0.
TEST_F(InstanceFunctionTest, FindingAndCountingSkipDestroyedInstances) {
    const int32_t parent = AddObject("parent");
    const int32_t child = AddObject("child", -1, parent);
    Start();
    CInstance* a = Add(parent, 0, 0);    // 100001
    CInstance* b = Add(child, 10, 0);    // 100002
    CInstance* c = Add(parent, -10, 0);  // 100003
    b->MarkDestroyed();
    // The rows run with a as the caller. Self counts as one existing instance, yet instance_find
    // does not accept it, and instance_nearest does not accept an identifier. From (5, 0), a is 5
    // away and c is 15, so c is the furthest. The destroyed b, also 5 away, must not be
    // considered.
    struct {
        const char* expression;
        double value;
    } const rows[] = {
        {"instance_find(all, 1)", 100003},
        {"instance_find(parent, 0)", 100001},
        {"instance_find(child, 0)", -4},
        {"instance_find(100003, 0)", 100003},
        {"instance_find(100003, 1)", -4},
        {"instance_find(self, 0)", -4},
        {"instance_number(all)", 2},
        {"instance_number(parent)", 2},
        {"instance_number(100002)", 0},
        {"instance_number(self)", 1},
        {"instance_exists(child)", 0},
        {"instance_exists(100001)", 1},
        {"instance_exists(other)", 1},
        {"instance_exists(99)", 0},
        {"instance_nearest(5, 0, all)", 100001},
        {"instance_nearest(5, 0, 100001)", -4},
        {"instance_furthest(5, 0, parent)", 100003},
        {"instance_nearest(5, 0, child)", -4},
    };
    for (const auto& r : rows) EXPECT_EQ(Num(r.expression, a), r.value) << r.expression;
    c->SetPosition(10, 0);  // a tie: the earlier one wins
    // Now a at 0 and c at 10 are both 5 away from x = 5. An equal distance must not replace the
    // candidate already held, in either search.
    EXPECT_EQ(Num("instance_nearest(5, 0, parent)", a), 100001);
    EXPECT_EQ(Num("instance_furthest(5, 0, parent)", a), 100001);
    a->MarkDestroyed();
    // The pointer is still valid here because no Step has run since the mark, so a destroyed
    // instance can still be the caller.
    EXPECT_EQ(Num("instance_exists(self)", a), 0);
}

// The change builds a second instance, copies the state over, hands it the old identifier and
// marks the old one destroyed. For that reason pointers to the old instance must not be used as
// the changed one.
TEST_F(InstanceFunctionTest, ChangeKeepsTheIdentifierAndTakesTheNewObject) {
    const int32_t spr = AddSprite(1, 4, 4, 0, 0);
    const int32_t from = AddObject("from");
    const int32_t to = AddObject("to", spr);
    Game().objects.Get(to)->depth = -7;
    AddCode(from, EV_DESTROY, 0, "log('destroy ' + string(object_index))");
    AddCode(to, EV_CREATE, 0, "log('create ' + string(object_index) + ' ' + string(v))");
    Start();
    CInstance* a = Add(from, 3, 4);
    Add(from, 0, 0);
    ASSERT_TRUE(Run("v = 5; hspeed = 2; instance_change(to, true)", a));
    // The destroy event still sees the old object index 0. The create event sees index 1 and v =
    // 5, so variables are copied before it runs.
    EXPECT_EQ(Log(), (std::vector<std::string>{"destroy 0", "create 1 5"}));
    EXPECT_EQ(Num("instance_exists(100001)"), 1);
    EXPECT_EQ(Num("instance_exists(100003)"), 0);  // the id the change took from the counter
    EXPECT_EQ(Num("instance_number(to)"), 1);
    CInstance* changed = RunningRoom().FindById(100001);
    // Until the next Step the old instance is still in the list, and the lookup by identifier must
    // already give its successor.
    ASSERT_NE(changed, a);
    EXPECT_EQ(changed->sprite_index, spr);
    EXPECT_EQ(changed->depth, -7);
    EXPECT_EQ(changed->x, 3);
    EXPECT_EQ(changed->hspeed, 2);
    Step();  // the old one is removed; drawing sorts by depth
    EXPECT_EQ(Active(), (std::vector<int32_t>{100002, 100001}));
    // These errors do not stop the script: Run returns true and the calls after the first failing
    // one are still made, which is why three messages are expected.
    EXPECT_TRUE(
        Run("instance_change(99, false); instance_sprite(98); position_change(0, 0, 97, false)",
            changed));
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"Asking to change into non-existing object: 99",
                                        "Setting instance to non-existing sprite: 98",
                                        "Asking to change into non-existing object: 97"}));
}

// Copies take 100002 and 100003 from the counter and carry both the variable v and the built-in
// position of the caller.
TEST_F(InstanceFunctionTest, CopyGetsItsOwnIdentifierAndRunsCreateOnlyWhenAsked) {
    const int32_t o = AddObject("obj");
    AddCode(o, EV_CREATE, 0, "log('create')");
    Start();
    CInstance* a = Add(o, 3, 4);
    ASSERT_TRUE(Run("v = 9; c1 = instance_copy(false); c2 = instance_copy(true)", a));
    // One line for two copies: the one made with false stays silent.
    EXPECT_EQ(Log(), (std::vector<std::string>{"create"}));
    EXPECT_EQ(Num("c1", a), 100002);
    EXPECT_EQ(Num("c2", a), 100003);
    EXPECT_EQ(Num("(100002).v"), 9);
    EXPECT_EQ(Num("(100003).x"), 3);
    EXPECT_EQ(Num("instance_number(obj)"), 3);
}

// The region is given as left, top, width and height, then whether to act inside or outside it,
// then whether to spare the caller.
TEST_F(InstanceFunctionTest, RegionDeactivationSparesTheCallerAndActivationAppends) {
    const int32_t spr = AddSprite(1, 10, 10, 0, 0);
    const int32_t o = AddObject("obj", spr);
    const int32_t bare = AddObject("bare");
    AddCode(o, EV_STEP, 0, "log(string(id))");
    Start();
    CInstance* me = Add(o, 50, 50);  // 100001
    Add(o, 95, 95);                  // 100002: touches the square
    Add(o, 101, 0);                  // 100003: outside
    Add(bare, 100, 100);             // 100004: no shape, on the edge
    Add(o, -9, -9);                  // 100005: touches the corner
    // The caller at (50, 50) lies inside and stays only because the last argument is true. The 10
    // pixel sprite at 95 reaches 104 and the one at -9 reaches 0, so partial overlap and a shared
    // edge are enough.
    ASSERT_TRUE(Run("instance_deactivate_region(0, 0, 100, 100, true, true)", me));
    EXPECT_EQ(Active(), (std::vector<int32_t>{100001, 100003}));
    EXPECT_EQ(Num("instance_number(all)"), 2);
    EXPECT_EQ(Num("instance_exists(100002)"), 0);
    // Only active instances receive the step event, so 100002 and 100005 log nothing although
    // their object has the code.
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001", "100003"}));
    ASSERT_TRUE(Run("instance_activate_region(0, 0, 100, 100, true)", me));
    // Reactivated instances go to the end of the list instead of back to their old places, so
    // 100003 now precedes 100002.
    EXPECT_EQ(Active(), (std::vector<int32_t>{100001, 100003, 100002, 100004, 100005}));
    // With inside false the instances outside the region go, here 100003. The caller is not spared
    // this time, but it stays because it lies inside.
    ASSERT_TRUE(Run("instance_deactivate_region(0, 0, 100, 100, false, false)", me));
    EXPECT_EQ(Active(), (std::vector<int32_t>{100001, 100002, 100004, 100005}));
}

// Naming a parent also matches instances of its children, while naming a child does not reach up
// to instances of the parent.
TEST_F(InstanceFunctionTest, ObjectDeactivationCoversTheFamilyAndActivationWalksTheParents) {
    const int32_t parent = AddObject("parent");
    const int32_t child = AddObject("child", -1, parent);
    const int32_t lone = AddObject("lone");
    Start();
    CInstance* p = Add(parent, 0, 0);  // 100001
    Add(child, 0, 0);                  // 100002
    CInstance* l = Add(lone, 0, 0);    // 100003
    ASSERT_TRUE(Run("instance_deactivate_object(parent)", l));
    EXPECT_EQ(Active(), (std::vector<int32_t>{100003}));
    ASSERT_TRUE(Run("instance_activate_object(child)", l));
    // Activating child brings back 100002 and leaves 100001, an instance of the parent, inactive.
    EXPECT_EQ(Active(), (std::vector<int32_t>{100003, 100002}));
    ASSERT_TRUE(Run("instance_activate_object(parent); instance_deactivate_object(self)", l));
    // 100002 was already active and is not added twice. 100001 is appended, then the caller 100003
    // takes itself out.
    EXPECT_EQ(Active(), (std::vector<int32_t>{100002, 100001}));
    ASSERT_TRUE(Run("instance_activate_object(100003); instance_deactivate_object(100002)", p));
    EXPECT_EQ(Active(), (std::vector<int32_t>{100001, 100003}));
    ASSERT_TRUE(Run("instance_deactivate_all(true)", p));
    EXPECT_EQ(Active(), (std::vector<int32_t>{100001}));
    ASSERT_TRUE(Run("instance_activate_all()", p));
    // The inactive ones return in the order they were deactivated: 100002 in the call before last,
    // 100003 in the last.
    EXPECT_EQ(Active(), (std::vector<int32_t>{100001, 100002, 100003}));
}

// The step's removal walks the list only after some instance was marked
// destroyed: every way of marking one still frees it at the end of the step.
TEST_F(InstanceFunctionTest, EveryDestroyedInstanceLeavesTheListAtTheEndOfTheStep) {
    const int32_t o = AddObject("obj");
    Start();
    CInstance* a = Add(o, 0, 0);  // 100001
    Add(o, 0, 0);                 // 100002
    Add(o, 0, 0);                 // 100003
    // A step with nothing marked must leave the list as it is.
    Step();
    EXPECT_EQ(Active(), (std::vector<int32_t>{100001, 100002, 100003}));
    // The mark is set between steps, outside any event, and the next Step still has to notice it.
    ASSERT_TRUE(Run("with (100002) instance_destroy()", a));
    Step();
    EXPECT_EQ(Active(), (std::vector<int32_t>{100001, 100003}));
    // Destroyed, then deactivated in the same event: it comes back destroyed
    // with its activation and leaves at the end of that step.
    ASSERT_TRUE(Run("with (100003) instance_destroy(); instance_deactivate_object(100003)", a));
    // 100003 is now inactive, so this removal does not reach it and its destroyed mark stays set.
    Step();
    EXPECT_EQ(Active(), (std::vector<int32_t>{100001}));
    ASSERT_TRUE(Run("instance_activate_all()", a));
    // The list count includes the returned instance even though it is destroyed. It goes with the
    // next Step.
    EXPECT_EQ(RunningRoom().InstanceCount(), 2);
    Step();
    EXPECT_EQ(Active(), (std::vector<int32_t>{100001}));
}

TEST_F(InstanceFunctionTest, DeactivatedInstancesTakeNoPartInCollisions) {
    const int32_t spr = AddSprite(1, 10, 10, 0, 0);
    TMask m;
    m.Resize(10, 10);
    for (int32_t x = 0; x < 10; ++x)
        for (int32_t y = 0; y < 10; ++y) m.Set(x, y, true);
    // Mask bounds are inclusive, so a width of 10 ends at 9.
    m.right = m.bottom = 9;
    // The vector stores a copy of m. The pixels and bounds must therefore be complete before this
    // line.
    Game().sprites.Get(spr)->masks.push_back(m);
    const int32_t o = AddObject("obj", spr);
    Game().objects.Get(o)->solid = true;
    // The object listens for collisions with itself, so when the pair overlaps each of the two
    // logs its own identifier.
    AddCode(o, EV_COLLISION, o, "log(string(id))");
    Start();
    CInstance* a = Add(o, 0, 0);
    Add(o, 5, 5);
    // The solids cover 0 to 9 and 5 to 14 on both axes. They overlap at 5 to 9, and the point (12,
    // 12) belongs to 100002 alone.
    EXPECT_EQ(Num("place_free(0, 0)", a), 0);
    EXPECT_EQ(Num("position_meeting(12, 12, 100002)", a), 1);
    ASSERT_TRUE(Run("instance_deactivate_object(100002)", a));
    EXPECT_EQ(Num("place_free(0, 0)", a), 1);
    EXPECT_EQ(Num("collision_point(12, 12, all, true, false)", a), -4);
    Step();
    EXPECT_TRUE(Log().empty());
    ASSERT_TRUE(Run("instance_activate_all()", a));
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001", "100002"}));
    // The point (7, 7) lies in both masks, so one call destroys both, the caller included.
    ASSERT_TRUE(Run("position_destroy(7, 7)", a));
    EXPECT_EQ(Num("instance_number(all)"), 0);
}

}  // namespace
}  // namespace qr::test
