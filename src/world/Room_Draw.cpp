/*
 * Draws a frame of the running room through the installed painter. RedrawScreen moves the views,
 * sorts instances and tiles by depth, then passes each visible view, or the whole room when views
 * are off, to DrawViewArea, which paints from back to front. The depth merge reads both lists from
 * the front and so depends on that sorting. Draw events run inside the merge, so game code can
 * request another room during a frame, and the view loop stops once a request is pending.
 */
#include "world/Room_Draw.h"
#include "world/World_Hooks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/Game_Data.h"
#include "graphics/Graphics_D3D.h"
#include "support/Support_Real.h"
#include "world/Event_Main.h"
#include "world/World_State.h"

namespace qr {

namespace {

IRoomPainter g_nullPainter;
// Never null, so callers need no check. The painter is not owned and must outlive its
// installation.
IRoomPainter* g_painter = &g_nullPainter;

void DrawLayers(const CRoom& room, bool foreground, double l, double t, double r, double b) {
    for (const CBack& layer : room.backgrounds)
        if (layer.visible && layer.foreground == foreground &&
            Game().backgrounds.Exists(layer.index))
            g_painter->DrawBackground(layer, l, t, r - l, b - t);
}

void DrawInstance(CInstance* inst) {
    SetDepth(inst->depth);
    if (HasEvent(inst->object_index, EV_DRAW, 0)) {
        PerformEvent(inst, inst, EV_DRAW, 0);
        return;
    }
    // Reached only without a draw event: an object that has one must draw its own sprite.
    if (!Game().sprites.Exists(inst->sprite_index)) return;
    // The floor keeps an image on show until the next whole number: image_index 2.9 still gives
    // image 2.
    g_painter->DrawSprite(inst->sprite_index, RealToInt32(std::floor(inst->image_index)), inst->x,
                          inst->y, inst->image_xscale, inst->image_yscale, inst->image_angle,
                          inst->image_blend, inst->image_alpha);
}

bool TileOutside(const RTile& t, double l, double tp, double r, double b) {
    // A negative scale puts the second corner before the first, hence the min and max below: x
    // 100, width 32 and xscale -1 give x2 = 68, a span of 68 to 100. A tile that only touches the
    // area's edge counts as inside.
    const double x2 = t.x + t.width * t.xscale, y2 = t.y + t.height * t.yscale;
    return r < std::min(t.x, x2) || b < std::min(t.y, y2) || l > std::max(t.x, x2) ||
           tp > std::max(t.y, y2);
}

void DrawTile(const RTile& t, double l, double tp, double r, double b) {
    if (TileOutside(t, l, tp, r, b) || !Game().backgrounds.Exists(t.background)) return;
    SetDepth(t.depth);
    g_painter->DrawTile(t);
}

// What higher subsystems draw among the instances of one view (particle
// systems: one drawer per distinct depth).
constexpr int kMaxDepthDrawers = 256;

// The depth merge of the higher subsystems' drawers, tiles and instances: at
// equal depths the drawers come first, then instances, then tiles.
void DrawDepthOrdered(CRoomState& state, double l, double tp, double r, double b) {
    const auto& tiles = state.room.tiles;
    // The count is taken once, so an instance that a draw event appends to the list is not drawn
    // in this pass.
    const int32_t count = state.InstanceCount();
    RDepthDrawer drawers[kMaxDepthDrawers];
    auto fill = WorldHooks().depthDrawers;
    const int nd = fill ? fill(drawers, kMaxDepthDrawers) : 0;
    size_t ti = 0;
    int32_t ii = 0;
    int di = 0;
    while (ti < tiles.size() || ii < count || di < nd) {
        CInstance* inst = ii < count ? state.InstanceAt(ii) : nullptr;
        // Skipped entries must leave the front of their list before depths are compared, or a
        // hidden instance's depth would hold back the others. The continue tests the loop
        // condition again, as this may have been the last entry.
        if (ii < count && (!inst || inst->destroyed || !inst->visible)) {
            ++ii;
            continue;
        }
        if (ti < tiles.size() && !tiles[ti].visible) {
            ++ti;
            continue;
        }
        // The largest depth at the three fronts is drawn first. With a tile at 10 and an instance
        // and a drawer at 5, the drawer fails against the tile, so the tile goes first, then the
        // drawer, then the instance. The last branch is reached only with a non-null inst.
        if (di < nd && (!inst || drawers[di].depth >= inst->depth) &&
            (ti >= tiles.size() || drawers[di].depth >= tiles[ti].depth)) {
            drawers[di].draw(drawers[di].context);
            ++di;
        } else if (ti < tiles.size() && (!inst || tiles[ti].depth > inst->depth)) {
            DrawTile(tiles[ti++], l, tp, r, b);
        } else {
            DrawInstance(inst);
            ++ii;
        }
    }
}

void DrawViewArea(CRoomState& state, double l, double t, double r, double b) {
    const CRoom& room = state.room;
    // Runs for each view, so what an earlier view left in the depth buffer cannot hide parts of
    // this one.
    ClearDepth();
    if (room.showColor) g_painter->ClearColor(room.color);
    SetDepth(12000);
    DrawLayers(room, false, l, t, r, b);
    DrawDepthOrdered(state, l, t, r, b);
    SetDepth(-12000);
    DrawLayers(room, true, l, t, r, b);
    SetDepth(-13000);
    const int32_t cursor = World().cursorSprite;
    if (Game().sprites.Exists(cursor)) g_painter->DrawCursor(cursor, World().stepCounter);
}

void DrawView(CRoomState& state, const CView& v) {
    g_painter->SetViewport(v.xport, v.yport, v.wport, v.hport);
    g_painter->SetView(v.xview, v.yview, v.wview, v.hview, v.angle);
    double l = v.xview, t = v.yview, r = double(v.xview) + v.wview, b = double(v.yview) + v.hview;
    // A turned view reaches outside its upright rectangle, so the area grows by half the other
    // side in each direction. A 640 by 480 view at (0, 0) becomes -240 to 880 across and -320 to
    // 800 down. Without this, tiles in the corners would be culled.
    if (std::fabs(v.angle) >= 0.01) {
        l -= v.hview / 2;
        t -= v.wview / 2;
        r += v.hview / 2;
        b += v.wview / 2;
    }
    DrawViewArea(state, l, t, r, b);
}

CInstance* FollowedInstance(CRoomState& state, int32_t target) {
    // Below 100000 the target is an object index, and its first instance not marked destroyed is
    // followed. The list holds exact instances only, so those of descendant objects do not count.
    // From 100000 up the target is an instance id.
    if (target >= 0 && target < 100000) {
        const int32_t n = state.ObjectInstanceCount(target);
        for (int32_t k = 0; k < n; ++k) {
            CInstance* inst = state.ObjectInstanceAt(target, k);
            if (inst && !inst->destroyed) return inst;
        }
        return nullptr;
    }
    if (target < 100000) return nullptr;
    for (int32_t i = 0; i < state.InstanceCount(); ++i) {
        CInstance* inst = state.InstanceAt(i);
        if (!inst->destroyed && inst->id == target) return inst;
    }
    return nullptr;
}

// One axis of following: the new view position for an instance at `pos`.
int32_t FollowAxis(int32_t view, int32_t size, int32_t border, int32_t speed, int32_t pos,
                   int32_t roomSize) {
    int32_t n = view;
    // A border of half the view or more leaves no free zone, so the view centres on the instance.
    // Otherwise it moves just enough to restore the border: view 0, size 640, border 32 and pos
    // 700 give 700 + 32 - 640 = 92.
    if (2 * border >= size)
        n = pos - size / 2;
    else if (pos - border < view)
        n = pos - border;
    else if (pos + border > view + size)
        n = pos + border - size;
    n = std::max(n, 0);
    if (n + size > roomSize) n = roomSize - size;
    // The speed limit comes last and applies per call: a target of 92 from view 0 at speed 10
    // gives 10. A negative speed means no limit.
    if (speed >= 0 && std::abs(n - view) > speed) n = n > view ? view + speed : view - speed;
    return n;
}

}  // namespace

void SetRoomPainter(IRoomPainter* painter) {
    g_painter = painter ? painter : &g_nullPainter;
}

IRoomPainter& RoomPainter() {
    return *g_painter;
}

void FollowViews() {
    CRoomState& state = RunningRoom();
    CRoom& room = state.room;
    for (CView& v : room.views) {
        if (!room.enableViews) break;
        if (!v.visible) continue;
        CInstance* inst = FollowedInstance(state, v.object);
        if (!inst) continue;
        const int32_t ix = RealToInt32(inst->x), iy = RealToInt32(inst->y);
        v.xview = FollowAxis(v.xview, v.wview, v.hborder, v.hspeed, ix, room.width);
        v.yview = FollowAxis(v.yview, v.hview, v.vborder, v.vspeed, iy, room.height);
    }
    // Also called with views off, so that the painter can drop the ports of an earlier frame.
    g_painter->SetPorts(room);
}

std::string CaptionText() {
    const RWorldState& w = World();
    std::string caption = RunningRoom().room.caption;
    // A score of zero or less stays hidden until showScoreWritten is set.
    if (w.showScore && (w.score > 0 || w.showScoreWritten))
        caption += " " + w.captionScore + std::to_string(w.score);
    if (w.showLives) caption += " " + w.captionLives + std::to_string(w.lives);
    if (w.showHealth) caption += " " + w.captionHealth + std::to_string(RealToInt64(w.health));
    return caption;
}

void RedrawScreen() {
    RWorldState& w = World();
    if (!w.running) return;
    CRoomState& state = *w.running;
    FollowViews();
    state.SortByDepth();
    state.SortTiles();
    const CRoom& room = state.room;
    if (room.enableViews) {
        g_painter->ClearWindow();
        for (int32_t i = 0; i < kRoomViewCount && !RequestPending(); ++i) {
            // Set before drawing, so that it names the view whose draw events are running; it goes
            // back to 0 after the frame.
            w.viewCurrent = i;
            if (room.views[size_t(i)].visible) DrawView(state, room.views[size_t(i)]);
        }
    } else {
        w.viewCurrent = 0;
        g_painter->SetViewport(0, 0, room.width, room.height);
        g_painter->SetView(0, 0, room.width, room.height, 0);
        DrawViewArea(state, 0, 0, room.width, room.height);
    }
    g_painter->SetCaption(CaptionText());
    w.viewCurrent = 0;
}

}  // namespace qr
