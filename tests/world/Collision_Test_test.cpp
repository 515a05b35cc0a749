/*
 * Checks collision tests between instances, points and shapes, and the collision phase of a game
 * step. Small cases use tables of positions with known answers. Large ones fill a room with
 * pseudo-random instances and compare the grid's answers with a plain scan over the same
 * instances, where the order counts as much as the hits. The fixture draws masks from text and
 * builds objects whose events log the ids of both sides, so the log shows which events ran and in
 * what order.
 */
#include <string>
#include <vector>

#include "support/Support_Random.h"
#include "world/Collision_Test.h"
#include "world/Event_Main.h"
#include "world/Game_Loop.h"
#include "world/World_Fixture.h"
#include "world/World_State.h"

namespace qr::test {
namespace {

class CollisionTest : public WorldTest {
protected:
    // A sprite of one w x h image whose one mask is drawn as rows of '#' (set) and '.'.
    int32_t MaskSprite(const std::vector<std::string>& rows, int32_t xorig = 0, int32_t yorig = 0) {
        const int32_t w = int32_t(rows[0].size()), h = int32_t(rows.size());
        const int32_t spr = AddSprite(1, w, h, xorig, yorig);
        CSprite* s = Game().sprites.Get(spr);
        s->masks.push_back(Draw(rows));
        // Called once the mask is in the sprite, so that the sprite's box can be derived from it.
        s->ComputeBoundingBox();
        return spr;
    }
    static TMask Draw(const std::vector<std::string>& rows) {
        TMask m;
        m.Resize(int32_t(rows[0].size()), int32_t(rows.size()));
        // The box starts inverted so that the first set pixel fixes all four sides. Without any
        // '#' it stays inverted, 1,1,0,0 for a 2 x 2 drawing, which marks the mask as empty.
        m.left = m.width - 1, m.top = m.height - 1, m.right = 0, m.bottom = 0;
        for (int32_t y = 0; y < m.height; ++y)
            for (int32_t x = 0; x < m.width; ++x)
                if (rows[size_t(y)][size_t(x)] == '#') {
                    m.Set(x, y, true);
                    m.left = std::min(m.left, x), m.right = std::max(m.right, x);
                    m.top = std::min(m.top, y), m.bottom = std::max(m.bottom, y);
                }
        return m;
    }
    // Adds straight to the running room, so a test has to call Start first.
    CInstance* Add(int32_t obj, double x, double y) { return RunningRoom().AddInstance(obj, x, y); }
    // Objects a and b of 16 x 16 boxes logging "id other.id" in their collision
    // events: a with a (and with b when asked), b with a.
    std::pair<int32_t, int32_t> LoggingObjects(bool aWithB) {
        const int32_t spr = Full16();
        const int32_t a = AddObject("a", spr), b = AddObject("b", spr);
        const char* const code = "log(string(id) + ' ' + string(other.id))";
        AddCode(a, EV_COLLISION, a, code);
        if (aWithB) AddCode(a, EV_COLLISION, b, code);
        AddCode(b, EV_COLLISION, a, code);
        return {a, b};
    }
    int32_t Full16() { return MaskSprite(std::vector<std::string>(16, std::string(16, '#'))); }
};

const std::vector<std::string> kDiagonal = {"#...", ".#..", "..#.", "...#"};

// a covers pixels 0 to 15. At distance 16 the boxes only touch and do not meet; at 15 they share
// one row or column. The masks are full, so the box test and the precise test must agree.
TEST_F(CollisionTest, BoxesMeetOnlyWhenTheyShareAPixel) {
    const int32_t o = AddObject("obj", Full16());
    Start();
    CInstance* a = Add(o, 0, 0);
    struct {
        double bx, by;
        bool meet;
    } const rows[] = {{16, 0, false},  {15, 0, true},  {-16, 0, false},
                      {-15, 15, true}, {0, 16, false}, {15, -15, true}};
    for (const auto& r : rows) {
        CInstance* b = Add(o, r.bx, r.by);
        EXPECT_EQ(CollidesWith(*a, *b, false), r.meet) << r.bx << "," << r.by;
        EXPECT_EQ(CollidesWith(*a, *b, true), r.meet) << r.bx << "," << r.by;
        b->MarkDestroyed();
    }
    EXPECT_FALSE(CollidesWith(*a, *a, true));
    // The box test uses the coordinate as it is: rounding 15.99 to 16 first would put the point
    // outside.
    EXPECT_TRUE(ContainsPoint(*a, false, 15.99, 0));
    EXPECT_FALSE(ContainsPoint(*a, false, 16, 0));  // bbox_right + 1 is outside
}

// The point is taken back into the mask by undoing the move, rotation and scale. With scale 2 and
// angle 90, the point 13,7 is 3,-3 from the origin, turns back to 3,3 and halves to 1.5,1.5, which
// is cell 1,1 and set. For 11,7 the result is 1.5,0.5, cell 1,0, which is clear. Without scaling,
// 13.4,12.6 counts as pixel 13,13; cutting off the fractions would give 13,12 and miss.
TEST_F(CollisionTest, PointQueriesMapThroughScaleAndRotation) {
    const int32_t o = AddObject("obj", MaskSprite(kDiagonal));
    Start();
    CInstance* i = Add(o, 10, 10);
    struct {
        double xscale, yscale, angle, px, py;
        bool precise, hit;
    } const rows[] = {
        {1, 1, 0, 10, 10, true, true},    {1, 1, 0, 11, 10, true, false},
        {1, 1, 0, 11, 10, false, true},   {1, 1, 0, 13.4, 12.6, true, true},
        {1, 1, 0, 14, 14, false, false},  {2, 1, 0, 11, 10, true, true},
        {2, 1, 0, 12, 10, true, false},   {2, 1, 0, 17, 13, true, true},
        {2, 2, 0, 15, 15, true, true},    {-1, 1, 0, 10, 10, true, true},
        {-1, 1, 0, 9, 11, true, true},    {-1, 1, 0, 9, 10, true, false},
        {-1, 1, 0, 11, 10, false, false}, {2, 2, 90, 11, 9, true, true},
        {2, 2, 90, 13, 7, true, true},    {2, 2, 90, 11, 7, true, false},
        {2, 2, 90, 16, 4, false, true},   {2, 2, 90, 9, 9, false, false},
        {2, 2, 180, 9, 9, true, true},    {2, 2, 180, 7, 7, true, true},
        {2, 2, 180, 7, 9, true, false},
    };
    for (const auto& r : rows) {
        i->SetImageXScale(r.xscale);
        i->SetImageYScale(r.yscale);
        i->SetImageAngle(r.angle);
        EXPECT_EQ(ContainsPoint(*i, r.precise, r.px, r.py), r.hit)
            << "scale " << r.xscale << "x" << r.yscale << " angle " << r.angle << " at " << r.px
            << "," << r.py;
    }
}

// The diagonal sets pixels 10,10 to 13,13. The line from 10,13 to 13,10 crosses it between pixels,
// so it hits the box but no set pixel. The ellipse in 10,12 to 12,14 has the set pixel 12,12 only
// at the corner of its frame, outside the curve.
TEST_F(CollisionTest, ShapeQueriesTestOnlyTheMaskPixelsInsideTheShape) {
    const int32_t o = AddObject("obj", MaskSprite(kDiagonal));
    Start();
    const CInstance* i = Add(o, 10, 10);
    struct {
        ECollisionShape shape;
        double x1, y1, x2, y2;
        bool hitPrecise, hitBox;
    } const rows[] = {
        {SHAPE_RECTANGLE, 11, 10, 12, 10, false, true},
        {SHAPE_RECTANGLE, 12, 12, 20, 20, true, true},
        {SHAPE_RECTANGLE, 20, 0, 30, 30, false, false},
        {SHAPE_LINE, 10, 13, 13, 10, false, true},
        {SHAPE_LINE, 0, 0, 20, 20, true, true},
        {SHAPE_LINE, 0, 12, 30, 12, true, true},
        {SHAPE_LINE, 11, 0, 11, 30, true, true},
        {SHAPE_LINE, 0, 14, 30, 14, false, false},
        {SHAPE_LINE, 30, 20, 0, 5, true, true},
        {SHAPE_ELLIPSE, 12.5, 12.5, 13.5, 13.5, true, true},
        {SHAPE_ELLIPSE, 10, 12, 12, 14, false, true},
        {SHAPE_ELLIPSE, 0, 0, 9, 9, false, false},
    };
    for (const auto& r : rows)
        for (const bool precise : {true, false}) {
            // With a single instance in the room the answer is either i or nothing, so comparing
            // with i covers both outcomes.
            const CInstance* found =
                CollisionQuery(r.shape, r.x1, r.y1, r.x2, r.y2, o, precise, nullptr);
            EXPECT_EQ(found == i, precise ? r.hitPrecise : r.hitBox)
                << "shape " << r.shape << " " << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2
                << " precise " << precise;
        }
}

// A one-pixel instance serves as a probe into the transformed diagonal. At scale 2 x 1, mask cell
// 1,1 covers x 12 to 13 at y 11, so the probe meets it at 12,11 but not at 11,11.
TEST_F(CollisionTest, PreciseInstancesMeetThroughScaleAndRotation) {
    const int32_t diag = AddObject("diag", MaskSprite(kDiagonal));
    const int32_t dot = AddObject("dot", MaskSprite({"#"}));
    Start();
    CInstance* d = Add(diag, 10, 10);
    CInstance* p = Add(dot, 0, 0);
    struct {
        double xscale, yscale, angle, px, py;
        bool meet;
    } const rows[] = {
        {1, 1, 0, 11, 11, true},  {1, 1, 0, 11, 10, false}, {2, 1, 0, 12, 11, true},
        {2, 1, 0, 11, 11, false}, {2, 2, 90, 11, 9, true},  {2, 2, 90, 11, 7, false},
        {-1, 1, 0, 9, 11, true},  {-1, 1, 0, 8, 11, false}, {2, 2, 180, 7, 7, true},
        {2, 2, 180, 7, 9, false},
    };
    for (const auto& r : rows) {
        d->SetImageXScale(r.xscale);
        d->SetImageYScale(r.yscale);
        d->SetImageAngle(r.angle);
        p->SetPosition(r.px, r.py);
        EXPECT_EQ(CollidesWith(*d, *p, true), r.meet)
            << r.xscale << " " << r.angle << " " << r.px << "," << r.py;
        // The answer must not depend on which of the two is asked.
        EXPECT_EQ(CollidesWith(*p, *d, true), r.meet);
    }
}

TEST_F(CollisionTest, SubImagesUseTheirOwnMaskOnlyWhenMasksAreSeparate) {
    const int32_t spr = AddSprite(2, 2, 2, 0, 0);
    CSprite* s = Game().sprites.Get(spr);
    // Image 0 is set only at the top left and image 1 only at the bottom right, so one point query
    // tells which mask was used.
    s->masks = {Draw({"#.", ".."}), Draw({"..", ".#"})};
    s->separateMasks = true;
    s->ComputeBoundingBox();
    const int32_t empty = AddSprite(1, 2, 2, 0, 0);
    Game().sprites.Get(empty)->masks = {Draw({"..", ".."})};
    const int32_t o = AddObject("obj", spr);
    Start();
    CInstance* i = Add(o, 0, 0);
    EXPECT_TRUE(ContainsPoint(*i, true, 0, 0));
    // The fraction is dropped, so 1.7 selects image 1; rounding to 2 would wrap round to image 0.
    i->image_index = 1.7;
    EXPECT_FALSE(ContainsPoint(*i, true, 0, 0));
    EXPECT_TRUE(ContainsPoint(*i, true, 1, 1));
    i->image_index = -1;  // counted from the end
    EXPECT_TRUE(ContainsPoint(*i, true, 1, 1));
    // image_index is still -1 here, but with a shared mask the index no longer matters and mask 0
    // answers.
    s->separateMasks = false;
    s->masks.resize(1);
    EXPECT_TRUE(ContainsPoint(*i, true, 0, 0));
    // The mask sprite takes the place of the instance's own sprite in collision tests. Its mask
    // has no set pixel, so not even an instance at the same place meets it precisely.
    i->SetMask(empty);
    EXPECT_FALSE(ContainsPoint(*i, true, 0, 0));
    EXPECT_FALSE(CollidesWith(*i, *Add(o, 0, 0), true));
}

// Many instances take the grid's path; every answer must be the plain scan's.
TEST_F(CollisionTest, QueriesOverManyInstancesAnswerAsThePlainScan) {
    const int32_t ring =
        MaskSprite({"######", "#....#", "#....#", "#....#", "#....#", "######"}, 3, 3);
    const int32_t parent = AddObject("parent", ring);
    const int32_t child = AddObject("child", ring, parent);
    const int32_t other = AddObject("other", ring);
    Start();
    uint32_t seed = 7;
    const auto next = [&](int32_t n) {
        // The unsigned product wraps at 2^32, and after the shift by 8 at most 24 bits are left,
        // so the cast cannot turn negative and the result lies between 0 and n - 1.
        return int32_t((seed = seed * 1103515245u + 12345u) >> 8) % n;
    };
    for (int k = 0; k < 300; ++k) {
        CInstance* i = Add(k % 3 == 0 ? parent : k % 3 == 1 ? child : other, next(200), next(200));
        i->SetImageXScale(1 + next(3) * 0.5);
        i->SetImageAngle(next(4) == 0 ? next(360) : 0);
        i->solid = next(2) == 0;
        // Marked instances stay in the room's list, so the queries have to skip them just as the
        // scan does.
        if (next(10) == 0) i->MarkDestroyed();
    }
    const CRoomState& room = RunningRoom();
    // The reference answer: the first instance in room order that is not destroyed, belongs to the
    // target and passes the test. The queries must return this same instance, not just any that
    // hits.
    const auto scan = [&](int32_t target, auto test) -> const CInstance* {
        for (int32_t k = 0; k < room.InstanceCount(); ++k) {
            const CInstance* i = room.InstanceAt(k);
            if (!i->destroyed && (target == kTargetAll || InFamily(*i, target)) && test(*i))
                return i;
        }
        return nullptr;
    };
    for (int q = 0; q < 400; ++q) {
        // The second corner lies from 20 below to 19 above the first on either axis, so shapes
        // also come with their corners swapped, and some reach outside the area where instances
        // were placed.
        const double x1 = next(220) - 10, y1 = next(220) - 10, x2 = x1 + next(40) - 20,
                     y2 = y1 + next(40) - 20;
        // The target changes with q mod 3 and the precision with q mod 2, so six queries in a row
        // cover each pairing.
        const int32_t target = q % 3 == 0 ? kTargetAll : q % 3 == 1 ? parent : other;
        const bool precise = q % 2 == 0;
        const auto expect = [&](ECollisionShape shape, auto test) {
            EXPECT_EQ(CollisionQuery(shape, x1, y1, x2, y2, target, precise, nullptr),
                      scan(target, test))
                << "shape " << shape << " query " << q;
        };
        expect(SHAPE_POINT, [&](const CInstance& i) { return ContainsPoint(i, precise, x1, y1); });
        expect(SHAPE_RECTANGLE,
               [&](const CInstance& i) { return OverlapsRectangle(i, x1, y1, x2, y2, precise); });
        expect(SHAPE_ELLIPSE,
               [&](const CInstance& i) { return OverlapsEllipse(i, x1, y1, x2, y2, precise); });
        expect(SHAPE_LINE,
               [&](const CInstance& i) { return OverlapsLine(i, x1, y1, x2, y2, precise); });
        CInstance* self = room.InstanceAt(q % room.InstanceCount());
        if (q % 50 == 0) {  // lists rebuilt: the grid is made again inside the next placement test
            self->deactivated = true;
            RunningRoom().ApplyActivation();
            self->deactivated = false;
            RunningRoom().ApplyActivation();
        }
        // CollidesWith uses the current positions, so self is moved there for the reference scans
        // and put back before the real calls, which take the place as arguments. The scans need
        // not leave self out, because an instance never collides with itself.
        const double ox = self->x, oy = self->y;
        self->SetPosition(x1, y1);
        const bool solidFree = !scan(kTargetAll, [&](const CInstance& i) {
            return i.solid && CollidesWith(*self, i, true);
        });
        const CInstance* first =
            scan(target, [&](const CInstance& i) { return CollidesWith(*self, i, true); });
        self->SetPosition(ox, oy);
        // PlaceFree minds solid instances of whatever object, while InstancePlace looks for the
        // target, solid or not.
        EXPECT_EQ(PlaceFree(*self, x1, y1), solidFree) << q;
        EXPECT_EQ(InstancePlace(*self, x1, y1, target), first) << q;
        // The placement tests must leave the instance where it was.
        EXPECT_EQ(self->x, ox);
        if (q % 50 == 0) self->SetPosition(x2, y2);  // the grid must go on following it
    }
}

TEST_F(CollisionTest, CollisionEventsComeInPairOrderAndBothSidesReceiveThem) {
    const auto [a, b] = LoggingObjects(true);
    // The first three boxes overlap one another and 100004 is out of reach. The pair a with a
    // comes first, so 1 and 3 log before either meets 2, and within a pair the instance found
    // first logs first.
    AddRoom("rm", {{0, 0, a, 100001, ""},
                   {4, 0, b, 100002, ""},
                   {8, 0, a, 100003, ""},
                   {100, 0, a, 100004, ""}});
    Start();
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001 100003", "100003 100001", "100001 100002",
                                               "100002 100001", "100003 100002", "100002 100003"}));
}

// Piles of instances take the grid's path in the collision phase; the events
// must come exactly in the plain scan's order.
TEST_F(CollisionTest, CollisionEventsOverManyInstancesFollowThePlainScan) {
    const auto [a, b] = LoggingObjects(false);
    std::vector<RRoomInstance> placed;
    uint32_t seed = 3;
    const auto next = [&](int32_t n) {
        return int32_t((seed = seed * 1103515245u + 12345u) >> 8) % n;
    };
    for (int32_t k = 0; k < 80; ++k)
        placed.push_back({double(next(150)), double(next(150)), k % 3 ? a : b, 100001 + k, ""});
    AddRoom("rm", placed);
    Start();
    const CRoomState& room = RunningRoom();
    std::vector<std::string> expected;
    // Rebuilds the expected log before the step runs, which works because nothing here moves. When
    // an object is paired with itself the inner loop starts at k1 + 1, so two instances are taken
    // together only once and none is paired with itself.
    for (const auto& [p, q] : CollisionPairs())
        for (int32_t k1 = 0; k1 < room.ObjectInstanceCount(p); ++k1)
            for (int32_t k2 = p == q ? k1 + 1 : 0; k2 < room.ObjectInstanceCount(q); ++k2) {
                const CInstance* i = room.ObjectInstanceAt(p, k1);
                const CInstance* j = room.ObjectInstanceAt(q, k2);
                if (!CollidesWith(*i, *j, true)) continue;
                // Both sides may receive an event. As a has none with b in this test, a mixed pair
                // logs only b's side, while two a instances log twice.
                for (const auto& [s, o] : {std::pair{i, j}, std::pair{j, i}})
                    if (o->object_index == a)  // b has no event with b
                        expected.push_back(std::to_string(s->id) + " " + std::to_string(o->id));
            }
    Step();
    // Makes sure there were enough collisions for the comparison to mean something.
    EXPECT_GT(expected.size(), 20u);
    EXPECT_EQ(Log(), expected);
}

// Events that move, destroy, create and deactivate instances while the phase
// runs: going through the grid must give the plain scan's events, in order.
TEST_F(CollisionTest, CollisionPhaseThroughTheGridMatchesThePlainScanWhileEventsChangeTheWorld) {
    std::vector<std::string> logs[2];
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass builds its world from nothing, so the scan limit is the only difference
        // between the two.
        SetUp();
        // With a limit of 8 the 80 instances go through the grid; 1 << 30 is far above their
        // number, so the second pass uses the plain scan.
        SetCollisionScanLimit(pass == 0 ? 8 : 1 << 30);
        const auto [a, b] = LoggingObjects(true);
        Game().objects.Get(b)->solid = true;
        AddCode(a, EV_COLLISION, b, "x += random(10) - 5; if (random(1) < 0.1) instance_destroy()");
        AddCode(b, EV_COLLISION, a,
                "if (random(1) < 0.05) instance_create(x + 3, y, a); if (random(1) < 0.03) "
                "instance_deactivate_object(other)");
        AddCode(a, EV_STEP, 0, "hspeed = random(4) - 2; vspeed = random(4) - 2");
        std::vector<RRoomInstance> placed;
        for (int32_t k = 0; k < 80; ++k)
            placed.push_back(
                {double(k * 37 % 100), double(k * 53 % 100), k % 2 ? a : b, 100001 + k, ""});
        AddRoom("rm", placed);
        Start();
        // Both passes must draw the same random numbers. The events draw from this sequence as
        // well, so one event missing or out of order would shift what follows and show up in the
        // logs.
        GameRandom().SetSeed(11);
        for (int step = 0; step < 4; ++step) Step();
        logs[pass] = Log();
        TearDown();
    }
    // The limit outlives the test's world, so it is set back for the tests that run later.
    SetCollisionScanLimit(8);
    EXPECT_GT(logs[0].size(), 100u);
    EXPECT_EQ(logs[0], logs[1]);
}

// A ball moving right at 8 into a solid wall at x = 32.
TEST_F(CollisionTest, SolidCollisionsSendBothBackBeforeTheEventsAndAfterAStillBlockedMove) {
    struct {
        double ballX;
        const char* event;
        int steps;
        std::vector<std::string> log;
        double endX;
    } const rows[] = {
        // 4 -> 12 is free; 12 -> 20 meets the wall: back to 12, and moving again meets it again.
        {4, "log(string(x))", 3, {"12", "12"}, 12},
        // The event turns the ball round: back to 20, then 8 to the left, which is free.
        {20, "log(string(x)); hspeed = -hspeed", 1, {"20"}, 12},
    };
    for (const auto& r : rows) {
        // Each row gets a fresh world, so that neither the log nor the instances of one carry over
        // into the next.
        SetUp();
        const int32_t spr = Full16();
        const int32_t wall = AddObject("wall", spr);
        Game().objects.Get(wall)->solid = true;
        const int32_t ball = AddObject("ball", spr);
        AddCode(ball, EV_COLLISION, wall, r.event);
        AddCode(ball, EV_CREATE, 0, "hspeed = 8");
        AddRoom("rm", {{32, 0, wall, 100001, ""}, {r.ballX, 0, ball, 100002, ""}});
        Start();
        for (int k = 0; k < r.steps; ++k) Step();
        EXPECT_EQ(Log(), r.log) << r.event;
        EXPECT_EQ(RunningRoom().FindById(100002)->x, r.endX) << r.event;
        // The wall has no speed, so sending both back to where they were must leave it at 32.
        EXPECT_EQ(RunningRoom().FindById(100001)->x, 32);
        TearDown();
    }
}

}  // namespace
}  // namespace qr::test
