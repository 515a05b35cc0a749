/*
 * Tests instances against each other and against points, rectangles, ellipses and lines, and runs
 * the collision events between pairs of objects. The tests go from cheap to exact: the destroyed
 * flag, the bounding boxes, then the mask cells in the shared area. Searches scan short lists
 * directly and narrow long ones through the collision grid, restoring list order where the first
 * match counts. Place tests move the instance, test it and move it back, while the event phase
 * really moves instances and must expect events to change the lists under it.
 */
#include "world/Collision_Test.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/Game_Data.h"
#include "support/Support_Real.h"
#include "world/Collision_Grid.h"
#include "world/Event_Main.h"
#include "world/Path_Run.h"
#include "world/World_State.h"

namespace qr {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
// Lists up to this long are scanned; longer ones go through the grid.
int32_t g_scanLimit = 8;
// Coordinates are kept well inside int32 so that box arithmetic cannot overflow.
constexpr int64_t kCoordLimit = 1 << 29;

// The clamp limits a result to 2^29 = 536870912 either way, so the sum or difference of two
// results stays within 2^30.
int32_t Whole(double v) {
    return int32_t(std::clamp<int64_t>(RealToInt64(v), -kCoordLimit, kCoordLimit));
}

// An inclusive integer rectangle.
struct RBox {
    int32_t left, top, right, bottom;
};

RBox BoxOf(const CInstance& i) {
    return {i.bbox_left, i.bbox_top, i.bbox_right, i.bbox_bottom};
}

// How room pixels map into an instance's mask.
struct RMaskView {
    const TMask* mask = nullptr;
    // ix, iy is the instance's position in whole pixels, ox, oy the sprite's origin and sx, sy the
    // scales; c and s turn a room offset back into the unrotated image.
    double ix = 0, iy = 0, ox = 0, oy = 0, sx = 1, sy = 1, c = 1, s = 0;
    bool rotated = false;
    // All scales 1 and no angle: mask column = room x + dx, row = room y + dy.
    bool plain = false;
    int32_t dx = 0, dy = 0;

    // Must return true before Cell, Bit or Pixel is used, since they read the mask unchecked. The
    // sprite needs no null test here because CollisionMask gives no mask without one.
    bool Make(const CInstance& inst) {
        mask = CollisionMask(inst);
        if (!mask) return false;
        const CSprite* spr = Game().sprites.Get(inst.CollisionSprite());
        // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5
        // becomes 4.
        ix = std::nearbyint(inst.x);
        iy = std::nearbyint(inst.y);
        ox = spr->xorig;
        oy = spr->yorig;
        sx = inst.image_xscale;
        sy = inst.image_yscale;
        rotated = inst.image_angle != 0;
        if (rotated) {
            c = std::cos(-inst.image_angle * kDegToRad);
            s = std::sin(-inst.image_angle * kDegToRad);
        }
        // The limit on the position keeps the conversions to int32 below defined; an instance
        // farther out, or at NaN, takes the general mapping.
        plain = !rotated && sx == 1 && sy == 1 && std::fabs(ix) < double(kCoordLimit) &&
                std::fabs(iy) < double(kCoordLimit);
        if (plain) {
            // With the origin at 16 and the instance at x = 100, dx is -84, so room column 90
            // reads mask column 6.
            dx = spr->xorig - int32_t(ix);
            dy = spr->yorig - int32_t(iy);
        }
        return true;
    }

    // The range is checked while the values are still doubles: a scale of 0 yields infinity or
    // NaN, which fails here before any conversion to an integer.
    bool Cell(double mx, double my) const {
        return mx >= 0 && my >= 0 && mx < mask->width && my < mask->height &&
               mask->Get(int32_t(mx), int32_t(my));
    }

    // The general mapping of a room point (not necessarily whole).
    bool Bit(double px, double py) const {
        // Undoes the drawing steps in reverse: position, angle, scale, then origin. At 90 degrees
        // and scale 1, c is about 0 and s is -1, so a point 5 pixels above the instance (ry = -5)
        // reads 5 columns right of the origin.
        const double rx = px - ix, ry = py - iy;
        if (!rotated) return Cell(std::floor(rx / sx + ox), std::floor(ry / sy + oy));
        return Cell(std::floor((rx * c + ry * s) / sx + ox),
                    std::floor((ry * c - rx * s) / sy + oy));
    }

    bool Pixel(int32_t px, int32_t py) const {
        if (!plain) return Bit(px, py);
        const int32_t mx = px + dx, my = py + dy;
        return mx >= 0 && my >= 0 && mx < mask->width && my < mask->height && mask->Get(mx, my);
    }
};

// Edges are inclusive: a box ending at column 10 meets one that starts at column 10.
bool BoxesMeet(const RBox& a, const RBox& b) {
    return a.right >= b.left && b.right >= a.left && a.bottom >= b.top && b.bottom >= a.top;
}

// Boxes that do not meet give an inverted result, over which AnyPixel visits nothing.
RBox Intersection(const RBox& a, const RBox& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The rectangle with whole corners, ordered.
RBox RectangleBox(double x1, double y1, double x2, double y2) {
    const int32_t l = Whole(x1), t = Whole(y1), r = Whole(x2), b = Whole(y2);
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Two unscaled, unrotated masks: both column ranges are clipped first, then
// the columns are compared cell by cell.
bool PlainMasksMeet(const RMaskView& a, const RMaskView& b, RBox area) {
    // A room column x is inside a mask when x + dx lies between 0 and width - 1. Clipping the area
    // to this for both masks lets the loops below read cells without range checks.
    area.left = std::max({area.left, -a.dx, -b.dx});
    area.right = std::min({area.right, a.mask->width - 1 - a.dx, b.mask->width - 1 - b.dx});
    area.top = std::max({area.top, -a.dy, -b.dy});
    area.bottom = std::min({area.bottom, a.mask->height - 1 - a.dy, b.mask->height - 1 - b.dy});
    if (area.left > area.right || area.top > area.bottom) return false;
    const int32_t rows = area.bottom - area.top + 1;
    for (int32_t x = area.left; x <= area.right; ++x) {
        // A mask stores its cells column after column, height cells each, so one pointer per mask
        // can run straight down.
        const uint8_t* ca =
            &a.mask->bits[size_t(x + a.dx) * size_t(a.mask->height) + size_t(area.top + a.dy)];
        const uint8_t* cb =
            &b.mask->bits[size_t(x + b.dx) * size_t(b.mask->height) + size_t(area.top + b.dy)];
        // The bitwise test needs both masks to mark a covered cell with the same bit.
        for (int32_t y = 0; y < rows; ++y)
            if (ca[y] & cb[y]) return true;
    }
    return false;
}

template <class Pass>
bool AnyPixel(const RBox& area, Pass pass) {
    for (int32_t x = area.left; x <= area.right; ++x)
        for (int32_t y = area.top; y <= area.bottom; ++y)
            if (pass(x, y)) return true;
    return false;
}

bool RectanglePixels(const CInstance& inst, const RBox& rect) {
    RMaskView v;
    if (!v.Make(inst)) return false;
    return AnyPixel(Intersection(rect, BoxOf(inst)),
                    [&](int32_t x, int32_t y) { return v.Pixel(x, y); });
}

}  // namespace

// A negative limit sends even a list of one instance through the grid, and a very large one makes
// every search a plain scan.
void SetCollisionScanLimit(int32_t n) {
    g_scanLimit = n;
}

// Null means that the instance can't collide precisely. This covers a missing sprite, one without
// images or masks, and an image that has no mask of its own.
const TMask* CollisionMask(const CInstance& inst) {
    const CSprite* s = Game().sprites.Get(inst.CollisionSprite());
    if (!s || s->images.empty() || s->masks.empty()) return nullptr;
    size_t k = 0;
    if (s->separateMasks) {
        const int64_t n = s->ImageCount();
        // The second remainder brings negative indexes into range: with 4 images, -1 gives (-1 +
        // 4) % 4 = 3.
        k = size_t(((RealFloor64(inst.image_index) % n) + n) % n);
    }
    return k < s->masks.size() ? &s->masks[k] : nullptr;
}

bool ContainsPoint(const CInstance& inst, bool precise, double px, double py) {
    if (inst.destroyed) return false;
    // A pixel reaches up to the next whole number, so a box from 0 to 31 contains 31.9 but not 32.
    if (!(inst.bbox_left <= px && px < inst.bbox_right + 1.0 && inst.bbox_top <= py &&
          py < inst.bbox_bottom + 1.0))
        return false;
    if (!precise) return true;
    RMaskView v;
    return v.Make(inst) && v.Pixel(Whole(px), Whole(py));
}

// An instance never collides with itself. The place tests rely on this, because the grid may still
// return the moved instance from its old cells.
bool CollidesWith(const CInstance& a, const CInstance& b, bool precise) {
    if (&a == &b || a.destroyed || b.destroyed) return false;
    const RBox ba = BoxOf(a), bb = BoxOf(b);
    if (!BoxesMeet(ba, bb)) return false;
    if (!precise) return true;
    RMaskView va, vb;
    // Without a mask on either side there is no precise collision, even where the boxes overlap.
    if (!va.Make(a) || !vb.Make(b)) return false;
    const RBox area = Intersection(ba, bb);
    if (va.plain && vb.plain) return PlainMasksMeet(va, vb, area);
    return AnyPixel(area, [&](int32_t x, int32_t y) { return va.Pixel(x, y) && vb.Pixel(x, y); });
}

bool OverlapsRectangle(const CInstance& inst, double x1, double y1, double x2, double y2,
                       bool precise) {
    if (inst.destroyed) return false;
    const RBox rect = RectangleBox(x1, y1, x2, y2);
    if (!BoxesMeet(rect, BoxOf(inst))) return false;
    return !precise || RectanglePixels(inst, rect);
}

bool OverlapsEllipse(const CInstance& inst, double x1, double y1, double x2, double y2,
                     bool precise) {
    if (inst.destroyed) return false;
    const RBox rect = RectangleBox(x1, y1, x2, y2);
    if (!BoxesMeet(rect, BoxOf(inst))) return false;
    // Without precision an ellipse counts as its whole bounding rectangle.
    if (!precise) return true;
    RMaskView v;
    if (!v.Make(inst)) return false;
    // Swapped corners make a radius negative, which does no harm since the term is squared. From 0
    // to 10, centre and radius are 5, and pixel 10 gives (5 / 5)^2 = 1, still inside.
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    // A radius of 0 leaves only the centre line on that axis (0 / 0 counts as 0).
    const auto term = [](double d, double r) { return d == 0 ? 0.0 : (d / r) * (d / r); };
    return AnyPixel(Intersection(rect, BoxOf(inst)), [&](int32_t x, int32_t y) {
        return term(x - cx, rx) + term(y - cy, ry) <= 1 && v.Pixel(x, y);
    });
}

bool OverlapsLine(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise) {
    if (inst.destroyed) return false;
    // The far edges are one past the last pixel and exclusive, as in ContainsPoint.
    const double left = inst.bbox_left, right = inst.bbox_right + 1.0;
    const double top = inst.bbox_top, bottom = inst.bbox_bottom + 1.0;
    if (std::min(x1, x2) >= right || std::max(x1, x2) < left || std::min(y1, y2) >= bottom ||
        std::max(y1, y2) < top)
        return false;
    // Both ends are swapped together, which keeps the line the same and leaves x1 as the left end
    // for the clipping.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x2 != x1) {
        // The original start is kept in ax, ay because the first clip overwrites x1 and y1, which
        // the second would otherwise use.
        const double slope = (y2 - y1) / (x2 - x1), ax = x1, ay = y1;
        // For a line from (0, 0) to (10, 20) the slope is 2; a box starting at 4 moves the start
        // to (4, 8).
        if (x1 < left) x1 = left, y1 = ay + (left - ax) * slope;
        if (x2 > right) x2 = right, y2 = ay + (right - ax) * slope;
    }
    // The heights are now those at the box's sides, so a line with both ends above or both below
    // misses it, even if the unclipped line spanned its rows.
    if ((y1 < top && y2 < top) || (y1 >= bottom && y2 >= bottom)) return false;
    if (!precise) return true;
    RMaskView v;
    if (!v.Make(inst)) return false;
    const int32_t ix1 = Whole(x1), iy1 = Whole(y1), ix2 = Whole(x2), iy2 = Whole(y2);
    // A level or upright line is a rectangle one pixel thick. Taking it here also keeps dx and dy
    // from being 0 in the divisions below.
    if (ix1 == ix2 || iy1 == iy2) return RectanglePixels(inst, RectangleBox(ix1, iy1, ix2, iy2));
    const double dx = ix2 - ix1, dy = iy2 - iy1;
    // Stepping along the longer axis leaves no gaps. From (0, 0) to (10, 4), x = 3 gives y = 1.2;
    // Bit takes such fractions, Pixel does not.
    if (std::fabs(dx) >= std::fabs(dy)) {
        const int32_t from = std::max(ix1, inst.bbox_left), to = std::min(ix2, inst.bbox_right);
        for (int32_t x = from; x <= to; ++x)
            if (v.Bit(x, iy1 + (x - ix1) * dy / dx)) return true;
        return false;
    }
    // Only x was put in order, so the line may run upwards here.
    const int32_t from = std::max(std::min(iy1, iy2), inst.bbox_top);
    const int32_t to = std::min(std::max(iy1, iy2), inst.bbox_bottom);
    for (int32_t y = from; y <= to; ++y)
        if (v.Bit(ix1 + (y - iy1) * dx / dy, y)) return true;
    return false;
}

// Walks up the parents from the instance's own object, which counts as family too. The guard ends
// the walk if the parents form a loop.
bool InFamily(const CInstance& inst, int32_t object) {
    const auto& objects = Game().objects;
    int32_t o = inst.object_index;
    for (int32_t guard = 0; guard <= objects.Count() && objects.Exists(o); ++guard) {
        if (o == object) return true;
        o = objects.Get(o)->parent;
    }
    return false;
}

namespace {

// The first non-destroyed instance of `target` other than `skip` that passes
// `test`, in the order of the target's list. `region` bounds where the test can
// pass; long lists are narrowed to it through the grid and put back in order.
// Tests must not change the world.
template <class Test>
CInstance* FirstOfTarget(int32_t target, const RBox& region, const CInstance* skip, Test test) {
    const CRoomState& room = RunningRoom();
    const auto passes = [&](CInstance* i) { return i && !i->destroyed && i != skip && test(*i); };
    // Numbers from kFirstInstanceId on name a single instance; below that a target is an object or
    // kTargetAll, and any other negative value finds nothing.
    if (target >= kFirstInstanceId) {
        CInstance* i = room.FindById(target);
        return passes(i) ? i : nullptr;
    }
    const bool all = target == kTargetAll;
    if (!all && target < 0) return nullptr;
    const int32_t n = all ? room.InstanceCount() : room.FamilyInstanceCount(target);
    if (n <= g_scanLimit) {
        for (int32_t k = 0; k < n; ++k) {
            CInstance* i = all ? room.InstanceAt(k) : room.FamilyInstanceAt(target, k);
            if (passes(i)) return i;
        }
        return nullptr;
    }
    // The buffer is kept between calls to reuse its memory, so a test that started another search
    // would overwrite the list being walked.
    static std::vector<CInstance*> near;
    near.clear();
    CollisionGridCollect(room, region.left, region.top, region.right, region.bottom, near);
    // The grid knows neither objects nor destroyed flags, so both are filtered here, before the
    // sort.
    std::erase_if(near, [&](CInstance* i) {
        return i->destroyed || i == skip || (!all && !InFamily(*i, target));
    });
    // Sorts by position in the very list that the short scan walks, so that both ways find the
    // same first instance.
    if (all)
        std::sort(near.begin(), near.end(),
                  [](CInstance* a, CInstance* b) { return a->place.active < b->place.active; });
    else
        std::sort(near.begin(), near.end(),
                  [](CInstance* a, CInstance* b) { return a->place.order < b->place.order; });
    for (CInstance* i : near)
        if (test(*i)) return i;
    return nullptr;
}

// Moves the instance to (x, y) for `fn` and back, both with SetPosition.
template <class Fn>
auto PlacedAt(CInstance& inst, double x, double y, Fn fn) {
    const double ox = inst.x, oy = inst.y;
    // Must be made before the first move and last beyond the second, so that the grid ignores
    // both.
    const CGridHold hold(inst);
    inst.SetPosition(x, y);
    auto result = fn();
    inst.SetPosition(ox, oy);
    return result;
}

// Whether any active instance (solid ones only when asked) collides with
// `inst`; the order of the tests does not matter here.
bool Meets(const CInstance& inst, bool solidOnly) {
    const auto hit = [&](const CInstance* o) {
        return (!solidOnly || o->solid) && CollidesWith(inst, *o, true);
    };
    const CRoomState& room = RunningRoom();
    const int32_t n = room.InstanceCount();
    if (n <= g_scanLimit) {
        for (int32_t k = 0; k < n; ++k)
            if (hit(room.InstanceAt(k))) return true;
        return false;
    }
    static std::vector<CInstance*> near;
    near.clear();
    // The box is the one at the tested place. The result may include the instance itself and
    // destroyed ones; CollidesWith turns both down.
    CollisionGridCollect(room, inst.bbox_left, inst.bbox_top, inst.bbox_right, inst.bbox_bottom,
                         near);
    return std::any_of(near.begin(), near.end(), hit);
}

}  // namespace

bool PlaceFree(CInstance& inst, double x, double y) {
    return PlacedAt(inst, x, y, [&] { return !Meets(inst, true); });
}

bool PlaceEmpty(CInstance& inst, double x, double y) {
    return PlacedAt(inst, x, y, [&] { return !Meets(inst, false); });
}

CInstance* InstancePlace(CInstance& inst, double x, double y, int32_t target) {
    return PlacedAt(inst, x, y, [&] {
        // The box is read inside the callback, after the move, so the search covers the tested
        // place and not the old one.
        return FirstOfTarget(target, BoxOf(inst), &inst,
                             [&](const CInstance& o) { return CollidesWith(inst, o, true); });
    });
}

bool PlaceMeetsInstance(CInstance& inst, double x, double y, const CInstance& other) {
    return PlacedAt(inst, x, y, [&] { return CollidesWith(inst, other, true); });
}

CInstance* CollisionQuery(ECollisionShape shape, double x1, double y1, double x2, double y2,
                          int32_t target, bool precise, const CInstance* notMe) {
    switch (shape) {
        case SHAPE_POINT: {
            // The region must hold the pixel under the point: 31.9 has to look in column 31, or
            // the grid could drop an instance ending there that ContainsPoint accepts.
            const double fx = std::floor(x1), fy = std::floor(y1);
            const RBox at = RectangleBox(fx, fy, fx, fy);
            return FirstOfTarget(target, at, notMe, [&](const CInstance& i) {
                return ContainsPoint(i, precise, x1, y1);
            });
        }
        case SHAPE_RECTANGLE:
            return FirstOfTarget(
                target, RectangleBox(x1, y1, x2, y2), notMe,
                [&](const CInstance& i) { return OverlapsRectangle(i, x1, y1, x2, y2, precise); });
        case SHAPE_ELLIPSE:
            return FirstOfTarget(
                target, RectangleBox(x1, y1, x2, y2), notMe,
                [&](const CInstance& i) { return OverlapsEllipse(i, x1, y1, x2, y2, precise); });
        case SHAPE_LINE: {
            // A margin of a pixel keeps the region from being too narrow for the line test: ends
            // at 3.2 and 7.5 search columns 2 to 9.
            const RBox around =
                RectangleBox(std::floor(std::min(x1, x2)) - 1, std::floor(std::min(y1, y2)) - 1,
                             std::ceil(std::max(x1, x2)) + 1, std::ceil(std::max(y1, y2)) + 1);
            return FirstOfTarget(target, around, notMe, [&](const CInstance& i) {
                return OverlapsLine(i, x1, y1, x2, y2, precise);
            });
        }
    }
    return nullptr;
}

namespace {

void MoveBack(CInstance& i) {
    i.Settle();
    i.SetPosition(i.xprevious, i.yprevious);
    i.SetPathPosition(i.path_positionprevious);
}

// One examined pair of the collision phase; true when they collided (events
// ran and positions may have changed).
bool CollidePair(CInstance& i, CInstance& j) {
    if (!CollidesWith(i, j, true)) return false;
    // If either is solid, both go back first, so the events see them at their previous positions.
    if (i.solid || j.solid) {
        MoveBack(i);
        MoveBack(j);
    }
    PerformEvent(&i, &j, EV_COLLISION, j.object_index);
    PerformEvent(&j, &i, EV_COLLISION, i.object_index);
    // The solid flags are read again because the events may have changed them.
    if (i.solid || j.solid) {
        FollowPath(i);
        FollowPath(j);
        // Tries the step again with the speeds the events left. An instance sent back from 100 to
        // 96 whose event set hspeed to -4 ends at 92, unless the two still collide there and go
        // back again.
        i.SetPosition(i.x + i.hspeed, i.y + i.vspeed);
        j.SetPosition(j.x + j.hspeed, j.y + j.vspeed);
        if (CollidesWith(i, j, true)) {
            MoveBack(i);
            MoveBack(j);
        }
    }
    return true;
}

// The instances of exactly `object` at list positions from..count-1 whose boxes
// may meet `i`'s, in list order.
void NearInExact(const CInstance& i, int32_t object, int32_t from, int32_t count,
                 std::vector<CInstance*>& out) {
    const CRoomState& room = RunningRoom();
    out.clear();
    CollisionGridCollect(room, i.bbox_left, i.bbox_top, i.bbox_right, i.bbox_bottom, out);
    // A candidate's stored position counts only if the list really holds it there; the range is
    // checked before the lookup.
    std::erase_if(out, [&](CInstance* j) {
        const int32_t k = j->place.exact;
        return j->object_index != object || k < from || k >= count ||
               room.ObjectInstanceAt(object, k) != j;
    });
    std::sort(out.begin(), out.end(),
              [](CInstance* a, CInstance* b) { return a->place.exact < b->place.exact; });
}

// Instance i against the instances of exactly `b` from position `from` on, the
// count read once; false when a room request cut the phase short.
bool CollideWithObject(CInstance& i, int32_t b, int32_t from, std::vector<CInstance*>& near) {
    const CRoomState& room = RunningRoom();
    const int32_t count = room.ObjectInstanceCount(b);
    if (count - from <= g_scanLimit) {
        for (int32_t k = from; k < count; ++k) {
            CInstance* j = room.ObjectInstanceAt(b, k);
            // A request can only come from events, so it is checked only after a collision.
            if (j && CollidePair(i, *j) && RequestPending()) return false;
        }
        return true;
    }
    // The plain scan in list order, narrowed by the grid; after each collision
    // the rest is looked up again, since the events may have moved anything.
    for (bool again = true; again;) {
        again = false;
        NearInExact(i, b, from, count, near);
        for (CInstance* j : near) {
            const int32_t k = j->place.exact;  // the events may renumber the list
            if (!CollidePair(i, *j)) continue;
            if (RequestPending()) return false;
            // Continuing behind this partner keeps a pair that still overlaps from colliding again
            // without end.
            from = k + 1;
            again = true;
            break;
        }
    }
    return true;
}

}  // namespace

void CollisionEvents() {
    const CRoomState& room = RunningRoom();
    // Not a static buffer like those of the searches above: events run while it is in use and may
    // start such searches themselves.
    std::vector<CInstance*> near;
    for (const auto& [a, b] : CollisionPairs()) {
        // The count is read once, so instances added by events do not lengthen this loop, while
        // each one is fetched anew by its position.
        const int32_t count = room.ObjectInstanceCount(a);
        for (int32_t k = 0; k < count; ++k) {
            CInstance* i = room.ObjectInstanceAt(a, k);
            if (!i || i->destroyed) continue;
            // Of one object, each pair once: only partners after i (i itself never collides).
            if (!CollideWithObject(*i, b, a == b ? k + 1 : 0, near)) return;
        }
    }
}

}  // namespace qr
