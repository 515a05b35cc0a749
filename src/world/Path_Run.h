// Paths and time lines at run time: following a path step by step and running
// the moments of time lines as their positions advance.
#pragma once

#include <cstdint>

namespace qr {

class CInstance;
class CPath;

struct RPathPoint;

/// The point at `position` (0..1) along the computed shape: x, y and speed factor.
struct RPathSample {
    double x = 0;
    double y = 0;
    double speed = 100;
};
RPathSample PathPointAt(const CPath& path, double position);

/// Starts `path` for the instance (a negative path only stores the index).
void StartPath(CInstance& inst, int32_t path, bool relative, double speed, double scale,
               double orientation, int32_t endAction);
/// One step along the path; true when its end was reached in this step.
bool FollowPath(CInstance& inst);

/// The time-line phase of the step.
void RunTimeLines();
/// Runs moment `m` of time line `t` for the instance.
void PerformMoment(CInstance* inst, int32_t t, int32_t m);

}  // namespace qr
