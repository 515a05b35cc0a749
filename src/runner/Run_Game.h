// The run of one game: load, prepare, play, clean up.
#pragma once

#include <string>

namespace qr {

class CStream;

/// The work of preparation steps and of the run that belongs to other
/// subsystems: one table of plain function pointers, filled by the
/// Run_Wire_<Subsystem>.cpp files at start-up. An empty slot has nothing to do
/// and succeeds.
struct RRunHooks {
    /// The game data is loaded (its id is known); before any preparation step.
    void (*gameLoaded)() = nullptr;
    bool (*prepareExtensions)() = nullptr;  ///< "Failed to prepare extension packages."
    bool (*defineConstants)() = nullptr;    ///< "Failed to define the constants."
    bool (*prepareTriggers)() = nullptr;    ///< "Failed to prepare triggers."
    bool (*compileScripts)() = nullptr;     ///< "Failed to compile the scripts."
    bool (*compileTimeLines)() = nullptr;   ///< "Failed to compile the actions in the time lines."
    bool (*compileObjects)() = nullptr;     ///< "Failed to compile the actions in the objects."
    bool (*prepareSounds)() = nullptr;      ///< "Failed to prepare the sounds."
    bool (*prepareGraphics)() = nullptr;    ///< shows its own messages
    void (*attachInput)() = nullptr;
    void (*showDebugWindow)() = nullptr;
    /// The game is prepared and about to play (its code compiled, its window up).
    void (*gameReady)() = nullptr;
    void (*playGame)() = nullptr;  ///< the main loop; returns when the game ends
    void (*unloadGraphicsLibrary)() = nullptr;
    void (*releaseDevice)() = nullptr;
    void (*shutDownSound)() = nullptr;
    /// The game-running flag of the main loop.
    bool (*gameRunning)() = nullptr;
    /// Writes the last presented frame as PNG; false when there is none.
    bool (*saveLastFrame)(const std::string& hostPath) = nullptr;
};

RRunHooks& RunHooks();

/// Loads the game data from the file at `hostPath` (the runner's own executable
/// when it is the game), prepares the game and plays it. False when the game
/// did not start or ended by an unexpected exception; every failure has shown
/// its message.
bool RunGame(const std::string& hostPath);
/// The same for game-file bytes already in memory (a project built there);
/// `hostPath` names the game in messages.
bool RunGameFrom(CStream file, const std::string& hostPath);
/// Whether the file holds the game data's mark at one of the offsets the loader
/// scans; reads only those few bytes (the runner's own executable, at start).
bool HasGameData(const std::string& hostPath);
/// The preparation sequence with its progress; false at the first failing step.
bool PrepareGame();
/// In debug mode the main loop may return while the game is paused from the
/// debug window: this waits, looking every 100 ms, until the game no longer
/// runs. Outside debug mode it returns at once.
void AwaitGameEnd();
/// The clean-up after a game that ran.
void CleanUpGame();
/// The part of the clean-up that every run needs, one that failed included:
/// the graphics device with its window, and the sound, released in order
/// before the window layer stops (never left to static destructors).
void ReleaseDevices();

}  // namespace qr
