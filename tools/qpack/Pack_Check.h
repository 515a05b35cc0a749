// The build's check of a project's code: every piece of QSL is compiled with the
// runner's own compiler before any byte of the game is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Pack_Folder.h"
#include "data/Game_Data.h"

namespace qr::pack {

/// What the check found: one line each, "FILE:LINE:COL: error: MESSAGE (WHERE)"
/// or "...: warning: ..." with FILE relative to the project folder.
struct RCodeReport {
    std::vector<std::string> lines;
    int errors = 0;
};

/// Compiles every source as the runner would with `game` loaded: its scripts,
/// resource names and constants are known. A call of a built-in function that
/// the runner does not have yet is a warning; everything the compiler refuses
/// is an error.
RCodeReport CheckProjectCode(RGameData& game, const std::vector<RCodeSource>& sources);

/// What `qpack build` does short of writing a file: reads the project folder,
/// checks its code and, when the check finds no error, makes the game data
/// (else `data` stays empty). Throws ProjectError as ReadProject does.
struct RProjectBuild {
    RCodeReport report;
    std::vector<uint8_t> data;
};
RProjectBuild BuildProject(const std::filesystem::path& dir);

}  // namespace qr::pack
