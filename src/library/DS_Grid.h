// CDS_Grid: a width × height array of values stored column by column. Cells
// outside the grid are ignored by writes and read as real 0; rectangles come in
// any corner order and are clipped; disks count the cells within radius r.
#pragma once

#include <cstdint>
#include <vector>

#include "library/DS_Value.h"

namespace qr {

/// How a region or disk operation changes a cell.
enum EGridOp { GRIDOP_SET, GRIDOP_ADD, GRIDOP_MULTIPLY };
/// What a region or disk query computes.
enum EGridQuery { GRIDQ_SUM, GRIDQ_MAX, GRIDQ_MIN, GRIDQ_MEAN };

/// A clipped rectangle of cells, both ends inclusive; empty when x1 > x2 or y1 > y2.
struct RGridRect {
    int64_t x1, y1, x2, y2;
    bool Empty() const { return x1 > x2 || y1 > y2; }
};

class CDS_Grid {
public:
    static constexpr int32_t kStreamCode = 601;

    CDS_Grid() = default;
    int64_t Width() const { return m_w; }
    int64_t Height() const { return m_h; }
    /// Keeps the overlapping cells; new cells are real 0. Negative sizes count
    /// as 0. False, with the grid unchanged, beyond 2^28 cells or when the cells
    /// cannot be allocated.
    bool Resize(int64_t w, int64_t h);
    void Clear(const RValue& v);
    bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h; }
    RValue Get(int64_t x, int64_t y) const;
    void Apply(EGridOp op, int64_t x, int64_t y, const RValue& v);

    /// The rectangle between two corners, normalised and clipped to the grid.
    RGridRect Region(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const;
    void ApplyRegion(EGridOp op, const RGridRect& r, const RValue& v);
    double QueryRegion(EGridQuery q, const RGridRect& r) const;
    /// The first cell equal to v, x outer and y inner, both ascending.
    bool FindInRegion(const RGridRect& r, const RValue& v, int64_t& x, int64_t& y) const;

    void ApplyDisk(EGridOp op, double xm, double ym, double r, const RValue& v);
    double QueryDisk(EGridQuery q, double xm, double ym, double r) const;
    bool FindInDisk(double xm, double ym, double r, const RValue& v, int64_t& x, int64_t& y) const;

    /// Applies the cells of `source` in rectangle (x1, y1)-(x2, y2) to the cells
    /// from (xpos, ypos) on; `source` may be this grid (overlaps read first).
    void ApplyGrid(EGridOp op, const CDS_Grid& source, int64_t x1, int64_t y1, int64_t x2,
                   int64_t y2, int64_t xpos, int64_t ypos);
    void Shuffle();  ///< cells × 8 swaps of two random cells

    void WriteBody(CStream& s) const;
    void ReadBody(CStream& s);

private:
    RValue& Cell(int64_t x, int64_t y) { return m_cells[size_t(x * m_h + y)]; }
    const RValue& Cell(int64_t x, int64_t y) const { return m_cells[size_t(x * m_h + y)]; }
    RGridRect DiskBox(double xm, double ym, double r) const;
    template <class F>
    void ForDisk(double xm, double ym, double r, F f) const;
    int64_t m_w = 0;
    int64_t m_h = 0;
    std::vector<RValue> m_cells;  // column by column: x * height + y
};

}  // namespace qr
