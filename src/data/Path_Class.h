// CPath: a path resource, its control points and the computed shape that
// movement along the path uses.
#pragma once

#include <cstdint>
#include <vector>

#include "support/Support_Stream.h"

namespace qr {

/// A control point; `speed` is the speed factor there in percent (100 = normal).
struct RPathPoint {
    double x = 0;
    double y = 0;
    double speed = 100;

    bool operator==(const RPathPoint&) const = default;
};

/// A point of the computed shape, with the length travelled from the first one.
struct RPathComputed {
    double x = 0;
    double y = 0;
    double speed = 100;
    double length = 0;
};

class CPath {
public:
    /// 0 straight lines between the points, 1 a smooth curve.
    int32_t kind = 0;
    /// The path returns from its last point to its first.
    bool closed = true;
    /// Subdivision depth of a smooth curve.
    int32_t precision = 4;
    std::vector<RPathPoint> points;
    /// The shape derived from the points; rebuilt by ComputePath.
    std::vector<RPathComputed> computed;
    double length = 0;  // total length of the computed shape

    /// Rebuilds `computed` and `length` from the points and settings: straight
    /// paths take the points as they are, smooth ones subdivide quadratic curves
    /// through the midpoints; a closed path ends on its first point again.
    void ComputePath();

    /// Reads a path record (version 530) after its name, then computes the shape.
    bool Read(CStream& s);
    void Write(CStream& s) const;
};

}  // namespace qr
