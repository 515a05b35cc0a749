// Motion of the calling instance: snapping, wrapping, random places, contact,
// leaving other instances, bouncing, setting and adding motion, and distances.
#include <algorithm>
#include <cmath>

#include "lang/Function_Args.h"
#include "support/Support_Random.h"
#include "world/Collision_Test.h"
#include "world/Function_World.h"

namespace qr {

namespace {

// Moves the calling instance through its setters, or writes a measured number to the result. The
// bound functions read their arguments and pass the work that a solid and an all variant share to
// MoveContact, MoveOutside and MoveBounce, with a flag that IsFree turns into the collision test.
// These helpers probe places relative to the instance's current position, so their order of
// testing and stepping decides where it stops. Without a calling instance nothing moves, and the
// table at the end ties script names to functions.
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
// The answer when there is nothing to measure. It is also the largest distance that
// DistanceToObject reports, since the search for the minimum starts from it.
constexpr double kFar = 1000000;

bool IsFree(CInstance& inst, bool all, double x, double y) {
    return all ? PlaceEmpty(inst, x, y) : PlaceFree(inst, x, y);
}

// A whole place on one axis: min + a random whole number below max - min,
// snapped down to the grid when snap > 0. An axis with no room keeps its minimum.
double RandomPlace(double min, double max, int32_t snap) {
    double v = min;
    // The cap keeps the room on the axis within what uint32_t can hold, since converting a larger
    // double is undefined.
    if (max > min) v += GameRandom().Below(uint32_t(std::min(max - min, 4294967295.0)));
    // floor rounds towards lower numbers on both sides of zero: with snap 16, 37 becomes 32 and -5
    // becomes -16.
    return snap > 0 ? snap * std::floor(v / snap) : v;
}

void MoveRandom(CInstance& inst, int32_t hs, int32_t vs) {
    const CRoom& room = RunningRoom().room;
    double xmin = 0, xmax = room.width, ymin = 0, ymax = room.height;
    // The limits are for the instance's position, chosen so that its box stays in the room. With x
    // 100, a box from 84 to 115 and a room 640 wide, xmin is 16 and xmax is 625. The draw stays
    // below xmax, so at most x is 624 and the box ends at 639, the last column.
    if (inst.HasShape()) {
        xmin = std::nearbyint(inst.x - inst.bbox_left);
        xmax = std::nearbyint(room.width + inst.x - inst.bbox_right);
        ymin = std::nearbyint(inst.y - inst.bbox_top);
        ymax = std::nearbyint(room.height + inst.y - inst.bbox_bottom);
    }
    // A crowded room may offer no free place, so the search gives up after 100 draws and leaves
    // the instance where it was.
    for (int tries = 0; tries < 100; ++tries) {
        const double nx = RandomPlace(xmin, xmax, hs);
        const double ny = RandomPlace(ymin, ymax, vs);
        if (PlaceFree(inst, nx, ny)) {
            inst.SetPosition(nx, ny);
            return;
        }
    }
}

// Steps are one unit long, so a distance is also a count of steps. Zero or a negative distance
// means 1000 steps, not an endless walk.
int32_t Steps(double maxdist) {
    return maxdist > 0 ? RealToInt32(maxdist) : 1000;
}

// Looks one step ahead before taking it, so the instance ends on the last free place before the
// obstacle. An instance that already overlaps something stays put. The sine is negated because y
// grows downwards: direction 90 gives a step of (0, -1), straight up.
void MoveContact(CInstance& inst, bool all, double dir, double maxdist) {
    const int32_t n = Steps(maxdist);
    const double dx = std::cos(dir * kDegToRad), dy = -std::sin(dir * kDegToRad);
    if (!IsFree(inst, all, inst.x, inst.y)) return;
    for (int32_t k = 0; k < n && IsFree(inst, all, inst.x + dx, inst.y + dy); ++k)
        inst.SetPosition(inst.x + dx, inst.y + dy);
}

// The reverse of MoveContact: it steps first and tests afterwards, stopping at the first free
// place. If the steps run out, the instance stays at the last place reached, even though it is
// still blocked.
void MoveOutside(CInstance& inst, bool all, double dir, double maxdist) {
    const int32_t n = Steps(maxdist);
    const double dx = std::cos(dir * kDegToRad), dy = -std::sin(dir * kDegToRad);
    if (IsFree(inst, all, inst.x, inst.y)) return;
    for (int32_t k = 0; k < n; ++k) {
        inst.SetPosition(inst.x + dx, inst.y + dy);
        if (IsFree(inst, all, inst.x, inst.y)) return;
    }
}

// Turns the angle in steps of 10 degrees until the move at the instance's
// speed from (x0, y0) is free; each blocked angle counts as a collision.
double FreeAngle(CInstance& inst, bool all, double angle, double turn, double x0, double y0,
                 bool& collided) {
    for (int k = 0; k < 35; ++k) {
        angle += turn;
        const double a = angle * kDegToRad;
        if (IsFree(inst, all, x0 + std::cos(a) * inst.speed, y0 - std::sin(a) * inst.speed)) break;
        collided = true;
    }
    return angle;
}

// Probes start from a position the instance can move from: when it already overlaps something, it
// first returns to its previous position, and that alone counts as a collision.
void MoveBounce(CInstance& inst, bool all, bool advanced) {
    bool collided = false;
    if (!IsFree(inst, all, inst.x, inst.y)) {
        inst.Settle();
        inst.SetPosition(inst.xprevious, inst.yprevious);
        collided = true;
    }
    const double x0 = inst.x, y0 = inst.y;
    if (advanced) {
        const double base = 10 * std::nearbyint(inst.direction / 10);
        const double a1 = FreeAngle(inst, all, base, -10, x0, y0, collided);
        const double a2 = FreeAngle(inst, all, base, 10, x0, y0, collided);
        // Both searches start from the same base, and the sum mirrors the heading about the
        // surface they found. Heading 300, down and right onto a floor, may become free at 180 one
        // way and at 360 the other: 180 + 360 + 180 - 300 is 420, the same heading as 60, up and
        // right.
        if (collided) inst.SetDirection(a1 + a2 + 180 - base);
        return;
    }
    const bool h = !IsFree(inst, all, inst.x + inst.hspeed, inst.y);
    const bool v = !IsFree(inst, all, inst.x, inst.y + inst.vspeed);
    const bool d = !IsFree(inst, all, inst.x + inst.hspeed, inst.y + inst.vspeed);
    // Blocked on both axes means a corner pocket. Blocked only on the diagonal means the tip of a
    // corner, where neither axis alone shows the hit; both cases send the instance straight back.
    if ((h && v) || (!h && !v && d)) {
        inst.SetHSpeed(-inst.hspeed);
        inst.SetVSpeed(-inst.vspeed);
    } else if (h) {
        inst.SetHSpeed(-inst.hspeed);
    } else if (v) {
        inst.SetVSpeed(-inst.vspeed);
    }
}

// The gap between two whole ranges: 0 when they overlap.
double Gap(int32_t lowA, int32_t highA, int32_t lowB, int32_t highB) {
    // Converting to double before subtracting avoids integer overflow. Ranges 10..20 and 25..30
    // give 5, and the opposite order gives -5; the caller squares the gap, so its sign does not
    // matter.
    if (highA < lowB) return double(lowB) - highA;
    if (highB < lowA) return double(highB) - lowA;
    return 0;
}

void Function_MoveRandom(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) MoveRandom(*self, ArgInt(args[0]), ArgInt(args[1]));
}

void Function_PlaceSnapped(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    if (!self) return;
    const double hs = ArgReal(args[0]), vs = ArgReal(args[1]);
    // A snap of zero or less switches the test off for that axis. The tolerance absorbs rounding
    // errors: with snap 16, 32.0005 counts as snapped and 32.5 does not.
    const auto off = [](double v, double snap) {
        return snap > 0 && std::fabs(v - std::nearbyint(v / snap) * snap) >= 0.001;
    };
    ResultReal(result, off(self->x, hs) || off(self->y, vs) ? 0.0 : 1.0);
}

void Function_MoveSnap(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    const double hs = ArgReal(args[0]), vs = ArgReal(args[1]);
    double x = self->x, y = self->y;
    if (hs > 0) x = std::nearbyint(x / hs) * hs;
    if (vs > 0) y = std::nearbyint(y / vs) * vs;
    self->SetPosition(x, y);
}

void Function_MoveTowardsPoint(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    // The offset to the point serves as a temporary speed that gives the direction. The wanted
    // speed must be set last, or the instance would keep the whole offset as its speed.
    self->SetHSpeed(ArgReal(args[0]) - self->x);
    self->SetVSpeed(ArgReal(args[1]) - self->y);
    self->SetSpeed(ArgReal(args[2]));
}

void Function_MoveContact(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    if (PlaceFree(*self, self->x, self->y))
        MoveContact(*self, false, ArgReal(args[0]), -1);
    else
        MoveOutside(*self, false, ArgReal(args[0]), -1);
}

void Function_MoveContactSolid(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) MoveContact(*self, false, ArgReal(args[0]), ArgReal(args[1]));
}

void Function_MoveContactAll(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) MoveContact(*self, true, ArgReal(args[0]), ArgReal(args[1]));
}

void Function_MoveOutsideSolid(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) MoveOutside(*self, false, ArgReal(args[0]), ArgReal(args[1]));
}

void Function_MoveOutsideAll(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) MoveOutside(*self, true, ArgReal(args[0]), ArgReal(args[1]));
}

void Function_MoveBounceSolid(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) MoveBounce(*self, false, ArgFlag(args[0]));
}

void Function_MoveBounceAll(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) MoveBounce(*self, true, ArgFlag(args[0]));
}

void Function_MoveWrap(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    const CRoom& room = RunningRoom().room;
    const double m = ArgReal(args[2]), w = room.width, h = room.height;
    if (ArgFlag(args[0])) {
        // The shift covers the room and the margin on both sides. With width 640 and margin 16, x
        // -20 becomes 652, which is below 656, so the next test does not send it back. One call
        // shifts an axis by one span at most.
        if (self->x < -m) self->SetPosition(self->x + w + 2 * m, self->y);
        if (self->x > w + m) self->SetPosition(self->x - w - 2 * m, self->y);
    }
    if (ArgFlag(args[1])) {
        if (self->y < -m) self->SetPosition(self->x, self->y + h + 2 * m);
        if (self->y > h + m) self->SetPosition(self->x, self->y - h - 2 * m);
    }
}

void Function_MotionSet(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    self->SetDirection(ArgReal(args[0]));
    self->SetSpeed(ArgReal(args[1]));
}

void Function_MotionAdd(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) self->AddMotion(ArgReal(args[0]), ArgReal(args[1]));
}

void Function_DistanceToPoint(CInstance* self, CInstance*, int, RValue* args, RValue& result) {
    if (!self) return;
    const double px = ArgReal(args[0]), py = ArgReal(args[1]);
    const auto gap = [](double p, int32_t low, int32_t high) {
        return p > high ? p - high : p < low ? p - low : 0.0;
    };
    ResultReal(result, std::hypot(gap(px, self->bbox_left, self->bbox_right),
                                  gap(py, self->bbox_top, self->bbox_bottom)));
}

void Function_DistanceToObject(CInstance* self, CInstance* other, int, RValue* args,
                               RValue& result) {
    // Set before the check below, so a call without a calling instance still has an answer.
    ResultReal(result, kFar);
    if (!self) return;
    double best = kFar;
    const auto measure = [&](const CInstance& o) {
        if (&o == self || o.destroyed) return false;
        const double dx = Gap(self->bbox_left, self->bbox_right, o.bbox_left, o.bbox_right);
        const double dy = Gap(self->bbox_top, self->bbox_bottom, o.bbox_top, o.bbox_bottom);
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
        return false;
    };
    const int32_t target = ArgInt(args[0]);
    // The other instance is known here as a parameter and is not passed to VisitTarget, so this
    // target is measured directly.
    if (target == kTargetOther) {
        if (other) measure(*other);
    } else {
        VisitTarget(target, measure);
    }
    ResultReal(result, best);
}

constexpr RFunctionBinding kBindings[] = {
    {"move_random", Function_MoveRandom},
    {"place_snapped", Function_PlaceSnapped},
    {"move_snap", Function_MoveSnap},
    {"move_towards_point", Function_MoveTowardsPoint},
    {"move_contact", Function_MoveContact},
    {"move_contact_solid", Function_MoveContactSolid},
    {"move_contact_all", Function_MoveContactAll},
    {"move_outside_solid", Function_MoveOutsideSolid},
    {"move_outside_all", Function_MoveOutsideAll},
    {"move_bounce", Function_MoveBounceSolid},
    {"move_bounce_solid", Function_MoveBounceSolid},
    {"move_bounce_all", Function_MoveBounceAll},
    {"move_wrap", Function_MoveWrap},
    {"motion_set", Function_MotionSet},
    {"motion_add", Function_MotionAdd},
    {"distance_to_point", Function_DistanceToPoint},
    {"distance_to_object", Function_DistanceToObject},
};

}  // namespace

RBindingTable MotionBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
