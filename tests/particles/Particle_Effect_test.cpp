// The built-in effects: their two systems, the speed factor, sizes and kinds.
#include <gtest/gtest.h>

#include "particles/Particle_Effect.h"
#include "particles/Particle_Main.h"
#include "support/Support_Random.h"
#include "world/World_State.h"

namespace qr {
namespace {

// Each test starts without particles, with a fixed seed and a 640 by 480 room at speed 30, where
// the speed factor is 1.
class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetParticles();
        ResetEffects();
        GameRandom().SetSeed(3);
        CRoom& room = NoRoomState().room;
        room.speed = 30, room.width = 640, room.height = 480;
        World().fps = 30;
    }
    void TearDown() override {
        ResetParticles();
        ResetEffects();
        NoRoomState().room.speed = 30;
        World().fps = 0;
    }
    // The effect system at that depth.
    RParticleSystem* At(double depth) {
        // The two effect systems are told apart by depth alone: 100000 for effects below, -100000
        // for those above.
        for (RParticleSystem& ps : ParticleSystems())
            if (ps.inUse && ps.depth == depth) return &ps;
        return nullptr;
    }
    // At gives null until an effect has been created, so call this only after EffectCreate.
    const RParticleArrays& Below() { return At(100000)->p; }
};

TEST(EffectSpeedFactor, FollowsTheRoomSpeedAndTheFrameRate) {
    // The factor is 30 divided by the speed reached, and at most 1. Speed 60 with 55 frames still
    // counts as 60 and gives 0.5, while 40 frames give 30 / 40 = 0.75. A frame rate of 0 gives 1.
    const struct {
        int32_t speed, fps;
        double g;
    } cases[] = {{30, 30, 1},   {20, 60, 1},   {60, 0, 1},     {60, 30, 1},
                 {60, 60, 0.5}, {60, 55, 0.5}, {60, 40, 0.75}, {90, 45, 30.0 / 45}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(EffectSpeedFactor(c.speed, c.fps), c.g) << c.speed << " " << c.fps;
}

TEST_F(EffectTest, ASmallRingAtBothSpeeds) {
    for (const int32_t speed : {30, 60}) {
        SCOPED_TRACE(speed);
        NoRoomState().room.speed = speed;
        World().fps = speed;
        const double g = 30.0 / speed;
        for (int i = 0; i < 50; ++i) EffectCreate(false, 1, 100, 50, 0, 255);
        ASSERT_EQ(Below().Count(), 50);
        int32_t lo = 1000, hi = 0;
        for (int32_t i = Below().head; i < Below().end; ++i) {
            lo = std::min(lo, Below().life[size_t(i)]);
            hi = std::max(hi, Below().life[size_t(i)]);
            EXPECT_EQ(Below().colour[size_t(i)], 255);
        }
        // Lives of 10 to 12 steps at speed 30 become 20 to 24 at speed 60, so the ring lasts
        // equally long in seconds.
        EXPECT_GE(lo, int32_t(10 / g));
        EXPECT_LE(hi, int32_t(12 / g));
        EXPECT_LT(lo, hi);
        // The systems sit in one contiguous array, so the pointer difference is the index the
        // update takes.
        ParticleSystemUpdate(int32_t(At(100000) - ParticleSystems().data()));
        // 0.15 after one step at speed 30, 0.075 at speed 60.
        EXPECT_NEAR(Below().size[size_t(Below().head)], 0.15 * g, 1e-12);
        EffectClear();
    }
}

TEST_F(EffectTest, SystemsKindsAndSizes) {
    EffectCreate(true, 12, 0, 0, 0, 0);
    // Kinds 12 and -1 do not exist: no particles appear above, yet both systems are made although
    // only the upper one was asked for.
    EffectCreate(true, -1, 0, 0, 0, 0);
    ASSERT_TRUE(At(100000) && At(-100000));
    EXPECT_EQ(At(-100000)->p.Count(), 0);

    // A size out of range counts as 1: kind 3 makes 150 particles for size 5, just as for size 1.
    const struct {
        int32_t kind, size, count;
    } cases[] = {{0, 0, 21}, {0, 2, 21}, {3, 0, 75}, {3, 1, 150}, {3, 2, 250}, {3, 5, 150},
                 {4, 0, 6},  {4, 5, 11}, {5, 2, 16}, {6, 1, 1},   {7, 1, 1},   {8, 1, 1},
                 {9, 2, 1},  {10, 0, 2}, {10, 2, 9}, {11, 0, 1},  {11, 2, 7},  {2, -3, 1}};
    for (const auto& c : cases) {
        EffectClear();
        EffectCreate(true, c.kind, 300, 200, c.size, 0xFF00);
        EXPECT_EQ(At(-100000)->p.Count(), c.count) << c.kind << " size " << c.size;
    }
}

TEST_F(EffectTest, RainFallsFromAboveTheRoomWhereverAsked) {
    // The position passed in has no influence; the room's width and height set where the rain
    // starts and how long it lives.
    EffectCreate(false, 10, -5000, 9000, 2, 0);
    ASSERT_EQ(Below().Count(), 9);
    for (int32_t i = Below().head; i < Below().end; ++i) {
        EXPECT_GE(Below().y[size_t(i)], -30);
        EXPECT_LT(Below().y[size_t(i)], -10);
        EXPECT_GE(Below().x[size_t(i)], 0);
        EXPECT_LT(Below().x[size_t(i)], 1.2 * 640);
        EXPECT_EQ(Below().life[size_t(i)], 96);  // 0.2 x the room height
    }
}

TEST_F(EffectTest, AnExplosionHasABlackCoreThatDoesNotMove) {
    EffectCreate(false, 0, 10, 20, 1, 255);
    ASSERT_EQ(Below().Count(), 21);
    // end is one past the last particle, and the core is made last, after the 20 others.
    const size_t core = size_t(Below().end - 1);
    EXPECT_EQ(Below().colour[core], 0);
    EXPECT_EQ(Below().speed[core], 0);
    EXPECT_EQ(Below().colour[size_t(Below().head)], 255);
    EXPECT_EQ(Below().speed[size_t(Below().head)], 4);
}

TEST_F(EffectTest, DestroyedEffectSystemsComeBack) {
    EffectCreate(false, 6, 0, 0, 0, 0);
    ParticleSystemDestroy(int32_t(At(100000) - ParticleSystems().data()));
    EXPECT_FALSE(At(100000));
    // The index kept from the first effect no longer names a live system, so a new one has to be
    // made here.
    EffectCreate(false, 6, 0, 0, 0, 0);
    ASSERT_TRUE(At(100000));
    EXPECT_EQ(Below().Count(), 1);
}

}  // namespace
}  // namespace qr
