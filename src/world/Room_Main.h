// Rooms at run time: starting and ending the game, entering and leaving rooms
// with their creation codes and persistent instances, room requests, saved
// games and screen shots.
#pragma once

#include <cstdint>
#include <string>

namespace qr {

void GameStart();
void GameEnd();
/// Enters room `n`; `first` only for the first room of a game.
void RoomStart(int32_t n, bool first);
void RoomEnd(bool gameEnd);

/// Requests a change to room `n`; a room that does not exist reports
/// "Unexisting room number: N" (fatal) and requests the abort.
void GoToRoom(int32_t n, int32_t transition);
void GoToNextRoom();
void GoToPreviousRoom();

/// Writes the saved game at once; errors are reported (non-fatal).
void SaveGame(const std::string& fileName);
/// Reads a saved game at once; a file that fails a check leaves the game as it was.
void LoadGame(const std::string& fileName);
/// Writes the screen image; an empty name reports an error.
void SaveScreen(const std::string& fileName);

}  // namespace qr
