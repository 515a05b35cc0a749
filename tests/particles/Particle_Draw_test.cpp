// Drawing a system on the recording device: one quad per drawable particle,
// the blend mode changed only where additive and normal particles meet and
// normal again afterwards, the interpolation setting given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "particles/Particle_Main.h"
#include "support/Support_Random.h"

namespace qr {
namespace {

int CountCalls(const std::string& prefix) {
    const auto& calls = RecordedGpuCalls(TheGpu());
    return int(std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

TEST(ParticleDraw, OneQuadPerParticleAndTheBlendModeOnlyWhereItChanges) {
    std::unique_ptr<Gpu> before = SwapGpu(MakeRecordingGpu());
    ResetParticles();
    GameRandom().SetSeed(1);
    const int32_t ps = ParticleSystemCreate();
    const int32_t plain = ParticleTypeCreate(), glow = ParticleTypeCreate();
    const int32_t gone = ParticleTypeCreate(), dead = ParticleTypeCreate();
    ParticleType(plain)->shape = 1;
    ParticleType(glow)->shape = 8;
    ParticleType(glow)->additive = true;
    ParticleType(gone)->shape = 14;  // no such shape
    ParticleType(dead)->lifeMin = ParticleType(dead)->lifeMax = 0;
    RParticleSystem& sys = *ParticleSystem(ps);
    for (int32_t t : {plain, glow, glow, gone, dead, plain}) ParticlesCreate(sys, 10, 10, t, 1);
    SetInterpolation(false);
    const int quads = CountCalls("DrawQuad"), additive = CountCalls("SetStates blend 5 2");
    ParticleSystemDraw(sys);
    EXPECT_EQ(CountCalls("DrawQuad") - quads, 4);
    // to additive before the second particle, back to normal for the last
    EXPECT_EQ(CountCalls("SetStates blend 5 2") - additive, 1);
    const auto& calls = RecordedGpuCalls(TheGpu());
    auto last = std::find_if(calls.rbegin(), calls.rend(),
                             [](const std::string& c) { return c.rfind("SetStates", 0) == 0; });
    ASSERT_NE(last, calls.rend());
    EXPECT_EQ(last->rfind("SetStates blend 5 6", 0), 0u);
    EXPECT_FALSE(GetInterpolation());
    ResetParticles();
    SwapGpu(std::move(before));
}

}  // namespace
}  // namespace qr
