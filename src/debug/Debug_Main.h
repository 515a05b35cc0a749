// The debug window of a debug-mode game: opened before the game starts, beside
// the game window (or, headless, only as the console of --debug-commands), and
// refreshed after every step.
#pragma once

namespace qr {

/// Installs the debug window's calls into the world and opens the window when
/// there is a display. Only a debug-mode game calls it.
void ShowDebugWindow();
/// Closes the window (the end of the run).
void CloseDebugWindow();

}  // namespace qr
