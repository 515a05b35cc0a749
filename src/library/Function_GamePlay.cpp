// The Game play family of built-in functions: its binding table.
#include "graphics/Function_Graphics.h"
#include "library/Function_Families.h"
#include "world/Function_World.h"

namespace qr {

namespace {

// Each of these handlers is registered under two names.
constexpr TFunctionHandler kMoveBounce = Function_MoveBounceSolid;

// Rows here give only a name and a handler. Unlike rows such as abs in the mathematics table they
// supply no real core, so these functions run through their handlers alone. move_bounce and
// move_bounce_solid both point at kMoveBounce, so the two names cannot drift apart in behaviour:
// changing that constant changes both, while move_bounce_all keeps a handler of its own. The last
// two rows take their handlers from namespace fn instead of the Function_ names, but they are
// bound in the same way. A new function needs its handler declared in one of the included headers
// and one row here.
constexpr RFunctionBinding kBindings[] = {
    {"move_random", Function_MoveRandom},
    {"place_free", Function_PlaceFree},
    {"place_empty", Function_PlaceEmpty},
    {"place_meeting", Function_PlaceMeeting},
    {"place_snapped", Function_PlaceSnapped},
    {"move_snap", Function_MoveSnap},
    {"move_towards_point", Function_MoveTowardsPoint},
    {"move_contact", Function_MoveContact},
    {"move_contact_solid", Function_MoveContactSolid},
    {"move_contact_all", Function_MoveContactAll},
    {"move_outside_solid", Function_MoveOutsideSolid},
    {"move_outside_all", Function_MoveOutsideAll},
    {"move_bounce", kMoveBounce},
    {"move_bounce_solid", kMoveBounce},
    {"move_bounce_all", Function_MoveBounceAll},
    {"move_wrap", Function_MoveWrap},
    {"motion_set", Function_MotionSet},
    {"motion_add", Function_MotionAdd},
    {"distance_to_point", Function_DistanceToPoint},
    {"distance_to_object", Function_DistanceToObject},
    {"collision_point", Function_CollisionPoint},
    {"collision_rectangle", Function_CollisionRectangle},
    {"collision_circle", Function_CollisionCircle},
    {"collision_ellipse", Function_CollisionEllipse},
    {"collision_line", Function_CollisionLine},
    {"instance_find", Function_InstanceFind},
    {"instance_exists", Function_InstanceExists},
    {"instance_number", Function_InstanceNumber},
    {"instance_position", Function_InstancePosition},
    {"instance_nearest", Function_InstanceNearest},
    {"instance_furthest", Function_InstanceFurthest},
    {"instance_place", Function_InstancePlace},
    {"instance_create", Function_InstanceCreate},
    {"instance_copy", Function_InstanceCopy},
    {"instance_change", Function_InstanceChange},
    {"instance_destroy", Function_InstanceDestroy},
    {"instance_sprite", Function_InstanceSprite},
    {"position_empty", Function_PositionEmpty},
    {"position_meeting", Function_PositionMeeting},
    {"position_destroy", Function_PositionDestroy},
    {"position_change", Function_PositionChange},
    {"instance_deactivate_all", Function_InstanceDeactivateAll},
    {"instance_deactivate_object", Function_InstanceDeactivateObject},
    {"instance_deactivate_region", Function_InstanceDeactivateRegion},
    {"instance_activate_all", Function_InstanceActivateAll},
    {"instance_activate_object", Function_InstanceActivateObject},
    {"instance_activate_region", Function_InstanceActivateRegion},
    {"room_goto", Function_RoomGoto},
    {"room_goto_previous", Function_RoomGotoPrevious},
    {"room_goto_next", Function_RoomGotoNext},
    {"room_previous", Function_RoomPrevious},
    {"room_next", Function_RoomNext},
    {"room_restart", Function_RoomRestart},
    {"game_end", Function_GameEnd},
    {"game_restart", Function_GameRestart},
    {"game_load", Function_GameLoad},
    {"game_save", Function_GameSave},
    {"transition_define", fn::transition_define},
    {"transition_exists", fn::transition_exists},
};

}  // namespace

// This is the way out of the file for the rows, because kBindings sits in an unnamed namespace.
// That is also why the other families can each have an array called kBindings without a clash at
// link time. __FILE__ expands to the path of the source file it is written in, so the expression
// has to stay here: moved into a shared header or helper, it would label every family with that
// other file's path.
RBindingTable GamePlayBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
