#include "world/Function_Tile.h"

#include "data/Game_Data.h"
#include "lang/Code_Error.h"
#include "support/Support_Real.h"
#include "world/Room_Tile.h"

namespace qr::tile_fn {

namespace {

int32_t I(const RValue* a, int i) {
    return RealToInt32(a[i].Real());
}
double R(const RValue* a, int i) {
    return a[i].Real();
}
bool B(const RValue* a, int i) {
    return a[i].Real() >= 0.5;
}

// The tile the first argument names; reports "Tile does not exist." when none has it.
RTile* Named(const RValue* a) {
    RTile* t = FindTile(I(a, 0));
    if (!t) ReportRuntimeError("Tile does not exist.", false);
    return t;
}

bool BackgroundExists(int32_t index) {
    if (Game().backgrounds.Exists(index)) return true;
    ReportRuntimeError("Background does not exist.", false);
    return false;
}

template <auto F>
void Get(RValue* a, RValue& result) {
    if (const RTile* t = Named(a)) result = double(t->*F);
}

}  // namespace

#define QR_HANDLER(name) void name(CInstance*, CInstance*, int, RValue* a, RValue& result)
#define QR_GETTER(name, field)         \
    QR_HANDLER(name) {                 \
        Get<&RTile::field>(a, result); \
    }

QR_GETTER(tile_get_x, x)
QR_GETTER(tile_get_y, y)
QR_GETTER(tile_get_left, left)
QR_GETTER(tile_get_top, top)
QR_GETTER(tile_get_width, width)
QR_GETTER(tile_get_height, height)
QR_GETTER(tile_get_depth, depth)
QR_GETTER(tile_get_visible, visible)
QR_GETTER(tile_get_xscale, xscale)
QR_GETTER(tile_get_yscale, yscale)
QR_GETTER(tile_get_blend, blend)
QR_GETTER(tile_get_alpha, alpha)
QR_GETTER(tile_get_background, background)

QR_HANDLER(tile_set_visible) {
    if (RTile* t = Named(a)) t->visible = B(a, 1);
}
QR_HANDLER(tile_set_background) {
    RTile* t = Named(a);
    if (t && BackgroundExists(I(a, 1))) t->background = I(a, 1);
}
QR_HANDLER(tile_set_region) {
    if (RTile* t = Named(a)) {
        t->left = I(a, 1);
        t->top = I(a, 2);
        t->width = I(a, 3);
        t->height = I(a, 4);
    }
}
QR_HANDLER(tile_set_position) {
    if (RTile* t = Named(a)) {
        t->x = R(a, 1);
        t->y = R(a, 2);
    }
}
QR_HANDLER(tile_set_depth) {
    if (RTile* t = Named(a)) t->depth = R(a, 1);
}
QR_HANDLER(tile_set_scale) {
    if (RTile* t = Named(a)) {
        t->xscale = R(a, 1);
        t->yscale = R(a, 2);
    }
}
QR_HANDLER(tile_set_blend) {
    if (RTile* t = Named(a)) t->blend = I(a, 1);
}
QR_HANDLER(tile_set_alpha) {
    if (RTile* t = Named(a)) t->alpha = R(a, 1);
}

QR_HANDLER(tile_add) {
    if (!BackgroundExists(I(a, 0))) return;
    result =
        double(AddTile(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), R(a, 5), R(a, 6), R(a, 7)));
}
QR_HANDLER(tile_find) {
    result = double(FindTileAt(R(a, 0), R(a, 1), B(a, 2)));
}
QR_HANDLER(tile_exists) {
    result = FindTile(I(a, 0)) ? 1.0 : 0.0;
}
QR_HANDLER(tile_delete) {
    if (!DeleteTile(I(a, 0))) ReportRuntimeError("Tile does not exist.", false);
}
QR_HANDLER(tile_delete_at) {
    DeleteTilesAt(R(a, 0), R(a, 1), B(a, 2));
}
QR_HANDLER(tile_layer_hide) {
    SetLayerVisible(R(a, 0), false);
}
QR_HANDLER(tile_layer_show) {
    SetLayerVisible(R(a, 0), true);
}
QR_HANDLER(tile_layer_delete) {
    DeleteLayer(R(a, 0));
}
QR_HANDLER(tile_layer_shift) {
    ShiftLayer(R(a, 0), R(a, 1), R(a, 2));
}
QR_HANDLER(tile_layer_find) {
    result = double(FindLayerTileAt(R(a, 0), R(a, 1), R(a, 2)));
}
QR_HANDLER(tile_layer_delete_at) {
    DeleteLayerTilesAt(R(a, 0), R(a, 1), R(a, 2));
}
QR_HANDLER(tile_layer_depth) {
    SetLayerDepth(R(a, 0), R(a, 1));
}

#undef QR_GETTER
#undef QR_HANDLER

}  // namespace qr::tile_fn
