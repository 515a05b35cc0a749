// Drawing particle systems: each particle one sprite quad, the blend mode
// changed only where additive and normal particles meet.
#include <cmath>

#include "data/Game_Data.h"
#include "data/Sprite_Class.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "particles/Particle_Form.h"
#include "particles/Particle_Main.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// Draws the live particles of a system as sprites and lets a caller walk the systems by depth. The
// walk starts at TopParticleDepth, draws that depth with DrawParticlesAtDepth and asks
// NextParticleDepth for the next lower one until kNoParticleDepth comes back. Within a system the
// current blend mode is carried from particle to particle, so it is switched only on a change.
constexpr int32_t kBlendNormal = 0, kBlendAdd = 1;

const CSprite* SpriteOf(const RParticleType& t) {
    if (const CSprite* s = Game().sprites.Get(t.sprite)) return s;
    return ParticleShapeSprite(t.shape);
}

// Picks the image by age. Stretched, the animation spans the whole life: 4 images, life 20 and age
// 10 give image 2. Otherwise it moves on one image per step. `life` must not be 0, which
// DrawParticle ensures.
int32_t SubImage(const RParticleType& t, const CSprite& s, int32_t age, int32_t life,
                 int32_t image) {
    if (!t.animated) return image;
    if (t.stretched) return RealToInt32(std::floor(double(s.ImageCount()) * age / life)) + image;
    return image + age;
}

// Draws particle i; `blend` is the blend mode in force, changed as needed.
void DrawParticle(const RParticleArrays& a, size_t i, double ox, double oy, int32_t& blend) {
    const int32_t life = a.life[i], age = a.age[i], phase = a.phase[i];
    if (life < 1) return;
    const RParticleType& t = ParticleTypeOf(a.type[i]);
    const CSprite* s = SpriteOf(t);
    if (!s || s->images.empty()) return;
    double angle = a.orientation[i] + (t.orientationRelative ? a.Direction(i) : 0);
    // The sum is done in 64 bits so that a large phase cannot overflow. The angle uses twice the
    // phase and the size once, which keeps the two wiggles from running in step.
    if (t.orientation.wiggle != 0)
        angle += ParticleWave(age + 2 * int64_t(phase), 16) * t.orientation.wiggle;
    double size = a.size[i];
    if (t.size.wiggle != 0) size += ParticleWave(age + int64_t(phase), 16) * t.size.wiggle;
    const int32_t want = t.additive ? kBlendAdd : kBlendNormal;
    if (want != blend) DrawSetBlendMode(blend = want);
    DrawSpriteExt(*s, SubImage(t, *s, age, life, a.image[i]), a.x[i] + ox, a.y[i] + oy,
                  t.xscale * size, t.yscale * size, angle, a.colour[i], a.alpha[i]);
}

}  // namespace

void ParticleSystemDraw(RParticleSystem& ps) {
    const bool interpolation = GetInterpolation();
    // Interpolation is forced on for particles, and the caller's setting is put back at the end.
    SetInterpolation(true);
    const RParticleArrays& a = ps.p;
    // Assumes normal blending is in force on entry; the reset after the loops keeps that true for
    // the next system.
    int32_t blend = kBlendNormal;
    if (ps.oldToNew) {
        for (int32_t i = a.head; i < a.end; ++i) DrawParticle(a, size_t(i), ps.x, ps.y, blend);
    } else {
        // The signed index lets the loop end when head is 0, since i then reaches -1.
        for (int32_t i = a.end - 1; i >= a.head; --i) DrawParticle(a, size_t(i), ps.x, ps.y, blend);
    }
    if (blend != kBlendNormal) DrawSetBlendMode(kBlendNormal);
    SetInterpolation(interpolation);
}

double TopParticleDepth() {
    double best = kNoParticleDepth;
    bool any = false;
    for (const RParticleSystem& ps : ParticleSystems()) {
        if (!ps.inUse || !ps.automaticDraw) continue;
        // `any` makes the first candidate count whatever value kNoParticleDepth has.
        if (!any || ps.depth > best) best = ps.depth;
        any = true;
    }
    return best;
}

// Strictly below d, so the walk moves on: depths 5, 0, 0 and -3 are visited as 5, 0, -3.
double NextParticleDepth(double d) {
    double best = kNoParticleDepth;
    bool any = false;
    for (const RParticleSystem& ps : ParticleSystems()) {
        if (!ps.inUse || !ps.automaticDraw || !(ps.depth < d)) continue;
        if (!any || ps.depth > best) best = ps.depth;
        any = true;
    }
    return best;
}

// Systems that share a depth are drawn in index order, the later ones on top.
void DrawParticlesAtDepth(double d) {
    std::vector<RParticleSystem>& systems = ParticleSystems();
    for (size_t i = 0; i < systems.size(); ++i) {
        RParticleSystem& ps = systems[i];
        if (ps.inUse && ps.automaticDraw && std::fabs(ps.depth - d) < 0.01) ParticleSystemDraw(ps);
    }
}

}  // namespace qr
