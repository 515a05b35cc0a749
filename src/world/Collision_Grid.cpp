/*
 * Sorts a room's instances into square cells by bounding box and answers rectangle lookups from
 * the cells the rectangle covers. One shared grid is bound to one room and one version of its
 * lists; a lookup that finds either changed builds it again. Between builds, box changes and new
 * instances are passed in as they happen. Each instance carries its own cell range and the number
 * of the build that linked it, which tells current links from stale ones.
 */
#include "world/Collision_Grid.h"

#include <algorithm>

#include "world/Room_Run.h"

namespace qr {

namespace {

// A box over more cells than this waits in the wide list instead.
constexpr int32_t kWideCells = 16;
// Build enlarges the cells until both sides fit, so a grid has at most 256 by 256 cells however
// large the room is.
constexpr int32_t kMaxCellsPerSide = 256;
constexpr int32_t kMinCellShift = 6;  // cells of 64 pixels at least

// A cell's record of one instance: its box kept beside it, so that most
// candidates are rejected without reading the instance.
struct REntry {
    CInstance* inst;
    int32_t left, top, right, bottom;
};

class CGrid {
public:
    void Collect(const CRoomState& room, int32_t l, int32_t t, int32_t r, int32_t b,
                 std::vector<CInstance*>& out) {
        if (&room != m_room || room.ListsVersion() != m_version) Build(room);
        const int32_t c0 = Col(l), c1 = Col(r), r0 = Row(t), r1 = Row(b);
        // An instance linked in columns 2 to 4 and looked up over columns 3 to 6 is met in 3 and
        // 4, but taken only at max(2, 3) = 3. Rows work the same way.
        for (int32_t cy = r0; cy <= r1; ++cy)
            for (int32_t cx = c0; cx <= c1; ++cx)
                for (const REntry& e : Cell(cx, cy)) {
                    if (e.right < l || e.left > r || e.bottom < t || e.top > b) continue;
                    // An instance in several cells is taken in the first cell both ranges share.
                    if (std::max(Col(e.left), c0) == cx && std::max(Row(e.top), r0) == cy)
                        out.push_back(e.inst);
                }
        // Wide instances are in no cell, so every lookup has to test them all.
        for (const REntry& e : m_wide)
            if (!(e.right < l || e.left > r || e.bottom < t || e.top > b)) out.push_back(e.inst);
    }

    void Moved(CInstance& inst) {
        RListPlace& p = inst.place;
        // Cell numbers from an older build may not fit the present grid, so they must not be used
        // for unlinking. A held instance leaves here too, since Build never hands out 0.
        if (inst.gridBuild.build != m_build) return;  // an older grid's link
        const REntry entry = EntryOf(inst);
        RListPlace fresh;
        Range(entry, fresh);
        if (fresh.cellLeft != p.cellLeft || fresh.cellTop != p.cellTop ||
            fresh.cellRight != p.cellRight || fresh.cellBottom != p.cellBottom) {
            // Unlink goes first: it finds the lists through the old range, which Link overwrites.
            Unlink(inst);
            Link(inst);
            return;
        }
        // The cells are the same, but their copies of the box must still be renewed, or Collect
        // would go on rejecting by the old box.
        ForEachList(p, [&](std::vector<REntry>& list) {
            for (REntry& e : list)
                if (e.inst == &inst) e = entry;
        });
    }

    void Added(const CRoomState& room, CInstance& inst) {
        // With a stale grid or another room nothing needs linking: the next lookup there builds
        // from the lists.
        if (&room == m_room && room.ListsVersion() == m_version) Link(inst);
    }

private:
    // Places outside the room fall into the border cells: x = -100 gives -100 >> 6 = -2, clamped
    // to column 0. Boxes and lookups are clamped alike, so they still meet there.
    int32_t Col(int32_t x) const { return std::clamp(x >> m_shift, 0, m_cols - 1); }
    int32_t Row(int32_t y) const { return std::clamp(y >> m_shift, 0, m_rows - 1); }
    std::vector<REntry>& Cell(int32_t cx, int32_t cy) {
        return m_cells[size_t(cy) * size_t(m_cols) + size_t(cx)];
    }

    // The edges are put in order because an inverted box would give ForEachList an empty range of
    // cells.
    static REntry EntryOf(CInstance& i) {
        return {&i, std::min(i.bbox_left, i.bbox_right), std::min(i.bbox_top, i.bbox_bottom),
                std::max(i.bbox_left, i.bbox_right), std::max(i.bbox_top, i.bbox_bottom)};
    }

    // The cells of a box; the wide list is cellLeft = -1.
    void Range(const REntry& e, RListPlace& p) const {
        p.cellLeft = Col(e.left);
        p.cellRight = Col(e.right);
        p.cellTop = Row(e.top);
        p.cellBottom = Row(e.bottom);
        // 4 by 4 cells make 16 and stay in the cells; 5 by 4 make 20 and go to the wide list. This
        // bounds the lists touched by one move.
        if ((p.cellRight - p.cellLeft + 1) * (p.cellBottom - p.cellTop + 1) > kWideCells)
            p.cellLeft = p.cellTop = p.cellRight = p.cellBottom = -1;
    }

    template <class Fn>
    void ForEachList(const RListPlace& p, Fn fn) {
        if (p.cellLeft < 0) {
            fn(m_wide);
            return;
        }
        for (int32_t cy = p.cellTop; cy <= p.cellBottom; ++cy)
            for (int32_t cx = p.cellLeft; cx <= p.cellRight; ++cx) fn(Cell(cx, cy));
    }

    void Link(CInstance& inst) {
        RListPlace& p = inst.place;
        const REntry entry = EntryOf(inst);
        inst.gridBuild.build = m_build;
        Range(entry, p);
        ForEachList(p, [&](std::vector<REntry>& list) { list.push_back(entry); });
    }

    void Unlink(const CInstance& inst) {
        ForEachList(inst.place, [&](std::vector<REntry>& list) {
            auto it = std::find_if(list.begin(), list.end(),
                                   [&](const REntry& e) { return e.inst == &inst; });
            if (it == list.end()) return;
            *it = list.back();
            // The last entry has filled the gap, which changes the order in the list; lookups
            // promise none.
            list.pop_back();
        });
    }

    void Build(const CRoomState& room) {
        m_room = &room;
        m_version = room.ListsVersion();
        // 0 is kept for instances under a hold, so a counter that wraps around skips it.
        if (++m_build == 0) m_build = 1;
        const int32_t w = std::max(room.room.width, 1), h = std::max(room.room.height, 1);
        // A room 20000 wide gives 20000 >> 6 = 312, too many, then 20000 >> 7 = 156: cells of 128
        // pixels in 157 columns.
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
    int32_t m_shift = kMinCellShift;
    int32_t m_cols = 1, m_rows = 1;
    // One cell exists from the start, so that cell 0 can be indexed before the first build.
    std::vector<std::vector<REntry>> m_cells{1};
    std::vector<REntry> m_wide;
};

CGrid& Grid() {
    static CGrid grid;
    return grid;
}

}  // namespace

void CollisionGridCollect(const CRoomState& room, int32_t left, int32_t top, int32_t right,
                          int32_t bottom, std::vector<CInstance*>& out) {
    Grid().Collect(room, left, top, right, bottom, out);
}

void CollisionGridMoved(CInstance& inst) {
    Grid().Moved(inst);
}

// While held, the instance counts as in no grid; a grid made meanwhile links it
// afresh, and then its moves are followed again.
CGridHold::CGridHold(CInstance& inst) : m_inst(inst), m_build(inst.gridBuild.build) {
    inst.gridBuild.build = 0;
#if defined(QR_ASSERTS) && QR_ASSERTS
    m_box[0] = inst.bbox_left, m_box[1] = inst.bbox_top;
    m_box[2] = inst.bbox_right, m_box[3] = inst.bbox_bottom;
#endif
}

CGridHold::~CGridHold() {
    QASSERT(m_inst.bbox_left == m_box[0] && m_inst.bbox_top == m_box[1] &&
            m_inst.bbox_right == m_box[2] && m_inst.bbox_bottom == m_box[3]);
    // Still 0 means that nothing linked the instance during the hold, so its old cells count
    // again. A number set meanwhile belongs to newer cells and must stay.
    if (m_inst.gridBuild.build == 0) m_inst.gridBuild.build = m_build;
}

void CollisionGridAdded(const CRoomState& room, CInstance& inst) {
    Grid().Added(room, inst);
}

}  // namespace qr
