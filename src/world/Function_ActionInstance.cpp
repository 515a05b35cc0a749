// The instance, room, game, alarm and time line actions and the questions and
// control actions: thin layers over the world's functions that add the
// relative check box and the question answers of 1 or 0.
#include <algorithm>
#include <string>

#include "data/Game_Data.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "support/Support_Random.h"
#include "world/Action_Call.h"
#include "world/Event_Main.h"
#include "world/Function_World.h"
#include "world/Room_Draw.h"
#include "world/Room_Main.h"
#include "world/World_Instances.h"
#include "world/World_State.h"

namespace qr {

namespace {

// Carries out the actions that create, change and destroy instances, move between rooms, run
// alarms and time lines, and answer questions. Some handlers change the calling instance directly,
// some pass their arguments to a runtime function in a different order, and some work through the
// shared World() state. Ending, restarting and loading the game only leave a request there, to be
// picked up after the handler has returned. Question handlers write their answer into the result
// argument, while most other handlers leave it untouched.
constexpr CBuiltin kInstanceChange("instance_change");
constexpr CBuiltin kInstanceSprite("instance_sprite");
constexpr CBuiltin kInstanceNumber("instance_number");
constexpr CBuiltin kPositionDestroy("position_destroy");
constexpr CBuiltin kPlaceFree("place_free");
constexpr CBuiltin kPlaceEmpty("place_empty");
constexpr CBuiltin kPlaceMeeting("place_meeting");
constexpr CBuiltin kPlaceSnapped("place_snapped");
constexpr CBuiltin kShowQuestion("show_question");
constexpr CBuiltin kScriptExecute("script_execute");
constexpr CBuiltin kEventInherited("event_inherited");

// Lets a caller stop before it asks the room for an instance of an object that does not exist. The
// error is reported here, so the caller only has to return.
bool ObjectOrReport(int32_t object) {
    if (Game().objects.Exists(object)) return true;
    ReportRuntimeError("Creating instance for non-existing object: " + std::to_string(object),
                       false);
    return false;
}

// --- objects and instances

void ActionCreateObject(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    CreateInstance(ArgInt(args[0]), RelativeX(self, ArgReal(args[1])),
                   RelativeY(self, ArgReal(args[2])));
}

// Does the creation in separate steps instead of calling CreateInstance, so that the motion can be
// set between adding the instance and running its create event.
void ActionCreateObjectMotion(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    const int32_t object = ArgInt(args[0]);
    if (!ObjectOrReport(object)) return;
    CInstance* inst = RunningRoom().AddInstance(object, RelativeX(self, ArgReal(args[1])),
                                                RelativeY(self, ArgReal(args[2])));
    // Speed and direction have to be in place before the create event: the event can then read
    // them, and whatever it sets itself is not overwritten afterwards.
    inst->SetSpeed(ArgReal(args[3]));
    inst->SetDirection(ArgReal(args[4]));
    // The new instance is both self and other in its create event; the instance running the action
    // is not passed.
    PerformEvent(inst, inst, EV_CREATE, 0);
}

void ActionCreateObjectRandom(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    int32_t objects[4];
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        objects[k] = ArgInt(args[k]);
        any = any || Game().objects.Exists(objects[k]);
    }
    // Without this test the loop below would never end when none of the four objects exists.
    if (!any) return;
    uint32_t k;
    // Draws a slot again until it names an existing object, so unused slots do not affect the odds
    // between the others. Repeating an object raises its chance: with the slots 5, 5, 7 and a
    // missing object, 5 is chosen two times in three.
    do k = GameRandom().Below(4);
    while (!Game().objects.Exists(objects[k]));
    CreateInstance(objects[k], RelativeX(self, ArgReal(args[4])),
                   RelativeY(self, ArgReal(args[5])));
}

void ActionChangeObject(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // ArgInt yields a whole number, so 1 or more asks for the destroy and create events to be
    // performed and 0 or less does not.
    kInstanceChange.Call(self, other, {args[0], ArgInt(args[1]) > 0.5 ? 1.0 : 0.0});
}

void ActionKillObject(CInstance* self, CInstance*, int, RValue*, RValue&) {
    DestroyInstance(self);
}

void ActionKillPosition(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    kPositionDestroy.Call(self, other,
                          {RelativeX(self, ArgReal(args[0])), RelativeY(self, ArgReal(args[1]))});
}

void ActionSetSprite(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    kInstanceSprite.Call(self, other, {args[0]});
    const double scale = ArgReal(args[1]);
    // The sprite has already been changed here; only the scaling is skipped. Written as a negated
    // test so that NaN is refused along with zero and negative values, which leave the present
    // scale alone.
    if (!self || !(scale > 0)) return;
    self->SetImageXScale(scale);
    self->SetImageYScale(scale);
}

void ActionSpriteSet(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    kInstanceSprite.Call(self, other, {args[0]});
    if (!self) return;
    // A negative sub-image keeps the current frame. This comes after the sprite change so that the
    // frame applies to the new sprite. The speed below is set in every case, even to 0.
    if (ArgReal(args[1]) >= 0) self->image_index = ArgReal(args[1]);
    self->image_speed = ArgReal(args[2]);
}

void ActionSpriteTransform(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    self->SetImageXScale(ArgReal(args[0]));
    self->SetImageYScale(ArgReal(args[1]));
    self->SetImageAngle(ArgReal(args[2]));
    const int32_t mirror = ArgInt(args[3]);
    // Mirroring negates the scale stored just above: 1 flips horizontally, 2 vertically, 3 both
    // ways. An x scale of 2 with mirror 1 becomes -2, and a scale given as -2 turns back to 2.
    if (mirror == 1 || mirror == 3) self->SetImageXScale(-self->image_xscale);
    if (mirror == 2 || mirror == 3) self->SetImageYScale(-self->image_yscale);
}

void ActionSpriteColor(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    self->image_blend = ArgInt(args[0]);
    self->image_alpha = ArgReal(args[1]);
}

// --- rooms and the game

void ActionPreviousRoom(CInstance*, CInstance*, int, RValue* args, RValue&) {
    // GoToPreviousRoom takes no transition argument, so the kind has to be in the world state
    // before the call. ActionNextRoom does the same, while the two actions below pass the kind to
    // GoToRoom.
    World().transitionKind = ArgInt(args[0]);
    GoToPreviousRoom();
}

void ActionNextRoom(CInstance*, CInstance*, int, RValue* args, RValue&) {
    World().transitionKind = ArgInt(args[0]);
    GoToNextRoom();
}

void ActionCurrentRoom(CInstance*, CInstance*, int, RValue* args, RValue&) {
    // Going to the room that is already running starts it again.
    GoToRoom(World().room, ArgInt(args[0]));
}

void ActionAnotherRoom(CInstance*, CInstance*, int, RValue* args, RValue&) {
    GoToRoom(ArgInt(args[0]), ArgInt(args[1]));
}

void ActionIfPreviousRoom(CInstance*, CInstance*, int, RValue*, RValue& result) {
    // The test follows the room order of the game, not the room numbers: the first room in that
    // order may have any number.
    ResultFlag(result, World().room != RoomFirst(Game().roomOrder));
}

void ActionIfNextRoom(CInstance*, CInstance*, int, RValue*, RValue& result) {
    ResultFlag(result, World().room != RoomLast(Game().roomOrder));
}

void ActionEndGame(CInstance*, CInstance*, int, RValue*, RValue&) {
    // Nothing ends at this point; the handler returns normally. roomRequest holds one value, so a
    // later request replaces one that has not been handled yet.
    World().roomRequest = REQUEST_END;
}

void ActionRestartGame(CInstance*, CInstance*, int, RValue*, RValue&) {
    World().roomRequest = REQUEST_RESTART;
}

void ActionSaveGame(CInstance*, CInstance*, int, RValue* args, RValue&) {
    // Saving is called right here, unlike loading, which is left as a request.
    SaveGame(std::string(ArgText(args[0])));
}

void ActionLoadGame(CInstance*, CInstance*, int, RValue* args, RValue&) {
    // The name is copied into a string of its own because it is needed after this action's
    // arguments are gone.
    World().loadFileName = std::string(ArgText(args[0]));
    World().roomRequest = REQUEST_LOAD;
}

// --- alarms, sleeping and time lines

void ActionSetAlarm(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    // The step count is the first argument and the alarm number the second, the reverse of
    // SetAlarm.
    const int32_t n = ArgInt(args[1]), steps = ArgInt(args[0]);
    const int32_t now = self->GetAlarm(n);
    // A negative alarm is not running, so there is nothing to add to. In relative mode an alarm at
    // 10 with 5 steps goes to 15, but one at -1 goes to 5 and not to 4.
    self->SetAlarm(n, Relative() && now >= 0 ? now + steps : steps);
}

void ActionSleep(CInstance*, CInstance*, int, RValue* args, RValue&) {
    if (ArgFlag(args[1])) {
        // The order matters: the room is redrawn, the finished frame is put on the screen so that
        // it stays visible during the wait, and a new scene is opened for whatever is drawn after
        // the action.
        RedrawScreen();
        RoomPainter().EndAndPresent();
        RoomPainter().BeginScene();
    }
    // The argument is in milliseconds, and the factor turns 250 into 250000 microseconds.
    TimerWait(RealToInt64(ArgReal(args[0]) * 1000));
}

void ActionSetTimeline(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    // Sets the time line, its position and the running state, but leaves timeline_loop and
    // timeline_speed as they were.
    self->timeline_index = ArgInt(args[0]);
    self->timeline_position = ArgInt(args[1]);
    self->SetTimeLineRunning(true);
}

void ActionTimelineSet(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (!self) return;
    self->timeline_index = ArgInt(args[0]);
    self->timeline_position = ArgInt(args[1]);
    // The two choices are coded in opposite ways: 0 in args[2] starts the time line at once, while
    // looping needs exactly 1 in args[3].
    self->SetTimeLineRunning(ArgInt(args[2]) == 0);
    self->timeline_loop = ArgInt(args[3]) == 1;
}

void ActionTimelineStart(CInstance* self, CInstance*, int, RValue*, RValue&) {
    if (self) self->SetTimeLineRunning(true);
}

void ActionTimelinePause(CInstance* self, CInstance*, int, RValue*, RValue&) {
    // The position is kept, so ActionTimelineStart goes on from the same place.
    if (self) self->SetTimeLineRunning(false);
}

void ActionTimelineStop(CInstance* self, CInstance*, int, RValue*, RValue&) {
    if (!self) return;
    // Resetting the position is what separates stop from pause: the next start begins at 0.
    self->timeline_position = 0;
    self->SetTimeLineRunning(false);
}

void ActionSetTimelinePosition(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    // In relative mode position 30 and argument -10 give 20. No limit is applied here.
    if (self) self->timeline_position = RelativeTo(self->timeline_position, ArgInt(args[0]));
}

void ActionSetTimelineSpeed(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    if (self) self->timeline_speed = RelativeTo(self->timeline_speed, ArgReal(args[0]));
}

// --- questions and control

bool PlaceAnswer(const CBuiltin& place, CInstance* self, CInstance* other, RValue* args) {
    // The functions asked here take (x, y) and hand their answer back through the extra RValue, so
    // callers only choose which one to ask.
    RValue answer;
    place.Call(self, other, {RelativeX(self, ArgReal(args[0])), RelativeY(self, ArgReal(args[1]))},
               answer);
    return ArgFlag(answer);
}

// A nonzero args[2] makes every object count as an obstacle; 0 counts solid ones only.
bool IsEmpty(CInstance* self, CInstance* other, RValue* args) {
    return PlaceAnswer(ArgInt(args[2]) != 0 ? kPlaceEmpty : kPlaceFree, self, other, args);
}

void ActionIfEmpty(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    ResultFlag(result, IsEmpty(self, other, args));
}

void ActionIfCollision(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    // Built on the same test as ActionIfEmpty, so the two questions give opposite answers for the
    // same arguments.
    ResultFlag(result, !IsEmpty(self, other, args));
}

void ActionIfObject(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    RValue answer;
    // The action names the object first, but the function expects it after the position.
    kPlaceMeeting.Call(
        self, other,
        {RelativeX(self, ArgReal(args[1])), RelativeY(self, ArgReal(args[2])), args[0]}, answer);
    ResultFlag(result, ArgFlag(answer));
}

void ActionIfNumber(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    RValue count;
    kInstanceNumber.Call(self, other, {args[0]}, count);
    // Three instances tested against 5 pass -2 to Compared, and args[2] picks the comparison.
    ResultFlag(result, Compared(ArgReal(count) - ArgInt(args[1]), ArgInt(args[2])));
}

void ActionIfDice(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const double sides = ArgReal(args[0]);
    // A die with one side or fewer always succeeds. The negated test catches NaN too, which would
    // otherwise reach the integer conversion.
    if (!(sides > 1)) {
        ResultFlag(result, true);
        return;
    }
    // Working in thousandths lets the number of sides be a fraction. Six sides give a range of
    // 6000, of which the draws 0 to 1000 succeed, about one in six. The cap is the largest
    // uint32_t, so the cast below cannot go out of range.
    const double range = std::min(double(RealToInt64(1000 * sides)), 4294967295.0);
    ResultFlag(result, GameRandom().Below(uint32_t(range)) <= 1000);
}

void ActionIfQuestion(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    RValue answer;
    kShowQuestion.Call(self, other, {args[0]}, answer);
    ResultFlag(result, ArgFlag(answer));
}

void ActionIf(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    // Passes the number on as it is instead of reducing it to 1 or 0.
    ResultReal(result, ArgReal(args[0]));
}

void ActionIfMouse(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const RInputState& in = Input();
    const int32_t button = ArgInt(args[0]);
    // Buttons 1 to 3 count when held or just released, so a click that has already ended is still
    // noticed. Other values, 0 among them, ask whether no button is pressed. The range test also
    // guards the array indexes.
    if (button >= 1 && button <= 3)
        ResultFlag(result, in.buttonDown[size_t(button)] || in.buttonReleased[size_t(button)]);
    else
        ResultFlag(result, in.mouseButton == 0);
}

void ActionIfAligned(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    RValue answer;
    kPlaceSnapped.Call(self, other, {args[0], args[1]}, answer);
    ResultFlag(result, ArgFlag(answer));
}

void ActionIfVariable(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const RValue &first = args[0], &second = args[1];
    // A string and a number have no order between them, so the question reports an error and
    // answers false whichever operator was chosen.
    if (first.IsString() != second.IsString()) {
        ReportRuntimeError("Cannot compare arguments.", false);
        ResultFlag(result, false);
        return;
    }
    // Both kinds are reduced to one number whose sign gives the order: "abc" against "abd" is
    // negative, as is 3 against 5. Equal values give 0.
    const double d = first.IsString() ? double(ArgText(first).compare(ArgText(second)))
                                      : ArgReal(first) - ArgReal(second);
    ResultFlag(result, Compared(d, ArgInt(args[2])));
}

void ActionExecuteScript(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    // All six arguments are passed every time, the script and five values for it. The script's
    // return value goes directly into the result of the action.
    kScriptExecute.Call(self, other, {args[0], args[1], args[2], args[3], args[4], args[5]},
                        result);
}

void ActionInherited(CInstance* self, CInstance* other, int, RValue*, RValue&) {
    kEventInherited.Call(self, other, {});
}

// Links each action name to its handler. A handler without a row here cannot be reached by name
// through this table.
constexpr RFunctionBinding kBindings[] = {
    {"action_create_object", ActionCreateObject},
    {"action_create_object_motion", ActionCreateObjectMotion},
    {"action_create_object_random", ActionCreateObjectRandom},
    {"action_change_object", ActionChangeObject},
    {"action_kill_object", ActionKillObject},
    {"action_kill_position", ActionKillPosition},
    {"action_set_sprite", ActionSetSprite},
    {"action_sprite_set", ActionSpriteSet},
    {"action_sprite_transform", ActionSpriteTransform},
    {"action_sprite_color", ActionSpriteColor},
    {"action_previous_room", ActionPreviousRoom},
    {"action_next_room", ActionNextRoom},
    {"action_current_room", ActionCurrentRoom},
    {"action_another_room", ActionAnotherRoom},
    {"action_if_previous_room", ActionIfPreviousRoom},
    {"action_if_next_room", ActionIfNextRoom},
    {"action_end_game", ActionEndGame},
    {"action_restart_game", ActionRestartGame},
    {"action_save_game", ActionSaveGame},
    {"action_load_game", ActionLoadGame},
    {"action_set_alarm", ActionSetAlarm},
    {"action_sleep", ActionSleep},
    {"action_set_timeline", ActionSetTimeline},
    {"action_timeline_set", ActionTimelineSet},
    {"action_timeline_start", ActionTimelineStart},
    {"action_timeline_pause", ActionTimelinePause},
    {"action_timeline_stop", ActionTimelineStop},
    {"action_set_timeline_position", ActionSetTimelinePosition},
    {"action_set_timeline_speed", ActionSetTimelineSpeed},
    {"action_if_empty", ActionIfEmpty},
    {"action_if_collision", ActionIfCollision},
    {"action_if_object", ActionIfObject},
    {"action_if_number", ActionIfNumber},
    {"action_if_dice", ActionIfDice},
    {"action_if_question", ActionIfQuestion},
    {"action_if", ActionIf},
    {"action_if_mouse", ActionIfMouse},
    {"action_if_aligned", ActionIfAligned},
    {"action_if_variable", ActionIfVariable},
    {"action_execute_script", ActionExecuteScript},
    {"action_inherited", ActionInherited},
};

}  // namespace

// The table is static, so the returned value can refer to it safely at any later time.
RBindingTable ActionInstanceBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
