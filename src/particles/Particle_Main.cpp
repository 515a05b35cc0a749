// The type and system tables, making particles and one update of a system.
//
// Every random draw goes through the game's one generator in a fixed order, so
// that the same seed gives the same particles.
#include "particles/Particle_Main.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/Graphics_Draw.h"
#include "particles/Particle_Form.h"
#include "support/Support_Random.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// Keeps the tables of particle types and systems, and advances a system by running its particles
// through a fixed series of phases. Particles name their type by index and look it up again in
// each phase, so changing a type changes the particles already flying. Each new particle goes
// through Spawn, which reserves room, draws the random values and appends at the end of the
// arrays. Phases mark particles dead and Compact closes the gaps afterwards, so later phases can
// walk from head to end without testing for life.
constexpr double kRadians = std::numbers::pi / 180.0;

std::vector<RParticleType> g_types;
std::vector<RParticleSystem> g_systems;
// Needed only for colour mode 4, which gives colour 0 while this is null. ResetParticles leaves it
// installed.
int64_t (*g_hsv)(double, double, double) = nullptr;

/// One particle by value: what making a particle produces before it is stored.
struct RParticle {
    // The age starts at 0 and is first raised by the next LifePhase that finds the particle.
    int32_t type = 0, age = 0, life = 0, colour = 0, image = 0, phase = 0;
    double x = 0, y = 0, speed = 0, direction = 0, orientation = 0, alpha = 0, size = 0;
};

// The first slot not in use, appended when there is none; the caller resets it.
template <class T>
T& FirstFree(std::vector<T>& table, int32_t& ind) {
    auto it = std::find_if(table.begin(), table.end(), [](const T& e) { return !e.inUse; });
    // Growing the table may move its entries, so references and pointers into it taken earlier no
    // longer hold after a create.
    if (it == table.end()) it = table.emplace(table.end());
    ind = int32_t(it - table.begin());
    return *it;
}

double RandomIn(int32_t distribution, double min, double max) {
    // An empty or reversed range gives min without touching the generator, so whether a range is
    // open decides how many draws a particle uses.
    if (max <= min) return min;
    CRandom& r = GameRandom();
    if (distribution != DISTR_GAUSSIAN && distribution != DISTR_INVGAUSSIAN)
        return min + r.Real() * (max - min);
    // Rejection sampling: g is uniform in [-3, 3) and is kept with probability exp(-g*g/2), which
    // leaves a bell curve cut off at three deviations. The number of draws therefore varies from
    // call to call.
    double g;
    do {
        g = (r.Real() - 0.5) * 6;
    } while (!(std::exp(-g * g * 0.5) > r.Real()));
    // Maps -3 .. 3 onto min .. max, so g = 0 lands in the middle.
    if (distribution == DISTR_GAUSSIAN) return min + (max - min) * (g + 3) / 6;
    // Swaps the halves of the bell so that its peak falls on both ends of the range: g = -1
    // becomes 5 and lands at 5/6, while g = 1 lands at 1/6.
    if (g < 0) g += 6;
    return min + (max - min) * g / 6;
}

// A count below 0 is one particle with chance 1 / |n|.
int32_t ChanceCount(int32_t n) {
    if (n >= 0) return n;
    // For n = -4 the chance is one in four. Widening to 64 bits before negating keeps the lowest
    // int32 value from overflowing.
    return GameRandom().Below(uint32_t(-int64_t(n))) == 0 ? 1 : 0;
}

int32_t Round(double v) {
    return RealToInt32(v);
}

int32_t InitialColour(const RParticleType& t) {
    const double* c = t.colour;
    switch (t.colourMode) {
        case 3:
        case 4: {
            // The three components are drawn in separate statements because the order of
            // evaluation inside one expression is not fixed, and the order of draws must be.
            const double a = Round(RandomIn(0, c[0], c[1]));
            const double b = Round(RandomIn(0, c[2], c[3]));
            const double d = Round(RandomIn(0, c[4], c[5]));
            if (t.colourMode == 3)
                return Wrap32(int64_t(a) + 256 * int64_t(b) + 65536 * int64_t(d));
            return g_hsv ? Wrap32(g_hsv(a, b, d)) : 0;
        }
        case 5:
            // One draw picks a random point on the blend between the first two colours, and the
            // particle keeps it.
            return MergeColour(Round(c[0]), Round(c[1]), GameRandom().Real());
        default:
            // Modes 1 and 2 also start from the first colour; AgedColour takes over once the age
            // reaches 1.
            return Round(c[0]);
    }
}

// The order of the draws here is part of the result: moving a line, or skipping a draw that seems
// unneeded, changes all particles made after it from the same seed.
RParticle MakeParticle(const RParticleType& t, int32_t ti, double x, double y) {
    RParticle p;
    p.type = ti;
    p.x = x;
    p.y = y;
    p.speed = RandomIn(0, t.speed.min, t.speed.max);
    p.direction = RandomIn(0, t.direction.min, t.direction.max);
    p.orientation = RandomIn(0, t.orientation.min, t.orientation.max);
    p.life = Round(RandomIn(0, t.lifeMin, t.lifeMax));
    p.colour = InitialColour(t);
    p.alpha = t.alpha[0];
    p.size = RandomIn(0, t.size.min, t.size.max);
    p.image = t.randomImage ? int32_t(GameRandom().Below(10000)) : 0;
    // Shifts the particle's place in the wiggle waves, so that particles born together do not
    // swing together. It is drawn even for types that do not wiggle.
    p.phase = int32_t(GameRandom().Below(100000));
    return p;
}

void Store(RParticleArrays& a, int32_t i, const RParticle& p) {
    a.alive[size_t(i)] = 1;
    // Speed and direction are the valid motion from here on. vx and vy may still hold values of an
    // earlier particle in this slot, and are not read while this flag is 0.
    a.steered[size_t(i)] = 0;
    a.type[size_t(i)] = p.type;
    a.age[size_t(i)] = p.age;
    a.life[size_t(i)] = p.life;
    a.colour[size_t(i)] = p.colour;
    a.image[size_t(i)] = p.image;
    a.phase[size_t(i)] = p.phase;
    // With the previous position equal to the current one, a new particle starts with no
    // displacement behind it.
    a.x[size_t(i)] = a.xprev[size_t(i)] = p.x;
    a.y[size_t(i)] = a.yprev[size_t(i)] = p.y;
    a.speed[size_t(i)] = p.speed;
    a.direction[size_t(i)] = p.direction;
    a.orientation[size_t(i)] = p.orientation;
    a.alpha[size_t(i)] = p.alpha;
    a.size[size_t(i)] = p.size;
}

// Appends one particle of type ti when the type is in use and the system has
// room; false when it has none (so that a large count stops at once).
bool Spawn(RParticleArrays& a, int32_t ti, double x, double y) {
    const RParticleType* t = ParticleType(ti);
    if (!t || !a.Reserve()) return false;
    Store(a, a.end++, MakeParticle(*t, ti, x, y));
    return true;
}

void SpawnCount(RParticleArrays& a, int32_t ti, int32_t number, double x, double y) {
    // Returns before ChanceCount, so a type that spawns nothing uses no random draw.
    if (number == 0 || !ParticleType(ti)) return;
    for (int32_t n = ChanceCount(number); n > 0 && Spawn(a, ti, x, y); --n) {
    }
}

// --- the phases of one update

void LifePhase(RParticleArrays& a) {
    // The end is taken before the loop because spawning appends to the same arrays. Particles born
    // here are not aged in this update, though MotionPhase already moves them.
    const int32_t end = a.end;
    for (int32_t i = a.head; i < end; ++i) {
        const RParticleType& t = ParticleTypeOf(a.type[size_t(i)]);
        // Copied by value, since a spawn may grow the arrays and move their contents.
        const double x = a.x[size_t(i)], y = a.y[size_t(i)];
        // A particle with life 1 dies in its first LifePhase. The dying one spawns its death type
        // only, not its step type as well.
        if (++a.age[size_t(i)] >= a.life[size_t(i)]) {
            a.alive[size_t(i)] = 0;
            SpawnCount(a, t.deathType, t.deathNumber, x, y);
        } else {
            SpawnCount(a, t.stepType, t.stepNumber, x, y);
        }
    }
    a.Compact();
}

}  // namespace

double ParticleDirectionOf(double vx, double vy) {
    double d;
    if (vx == 0) {
        // Straight up and down are given exactly; a particle at rest has direction 0.
        d = vy > 0 ? 270 : (vy < 0 ? 90 : 0);
    } else {
        const double a = std::atan2(vy, vx) / kRadians;
        // The y axis points down, so the angle changes sign: (1, -1) gives -45 and becomes 45, (1,
        // 1) gives 45 and becomes 315.
        d = a > 0 ? 360 - a : -a;
    }
    // Brings a result that rounded up to 360 back to 0, keeping the range half open.
    return d - 360 * std::floor(d / 360);
}

namespace {

// This step's velocity and the one-step shift of non-additive attractors.
struct RMotion {
    double vx = 0, vy = 0, sx = 0, sy = 0;
};

// The gravity vector of the type of the particles in hand: particles of one
// type usually lie together, so it is worked out again only when the type changes.
struct RGravity {
    int32_t type = -1;
    double x = 0, y = 0;

    void For(int32_t ind, const RParticleType& t) {
        if (ind == type) return;
        type = ind;
        x = std::cos(t.gravityDirection * kRadians) * t.gravity;
        // The minus sign turns the counter-clockwise angle into y downwards: the default direction
        // 270 gives a positive y, a pull down the screen.
        y = -std::sin(t.gravityDirection * kRadians) * t.gravity;
    }
};

// Gravity and attractors: the new velocity, and the shift of non-additive
// attractors. The particle is left steered by the new velocity.
RMotion Accelerate(const RParticleSystem& ps, const RParticleType& t, const RGravity& g,
                   RParticleArrays& a, size_t i) {
    RMotion m;
    // A steered particle's direction field is out of date, so its velocity must come from vx and
    // vy.
    if (a.steered[i]) {
        m.vx = a.vx[i];
        m.vy = a.vy[i];
    } else {
        m.vx = std::cos(a.direction[i] * kRadians) * a.speed[i];
        m.vy = -std::sin(a.direction[i] * kRadians) * a.speed[i];
    }
    if (t.gravity != 0) {
        m.vx += g.x;
        m.vy += g.y;
    }
    for (const RAttractor& at : ps.attractors) {
        if (!at.inUse) continue;
        const double dx = at.x - a.x[i], dy = at.y - a.y[i];
        const double d = std::sqrt(dx * dx + dy * dy);
        // The test for d == 0 also guards the division below, for a particle lying exactly on the
        // attractor.
        if (d > at.distance || d == 0 || at.force == 0 || at.distance == 0) continue;
        // Dividing by d here makes k * (dx, dy) a vector of length force. With force 2, distance
        // 100 and d = 25, near is 0.75, so the pull is 2 when constant, 1.5 when linear and 1.125
        // when quadratic.
        double k = at.force / d;
        const double near = (at.distance - d) / at.distance;
        if (at.kind == FORCE_LINEAR) k *= near;
        if (at.kind == FORCE_QUADRATIC) k *= near * near;
        (at.additive ? m.vx : m.sx) += k * dx;
        (at.additive ? m.vy : m.sy) += k * dy;
    }
    // The shift is left out of the stored velocity, so a non-additive attractor moves the particle
    // in this step without speeding it up for later ones.
    a.vx[i] = m.vx;
    a.vy[i] = m.vy;
    a.steered[i] = 1;
    a.speed[i] = std::sqrt(m.vx * m.vx + m.vy * m.vy);
    return m;
}

void MotionPhase(const RParticleSystem& ps, RParticleArrays& a) {
    const bool attractors = !ps.attractors.empty();
    RGravity gravity;
    for (int32_t k = a.head; k < a.end; ++k) {
        const auto i = size_t(k);
        const RParticleType& t = ParticleTypeOf(a.type[i]);
        // DeflectorPhase mirrors the step about this position, so it must be saved before the
        // particle moves.
        a.xprev[i] = a.x[i];
        a.yprev[i] = a.y[i];
        const bool accelerated = t.gravity != 0 || attractors;
        // A steered particle keeps its velocity while only the velocity changes.
        if (!accelerated || t.speed.incr != 0 || t.direction.incr != 0) a.SettleDirection(i);
        // The increments come before Accelerate, which builds the velocity from these fields when
        // the particle is not steered. A speed of 1 with increment -3 stops at 0 instead of
        // turning backwards.
        a.speed[i] = std::max(a.speed[i] + t.speed.incr, 0.0);
        a.direction[i] += t.direction.incr;
        a.orientation[i] += t.orientation.incr;
        const bool wiggles = t.direction.wiggle != 0 || t.speed.wiggle != 0;
        RMotion m;
        if (accelerated) {
            gravity.For(a.type[i], t);
            m = Accelerate(ps, t, gravity, a, i);
            if (!wiggles) {
                // The direction and speed are those of this velocity: moving
                // by it is the same step without going through the angle.
                a.x[i] += m.vx + m.sx;
                a.y[i] += m.vy + m.sy;
                continue;
            }
            // The wiggle is added to an angle, so the direction has to be taken from the new
            // velocity first.
            a.SettleDirection(i);
        }
        // The wiggle works on copies: stored in the arrays, it would add up from step to step.
        double dir = a.direction[i], sp = a.speed[i];
        if (wiggles) {
            const int32_t age = a.age[i], phase = a.phase[i];
            // The wave runs from -1 to 1 in 12 steps and back in 12: with phase 0, age 0 gives -1,
            // age 6 gives 0 and age 12 gives 1.
            dir += ParticleWave(age + 3 * int64_t(phase), 24) * t.direction.wiggle;
            sp += ParticleWave(age + 4 * int64_t(phase), 20) * t.speed.wiggle;
        }
        a.x[i] += std::cos(dir * kRadians) * sp + m.sx;
        a.y[i] += -std::sin(dir * kRadians) * sp + m.sy;
    }
}

void DeflectorPhase(const RParticleSystem& ps, RParticleArrays& a) {
    for (const RDeflector& d : ps.deflectors) {
        // Written as negated comparisons so that a NaN bound also skips the deflector.
        if (!d.inUse || !(d.xmin < d.xmax) || !(d.ymin < d.ymax)) continue;
        for (int32_t k = a.head; k < a.end; ++k) {
            const auto i = size_t(k);
            if (a.x[i] < d.xmin || a.x[i] > d.xmax || a.y[i] < d.ymin || a.y[i] > d.ymax) continue;
            // The bounce edits direction and speed, which count only while the particle is not
            // steered.
            a.SettleDirection(i);
            if (d.kind == DEFLECT_HORIZONTAL) {
                a.direction[i] = 180 - a.direction[i];
                if (a.direction[i] < 0) a.direction[i] += 360;
                // Mirrors this step's displacement: from 10 to 14 becomes 10 to 6. The direction
                // is mirrored with it, 200 becoming -20 and then 340.
                a.x[i] = a.xprev[i] - (a.x[i] - a.xprev[i]);
            } else {
                a.direction[i] = 360 - a.direction[i];
                a.y[i] = a.yprev[i] - (a.y[i] - a.yprev[i]);
            }
            a.speed[i] = std::max(a.speed[i] - d.friction, 0.0);
        }
    }
}

// Whether (x, y) lies in the region, bounds inclusive, and passes its shape test.
template <class R>
bool InRegion(const R& r, double x, double y) {
    if (x < r.xmin || x > r.xmax || y < r.ymin || y > r.ymax) return false;
    // Scales the region to -1 .. 1 on both axes; for 0 .. 100, x = 75 gives 0.5. The division
    // needs xmin < xmax and ymin < ymax, so callers check RegionUsable first.
    const double nx = 2 * (x - (r.xmin + r.xmax) / 2) / (r.xmax - r.xmin);
    const double ny = 2 * (y - (r.ymin + r.ymax) / 2) / (r.ymax - r.ymin);
    if (r.shape == REGION_ELLIPSE) return nx * nx + ny * ny <= 1;
    if (r.shape == REGION_DIAMOND) return std::fabs(nx) + std::fabs(ny) <= 1;
    return true;
}

template <class R>
bool RegionUsable(const R& r) {
    return r.inUse && r.xmin < r.xmax && r.ymin < r.ymax;
}

void Change(RParticleArrays& a, size_t i, const RChanger& c) {
    const RParticleType* t2 = ParticleType(c.type2);
    if (!t2) return;
    // A whole particle is drawn for each kind of change, so the kind does not affect how many
    // random draws are used.
    const RParticle n = MakeParticle(*t2, c.type2, a.x[i], a.y[i]);
    a.type[i] = c.type2;
    if (c.kind == CHANGE_ALL) {
        // Store would set the previous position to the current one, so it is saved and put back.
        // Age and life do restart, unlike in the other two kinds.
        const double xp = a.xprev[i], yp = a.yprev[i];
        Store(a, int32_t(i), n);
        a.xprev[i] = xp;
        a.yprev[i] = yp;
    } else if (c.kind == CHANGE_SHAPE) {
        a.colour[i] = n.colour;
        a.alpha[i] = n.alpha;
        a.size[i] = n.size;
        a.image[i] = n.image;
        a.orientation[i] = n.orientation;
    } else if (c.kind == CHANGE_MOTION) {
        a.speed[i] = n.speed;
        a.direction[i] = n.direction;
        // Without this a steered particle would go on with its old vx and vy and ignore the new
        // speed and direction.
        a.steered[i] = 0;
    }
}

void ChangerPhase(const RParticleSystem& ps, RParticleArrays& a) {
    // Changers act in index order on the types as they are by then, so one turning 1 into 2 and a
    // later one turning 2 into 3 can both act in the same update.
    for (const RChanger& c : ps.changers) {
        if (!RegionUsable(c)) continue;
        for (int32_t k = a.head; k < a.end; ++k) {
            const auto i = size_t(k);
            if (a.type[i] == c.type1 && InRegion(c, a.x[i], a.y[i])) Change(a, i, c);
        }
    }
}

void DestroyerPhase(const RParticleSystem& ps, RParticleArrays& a) {
    for (const RDestroyer& d : ps.destroyers) {
        if (!RegionUsable(d)) continue;
        for (int32_t k = a.head; k < a.end; ++k)
            if (InRegion(d, a.x[size_t(k)], a.y[size_t(k)])) a.alive[size_t(k)] = 0;
    }
    // Compacting waits until all destroyers are done, so indexes stay put during the loops and a
    // particle hit twice is simply marked twice.
    a.Compact();
}

int32_t AgedColour(const RParticleType& t, int32_t colour, int32_t age, int32_t life) {
    if (age < 1 || life < 1 || (t.colourMode != 1 && t.colourMode != 2)) return colour;
    const double* c = t.colour;
    if (t.colourMode == 1)
        return MergeColour(Round(c[0]), Round(c[1]), std::min(double(age) / life, 1.0));
    // Runs from 0 to 2 over the life, one unit for each blend: age 30 of life 40 gives 1.5,
    // halfway between the second and third colours.
    const double f = std::min(2.0 * age / life, 2.0);
    if (f < 1) return MergeColour(Round(c[0]), Round(c[1]), f);
    return MergeColour(Round(c[1]), Round(c[2]), f - 1);
}

void AppearancePhase(RParticleArrays& a) {
    for (int32_t k = a.head; k < a.end; ++k) {
        const auto i = size_t(k);
        const RParticleType& t = ParticleTypeOf(a.type[i]);
        a.size[i] = std::max(a.size[i] + t.size.incr, 0.0);
        const int32_t age = a.age[i], life = a.life[i];
        a.colour[i] = AgedColour(t, a.colour[i], age, life);
        // Same scale as the three-colour blend: age 10 of life 40 gives 0.5, halfway from the
        // first alpha to the second. A life below 1 uses the second alpha and avoids the division.
        const double h = life < 1 ? 1 : 2.0 * age / life;
        a.alpha[i] = h < 1 ? (1 - h) * t.alpha[0] + h * t.alpha[1]
                           : (2 - h) * t.alpha[1] + (h - 1) * t.alpha[2];
    }
}

void StreamPhase(RParticleSystem& ps) {
    for (size_t e = 0; e < ps.emitters.size(); ++e) {
        const REmitter& em = ps.emitters[e];
        if (em.inUse && em.streamNumber != 0) EmitterBurst(ps, em, em.streamType, em.streamNumber);
    }
}

// One position of a burst: g and l in [0, 1], drawn again until the shape takes them.
void BurstPoint(const REmitter& e, double& g, double& l) {
    for (;;) {
        g = RandomIn(e.distribution, 0, 1);
        l = RandomIn(e.distribution, 0, 1);
        // Both values lean towards 0 and 1, which alone would crowd the corners. Making one of
        // them uniform spreads the points along the edges instead. A line uses only g, so it is
        // left as drawn.
        if (e.distribution == DISTR_INVGAUSSIAN && e.shape != REGION_LINE) {
            if (GameRandom().Real() >= 0.5)
                l = GameRandom().Real();
            else
                g = GameRandom().Real();
        }
        const double dg = g - 0.5, dl = l - 0.5;
        // The ellipse is a circle of radius 0.5 in these units, hence 0.25: g = l = 0.9 gives 0.32
        // and is drawn again.
        if (e.shape == REGION_ELLIPSE && dg * dg + dl * dl > 0.25) continue;
        if (e.shape == REGION_DIAMOND && std::fabs(dg) + std::fabs(dl) > 0.5) continue;
        return;
    }
}

}  // namespace

void RParticleType::Clear() {
    // Saved first, because the assignment below overwrites the whole type.
    const bool keep = additive;
    *this = RParticleType{};
    inUse = true;
    additive = keep;
}

bool RParticleArrays::Reserve() {
    if (Count() >= kMaxParticlesPerSystem) return false;
    // The dead front before head still takes up slots, so the test is on end and not on Count().
    if (size_t(end) < x.size()) return true;
    // Grows by at least 100 and by half once larger: 0, 100, 200, 300, 450.
    const size_t cap = std::max<size_t>(x.size() + 100, x.size() + x.size() / 2);
    ForEachField([&](auto& v) { v.resize(cap); });
    return true;
}

// Once the free front is as large as the live part, the live part moves down
// (at most once per `Count()` removals, so each removal costs one move).
void RParticleArrays::SlideDown() {
    ForEachField([&](auto& v) { std::move(v.begin() + head, v.begin() + end, v.begin()); });
    end -= head;
    head = 0;
}

void RParticleArrays::Compact() {
    int32_t i = head;
    while (i < end && !alive[size_t(i)]) ++i;
    head = i;  // the dead at the front go by moving the head
    while (i < end && alive[size_t(i)]) ++i;
    // Survivors behind the first gap are copied down in order. With alive = 0 1 1 0 1, head
    // becomes 1, the last particle moves from index 4 to 3, and end becomes 4.
    int32_t out = i;
    for (; i < end; ++i) {
        if (!alive[size_t(i)]) continue;
        const auto o = size_t(out++), s = size_t(i);
        ForEachField([&](auto& v) { v[o] = v[s]; });
    }
    end = out;
    if (head == end)
        head = end = 0;
    else if (head >= Count())
        SlideDown();
}

void RParticleArrays::Clear() {
    *this = RParticleArrays{};
}

void RParticleSystem::Reset() {
    *this = RParticleSystem{};
    inUse = true;
}

std::vector<RParticleType>& ParticleTypes() {
    return g_types;
}
std::vector<RParticleSystem>& ParticleSystems() {
    return g_systems;
}

RParticleType* ParticleType(int32_t ind) {
    // The cast turns a negative index into a very large one, so a single comparison rejects both
    // ends.
    return uint32_t(ind) < g_types.size() && g_types[size_t(ind)].inUse ? &g_types[size_t(ind)]
                                                                        : nullptr;
}
const RParticleType& ParticleTypeOf(int32_t ind) {
    // Stands in for types no longer in the table, so the phases can use the reference without a
    // null test.
    static const RParticleType kCleared;
    return uint32_t(ind) < g_types.size() ? g_types[size_t(ind)] : kCleared;
}

RParticleSystem* ParticleSystem(int32_t ind) {
    return uint32_t(ind) < g_systems.size() && g_systems[size_t(ind)].inUse
               ? &g_systems[size_t(ind)]
               : nullptr;
}

void ResetParticles() {
    g_types.clear();
    g_systems.clear();
}

void SetParticleHsv(int64_t (*hsv)(double, double, double)) {
    g_hsv = hsv;
}

// A reused slot keeps the additive flag it had: the reset of a new type is a clear.
int32_t ParticleTypeCreate() {
    int32_t ind;
    FirstFree(g_types, ind).Clear();
    return ind;
}

void ParticleTypeDestroy(int32_t ind) {
    RParticleType* t = ParticleType(ind);
    if (!t) return;
    // Clear sets inUse, so the flag must be dropped after it. Live particles of this type carry on
    // with the default values.
    t->Clear();
    t->inUse = false;
}

int32_t ParticleSystemCreate() {
    MakeParticleShapes();
    int32_t ind;
    FirstFree(g_systems, ind).Reset();
    return ind;
}

void ParticleSystemDestroy(int32_t ind) {
    RParticleSystem* ps = ParticleSystem(ind);
    if (!ps) return;
    ps->Reset();
    ps->inUse = false;
}

void ParticlesCreate(RParticleSystem& ps, double x, double y, int32_t t, int32_t number,
                     bool setColour, int32_t colour) {
    if (number < 1 || !ParticleType(t)) return;
    RParticleArrays& a = ps.p;
    // Spawn has just appended, so the new particle is at end - 1. In colour modes 1 and 2 the
    // given colour lasts only until the first ageing.
    for (int32_t n = 0; n < number && Spawn(a, t, x, y); ++n)
        if (setColour) a.colour[size_t(a.end - 1)] = colour;
}

void EmitterBurst(RParticleSystem& ps, const REmitter& e, int32_t t, int32_t number) {
    if (number == 0 || !ParticleType(t)) return;
    const REmitter em = e;  // the emitter's slot may move while particles are made
    for (int32_t n = ChanceCount(number); n > 0; --n) {
        double g, l;
        BurstPoint(em, g, l);
        const double x = em.xmin + (em.xmax - em.xmin) * g;
        // A line takes g for both axes, which puts the points on the diagonal from (xmin, ymin) to
        // (xmax, ymax).
        const double y = em.ymin + (em.ymax - em.ymin) * (em.shape == REGION_LINE ? g : l);
        if (!Spawn(ps.p, t, x, y)) return;
    }
}

void ParticleSystemUpdate(int32_t ind) {
    RParticleSystem* ps = ParticleSystem(ind);
    if (!ps) return;
    RParticleArrays& a = ps->p;
    // LifePhase comes first and compacts, so the phases after it meet only living particles.
    LifePhase(a);
    MotionPhase(*ps, a);
    if (!ps->deflectors.empty()) DeflectorPhase(*ps, a);
    if (!ps->changers.empty()) ChangerPhase(*ps, a);
    if (!ps->destroyers.empty()) DestroyerPhase(*ps, a);
    AppearancePhase(a);
    // Streams run last, so their particles are neither moved nor aged before the next update and
    // first stand where they were emitted.
    StreamPhase(*ps);
}

void UpdateAutomaticSystems() {
    for (size_t i = 0; i < g_systems.size(); ++i)
        if (g_systems[i].inUse && g_systems[i].automaticUpdate) ParticleSystemUpdate(int32_t(i));
}

}  // namespace qr
