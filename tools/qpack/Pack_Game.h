// Game files: the bytes qpack writes (plain data or a self-contained executable),
// reading them back, and the summary `qpack info` prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Game_Data.h"

namespace qr::pack {

/// The game data (magic, header, scrambled body) for `game`. The scramble seed is
/// derived from the game itself, so the same game always gives the same bytes.
std::vector<uint8_t> BuildGameData(const RGameData& game);

/// Finds and reads the game data inside `file` (any bytes with the data at a
/// scanned offset). False with the loader's message when it cannot be read.
bool LoadGameFile(std::vector<uint8_t> file, RGameData& game, std::string& message);

/// A game file: `runner` (empty for a plain game file) padded with zero bytes to the first scanned
/// offset at or after its end, then `data` (which starts with the magic).
/// Throws std::runtime_error when the runner's own bytes hold the magic at an
/// earlier scanned offset, since the runner would find that instead.
std::vector<uint8_t> MakeExecutable(std::vector<uint8_t> runner, const std::vector<uint8_t>& data);

/// The header, the settings and every section with its counts, one item a line.
std::string DescribeGame(const RGameData& game);

}  // namespace qr::pack
