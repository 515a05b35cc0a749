// The tiles of the running room at run time: lookup by id, adding and removing
// tiles, and the operations on whole depth layers.
#pragma once

#include <cstdint>

#include "data/Room_Class.h"

namespace qr {

/// The tile with `id` in the running room, or null. Tries the position of the
/// previous successful lookup first.
RTile* FindTile(int32_t id);
/// Appends a tile with the next tile id (scale 1, white, opaque, visible); returns the id.
int32_t AddTile(int32_t background, int32_t left, int32_t top, int32_t width, int32_t height,
                double x, double y, double depth);
/// Removes the tile; false when no tile has the id.
bool DeleteTile(int32_t id);

/// Id of the first tile whose area [x, x + width) x [y, y + height) holds the
/// point and whose depth is negative exactly when `foreground`; -1 if none.
int32_t FindTileAt(double x, double y, bool foreground);
/// Removes the tiles whose closed area holds the point, with depth <= 0
/// (foreground) or >= 0 (background).
void DeleteTilesAt(double x, double y, bool foreground);
/// Id of the first tile of depth `depth` whose area [x, x + width) x [y, y + height)
/// holds the point; -1 if none.
int32_t FindLayerTileAt(double depth, double x, double y);
void DeleteLayerTilesAt(double depth, double x, double y);
void SetLayerVisible(double depth, bool visible);
void DeleteLayer(double depth);
void ShiftLayer(double depth, double dx, double dy);
void SetLayerDepth(double depth, double newDepth);

}  // namespace qr
