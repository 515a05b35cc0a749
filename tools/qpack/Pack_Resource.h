// The resource lists of a project: the [resources] order lists of game.toml and
// the one file (or few files) per resource in the kind's folder.
#pragma once

#include "Pack_Folder.h"
#include "data/Game_Data.h"

namespace qr::pack {

/// Writes every resource file and the [resources] table of the manifest.
void WriteResources(const RGameData& game, const CProjectFolder& folder, CTomlWriter& manifest);
/// Reads the [resources] table and every file it names.
void ReadResources(const CTomlTable& resources, const CProjectFolder& folder, RGameData& game);

}  // namespace qr::pack
