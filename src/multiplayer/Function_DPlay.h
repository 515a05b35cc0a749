// The multiplayer functions' binding table, and the network's share of a step.
#pragma once

#include "lang/Code_Function.h"

namespace qr {

RBindingTable MultiplayerBindings();
/// Takes what the network brought (at the start of every step).
void ServiceMultiplayer();

}  // namespace qr
