// The particles' part of the run: the particle phase of the step, the
// particle systems among the instances and tiles of every view, the effects
// cleared when a room starts, and the colour model the types draw from.
#include <algorithm>

#include "graphics/Graphics_D3D.h"
#include "library/Color_Convert.h"
#include "particles/Particle_Effect.h"
#include "particles/Particle_Main.h"
#include "runner/Run_Registration.h"
#include "world/World_Hooks.h"

namespace qr {

namespace {

// Systems this deep or deeper are never drawn automatically.
constexpr double kLowestDrawnDepth = -100000000.0;

// The context is the drawer's own record, in the caller's array while it draws.
void DrawAtDepth(void* context) {
    const double d = static_cast<const RDepthDrawer*>(context)->depth;
    SetDepth(std::min(d, 11000.0));
    DrawParticlesAtDepth(d);
}

// One drawer per distinct depth, largest first.
int ParticleDrawers(RDepthDrawer* out, int capacity) {
    int n = 0;
    for (double d = TopParticleDepth(); d > kLowestDrawnDepth && n < capacity;
         d = NextParticleDepth(d), ++n)
        out[n] = {d, DrawAtDepth, &out[n]};
    return n;
}

}  // namespace

void WireParticles() {
    RWorldHooks& h = WorldHooks();
    h.stepParticles = UpdateAutomaticSystems;
    h.depthDrawers = ParticleDrawers;
    h.roomStart = EffectClear;
    SetParticleHsv(MakeColorHsv);
}

}  // namespace qr
