#include "world/Collision_Grid.h"

#include <algorithm>

#include "world/Room_Run.h"

namespace qr {

namespace {

// A box over more cells than this waits in the wide list instead.
constexpr int32_t kWideCells = 16;
constexpr int32_t kMaxCellsPerSide = 256;
constexpr int32_t kMinCellShift = 6;  // cells of 64 pixels at least

class CGrid {
public:
    void Collect(const CRoomState& room, int32_t l, int32_t t, int32_t r, int32_t b, std::vector<CInstance*>& out) {
        if (&room != m_room || room.ListsVersion() != m_version) Build(room);
        if (++m_mark == 0) ClearMarks();
        const int32_t c0 = Col(l), c1 = Col(r), r0 = Row(t), r1 = Row(b);
        for (int32_t cx = c0; cx <= c1; ++cx)
            for (int32_t cy = r0; cy <= r1; ++cy) Take(Cell(cx, cy), out);
        Take(m_wide, out);
    }

    void Moved(CInstance& inst) {
        RListPlace& p = inst.place;
        if (p.gridBuild != m_build) return;  // an older grid's link
        RListPlace fresh;
        Range(inst, fresh);
        if (fresh.cellLeft == p.cellLeft && fresh.cellTop == p.cellTop && fresh.cellRight == p.cellRight &&
            fresh.cellBottom == p.cellBottom)
            return;
        Unlink(inst);
        Link(inst);
    }

    void Added(const CRoomState& room, CInstance& inst) {
        if (&room == m_room && room.ListsVersion() == m_version) Link(inst);
    }

private:
    int32_t Col(int32_t x) const { return std::clamp(x >> m_shift, 0, m_cols - 1); }
    int32_t Row(int32_t y) const { return std::clamp(y >> m_shift, 0, m_rows - 1); }
    std::vector<CInstance*>& Cell(int32_t cx, int32_t cy) { return m_cells[size_t(cy) * size_t(m_cols) + size_t(cx)]; }

    // The cells of the instance's box; the wide list is cellLeft = -1.
    void Range(const CInstance& i, RListPlace& p) const {
        p.cellLeft = Col(std::min(i.bbox_left, i.bbox_right));
        p.cellRight = Col(std::max(i.bbox_left, i.bbox_right));
        p.cellTop = Row(std::min(i.bbox_top, i.bbox_bottom));
        p.cellBottom = Row(std::max(i.bbox_top, i.bbox_bottom));
        if ((p.cellRight - p.cellLeft + 1) * (p.cellBottom - p.cellTop + 1) > kWideCells)
            p.cellLeft = p.cellTop = p.cellRight = p.cellBottom = -1;
    }

    void Link(CInstance& inst) {
        RListPlace& p = inst.place;
        p.gridBuild = m_build;
        p.queryMark = 0;
        Range(inst, p);
        if (p.cellLeft < 0) {
            m_wide.push_back(&inst);
            return;
        }
        for (int32_t cx = p.cellLeft; cx <= p.cellRight; ++cx)
            for (int32_t cy = p.cellTop; cy <= p.cellBottom; ++cy) Cell(cx, cy).push_back(&inst);
    }

    static void Drop(std::vector<CInstance*>& list, const CInstance* inst) {
        auto it = std::find(list.begin(), list.end(), inst);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    }

    void Unlink(const CInstance& inst) {
        const RListPlace& p = inst.place;
        if (p.cellLeft < 0) {
            Drop(m_wide, &inst);
            return;
        }
        for (int32_t cx = p.cellLeft; cx <= p.cellRight; ++cx)
            for (int32_t cy = p.cellTop; cy <= p.cellBottom; ++cy) Drop(Cell(cx, cy), &inst);
    }

    void Take(const std::vector<CInstance*>& list, std::vector<CInstance*>& out) {
        for (CInstance* i : list) {
            if (i->place.queryMark == m_mark) continue;
            i->place.queryMark = m_mark;
            out.push_back(i);
        }
    }

    void ClearMarks() {
        for (auto& cell : m_cells)
            for (CInstance* i : cell) i->place.queryMark = 0;
        for (CInstance* i : m_wide) i->place.queryMark = 0;
        m_mark = 1;
    }

    void Build(const CRoomState& room) {
        m_room = &room;
        m_version = room.ListsVersion();
        if (++m_build == 0) m_build = 1;
        const int32_t w = std::max(room.room.width, 1), h = std::max(room.room.height, 1);
        m_shift = kMinCellShift;
        while ((w >> m_shift) >= kMaxCellsPerSide || (h >> m_shift) >= kMaxCellsPerSide) ++m_shift;
        m_cols = (w >> m_shift) + 1;
        m_rows = (h >> m_shift) + 1;
        m_cells.assign(size_t(m_cols) * size_t(m_rows), {});
        m_wide.clear();
        const int32_t n = room.InstanceCount();
        for (int32_t k = 0; k < n; ++k) Link(*room.InstanceAt(k));
    }

    const CRoomState* m_room = nullptr;
    uint64_t m_version = 0;
    uint32_t m_build = 0;
    uint32_t m_mark = 0;
    int32_t m_shift = kMinCellShift;
    int32_t m_cols = 1, m_rows = 1;
    std::vector<std::vector<CInstance*>> m_cells{1};
    std::vector<CInstance*> m_wide;
};

CGrid& Grid() {
    static CGrid grid;
    return grid;
}

}  // namespace

void CollisionGridCollect(const CRoomState& room, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          std::vector<CInstance*>& out) {
    Grid().Collect(room, left, top, right, bottom, out);
}

void CollisionGridMoved(CInstance& inst) { Grid().Moved(inst); }

void CollisionGridAdded(const CRoomState& room, CInstance& inst) { Grid().Added(room, inst); }

}  // namespace qr
