// The placement and collision queries: place_*, instance_place,
// instance_position, position_* and collision_*.
#include "lang/Function_Args.h"
#include "world/Collision_Test.h"
#include "world/Function_World.h"
#include "world/World_Instances.h"

namespace qr {

namespace {

// Answers the collision questions of scripts by turning their arguments into calls of the shared
// collision tests. The place_ functions and instance_place try the calling instance at another
// position, the position_ functions and instance_position look at a single point, and the
// collision_ functions search a shape through Query. Searches give an instance or null, which
// becomes an identifier, kNoInstance or a flag. The bindings at the end connect script names to
// these functions.
double IdOf(const CInstance* inst) {
    return inst ? double(inst->id) : double(kNoInstance);
}

// Self or other where a query takes -1 and -2 as themselves; null otherwise.
CInstance* Named(int32_t target, CInstance* self, CInstance* other) {
    // Null has two meanings: the target is neither -1 nor -2, or that instance is absent. Callers
    // therefore test the target first and then read null as an absent instance.
    return target == kTargetSelf ? self : target == kTargetOther ? other : nullptr;
}

// The queries that end in (object, precise, not me).
void Query(ECollisionShape shape, double x1, double y1, double x2, double y2, CInstance* self,
           const RValue* last3, RValue& result) {
    // last3 points at the first of the three closing arguments. With "not me" set the calling
    // instance is left out of the search; with no calling instance nothing is left out.
    const CInstance* notMe = ArgFlag(last3[2]) ? self : nullptr;
    result =
        IdOf(CollisionQuery(shape, x1, y1, x2, y2, ArgInt(last3[0]), ArgFlag(last3[1]), notMe));
}

void Function_PlaceFree(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    // Without a calling instance there is nothing to place, and result is left as it came in.
    if (self) ResultFlag(result, PlaceFree(*self, ArgReal(args[0]), ArgReal(args[1])));
}

void Function_PlaceEmpty(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    if (self) ResultFlag(result, PlaceEmpty(*self, ArgReal(args[0]), ArgReal(args[1])));
}

void Function_PlaceMeeting(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    if (!self) return;
    const int32_t target = ArgInt(args[2]);
    const double x = ArgReal(args[0]), y = ArgReal(args[1]);
    // These two targets depend on who is calling, and the search below is not given other, so they
    // are resolved here and tested as one pair. For -1 the calling instance is both the one moved
    // and the one met.
    if (target == kTargetSelf || target == kTargetOther) {
        const CInstance* named = Named(target, self, other);
        ResultFlag(result, named && PlaceMeetsInstance(*self, x, y, *named));
        return;
    }
    ResultFlag(result, InstancePlace(*self, x, y, target) != nullptr);
}

void Function_InstancePlace(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    // Set first, so that a call without a calling instance still answers with no instance.
    ResultReal(result, double(kNoInstance));
    if (self)
        ResultReal(result,
                   IdOf(InstancePlace(*self, ArgReal(args[0]), ArgReal(args[1]), ArgInt(args[2]))));
}

void Function_InstancePosition(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const double x = ArgReal(args[0]), y = ArgReal(args[1]);
    // A point is passed as a shape whose two corners coincide. The test is precise and excludes
    // nobody, so the calling instance itself can be the answer.
    ResultReal(result,
               IdOf(CollisionQuery(SHAPE_POINT, x, y, x, y, ArgInt(args[2]), true, nullptr)));
}

void Function_PositionEmpty(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const double x = ArgReal(args[0]), y = ArgReal(args[1]);
    // Searches among all instances, so the position is empty only when nothing at all is found
    // there, the calling instance included.
    ResultFlag(result,
               CollisionQuery(SHAPE_POINT, x, y, x, y, kTargetAll, true, nullptr) == nullptr);
}

void Function_PositionMeeting(CInstance* self, CInstance* other, int, RValue* args,
                              RValue& result) {
    const double x = ArgReal(args[0]), y = ArgReal(args[1]);
    const int32_t target = ArgInt(args[2]);
    if (target == kTargetSelf || target == kTargetOther) {
        const CInstance* named = Named(target, self, other);
        // The named instance is tested directly instead of being searched for; if it is absent the
        // answer is false.
        ResultFlag(result, named && ContainsPoint(*named, true, x, y));
        return;
    }
    ResultFlag(result, CollisionQuery(SHAPE_POINT, x, y, x, y, target, true, nullptr) != nullptr);
}

void Function_PositionDestroy(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double x = ArgReal(args[0]), y = ArgReal(args[1]);
    const CRoomState& room = RunningRoom();
    // The count is taken once, so entries added beyond it while instances are being destroyed are
    // not visited. A slot that yields null is passed over.
    const int32_t count = room.InstanceCount();
    for (int32_t k = 0; k < count; ++k) {
        CInstance* inst = room.InstanceAt(k);
        if (inst && ContainsPoint(*inst, true, x, y)) DestroyInstance(inst);
    }
}

void Function_CollisionPoint(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    const double x = ArgReal(args[0]), y = ArgReal(args[1]);
    // The offset skips the coordinates to reach the three closing arguments: 2 after a point, 3
    // after a centre and radius, 4 after two pairs.
    Query(SHAPE_POINT, x, y, x, y, self, args + 2, result);
}

void Function_CollisionRectangle(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    Query(SHAPE_RECTANGLE, ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]),
          self, args + 4, result);
}

void Function_CollisionCircle(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    // A circle is searched as the ellipse within its bounding square: centre 100, 50 and radius 10
    // give the corners 90, 40 and 110, 60.
    const double x = ArgReal(args[0]), y = ArgReal(args[1]), r = ArgReal(args[2]);
    Query(SHAPE_ELLIPSE, x - r, y - r, x + r, y + r, self, args + 3, result);
}

void Function_CollisionEllipse(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    Query(SHAPE_ELLIPSE, ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]),
          self, args + 4, result);
}

void Function_CollisionLine(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    // The two pairs are the ends of the line here, not the corners of a box, so their pairing
    // matters.
    Query(SHAPE_LINE, ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3]), self,
          args + 4, result);
}

constexpr RFunctionBinding kBindings[] = {
    {"place_free", Function_PlaceFree},
    {"place_empty", Function_PlaceEmpty},
    {"place_meeting", Function_PlaceMeeting},
    {"collision_point", Function_CollisionPoint},
    {"collision_rectangle", Function_CollisionRectangle},
    {"collision_circle", Function_CollisionCircle},
    {"collision_ellipse", Function_CollisionEllipse},
    {"collision_line", Function_CollisionLine},
    {"instance_position", Function_InstancePosition},
    {"instance_place", Function_InstancePlace},
    {"position_empty", Function_PositionEmpty},
    {"position_meeting", Function_PositionMeeting},
    {"position_destroy", Function_PositionDestroy},
};

}  // namespace

// Hands out the static table above; a new query becomes callable by adding its name there.
RBindingTable CollisionBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
