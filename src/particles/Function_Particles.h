// The particle family's binding table: every part_ and effect_ function.
#pragma once

#include "lang/Code_Function.h"

namespace qr {

RBindingTable ParticlesBindings();
/// The particle actions and the effect action.
RBindingTable ActionParticlesBindings();

}  // namespace qr
