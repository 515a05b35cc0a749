// The effect recipes. Every call sets the types it uses afresh (cleared, then
// the recipe's settings), so the speed factor of the moment takes effect.
#include "particles/Particle_Effect.h"

#include <cmath>

#include "particles/Particle_Main.h"
#include "support/Support_Random.h"
#include "support/Support_Real.h"
#include "world/World_State.h"

namespace qr {

namespace {

// Builds the ready-made effects from particle types and two systems of its own, one far below and
// one far above. EffectCreate makes whatever is missing, works out the speed factor, packs the
// call into an RCall and lets RunRecipe choose the recipe, which resets its type and creates the
// particles. Systems and types must exist before a recipe runs, since the recipes index them
// directly. Their identifiers live in globals between calls until ResetEffects forgets them.
enum EShape : int32_t {
    SHAPE_LINE = 3,
    SHAPE_STAR = 4,
    SHAPE_RING = 6,
    SHAPE_FLARE = 8,
    SHAPE_SPARK = 9,
    SHAPE_EXPLOSION = 10,
    SHAPE_SNOW = 13,
};
// The order fixes the numbers scripts pass as the effect kind, from 0 for the explosion to 11 for
// snow, so new entries belong just before EF_COUNT, which sizes g_types.
enum EEffect : int32_t {
    EF_EXPLOSION,
    EF_RING,
    EF_ELLIPSE,
    EF_FIREWORK,
    EF_SMOKE,
    EF_SMOKEUP,
    EF_STAR,
    EF_SPARK,
    EF_FLARE,
    EF_CLOUD,
    EF_RAIN,
    EF_SNOW,
    EF_COUNT
};

// Larger depths are drawn first, so 100000 puts effects behind and -100000 in front of things at
// ordinary depths.
constexpr double kBelowDepth = 100000, kAboveDepth = -100000;

int32_t g_below = -1, g_above = -1;
bool g_typesMade = false;
// The types of each kind and size class (one type serves all sizes of the
// firework, rain and snow); the explosion's cores apart.
int32_t g_types[EF_COUNT][3];
int32_t g_cores[3];

// What a recipe needs for one call. `g` is the speed factor and `size` is already reduced to 0, 1
// or 2, so it can index the tables. `ps` points into the list of systems, so it must not be kept
// after the call.
struct RCall {
    RParticleSystem* ps;
    double x, y, g;
    int32_t size, colour;
};

// Also replaces a system that code has destroyed. The depth is set only on creation, so a later
// change to it lasts. `ind` is a reference, and the new identifier lands in the global.
int32_t EnsureSystem(int32_t& ind, double depth) {
    if (!ParticleSystem(ind)) {
        ind = ParticleSystemCreate();
        ParticleSystem(ind)->depth = depth;
    }
    return ind;
}

void MakeTypes() {
    if (g_typesMade) return;
    for (int32_t k = 0; k < EF_COUNT; ++k) {
        const bool shared = k == EF_FIREWORK || k == EF_RAIN || k == EF_SNOW;
        for (int32_t s = 0; s < 3; ++s) {
            // Sizes 1 and 2 of a shared kind copy the entry made at size 0, so s must count
            // upwards. In all 33 types are made: 9 kinds with 3 each, 3 shared ones and 3 cores.
            g_types[k][s] = shared && s > 0 ? g_types[k][0] : ParticleTypeCreate();
            if (k == EF_EXPLOSION) g_cores[s] = ParticleTypeCreate();
        }
    }
    g_typesMade = true;
}

// The type cleared to the defaults of a new one, with its shape.
RParticleType& Fresh(int32_t ind, int32_t shape) {
    // The index is not checked, so it must come from g_types or g_cores after MakeTypes. Living
    // particles find their type by index when drawn, so they take on the new settings as well.
    RParticleType& t = ParticleTypes()[size_t(ind)];
    t.Clear();
    t.shape = shape;
    return t;
}

// A smaller factor means slower motion, so life grows to match: 20 steps at g = 0.5 become 40.
int32_t Life(double steps, double g) {
    return RealToInt32(steps / g);
}

void SetLife(RParticleType& t, double a, double b, double g) {
    t.lifeMin = Life(a, g);
    t.lifeMax = Life(b, g);
}

void SetAlpha2(RParticleType& t, double a1, double a2) {
    t.alpha[0] = a1;
    t.alpha[1] = (a1 + a2) / 2;
    t.alpha[2] = a2;
}

void Make(const RCall& c, int32_t type, double x, double y, int32_t n, int32_t colour) {
    ParticlesCreate(*c.ps, x, y, type, n, true, colour);
}

void Ring(const RCall& c, int32_t kind) {
    static const double kSteps[2][3] = {{0.15, 0.25, 0.4}, {0.2, 0.35, 0.6}};
    static const double kLives[3][2] = {{10, 12}, {13, 15}, {18, 20}};
    const int32_t s = c.size;
    RParticleType& t = Fresh(g_types[kind][s], SHAPE_RING);
    // Starts at size 0 and grows each step. A medium ring reaches 0.25 * 13 = 3.25 to 0.25 * 15 =
    // 3.75; at g = 0.5 the step halves and the life doubles, which gives the same size.
    t.size = {0, 0, kSteps[kind == EF_ELLIPSE][s] * c.g, 0};
    SetLife(t, kLives[s][0], kLives[s][1], c.g);
    SetAlpha2(t, 1, 0);
    // Half the height turns the ring into an ellipse. Fresh has reset the scale, so it does not
    // build up.
    if (kind == EF_ELLIPSE) t.yscale = 0.5;
    Make(c, g_types[kind][s], c.x, c.y, 1, c.colour);
}

void Firework(const RCall& c) {
    static const double kSpeed[3] = {3, 6, 8}, kGravity[3] = {0.1, 0.15, 0.17};
    static const double kLives[3][2] = {{15, 25}, {20, 30}, {30, 40}};
    static const int32_t kCount[3] = {75, 150, 250};
    const int32_t s = c.size;
    RParticleType& t = Fresh(g_types[EF_FIREWORK][s], SHAPE_FLARE);
    t.size = {0.1, 0.2, 0, 0};
    t.direction = {0, 360, 0, 0};
    SetAlpha2(t, 1, 0.4);
    t.speed = {0.5 * c.g, kSpeed[s] * c.g, 0, 0};
    t.gravity = kGravity[s] * c.g;
    // Angles run counterclockwise from the right, so 270 pulls the sparks down.
    t.gravityDirection = 270;
    SetLife(t, kLives[s][0], kLives[s][1], c.g);
    Make(c, g_types[EF_FIREWORK][s], c.x, c.y, kCount[s], c.colour);
}

void Smoke(const RCall& c, int32_t kind) {
    static const double kSize[3][2] = {{0.2, 0.4}, {0.4, 0.7}, {0.4, 1}};
    static const double kLife[3] = {25, 30, 50}, kSpeed[3][2] = {{3, 4}, {5, 6}, {6, 7}};
    static const int32_t kCount[3] = {6, 11, 16}, kOffset[3] = {5, 15, 30};
    const int32_t s = c.size, ind = g_types[kind][s], o = kOffset[s];
    RParticleType& t = Fresh(ind, SHAPE_EXPLOSION);
    SetAlpha2(t, 0.4, 0);
    t.size = {kSize[s][0], kSize[s][1], -0.01 * c.g, 0};
    SetLife(t, kLife[s], kLife[s], c.g);
    // Only the rising kind gets a direction and speed; plain smoke keeps the defaults set by
    // Fresh.
    if (kind == EF_SMOKEUP) {
        t.direction = {90, 90, 0, 0};
        t.speed = {kSpeed[s][0] * c.g, kSpeed[s][1] * c.g, 0, 0};
    }
    for (int32_t n = 0; n < kCount[s]; ++n) {
        // Each puff is created singly to get a place of its own around the point; a small effect
        // starts at x - 5 and adds a draw bounded by 10. Separate statements fix the order of the
        // two draws, which function arguments would not.
        const double r = GameRandom().Below(uint32_t(2 * o));
        const double r2 = GameRandom().Below(uint32_t(2 * o));
        Make(c, ind, c.x - o + r, c.y - o + r2, 1, c.colour);
    }
}

void Star(const RCall& c, int32_t kind, int32_t shape) {
    static const double kSize[3] = {0.4, 0.75, 1.2}, kStep[3] = {-0.02, -0.03, -0.04};
    static const double kLife[3] = {20, 25, 30};
    const int32_t s = c.size;
    RParticleType& t = Fresh(g_types[kind][s], shape);
    t.orientation = {0, 360, 0, 0};
    // Size and life are matched so that the shape shrinks to nothing as it dies: 0.4 - 0.02 * 20,
    // 0.75 - 0.03 * 25 and 1.2 - 0.04 * 30 all come to 0.
    t.size = {kSize[s], kSize[s], kStep[s] * c.g, 0};
    SetLife(t, kLife[s], kLife[s], c.g);
    Make(c, g_types[kind][s], c.x, c.y, 1, c.colour);
}

void Cloud(const RCall& c) {
    static const double kSize[3] = {2, 4, 8};
    const int32_t s = c.size;
    RParticleType& t = Fresh(g_types[EF_CLOUD][s], SHAPE_EXPLOSION);
    t.yscale = 0.5;
    // Fades in and out again, with the peak of 0.3 at mid-life.
    t.alpha[0] = 0, t.alpha[1] = 0.3, t.alpha[2] = 0;
    SetLife(t, 100, 100, c.g);
    t.size = {kSize[s], kSize[s], 0, 0};
    Make(c, g_types[EF_CLOUD][s], c.x, c.y, 1, c.colour);
}

// Rain and snow fall from above the running room, wherever the call says.
void Weather(const RCall& c, int32_t kind) {
    // The first row is for rain, the second for snow; the flag `snow` serves as the row index.
    static const int32_t kCount[2][3] = {{2, 5, 9}, {1, 3, 7}};
    const CRoom& room = RunningRoom().room;
    const bool snow = kind == EF_SNOW;
    const int32_t ind = g_types[kind][c.size];
    RParticleType& t = Fresh(ind, snow ? SHAPE_SNOW : SHAPE_LINE);
    if (snow) {
        t.size = {0.1, 0.25, 0, 0};
        t.orientation = {0, 360, 0, 0};
        t.speed = {2.5 * c.g, 3 * c.g, 0, 0};
        t.direction = {240, 300, 0, 20};
    } else {
        t.size = {0.2, 0.3, 0, 0};
        // Turns the line along its path, so the drop points the way it falls.
        t.orientationRelative = true;
        t.speed = {7 * c.g, 7 * c.g, 0, 0};
        t.direction = {260, 260, 0, 0};
    }
    const double a = snow ? 0.6 : 0.4;
    t.alpha[0] = t.alpha[1] = t.alpha[2] = a;
    // Life follows the room's height so that the fall can cross it. In a room 480 high, rain lives
    // 96 steps at speed 7, a path of 672 pixels. The factor cancels out, as it scales speed up and
    // life down alike.
    const double life = (snow ? 0.5 : 0.2) * room.height;
    SetLife(t, life, life, c.g);
    for (int32_t n = 0; n < kCount[snow][c.size]; ++n) {
        const double u = GameRandom().Real();
        const double r = GameRandom().Below(20);
        // The spread is 1.2 room widths because rain at 260 degrees drifts left, so drops starting
        // beyond the right edge fill that side. Snow drifts both ways and is shifted 60 to the
        // left.
        Make(c, ind, u * 1.2 * room.width - (snow ? 60 : 0), -30 + r, 1, c.colour);
    }
}

void Explosion(const RCall& c) {
    // One row per size. Burst and core share the starting size s; a and b are their growth, v and
    // d the burst's speed and slowdown, l1 to l2 its life and l3 the core's.
    struct RRow {
        double s, a, v, d, l1, l2, b, l3;
    };
    static const RRow kRows[3] = {{0.1, 0.05, 2, 0.1, 10, 15, 0.1, 15},
                                  {0.3, 0.1, 4, 0.18, 12, 17, 0.2, 17},
                                  {0.4, 0.2, 7, 0.2, 15, 20, 0.4, 20}};
    const RRow& r = kRows[c.size];
    RParticleType& burst = Fresh(g_types[EF_EXPLOSION][c.size], SHAPE_EXPLOSION);
    burst.orientation = {0, 360, 0, 0};
    burst.direction = {0, 360, 0, 0};
    SetAlpha2(burst, 0.6, 0);
    burst.size = {r.s, r.s, r.a * c.g, 0};
    // The slowdown is stored as a negative increase. At g = 1 a small burst starts at 2 and after
    // 15 steps still moves at 2 - 1.5 = 0.5.
    burst.speed = {r.v * c.g, r.v * c.g, -r.d * c.g, 0};
    SetLife(burst, r.l1, r.l2, c.g);
    Make(c, g_types[EF_EXPLOSION][c.size], c.x, c.y, 20, c.colour);
    RParticleType& core = Fresh(g_cores[c.size], SHAPE_EXPLOSION);
    core.orientation = {0, 360, 0, 0};
    SetAlpha2(core, 0.8, 0);
    core.size = {r.s, r.s, r.b * c.g, 0};
    SetLife(core, r.l3, r.l3, c.g);
    // The core is a single particle of colour 0, black, whatever colour the call asked for.
    Make(c, g_cores[c.size], c.x, c.y, 1, 0);
}

// A kind outside the list falls to the default and creates nothing.
void RunRecipe(const RCall& c, int32_t kind) {
    switch (kind) {
        case EF_EXPLOSION:
            return Explosion(c);
        case EF_RING:
        case EF_ELLIPSE:
            return Ring(c, kind);
        case EF_FIREWORK:
            return Firework(c);
        case EF_SMOKE:
        case EF_SMOKEUP:
            return Smoke(c, kind);
        case EF_STAR:
            return Star(c, kind, SHAPE_STAR);
        case EF_SPARK:
            return Star(c, kind, SHAPE_SPARK);
        case EF_FLARE:
            return Star(c, kind, SHAPE_FLARE);
        case EF_CLOUD:
            return Cloud(c);
        case EF_RAIN:
        case EF_SNOW:
            return Weather(c, kind);
        default:
            return;
    }
}

}  // namespace

// Scales recipes tuned for 30 steps a second. Speed 60 at 60 fps gives 0.5; at 40 fps the ratio
// 1.5 reaches 1.2, so the real rate counts and gives 0.75. The early return also keeps a zero fps
// out of the division. The result is above 0 and at most 1, so Life can divide by it.
double EffectSpeedFactor(int32_t roomSpeed, int32_t fps) {
    if (roomSpeed <= 30 || fps <= 30) return 1;
    if (double(roomSpeed) / fps >= 1.2) return 30.0 / fps;
    return 30.0 / roomSpeed;
}

void EffectCreate(bool above, int32_t kind, double x, double y, int32_t size, int32_t colour) {
    EnsureSystem(g_below, kBelowDepth);
    EnsureSystem(g_above, kAboveDepth);
    MakeTypes();
    const double g = EffectSpeedFactor(RunningRoom().room.speed, World().fps);
    // Anything other than 0 or 2 counts as medium, -1 and 7 included, which keeps the table index
    // in range.
    const int32_t sizeClass = size == 0 ? 0 : (size == 2 ? 2 : 1);
    // The pointer is fetched after both systems are ensured, because creating the second could
    // move the first.
    RCall c{ParticleSystem(above ? g_above : g_below), x, y, g, sizeClass, colour};
    RunRecipe(c, kind);
}

// Removes the particles in both layers but keeps the systems and types for the next effect.
void EffectClear() {
    for (int32_t ind : {g_below, g_above})
        if (RParticleSystem* ps = ParticleSystem(ind)) ps->p.Clear();
}

// Only forgets the identifiers and destroys nothing; the next EffectCreate makes new systems and
// types.
void ResetEffects() {
    g_below = g_above = -1;
    g_typesMade = false;
}

}  // namespace qr
