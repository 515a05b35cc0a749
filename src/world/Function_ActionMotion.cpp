// The motion and path actions: the instance's motion, position and path with
// the relative check box, over the motion functions they stand for.
#include "data/Game_Data.h"
#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "support/Support_Random.h"
#include "world/Action_Call.h"
#include "world/Function_World.h"
#include "world/Instance_Class.h"
#include "world/Path_Run.h"
#include "world/World_State.h"

namespace qr {

namespace {

// Applies the motion, position and path actions to the calling instance. Simple ones work on the
// instance itself: they combine the old value with the argument through RelativeTo and store it,
// or do nothing when there is no instance. Movement that has to look at other instances, such as
// contact, bouncing and planning steps, goes to the runtime functions named here. Speeds and
// directions are written through setters, whereas gravity, friction and path speed are plain
// fields.
constexpr CBuiltin kMoveTowardsPoint("move_towards_point");
constexpr CBuiltin kMoveRandom("move_random");
constexpr CBuiltin kMoveSnap("move_snap");
constexpr CBuiltin kMoveContactAll("move_contact_all");
constexpr CBuiltin kMoveContactSolid("move_contact_solid");
constexpr CBuiltin kMoveBounceAll("move_bounce_all");
constexpr CBuiltin kMoveBounceSolid("move_bounce_solid");
constexpr CBuiltin kLinearStep("mp_linear_step");
constexpr CBuiltin kPotentialStep("mp_potential_step");

// The pad of action_move read from its bottom-left button, row by row upwards;
// the centre (-1) stops.
constexpr double kPadDirection[9] = {225, 270, 315, 180, -1, 0, 135, 90, 45};

void ActionMove(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    const std::string_view pad = ArgText(args[0]);
    // The pad must be a string of exactly nine characters, as the loop below indexes it with 0 to
    // 8.
    if (!args[0].IsString() || pad.size() != 9) {
        ReportRuntimeError("Wrong argument to action_move().", false);
        return;
    }
    // At least one button must be marked, or the loop that looks for a '1' would never finish.
    if (!self || pad.find('1') == std::string_view::npos) return;
    // Done before a direction is chosen, so the speed is updated once whichever button comes up;
    // the centre then overrides it with 0.
    self->SetSpeed(RelativeTo(self->speed, ArgReal(args[1])));
    uint32_t k;
    // Draws until it hits a marked button, which gives the marked ones equal chances. With
    // "100000001" only positions 0 and 8 can win, so the direction is 225 or 45.
    do k = GameRandom().Below(9);
    while (pad[k] != '1');
    if (kPadDirection[k] < 0) {
        self->SetDirection(0);
        self->SetSpeed(0);
    } else {
        self->SetDirection(kPadDirection[k]);
    }
}

void ActionSetMotion(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    // In relative mode direction and speed are handed over together as one motion to add, rather
    // than each being added to its own old value.
    if (Relative()) {
        self->AddMotion(ArgReal(args[0]), ArgReal(args[1]));
        return;
    }
    self->SetDirection(ArgReal(args[0]));
    self->SetSpeed(ArgReal(args[1]));
}

void ActionSetHSpeed(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) self->SetHSpeed(RelativeTo(self->hspeed, ArgReal(args[0])));
}

void ActionSetVSpeed(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) self->SetVSpeed(RelativeTo(self->vspeed, ArgReal(args[0])));
}

void ActionSetGravity(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    // Direction and strength are added separately, and the angle is not brought back into one
    // turn: 270 plus 180 is stored as 450.
    self->gravity_direction = RelativeTo(self->gravity_direction, ArgReal(args[0]));
    self->gravity = RelativeTo(self->gravity, ArgReal(args[1]));
}

void ActionSetFriction(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) self->friction = RelativeTo(self->friction, ArgReal(args[0]));
}

void ActionMovePoint(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // The relative box applies to the target point only; the speed is taken as given.
    kMoveTowardsPoint.Call(
        self, other,
        {RelativeX(self, ArgReal(args[0])), RelativeY(self, ArgReal(args[1])), ArgReal(args[2])});
}

void ActionMoveTo(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self)
        self->SetPosition(RelativeX(self, ArgReal(args[0])), RelativeY(self, ArgReal(args[1])));
}

void ActionMoveStart(CInstance* self, CInstance*, int, RValue*, RValue&) {
    if (self) self->SetPosition(self->xstart, self->ystart);
}

void ActionMoveRandom(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    kMoveRandom.Call(self, other, {args[0], args[1]});
}

void ActionSnap(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    kMoveSnap.Call(self, other, {args[0], args[1]});
}

// The size of the instance's sprite as scaled: 0 x 0 without one.
void ScaledSize(const CInstance& inst, double& w, double& h) {
    // Cleared first so that an instance without a valid sprite is treated as a point by
    // ActionWrap.
    w = h = 0;
    if (const CSprite* spr = Game().sprites.Get(inst.sprite_index)) {
        w = spr->Width() * inst.image_xscale;
        h = spr->Height() * inst.image_yscale;
    }
}

void ActionWrap(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    // 0 wraps horizontally, 1 vertically and 2 both ways; other values do nothing.
    const int32_t direction = ArgInt(args[0]);
    const CRoom& room = RunningRoom().room;
    double w, h;
    ScaledSize(*self, w, h);
    if (direction == 0 || direction == 2) {
        // Wraps only when the instance is moving outwards, so that one just placed beyond the far
        // edge is not sent back. In a room 640 wide with a sprite 32 wide, x = -5 moving left
        // becomes 667; moving right, 650 becomes -22.
        if (self->hspeed < 0 && self->x < 0) self->SetPosition(room.width + self->x + w, self->y);
        if (self->hspeed > 0 && self->x >= room.width)
            self->SetPosition(self->x - room.width - w, self->y);
    }
    if (direction == 1 || direction == 2) {
        // x is read after the horizontal step, so an instance leaving through a corner wraps on
        // both axes in one action.
        if (self->vspeed < 0 && self->y < 0) self->SetPosition(self->x, room.height + self->y + h);
        if (self->vspeed > 0 && self->y >= room.height)
            self->SetPosition(self->x, self->y - room.height - h);
    }
}

void ActionReverseXDir(CInstance* self, CInstance*, int, RValue*, RValue&) {
    if (self) self->SetHSpeed(-self->hspeed);
}

void ActionReverseYDir(CInstance* self, CInstance*, int, RValue*, RValue&) {
    if (self) self->SetVSpeed(-self->vspeed);
}

void ActionMoveContact(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // The flag in args[2] chooses between stopping at any instance and stopping at solid ones
    // only.
    const CBuiltin& move = ArgFlag(args[2]) ? kMoveContactAll : kMoveContactSolid;
    move.Call(self, other, {args[0], args[1]});
}

void ActionBounce(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // Only the value 1 selects bouncing off all instances. The other argument, the precise flag,
    // is reduced to 1 or 0 before the call.
    const CBuiltin& bounce = ArgInt(args[1]) == 1 ? kMoveBounceAll : kMoveBounceSolid;
    bounce.Call(self, other, {ArgFlag(args[0]) ? 1.0 : 0.0});
}

void ActionPath(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self)
        StartPath(*self, ArgInt(args[0]), !ArgFlag(args[3]), ArgReal(args[1]), 1, 0,
                  ArgInt(args[2]));
}

void ActionPathEnd(CInstance* self, CInstance*, int, RValue*, RValue&) {
    // An index of -1 means no path. The position and speed of the path are left as they were.
    if (self) self->path_index = -1;
}

void ActionPathPosition(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) self->SetPathPosition(RelativeTo(self->path_position, ArgReal(args[0])));
}

void ActionPathSpeed(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) self->path_speed = RelativeTo(self->path_speed, ArgReal(args[0]));
}

// Shared by the linear and potential steps, which take the same arguments. Only the goal position
// follows the relative box; the step size does not.
void PlanningStep(const CBuiltin& step, CInstance* self, CInstance* other, RValue* args) {
    step.Call(self, other,
              {RelativeX(self, ArgReal(args[0])), RelativeY(self, ArgReal(args[1])),
               ArgReal(args[2]), ArgFlag(args[3]) ? 1.0 : 0.0});
}

void ActionLinearStep(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    PlanningStep(kLinearStep, self, other, args);
}

void ActionPotentialStep(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    PlanningStep(kPotentialStep, self, other, args);
}

// A new motion action needs a row here as well as its handler, with the same signature as the
// others.
constexpr RFunctionBinding kBindings[] = {
    {"action_move", ActionMove},
    {"action_set_motion", ActionSetMotion},
    {"action_set_hspeed", ActionSetHSpeed},
    {"action_set_vspeed", ActionSetVSpeed},
    {"action_set_gravity", ActionSetGravity},
    {"action_set_friction", ActionSetFriction},
    {"action_move_point", ActionMovePoint},
    {"action_move_to", ActionMoveTo},
    {"action_move_start", ActionMoveStart},
    {"action_move_random", ActionMoveRandom},
    {"action_snap", ActionSnap},
    {"action_wrap", ActionWrap},
    {"action_reverse_xdir", ActionReverseXDir},
    {"action_reverse_ydir", ActionReverseYDir},
    {"action_move_contact", ActionMoveContact},
    {"action_bounce", ActionBounce},
    {"action_path", ActionPath},
    {"action_path_end", ActionPathEnd},
    {"action_path_position", ActionPathPosition},
    {"action_path_speed", ActionPathSpeed},
    {"action_linear_step", ActionLinearStep},
    {"action_potential_step", ActionPotentialStep},
};

}  // namespace

// Returns the table together with the name of this source file; kBindings is static, so it
// outlives the call.
RBindingTable ActionMotionBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
