// Particle types and systems: what a seed makes, the step update's phases and
// the edge cases of counts, regions and types that no longer exist.
#include <gtest/gtest.h>

#include <cmath>

#include "particles/Particle_Main.h"
#include "support/Support_Random.h"

namespace qr {
namespace {

// Each test gets one fresh system and a fixed seed, so its random draws repeat from run to run.
// The helpers reach the system through ps and follow when a test assigns ps anew.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetParticles();
        GameRandom().SetSeed(12345);
        ps = ParticleSystemCreate();
    }
    void TearDown() override { ResetParticles(); }

    RParticleSystem& System() { return *ParticleSystem(ps); }
    const RParticleArrays& P() { return System().p; }
    // A type that moves `speed` pixels per step in `direction` and lives `life` steps.
    int32_t Mover(double speed, double direction, int32_t life = 100) {
        const int32_t t = ParticleTypeCreate();
        RParticleType& ty = *ParticleType(t);
        // Equal minimum and maximum pin the value whatever the random draw, and the zeros keep it
        // from changing over the steps.
        ty.speed = {speed, speed, 0, 0};
        ty.direction = {direction, direction, 0, 0};
        ty.lifeMin = ty.lifeMax = life;
        return t;
    }
    void Update(int n = 1) {
        for (int i = 0; i < n; ++i) ParticleSystemUpdate(ps);
    }
    // Living particles occupy head up to but not including end, so the first is at head, not
    // necessarily at 0.
    size_t First() { return size_t(P().head); }

    int32_t ps = -1;
};

TEST_F(ParticleTest, MakingAParticleDrawsItsValuesInOrder) {
    const int32_t t = ParticleTypeCreate();
    RParticleType& ty = *ParticleType(t);
    ty.speed = {1, 3, 0, 0};
    ty.direction = {0, 360, 0, 0};
    ty.orientation = {0, 90, 0, 0};
    ty.lifeMin = 10, ty.lifeMax = 20;
    ty.size = {0.5, 1.5, 0, 0};
    ty.randomImage = true;
    // Reseeded here so that the particle's first draw matches the first draw of r below.
    GameRandom().SetSeed(7);
    ParticlesCreate(System(), 4, 5, t, 1);
    CRandom r(7);
    const size_t i = First();
    // The expectations draw from r in the same order as the particle does, so these lines cannot
    // be swapped. 1 + r * 2 covers the speed range 1 to 3, and each later draw uses the next
    // number.
    EXPECT_DOUBLE_EQ(P().speed[i], 1 + r.Real() * 2);
    EXPECT_DOUBLE_EQ(P().direction[i], r.Real() * 360);
    EXPECT_DOUBLE_EQ(P().orientation[i], r.Real() * 90);
    EXPECT_EQ(P().life[i], std::lround(10 + r.Real() * 10));
    EXPECT_DOUBLE_EQ(P().size[i], 0.5 + r.Real());
    EXPECT_EQ(P().image[i], int32_t(r.Below(10000)));
    EXPECT_EQ(P().phase[i], int32_t(r.Below(100000)));
    // Equal seeds at the end show that making the particle drew neither more nor less than these
    // seven values.
    EXPECT_EQ(GameRandom().Seed(), r.Seed());
    EXPECT_EQ(P().x[i], 4);
    EXPECT_EQ(P().y[i], 5);
}

TEST_F(ParticleTest, TheSameSeedMakesTheSameParticles) {
    // Everything is reset and rebuilt, so only the seed differs between runs. The result holds the
    // x positions followed by the colours.
    auto run = [&](uint32_t seed) {
        ResetParticles();
        GameRandom().SetSeed(seed);
        ps = ParticleSystemCreate();
        const int32_t t = ParticleTypeCreate();
        RParticleType& ty = *ParticleType(t);
        ty.speed = {1, 3, -0.01, 0.5};
        ty.direction = {0, 360, 1, 10};
        ty.gravity = 0.1;
        ty.lifeMin = 40, ty.lifeMax = 60;
        ty.colourMode = 3;
        ty.colour[0] = 0, ty.colour[1] = 255, ty.colour[2] = 10, ty.colour[3] = 20;
        System().emitters.push_back({true, 5, 0, 100, 0, 50, DISTR_GAUSSIAN, REGION_ELLIPSE, t});
        Update(30);
        std::vector<double> state(P().x.begin() + P().head, P().x.begin() + P().end);
        for (int32_t i = P().head; i < P().end; ++i) state.push_back(P().colour[size_t(i)]);
        return state;
    };
    const std::vector<double> a = run(99);
    EXPECT_EQ(a.size(), 2u * 150);  // 5 a step for 30 steps, none old enough to die
    EXPECT_EQ(a, run(99));
    EXPECT_NE(a, run(100));
}

TEST_F(ParticleTest, MotionGravityAndAttractorsAfterSteps) {
    const int32_t t = Mover(2, 0);
    ParticlesCreate(System(), 10, 20, t, 1);
    Update(5);
    EXPECT_NEAR(P().x[First()], 20, 1e-9);
    EXPECT_NEAR(P().y[First()], 20, 1e-9);
    EXPECT_EQ(P().age[First()], 5);

    // Gravity adds to the stored motion: down by 0.5 more every step.
    ParticleType(t)->gravity = 0.5;
    Update(2);
    EXPECT_NEAR(P().x[First()], 24, 1e-9);
    // The downward speed is 0.5 in the first step and 1 in the second, so y is 20 + 0.5 + 1.
    EXPECT_NEAR(P().y[First()], 21.5, 1e-9);
    // The motion is now 2 right and 1 down. Directions run counter-clockwise while y grows
    // downwards, so the angle is 360 - 26.57 = 333.43.
    EXPECT_NEAR(P().Direction(First()), 360 - std::atan2(1, 2) * 180 / M_PI, 1e-9);

    // An additive attractor accelerates; another only shifts for the one step.
    const int32_t still = Mover(0, 0);
    System().p.Clear();
    ParticlesCreate(System(), 0, 0, still, 1);
    System().attractors.push_back({true, 100, 0, 1, 100, FORCE_CONSTANT, true});
    Update(2);  // speed 1 at x 1, then 2 at x 3
    EXPECT_NEAR(P().speed[First()], 2, 1e-9);
    EXPECT_NEAR(P().x[First()], 3, 1e-9);
    System().attractors[0].additive = false;
    System().attractors[0].kind = FORCE_LINEAR;
    Update();  // a shift of force 1 scaled by (100 - 97) / 100; the speed stays
    EXPECT_NEAR(P().speed[First()], 2, 1e-9);
    // The distance is taken before the move, at x 3, and the particle's own speed of 2 still
    // applies, which gives 5.03.
    EXPECT_NEAR(P().x[First()], 3 + 2 + 0.03, 1e-9);
}

TEST_F(ParticleTest, CountsBelowOneAndChanceCounts) {
    const int32_t t = Mover(0, 0);
    // Zero and negative counts make nothing here, whereas a negative count in EmitterBurst means a
    // chance.
    for (int32_t n : {0, -3}) ParticlesCreate(System(), 0, 0, t, n);
    EXPECT_EQ(P().Count(), 0);
    ParticlesCreate(System(), 0, 0, t, 5);
    EXPECT_EQ(P().Count(), 5);
    System().p.Clear();
    REmitter e{true, 0, 0, 10, 0, 10, DISTR_LINEAR, REGION_RECTANGLE, 0};
    // A count of -4 makes one particle in one burst out of four on average, so about 1000 are
    // expected from 4000. The bounds lie more than five standard deviations (about 27 each) away.
    for (int i = 0; i < 4000; ++i) EmitterBurst(System(), e, t, -4);
    EXPECT_GT(P().Count(), 850);
    EXPECT_LT(P().Count(), 1150);
}

TEST_F(ParticleTest, LifeAlphaAndColourOverTheLife) {
    const int32_t t = Mover(0, 0, 100);
    RParticleType& ty = *ParticleType(t);
    ty.alpha[0] = 1, ty.alpha[1] = 0.5, ty.alpha[2] = 0;  // as part_type_alpha2 (t, 1, 0)
    ty.colourMode = 2;
    ty.colour[0] = 255, ty.colour[1] = 65280, ty.colour[2] = 16711680;
    ParticlesCreate(System(), 0, 0, t, 1);
    EXPECT_EQ(P().alpha[First()], 1);
    EXPECT_EQ(P().colour[First()], 255);
    Update(50);
    // Age 50 of 100 is exactly the middle, where the second alpha and the second colour apply.
    EXPECT_DOUBLE_EQ(P().alpha[First()], 0.5);
    EXPECT_EQ(P().colour[First()], 65280);
    Update(49);
    ASSERT_EQ(P().Count(), 1);
    EXPECT_EQ(P().age[First()], 99);
    // Age 99 is 49/50 of the way from 0.5 down to 0: 0.5 * 0.02 = 0.01.
    EXPECT_NEAR(P().alpha[First()], 0.01, 1e-12);
    Update();
    // The particle goes as soon as its age reaches its life of 100.
    EXPECT_EQ(P().Count(), 0);
}

TEST_F(ParticleTest, ADeathMakesNoStepParticles) {
    const int32_t stepped = Mover(0, 0), died = Mover(0, 0);
    // With a life of 1 the first update is already the last, so the two death particles appear and
    // the three step particles do not.
    const int32_t t = Mover(0, 0, 1);
    ParticleType(t)->stepType = stepped, ParticleType(t)->stepNumber = 3;
    ParticleType(t)->deathType = died, ParticleType(t)->deathNumber = 2;
    ParticlesCreate(System(), 7, 8, t, 1);
    Update();
    ASSERT_EQ(P().Count(), 2);
    for (int32_t i = P().head; i < P().end; ++i) {
        EXPECT_EQ(P().type[size_t(i)], died);
        EXPECT_EQ(P().x[size_t(i)], 7);
        EXPECT_EQ(P().age[size_t(i)], 0);  // made in the life phase, not aged in it
    }
}

TEST_F(ParticleTest, ATypeThatSpawnsItselfStopsAtTheSystemLimit) {
    const int32_t t = Mover(0, 0, 1000);
    ParticleType(t)->stepType = t;
    // Two such steps ask for at least 4 billion particles, more than int32_t can hold, so the
    // limit has to work without the requested total overflowing.
    ParticleType(t)->stepNumber = 2000000000;
    ParticlesCreate(System(), 0, 0, t, 1);
    Update(2);
    EXPECT_EQ(P().Count(), kMaxParticlesPerSystem);
}

TEST_F(ParticleTest, ClearingASystemAlsoRemovesItsElements) {
    System().emitters.push_back({true});
    System().depth = 40;
    ParticlesCreate(System(), 0, 0, Mover(0, 0), 3);
    System().p.Clear();  // part_particles_clear
    EXPECT_EQ(System().emitters.size(), 1u);
    EXPECT_EQ(System().depth, 40);
    System().Reset();  // part_system_clear
    EXPECT_TRUE(System().emitters.empty());
    EXPECT_EQ(System().depth, 0);
    // Reset empties the system but does not free its slot, so ps stays valid.
    EXPECT_TRUE(System().inUse);
}

TEST_F(ParticleTest, BurstRegionsAndShapes) {
    const int32_t t = Mover(0, 0);
    // Each row pairs an emitter with the condition its particles must meet. The lambdas capture
    // nothing and so convert to plain function pointers.
    const struct {
        REmitter e;
        bool (*inside)(double x, double y);
    } cases[] = {
        {{true, 0, 50, 50, 0, 100, DISTR_LINEAR, REGION_RECTANGLE, 0},
         [](double x, double y) { return x == 50 && y >= 0 && y <= 100; }},
        {{true, 0, 0, 100, 0, 100, DISTR_GAUSSIAN, REGION_ELLIPSE, 0},
         [](double x, double y) { return std::hypot(x - 50, y - 50) <= 50 + 1e-9; }},
        {{true, 0, 0, 100, 0, 100, DISTR_INVGAUSSIAN, REGION_DIAMOND, 0},
         [](double x, double y) { return std::fabs(x - 50) + std::fabs(y - 50) <= 50 + 1e-9; }},
        {{true, 0, 0, 100, 0, 50, DISTR_LINEAR, REGION_LINE, 0},
         [](double x, double y) { return std::fabs(y - x / 2) < 1e-9; }},
    };
    for (const auto& c : cases) {
        System().p.Clear();
        EmitterBurst(System(), c.e, t, 200);
        ASSERT_EQ(P().Count(), 200);
        for (int32_t i = P().head; i < P().end; ++i)
            ASSERT_TRUE(c.inside(P().x[size_t(i)], P().y[size_t(i)])) << c.e.shape;
    }
}

TEST_F(ParticleTest, DeflectorsBounceInsideNonEmptyRegions) {
    const int32_t t = Mover(2, 270);  // down
    ParticlesCreate(System(), 10, 10, t, 1);
    // A region whose left and right edges are equal has no effect, so the particle moves on from
    // 10 to 12.
    System().deflectors.push_back({true, 0, 0, 0, 100, DEFLECT_VERTICAL, 0});  // no width
    Update();
    EXPECT_NEAR(P().y[First()], 12, 1e-9);
    System().deflectors[0] = {true, 0, 100, 0, 100, DEFLECT_VERTICAL, 0.5};
    Update();
    EXPECT_NEAR(P().y[First()], 10, 1e-9);  // moved to 14, sent back up
    EXPECT_NEAR(P().direction[First()], 90, 1e-9);
    // The loss of 0.5 does not shorten the bounce itself: the way back from 12 to 10 still used
    // the full speed of 2.
    EXPECT_NEAR(P().speed[First()], 1.5, 1e-9);
    System().deflectors[0].kind = DEFLECT_HORIZONTAL;
    // Particles keep the direction they were made with, so changing the type calls for a new
    // particle.
    ParticleType(t)->direction = {0, 0, 0, 0};
    System().p.Clear();
    ParticlesCreate(System(), 10, 10, t, 1);
    Update();
    EXPECT_NEAR(P().x[First()], 8, 1e-9);
    EXPECT_NEAR(P().direction[First()], 180, 1e-9);
}

TEST_F(ParticleTest, AFallingParticleBouncesOffAFloor) {
    const int32_t t = Mover(0, 0);
    ParticleType(t)->gravity = 1;
    ParticlesCreate(System(), 0, 0, t, 1);
    System().deflectors.push_back({true, -10, 10, 5, 100, DEFLECT_VERTICAL, 0});
    Update(3);  // down 1, 2, then 3 into the floor at 6, sent back to 0
    // The bounce is reckoned from the position before the move, 3 - 3 = 0, not from the floor's
    // edge at 5.
    EXPECT_NEAR(P().y[First()], 0, 1e-9);
    EXPECT_NEAR(P().Direction(First()), 90, 1e-9);
    EXPECT_NEAR(P().speed[First()], 3, 1e-9);
    Update();  // up 3, slowed by 1
    // Gravity acts before the move: the upward 3 becomes 2, so y goes from 0 to -2.
    EXPECT_NEAR(P().y[First()], -2, 1e-9);
    EXPECT_NEAR(P().x[First()], 0, 1e-9);
}

TEST_F(ParticleTest, AnEllipseDestroyerLeavesTheCorners) {
    const int32_t t = Mover(0, 0);
    // The points lie on the diagonal: (1, 1) is about 69 from the centre (50, 50), outside the
    // radius of 50, so only the middle point goes.
    for (double xy : {0.0, 1.0, 50.0, 99.0, 100.0}) ParticlesCreate(System(), xy, xy, t, 1);
    System().destroyers.push_back({true, 0, 100, 0, 100, REGION_ELLIPSE});
    Update();
    ASSERT_EQ(P().Count(), 4);
    for (int32_t i = P().head; i < P().end; ++i) EXPECT_NE(P().x[size_t(i)], 50);
    System().destroyers[0].shape = REGION_RECTANGLE;
    // A rectangle includes its edges, since the particles at 0 and 100 go too.
    Update();
    EXPECT_EQ(P().Count(), 0);
}

TEST_F(ParticleTest, ChangersTakeWhatTheirKindSays) {
    const int32_t from = Mover(0, 0), to = Mover(5, 90);
    ParticleType(to)->size = {3, 3, 0, 0};
    System().changers.push_back(
        {true, -10, 10, -10, 10, REGION_RECTANGLE, from, to, CHANGE_MOTION});
    ParticlesCreate(System(), 0, 0, from, 1);
    Update();
    EXPECT_EQ(P().type[First()], to);
    // The new type's speed of 5 is taken over, but under CHANGE_MOTION its size of 3 is not.
    EXPECT_EQ(P().speed[First()], 5);
    EXPECT_EQ(P().size[First()], 1);  // the shape stays
    System().changers[0] = {true, -10, 10, -10, 10, REGION_RECTANGLE, from, -1, CHANGE_ALL};
    System().p.Clear();
    ParticlesCreate(System(), 0, 0, from, 1);
    Update();
    EXPECT_EQ(P().type[First()], from);  // no type 2: unchanged
}

TEST_F(ParticleTest, DestroyedTypesMakeNothingAndTheirParticlesLiveOn) {
    const int32_t t = Mover(1, 0, 10);
    ParticlesCreate(System(), 0, 0, t, 2);
    // This emitter still names t once the type is destroyed. Three steps of 3 would add nine
    // particles, but the count stays 2.
    System().emitters.push_back({true, 3, 0, 10, 0, 10, DISTR_LINEAR, REGION_RECTANGLE, t});
    ParticleTypeDestroy(t);
    EXPECT_FALSE(ParticleType(t));
    Update(3);
    EXPECT_EQ(P().Count(), 2);
    EXPECT_EQ(P().x[First()], 3);  // its own speed, the cleared slot's increments
    ParticleSystemDestroy(ps);
    // An update with the index of a destroyed system has no effect.
    ParticleSystemUpdate(ps);
    EXPECT_FALSE(ParticleSystem(ps));
    EXPECT_EQ(ParticleSystemCreate(), ps);  // the first free slot is reused
}

TEST_F(ParticleTest, ClearingAndReusingATypeKeepsItsBlend) {
    const int32_t t = Mover(3, 90);
    ParticleType(t)->additive = true;
    // Clear resets the motion but leaves additive set, and the setting even outlasts destroying
    // the type and taking its slot again.
    ParticleType(t)->Clear();
    EXPECT_EQ(ParticleType(t)->speed.max, 0);
    EXPECT_TRUE(ParticleType(t)->additive);
    ParticleTypeDestroy(t);
    EXPECT_EQ(ParticleTypeCreate(), t);
    EXPECT_TRUE(ParticleType(t)->additive);
    // t is in use again, so this call has to open a new slot.
    EXPECT_FALSE(ParticleType(ParticleTypeCreate())->additive);  // a new slot starts normal
}

TEST_F(ParticleTest, DepthsOfAutomaticallyDrawnSystems) {
    EXPECT_EQ(TopParticleDepth(), 0);
    System().depth = 5;
    const int32_t b = ParticleSystemCreate(), c = ParticleSystemCreate(),
                  d = ParticleSystemCreate();
    ParticleSystem(b)->depth = 5;
    ParticleSystem(c)->depth = -3;
    ParticleSystem(d)->depth = 50;
    ParticleSystem(d)->automaticDraw = false;
    // Depth 50 is passed over because that system is not drawn automatically.
    EXPECT_EQ(TopParticleDepth(), 5);
    // The next depth is the greatest one strictly below the given depth, so the two systems at 5
    // count once and the walk goes 5, -3, then kNoParticleDepth.
    EXPECT_EQ(NextParticleDepth(5), -3);
    EXPECT_EQ(NextParticleDepth(-3), kNoParticleDepth);
    ResetParticles();
    EXPECT_EQ(TopParticleDepth(), kNoParticleDepth);
}

}  // namespace
}  // namespace qr
