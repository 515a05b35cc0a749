// The Game play family of built-in functions: its registration table.
#include "library/Function_Families.h"
#include "world/Function_World.h"

namespace qr {

namespace {

constexpr TFunctionHandler kLater = FunctionNotYetAvailable;
// Each of these handlers is registered under two names.
constexpr TFunctionHandler kMoveBounce = FunctionNotYetAvailable;

constexpr RFunctionRow kRows[] = {
    {"move_random", kLater, 2},
    {"place_free", kLater, 2},
    {"place_empty", kLater, 2},
    {"place_meeting", kLater, 3},
    {"place_snapped", kLater, 2},
    {"move_snap", kLater, 2},
    {"move_towards_point", kLater, 3},
    {"move_contact", kLater, 1},
    {"move_contact_solid", kLater, 2},
    {"move_contact_all", kLater, 2},
    {"move_outside_solid", kLater, 2},
    {"move_outside_all", kLater, 2},
    {"move_bounce", kMoveBounce, 1},
    {"move_bounce_solid", kMoveBounce, 1},
    {"move_bounce_all", kLater, 1},
    {"move_wrap", kLater, 3},
    {"motion_set", kLater, 2},
    {"motion_add", kLater, 2},
    {"distance_to_point", kLater, 2},
    {"distance_to_object", kLater, 1},
    {"path_start", Function_PathStart, 4},
    {"path_end", Function_PathEnd, 0},
    {"mp_linear_step", kLater, 4},
    {"mp_linear_path", kLater, 5},
    {"mp_linear_step_object", kLater, 4},
    {"mp_linear_path_object", kLater, 5},
    {"mp_potential_settings", kLater, 4},
    {"mp_potential_step", kLater, 4},
    {"mp_potential_path", kLater, 6},
    {"mp_potential_step_object", kLater, 4},
    {"mp_potential_path_object", kLater, 6},
    {"mp_grid_create", kLater, 6},
    {"mp_grid_destroy", kLater, 1},
    {"mp_grid_clear_all", kLater, 1},
    {"mp_grid_clear_cell", kLater, 3},
    {"mp_grid_clear_rectangle", kLater, 5},
    {"mp_grid_add_cell", kLater, 3},
    {"mp_grid_add_rectangle", kLater, 5},
    {"mp_grid_add_instances", kLater, 3},
    {"mp_grid_path", kLater, 7},
    {"mp_grid_draw", kLater, 1},
    {"collision_point", kLater, 5},
    {"collision_rectangle", kLater, 7},
    {"collision_circle", kLater, 6},
    {"collision_ellipse", kLater, 7},
    {"collision_line", kLater, 7},
    {"instance_find", kLater, 2},
    {"instance_exists", kLater, 1},
    {"instance_number", kLater, 1},
    {"instance_position", kLater, 3},
    {"instance_nearest", kLater, 3},
    {"instance_furthest", kLater, 3},
    {"instance_place", kLater, 3},
    {"instance_create", Function_InstanceCreate, 3},
    {"instance_copy", kLater, 1},
    {"instance_change", kLater, 2},
    {"instance_destroy", Function_InstanceDestroy, 0},
    {"instance_sprite", kLater, 1},
    {"position_empty", kLater, 2},
    {"position_meeting", kLater, 3},
    {"position_destroy", kLater, 2},
    {"position_change", kLater, 4},
    {"instance_deactivate_all", kLater, 1},
    {"instance_deactivate_object", kLater, 1},
    {"instance_deactivate_region", kLater, 6},
    {"instance_activate_all", kLater, 0},
    {"instance_activate_object", kLater, 1},
    {"instance_activate_region", kLater, 5},
    {"room_goto", Function_RoomGoto, 1},
    {"room_goto_previous", Function_RoomGotoPrevious, 0},
    {"room_goto_next", Function_RoomGotoNext, 0},
    {"room_previous", Function_RoomPrevious, 1},
    {"room_next", Function_RoomNext, 1},
    {"room_restart", Function_RoomRestart, 0},
    {"game_end", Function_GameEnd, 0},
    {"game_restart", Function_GameRestart, 0},
    {"game_load", Function_GameLoad, 1},
    {"game_save", Function_GameSave, 1},
    {"transition_define", kLater, 2},
    {"transition_exists", kLater, 1},
    {"sleep", kLater, 1},
};
static_assert(std::size(kRows) == kFamilySize[FAMILY_GAME_PLAY]);

}  // namespace

std::span<const RFunctionRow> GamePlayFunctions() {
    return kRows;
}

}  // namespace qr
