/*
 * Keeps a two-dimensional array of values in one flat vector and resizes, edits, searches, totals
 * and streams it. Caller coordinates are first turned into clipped, inclusive rectangles, and the
 * loops over those index cells with no further bounds check. Writes that carry an operation end in
 * one shared per-cell function, while totals read the real field, so a string cell counts as 0.
 * Each index is computed from the height, so width, height and vector have to change together.
 */
#include "library/DS_Grid.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "library/DS_Sequence.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// Grids beyond these sizes are refused before anything is allocated: 2^28 cells
// already take 4 GiB, and a larger request would rather end the process than fail.
constexpr int64_t kMaxSide = int64_t(1) << 31;
constexpr int64_t kMaxCells = int64_t(1) << 28;

// Adding sums two reals or joins two strings; with mixed kinds the new value replaces the cell, so
// adding "a" to 5 leaves "a". Multiplying needs two reals and otherwise leaves the cell as it was.
void ApplyCell(EGridOp op, RValue& cell, const RValue& v) {
    switch (op) {
        case GRIDOP_SET:
            cell = v;
            return;
        case GRIDOP_ADD:
            if (cell.IsReal() && v.IsReal())
                cell.SetReal(cell.Real() + v.Real());
            else if (cell.IsString() && v.IsString())
                cell.SetString(cell.String() + v.String());
            else
                cell = v;
            return;
        case GRIDOP_MULTIPLY:
            if (cell.IsReal() && v.IsReal()) cell.SetReal(cell.Real() * v.Real());
            return;
    }
}

// Sum, extremes and count of the real fields of the cells fed to it.
struct Tally {
    double sum = 0, max = 0, min = 0;
    int64_t count = 0;
    void Add(double x) {
        // The count, not the initial 0, marks the first value: cells -5 and -2 give a maximum of
        // -2. With no cells fed in, each result stays 0.
        if (count == 0 || x > max) max = x;
        if (count == 0 || x < min) min = x;
        sum += x;
        ++count;
    }
    double Result(EGridQuery q) const {
        switch (q) {
            case GRIDQ_SUM:
                return sum;
            case GRIDQ_MAX:
                return max;
            case GRIDQ_MIN:
                return min;
            case GRIDQ_MEAN:
                return count ? sum / double(count) : 0;
        }
        return 0;
    }
};

}  // namespace

bool CDS_Grid::Resize(int64_t w, int64_t h) {
    w = std::max<int64_t>(w, 0);
    h = std::max<int64_t>(h, 0);
    if (w == m_w && h == m_h) return true;
    // Testing the sides before multiplying keeps the product at 2^62 or less, which fits int64_t.
    if (w > kMaxSide || h > kMaxSide || w * h > kMaxCells) return false;
    std::vector<RValue> cells;
    try {
        cells.resize(size_t(w * h));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    const int64_t cw = std::min(w, m_w), ch = std::min(h, m_h);
    // Cell still indexes by the old height while the target uses the new one, so m_h must not
    // change before this loop. Going from height 3 to 5, cell (1, 2) moves from index 5 to index
    // 7.
    for (int64_t x = 0; x < cw; ++x)
        for (int64_t y = 0; y < ch; ++y) cells[size_t(x * h + y)] = std::move(Cell(x, y));
    m_cells = std::move(cells);
    m_w = w;
    m_h = h;
    return true;
}

void CDS_Grid::Clear(const RValue& v) {
    std::fill(m_cells.begin(), m_cells.end(), v);
}

RValue CDS_Grid::Get(int64_t x, int64_t y) const {
    return Inside(x, y) ? Cell(x, y) : RValue();
}

void CDS_Grid::Apply(EGridOp op, int64_t x, int64_t y, const RValue& v) {
    if (Inside(x, y)) ApplyCell(op, Cell(x, y), v);
}

// In a 10 × 10 grid, corners (12, 3) and (-2, 5) give x 0 to 9 and y 3 to 5. An area wholly
// outside comes out reversed, such as x 12 to 9, which is empty and makes the loops run zero
// times.
RGridRect CDS_Grid::Region(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
    return {std::max<int64_t>(std::min(x1, x2), 0), std::max<int64_t>(std::min(y1, y2), 0),
            std::min(std::max(x1, x2), m_w - 1), std::min(std::max(y1, y2), m_h - 1)};
}

// The rectangle must already be clipped to this grid, as Region returns it, because Cell does not
// check its indices.
void CDS_Grid::ApplyRegion(EGridOp op, const RGridRect& r, const RValue& v) {
    for (int64_t x = r.x1; x <= r.x2; ++x)
        for (int64_t y = r.y1; y <= r.y2; ++y) ApplyCell(op, Cell(x, y), v);
}

double CDS_Grid::QueryRegion(EGridQuery q, const RGridRect& r) const {
    Tally t;
    // Testing for an empty rectangle keeps the column pointer below from indexing a vector without
    // cells; an empty sum falls through to the tally and gives 0.
    if (q == GRIDQ_SUM && !r.Empty()) {  // the common case, kept tight
        double sum = 0;
        for (int64_t x = r.x1; x <= r.x2; ++x) {
            const RValue* col = &m_cells[size_t(x * m_h)];
            for (int64_t y = r.y1; y <= r.y2; ++y) sum += col[y].Real();
        }
        return sum;
    }
    for (int64_t x = r.x1; x <= r.x2; ++x)
        for (int64_t y = r.y1; y <= r.y2; ++y) t.Add(Cell(x, y).Real());
    return t.Result(q);
}

bool CDS_Grid::FindInRegion(const RGridRect& r, const RValue& v, int64_t& fx, int64_t& fy) const {
    for (int64_t x = r.x1; x <= r.x2; ++x)
        for (int64_t y = r.y1; y <= r.y2; ++y)
            if (DSCompare(Cell(x, y), v) == 0) {
                // The outputs are written only on a match, so after false they hold what the
                // caller put there.
                fx = x;
                fy = y;
                return true;
            }
    return false;
}

// Rounding outwards makes the box a superset of the disk: centre 2.5 with radius 1 gives 1 to 4,
// and the distance test in ForDisk then drops 1 and 4.
RGridRect CDS_Grid::DiskBox(double xm, double ym, double r) const {
    const auto lo = [](double v) { return RealFloor64(v); };
    const auto hi = [](double v) { return RealTrunc64(std::ceil(v)); };
    return {std::max<int64_t>(lo(xm - r), 0), std::max<int64_t>(lo(ym - r), 0),
            std::min(hi(xm + r), m_w - 1), std::min(hi(ym + r), m_h - 1)};
}

// Calls f(x, y) for every cell of the disk, x outer and y inner; stops when f
// returns true.
template <class F>
void CDS_Grid::ForDisk(double xm, double ym, double r, F f) const {
    const RGridRect box = DiskBox(xm, ym, r);
    for (int64_t x = box.x1; x <= box.x2; ++x)
        for (int64_t y = box.y1; y <= box.y2; ++y) {
            const double dx = double(x) - xm, dy = double(y) - ym;
            // Cells exactly r away count: around (2, 2) with r 1, (1, 2) is in, but (1, 1) has
            // squared distance 2 and is out.
            if (dx * dx + dy * dy <= r * r && f(x, y)) return;
        }
}

void CDS_Grid::ApplyDisk(EGridOp op, double xm, double ym, double r, const RValue& v) {
    ForDisk(xm, ym, r, [&](int64_t x, int64_t y) {
        ApplyCell(op, m_cells[size_t(x * m_h + y)], v);
        return false;
    });
}

double CDS_Grid::QueryDisk(EGridQuery q, double xm, double ym, double r) const {
    Tally t;
    ForDisk(xm, ym, r, [&](int64_t x, int64_t y) {
        t.Add(Cell(x, y).Real());
        return false;
    });
    return t.Result(q);
}

bool CDS_Grid::FindInDisk(double xm, double ym, double r, const RValue& v, int64_t& fx,
                          int64_t& fy) const {
    bool found = false;
    ForDisk(xm, ym, r, [&](int64_t x, int64_t y) {
        if (DSCompare(Cell(x, y), v) != 0) return false;
        fx = x;
        fy = y;
        // The assignment also yields true, which ends the walk at the first match.
        return found = true;
    });
    return found;
}

void CDS_Grid::ApplyGrid(EGridOp op, const CDS_Grid& source, int64_t x1, int64_t y1, int64_t x2,
                         int64_t y2, int64_t xpos, int64_t ypos) {
    RGridRect s = source.Region(x1, y1, x2, y2);
    // Clipping the source moves the destination corner with it, then the
    // destination clips the source back.
    int64_t dx = xpos + (s.x1 - std::min(x1, x2)), dy = ypos + (s.y1 - std::min(y1, y2));
    // A destination starting at -2 skips the first two source columns and begins at 0.
    if (dx < 0) {
        s.x1 -= dx;
        dx = 0;
    }
    if (dy < 0) {
        s.y1 -= dy;
        dy = 0;
    }
    // With width 10 and dx 8, at most two source columns remain, landing on 8 and 9.
    s.x2 = std::min(s.x2, s.x1 + (m_w - 1 - dx));
    s.y2 = std::min(s.y2, s.y1 + (m_h - 1 - dy));
    // This must precede the reserve below, where a negative extent could turn into a huge unsigned
    // size.
    if (s.Empty()) return;
    // Read the whole source rectangle first, so a copy within one grid sees
    // every source cell before it is overwritten.
    std::vector<RValue> block;
    block.reserve(size_t((s.x2 - s.x1 + 1) * (s.y2 - s.y1 + 1)));
    for (int64_t x = s.x1; x <= s.x2; ++x)
        for (int64_t y = s.y1; y <= s.y2; ++y) block.push_back(source.Cell(x, y));
    // The block is consumed in the order it was filled, x outer and y inner, so both loop pairs
    // must stay alike.
    size_t i = 0;
    for (int64_t x = s.x1; x <= s.x2; ++x)
        for (int64_t y = s.y1; y <= s.y2; ++y)
            ApplyCell(op, Cell(dx + x - s.x1, dy + y - s.y1), block[i++]);
}

void CDS_Grid::Shuffle() {
    DSShuffle(m_cells);
}

void CDS_Grid::WriteBody(CStream& s) const {
    s.WriteInt(int32_t(m_w));
    s.WriteInt(int32_t(m_h));
    for (const RValue& v : m_cells) WriteDSValue(s, v);
}

void CDS_Grid::ReadBody(CStream& s) {
    const int32_t w = s.ReadInt();
    const int32_t h = s.ReadInt();
    if (w < 0 || h < 0 || uint64_t(w) * uint64_t(h) * kDSValueMinBytes > s.Remaining())
        throw StreamError("Grid size does not fit its string");
    // Cells are read into a local vector, so an exception partway leaves the grid's size and
    // contents as they were.
    std::vector<RValue> cells;
    cells.reserve(size_t(w) * size_t(h));
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) cells.push_back(ReadDSValue(s));
    m_w = w;
    m_h = h;
    m_cells = std::move(cells);
}

}  // namespace qr
