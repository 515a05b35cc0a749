/*
 * Moves an instance toward a goal in steps that avoid a chosen kind of obstacle, either once or
 * repeated into a path. LinearStep tries only the straight line; PotentialStep fans out around the
 * goal direction and lets TryDirection move the instance at the first direction that passes.
 * LinearPath and PotentialPath run the same steps on the real instance, record each position and
 * rely on CSavedPlace to put it back. The potential steps and paths read one shared settings
 * record, so a change to it affects both.
 */
#include "motion/Motion_Potential.h"

#include <algorithm>
#include <cmath>

#include "data/Path_Class.h"
#include "support/Support_Real.h"
#include "world/Collision_Test.h"
#include "world/Instance_Class.h"

namespace qr {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
/// A potential path of an instance that turns in place but never moves again
/// ends after this many steps in a row without a move, or after this many steps
/// in all: the loop has no other end then.
constexpr int32_t kStuckStepsExtra = 2;
constexpr int64_t kMostPathSteps = 1000000;

double NormalizeAngle(double a) {
    // Infinity and NaN become 0. Otherwise -30 gives 330 and 730 gives 10.
    if (!std::isfinite(a)) return 0;
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// The path as the path functions hand it over: straight, open, one point at
// the instance. Its length is kept by the caller while points are appended.
void StartPlannedPath(CPath& path, const CInstance& inst) {
    path.points.clear();
    path.kind = 0;
    path.closed = false;
    path.points.push_back({inst.x, inst.y, 100});
}

double AppendPoint(CPath& path, double x, double y) {
    const RPathPoint& last = path.points.back();
    // The distance is taken before the push, which may move the points and leave last dangling.
    const double d = std::hypot(x - last.x, y - last.y);
    path.points.push_back({x, y, 100});
    return d;
}

// Saves the instance's position and direction and puts them back at the end of
// a simulated run.
class CSavedPlace {
public:
    explicit CSavedPlace(CInstance& inst)
        : m_inst(inst), m_x(inst.x), m_y(inst.y), m_direction(inst.direction) {}
    // Restoring in the destructor covers each way out of the planning functions.
    ~CSavedPlace() {
        m_inst.SetPosition(m_x, m_y);
        m_inst.SetDirection(m_direction);
    }
    CSavedPlace(const CSavedPlace&) = delete;
    CSavedPlace& operator=(const CSavedPlace&) = delete;

private:
    CInstance& m_inst;
    double m_x, m_y, m_direction;
};

// Turns and moves the instance only when all tests pass; on false it is unchanged, so the caller
// can try the next direction.
bool TryDirection(CInstance& inst, double d, double stepsize, const RObstacles& obstacles) {
    const RPotentialSettings& s = PotentialSettings();
    if (AngleDifference(inst.direction, d) > s.maxrot) return false;
    // The sine is negated because y grows downwards while angles grow counter-clockwise.
    const double cx = std::cos(d * kDegToRad), cy = -std::sin(d * kDegToRad);
    const double ahead = stepsize * s.ahead;
    // Only the far place itself is tested, not the way to it. With stepsize 4 and ahead 3 that is
    // 12 pixels off, followed by the test of the real step at 4.
    if (!PlaceFreeOf(inst, inst.x + cx * ahead, inst.y + cy * ahead, obstacles)) return false;
    const double nx = inst.x + cx * stepsize, ny = inst.y + cy * stepsize;
    if (!PlaceFreeOf(inst, nx, ny, obstacles)) return false;
    inst.SetDirection(d);
    inst.SetPosition(nx, ny);
    return true;
}

}  // namespace

RPotentialSettings& PotentialSettings() {
    static RPotentialSettings settings;
    return settings;
}

void SetPotentialSettings(double maxrot, double rotstep, double ahead, bool onspot) {
    RPotentialSettings& s = PotentialSettings();
    s.maxrot = std::max(maxrot, 1.0);
    // A step of at least 1 keeps the search loop in PotentialStep advancing; the floor on maxrot
    // likewise bounds the division in PotentialPath.
    s.rotstep = std::max(rotstep, 1.0);
    s.ahead = std::max(ahead, 1.0);
    s.onspot = onspot;
}

bool PlaceFreeOf(CInstance& inst, double x, double y, const RObstacles& obstacles) {
    switch (obstacles.kind) {
        case RObstacles::OBSTACLE_SOLID:
            return PlaceFree(inst, x, y);
        case RObstacles::OBSTACLE_ALL:
            return PlaceEmpty(inst, x, y);
        case RObstacles::OBSTACLE_TARGET:
            break;
    }
    return InstancePlace(inst, x, y, obstacles.target) == nullptr;
}

double PointDirection(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) return dy > 0 ? 270.0 : dy < 0 ? 90.0 : 0.0;
    // From (0, 0) to (1, 1) atan2 gives 45, and the result is 315, down and right on the screen.
    // To (1, -1) it gives -45, and the result is 45.
    const double a = std::atan2(dy, dx) * 180.0 / kPi;
    return a > 0 ? 360.0 - a : -a;
}

double AngleDifference(double a, double b) {
    const double d = std::fabs(NormalizeAngle(a) - NormalizeAngle(b));
    // 350 and 10 differ by 340, which becomes 20.
    return d > 180 ? 360 - d : d;
}

bool LinearStep(CInstance& inst, double xgoal, double ygoal, double stepsize,
                const RObstacles& obstacles) {
    if (inst.x == xgoal && inst.y == ygoal) return true;
    const double dist = std::hypot(xgoal - inst.x, ygoal - inst.y);
    const bool reached = dist <= stepsize;
    double tx = xgoal, ty = ygoal;
    if (!reached) {
        // The goal differs from the position here, so dist is not 0. A goal 30 right and 40 down
        // is 50 away; a step of 5 moves 3 and 4.
        tx = inst.x + (xgoal - inst.x) * stepsize / dist;
        ty = inst.y + (ygoal - inst.y) * stepsize / dist;
    }
    if (PlaceFreeOf(inst, tx, ty, obstacles)) {
        inst.SetDirection(PointDirection(inst.x, inst.y, tx, ty));
        inst.SetPosition(tx, ty);
    }
    // The result depends on distance alone: with the goal in reach but blocked it is true and the
    // instance has not moved.
    return reached;
}

bool PotentialStep(CInstance& inst, double xgoal, double ygoal, double stepsize,
                   const RObstacles& obstacles) {
    if (inst.x == xgoal && inst.y == ygoal) return true;
    if (std::hypot(xgoal - inst.x, ygoal - inst.y) <= stepsize) {
        if (PlaceFreeOf(inst, xgoal, ygoal, obstacles)) {
            inst.SetDirection(PointDirection(inst.x, inst.y, xgoal, ygoal));
            inst.SetPosition(xgoal, ygoal);
        }
        return true;
    }
    const RPotentialSettings& s = PotentialSettings();
    const double g = PointDirection(inst.x, inst.y, xgoal, ygoal);
    // Tries the directions nearest the goal direction first. With g = 90 and rotstep 10 the order
    // is 90, 80, 100, 70, 110 and so on, skipping those more than maxrot from the current
    // direction.
    for (double k = 0; k < 180; k += s.rotstep) {
        if (TryDirection(inst, NormalizeAngle(g - k), stepsize, obstacles)) return false;
        if (TryDirection(inst, NormalizeAngle(g + k), stepsize, obstacles)) return false;
    }
    // Turning brings other directions within maxrot for the next step.
    if (s.onspot) inst.SetDirection(inst.direction + s.maxrot);
    return false;
}

bool LinearPath(CPath& path, CInstance& inst, double xgoal, double ygoal, double stepsize,
                const RObstacles& obstacles) {
    if (stepsize <= 0) return false;
    CSavedPlace saved(inst);
    StartPlannedPath(path, inst);
    bool found = false;
    for (;;) {
        const double px = inst.x, py = inst.y;
        if (LinearStep(inst, xgoal, ygoal, stepsize, obstacles)) {
            found = true;
            break;
        }
        // A step that did not move would be the same again, so the line is blocked for good.
        if (inst.x == px && inst.y == py) break;
        AppendPoint(path, inst.x, inst.y);
    }
    // The step that reaches the goal leaves the loop before its point is added.
    if (found) AppendPoint(path, xgoal, ygoal);
    path.ComputePath();
    return found;
}

bool PotentialPath(CPath& path, CInstance& inst, double xgoal, double ygoal, double stepsize,
                   double factor, const RObstacles& obstacles) {
    if (factor < 1 || stepsize <= 0) return false;
    // Measured now, because the steps below move the instance.
    const double maxlength = factor * std::hypot(xgoal - inst.x, ygoal - inst.y);
    CSavedPlace saved(inst);
    StartPlannedPath(path, inst);
    const RPotentialSettings& s = PotentialSettings();
    // With onspot the instance comes back to a direction it had after one full
    // turn; without it nothing changes once it cannot move.
    const int64_t stuckLimit =
        s.onspot
            ? std::min(RealTrunc64(std::ceil(360.0 / s.maxrot)), kMostPathSteps) + kStuckStepsExtra
            : kStuckStepsExtra;
    bool found = false;
    double length = 0;
    int64_t still = 0;
    for (int64_t n = 0; n < kMostPathSteps; ++n) {
        const double px = inst.x, py = inst.y;
        if (PotentialStep(inst, xgoal, ygoal, stepsize, obstacles)) {
            found = true;
            break;
        }
        length += AppendPoint(path, inst.x, inst.y);
        // The point that exceeds the limit is already in the path and stays there.
        if (length > maxlength) break;
        still = inst.x == px && inst.y == py ? still + 1 : 0;
        // With onspot and maxrot 30 the limit is 12 + 2 = 14, so the fifteenth step in a row
        // without a move ends the search.
        if (still > stuckLimit) break;
    }
    if (found) AppendPoint(path, xgoal, ygoal);
    path.ComputePath();
    return found;
}

}  // namespace qr
