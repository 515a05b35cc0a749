// The control of a running game: the main loop that runs steps room_speed times
// per second, the phases of one step in order, and serving room requests.
#pragma once

namespace qr {

/// Starts the game when none runs, then runs the loop until the game ends or pauses.
void PlayGame();
void PauseGame();
/// Ends a paused game and clears the running state.
void StopGame();
/// One step with its end-of-iteration work, while the game is paused.
void DebugStep();

/// One step of the game.
void Step();
/// Serves the pending room request; false when it ended the game.
bool HandleRoomRequest();

}  // namespace qr
