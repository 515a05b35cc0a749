// Multiplayer's part of the run: the network is served at the start of every step.
#include "multiplayer/Function_DPlay.h"
#include "runner/Run_Registration.h"
#include "world/World_Hooks.h"

namespace qr {

void WireMultiplayer() {
    WorldHooks().stepStart = ServiceMultiplayer;
}

}  // namespace qr
