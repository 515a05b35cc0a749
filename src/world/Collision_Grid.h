// The collision grid: a uniform grid of cells over the running room, each
// holding the active instances whose bounding boxes touch it, so that a test
// against "every instance" looks only at the instances near the place tested.
// The grid is made again after the room's lists are rebuilt and follows every
// bounding-box change as it happens; it answers which instances may touch a
// rectangle, never in which order: callers keep the order of the lists.
#pragma once

#include <cstdint>
#include <vector>

namespace qr {

class CInstance;
class CRoomState;

/// Appends to `out`, once each and in no particular order, every active
/// instance of `room` whose bounding box overlaps the inclusive rectangle
/// (left, top)-(right, bottom). The list may hold destroyed instances.
void CollisionGridCollect(const CRoomState& room, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          std::vector<CInstance*>& out);

/// The instance's bounding box changed (called by CInstance).
void CollisionGridMoved(CInstance& inst);
/// The instance has just joined the active list of `room`.
void CollisionGridAdded(const CRoomState& room, CInstance& inst);

}  // namespace qr
