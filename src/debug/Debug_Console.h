// The debug window as a console: commands read from a file, each run once the
// game has completed its step count, with what the window would show written to
// standard output as lines "debug: ...". Authors script their debugging with it;
// tests drive the window through it.
#pragma once

#include <cstdint>
#include <string>

namespace qr {

/// Reads the commands of `hostPath`: lines "AFTER_STEP COMMAND" (blank lines and
/// lines starting with '#' are skipped). False with `error` ("line N: what") when
/// the file cannot be read or a line is not of that form.
bool LoadDebugCommands(const std::string& hostPath, std::string& error);
bool DebugCommandsLoaded();

/// Runs every command whose step has come: before the first step (0), after each
/// completed step, and, while a command has paused the game, every later one
/// whose step has come (steps taken with `step` count). When the commands are
/// used up with the game paused, it runs on.
void RunDueDebugCommands();
/// A step completed (the world's after-step call).
void DebugStepCompleted();

}  // namespace qr
