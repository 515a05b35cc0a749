// The binding table of the sound functions (sound_*, cd_*, MCI_command).
#pragma once

#include "lang/Code_Function.h"

namespace qr {

RBindingTable SoundBindings();

}  // namespace qr
