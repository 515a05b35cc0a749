// The mp_ built-in functions: their binding table.
#pragma once

#include "lang/Code_Function.h"

namespace qr {

RBindingTable PlanningBindings();

}  // namespace qr
