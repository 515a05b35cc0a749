/*
 * Moves instances along paths and plays the moments of time lines, one step per call. StartPath
 * fills an instance's path fields and origin; FollowPath then advances path_position, lets
 * ApplyEndAction deal with an overrun, and places the instance at the origin plus the turned and
 * scaled offset found through PathPointAt. RunTimeLines walks the running room's instances, and
 * AdvanceTimeLine moves each position and passes the moments it crossed to PerformMoment by index.
 * Progress is kept in the instance's own fields between steps.
 */
#include "world/Path_Run.h"

#include <cmath>

#include "data/Game_Data.h"
#include "lang/Code_Error.h"
#include "support/Support_Assert.h"
#include "world/Event_Main.h"
#include "world/World_State.h"

namespace qr {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// A path of length zero counts as missing, so FollowPath can divide by the length.
const CPath* UsablePath(int32_t index) {
    const CPath* p = Game().paths.Get(index);
    return p && p->length > 0 ? p : nullptr;
}

// The turn and scale of a path step: (dx, dy) in path space to room space.
void Turn(double a, double scale, double dx, double dy, double& ex, double& ey) {
    // With scale 1 and an angle of 90 degrees, a step of (10, 0) becomes (0, -10).
    ex = (std::cos(a) * dx + std::sin(a) * dy) * scale;
    ey = (std::cos(a) * dy - std::sin(a) * dx) * scale;
}

void ApplyEndAction(CInstance& inst, const CPath& path, double a) {
    QASSERT(inst.Settled());  // it writes path_position directly
    switch (inst.path_endaction) {
        case 1:
            // The overshoot is kept: 1.05 becomes 0.05. The origin stays, so the instance jumps
            // back to the path's start.
            inst.path_position += inst.path_position < 0 ? 1 : -1;
            break;
        case 2: {
            // Shifts the origin by the turned vector from the path's first point to its last, so
            // the next lap begins where this one ended.
            const RPathSample p0 = PathPointAt(path, 0), p1 = PathPointAt(path, 1);
            double ex = 0, ey = 0;
            Turn(a, inst.path_scale, p1.x - p0.x, p1.y - p0.y, ex, ey);
            const double sign = inst.path_position < 0 ? -1 : 1;
            inst.path_origin_x += sign * ex;
            inst.path_origin_y += sign * ey;
            inst.path_position -= sign;
            break;
        }
        case 3:
            if (inst.path_position < 0) {
                inst.path_position = -inst.path_position;
                inst.path_speed = std::fabs(inst.path_speed);
            } else {
                // Reflects the overshoot at the end and turns the speed round: 1.05 becomes 0.95.
                inst.path_position = 2 - inst.path_position;
                inst.path_speed = -std::fabs(inst.path_speed);
            }
            break;
        default:
            inst.path_position = 1;
            inst.path_index = -1;
            break;
    }
}

// Needs moments sorted by ascending time. Gives -1 for an empty line and Count() when all moments
// lie before p; that early return also guarantees that the scan stops.
int32_t FirstMomentAtOrAfter(const CTimeLine& t, double p) {
    const int32_t n = t.Count();
    if (n == 0) return -1;
    if (t.moments[size_t(n - 1)].time < p) return n;
    int32_t i = 0;
    while (t.moments[size_t(i)].time < p) ++i;
    return i;
}

int32_t LastMomentAtOrBefore(const CTimeLine& t, double p) {
    const int32_t n = t.Count();
    if (n == 0 || t.moments[0].time > p) return -1;
    int32_t i = n - 1;
    while (t.moments[size_t(i)].time > p) --i;
    return i;
}

// Needs a line with at least one moment and a speed other than zero; RunTimeLines checks both.
void AdvanceTimeLine(CInstance* inst, const CTimeLine& line) {
    const int32_t t = inst->timeline_index;
    const double last = line.moments.back().time;
    if (inst->timeline_speed > 0) {
        // Runs the moments from the old position up to, but not including, the new one. With
        // moments at 0, 5 and 10, going from 5 to 10 runs the one at 5; the one at 10 waits for
        // the next step, which is why the wrap below needs a position strictly past the last.
        const int32_t a = FirstMomentAtOrAfter(line, inst->timeline_position);
        inst->timeline_position += inst->timeline_speed;
        const int32_t b = FirstMomentAtOrAfter(line, inst->timeline_position);
        for (int32_t m = a; m < b; ++m) PerformMoment(inst, t, m);
        if (inst->timeline_position > last && inst->timeline_loop) inst->timeline_position = 0;
    } else {
        // The mirror image: the old position is included and the new one is not, and moments run
        // from later to earlier.
        const int32_t a = LastMomentAtOrBefore(line, inst->timeline_position);
        inst->timeline_position += inst->timeline_speed;
        const int32_t b = LastMomentAtOrBefore(line, inst->timeline_position);
        for (int32_t m = a; m > b; --m) PerformMoment(inst, t, m);
        if (inst->timeline_position < 0 && inst->timeline_loop) inst->timeline_position = last;
    }
}

}  // namespace

RPathSample PathPointAt(const CPath& path, double position) {
    const auto& c = path.computed;
    if (c.empty()) return {};
    if (c.size() == 1 || path.length == 0) return {c[0].x, c[0].y, c[0].speed};
    // Written as a negation so that NaN also yields the first point.
    if (!(position > 0)) return {c[0].x, c[0].y, c[0].speed};
    if (position >= 1) return {c.back().x, c.back().y, c.back().speed};
    // Each computed point holds its distance from the start. With distances 0, 40 and 100,
    // position 0.7 gives d = 70, which lies halfway between the second and third points.
    const double d = path.length * position;
    size_t i = 0;
    while (i + 2 < c.size() && !(d < c[i + 1].length)) ++i;
    const double span = c[i + 1].length - c[i].length;
    if (span == 0) return {c[i].x, c[i].y, c[i].speed};
    const double f = (d - c[i].length) / span;
    return {c[i].x + (c[i + 1].x - c[i].x) * f, c[i].y + (c[i + 1].y - c[i].y) * f,
            c[i].speed + (c[i + 1].speed - c[i].speed) * f};
}

void StartPath(CInstance& inst, int32_t path, bool relative, double speed, double scale,
               double orientation, int32_t endAction) {
    inst.path_index = path;
    if (path < 0) return;
    const CPath* p = UsablePath(path);
    if (!p) {
        inst.path_index = -1;
        return;
    }
    inst.path_speed = speed;
    // Has to come before path_position is written directly; ApplyEndAction asserts the same
    // condition.
    inst.Settle();
    inst.path_position = speed >= 0 ? 0 : 1;
    inst.path_positionprevious = inst.path_position;
    inst.path_scale = scale;
    if (scale < 0) {
        inst.path_index = -1;
        return;
    }
    inst.path_orientation = orientation;
    inst.path_endaction = endAction;
    if (!relative) {
        const RPathSample s = PathPointAt(*p, speed >= 0 ? 0 : 1);
        inst.SetPosition(s.x, s.y);
    }
    // Taken after the possible move above, so an absolute path starts from its own point and a
    // relative one from where the instance stands.
    inst.path_origin_x = inst.x;
    inst.path_origin_y = inst.y;
}

bool FollowPath(CInstance& inst) {
    if (inst.path_index < 0 || inst.path_speed == 0) return false;
    const CPath* path = UsablePath(inst.path_index);
    if (!path) return false;
    const double a = inst.path_orientation * kDegToRad;
    const double f = PathPointAt(*path, inst.path_position).speed;
    inst.Settle();
    // The sampled speed is a percentage, and dividing by the scale keeps the room speed
    // independent of it. Speed 4 at 50 percent on a path of length 200 with scale 1 advances the
    // position by 0.01.
    inst.path_position += inst.path_speed * (f / (100 * inst.path_scale)) / path->length;
    const bool ended = inst.path_position >= 1 || inst.path_position <= 0;
    // This may clear path_index, but the local path pointer still serves to place the instance
    // below.
    if (ended) ApplyEndAction(inst, *path, a);
    const RPathSample p = PathPointAt(*path, inst.path_position), p0 = PathPointAt(*path, 0);
    double rx = 0, ry = 0;
    Turn(a, inst.path_scale, p.x - p0.x, p.y - p0.y, rx, ry);
    const double nx = inst.path_origin_x + rx, ny = inst.path_origin_y + ry;
    // Both differences need the old coordinates, so they are taken before SetPosition.
    inst.SetHSpeed(nx - inst.x);
    inst.SetVSpeed(ny - inst.y);
    inst.SetSpeed(0);
    inst.SetPosition(nx, ny);
    return ended;
}

void RunTimeLines() {
    if (!World().timeLinesStarted) return;
    CRoomState& room = RunningRoom();
    const int32_t count = room.InstanceCount();
    for (int32_t i = 0; i < count; ++i) {
        CInstance* inst = room.InstanceAt(i);
        if (!inst || inst->destroyed || !inst->timeline_running || inst->timeline_speed == 0)
            continue;
        const CTimeLine* line = Game().timelines.Get(inst->timeline_index);
        if (line && line->Count() > 0) AdvanceTimeLine(inst, *line);
    }
}

void PerformMoment(CInstance* inst, int32_t t, int32_t m) {
    if (RequestPending()) return;
    // Looked up afresh for each moment, because the code of an earlier one may have changed the
    // list; the range check covers a list that became shorter.
    const CTimeLine* line = Game().timelines.Get(t);
    if (!line || m < 0 || m >= line->Count()) return;
    const RMoment& moment = line->moments[size_t(m)];
    RunEvent(inst, inst, moment.event, t, kTimeLineEventType, moment.time);
}

}  // namespace qr
