/*
 * Checks path finding on a grid of free and forbidden cells, the numbered table of grids, and the
 * settings and angle functions used for potential steps. The path tests build a grid with
 * MakeGrid, let FindPath fill a path, and then have ExpectWalkable turn its points back into cells
 * and check them against that same grid. This works only if a search leaves no marks of its own
 * behind, which OnlyFreeAndForbidden verifies first. The grid table and the potential settings are
 * global, so the tests that change them set them up themselves and leave usable values afterwards.
 */
#include "motion/Motion_Grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/Path_Class.h"
#include "motion/Motion_Potential.h"

namespace qr {
namespace {

struct RCell {
    int32_t h, v;
};

// A grid of 10-pixel cells at (0, 0) with the given cells forbidden.
CGrid MakeGrid(int32_t hcells, int32_t vcells, const std::vector<RCell>& forbidden) {
    // ExpectWalkable divides by 10 to get from points to cells, so the origin and the cell size
    // here must change together with it.
    CGrid g(0, 0, hcells, vcells, 10, 10);
    for (const RCell& c : forbidden) g.SetCell(c.h, c.v, kCellForbidden);
    return g;
}

// Any value other than the two kinds means that a search has left its working marks in the grid.
bool OnlyFreeAndForbidden(const CGrid& g) {
    for (int32_t h = 0; h < g.HCells(); ++h)
        for (int32_t v = 0; v < g.VCells(); ++v)
            if (g.Cell(h, v) != kCellFree && g.Cell(h, v) != kCellForbidden) return false;
    return true;
}

// Every move between consecutive points goes to a neighbouring cell; a
// diagonal one only when allowed and with both side cells free.
void ExpectWalkable(const CGrid& g, const CPath& path, bool allowdiag) {
    // The loop compares pairs, so an empty path passes and the start cell itself is not checked;
    // callers test the number of points separately.
    for (size_t i = 1; i < path.points.size(); ++i) {
        const int32_t h0 = int32_t(path.points[i - 1].x) / 10,
                      v0 = int32_t(path.points[i - 1].y) / 10;
        const int32_t h1 = int32_t(path.points[i].x) / 10, v1 = int32_t(path.points[i].y) / 10;
        const int32_t dh = h1 - h0, dv = v1 - v0;
        ASSERT_LE(std::abs(dh), 1) << "point " << i;
        ASSERT_LE(std::abs(dv), 1) << "point " << i;
        EXPECT_EQ(g.Cell(h1, v1), kCellFree) << "point " << i;
        // A diagonal step passes between two side cells. From (3,3) to (2,4) these are (2,3) and
        // (3,4), and one forbidden cell among them makes the step a corner cut.
        if (dh != 0 && dv != 0) {
            EXPECT_TRUE(allowdiag) << "diagonal move at point " << i;
            EXPECT_EQ(g.Cell(h0 + dh, v0), kCellFree) << "corner cut at point " << i;
            EXPECT_EQ(g.Cell(h0, v0 + dv), kCellFree) << "corner cut at point " << i;
        }
    }
}

TEST(MotionGrid, PathsNeverCutCornersNorMoveDiagonallyUnasked) {
    struct RCase {
        const char* name;
        int32_t hcells, vcells;
        std::vector<RCell> forbidden;
        RCell from, to;
        bool allowdiag;
        // One more than the number of moves, or 0 for no path. The first case takes five: (0,3),
        // (0,2), (1,2), (2,2), (3,3), (4,3). The wall is passed at (2,4) without cutting its
        // corner, which takes 10 moves with diagonals and 12 without.
        size_t points;  // start, cell centres between, goal
    } const cases[] = {
        // The walk back once stepped from (3,3) to (2,4), past the forbidden (3,4).
        {"walk back past a corner", 5, 5, {{1, 3}, {4, 1}, {3, 4}}, {0, 3}, {4, 3}, true, 6},
        {"open field diagonal", 5, 5, {}, {0, 0}, {4, 4}, true, 5},
        {"open field orthogonal", 5, 5, {}, {0, 0}, {4, 4}, false, 9},
        {"wall with a gap", 5, 5, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}, {0, 0}, {4, 0}, true, 11},
        {"wall with a gap, no diagonals",
         5,
         5,
         {{2, 0}, {2, 1}, {2, 2}, {2, 3}},
         {0, 0},
         {4, 0},
         false,
         13},
        {"diagonal squeeze refused", 2, 2, {{1, 0}, {0, 1}}, {0, 0}, {1, 1}, true, 0},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGrid g = MakeGrid(c.hcells, c.vcells, c.forbidden);
        CPath path;
        // Start and goal lie off the cell centres, at 3 and 7 instead of 5, so the checks below
        // show that the path keeps the exact positions given.
        const bool found = g.FindPath(path, c.from.h * 10 + 3, c.from.v * 10 + 3, c.to.h * 10 + 7,
                                      c.to.v * 10 + 7, c.allowdiag);
        EXPECT_EQ(found, c.points > 0);
        EXPECT_EQ(path.points.size(), c.points);
        EXPECT_TRUE(OnlyFreeAndForbidden(g));
        // A refused search leaves the new path empty, and front() and back() need at least one
        // point.
        if (!found) continue;
        EXPECT_EQ(path.points.front(), (RPathPoint{c.from.h * 10 + 3.0, c.from.v * 10 + 3.0, 100}));
        EXPECT_EQ(path.points.back(), (RPathPoint{c.to.h * 10 + 7.0, c.to.v * 10 + 7.0, 100}));
        EXPECT_FALSE(path.closed);
        EXPECT_EQ(path.kind, 0);
        ExpectWalkable(g, path, c.allowdiag);
    }
}

TEST(MotionGrid, RefusedSearchesLeaveThePathAsItWas) {
    CGrid g = MakeGrid(4, 4, {{3, 3}});
    CPath path;
    path.points = {{1, 2, 50}};
    path.closed = true;
    const RPathPoint before = path.points[0];
    // Four cells of 10 end at 40, which is already outside, so 40 is refused on either axis. At -1
    // the cell number would truncate to 0 and look valid, so the position itself has to be tested.
    // NaN makes every ordered comparison false, so a test for "too small or too large" would let
    // it through.
    struct RCase {
        const char* name;
        double xs, ys, xg, yg;
    } const cases[] = {
        {"goal forbidden", 5, 5, 35, 35},
        {"start outside left", -1, 5, 15, 15},
        {"start at the right edge", 40, 5, 15, 15},
        {"goal below", 5, 5, 15, 40},
        {"start NaN", NAN, 5, 15, 15},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(g.FindPath(path, c.xs, c.ys, c.xg, c.yg, true));
        ASSERT_EQ(path.points.size(), 1u);
        EXPECT_EQ(path.points[0], before);
        EXPECT_TRUE(path.closed);
    }
    // Start and goal in one cell: exactly those two points.
    EXPECT_TRUE(g.FindPath(path, 1, 1, 8, 9, false));
    // No cell centre is added between the two, and the point left from before is replaced, not
    // appended to.
    EXPECT_EQ(path.points, (std::vector<RPathPoint>{{1, 1, 100}, {8, 9, 100}}));
}

TEST(MotionGrid, CellsAndRectangles) {
    // A tall grid: the last cell of the first column is index vcells - 1.
    CGrid tall(0, 0, 2, 6, 10, 10);
    tall.SetCell(0, 5, kCellForbidden);
    tall.SetCell(2, 0, kCellForbidden);   // outside: ignored
    tall.SetCell(-1, 0, kCellForbidden);  // outside: ignored
    EXPECT_EQ(tall.Cell(0, 5), kCellForbidden);
    // In index order (1,0) follows directly after (0,5), and (0,4) comes directly before it, so a
    // wrong column length would show up here.
    EXPECT_EQ(tall.Cell(1, 0), kCellFree);
    EXPECT_EQ(tall.Cell(0, 4), kCellFree);

    CGrid g(100, 50, 4, 4, 10, 20);
    // Less than one cell left of and above the grid still touches column and row 0.
    g.SetRectangle(95, 45, 91, 40, kCellForbidden);
    // The near corner is (95 - 100) / 10 = -0.5 columns and (45 - 50) / 20 = -0.25 rows away,
    // which truncates to 0. Rounding down would give -1 and mark nothing.
    EXPECT_EQ(g.Cell(0, 0), kCellForbidden);
    EXPECT_EQ(g.Cell(1, 0), kCellFree);
    g.ClearAll();
    // Corners given in either order; clipped to the grid.
    g.SetRectangle(125, 200, 115, 75, kCellForbidden);
    // x from 115 to 125 covers columns 1 and 2. y from 75 to 200 covers rows 1 to 7, cut to 3, the
    // last row.
    for (int32_t h = 0; h < 4; ++h)
        for (int32_t v = 0; v < 4; ++v)
            EXPECT_EQ(g.Cell(h, v), (h >= 1 && h <= 2 && v >= 1) ? kCellForbidden : kCellFree)
                << h << "," << v;
}

TEST(MotionGrid, TableReusesTheFirstEmptySlot) {
    // The numbers expected below start at 0, so grids left by another test must go first.
    ClearGrids();
    EXPECT_EQ(AddGrid(0, 0, 1, 1, 1, 1), 0);
    EXPECT_EQ(AddGrid(0, 0, 1, 1, 1, 1), 1);
    EXPECT_EQ(AddGrid(0, 0, 1, 1, 1, 1), 2);
    DestroyGrid(0);
    DestroyGrid(1);
    // There is no grid 7; destroying it does nothing, and the numbers handed out below stay the
    // same.
    DestroyGrid(7);
    EXPECT_EQ(GetGrid(1), nullptr);
    EXPECT_EQ(GetGrid(-1), nullptr);
    EXPECT_EQ(AddGrid(0, 0, 1, 1, 1, 1), 0);
    EXPECT_EQ(AddGrid(0, 0, 1, 1, 1, 1), 1);
    // Slots 0 and 1 are filled again and 2 was never freed, so the table grows.
    EXPECT_EQ(AddGrid(0, 0, 1, 1, 1, 1), 3);
    ClearGrids();
}

TEST(MotionPotential, SettingsBelowOneBecomeOneAndAnglesCompare) {
    SetPotentialSettings(0, 0.5, -3, false);
    // This is a copy, so it keeps the values under test when the settings are changed again below.
    const RPotentialSettings s = PotentialSettings();
    EXPECT_EQ(s.maxrot, 1);
    EXPECT_EQ(s.rotstep, 1);
    EXPECT_EQ(s.ahead, 1);
    EXPECT_FALSE(s.onspot);
    // The settings outlive this test, so the extreme values are replaced by ordinary ones.
    SetPotentialSettings(30, 10, 3, true);

    struct RCase {
        // Angles are in degrees and run counterclockwise from the right, while y grows downwards:
        // a target 5 below is at 270, one 5 above at 90. Two equal points have no direction and
        // give 0.
        double x1, y1, x2, y2, direction;
    } const directions[] = {
        {0, 0, 0, 5, 270},  {0, 0, 0, -5, 90}, {0, 0, 0, 0, 0},   {0, 0, 5, 0, 0},
        {0, 0, -5, 0, 180}, {0, 0, 5, -5, 45}, {0, 0, 5, 5, 315},
    };
    for (const RCase& c : directions)
        EXPECT_DOUBLE_EQ(PointDirection(c.x1, c.y1, c.x2, c.y2), c.direction)
            << c.x2 << "," << c.y2;
    // The difference is the shorter way round: 350 to 10 is 340 one way and 20 the other. Angles
    // outside 0 to 360 are wrapped first, so -90 and 450 count as 270 and 90, which are 180 apart.
    EXPECT_DOUBLE_EQ(AngleDifference(350, 10), 20);
    EXPECT_DOUBLE_EQ(AngleDifference(-90, 450), 180);
    EXPECT_DOUBLE_EQ(AngleDifference(720, 0), 0);
}

}  // namespace
}  // namespace qr
