// The globals of the running game: the room request, the running room and the
// room states, the game variables the loop and the rooms keep, and the input
// state the step reads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lang/Code_Error.h"
#include "world/Room_Run.h"

namespace qr {

/// Values of the room request; any value from 0 up asks for that room.
enum ERoomRequest : int32_t {
    REQUEST_NONE = -1,
    REQUEST_END = -100,
    REQUEST_RESTART = -200,
    REQUEST_LOAD = -300,
    REQUEST_ABORT = -400,
};

struct RWorldState {
    int32_t roomRequest = REQUEST_NONE;
    /// The error routine's request to end the game has become REQUEST_ABORT.
    bool abortTaken = false;
    std::string loadFileName;
    bool gameRunning = false;
    bool gamePaused = false;
    // automatic_draw is kept by the graphics family (AutomaticDraw, set_automatic_draw).
    /// Some instance has had a running time line since the program started:
    /// until then the time-line phase of the step has nothing to do.
    bool timeLinesStarted = false;
    int32_t stepCounter = 0;
    int32_t fps = 0;
    /// Steps run since the program started (what --steps counts).
    int64_t stepsRun = 0;
    /// Index of the running room and its state (null before the first room).
    int32_t room = -1;
    CRoomState* running = nullptr;
    std::vector<std::unique_ptr<CRoomState>> roomStates;
    std::vector<std::unique_ptr<CInstance>> carried;
    int32_t transitionKind = 0;
    int32_t transitionSteps = 80;
    int32_t score = 0;
    int32_t lives = -1;
    double health = 100;
    int32_t cursorSprite = -1;
    int32_t viewCurrent = 0;
    /// What the window caption shows besides the room caption.
    bool showScore = true;
    /// The game has written show_score: the score shows even while it is 0.
    bool showScoreWritten = false;
    bool showLives = false;
    bool showHealth = false;
    std::string captionScore = "Score: ";
    std::string captionLives = "Lives: ";
    std::string captionHealth = "Health: ";
};

/// The running game's world state (read on every step of every instance: inline).
extern RWorldState g_worldState;
inline RWorldState& World() {
    return g_worldState;
}
/// The empty room state that stands for the running room while none runs.
CRoomState& NoRoomState();
/// The running room; an empty room state while none runs (read by most
/// variables and functions of instances: inline).
inline CRoomState& RunningRoom() {
    return g_worldState.running ? *g_worldState.running : NoRoomState();
}
/// A room change, restart, load or end is pending (a fatal error counts too):
/// running events and action lists stop and the step's phases are skipped.
/// Asked several times for every event: inline.
inline bool RequestPending() {
    RWorldState& w = g_worldState;
    // A fatal error or an aborted error window becomes the abort request once;
    // from then on the request alone says it (room end clears it for its events).
    if (!w.abortTaken && GameEndRequested()) {
        w.abortTaken = true;
        w.roomRequest = REQUEST_ABORT;
    }
    return w.roomRequest != REQUEST_NONE;
}

/// The key map that changes nothing.
constexpr std::array<int32_t, 256> IdentityKeyMap() {
    std::array<int32_t, 256> map{};
    for (size_t k = 0; k < map.size(); ++k) map[k] = int32_t(k);
    return map;
}

/// Keyboard and mouse state as the input handlers leave it. Keys are
/// virtual-key codes 0..255; buttons 1 left, 2 right, 3 middle.
struct RInputState {
    int32_t keyboardKey = 0;
    int32_t keyboardLastKey = 0;
    std::string keyboardLastChar;
    std::string keyboardString;
    int32_t mouseButton = 0;
    int32_t mouseLastButton = 0;
    std::array<bool, 256> keyDown{};
    std::array<bool, 256> keyPressed{};
    std::array<bool, 256> keyReleased{};
    /// Applied to every key code from the window before it is stored.
    std::array<int32_t, 256> keyMap = IdentityKeyMap();
    std::array<bool, 4> buttonDown{};
    std::array<bool, 4> buttonPressed{};
    std::array<bool, 4> buttonReleased{};
    bool wheelUp = false;
    bool wheelDown = false;
    /// The mouse in room coordinates as the mouse phase sampled it, and before.
    int32_t mouseRoomX = 0;
    int32_t mouseRoomY = 0;
    int32_t mousePreviousX = 0;
    int32_t mousePreviousY = 0;
};
RInputState& Input();
/// Clears the typed text, the last key and character, and every key, button
/// and wheel state (io_clear); the key map stays.
void ClearInput();

}  // namespace qr
