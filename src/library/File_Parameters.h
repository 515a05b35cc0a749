// The command line that parameter_count and parameter_string show the game.
#pragma once

#include <string>
#include <vector>

namespace qr {

/// Set once by the runner at start: element 0 is the program itself, the rest
/// the game's parameters in order (game text).
void SetGameParameters(std::vector<std::string> parameters);
const std::vector<std::string>& GameParameters();

}  // namespace qr
