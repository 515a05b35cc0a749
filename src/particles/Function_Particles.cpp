// The particle family of built-in functions: types, systems, particles, the
// five kinds of system elements and the built-in effects. Nothing here
// reports an error: a missing type, system or element makes the call do
// nothing (a query yields 0).
#include "particles/Function_Particles.h"
#include "lang/Function_Args.h"
#include "particles/Particle_Effect.h"
#include "particles/Particle_Main.h"

namespace qr {

namespace {

// Maps the part_ and effect_ function names to handlers that read script arguments and change
// particle types, systems and their elements. Most handlers are templates: TypeSet, SystemDo and
// ElementSet look up the target named by the leading arguments and pass it to a small setter,
// which therefore can rely on it existing. One set of element templates serves emitters,
// attractors, destroyers, deflectors and changers, each kept in its own vector in the system.
// Creation, updating and drawing of particles are passed on to the particle core, and kBindings at
// the end ties every name to its handler.
#define QR_HANDLER(name) void name(CInstance*, CInstance*, int, RValue* a, RValue& result)

// Reads four arguments from a[1] on, a[0] being the type's identifier. The order is lowest,
// highest, increase per step, wiggle.
RParticleRange Range(const RValue* a) {
    return {ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4])};
}

// --- types

using TTypeSetter = void (*)(RParticleType& t, const RValue* a);

// Each setter becomes a handler of its own at compile time. The pointer is null for an unknown
// identifier, and then F is not run.
template <TTypeSetter F>
QR_HANDLER(TypeSet) {
    if (RParticleType* t = ParticleType(ArgInt(a[0]))) F(*t, a);
}

// Dropping the sprite lets the shape show, because drawing prefers a sprite that exists over the
// shape.
void SetShape(RParticleType& t, const RValue* a) {
    t.shape = ArgInt(a[1]);
    t.sprite = -1;
}
// Leaves the shape alone, so it still serves as the fallback when the sprite cannot be found.
void SetSprite(RParticleType& t, const RValue* a) {
    t.sprite = ArgInt(a[1]);
    t.animated = ArgFlag(a[2]);
    t.stretched = ArgFlag(a[3]);
    t.randomImage = ArgFlag(a[4]);
}
void SetSize(RParticleType& t, const RValue* a) {
    t.size = Range(a);
}
void SetScale(RParticleType& t, const RValue* a) {
    t.xscale = ArgReal(a[1]);
    t.yscale = ArgReal(a[2]);
}
// Life is kept in whole steps, so the arguments are read as integers.
void SetLife(RParticleType& t, const RValue* a) {
    t.lifeMin = ArgInt(a[1]);
    t.lifeMax = ArgInt(a[2]);
}
// The number comes before the type here, whereas the emitter functions take the type first.
void SetStep(RParticleType& t, const RValue* a) {
    t.stepNumber = ArgInt(a[1]);
    t.stepType = ArgInt(a[2]);
}
void SetDeath(RParticleType& t, const RValue* a) {
    t.deathNumber = ArgInt(a[1]);
    t.deathType = ArgInt(a[2]);
}
void SetSpeed(RParticleType& t, const RValue* a) {
    t.speed = Range(a);
}
void SetDirection(RParticleType& t, const RValue* a) {
    t.direction = Range(a);
}
// The fifth value lies outside Range: it makes the angle relative to the particle's direction of
// motion.
void SetOrientation(RParticleType& t, const RValue* a) {
    t.orientation = Range(a);
    t.orientationRelative = ArgFlag(a[5]);
}
void SetGravity(RParticleType& t, const RValue* a) {
    t.gravity = ArgReal(a[1]);
    t.gravityDirection = ArgReal(a[2]);
}

// Mode tells how the stored values are to be read, Count how many arguments to copy. SetColours<5,
// 2> stores a[1] and a[2] in colour[0] and colour[1] with mode 5; entries past Count keep their
// old values.
template <int32_t Mode, int Count>
void SetColours(RParticleType& t, const RValue* a) {
    t.colourMode = Mode;
    for (int k = 0; k < Count; ++k) t.colour[k] = ArgReal(a[k + 1]);
}

// The three entries are the start, middle and end of life, so one value in all of them keeps the
// alpha constant.
void SetAlpha1(RParticleType& t, const RValue* a) {
    t.alpha[0] = t.alpha[1] = t.alpha[2] = ArgReal(a[1]);
}
// The second argument is the end value and goes to alpha[2]; the middle is the average, so 1 and 0
// give 1, 0.5, 0.
void SetAlpha2(RParticleType& t, const RValue* a) {
    t.alpha[0] = ArgReal(a[1]);
    t.alpha[2] = ArgReal(a[2]);
    t.alpha[1] = (ArgReal(a[1]) + ArgReal(a[2])) / 2;
}
void SetAlpha3(RParticleType& t, const RValue* a) {
    for (int k = 0; k < 3; ++k) t.alpha[k] = ArgReal(a[k + 1]);
}
void SetBlend(RParticleType& t, const RValue* a) {
    t.additive = ArgFlag(a[1]);
}
void ClearType(RParticleType& t, const RValue*) {
    t.Clear();
}

QR_HANDLER(part_type_create) {
    ResultReal(result, ParticleTypeCreate());
}
QR_HANDLER(part_type_destroy) {
    ParticleTypeDestroy(ArgInt(a[0]));
}
QR_HANDLER(part_type_exists) {
    ResultFlag(result, ParticleType(ArgInt(a[0])) != nullptr);
}

// --- systems

using TSystemAction = void (*)(RParticleSystem& ps, const RValue* a, RValue& result);

// The counterpart of TypeSet for systems. `result` is passed along for the one query among the
// actions, Count; when the system is missing it is not written.
template <TSystemAction F>
QR_HANDLER(SystemDo) {
    if (RParticleSystem* ps = ParticleSystem(ArgInt(a[0]))) F(*ps, a, result);
}

// Goes through Reset for the system as a whole, while ClearParticles below empties just the
// particle arrays.
void SystemClear(RParticleSystem& ps, const RValue*, RValue&) {
    ps.Reset();
}
void DrawOrder(RParticleSystem& ps, const RValue* a, RValue&) {
    ps.oldToNew = ArgFlag(a[1]);
}
void Depth(RParticleSystem& ps, const RValue* a, RValue&) {
    ps.depth = ArgReal(a[1]);
}
void Position(RParticleSystem& ps, const RValue* a, RValue&) {
    ps.x = ArgReal(a[1]);
    ps.y = ArgReal(a[2]);
}
void AutoUpdate(RParticleSystem& ps, const RValue* a, RValue&) {
    ps.automaticUpdate = ArgFlag(a[1]);
}
void AutoDraw(RParticleSystem& ps, const RValue* a, RValue&) {
    ps.automaticDraw = ArgFlag(a[1]);
}
// Draws at once and does not look at automaticDraw, so a system with automatic drawing off can be
// drawn by hand.
void DrawIt(RParticleSystem& ps, const RValue*, RValue&) {
    ParticleSystemDraw(ps);
}
void Create(RParticleSystem& ps, const RValue* a, RValue&) {
    ParticlesCreate(ps, ArgReal(a[1]), ArgReal(a[2]), ArgInt(a[3]), ArgInt(a[4]));
}
// The script order is type, colour, number, but ParticlesCreate wants the number before the
// colour, so a[5] is passed ahead of a[4].
void CreateColour(RParticleSystem& ps, const RValue* a, RValue&) {
    ParticlesCreate(ps, ArgReal(a[1]), ArgReal(a[2]), ArgInt(a[3]), ArgInt(a[5]), true,
                    ArgInt(a[4]));
}
void ClearParticles(RParticleSystem& ps, const RValue*, RValue&) {
    ps.p.Clear();
}
void Count(RParticleSystem& ps, const RValue*, RValue& result) {
    ResultReal(result, ps.p.Count());
}

QR_HANDLER(part_system_create) {
    ResultReal(result, ParticleSystemCreate());
}
QR_HANDLER(part_system_destroy) {
    ParticleSystemDestroy(ArgInt(a[0]));
}
QR_HANDLER(part_system_exists) {
    ResultFlag(result, ParticleSystem(ArgInt(a[0])) != nullptr);
}
// Hands over the bare identifier, without the lookup that SystemDo performs.
QR_HANDLER(part_system_update) {
    ParticleSystemUpdate(ArgInt(a[0]));
}

// --- elements: the same five functions for each kind

template <class T>
T* Element(std::vector<T>& list, int32_t ind) {
    // The cast turns a negative index into a huge one, -1 into 4294967295, so one comparison
    // rejects both ends. The pointer leads into the vector and goes stale once the list grows or
    // is cleared.
    return uint32_t(ind) < list.size() && list[size_t(ind)].inUse ? &list[size_t(ind)] : nullptr;
}

// Takes the lowest free index and grows the list only when there is none: with 0 and 2 in use, the
// new element gets 1. A missing system yields -1, which no element can have.
template <class T, std::vector<T> RParticleSystem::*List>
QR_HANDLER(ElementCreate) {
    RParticleSystem* ps = ParticleSystem(ArgInt(a[0]));
    if (!ps) return ResultReal(result, -1);
    std::vector<T>& list = ps->*List;
    size_t k = 0;
    while (k < list.size() && list[k].inUse) ++k;
    if (k == list.size()) list.emplace_back();
    // A reused entry still holds the settings of the element destroyed there, so it is overwritten
    // with defaults before being marked as used.
    list[k] = T{};
    list[k].inUse = true;
    ResultReal(result, double(k));
}

// Only marks the entry free. Erasing it would shift the later elements and change the identifiers
// scripts hold.
template <class T, std::vector<T> RParticleSystem::*List>
QR_HANDLER(ElementDestroy) {
    if (RParticleSystem* ps = ParticleSystem(ArgInt(a[0])))
        if (T* e = Element(ps->*List, ArgInt(a[1]))) e->inUse = false;
}

// Empties the vector, so the next element created gets identifier 0 again.
template <class T, std::vector<T> RParticleSystem::*List>
QR_HANDLER(ElementDestroyAll) {
    if (RParticleSystem* ps = ParticleSystem(ArgInt(a[0]))) (ps->*List).clear();
}

template <class T, std::vector<T> RParticleSystem::*List>
QR_HANDLER(ElementExists) {
    RParticleSystem* ps = ParticleSystem(ArgInt(a[0]));
    ResultFlag(result, ps && Element(ps->*List, ArgInt(a[1])));
}

template <class T, std::vector<T> RParticleSystem::*List>
QR_HANDLER(ElementClear) {
    if (RParticleSystem* ps = ParticleSystem(ArgInt(a[0])))
        if (T* e = Element(ps->*List, ArgInt(a[1]))) {
            *e = T{};
            // Assigning T{} resets this mark too; without setting it again the element would count
            // as destroyed.
            e->inUse = true;
        }
}

// Needs both the system in a[0] and the element in a[1], so the setters find their own values from
// a[2] on.
template <class T, std::vector<T> RParticleSystem::*List,
          void (*F)(RParticleSystem& ps, T& e, const RValue* a)>
QR_HANDLER(ElementSet) {
    if (RParticleSystem* ps = ParticleSystem(ArgInt(a[0])))
        if (T* e = Element(ps->*List, ArgInt(a[1]))) F(*ps, *e, a);
}

// Works for any element with these four bounds. Both x values come first, then both y values, not
// corner by corner.
template <class T>
void SetRegion(T& e, const RValue* a) {
    e.xmin = ArgReal(a[2]);
    e.xmax = ArgReal(a[3]);
    e.ymin = ArgReal(a[4]);
    e.ymax = ArgReal(a[5]);
}

void EmitterRegion(RParticleSystem&, REmitter& e, const RValue* a) {
    SetRegion(e, a);
    e.shape = ArgInt(a[6]);
    e.distribution = ArgInt(a[7]);
}
// Acts at once and stores nothing in the emitter, in contrast to EmitterStream.
void EmitterBurstNow(RParticleSystem& ps, REmitter& e, const RValue* a) {
    EmitterBurst(ps, e, ArgInt(a[2]), ArgInt(a[3]));
}
// Only records the type and number; no particle is made during this call.
void EmitterStream(RParticleSystem&, REmitter& e, const RValue* a) {
    e.streamType = ArgInt(a[2]);
    e.streamNumber = ArgInt(a[3]);
}
void AttractorPosition(RParticleSystem&, RAttractor& e, const RValue* a) {
    e.x = ArgReal(a[2]);
    e.y = ArgReal(a[3]);
}
void AttractorForce(RParticleSystem&, RAttractor& e, const RValue* a) {
    e.force = ArgReal(a[2]);
    e.distance = ArgReal(a[3]);
    e.kind = ArgInt(a[4]);
    e.additive = ArgFlag(a[5]);
}
// Shared by destroyers and changers. Deflectors take no shape argument and so have a setter of
// their own.
template <class T>
void ShapedRegion(RParticleSystem&, T& e, const RValue* a) {
    SetRegion(e, a);
    e.shape = ArgInt(a[6]);
}
void DeflectorRegion(RParticleSystem&, RDeflector& e, const RValue* a) {
    SetRegion(e, a);
}
void DeflectorKind(RParticleSystem&, RDeflector& e, const RValue* a) {
    e.kind = ArgInt(a[2]);
}
void DeflectorFriction(RParticleSystem&, RDeflector& e, const RValue* a) {
    e.friction = ArgReal(a[2]);
}
void ChangerKind(RParticleSystem&, RChanger& e, const RValue* a) {
    e.kind = ArgInt(a[2]);
}
void ChangerTypes(RParticleSystem&, RChanger& e, const RValue* a) {
    e.type1 = ArgInt(a[2]);
    e.type2 = ArgInt(a[3]);
}

// --- effects

QR_HANDLER(effect_create_below) {
    EffectCreate(false, ArgInt(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgInt(a[3]), ArgInt(a[4]));
}
QR_HANDLER(effect_create_above) {
    EffectCreate(true, ArgInt(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgInt(a[3]), ArgInt(a[4]));
}
QR_HANDLER(effect_clear) {
    EffectClear();
}

// Makes the five common rows for one element kind. Adjacent string literals join, so "part_"
// "emitter" "_create" becomes part_emitter_create. The last row ends without a comma, which the
// place of use supplies.
#define QR_ELEMENT_ROWS(kind, T, list)                                               \
    {"part_" kind "_create", ElementCreate<T, &RParticleSystem::list>},              \
        {"part_" kind "_destroy", ElementDestroy<T, &RParticleSystem::list>},        \
        {"part_" kind "_destroy_all", ElementDestroyAll<T, &RParticleSystem::list>}, \
        {"part_" kind "_exists", ElementExists<T, &RParticleSystem::list>}, {        \
        "part_" kind "_clear", ElementClear<T, &RParticleSystem::list>               \
    }

// Fixes the element type and its list, so that a table row names just the setter. The setter's
// full signature in the template parameter also picks the right instance of ShapedRegion.
template <void (*F)(RParticleSystem&, REmitter&, const RValue*)>
constexpr TFunctionHandler kEmitter = ElementSet<REmitter, &RParticleSystem::emitters, F>;
template <void (*F)(RParticleSystem&, RAttractor&, const RValue*)>
constexpr TFunctionHandler kAttractor = ElementSet<RAttractor, &RParticleSystem::attractors, F>;
template <void (*F)(RParticleSystem&, RDeflector&, const RValue*)>
constexpr TFunctionHandler kDeflector = ElementSet<RDeflector, &RParticleSystem::deflectors, F>;
template <void (*F)(RParticleSystem&, RChanger&, const RValue*)>
constexpr TFunctionHandler kChanger = ElementSet<RChanger, &RParticleSystem::changers, F>;

// Several names may share a handler: part_type_color is the three-colour form and part_type_alpha
// the three-value form. The first number given to SetColours is the stored mode, the second the
// count of colour arguments.
constexpr RFunctionBinding kBindings[] = {
    {"part_type_create", part_type_create},
    {"part_type_destroy", part_type_destroy},
    {"part_type_exists", part_type_exists},
    {"part_type_clear", TypeSet<ClearType>},
    {"part_type_shape", TypeSet<SetShape>},
    {"part_type_sprite", TypeSet<SetSprite>},
    {"part_type_size", TypeSet<SetSize>},
    {"part_type_scale", TypeSet<SetScale>},
    {"part_type_life", TypeSet<SetLife>},
    {"part_type_step", TypeSet<SetStep>},
    {"part_type_death", TypeSet<SetDeath>},
    {"part_type_speed", TypeSet<SetSpeed>},
    {"part_type_direction", TypeSet<SetDirection>},
    {"part_type_orientation", TypeSet<SetOrientation>},
    {"part_type_gravity", TypeSet<SetGravity>},
    {"part_type_color_mix", TypeSet<SetColours<5, 2>>},
    {"part_type_color_rgb", TypeSet<SetColours<3, 6>>},
    {"part_type_color_hsv", TypeSet<SetColours<4, 6>>},
    {"part_type_color1", TypeSet<SetColours<0, 1>>},
    {"part_type_color2", TypeSet<SetColours<1, 2>>},
    {"part_type_color3", TypeSet<SetColours<2, 3>>},
    {"part_type_color", TypeSet<SetColours<2, 3>>},
    {"part_type_alpha1", TypeSet<SetAlpha1>},
    {"part_type_alpha2", TypeSet<SetAlpha2>},
    {"part_type_alpha3", TypeSet<SetAlpha3>},
    {"part_type_alpha", TypeSet<SetAlpha3>},
    {"part_type_blend", TypeSet<SetBlend>},
    {"part_system_create", part_system_create},
    {"part_system_destroy", part_system_destroy},
    {"part_system_exists", part_system_exists},
    {"part_system_clear", SystemDo<SystemClear>},
    {"part_system_draw_order", SystemDo<DrawOrder>},
    {"part_system_depth", SystemDo<Depth>},
    {"part_system_position", SystemDo<Position>},
    {"part_system_automatic_update", SystemDo<AutoUpdate>},
    {"part_system_automatic_draw", SystemDo<AutoDraw>},
    {"part_system_update", part_system_update},
    {"part_system_drawit", SystemDo<DrawIt>},
    {"part_particles_create", SystemDo<Create>},
    {"part_particles_create_color", SystemDo<CreateColour>},
    {"part_particles_clear", SystemDo<ClearParticles>},
    {"part_particles_count", SystemDo<Count>},
    QR_ELEMENT_ROWS("emitter", REmitter, emitters),
    {"part_emitter_region", kEmitter<EmitterRegion>},
    {"part_emitter_burst", kEmitter<EmitterBurstNow>},
    {"part_emitter_stream", kEmitter<EmitterStream>},
    QR_ELEMENT_ROWS("attractor", RAttractor, attractors),
    {"part_attractor_position", kAttractor<AttractorPosition>},
    {"part_attractor_force", kAttractor<AttractorForce>},
    QR_ELEMENT_ROWS("destroyer", RDestroyer, destroyers),
    {"part_destroyer_region",
     ElementSet<RDestroyer, &RParticleSystem::destroyers, ShapedRegion<RDestroyer>>},
    QR_ELEMENT_ROWS("deflector", RDeflector, deflectors),
    {"part_deflector_region", kDeflector<DeflectorRegion>},
    {"part_deflector_kind", kDeflector<DeflectorKind>},
    {"part_deflector_friction", kDeflector<DeflectorFriction>},
    QR_ELEMENT_ROWS("changer", RChanger, changers),
    {"part_changer_region", kChanger<ShapedRegion<RChanger>>},
    {"part_changer_kind", kChanger<ChangerKind>},
    {"part_changer_types", kChanger<ChangerTypes>},
    {"effect_create_below", effect_create_below},
    {"effect_create_above", effect_create_above},
    {"effect_clear", effect_clear},
};

}  // namespace

// The table has internal linkage, so the one of the same name for the particle actions does not
// clash with it.
RBindingTable ParticlesBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
