// The computed shape of a path.
#include <gtest/gtest.h>

#include <cmath>

#include "data/Path_Class.h"

namespace qr {
namespace {

// Only the position, compared exactly. The expected coordinates are small whole numbers that
// halving reaches without rounding.
struct RXY {
    double x, y;
    bool operator==(const RXY&) const = default;
};

std::vector<RXY> Shape(const CPath& p) {
    std::vector<RXY> out;
    for (const RPathComputed& c : p.computed) out.push_back({c.x, c.y});
    return out;
}

TEST(Path, ComputedShape) {
    struct Row {
        const char* name;
        int32_t kind;
        bool closed;
        int32_t precision;
        std::vector<RPathPoint> points;
        std::vector<RXY> expected;
    };
    const std::vector<RPathPoint> corner = {{0, 0, 100}, {8, 0, 100}, {8, 8, 100}};
    // Kind 0 is straight and 1 smooth. At depth 1 each corner B gives the point (A + 2B + C) / 4,
    // with A and C the midpoints of its two sides: around (8, 0) these are (4, 0) and (8, 4),
    // which gives (7, 1). Open curves keep their two end points; closed ones have a point for
    // every corner and repeat the first at the end.
    const std::vector<Row> rows = {
        {"no points", 0, true, 4, {}, {}},
        {"straight open", 0, false, 4, corner, {{0, 0}, {8, 0}, {8, 8}}},
        {"straight closed returns to the start",
         0,
         true,
         4,
         corner,
         {{0, 0}, {8, 0}, {8, 8}, {0, 0}}},
        {"smooth open, depth 1", 1, false, 1, corner, {{0, 0}, {7, 1}, {8, 8}}},
        {"smooth open, depth 0", 1, false, 0, corner, {{0, 0}, {8, 8}}},
        {"smooth open, two points", 1, false, 4, {{0, 0, 100}, {5, 5, 100}}, {{0, 0}, {5, 5}}},
        {"smooth closed, depth 1", 1, true, 1, corner, {{7, 1}, {7, 6}, {2, 1}, {7, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPath p;
        p.kind = row.kind;
        p.closed = row.closed;
        p.precision = row.precision;
        p.points = row.points;
        p.ComputePath();
        EXPECT_EQ(Shape(p), row.expected);
    }
}

TEST(Path, LengthsAccumulateAndSpeedsInterpolate) {
    CPath p;
    p.closed = true;
    p.points = {{0, 0, 100}, {10, 0, 50}, {10, 10, 200}};
    p.ComputePath();
    // Three points and the return to the start. The sides are 10, 10 and the diagonal of a 10 by
    // 10 square, and each length counts from the start of the path.
    ASSERT_EQ(p.computed.size(), 4u);
    EXPECT_EQ(p.computed[1].length, 10);
    EXPECT_EQ(p.computed[2].length, 20);
    EXPECT_DOUBLE_EQ(p.length, 20 + std::sqrt(200.0));

    // The copy still holds the straight shape, so ComputePath has to replace the old points:
    // otherwise entry 1 would keep the speed 50.
    CPath smooth = p;
    smooth.kind = 1;
    smooth.closed = false;
    smooth.precision = 1;
    smooth.ComputePath();
    // (A + 2B + C) / 4 with A, C the midpoints around point 1: (75 + 2 x 50 + 125) / 4
    EXPECT_EQ(smooth.computed[1].speed, 75);
}

TEST(Path, DamagedPrecisionOrFarPointsStayBounded) {
    CPath one;  // one span of far-flung points with a huge precision
    one.kind = 1;
    one.closed = false;
    one.precision = 2000000000;
    one.points = {{0, 0, 100}, {1e300, 0, 100}, {1e300, 1e300, 100}};
    one.ComputePath();
    // A curve of depth n adds 2^n - 1 points between its ends: 65535 for 16 levels, plus the two
    // end points.
    EXPECT_EQ(one.computed.size(), 65535u + 2);  // 16 levels deep at most

    CPath many = one;  // many such spans share one budget
    many.closed = true;
    many.points.clear();
    // The x values alternate in sign, so neighbours stay far apart. Forty spans at full depth
    // would need 40 x 65535 = 2621400 points, well over the shared limit of 2^20 = 1048576; the
    // extra one allows for the closing point.
    for (int i = 0; i < 40; ++i) many.points.push_back({i % 2 ? 1e300 : -1e300, double(i), 100});
    many.ComputePath();
    EXPECT_LE(many.computed.size(), (size_t(1) << 20) + 1);
}

}  // namespace
}  // namespace qr
