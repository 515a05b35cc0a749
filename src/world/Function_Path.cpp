// path_start and path_end, and the path resources: getters, editing and
// transforms. Every edit computes the path's shape again, so instances
// following it move along the new shape from their next step.
#include <algorithm>
#include <cmath>
#include <string>

#include "data/Game_Data.h"
#include "lang/Function_Args.h"
#include "world/Function_World.h"
#include "world/Instance_Class.h"
#include "world/Path_Run.h"

namespace qr {

namespace {

// Reads and edits the path resources held by the game data, and starts or ends a path for the
// calling instance. Scripts name a path by its index, which PathArg turns into a pointer that is
// null for a missing path; getters then answer -1 or 0 and edits do nothing. Changes to the points
// or settings of a path go through EditPath, so the computed shape follows them, while Assign and
// Duplicate copy a whole path. The turning and scaling functions take their fixed point from
// PathCentre before they move any point.
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// The callers test the pointer before using it, and they look the path up again on each call
// instead of keeping it, as a script may delete the path in between.
CPath* PathArg(const RValue& v) {
    return Game().paths.Get(ArgInt(v));
}

// The control point `n` of the path; null when either is missing.
const RPathPoint* PointArg(const RValue& path, const RValue& n) {
    const CPath* p = PathArg(path);
    const int32_t i = ArgInt(n);
    // The test for a negative index comes before the cast to size_t, which would turn -1 into a
    // huge number.
    return p && i >= 0 && i < int32_t(p->points.size()) ? &p->points[size_t(i)] : nullptr;
}

// Applies `edit` to the path's points, then computes its shape again.
template <class Fn>
void EditPath(const RValue& path, Fn edit) {
    if (CPath* p = PathArg(path)) {
        edit(*p);
        // Must follow the edit, since the shape is derived from the points and settings. It also
        // runs when the edit found nothing to change, such as a point number out of range.
        p->ComputePath();
    }
}

// The centre of the box around the control points, which the transforms keep in place.
void PathCentre(const CPath& p, double& cx, double& cy) {
    // Without points the searches below would return the end iterator, which must not be read.
    if (p.points.empty()) {
        cx = cy = 0;
        return;
    }
    auto [xmin, xmax] = std::minmax_element(p.points.begin(), p.points.end(),
                                            [](auto& a, auto& b) { return a.x < b.x; });
    auto [ymin, ymax] = std::minmax_element(p.points.begin(), p.points.end(),
                                            [](auto& a, auto& b) { return a.y < b.y; });
    // The middle of the extremes, not the average of the points: x values 0, 0 and 100 give 50,
    // however many points lie at 0.
    cx = (xmin->x + xmax->x) / 2;
    cy = (ymin->y + ymax->y) / 2;
}

void GetLength(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const CPath* p = PathArg(args[0]);
    ResultReal(result, p ? p->length : -1);
}
void GetKind(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const CPath* p = PathArg(args[0]);
    ResultReal(result, p ? p->kind : -1);
}
void GetClosed(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const CPath* p = PathArg(args[0]);
    // Three answers: 1 for closed, 0 for open, -1 for no such path.
    ResultReal(result, p ? (p->closed ? 1 : 0) : -1);
}
void GetPrecision(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const CPath* p = PathArg(args[0]);
    ResultReal(result, p ? p->precision : -1);
}
void GetNumber(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const CPath* p = PathArg(args[0]);
    ResultReal(result, p ? double(p->points.size()) : -1);
}
void GetPointX(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const RPathPoint* pt = PointArg(args[0], args[1]);
    // A missing point gives 0, which a script cannot tell from a point that lies at 0;
    // path_get_number gives the valid range.
    ResultReal(result, pt ? pt->x : 0);
}
void GetPointY(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const RPathPoint* pt = PointArg(args[0], args[1]);
    ResultReal(result, pt ? pt->y : 0);
}
void GetPointSpeed(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const RPathPoint* pt = PointArg(args[0], args[1]);
    ResultReal(result, pt ? pt->speed : 0);
}
// GetX, GetY and GetSpeed each ask PathPointAt for the same kind of position and keep one field,
// so the three agree when called with equal arguments.
void GetX(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const CPath* p = PathArg(args[0]);
    ResultReal(result, p ? PathPointAt(*p, ArgReal(args[1])).x : 0);
}
void GetY(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const CPath* p = PathArg(args[0]);
    ResultReal(result, p ? PathPointAt(*p, ArgReal(args[1])).y : 0);
}
void GetSpeed(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const CPath* p = PathArg(args[0]);
    ResultReal(result, p ? PathPointAt(*p, ArgReal(args[1])).speed : 0);
}

void SetKind(CInstance*, CInstance*, int, RValue* args, RValue&) {
    EditPath(args[0], [&](CPath& p) { p.kind = ArgInt(args[1]); });
}
void SetClosed(CInstance*, CInstance*, int, RValue* args, RValue&) {
    EditPath(args[0], [&](CPath& p) { p.closed = ArgFlag(args[1]); });
}
// The subdivision depth is 0 to 8, as the editor offers it: each level doubles
// the computed points.
void SetPrecision(CInstance*, CInstance*, int, RValue* args, RValue&) {
    EditPath(args[0], [&](CPath& p) { p.precision = std::clamp(ArgInt(args[1]), 0, 8); });
}

// Takes ownership of the path and returns its new index. The count is read before the path joins
// the list, so with three paths present the new one is named "__newpath3".
int32_t AddPath(std::unique_ptr<CPath> p) {
    auto& paths = Game().paths;
    return paths.Add(std::move(p), "__newpath" + std::to_string(paths.Count()));
}
void Add(CInstance*, CInstance*, int, RValue*, RValue& result) {
    ResultReal(result, AddPath(std::make_unique<CPath>()));
}
// Copies the path as a whole, so no new computation is asked for here. A missing source adds
// nothing and gives -1.
void Duplicate(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const CPath* p = PathArg(args[0]);
    ResultReal(result, p ? AddPath(std::make_unique<CPath>(*p)) : -1);
}
// Overwrites the target in place, so scripts that hold its index now see the source's contents.
// The name stays, because the list keeps names apart from the items. Nothing happens when either
// path is missing or both are the same.
void Assign(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const CPath* source = PathArg(args[1]);
    CPath* target = PathArg(args[0]);
    if (source && target && source != target) *target = *source;
}
void Append(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const CPath* source = PathArg(args[1]);
    if (!source) return;
    // A vector must not insert a range of its own elements, as growing could move them during the
    // insertion. With the copy, appending a path of 3 points to itself gives 6.
    const std::vector<RPathPoint> points = source->points;  // the path may be itself
    EditPath(args[0],
             [&](CPath& p) { p.points.insert(p.points.end(), points.begin(), points.end()); });
}
void Delete(CInstance*, CInstance*, int, RValue* args, RValue&) {
    Game().paths.Remove(ArgInt(args[0]));
}

void AddPoint(CInstance*, CInstance*, int, RValue* args, RValue&) {
    EditPath(args[0], [&](CPath& p) {
        p.points.push_back({ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3])});
    });
}
// A position past the end appends; a negative one inserts at the front.
void InsertPoint(CInstance*, CInstance*, int, RValue* args, RValue&) {
    EditPath(args[0], [&](CPath& p) {
        // The upper limit is the size itself, not the last index, because inserting there means
        // appending. With 3 points, 7 becomes 3 and -2 becomes 0.
        const int32_t n = std::clamp(ArgInt(args[1]), 0, int32_t(p.points.size()));
        p.points.insert(p.points.begin() + n,
                        {ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4])});
    });
}
void ChangePoint(CInstance*, CInstance*, int, RValue* args, RValue&) {
    EditPath(args[0], [&](CPath& p) {
        const int32_t n = ArgInt(args[1]);
        // Unlike InsertPoint, a number out of range is ignored here, since clamping it would
        // overwrite a point the script did not name.
        if (n >= 0 && n < int32_t(p.points.size()))
            p.points[size_t(n)] = {ArgReal(args[2]), ArgReal(args[3]), ArgReal(args[4])};
    });
}
void DeletePoint(CInstance*, CInstance*, int, RValue* args, RValue&) {
    EditPath(args[0], [&](CPath& p) {
        const int32_t n = ArgInt(args[1]);
        if (n >= 0 && n < int32_t(p.points.size())) p.points.erase(p.points.begin() + n);
    });
}
void ClearPoints(CInstance*, CInstance*, int, RValue* args, RValue&) {
    EditPath(args[0], [](CPath& p) { p.points.clear(); });
}

// Swaps whole points, so each keeps its own speed while the order turns round.
void Reverse(CInstance*, CInstance*, int, RValue* args, RValue&) {
    EditPath(args[0], [](CPath& p) { std::reverse(p.points.begin(), p.points.end()); });
}
void Mirror(CInstance*, CInstance*, int, RValue* args, RValue&) {
    EditPath(args[0], [](CPath& p) {
        double cx, cy;
        PathCentre(p, cx, cy);
        // The centre is fixed before the loop, or moved points would shift it for the rest. With x
        // values 10, 30 and 50 the centre is 30, and 10 becomes 2 * 30 - 10 = 50. A second call
        // restores the points.
        for (RPathPoint& pt : p.points) pt.x = 2 * cx - pt.x;
    });
}
void Flip(CInstance*, CInstance*, int, RValue* args, RValue&) {
    EditPath(args[0], [](CPath& p) {
        double cx, cy;
        PathCentre(p, cx, cy);
        for (RPathPoint& pt : p.points) pt.y = 2 * cy - pt.y;
    });
}
// Counter-clockwise as seen on the screen, whose y grows downwards.
void Rotate(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double a = ArgReal(args[1]) * kDegToRad;
    const double c = std::cos(a), s = std::sin(a);
    EditPath(args[0], [&](CPath& p) {
        double cx, cy;
        PathCentre(p, cx, cy);
        for (RPathPoint& pt : p.points) {
            // Both offsets are taken before pt.x is overwritten, because the new y needs the old
            // x. At 90 degrees the cosine is 0 and the sine 1, so a point 10 to the right of the
            // centre lands 10 above it.
            const double dx = pt.x - cx, dy = pt.y - cy;
            pt.x = cx + dx * c + dy * s;
            pt.y = cy - dx * s + dy * c;
        }
    });
}
void Scale(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double xs = ArgReal(args[1]), ys = ArgReal(args[2]);
    EditPath(args[0], [&](CPath& p) {
        double cx, cy;
        PathCentre(p, cx, cy);
        for (RPathPoint& pt : p.points) {
            // A factor of 1 keeps the axis, -1 mirrors it and 0 puts all points on the centre
            // line. With centre 30 and factor 2, x 50 becomes 70.
            pt.x = cx + (pt.x - cx) * xs;
            pt.y = cy + (pt.y - cy) * ys;
        }
    });
}
void Shift(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const double dx = ArgReal(args[1]), dy = ArgReal(args[2]);
    EditPath(args[0], [&](CPath& p) {
        for (RPathPoint& pt : p.points) {
            pt.x += dx;
            pt.y += dy;
        }
    });
}

void Function_PathStart(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    // The script's arguments are reordered for StartPath, and the fourth one is inverted on the
    // way, so a true value there passes false.
    StartPath(*self, ArgInt(args[0]), !ArgFlag(args[3]), ArgReal(args[1]), 1, 0, ArgInt(args[2]));
}

void Function_PathEnd(CInstance* self, CInstance*, int, RValue*, RValue&) {
    // Ending uses the same routine as starting, with -1 as the path, an index no resource can
    // have, and a speed of zero.
    if (self) StartPath(*self, -1, false, 0, 1, 0, 0);
}

// Two names lead to the same function for a path's name. That function and the existence test are
// defined in Function_Resource.cpp, beside those of the other resources.
constexpr RFunctionBinding kBindings[] = {
    {"path_start", Function_PathStart},
    {"path_end", Function_PathEnd},
    {"path_name", Function_PathName},
    {"path_exists", Function_PathExists},
    {"path_get_name", Function_PathName},
    {"path_get_length", GetLength},
    {"path_get_kind", GetKind},
    {"path_get_closed", GetClosed},
    {"path_get_precision", GetPrecision},
    {"path_get_number", GetNumber},
    {"path_get_point_x", GetPointX},
    {"path_get_point_y", GetPointY},
    {"path_get_point_speed", GetPointSpeed},
    {"path_get_x", GetX},
    {"path_get_y", GetY},
    {"path_get_speed", GetSpeed},
    {"path_set_kind", SetKind},
    {"path_set_closed", SetClosed},
    {"path_set_precision", SetPrecision},
    {"path_add", Add},
    {"path_duplicate", Duplicate},
    {"path_assign", Assign},
    {"path_append", Append},
    {"path_delete", Delete},
    {"path_add_point", AddPoint},
    {"path_insert_point", InsertPoint},
    {"path_change_point", ChangePoint},
    {"path_delete_point", DeletePoint},
    {"path_clear_points", ClearPoints},
    {"path_reverse", Reverse},
    {"path_mirror", Mirror},
    {"path_flip", Flip},
    {"path_rotate", Rotate},
    {"path_scale", Scale},
    {"path_shift", Shift},
};

}  // namespace

RBindingTable PathBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
