// The collision grid: a uniform grid of cells over the running room, each
// holding the active instances whose bounding boxes touch it, so that a test
// against "every instance" looks only at the instances near the place tested.
// The grid is made again after the room's lists are rebuilt and follows every
// bounding-box change as it happens; it answers which instances may touch a
// rectangle, never in which order: callers keep the order of the lists.
#pragma once

#include <cstdint>
#include <vector>

#include "support/Support_Assert.h"

namespace qr {

class CInstance;
class CRoomState;

/// Appends to `out`, once each and in no particular order, every active
/// instance of `room` whose bounding box overlaps the inclusive rectangle
/// (left, top)-(right, bottom). The list may hold destroyed instances.
void CollisionGridCollect(const CRoomState& room, int32_t left, int32_t top, int32_t right,
                          int32_t bottom, std::vector<CInstance*>& out);

/// Leaves the instance's cells as they are while it is moved away and back for
/// a test (the tests never find an instance colliding with itself), so that
/// the grid does not follow both moves. The instance must be back at its own
/// place when the hold ends.
class CGridHold {
public:
    explicit CGridHold(CInstance& inst);
    ~CGridHold();
    CGridHold(const CGridHold&) = delete;
    CGridHold& operator=(const CGridHold&) = delete;

private:
    CInstance& m_inst;
    uint32_t m_build;
#if defined(QR_ASSERTS) && QR_ASSERTS
    int32_t m_box[4];  // the bounding box it must have again when the hold ends
#endif
};

/// The instance's bounding box changed (called by CInstance).
void CollisionGridMoved(CInstance& inst);
/// The instance has just joined the active list of `room`.
void CollisionGridAdded(const CRoomState& room, CInstance& inst);

}  // namespace qr
