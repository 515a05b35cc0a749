/*
 * Keeps a grid of free and forbidden cells over the room and finds a way between two room
 * positions with a breadth-first search. Search and Expand number the cells outward from the
 * start, 1, 2, 3 and so on, and WalkBack follows the falling numbers from the goal. FindPath turns
 * that chain into path points and then wipes the numbers. The numbers share m_cells with the free
 * and forbidden marks, so they have to be gone before the grid is read or searched again. Grids
 * are addressed by their slot in one table.
 */
#include "motion/Motion_Grid.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/Path_Class.h"
#include "support/Support_Assert.h"
#include "world/Collision_Test.h"
#include "world/Instance_Class.h"

namespace qr {

namespace {

std::vector<std::unique_ptr<CGrid>>& Grids() {
    static std::vector<std::unique_ptr<CGrid>> grids;
    return grids;
}

// Cell index of a room coordinate: the division truncates toward zero, so
// coordinates less than one cell before the grid still give cell 0.
int32_t CellIndex(int32_t pos, int32_t origin, int32_t size) {
    // Widening to 64 bits keeps pos - origin from overflowing. With origin 0 and size 32, position
    // 70 gives 2, -31 gives 0 and -32 gives -1.
    return int32_t((int64_t(pos) - origin) / size);
}

}  // namespace

CGrid::CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellwidth,
             int32_t cellheight)
    : m_left(left),
      m_top(top),
      m_hcells(hcells),
      m_vcells(vcells),
      m_cellwidth(cellwidth),
      m_cellheight(cellheight),
      m_cells(size_t(hcells) * size_t(vcells), kCellFree) {
    QASSERT(cellwidth >= 1 && cellheight >= 1 && hcells >= 0 && vcells >= 0);
}

void CGrid::ClearAll() {
    std::fill(m_cells.begin(), m_cells.end(), kCellFree);
}

void CGrid::SetCell(int32_t h, int32_t v, int32_t value) {
    if (Inside(h, v)) m_cells[Index(h, v)] = value;
}

void CGrid::SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
    // The corners may come in either order. A rectangle a whole cell or more left of the grid
    // gives hmin 0 and hmax -1 after clamping, so the loops set nothing.
    const int32_t hmin = std::max(CellIndex(std::min(x1, x2), m_left, m_cellwidth), 0);
    const int32_t hmax = std::min(CellIndex(std::max(x1, x2), m_left, m_cellwidth), m_hcells - 1);
    const int32_t vmin = std::max(CellIndex(std::min(y1, y2), m_top, m_cellheight), 0);
    const int32_t vmax = std::min(CellIndex(std::max(y1, y2), m_top, m_cellheight), m_vcells - 1);
    for (int32_t h = hmin; h <= hmax; ++h)
        for (int32_t v = vmin; v <= vmax; ++v) m_cells[Index(h, v)] = value;
}

void CGrid::AddInstance(const CInstance& inst, bool precise) {
    if (!precise) {
        SetRectangle(inst.bbox_left, inst.bbox_top, inst.bbox_right, inst.bbox_bottom,
                     kCellForbidden);
        return;
    }
    const int32_t hmin = std::max(CellIndex(inst.bbox_left, m_left, m_cellwidth), 0);
    const int32_t hmax = std::min(CellIndex(inst.bbox_right, m_left, m_cellwidth), m_hcells - 1);
    const int32_t vmin = std::max(CellIndex(inst.bbox_top, m_top, m_cellheight), 0);
    const int32_t vmax = std::min(CellIndex(inst.bbox_bottom, m_top, m_cellheight), m_vcells - 1);
    for (int32_t h = hmin; h <= hmax; ++h) {
        const double x1 = double(m_left) + double(h) * m_cellwidth;
        for (int32_t v = vmin; v <= vmax; ++v) {
            int32_t& cell = m_cells[Index(h, v)];
            // This call only adds forbidden marks, so a cell that already has one can skip the
            // shape test.
            if (cell == kCellForbidden) continue;
            const double y1 = double(m_top) + double(v) * m_cellheight;
            // The tested area ends on the last pixel of the cell: one 32 wide starting at 64
            // covers 64 to 95, so neighbouring cells share no edge.
            if (OverlapsRectangle(inst, x1, y1, x1 + m_cellwidth - 1, y1 + m_cellheight - 1, true))
                cell = kCellForbidden;
        }
    }
}

bool CGrid::CellOf(double x, double y, int32_t& index) const {
    const double right = double(m_left) + double(m_hcells) * m_cellwidth;
    const double bottom = double(m_top) + double(m_vcells) * m_cellheight;
    // The negated form also turns away NaN, for which every comparison is false. The right and
    // bottom edges are exclusive, so a grid without cells contains no position.
    if (!(x >= m_left && x < right && y >= m_top && y < bottom)) return false;
    // The clamp catches a quotient that rounds up to the cell count for a position just short of
    // the far edge.
    const int32_t h = std::min(int32_t((x - m_left) / m_cellwidth), m_hcells - 1);
    const int32_t v = std::min(int32_t((y - m_top) / m_cellheight), m_vcells - 1);
    index = int32_t(Index(h, v));
    return m_cells[size_t(index)] != kCellForbidden;
}

bool CGrid::FindPath(CPath& path, double xstart, double ystart, double xgoal, double ygoal,
                     bool allowdiag) {
    int32_t start = 0, goal = 0;
    if (!CellOf(xstart, ystart, start) || !CellOf(xgoal, ygoal, goal)) return false;
    const bool found = Search(start, goal, allowdiag);
    if (found) {
        path.points.clear();
        path.kind = 0;
        path.closed = false;
        // The numbers can only be followed from goal to start, so the points are gathered in that
        // order and reversed. The ends are the exact positions asked for, not cell centres; when
        // both lie in one cell, they are the whole path.
        path.points.push_back({xgoal, ygoal, 100});
        WalkBack(path, start, goal, allowdiag);
        path.points.push_back({xstart, ystart, 100});
        std::reverse(path.points.begin(), path.points.end());
        path.ComputePath();
    }
    // The queue lists exactly the cells that Search numbered, so this restores the grid after
    // success and failure alike without scanning it.
    for (const int32_t i : m_queue) m_cells[size_t(i)] = kCellFree;
    m_queue.clear();
    return found;
}

bool CGrid::Search(int32_t start, int32_t goal, bool allowdiag) {
    m_queue.clear();
    // A cell is numbered when it is queued and so enters only once; the cell count is therefore
    // enough room. Advancing head instead of removing entries keeps the list for the clean-up in
    // FindPath.
    m_queue.reserve(m_cells.size());
    m_cells[size_t(start)] = 1;
    m_queue.push_back(start);
    for (size_t head = 0; head < m_queue.size(); ++head) {
        const int32_t i = m_queue[head];
        if (i == goal) return true;
        Expand(i, allowdiag);
    }
    return false;
}

// Opens the neighbours in the order left, right, up, down, then the diagonals
// whose two side cells were open before this expansion.
void CGrid::Expand(int32_t index, bool allowdiag) {
    // Undoes Index: with 5 cells per column, index 13 is h 2, v 3.
    const int32_t h = index / m_vcells, v = index % m_vcells;
    const int32_t n = m_cells[size_t(index)] + 1;
    int32_t* cells = m_cells.data();
    const int32_t vc = m_vcells;
    auto open = [&](bool inside, int32_t at) {
        // The inside test must come first, because at may point outside the array or into the next
        // column when it is false.
        if (!inside || cells[at] != kCellFree) return false;
        cells[at] = n;
        m_queue.push_back(at);
        return true;
    };
    const bool left = open(h > 0, index - vc);
    const bool right = open(h + 1 < m_hcells, index + vc);
    const bool up = open(v > 0, index - 1);
    const bool down = open(v + 1 < vc, index + 1);
    if (!allowdiag) return;
    // Both side cells were opened just now, so both lie inside the grid and the diagonal cell does
    // too.
    open(down && left, index - vc + 1);
    open(up && left, index - vc - 1);
    open(down && right, index + vc + 1);
    open(up && right, index + vc - 1);
}

// The neighbour one step nearer the start: orthogonal ones first; a diagonal
// only when neither side cell is forbidden, so the way back never cuts a
// corner that the search would not have cut.
int32_t CGrid::Previous(int32_t index, bool allowdiag) const {
    const int32_t h = index / m_vcells, v = index % m_vcells;
    // The start holds 1, which makes want 0 and ends the walk; without the check a free cell would
    // match.
    const int32_t want = m_cells[size_t(index)] - 1;
    if (want < 1) return -1;
    const auto is = [&](int32_t dh, int32_t dv) { return Cell(h + dh, v + dv) == want; };
    const auto passable = [&](int32_t dh, int32_t dv) {
        return Cell(h + dh, v) != kCellForbidden && Cell(h, v + dv) != kCellForbidden;
    };
    static constexpr int32_t kOrtho[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    static constexpr int32_t kDiag[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (const auto& d : kOrtho)
        if (is(d[0], d[1])) return int32_t(Index(h + d[0], v + d[1]));
    if (allowdiag)
        for (const auto& d : kDiag)
            if (is(d[0], d[1]) && passable(d[0], d[1])) return int32_t(Index(h + d[0], v + d[1]));
    return -1;
}

void CGrid::WalkBack(CPath& path, int32_t start, int32_t goal, bool allowdiag) const {
    for (int32_t i = Previous(goal, allowdiag); i >= 0 && i != start; i = Previous(i, allowdiag)) {
        const int32_t h = i / m_vcells, v = i % m_vcells;
        // With left 0 and width 32, column 2 gives 64 + 16 = 80. The half is an integer, so a
        // width of 15 adds 7.
        const int64_t cx = int64_t(m_left) + int64_t(h) * m_cellwidth + m_cellwidth / 2;
        const int64_t cy = int64_t(m_top) + int64_t(v) * m_cellheight + m_cellheight / 2;
        path.points.push_back({double(cx), double(cy), 100});
    }
}

int32_t AddGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellwidth,
                int32_t cellheight) {
    auto& grids = Grids();
    auto grid = std::make_unique<CGrid>(left, top, hcells, vcells, cellwidth, cellheight);
    for (size_t i = 0; i < grids.size(); ++i)
        if (!grids[i]) {
            // Only the pointer sits in the table, so a CGrid stays at its address when the table
            // grows.
            grids[i] = std::move(grid);
            return int32_t(i);
        }
    grids.push_back(std::move(grid));
    return int32_t(grids.size() - 1);
}

CGrid* GetGrid(int32_t id) {
    auto& grids = Grids();
    return id >= 0 && size_t(id) < grids.size() ? grids[size_t(id)].get() : nullptr;
}

void DestroyGrid(int32_t id) {
    // The slot is emptied, not erased, so the ids of the other grids stay valid.
    if (GetGrid(id)) Grids()[size_t(id)].reset();
}

void ClearGrids() {
    Grids().clear();
}

}  // namespace qr
