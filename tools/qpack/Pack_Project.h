// The project folder <-> the game data. A project folder holds game.toml (header,
// settings, game information, constants, included files, library initialisation
// code, room order and the resource lists) and one file per resource.
#pragma once

#include <filesystem>

#include "Pack_Folder.h"
#include "Pack_Toml.h"
#include "data/Game_Data.h"

namespace qr::pack {

/// Reads the project folder `dir` into `game`. Throws ProjectError naming the
/// file (relative to `dir`), the line and the fault. With `code`, every piece of
/// QSL read is listed there with its place.
void ReadProject(const std::filesystem::path& dir, RGameData& game,
                 std::vector<RCodeSource>* code = nullptr);

/// Writes `game` as a project folder into `dir`, which must not exist or be empty
/// (throws std::runtime_error otherwise). ReadProject gives back the same game.
void WriteProject(const RGameData& game, const std::filesystem::path& dir);

}  // namespace qr::pack
