// Process-wide facts of this run that every layer may read: decided at start-up
// by the runner, before any game data is read.
#pragma once

#include <cstdint>
#include <string>

namespace qr {

struct RSession {
    /// Limits file export, extension packages, library calls, program launch and
    /// registry writes through the _ext functions.
    bool secureMode = false;
    /// This run's private temporary folder (game text), and the folder it was
    /// made in. Empty until start-up has made it.
    std::string tempFolder;
    std::string tempBase;
    /// The game file's folder (what program_directory reads), game text.
    std::string programFolder;
    /// The runner was started without a visible window or audio device.
    bool headless = false;
    /// End the game after this many steps (--steps); negative: no limit.
    int64_t stepLimit = -1;
    /// Headless runs do not wait for the frame timer unless this is set.
    bool realtime = false;
    /// Mix into this WAV file (host path) at the game's pace (--audio-out); empty: no file.
    std::string audioOut;
};

RSession& Session();

}  // namespace qr
