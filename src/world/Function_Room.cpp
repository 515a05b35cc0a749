// Room and game functions, instance_create and instance_destroy.
#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "graphics/Graphics_Window.h"
#include "lang/Function_Args.h"
#include "support/Support_Real.h"
#include "world/Function_World.h"
#include "world/Room_Main.h"
#include "world/World_Instances.h"
#include "world/World_State.h"

namespace qr {

namespace {

// Room changes, save and load, and the creation and destruction of instances reach scripts through
// these handlers, which share one signature and take their values from args. Ending, restarting
// and loading only leave a request in World().roomRequest; HandleRoomRequest in the game loop
// carries it out after the step, so the calling script is not torn down while it runs. Saving,
// creating and destroying call their world function at once. The table at the end ties each
// handler to its script name.
void Function_RoomGoto(CInstance*, CInstance*, int, RValue* args, RValue&) {
    GoToRoom(ArgInt(args[0]), World().transitionKind);
}

void Function_RoomGotoPrevious(CInstance*, CInstance*, int, RValue*, RValue&) {
    GoToPreviousRoom();
}

void Function_RoomGotoNext(CInstance*, CInstance*, int, RValue*, RValue&) {
    GoToNextRoom();
}

// Only answers from the room order; no room change is asked for.
void Function_RoomPrevious(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ResultReal(result, double(RoomPrevious(Game().roomOrder, ArgInt(args[0]))));
}

void Function_RoomNext(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ResultReal(result, double(RoomNext(Game().roomOrder, ArgInt(args[0]))));
}

void Function_RoomRestart(CInstance*, CInstance*, int, RValue*, RValue&) {
    GoToRoom(World().room, World().transitionKind);
}

// sleep(milliseconds): waits, keeping the window answering. A headless run
// does not wait, as its steps do not (unless it runs in real time).
void Function_Sleep(CInstance*, CInstance*, int, RValue* args, RValue&) {
    if (Session().headless && !Session().realtime) return;
    // The argument is scaled before it becomes a whole number, so parts of a millisecond count:
    // sleep(0.5) passes 500, not 0.
    TimerWait(RealToInt64(ArgReal(args[0]) * 1000));
}

void Function_GameEnd(CInstance*, CInstance*, int, RValue*, RValue&) {
    World().roomRequest = REQUEST_END;
}

void Function_GameRestart(CInstance*, CInstance*, int, RValue*, RValue&) {
    World().roomRequest = REQUEST_RESTART;
}

void Function_GameLoad(CInstance*, CInstance*, int, RValue* args, RValue&) {
    // The name has to wait beside the request, because HandleRoomRequest hands loadFileName to
    // LoadGame later. A second call before then replaces the name.
    World().loadFileName = args[0].String();
    World().roomRequest = REQUEST_LOAD;
}

void Function_GameSave(CInstance*, CInstance*, int, RValue* args, RValue&) {
    SaveGame(args[0].String());
}

void Function_InstanceCreate(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    // Scripts pass x, y, object, while CreateInstance wants the object first.
    CInstance* inst = CreateInstance(ArgInt(args[2]), ArgReal(args[0]), ArgReal(args[1]));
    // The new id is the result, or -4 when no instance was made.
    ResultReal(result, inst ? double(inst->id) : -4.0);
}

void Function_InstanceDestroy(CInstance* self, CInstance*, int, RValue*, RValue&) {
    DestroyInstance(self);
}

constexpr RFunctionBinding kBindings[] = {
    {"sleep", Function_Sleep},
    {"instance_create", Function_InstanceCreate},
    {"instance_destroy", Function_InstanceDestroy},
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
};

}  // namespace

RBindingTable RoomBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
