// The command line of qrunner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qr {

struct RRunOptions {
    std::string gameFile;  ///< empty: the runner's own executable
    bool headless = false;
    bool realtime = false;  ///< headless: still wait for the frame timer
    std::optional<int64_t> steps;
    std::optional<uint32_t> seed;
    std::string screenshot;
    /// Mix into this WAV file instead of the audio device, at the game's pace.
    std::string audioOut;
    /// Write every input event with its step to this file (--record).
    std::string record;
    /// Take every input event from this recording instead of the player (--replay).
    std::string replay;
    /// Drive the debug window from this file of commands (--debug-commands).
    std::string debugCommands;
    /// Answer the game's dialogs in order from this file, one line each (--answers).
    std::string answers;
    bool keepCwd = false;
    /// GAME is a project folder: play it anew whenever one of its files changes.
    bool watch = false;
    bool help = false;
    bool version = false;
    bool functions = false;
    /// Everything after GAME (or after "--"): the game's own parameters.
    std::vector<std::string> gameParameters;
};

/// Parses argv. On a bad option returns none and sets `error` to one line.
std::optional<RRunOptions> ParseRunOptions(const std::vector<std::string>& args,
                                           std::string& error);

/// The --help text.
const char* RunUsage();

}  // namespace qr
