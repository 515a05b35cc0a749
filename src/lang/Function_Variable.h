// The variable_global_ and variable_local_ functions: variables by name.
#pragma once

#include "lang/Code_Function.h"

namespace qr {

RBindingTable VariableBindings();

}  // namespace qr
