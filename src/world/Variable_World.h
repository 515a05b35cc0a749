// The built-in variables of the game world: game variables, then instance
// variables, registered in their fixed order after the argument variables.
#pragma once

namespace qr {

/// Registers every built-in variable once (later calls do nothing).
void RegisterWorldVariables();

}  // namespace qr
