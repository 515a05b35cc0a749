// The graphics family's built-in functions: the handlers that convert their
// arguments and call the typed graphics code. The family's registration table
// (library/Function_Graphics.cpp) names them in catalogue order.
#pragma once

#include "lang/Code_Function.h"

namespace qr {

/// Draws the whole frame of the running room (the world's, wired by the
/// runner); screen_redraw and room transitions call it. Null: nothing.
using TRoomRedraw = void (*)();
void SetRoomRedraw(TRoomRedraw redraw);
void RedrawRoom();
/// The position at t (0..1) along a path's computed shape (the world's, wired
/// by the runner); draw_path reads it. Null: draw_path draws nothing.
class CPath;
using TPathSampler = void (*)(const CPath& path, double t, double& x, double& y);
void SetPathSampler(TPathSampler sampler);

/// The font resources' binding table.
RBindingTable FontBindings();

/// set_automatic_draw: the main loop draws each step while this is on.
bool AutomaticDraw();
void SetAutomaticDraw(bool on);

// clang-format off
#define QR_GRAPHICS_FUNCTIONS(X) \
    X(display_get_width) \
    X(display_get_height) \
    X(display_get_colordepth) \
    X(display_get_frequency) \
    X(display_set_size) \
    X(display_set_colordepth) \
    X(display_set_frequency) \
    X(display_set_all) \
    X(display_test_all) \
    X(display_reset) \
    X(display_mouse_get_x) \
    X(display_mouse_get_y) \
    X(display_mouse_set) \
    X(window_set_visible) \
    X(window_get_visible) \
    X(window_set_fullscreen) \
    X(window_get_fullscreen) \
    X(window_set_showborder) \
    X(window_get_showborder) \
    X(window_set_showicons) \
    X(window_get_showicons) \
    X(window_set_stayontop) \
    X(window_get_stayontop) \
    X(window_set_sizeable) \
    X(window_get_sizeable) \
    X(window_set_caption) \
    X(window_get_caption) \
    X(window_set_cursor) \
    X(window_get_cursor) \
    X(window_set_color) \
    X(window_get_color) \
    X(window_set_position) \
    X(window_set_size) \
    X(window_set_rectangle) \
    X(window_center) \
    X(window_default) \
    X(window_get_x) \
    X(window_get_y) \
    X(window_get_width) \
    X(window_get_height) \
    X(window_set_region_size) \
    X(window_get_region_width) \
    X(window_get_region_height) \
    X(window_set_region_scale) \
    X(window_get_region_scale) \
    X(window_mouse_get_x) \
    X(window_mouse_get_y) \
    X(window_mouse_set) \
    X(window_view_mouse_get_x) \
    X(window_view_mouse_get_y) \
    X(window_view_mouse_set) \
    X(window_views_mouse_get_x) \
    X(window_views_mouse_get_y) \
    X(window_views_mouse_set) \
    X(set_synchronization) \
    X(set_automatic_draw) \
    X(screen_redraw) \
    X(screen_refresh) \
    X(screen_wait_vsync) \
    X(screen_save) \
    X(screen_save_part) \
    X(draw_getpixel) \
    X(draw_set_color) \
    X(draw_set_alpha) \
    X(draw_get_color) \
    X(draw_get_alpha) \
    X(draw_set_blend_mode) \
    X(draw_set_blend_mode_ext) \
    X(draw_clear) \
    X(draw_clear_alpha) \
    X(draw_point) \
    X(draw_line) \
    X(draw_line_width) \
    X(draw_rectangle) \
    X(draw_roundrect) \
    X(draw_triangle) \
    X(draw_circle) \
    X(draw_ellipse) \
    X(draw_arrow) \
    X(draw_button) \
    X(draw_healthbar) \
    X(draw_path) \
    X(draw_point_color) \
    X(draw_line_color) \
    X(draw_line_width_color) \
    X(draw_rectangle_color) \
    X(draw_roundrect_color) \
    X(draw_triangle_color) \
    X(draw_circle_color) \
    X(draw_ellipse_color) \
    X(draw_set_circle_precision) \
    X(draw_primitive_begin) \
    X(draw_primitive_begin_texture) \
    X(draw_primitive_end) \
    X(draw_vertex) \
    X(draw_vertex_color) \
    X(draw_vertex_texture) \
    X(draw_vertex_texture_color) \
    X(sprite_get_texture) \
    X(background_get_texture) \
    X(texture_exists) \
    X(texture_set_interpolation) \
    X(texture_set_blending) \
    X(texture_set_repeat) \
    X(texture_get_width) \
    X(texture_get_height) \
    X(texture_preload) \
    X(texture_set_priority) \
    X(draw_set_font) \
    X(draw_set_halign) \
    X(draw_set_valign) \
    X(string_width) \
    X(string_height) \
    X(string_width_ext) \
    X(string_height_ext) \
    X(draw_text) \
    X(draw_text_ext) \
    X(draw_text_transformed) \
    X(draw_text_ext_transformed) \
    X(draw_text_color) \
    X(draw_text_transformed_color) \
    X(draw_text_ext_color) \
    X(draw_text_ext_transformed_color) \
    X(draw_sprite) \
    X(draw_sprite_ext) \
    X(draw_sprite_stretched) \
    X(draw_sprite_stretched_ext) \
    X(draw_sprite_part) \
    X(draw_sprite_part_ext) \
    X(draw_sprite_general) \
    X(draw_sprite_tiled) \
    X(draw_sprite_tiled_ext) \
    X(draw_background) \
    X(draw_background_ext) \
    X(draw_background_stretched) \
    X(draw_background_stretched_ext) \
    X(draw_background_part) \
    X(draw_background_part_ext) \
    X(draw_background_general) \
    X(draw_background_tiled) \
    X(draw_background_tiled_ext) \
    X(surface_create) \
    X(surface_free) \
    X(surface_exists) \
    X(surface_get_width) \
    X(surface_get_height) \
    X(surface_get_texture) \
    X(surface_set_target) \
    X(surface_reset_target) \
    X(draw_surface) \
    X(draw_surface_ext) \
    X(draw_surface_stretched) \
    X(draw_surface_stretched_ext) \
    X(draw_surface_part) \
    X(draw_surface_part_ext) \
    X(draw_surface_general) \
    X(draw_surface_tiled) \
    X(draw_surface_tiled_ext) \
    X(surface_save) \
    X(surface_save_part) \
    X(surface_getpixel) \
    X(surface_copy) \
    X(surface_copy_part) \
    X(transition_define) \
    X(transition_exists)
// clang-format on

/// One handler per function, named as the function.
namespace fn {
#define QR_DECLARE_HANDLER(name) \
    void name(CInstance* self, CInstance* other, int argc, RValue* args, RValue& result);
QR_GRAPHICS_FUNCTIONS(QR_DECLARE_HANDLER)
#undef QR_DECLARE_HANDLER
}  // namespace fn

}  // namespace qr
