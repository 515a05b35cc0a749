// The 3D family of built-in functions: its registration table.
#include "library/Function_Families.h"

namespace qr {

namespace {

// One handler stands in for the whole table. PrintFunctionCatalogue compares each row's handler
// with FunctionNotYetAvailable, so these rows are listed as "not yet available", and a row given
// another handler is listed as implemented with no further change.
constexpr TFunctionHandler kLater = FunctionNotYetAvailable;

// Each row holds the name a game uses, the handler and the number of arguments. All counts here
// are fixed; none uses kAnyArguments. Related rows need not share a count: d3d_vertex takes 3 and
// d3d_model_vertex takes 4, while d3d_draw_block and d3d_model_block both take 9.
constexpr RFunctionRow kRows[] = {
    {"d3d_start", kLater, 0},
    {"d3d_end", kLater, 0},
    {"d3d_set_perspective", kLater, 1},
    {"d3d_set_hidden", kLater, 1},
    {"d3d_set_depth", kLater, 1},
    {"d3d_set_lighting", kLater, 1},
    {"d3d_set_shading", kLater, 1},
    {"d3d_set_fog", kLater, 4},
    {"d3d_set_culling", kLater, 1},
    {"d3d_primitive_begin", kLater, 1},
    {"d3d_primitive_begin_texture", kLater, 2},
    {"d3d_primitive_end", kLater, 0},
    {"d3d_vertex", kLater, 3},
    {"d3d_vertex_color", kLater, 5},
    {"d3d_vertex_texture", kLater, 5},
    {"d3d_vertex_texture_color", kLater, 7},
    {"d3d_vertex_normal", kLater, 6},
    {"d3d_vertex_normal_color", kLater, 8},
    {"d3d_vertex_normal_texture", kLater, 8},
    {"d3d_vertex_normal_texture_color", kLater, 10},
    {"d3d_draw_block", kLater, 9},
    {"d3d_draw_cylinder", kLater, 11},
    {"d3d_draw_cone", kLater, 11},
    {"d3d_draw_ellipsoid", kLater, 10},
    {"d3d_draw_wall", kLater, 9},
    {"d3d_draw_floor", kLater, 9},
    {"d3d_set_projection", kLater, 9},
    {"d3d_set_projection_ext", kLater, 13},
    {"d3d_set_projection_ortho", kLater, 5},
    {"d3d_set_projection_perspective", kLater, 5},
    {"d3d_transform_set_identity", kLater, 0},
    {"d3d_transform_set_translation", kLater, 3},
    {"d3d_transform_set_scaling", kLater, 3},
    {"d3d_transform_set_rotation_x", kLater, 1},
    {"d3d_transform_set_rotation_y", kLater, 1},
    {"d3d_transform_set_rotation_z", kLater, 1},
    {"d3d_transform_set_rotation_axis", kLater, 4},
    {"d3d_transform_add_translation", kLater, 3},
    {"d3d_transform_add_scaling", kLater, 3},
    {"d3d_transform_add_rotation_x", kLater, 1},
    {"d3d_transform_add_rotation_y", kLater, 1},
    {"d3d_transform_add_rotation_z", kLater, 1},
    {"d3d_transform_add_rotation_axis", kLater, 4},
    {"d3d_transform_stack_clear", kLater, 0},
    {"d3d_transform_stack_empty", kLater, 0},
    {"d3d_transform_stack_push", kLater, 0},
    {"d3d_transform_stack_pop", kLater, 0},
    {"d3d_transform_stack_top", kLater, 0},
    {"d3d_transform_stack_discard", kLater, 0},
    {"d3d_light_define_direction", kLater, 5},
    {"d3d_light_define_point", kLater, 6},
    {"d3d_light_enable", kLater, 2},
    {"d3d_model_create", kLater, 0},
    {"d3d_model_destroy", kLater, 1},
    {"d3d_model_clear", kLater, 1},
    {"d3d_model_load", kLater, 2},
    {"d3d_model_save", kLater, 2},
    {"d3d_model_draw", kLater, 5},
    {"d3d_model_primitive_begin", kLater, 2},
    {"d3d_model_primitive_end", kLater, 1},
    {"d3d_model_vertex", kLater, 4},
    {"d3d_model_vertex_color", kLater, 6},
    {"d3d_model_vertex_texture", kLater, 6},
    {"d3d_model_vertex_texture_color", kLater, 8},
    {"d3d_model_vertex_normal", kLater, 7},
    {"d3d_model_vertex_normal_color", kLater, 9},
    {"d3d_model_vertex_normal_texture", kLater, 9},
    {"d3d_model_vertex_normal_texture_color", kLater, 11},
    {"d3d_model_block", kLater, 9},
    {"d3d_model_cylinder", kLater, 11},
    {"d3d_model_cone", kLater, 11},
    {"d3d_model_ellipsoid", kLater, 10},
    {"d3d_model_wall", kLater, 9},
    {"d3d_model_floor", kLater, 9},
};
// Adding or removing a row must go together with a change of this family's entry in kFamilySize,
// or the build stops here. Only the number of rows is compared, so a misspelt name or a wrong
// argument count passes unnoticed.
static_assert(std::size(kRows) == kFamilySize[FAMILY_3D]);

}  // namespace

// The table is private to this file and this function is the way to it. The span refers to a
// constant array with static lifetime, so callers may keep it for as long as the program runs.
std::span<const RFunctionRow> ThreeDFunctions() {
    return kRows;
}

}  // namespace qr
