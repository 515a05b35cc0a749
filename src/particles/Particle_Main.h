// Particle types and particle systems: the global type table, the system table
// with each system's live particles and its emitters, attractors, destroyers,
// deflectors and changers, one step's update of a system and its drawing.
//
// Identifiers are small integers into growable tables; a destroyed entry only
// clears its flag and is the first slot the next create reuses. Every
// operation on an identifier that is out of range or not in use does nothing
// (a query yields 0, an existence test false, an element create -1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qr {

/// A system never holds more particles than this: spawns past it are dropped,
/// so a type that spawns itself cannot exhaust memory.
constexpr int32_t kMaxParticlesPerSystem = 1000000;
/// What the particle depths answer when there is no automatically drawn system.
constexpr double kNoParticleDepth = -1000000000.0;

enum EParticleDistribution : int32_t { DISTR_LINEAR, DISTR_GAUSSIAN, DISTR_INVGAUSSIAN };
enum EParticleRegion : int32_t { REGION_RECTANGLE, REGION_ELLIPSE, REGION_DIAMOND, REGION_LINE };
enum EParticleForce : int32_t { FORCE_CONSTANT, FORCE_LINEAR, FORCE_QUADRATIC };
enum EParticleDeflect : int32_t { DEFLECT_VERTICAL, DEFLECT_HORIZONTAL };
enum EParticleChange : int32_t { CHANGE_ALL, CHANGE_SHAPE, CHANGE_MOTION };
constexpr int32_t kParticleShapeCount = 14;

/// The direction of a motion (vx, vy) in [0, 360): degrees counter-clockwise,
/// y downwards.
double ParticleDirectionOf(double vx, double vy);

/// One range with a per-step increment and a wiggle amplitude.
struct RParticleRange {
    double min = 0, max = 0, incr = 0, wiggle = 0;
};

struct RParticleType {
    bool inUse = false;
    int32_t sprite = -1;
    bool animated = true, stretched = false, randomImage = false;
    int32_t shape = 0;
    RParticleRange size{1, 1, 0, 0};
    double xscale = 1, yscale = 1;
    int32_t lifeMin = 100, lifeMax = 100;
    int32_t deathType = 0, deathNumber = 0;
    int32_t stepType = 0, stepNumber = 0;
    RParticleRange speed, direction, orientation;
    double gravity = 0, gravityDirection = 270;
    bool orientationRelative = false;
    int32_t colourMode = 0;
    double colour[6] = {16777215, 16777215, 16777215, 0, 0, 0};
    double alpha[3] = {1, 1, 1};
    bool additive = false;

    /// Every field back to its default except the additive flag.
    void Clear();
};

struct REmitter {
    bool inUse = false;
    int32_t streamNumber = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t distribution = DISTR_LINEAR, shape = REGION_RECTANGLE;
    int32_t streamType = 0;
};
struct RAttractor {
    bool inUse = false;
    double x = 0, y = 0, force = 0, distance = 0;
    int32_t kind = FORCE_CONSTANT;
    bool additive = true;
};
struct RDestroyer {
    bool inUse = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t shape = REGION_RECTANGLE;
};
struct RDeflector {
    bool inUse = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t kind = DEFLECT_VERTICAL;
    double friction = 0;
};
struct RChanger {
    bool inUse = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t shape = REGION_RECTANGLE;
    int32_t type1 = -1, type2 = -1;
    int32_t kind = CHANGE_ALL;
};

/// The live particles of a system, one array per field. Live particles are the
/// indexes [head, count) of every array: removing dead particles from the front
/// (the usual case, as the oldest die first) only moves `head`.
struct RParticleArrays {
    int32_t head = 0, end = 0;
    std::vector<uint8_t> alive;
    /// The particle's motion is (vx, vy): its direction is yet to be taken
    /// from it. Gravity and attractors leave it so, sparing the angle's
    /// conversions in both directions while nothing asks for the direction.
    std::vector<uint8_t> steered;
    std::vector<int32_t> type, age, life, colour, image, phase;
    std::vector<double> x, y, xprev, yprev, speed, direction, orientation, alpha, size, vx, vy;

    int32_t Count() const { return end - head; }
    double Direction(size_t i) const {
        return steered[i] ? ParticleDirectionOf(vx[i], vy[i]) : direction[i];
    }
    void SettleDirection(size_t i) {
        if (!steered[i]) return;
        direction[i] = ParticleDirectionOf(vx[i], vy[i]);
        steered[i] = 0;
    }
    /// Room for one more at `end`; false when the system is full. Indexes of
    /// live particles stay as they are (only Compact moves them).
    bool Reserve();
    /// Removes the dead (alive[i] == 0); the others keep their order.
    void Compact();
    void Clear();

private:
    void SlideDown();
    template <class F>
    void ForEachField(F f) {
        f(alive), f(steered), f(type), f(age), f(life), f(colour), f(image), f(phase);
        f(x), f(y), f(xprev), f(yprev), f(speed), f(direction), f(orientation), f(alpha);
        f(size), f(vx), f(vy);
    }
};

struct RParticleSystem {
    bool inUse = false;
    RParticleArrays p;
    std::vector<REmitter> emitters;
    std::vector<RAttractor> attractors;
    std::vector<RDestroyer> destroyers;
    std::vector<RDeflector> deflectors;
    std::vector<RChanger> changers;
    bool oldToNew = true;
    double depth = 0, x = 0, y = 0;
    bool automaticUpdate = true, automaticDraw = true;

    void Reset();
};

/// The triangle wave that drives every wiggle: from -1 up to 1 and back over
/// `period` steps, at step r mod period (r >= 0).
inline double ParticleWave(int64_t r, int32_t period) {
    double w = double(r % period) / (period / 4.0);
    if (w > 2) w = 4 - w;
    return w - 1;
}

// --- tables

std::vector<RParticleType>& ParticleTypes();
std::vector<RParticleSystem>& ParticleSystems();
/// The type or system in use with that index; null otherwise.
RParticleType* ParticleType(int32_t ind);
RParticleSystem* ParticleSystem(int32_t ind);
/// The type a particle names, in use or not; the cleared defaults for an
/// index past the table (the table was reset under live particles).
const RParticleType& ParticleTypeOf(int32_t ind);
/// Destroys every type and system (a new game in the same process, tests).
void ResetParticles();

int32_t ParticleTypeCreate();
void ParticleTypeDestroy(int32_t ind);
/// Makes the built-in shapes on first use.
int32_t ParticleSystemCreate();
void ParticleSystemDestroy(int32_t ind);

// --- particles

/// Makes `number` particles of type t at (x, y) (nothing for number < 1 or a
/// type not in use); with `setColour` each then takes `colour`.
void ParticlesCreate(RParticleSystem& ps, double x, double y, int32_t t, int32_t number,
                     bool setColour = false, int32_t colour = 0);
/// The colour of hue, saturation and value (each 0 to 255): installed by the
/// runner from the colour functions of the library.
void SetParticleHsv(int64_t (*hsv)(double h, double s, double v));
/// One burst of the emitter, the count read as a chance count.
void EmitterBurst(RParticleSystem& ps, const REmitter& e, int32_t t, int32_t number);
/// One update of a system: life, motion, deflectors, changers, destroyers,
/// appearance, streams. A system destroyed from inside stops at once.
void ParticleSystemUpdate(int32_t ind);
/// Every system in use with automatic update, in index order.
void UpdateAutomaticSystems();

// --- drawing

void ParticleSystemDraw(RParticleSystem& ps);
/// The greatest depth among systems in use with automatic draw, or kNoParticleDepth.
double TopParticleDepth();
/// The greatest such depth strictly below d, or kNoParticleDepth.
double NextParticleDepth(double d);
/// Every automatically drawn system whose depth differs from d by less than 0.01.
void DrawParticlesAtDepth(double d);

}  // namespace qr
