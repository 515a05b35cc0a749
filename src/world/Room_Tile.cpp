/*
 * Works straight on the tile vector of the running room, so each call acts on whichever room is
 * running at that moment. Lookups walk the vector in order and return the first match, removals
 * share one erase_if helper, and layer changes touch the tiles whose depth equals the given value
 * exactly. A pointer from FindTile holds only until a tile is added or removed, since either can
 * move the elements.
 */
#include "world/Room_Tile.h"

#include <algorithm>

#include "data/Game_Data.h"
#include "world/World_State.h"

namespace qr {

namespace {

// A position rather than a pointer, and only a hint: erasing tiles or changing rooms can leave it
// stale, so FindTile checks both range and id before using it.
size_t g_lastFound = 0;

std::vector<RTile>& Tiles() {
    return RunningRoom().room.tiles;
}

bool InHalfOpen(const RTile& t, double x, double y) {
    return t.x <= x && x < t.x + t.width && t.y <= y && y < t.y + t.height;
}

bool InClosed(const RTile& t, double x, double y) {
    return t.x <= x && x <= t.x + t.width && t.y <= y && y <= t.y + t.height;
}

template <class Pred>
int32_t FirstId(Pred pred) {
    for (const RTile& t : Tiles())
        if (pred(t)) return t.id;
    return -1;
}

template <class Pred>
void RemoveWhere(Pred pred) {
    std::erase_if(Tiles(), pred);
}

template <class Fn>
void ForLayer(double depth, Fn fn) {
    for (RTile& t : Tiles())
        if (t.depth == depth) fn(t);
}

}  // namespace

RTile* FindTile(int32_t id) {
    std::vector<RTile>& tiles = Tiles();
    if (g_lastFound < tiles.size() && tiles[g_lastFound].id == id) return &tiles[g_lastFound];
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].id == id) {
            g_lastFound = i;
            return &tiles[i];
        }
    return nullptr;
}

int32_t AddTile(int32_t background, int32_t left, int32_t top, int32_t width, int32_t height,
                double x, double y, double depth) {
    RTile t;
    t.background = background;
    t.left = left;
    t.top = top;
    t.width = width;
    t.height = height;
    t.x = x;
    t.y = y;
    t.depth = depth;
    t.id = NewTileId(Game());
    Tiles().push_back(t);
    return t.id;
}

bool DeleteTile(int32_t id) {
    RTile* t = FindTile(id);
    if (!t) return false;
    // The pointer difference turns the found tile back into its position: the third tile gives
    // begin() + 2.
    Tiles().erase(Tiles().begin() + (t - Tiles().data()));
    return true;
}

int32_t FindTileAt(double x, double y, bool foreground) {
    return FirstId(
        [&](const RTile& t) { return InHalfOpen(t, x, y) && (t.depth < 0) == foreground; });
}

void DeleteTilesAt(double x, double y, bool foreground) {
    RemoveWhere([&](const RTile& t) {
        // A tile of depth 0 goes with either flag here, while FindTileAt counts it as background
        // only.
        return InClosed(t, x, y) && (foreground ? t.depth <= 0 : t.depth >= 0);
    });
}

int32_t FindLayerTileAt(double depth, double x, double y) {
    return FirstId([&](const RTile& t) { return t.depth == depth && InHalfOpen(t, x, y); });
}

void DeleteLayerTilesAt(double depth, double x, double y) {
    RemoveWhere([&](const RTile& t) { return t.depth == depth && InHalfOpen(t, x, y); });
}

void SetLayerVisible(double depth, bool visible) {
    ForLayer(depth, [&](RTile& t) { t.visible = visible; });
}

void DeleteLayer(double depth) {
    RemoveWhere([&](const RTile& t) { return t.depth == depth; });
}

void ShiftLayer(double depth, double dx, double dy) {
    ForLayer(depth, [&](RTile& t) {
        t.x += dx;
        t.y += dy;
    });
}

void SetLayerDepth(double depth, double newDepth) {
    ForLayer(depth, [&](RTile& t) { t.depth = newDepth; });
}

}  // namespace qr
