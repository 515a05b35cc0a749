// Finding, counting, copying and changing instances, and deactivating and
// activating them.
#include <string>

#include "data/Game_Data.h"
#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "world/Collision_Test.h"
#include "world/Event_Main.h"
#include "world/Function_World.h"

namespace qr {

namespace {

// Script functions that look up, count, copy and change instances, and that move them between the
// room's active and inactive lists. Lookups walk the instances a target stands for through
// VisitTarget, whose callback returns true to stop, while self and other are resolved apart.
// Copying and changing both add a fresh instance and assign the old one over it. Deactivation and
// activation work in two steps: flags are set or cleared first, and ApplyActivation then acts on
// them, so the lists are not rearranged during a walk.
double IdOf(const CInstance* inst) {
    return inst ? double(inst->id) : double(kNoInstance);
}

// Named hands back self or other without asking whether it is destroyed, so functions that count
// or test it do so here; a null pointer counts as not alive.
bool Alive(const CInstance* inst) {
    return inst && !inst->destroyed;
}

// -1 and -2 as the calling and the other instance; null for any other value.
CInstance* Named(int32_t target, CInstance* self, CInstance* other) {
    return target == kTargetSelf ? self : target == kTargetOther ? other : nullptr;
}

// False after reporting when `object` does not exist.
bool CanChangeInto(int32_t object) {
    if (Game().objects.Exists(object)) return true;
    ReportRuntimeError("Asking to change into non-existing object: " + std::to_string(object),
                       false);
    return false;
}

// Turns the instance into one of `object`, keeping its identifier, position,
// motion and variables; the changed instance joins the end of the active list.
void ChangeInstance(CInstance* inst, int32_t object, bool perform) {
    // The destroy event runs first, while the instance is still of its old object, and anything it
    // alters is carried over by the copy below.
    if (perform) PerformEvent(inst, inst, EV_DESTROY, 0);
    CRoomState& room = RunningRoom();
    CInstance* changed = room.AddInstance(object, inst->x, inst->y);
    const int32_t spareId = changed->id;  // taken from the counter, then given up
    // Assign also copies the identifier and the old object, so SetObject must follow it. If the
    // old instance is 100010 and the new one was given 100205, changed now carries 100010, and
    // Reidentify is told the spare 100205 that it was added under.
    changed->Assign(*inst);
    changed->SetObject(object);
    room.Reidentify(changed, spareId);
    // Done after the copy has been made, and before the create event, so that the event runs when
    // the changed instance has taken over.
    inst->MarkDestroyed();
    if (perform) PerformEvent(changed, changed, EV_CREATE, 0);
}

// The instance of `target` (-3 or an object) whose position is nearest to
// (x, y) when `sign` is 1, furthest when it is -1; the first in order wins ties.
CInstance* Extreme(int32_t target, double x, double y, double sign) {
    // An identifier names one instance, not a group to choose from, so the answer is null.
    if (target >= kFirstInstanceId) return nullptr;
    CInstance* best = nullptr;
    // Distances are compared squared, so the nearest search ignores anything 100000 or more away.
    // The furthest search starts from -1, which lets an instance at distance 0 still be chosen.
    double bestValue = sign > 0 ? 10000000000.0 : -1.0;
    VisitTarget(target, [&](CInstance& i) {
        const double d = (i.x - x) * (i.x - x) + (i.y - y) * (i.y - y);
        // Multiplying by sign turns the comparison round for the furthest: with 9 as the best so
        // far and 25 found, -25 < -9 holds and 25 takes its place.
        if (d * sign < bestValue * sign) {
            bestValue = d;
            best = &i;
        }
        return false;
    });
    return best;
}

// Whether the instance lies entirely outside the rectangle: by its box when it
// has a shape, by its position otherwise.
bool OutsideRegion(const CInstance& i, double l, double t, double w, double h) {
    // The comparisons are strict, so a box that just touches the edge is not outside: with l 0 and
    // w 100, a left side of 100 still belongs to the region.
    if (i.HasShape())
        return i.bbox_right < l || l + w < i.bbox_left || i.bbox_bottom < t || t + h < i.bbox_top;
    return i.x < l || l + w < i.x || i.y < t || t + h < i.y;
}

template <class Fn>
void ForEachActive(Fn fn) {
    const CRoomState& room = RunningRoom();
    // The count is fixed before the walk. Function_PositionChange relies on this: changed
    // instances join the end of the list, often at the same point, and would otherwise be met and
    // changed again.
    const int32_t n = room.InstanceCount();
    for (int32_t k = 0; k < n; ++k) fn(*room.InstanceAt(k));
}

template <class Fn>
void ForEachInactive(Fn fn) {
    const CRoomState& room = RunningRoom();
    // The callbacks used here only clear flags, so the inactive list keeps its order until
    // ApplyActivation is called.
    const int32_t n = room.InactiveCount();
    for (int32_t k = 0; k < n; ++k) fn(*room.InactiveAt(k));
}

void Function_InstanceFind(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const int32_t target = ArgInt(args[0]);
    int32_t n = ArgInt(args[1]);
    CInstance* found = nullptr;
    // An identifier matches one instance at most, so only index 0 can succeed; any other index
    // becomes -1, which skips the search just as a negative argument does.
    if (target >= kFirstInstanceId && n != 0) n = -1;
    if (n >= 0)
        VisitTarget(target, [&](CInstance& i) {
            // The index counts down to the wanted instance: with n 2 the visits see 2, 1 and 0,
            // and the third is taken. Returning true then ends the walk.
            if (n-- == 0) found = &i;
            return found != nullptr;
        });
    ResultReal(result, IdOf(found));
}

void Function_InstanceExists(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    const int32_t target = ArgInt(args[0]);
    // For other targets the first instance visited settles the answer, as its callback sets the
    // flag and stops the walk in one expression.
    bool any = false;
    if (target == kTargetSelf || target == kTargetOther)
        any = Alive(Named(target, self, other));
    else
        VisitTarget(target, [&](CInstance&) { return any = true; });
    ResultFlag(result, any);
}

void Function_InstanceNumber(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    const int32_t target = ArgInt(args[0]);
    // For other targets the callback counts and then returns false, so that the walk goes on to
    // the end.
    int32_t count = 0;
    if (target == kTargetSelf || target == kTargetOther)
        count = Alive(Named(target, self, other)) ? 1 : 0;
    else
        VisitTarget(target, [&](CInstance&) { return ++count, false; });
    ResultReal(result, double(count));
}

void Function_InstanceNearest(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    // The search is not told who is calling, so an instance that asks about its own object can get
    // itself as the answer.
    ResultReal(result, IdOf(Extreme(ArgInt(args[2]), ArgReal(args[0]), ArgReal(args[1]), 1)));
}

void Function_InstanceFurthest(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ResultReal(result, IdOf(Extreme(ArgInt(args[2]), ArgReal(args[0]), ArgReal(args[1]), -1)));
}

void Function_InstanceCopy(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    ResultReal(result, double(kNoInstance));
    if (!self) return;
    CInstance* copy = RunningRoom().AddInstance(self->object_index, self->x, self->y);
    // Assign overwrites the new identifier with the original's, so it is saved here and put back;
    // otherwise two instances would share one. The saved value is also the answer, which spares
    // reading the copy after its create event.
    const int32_t id = copy->id;
    copy->Assign(*self);
    copy->id = id;
    if (ArgFlag(args[0])) PerformEvent(copy, copy, EV_CREATE, 0);
    ResultReal(result, double(id));
}

void Function_InstanceChange(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    const int32_t object = ArgInt(args[0]);
    // The object is checked first, so a wrong one is reported even when there is no calling
    // instance.
    if (CanChangeInto(object) && self) ChangeInstance(self, object, ArgFlag(args[1]));
}

void Function_InstanceSprite(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    const int32_t sprite = ArgInt(args[0]);
    // A missing sprite is reported and the instance keeps the one it has.
    if (!Game().sprites.Exists(sprite)) {
        ReportRuntimeError("Setting instance to non-existing sprite: " + std::to_string(sprite),
                           false);
        return;
    }
    if (self) self->SetSprite(sprite);
}

void Function_PositionChange(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double x = ArgReal(args[0]), y = ArgReal(args[1]);
    const int32_t object = ArgInt(args[2]);
    const bool perform = ArgFlag(args[3]);
    // Checked once before the walk, so a missing object gives one report and not one for each
    // instance at the point.
    if (!CanChangeInto(object)) return;
    ForEachActive([&](CInstance& i) {
        if (ContainsPoint(i, true, x, y)) ChangeInstance(&i, object, perform);
    });
}

void Function_InstanceDeactivateAll(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    ForEachActive([](CInstance& i) { i.deactivated = true; });
    // Clearing the flag again before ApplyActivation spares the calling instance from leaving the
    // active list at all.
    if (self && ArgFlag(args[0])) self->deactivated = false;
    RunningRoom().ApplyActivation();
}

void Function_InstanceDeactivateObject(CInstance* self, CInstance* other, int, RValue* args,
                                       RValue&) {
    const int32_t target = ArgInt(args[0]);
    CRoomState& room = RunningRoom();
    if (target == kTargetSelf || target == kTargetOther) {
        if (CInstance* named = Named(target, self, other)) named->deactivated = true;
    } else if (target == kTargetAll) {
        ForEachActive([](CInstance& i) { i.deactivated = true; });
    } else if (target >= kFirstInstanceId) {
        // The old flag is kept in the expression so that an instance already marked for
        // deactivation is not unmarked for having another identifier.
        ForEachActive([&](CInstance& i) { i.deactivated = i.deactivated || i.id == target; });
    } else {
        // The remaining targets are objects, taken by family; only flags change in the loop, so
        // the indices stay valid.
        const int32_t n = room.FamilyInstanceCount(target);
        for (int32_t k = 0; k < n; ++k) room.FamilyInstanceAt(target, k)->deactivated = true;
    }
    room.ApplyActivation();
}

void Function_InstanceDeactivateRegion(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    const double l = ArgReal(args[0]), t = ArgReal(args[1]), w = ArgReal(args[2]),
                 h = ArgReal(args[3]);
    const bool inside = ArgFlag(args[4]);
    ForEachActive([&](CInstance& i) {
        // With inside set, instances that are not outside are marked; with it clear, those outside
        // are. For l 10 and w 20, a shapeless instance at x 35 is outside, so it is marked only
        // when inside is clear.
        if (OutsideRegion(i, l, t, w, h) != inside) i.deactivated = true;
    });
    if (self && ArgFlag(args[5])) self->deactivated = false;
    RunningRoom().ApplyActivation();
}

void Function_InstanceActivateAll(CInstance*, CInstance*, int, RValue*, RValue&) {
    ForEachInactive([](CInstance& i) { i.deactivated = false; });
    RunningRoom().ApplyActivation();
}

void Function_InstanceActivateObject(CInstance* self, CInstance* other, int, RValue* args,
                                     RValue&) {
    const int32_t target = ArgInt(args[0]);
    if (target == kTargetSelf || target == kTargetOther) {
        // The calling or other instance is at hand already, so its flag is cleared without
        // searching the inactive list.
        if (CInstance* named = Named(target, self, other)) named->deactivated = false;
    } else {
        ForEachInactive([&](CInstance& i) {
            // Tried in this order: every instance, then one identifier, then an object's family.
            // The family test is made on each instance because the walk is over the inactive list.
            const bool named = target == kTargetAll ||
                               (target >= kFirstInstanceId ? i.id == target : InFamily(i, target));
            if (named) i.deactivated = false;
        });
    }
    RunningRoom().ApplyActivation();
}

void Function_InstanceActivateRegion(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double l = ArgReal(args[0]), t = ArgReal(args[1]), w = ArgReal(args[2]),
                 h = ArgReal(args[3]);
    const bool inside = ArgFlag(args[4]);
    ForEachInactive([&](CInstance& i) {
        // The same rule as for deactivating a region, applied to the inactive list and clearing
        // the flag; instances that do not match stay inactive.
        if (OutsideRegion(i, l, t, w, h) != inside) i.deactivated = false;
    });
    RunningRoom().ApplyActivation();
}

constexpr RFunctionBinding kBindings[] = {
    {"instance_find", Function_InstanceFind},
    {"instance_exists", Function_InstanceExists},
    {"instance_number", Function_InstanceNumber},
    {"instance_nearest", Function_InstanceNearest},
    {"instance_furthest", Function_InstanceFurthest},
    {"instance_copy", Function_InstanceCopy},
    {"instance_change", Function_InstanceChange},
    {"instance_sprite", Function_InstanceSprite},
    {"position_change", Function_PositionChange},
    {"instance_deactivate_all", Function_InstanceDeactivateAll},
    {"instance_deactivate_object", Function_InstanceDeactivateObject},
    {"instance_deactivate_region", Function_InstanceDeactivateRegion},
    {"instance_activate_all", Function_InstanceActivateAll},
    {"instance_activate_object", Function_InstanceActivateObject},
    {"instance_activate_region", Function_InstanceActivateRegion},
};

}  // namespace

// Supplies the static table above to whoever registers the functions; the helpers stay private to
// the unnamed namespace.
RBindingTable InstanceBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
