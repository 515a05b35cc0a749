// The particle actions: one particle system of the actions' own with 16 type
// slots and 16 emitter slots, made when an action first needs them, and the
// effect action. They call the part_ and effect_ functions by name.
#include <array>
#include <cstdint>

#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "particles/Function_Particles.h"
#include "world/Action_Call.h"

namespace qr {

namespace {

// Turns the particle actions into calls of the part_ and effect_ functions, keeping identifiers
// between actions in one shared state. Type and emitter actions reach the system through System(),
// which makes it on demand, then resolve a slot number to an identifier with TypeSlot, HeldType or
// Emitter. Setup actions fill an empty type slot themselves, while bursts and streams need an
// emitter made by an earlier action. Identifiers are checked for existence before emitter or type
// slots are used for setup, because code can destroy what a slot names. The effect action stands
// apart and touches none of this state.
constexpr int kSlots = 16;

// Holds identifiers, not the objects themselves. -1 marks an empty slot or no system, which is why
// the constructor fills both arrays instead of leaving them at 0, a valid identifier.
struct RActionParticles {
    double system = -1;
    std::array<double, kSlots> types;
    std::array<double, kSlots> emitters;
    RActionParticles() {
        types.fill(-1);
        emitters.fill(-1);
    }
};

// The static local is built on the first call, so it does not depend on initialisation order
// across source files.
RActionParticles& State() {
    static RActionParticles state;
    return state;
}

constexpr CBuiltin kSystemCreate("part_system_create");
constexpr CBuiltin kSystemExists("part_system_exists");
constexpr CBuiltin kSystemDestroy("part_system_destroy");
constexpr CBuiltin kSystemDepth("part_system_depth");
constexpr CBuiltin kParticlesClear("part_particles_clear");
constexpr CBuiltin kTypeCreate("part_type_create");
constexpr CBuiltin kTypeExists("part_type_exists");
constexpr CBuiltin kTypeShape("part_type_shape");
constexpr CBuiltin kTypeSprite("part_type_sprite");
constexpr CBuiltin kTypeSize("part_type_size");
constexpr CBuiltin kTypeColor2("part_type_color2");
constexpr CBuiltin kTypeColorMix("part_type_color_mix");
constexpr CBuiltin kTypeAlpha2("part_type_alpha2");
constexpr CBuiltin kTypeLife("part_type_life");
constexpr CBuiltin kTypeSpeed("part_type_speed");
constexpr CBuiltin kTypeDirection("part_type_direction");
constexpr CBuiltin kTypeGravity("part_type_gravity");
constexpr CBuiltin kTypeStep("part_type_step");
constexpr CBuiltin kTypeDeath("part_type_death");
constexpr CBuiltin kEmitterCreate("part_emitter_create");
constexpr CBuiltin kEmitterExists("part_emitter_exists");
constexpr CBuiltin kEmitterDestroy("part_emitter_destroy");
constexpr CBuiltin kEmitterRegion("part_emitter_region");
constexpr CBuiltin kEmitterBurst("part_emitter_burst");
constexpr CBuiltin kEmitterStream("part_emitter_stream");
constexpr CBuiltin kEffectBelow("effect_create_below");
constexpr CBuiltin kEffectAbove("effect_create_above");

// Calls a function that yields a yes or no, with neither a self nor an other instance.
bool Answer(const CBuiltin& fn, std::initializer_list<RValue> args) {
    RValue result;
    fn.Call(nullptr, nullptr, args, result);
    return ArgFlag(result);
}

// Calls a creating function and returns the identifier it yields, ready to be stored in the state.
double Made(const CBuiltin& fn, std::initializer_list<RValue> args) {
    RValue result;
    fn.Call(nullptr, nullptr, args, result);
    return ArgReal(result);
}

// The system, made when there is none. A system that went away (destroyed by
// code) counts as none; its emitters went with it, the types did not.
double System() {
    RActionParticles& s = State();
    if (s.system < 0 || !Answer(kSystemExists, {s.system})) {
        // Emitter identifiers are indexes within one system. Kept across a change of system, an
        // old 0 would name the first emitter of the new one.
        s.emitters.fill(-1);
        s.system = Made(kSystemCreate, {});
    }
    return s.system;
}

bool InSlots(int32_t slot) {
    return slot >= 0 && slot < kSlots;
}

// The type in slot `t` (-1 outside the slots), made when the slot is empty.
double TypeSlot(int32_t t) {
    // Called for its effect alone: the first type action also brings the system into being.
    System();
    if (!InSlots(t)) return -1;
    double& type = State().types[size_t(t)];
    // `type` refers to the slot itself, so the new identifier is stored as well as returned. The
    // existence test covers a type that code destroyed behind the slot's back.
    if (type < 0 || !Answer(kTypeExists, {type})) type = Made(kTypeCreate, {});
    return type;
}

// The type a slot holds now, -1 when none.
double HeldType(int32_t t) {
    // Makes nothing, unlike TypeSlot: an empty slot hands -1 on to the function being called.
    return InSlots(t) ? State().types[size_t(t)] : -1;
}

// Works on the present system if there is one, so a second call clears and re-depths it. Both slot
// tables are emptied, and later actions fill them with new types and emitters.
void ActionPartsystCreate(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double ps = System();
    kParticlesClear.Call(nullptr, nullptr, {ps});
    kSystemDepth.Call(nullptr, nullptr, {ps, args[0]});
    State().types.fill(-1);
    State().emitters.fill(-1);
}

// Only the system's identifier is dropped here. The next System() call sees -1, makes a new system
// and empties the emitter slots, while the type slots keep their types.
void ActionPartsystDestroy(CInstance*, CInstance*, int, RValue*, RValue&) {
    RActionParticles& s = State();
    if (s.system >= 0) kSystemDestroy.Call(nullptr, nullptr, {s.system});
    s.system = -1;
}

void ActionPartsystClear(CInstance*, CInstance*, int, RValue*, RValue&) {
    // Reads the state directly instead of calling System(), so clearing does not create a system.
    if (State().system >= 0) kParticlesClear.Call(nullptr, nullptr, {State().system});
}

// The older form takes no sprite and no size increase, so the last two size arguments are fixed at
// 0.
void ActionParttypeCreateOld(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double pt = TypeSlot(ArgInt(args[0]));
    kTypeShape.Call(nullptr, nullptr, {pt, args[1]});
    kTypeSize.Call(nullptr, nullptr, {pt, args[2], args[3], 0.0, 0.0});
    kTypeColor2.Call(nullptr, nullptr, {pt, args[4], args[5]});
}

void ActionParttypeCreate(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double pt = TypeSlot(ArgInt(args[0]));
    kTypeShape.Call(nullptr, nullptr, {pt, args[1]});
    // Must follow the shape call, since SetShape resets the sprite to -1 and would undo this one.
    // The flags 1, 0, 0 mean animated, not stretched and no random image.
    kTypeSprite.Call(nullptr, nullptr, {pt, args[2], 1.0, 0.0, 0.0});
    kTypeSize.Call(nullptr, nullptr, {pt, args[3], args[4], args[5], 0.0});
}

void ActionParttypeColor(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double pt = TypeSlot(ArgInt(args[0]));
    // A nonzero args[1] selects a change from the first colour to the second; 0 selects a mix of
    // the two.
    const CBuiltin& colour = ArgInt(args[1]) != 0 ? kTypeColor2 : kTypeColorMix;
    colour.Call(nullptr, nullptr, {pt, args[2], args[3]});
    kTypeAlpha2.Call(nullptr, nullptr, {pt, args[4], args[5]});
}

void ActionParttypeLife(CInstance*, CInstance*, int, RValue* args, RValue&) {
    kTypeLife.Call(nullptr, nullptr, {TypeSlot(ArgInt(args[0])), args[1], args[2]});
}

void ActionParttypeSpeed(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double pt = TypeSlot(ArgInt(args[0]));
    // The action gives friction as a positive number but the function takes an increase, hence the
    // sign change: 0.1 arrives as -0.1.
    kTypeSpeed.Call(nullptr, nullptr, {pt, args[1], args[2], -ArgReal(args[5]), 0.0});
    kTypeDirection.Call(nullptr, nullptr, {pt, args[3], args[4], 0.0, 0.0});
}

void ActionParttypeGravity(CInstance*, CInstance*, int, RValue* args, RValue&) {
    kTypeGravity.Call(nullptr, nullptr, {TypeSlot(ArgInt(args[0])), args[1], args[2]});
}

// The type being set up is made if needed, but the types it gives birth to must already be in
// their slots, otherwise -1 is passed. Each number comes before its type, the reverse of the
// action's own order.
void ActionParttypeSecondary(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double pt = TypeSlot(ArgInt(args[0]));
    kTypeStep.Call(nullptr, nullptr, {pt, args[2], HeldType(ArgInt(args[1]))});
    kTypeDeath.Call(nullptr, nullptr, {pt, args[4], HeldType(ArgInt(args[3]))});
}

// The emitter in slot `e`; -1 when the slot is empty or its emitter was destroyed.
double Emitter(int32_t e) {
    const double ps = System();
    if (!InSlots(e)) return -1;
    // The emitter is looked up in the current system. System() above may just have emptied the
    // slot, so the array is read after it.
    const double em = State().emitters[size_t(e)];
    return em >= 0 && Answer(kEmitterExists, {ps, em}) ? em : -1;
}

void ActionPartemitCreate(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const int32_t e = ArgInt(args[0]);
    double em = Emitter(e);
    // Tested before the slot is written. Emitter() yields -1 both for a bad slot number and for an
    // empty slot, so its result cannot tell them apart.
    if (!InSlots(e)) return;
    const double ps = State().system;
    // A slot whose emitter was destroyed gets a new one, not the old identifier.
    if (em < 0) em = State().emitters[size_t(e)] = Made(kEmitterCreate, {ps});
    // The shape is the action's second argument but follows the four bounds here; the closing 0.0
    // is the distribution.
    kEmitterRegion.Call(nullptr, nullptr,
                        {ps, em, args[2], args[3], args[4], args[5], args[1], 0.0});
}

// The slot keeps its old identifier. Later lookups go through the existence test in Emitter(),
// which then yields -1.
void ActionPartemitDestroy(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double em = Emitter(ArgInt(args[0]));
    if (em >= 0) kEmitterDestroy.Call(nullptr, nullptr, {State().system, em});
}

// Shared by burst and stream, which differ only in the function called. A missing emitter is
// reported and ends the action.
void Emit(const CBuiltin& emit, RValue* args) {
    const double em = Emitter(ArgInt(args[0]));
    if (em < 0) {
        ReportRuntimeError("The particle emitter must first be created.", false);
        return;
    }
    // State().system is current here because Emitter() has already gone through System().
    emit.Call(nullptr, nullptr, {State().system, em, HeldType(ArgInt(args[1])), args[2]});
}

void ActionPartemitBurst(CInstance*, CInstance*, int, RValue* args, RValue&) {
    Emit(kEmitterBurst, args);
}

void ActionPartemitStream(CInstance*, CInstance*, int, RValue* args, RValue&) {
    Emit(kEmitterStream, args);
}

// Passes self and other on, unlike the other actions. Only the position goes through RelativeX and
// RelativeY; kind, size and colour are handed over as given.
void ActionEffect(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    const CBuiltin& effect = ArgFlag(args[5]) ? kEffectAbove : kEffectBelow;
    effect.Call(self, other,
                {args[0], RelativeX(self, ArgReal(args[1])), RelativeY(self, ArgReal(args[2])),
                 args[3], args[4]});
}

constexpr RFunctionBinding kBindings[] = {
    {"action_partsyst_create", ActionPartsystCreate},
    {"action_partsyst_destroy", ActionPartsystDestroy},
    {"action_partsyst_clear", ActionPartsystClear},
    {"action_parttype_create_old", ActionParttypeCreateOld},
    {"action_parttype_create", ActionParttypeCreate},
    {"action_parttype_color", ActionParttypeColor},
    {"action_parttype_life", ActionParttypeLife},
    {"action_parttype_speed", ActionParttypeSpeed},
    {"action_parttype_gravity", ActionParttypeGravity},
    {"action_parttype_secondary", ActionParttypeSecondary},
    {"action_partemit_create", ActionPartemitCreate},
    {"action_partemit_destroy", ActionPartemitDestroy},
    {"action_partemit_burst", ActionPartemitBurst},
    {"action_partemit_stream", ActionPartemitStream},
    {"action_effect", ActionEffect},
};

}  // namespace

// kBindings has static storage, so the rows stay valid after the return.
RBindingTable ActionParticlesBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
