// CGrid: a grid of cells over the room, free or forbidden, and the
// breadth-first search for a path between two room positions; the global table
// of grids that the mp_grid_ functions address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qr {

class CInstance;
class CPath;

constexpr int32_t kCellFree = 0;
constexpr int32_t kCellForbidden = -1;

class CGrid {
public:
    /// Cell sizes of at least 1 and cell counts of at least 0, checked by the
    /// caller (a cell size of 0 would divide by zero in every cell computation).
    CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellwidth,
          int32_t cellheight);

    int32_t Left() const { return m_left; }
    int32_t Top() const { return m_top; }
    int32_t HCells() const { return m_hcells; }
    int32_t VCells() const { return m_vcells; }
    int32_t CellWidth() const { return m_cellwidth; }
    int32_t CellHeight() const { return m_cellheight; }
    /// 0 free, -1 forbidden; -1 outside the grid too.
    int32_t Cell(int32_t h, int32_t v) const {
        return Inside(h, v) ? m_cells[Index(h, v)] : kCellForbidden;
    }

    void ClearAll();
    /// Sets one cell; ignored outside the grid.
    void SetCell(int32_t h, int32_t v, int32_t value);
    /// Sets every cell that the rectangle between the two room points touches.
    void SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
    /// Forbids the cells that the instance covers: its whole box, or with
    /// `precise` only the cells its shape overlaps.
    void AddInstance(const CInstance& inst, bool precise);

    /// Searches a path from the start to the goal (room positions) and, when
    /// one exists, writes it into `path` (straight, open, start to goal through
    /// the centres of the cells between). With `allowdiag` it moves diagonally,
    /// but never past the corner of a forbidden cell. False, with the path
    /// untouched, when either end lies outside the grid or in a forbidden cell
    /// or no way exists. The cells hold only 0 and -1 again afterwards.
    bool FindPath(CPath& path, double xstart, double ystart, double xgoal, double ygoal,
                  bool allowdiag);

private:
    int32_t m_left, m_top, m_hcells, m_vcells, m_cellwidth, m_cellheight;
    /// Cell (h, v) at h * vcells + v; values of 1 and more only during a search.
    std::vector<int32_t> m_cells;
    /// The search's queue, kept between searches; every cell it holds has a
    /// value of 1 or more until the search ends.
    std::vector<int32_t> m_queue;

    bool Inside(int32_t h, int32_t v) const {
        return h >= 0 && h < m_hcells && v >= 0 && v < m_vcells;
    }
    size_t Index(int32_t h, int32_t v) const { return size_t(h) * size_t(m_vcells) + size_t(v); }
    bool Search(int32_t start, int32_t goal, bool allowdiag);
    void Expand(int32_t index, bool allowdiag);
    void WalkBack(CPath& path, int32_t start, int32_t goal, bool allowdiag) const;
    int32_t Previous(int32_t index, bool allowdiag) const;
    bool CellOf(double x, double y, int32_t& index) const;
};

/// The most cells one grid may have.
constexpr int64_t kMostGridCells = int64_t(1) << 28;

/// The table of grids: a destroyed grid leaves an empty slot, which creation
/// fills first.
int32_t AddGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellwidth,
                int32_t cellheight);
/// Null for an index out of range or an empty slot.
CGrid* GetGrid(int32_t id);
void DestroyGrid(int32_t id);
/// Frees every grid (a new game).
void ClearGrids();

}  // namespace qr
