// The placement and collision queries: place_*, instance_place,
// instance_position, position_* and collision_*.
#include "world/Collision_Test.h"
#include "world/Function_World.h"
#include "world/World_Instances.h"

namespace qr {

namespace {

double Truth(bool v) {
    return v ? 1.0 : 0.0;
}

double IdOf(const CInstance* inst) {
    return inst ? double(inst->id) : double(kNoInstance);
}

// Self or other where a query takes -1 and -2 as themselves; null otherwise.
CInstance* Named(int32_t target, CInstance* self, CInstance* other) {
    return target == kTargetSelf ? self : target == kTargetOther ? other : nullptr;
}

// The queries that end in (object, precise, not me).
void Query(ECollisionShape shape, double x1, double y1, double x2, double y2, CInstance* self,
           const RValue* last3, RValue& result) {
    const CInstance* notMe = ArgFlag(last3[2]) ? self : nullptr;
    result =
        IdOf(CollisionQuery(shape, x1, y1, x2, y2, ArgInt(last3[0]), ArgFlag(last3[1]), notMe));
}

}  // namespace

void Function_PlaceFree(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    if (self) result = Truth(PlaceFree(*self, args[0].Real(), args[1].Real()));
}

void Function_PlaceEmpty(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    if (self) result = Truth(PlaceEmpty(*self, args[0].Real(), args[1].Real()));
}

void Function_PlaceMeeting(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    if (!self) return;
    const int32_t target = ArgInt(args[2]);
    const double x = args[0].Real(), y = args[1].Real();
    if (target == kTargetSelf || target == kTargetOther) {
        const CInstance* named = Named(target, self, other);
        result = Truth(named && PlaceMeetsInstance(*self, x, y, *named));
        return;
    }
    result = Truth(InstancePlace(*self, x, y, target) != nullptr);
}

void Function_InstancePlace(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    result = double(kNoInstance);
    if (self) result = IdOf(InstancePlace(*self, args[0].Real(), args[1].Real(), ArgInt(args[2])));
}

void Function_InstancePosition(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const double x = args[0].Real(), y = args[1].Real();
    result = IdOf(CollisionQuery(SHAPE_POINT, x, y, x, y, ArgInt(args[2]), true, nullptr));
}

void Function_PositionEmpty(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const double x = args[0].Real(), y = args[1].Real();
    result = Truth(CollisionQuery(SHAPE_POINT, x, y, x, y, kTargetAll, true, nullptr) == nullptr);
}

void Function_PositionMeeting(CInstance* self, CInstance* other, int, RValue* args,
                              RValue& result) {
    const double x = args[0].Real(), y = args[1].Real();
    const int32_t target = ArgInt(args[2]);
    if (target == kTargetSelf || target == kTargetOther) {
        const CInstance* named = Named(target, self, other);
        result = Truth(named && ContainsPoint(*named, true, x, y));
        return;
    }
    result = Truth(CollisionQuery(SHAPE_POINT, x, y, x, y, target, true, nullptr) != nullptr);
}

void Function_PositionDestroy(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double x = args[0].Real(), y = args[1].Real();
    const CRoomState& room = RunningRoom();
    const int32_t count = room.InstanceCount();
    for (int32_t k = 0; k < count; ++k) {
        CInstance* inst = room.InstanceAt(k);
        if (inst && ContainsPoint(*inst, true, x, y)) DestroyInstance(inst);
    }
}

void Function_CollisionPoint(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    const double x = args[0].Real(), y = args[1].Real();
    Query(SHAPE_POINT, x, y, x, y, self, args + 2, result);
}

void Function_CollisionRectangle(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    Query(SHAPE_RECTANGLE, args[0].Real(), args[1].Real(), args[2].Real(), args[3].Real(), self,
          args + 4, result);
}

void Function_CollisionCircle(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    const double x = args[0].Real(), y = args[1].Real(), r = args[2].Real();
    Query(SHAPE_ELLIPSE, x - r, y - r, x + r, y + r, self, args + 3, result);
}

void Function_CollisionEllipse(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    Query(SHAPE_ELLIPSE, args[0].Real(), args[1].Real(), args[2].Real(), args[3].Real(), self,
          args + 4, result);
}

void Function_CollisionLine(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    Query(SHAPE_LINE, args[0].Real(), args[1].Real(), args[2].Real(), args[3].Real(), self,
          args + 4, result);
}

}  // namespace qr
