/*
 * Starts and ends the game and carries it from room to room. GoToRoom and its relatives only
 * record a request in the world state; the change itself is a RoomEnd followed by a RoomStart.
 * RoomEnd copies persistent instances into the carried list, and RoomStart places them in the new
 * room and empties the list. A persistent room's state stays in its roomStates slot, and finding
 * that slot filled is what tells RoomStart to skip creation code and create events.
 */
#include "world/Room_Main.h"
#include "world/World_Hooks.h"

#include "data/Game_Data.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Code_Main.h"
#include "lang/Variable_Main.h"
#include "support/Support_Random.h"
#include "world/Action_Main.h"
#include "world/Event_Main.h"
#include "world/Room_Draw.h"
#include "world/World_Hooks.h"
#include "world/World_Instances.h"
#include "world/World_State.h"

namespace qr {

RWorldState g_worldState;

// Callers share one static object, so anything written to it stays there for the next caller.
CRoomState& NoRoomState() {
    static CRoomState empty;
    return empty;
}

namespace {

// Compiles and runs creation code with `self`; failures are shown (non-fatal)
// under "COMPILATION ERROR in creation code" / "EXECUTION ERROR ..." + `what`.
void RunCreationCode(const std::string& text, CInstance* self, const std::string& what) {
    CCode code(text, false);
    if (!code.Compile()) {
        ShowError("COMPILATION ERROR in creation code " + what + "\r" + CodeErrorMessage(), false);
        ClearCodeError();
        return;
    }
    RValue ignored;
    if (!ExecuteCode(self, self, code, ignored)) {
        ShowError("EXECUTION ERROR in creation code " + what + "\r" + CodeErrorMessage(), false);
        ClearCodeError();
    }
}

void PlaceCarried(CRoomState& room) {
    for (auto& carried : World().carried) {
        // An instance already holding the carried id gives way to the arriving one. This comes
        // before the new instance is added, so the search cannot hit the newcomer. Marking leaves
        // the list's positions unchanged.
        for (int32_t i = 0; i < room.InstanceCount(); ++i)
            if (room.InstanceAt(i)->id == carried->id) room.InstanceAt(i)->MarkDestroyed();
        // The object index is passed here because the per-object lists are filled as the instance
        // is added. It first gets a fresh id, which Assign then overwrites, so the id index has to
        // be corrected from the spare id.
        CInstance* inst = room.AddInstance(carried->object_index, carried->x, carried->y);
        const int32_t spareId = inst->id;
        inst->Assign(*carried);
        room.Reidentify(inst, spareId);  // found by its own id at once
    }
}

void StartPlacedInstances(CRoomState& room, int32_t placed, const std::string& roomName) {
    for (int32_t i = 0; i < placed; ++i) {
        CInstance* inst = room.InstanceAt(i);
        // Creation code or a create event of an earlier instance may have destroyed this one.
        if (!inst || inst->destroyed) continue;
        if (!inst->creation_code.empty())
            RunCreationCode(inst->creation_code, inst,
                            "for instance " + std::to_string(inst->id) + " in room " + roomName);
        PerformEventForObject(inst, inst, inst->object_index, EV_CREATE, 0);
    }
}

}  // namespace

void GameStart() {
    RWorldState& w = World();
    BuildEventListeners();
    ResetGlobals();
    w.score = 0;
    w.lives = -1;
    w.cursorSprite = -1;
    w.stepCounter = 0;
    w.transitionKind = 0;
    RandomizeFromClock();
    RunLibraryInitCode();
    // A failed start has reported a fatal error: the loop ends the game before
    // its first step.
    if (WorldHooks().gameStart && !WorldHooks().gameStart()) {
        w.running = nullptr;
        return;
    }
    RoomPainter().ShowCursor(Game().settings.ShowCursor);
    // Clearing before resizing leaves each slot empty, so no room state of a previous game is
    // reused.
    w.roomStates.clear();
    w.roomStates.resize(size_t(Game().rooms.Count()));
    w.running = nullptr;
    w.carried.clear();
    RoomStart(RoomFirst(Game().roomOrder), true);
}

void GameEnd() {
    RWorldState& w = World();
    RoomEnd(true);
    // RoomEnd leaves this pointer set for a persistent room, and the states it points into are
    // freed next.
    w.running = nullptr;
    w.roomStates.clear();
    if (!WorldHooks().gameEnd || WorldHooks().gameEnd()) RoomPainter().ShowCursor(true);
}

void RoomStart(int32_t n, bool first) {
    RWorldState& w = World();
    // A game aborted by a fatal error stays aborted; any other request is served.
    if (!RequestPending() || w.roomRequest != REQUEST_ABORT) w.roomRequest = REQUEST_NONE;
    ClearInput();
    if (n < 0) n = 0;
    if (w.roomStates.size() <= size_t(n)) w.roomStates.resize(size_t(n) + 1);
    w.room = n;
    auto& slot = w.roomStates[size_t(n)];
    // An empty slot means a first visit, or a return to a room whose state was not kept.
    const bool fresh = !slot;
    if (fresh) slot = CRoomState::FromResource(n);
    w.running = slot.get();
    CRoomState& room = *w.running;
    // Undoes the pinning done by RoomEnd when a kept room was left.
    room.UnpinInstances();
    RoomPainter().AdaptToRoom(room.room);
    // Counted before the carried instances are appended, so they get neither creation code nor a
    // second create event.
    const int32_t placed = room.InstanceCount();
    PlaceCarried(room);
    if (auto start = WorldHooks().roomStart) start();
    const std::string& name = Game().rooms.Name(n);
    if (fresh) StartPlacedInstances(room, placed, name);
    w.carried.clear();
    if (first) PerformEventForAll(EV_OTHER, EV_GAME_START);
    if (fresh && !room.room.creationCode.empty()) {
        // Room creation code belongs to no instance, so a temporary one serves as its self.
        CInstance* temp = MakeTemporaryInstance();
        RunCreationCode(room.room.creationCode, temp, "of room " + name);
        FreeTemporaryInstance(temp);
    }
    PerformEventForAll(EV_OTHER, EV_ROOM_START);
    // If a start event has already requested another room, this one is not shown, and
    // transitionKind stays set for the following change.
    if (!RequestPending() && AutomaticDraw()) {
        RedrawScreen();
        RoomPainter().RunTransition(w.transitionSteps);
        RoomPainter().BeginScene();
        w.transitionKind = 0;
    }
}

void RoomEnd(bool gameEnd) {
    RWorldState& w = World();
    if (!w.running) return;
    CRoomState& room = *w.running;
    // The request is hidden during the redraw because RedrawScreen draws no view while one is
    // pending.
    RoomPainter().CaptureTransition(w.transitionKind, [&w] {
        // The last frame of the old room is drawn with its draw events although a change is
        // pending.
        const int32_t pending = w.roomRequest;
        w.roomRequest = REQUEST_NONE;
        RedrawScreen();
        w.roomRequest = pending;
    });
    room.RemoveDestroyed();
    // The request is set aside so that the end events run as if no change were pending, then put
    // back for the room change.
    const int32_t request = w.roomRequest;
    w.roomRequest = REQUEST_NONE;
    PerformEventForAll(EV_OTHER, EV_ROOM_END);
    if (gameEnd) PerformEventForAll(EV_OTHER, EV_GAME_END);
    w.roomRequest = request;
    w.carried.clear();
    w.carried.reserve(10);
    for (int32_t i = 0; i < room.InstanceCount(); ++i) {
        CInstance* inst = room.InstanceAt(i);
        if (inst->destroyed || !inst->persistent) continue;
        auto copy = std::make_unique<CInstance>();
        // Copied before the original is marked destroyed, so the copy does not take over the mark.
        copy->Assign(*inst);
        w.carried.push_back(std::move(copy));
        inst->MarkDestroyed();
    }
    if (!room.room.persistent && size_t(w.room) < w.roomStates.size()) {
        // Cleared before the reset, which frees the state; `room` must not be used after that.
        w.running = nullptr;
        w.roomStates[size_t(w.room)].reset();
    } else {
        room.PinInstances();
    }
}

void GoToRoom(int32_t n, int32_t transition) {
    RWorldState& w = World();
    w.roomRequest = n;
    w.transitionKind = transition;
    if (!Game().rooms.Exists(n)) {
        ReportRuntimeError("Unexisting room number: " + std::to_string(n), true);
        w.roomRequest = REQUEST_ABORT;
    }
}

void GoToNextRoom() {
    RWorldState& w = World();
    const auto& order = Game().roomOrder;
    // Checked first because the last room has no successor to request. The transition kind already
    // set is passed on.
    if (w.room == RoomLast(order)) {
        ReportRuntimeError("Moving to next room after the last room.", true);
        w.roomRequest = REQUEST_ABORT;
        return;
    }
    GoToRoom(RoomNext(order, w.room), w.transitionKind);
}

void GoToPreviousRoom() {
    RWorldState& w = World();
    const auto& order = Game().roomOrder;
    if (w.room == RoomFirst(order)) {
        ReportRuntimeError("Moving to previous room before the first room.", true);
        w.roomRequest = REQUEST_ABORT;
        return;
    }
    GoToRoom(RoomPrevious(order, w.room), w.transitionKind);
}

}  // namespace qr
