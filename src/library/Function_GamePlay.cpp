// The Game play family of built-in functions: its registration table.
#include "graphics/Function_Graphics.h"
#include "library/Function_Families.h"
#include "world/Function_World.h"

namespace qr {

namespace {

// Shared by the mp_ rows and by sleep: those names are registered with their argument counts, but
// each leads to FunctionNotYetAvailable. Giving one of them real behaviour means replacing kLater
// in its row; the name and the count can stay as they are.
constexpr TFunctionHandler kLater = FunctionNotYetAvailable;
// Each of these handlers is registered under two names.
constexpr TFunctionHandler kMoveBounce = Function_MoveBounceSolid;

// A row holds the name, the handler and the argument count. Handlers take their arguments as a
// bare array, so the count must cover the highest index a handler reads. Two further fields, a
// real core and a state flag, are left to their defaults here, so these functions are reached
// through their handlers. Similar names can still differ in shape: move_contact takes 1 argument
// and has its own handler, while move_contact_solid takes 2.
constexpr RFunctionRow kRows[] = {
    {"move_random", Function_MoveRandom, 2},
    {"place_free", Function_PlaceFree, 2},
    {"place_empty", Function_PlaceEmpty, 2},
    {"place_meeting", Function_PlaceMeeting, 3},
    {"place_snapped", Function_PlaceSnapped, 2},
    {"move_snap", Function_MoveSnap, 2},
    {"move_towards_point", Function_MoveTowardsPoint, 3},
    {"move_contact", Function_MoveContact, 1},
    {"move_contact_solid", Function_MoveContactSolid, 2},
    {"move_contact_all", Function_MoveContactAll, 2},
    {"move_outside_solid", Function_MoveOutsideSolid, 2},
    {"move_outside_all", Function_MoveOutsideAll, 2},
    {"move_bounce", kMoveBounce, 1},
    {"move_bounce_solid", kMoveBounce, 1},
    {"move_bounce_all", Function_MoveBounceAll, 1},
    {"move_wrap", Function_MoveWrap, 3},
    {"motion_set", Function_MotionSet, 2},
    {"motion_add", Function_MotionAdd, 2},
    {"distance_to_point", Function_DistanceToPoint, 2},
    {"distance_to_object", Function_DistanceToObject, 1},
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
    {"collision_point", Function_CollisionPoint, 5},
    {"collision_rectangle", Function_CollisionRectangle, 7},
    {"collision_circle", Function_CollisionCircle, 6},
    {"collision_ellipse", Function_CollisionEllipse, 7},
    {"collision_line", Function_CollisionLine, 7},
    {"instance_find", Function_InstanceFind, 2},
    {"instance_exists", Function_InstanceExists, 1},
    {"instance_number", Function_InstanceNumber, 1},
    {"instance_position", Function_InstancePosition, 3},
    {"instance_nearest", Function_InstanceNearest, 3},
    {"instance_furthest", Function_InstanceFurthest, 3},
    {"instance_place", Function_InstancePlace, 3},
    {"instance_create", Function_InstanceCreate, 3},
    {"instance_copy", Function_InstanceCopy, 1},
    {"instance_change", Function_InstanceChange, 2},
    {"instance_destroy", Function_InstanceDestroy, 0},
    {"instance_sprite", Function_InstanceSprite, 1},
    {"position_empty", Function_PositionEmpty, 2},
    {"position_meeting", Function_PositionMeeting, 3},
    {"position_destroy", Function_PositionDestroy, 2},
    {"position_change", Function_PositionChange, 4},
    {"instance_deactivate_all", Function_InstanceDeactivateAll, 1},
    {"instance_deactivate_object", Function_InstanceDeactivateObject, 1},
    {"instance_deactivate_region", Function_InstanceDeactivateRegion, 6},
    {"instance_activate_all", Function_InstanceActivateAll, 0},
    {"instance_activate_object", Function_InstanceActivateObject, 1},
    {"instance_activate_region", Function_InstanceActivateRegion, 5},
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
    {"transition_define", fn::transition_define, 2},
    {"transition_exists", fn::transition_exists, 1},
    {"sleep", kLater, 1},
};
// Adding or removing a row stops the build until the family's entry in kFamilySize is changed to
// match. Just the number of rows is compared, so a duplicated name, a wrong handler or a wrong
// argument count still compiles and has to be checked by eye.
static_assert(std::size(kRows) == kFamilySize[FAMILY_GAME_PLAY]);

}  // namespace

// The table sits in the unnamed namespace, so this function is the way to it from other files. The
// span copies nothing: it points at an array with static storage, which stays valid for the whole
// run, and it carries the length, so a caller needs no end marker. The rows are const and cannot
// be changed through it.
std::span<const RFunctionRow> GamePlayFunctions() {
    return kRows;
}

}  // namespace qr
