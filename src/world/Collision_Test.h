// Collision tests: instances against points, rectangles, ellipses, lines and
// each other by their bounding boxes and precise masks (scaled and rotated),
// the placement tests, the queries over a target, and the collision phase of
// the step with its handling of solid instances.
#pragma once

#include <cstdint>

#include "world/Room_Run.h"
#include "world/World_State.h"

namespace qr {

struct TMask;

/// Owner values the queries take as targets.
constexpr int32_t kTargetSelf = -1;
constexpr int32_t kTargetOther = -2;
constexpr int32_t kTargetAll = -3;
constexpr int32_t kNoInstance = -4;
constexpr int32_t kFirstInstanceId = 100000;

/// Whether the instance's object is `object` or has it as an ancestor.
bool InFamily(const CInstance& inst, int32_t object);

/// Calls `fn`(instance) for the non-destroyed active instances of `target` in
/// order until it returns true: -3 the active list, 100000 and above the
/// instance with that identifier, an object its family list; other values
/// name nothing. The counts are read once.
template <class Fn>
void VisitTarget(int32_t target, Fn fn) {
    const CRoomState& room = RunningRoom();
    if (target >= kFirstInstanceId) {
        CInstance* i = room.FindById(target);
        if (i && !i->destroyed) fn(*i);
        return;
    }
    const bool all = target == kTargetAll;
    if (!all && target < 0) return;
    const int32_t n = all ? room.InstanceCount() : room.FamilyInstanceCount(target);
    for (int32_t k = 0; k < n; ++k) {
        CInstance* i = all ? room.InstanceAt(k) : room.FamilyInstanceAt(target, k);
        if (i && !i->destroyed && fn(*i)) return;
    }
}

/// The mask the instance collides with: of its mask sprite, else its own
/// sprite, for sub-image Floor(image_index) when the sprite keeps one mask per
/// sub-image. Null when there is none.
const TMask* CollisionMask(const CInstance& inst);

/// The five tests. Each fails at once for a destroyed instance or when the
/// boxes miss; without `precise` the box answer is final; a precise test of an
/// instance without a mask fails.
bool ContainsPoint(const CInstance& inst, bool precise, double px, double py);
/// False for the same instance twice.
bool CollidesWith(const CInstance& a, const CInstance& b, bool precise);
bool OverlapsRectangle(const CInstance& inst, double x1, double y1, double x2, double y2,
                       bool precise);
bool OverlapsEllipse(const CInstance& inst, double x1, double y1, double x2, double y2,
                     bool precise);
bool OverlapsLine(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise);

/// Whether no active solid instance collides (precise) with `inst` placed at
/// (x, y). The instance is moved there and back with SetPosition.
bool PlaceFree(CInstance& inst, double x, double y);
/// The same against every active instance.
bool PlaceEmpty(CInstance& inst, double x, double y);
/// The first instance of `target` colliding (precise) with `inst` placed at
/// (x, y): -3 the active list, an object its family list, an id that instance.
CInstance* InstancePlace(CInstance& inst, double x, double y, int32_t target);
/// Whether `inst` placed at (x, y) collides (precise) with `other`.
bool PlaceMeetsInstance(CInstance& inst, double x, double y, const CInstance& other);

/// The shapes of the queries that do not move anything.
enum ECollisionShape : int32_t { SHAPE_POINT, SHAPE_RECTANGLE, SHAPE_ELLIPSE, SHAPE_LINE };
/// The first instance of `target` (as InstancePlace) that is not destroyed, is
/// not `notMe`, and passes the shape's test. A point uses (x1, y1).
CInstance* CollisionQuery(ECollisionShape shape, double x1, double y1, double x2, double y2,
                          int32_t target, bool precise, const CInstance* notMe);

/// Lists of instances up to `n` long are scanned one by one, longer ones are
/// narrowed through the collision grid first (8 by default). The answers are
/// the same either way; tests compare the two.
void SetCollisionScanLimit(int32_t n);

/// The collision phase of the step: every pair of objects with a collision
/// event, instance by instance, with the solid rules. Stops when a room
/// request becomes pending.
void CollisionEvents();

}  // namespace qr
