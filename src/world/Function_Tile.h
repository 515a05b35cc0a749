// The tile functions (tile_add, tile_get_x, tile_layer_shift, ...): their
// handlers, for the graphics family's registration table, in catalogue order.
#pragma once

#include "lang/Code_Function.h"

namespace qr {

// clang-format off
#define QR_TILE_FUNCTIONS(X) \
    X(tile_get_x) \
    X(tile_get_y) \
    X(tile_get_left) \
    X(tile_get_top) \
    X(tile_get_width) \
    X(tile_get_height) \
    X(tile_get_depth) \
    X(tile_get_visible) \
    X(tile_get_xscale) \
    X(tile_get_yscale) \
    X(tile_get_blend) \
    X(tile_get_alpha) \
    X(tile_get_background) \
    X(tile_set_visible) \
    X(tile_set_background) \
    X(tile_set_region) \
    X(tile_set_position) \
    X(tile_set_depth) \
    X(tile_set_scale) \
    X(tile_set_blend) \
    X(tile_set_alpha) \
    X(tile_add) \
    X(tile_find) \
    X(tile_exists) \
    X(tile_delete) \
    X(tile_delete_at) \
    X(tile_layer_hide) \
    X(tile_layer_show) \
    X(tile_layer_delete) \
    X(tile_layer_shift) \
    X(tile_layer_find) \
    X(tile_layer_delete_at) \
    X(tile_layer_depth)
// clang-format on

namespace tile_fn {
// Has to match the signature in QR_HANDLER; otherwise the definition would be a separate overload
// and the declared function would fail to link.
#define QR_TILE_DECLARE(name) void name(CInstance*, CInstance*, int, RValue*, RValue&);
// Expands to one declaration per entry, starting with tile_get_x.
QR_TILE_FUNCTIONS(QR_TILE_DECLARE)
#undef QR_TILE_DECLARE
}  // namespace tile_fn

}  // namespace qr
