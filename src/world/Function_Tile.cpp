// The tile functions: tile_add, tile_get_x, tile_layer_shift, ...
#include "data/Game_Data.h"
#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "support/Support_Real.h"
#include "world/Function_World.h"
#include "world/Room_Tile.h"

namespace qr {

namespace {

// The tile the first argument names; reports "Tile does not exist." when none has it.
RTile* Named(const RValue* a) {
    RTile* t = FindTile(ArgInt(a[0]));
    // The null pointer still goes back after the report, so callers test it and then do nothing.
    if (!t) ReportRuntimeError("Tile does not exist.", false);
    return t;
}

// Unlike the handler of the same name in Function_Sprite.cpp, this one reports a missing
// background and returns a plain bool. The two do not clash because each sits in its own unnamed
// namespace.
bool BackgroundExists(int32_t index) {
    if (Game().backgrounds.Exists(index)) return true;
    ReportRuntimeError("Background does not exist.", false);
    return false;
}

// F is a pointer to a member of RTile, fixed at compile time, so one body serves fields of
// different types. The cast brings them all to a real: a visible tile gives 1. For a missing tile
// the result is not written.
template <auto F>
void Get(RValue* a, RValue& result) {
    if (const RTile* t = Named(a)) ResultReal(result, double(t->*F));
}

#define QR_HANDLER(name) void name(CInstance*, CInstance*, int, RValue* a, RValue& result)
// QR_GETTER(tile_get_x, x) becomes a handler named tile_get_x that calls Get<&RTile::x>. A new
// getter thus needs one line here and one in kBindings.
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
    if (RTile* t = Named(a)) t->visible = ArgFlag(a[1]);
}
QR_HANDLER(tile_set_background) {
    RTile* t = Named(a);
    // The tile is tested first, so a missing tile gives one error and not two. With a missing
    // background the tile keeps its old one.
    if (t && BackgroundExists(ArgInt(a[1]))) t->background = ArgInt(a[1]);
}
QR_HANDLER(tile_set_region) {
    if (RTile* t = Named(a)) {
        // The region is held in whole numbers, while position, scale, depth and alpha are read as
        // reals and keep their fractions.
        t->left = ArgInt(a[1]);
        t->top = ArgInt(a[2]);
        t->width = ArgInt(a[3]);
        t->height = ArgInt(a[4]);
    }
}
QR_HANDLER(tile_set_position) {
    if (RTile* t = Named(a)) {
        t->x = ArgReal(a[1]);
        t->y = ArgReal(a[2]);
    }
}
QR_HANDLER(tile_set_depth) {
    if (RTile* t = Named(a)) t->depth = ArgReal(a[1]);
}
QR_HANDLER(tile_set_scale) {
    if (RTile* t = Named(a)) {
        t->xscale = ArgReal(a[1]);
        t->yscale = ArgReal(a[2]);
    }
}
QR_HANDLER(tile_set_blend) {
    if (RTile* t = Named(a)) t->blend = ArgInt(a[1]);
}
QR_HANDLER(tile_set_alpha) {
    if (RTile* t = Named(a)) t->alpha = ArgReal(a[1]);
}

QR_HANDLER(tile_add) {
    // With no such background the error is reported, no tile is added and the result is not
    // written.
    if (!BackgroundExists(ArgInt(a[0]))) return;
    // The order is fixed: background index, four whole numbers, then three reals. AddTile's return
    // value becomes the script's result.
    ResultReal(result, double(AddTile(ArgInt(a[0]), ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3]),
                                      ArgInt(a[4]), ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]))));
}
QR_HANDLER(tile_find) {
    ResultReal(result, double(FindTileAt(ArgReal(a[0]), ArgReal(a[1]), ArgFlag(a[2]))));
}
QR_HANDLER(tile_exists) {
    // Calls FindTile directly, not Named, so a script can test for a tile without raising an
    // error.
    ResultFlag(result, FindTile(ArgInt(a[0])));
}
QR_HANDLER(tile_delete) {
    // DeleteTile tells by its return value whether the tile was there, so no search is needed
    // first. The message is the same as in Named.
    if (!DeleteTile(ArgInt(a[0]))) ReportRuntimeError("Tile does not exist.", false);
}
QR_HANDLER(tile_delete_at) {
    // Unlike tile_delete, nothing is reported here when no tile lies at the point.
    DeleteTilesAt(ArgReal(a[0]), ArgReal(a[1]), ArgFlag(a[2]));
}
QR_HANDLER(tile_layer_hide) {
    // Hiding and showing are the same call with the flag turned round. The layer is given as a
    // real number, as in the other layer functions.
    SetLayerVisible(ArgReal(a[0]), false);
}
QR_HANDLER(tile_layer_show) {
    SetLayerVisible(ArgReal(a[0]), true);
}
QR_HANDLER(tile_layer_delete) {
    DeleteLayer(ArgReal(a[0]));
}
QR_HANDLER(tile_layer_shift) {
    ShiftLayer(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]));
}
QR_HANDLER(tile_layer_find) {
    // The layer comes first and the point after it, whereas tile_find starts with the point.
    ResultReal(result, double(FindLayerTileAt(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]))));
}
QR_HANDLER(tile_layer_delete_at) {
    DeleteLayerTilesAt(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]));
}
QR_HANDLER(tile_layer_depth) {
    SetLayerDepth(ArgReal(a[0]), ArgReal(a[1]));
}

#undef QR_GETTER
#undef QR_HANDLER

// Handlers carry the script names themselves, so both halves of a row must match. A handler
// without a row here is not offered by TileBindings.
constexpr RFunctionBinding kBindings[] = {
    {"tile_get_x", tile_get_x},
    {"tile_get_y", tile_get_y},
    {"tile_get_left", tile_get_left},
    {"tile_get_top", tile_get_top},
    {"tile_get_width", tile_get_width},
    {"tile_get_height", tile_get_height},
    {"tile_get_depth", tile_get_depth},
    {"tile_get_visible", tile_get_visible},
    {"tile_get_xscale", tile_get_xscale},
    {"tile_get_yscale", tile_get_yscale},
    {"tile_get_blend", tile_get_blend},
    {"tile_get_alpha", tile_get_alpha},
    {"tile_get_background", tile_get_background},
    {"tile_set_visible", tile_set_visible},
    {"tile_set_background", tile_set_background},
    {"tile_set_region", tile_set_region},
    {"tile_set_position", tile_set_position},
    {"tile_set_depth", tile_set_depth},
    {"tile_set_scale", tile_set_scale},
    {"tile_set_blend", tile_set_blend},
    {"tile_set_alpha", tile_set_alpha},
    {"tile_add", tile_add},
    {"tile_find", tile_find},
    {"tile_exists", tile_exists},
    {"tile_delete", tile_delete},
    {"tile_delete_at", tile_delete_at},
    {"tile_layer_hide", tile_layer_hide},
    {"tile_layer_show", tile_layer_show},
    {"tile_layer_delete", tile_layer_delete},
    {"tile_layer_shift", tile_layer_shift},
    {"tile_layer_find", tile_layer_find},
    {"tile_layer_delete_at", tile_layer_delete_at},
    {"tile_layer_depth", tile_layer_depth},
};

}  // namespace

// The only way out of this file: the handlers and the table are in the unnamed namespace.
RBindingTable TileBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
