// Stepping an instance toward a goal without walking into obstacles: straight
// lines and a local potential field, one step at a time or simulated into a
// whole path.
#pragma once

#include <cstdint>

namespace qr {

class CInstance;
class CPath;

/// How the stepping methods turn; one set for the whole game.
struct RPotentialSettings {
    double maxrot = 30;   // the most the direction turns in one step (degrees)
    double rotstep = 10;  // angular increment of the search for a free direction
    double ahead = 3;     // how many steps ahead the way must be free
    bool onspot = true;   // turn in place when no direction is free
};
RPotentialSettings& PotentialSettings();
/// Stores the settings; maxrot, rotstep and ahead below 1 become 1.
void SetPotentialSettings(double maxrot, double rotstep, double ahead, bool onspot);

/// What counts as an obstacle: solid instances, every instance, or the
/// instances of one target (an object, an instance id, or -3 for all).
struct RObstacles {
    enum EKind { OBSTACLE_SOLID, OBSTACLE_ALL, OBSTACLE_TARGET } kind = OBSTACLE_SOLID;
    int32_t target = -3;

    static RObstacles Flag(bool checkall) { return {checkall ? OBSTACLE_ALL : OBSTACLE_SOLID, -3}; }
    static RObstacles Target(int32_t t) { return {OBSTACLE_TARGET, t}; }
};
/// Whether `inst` placed at (x, y) meets none of the obstacles.
bool PlaceFreeOf(CInstance& inst, double x, double y, const RObstacles& obstacles);

/// Direction (degrees, [0, 360)) from (x1, y1) to (x2, y2), y growing downwards.
double PointDirection(double x1, double y1, double x2, double y2);
/// The smaller angle between two directions, 0..180.
double AngleDifference(double a, double b);

/// One step; true when the goal is reached (or within this step's reach).
bool LinearStep(CInstance& inst, double xgoal, double ygoal, double stepsize,
                const RObstacles& obstacles);
bool PotentialStep(CInstance& inst, double xgoal, double ygoal, double stepsize,
                   const RObstacles& obstacles);

/// Simulates the steps into `path` (straight, open, speed 100 everywhere) and
/// leaves the instance where it was. True when the goal was reached; on
/// failure the path holds the points found so far.
bool LinearPath(CPath& path, CInstance& inst, double xgoal, double ygoal, double stepsize,
                const RObstacles& obstacles);
/// Gives up once the path is longer than `factor` times the distance to the
/// goal, or when the instance can no longer move at all.
bool PotentialPath(CPath& path, CInstance& inst, double xgoal, double ygoal, double stepsize,
                   double factor, const RObstacles& obstacles);

}  // namespace qr
