// The run of one game: load, prepare, play, clean up.
#pragma once

#include <functional>
#include <string>

namespace qr {

/// The work of preparation steps and of the run that belongs to other
/// subsystems. Each is registered when its subsystem exists; an empty hook has
/// nothing to do and succeeds.
struct RRunHooks {
    std::function<bool()> prepareExtensions;  ///< "Failed to prepare extension packages."
    std::function<bool()> defineConstants;    ///< "Failed to define the constants."
    std::function<bool()> prepareTriggers;    ///< "Failed to prepare triggers."
    std::function<bool()> compileScripts;     ///< "Failed to compile the scripts."
    std::function<bool()> compileTimeLines;  ///< "Failed to compile the actions in the time lines."
    std::function<bool()> compileObjects;    ///< "Failed to compile the actions in the objects."
    std::function<bool()> prepareSounds;     ///< "Failed to prepare the sounds."
    std::function<bool()> prepareGraphics;   ///< shows its own messages
    std::function<void()> attachInput;
    std::function<void()> showDebugWindow;
    std::function<void()> playGame;  ///< the main loop; returns when the game ends
    std::function<void()> unloadGraphicsLibrary;
    std::function<void()> releaseDevice;
    std::function<void()> shutDownSound;
    /// The game-running flag of the main loop.
    std::function<bool()> gameRunning;
    /// Writes the last presented frame as PNG; false when there is none.
    std::function<bool(const std::string& hostPath)> saveLastFrame;
};

RRunHooks& RunHooks();

/// Loads the game data from the file at `hostPath` (the runner's own executable
/// when it is the game), prepares the game and plays it. False when the game
/// did not start or ended by an unexpected exception; every failure has shown
/// its message.
bool RunGame(const std::string& hostPath);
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
