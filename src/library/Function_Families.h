// The binding tables that the library joins with the catalogue. Each binding
// file (`Function_<Topic>.cpp`, beside the engine code it calls) gives one
// table of rows `{name, handler}`; a function no row names is "not yet
// available". The order of the tables does not matter: the catalogue alone
// decides each function's index.
#pragma once

#include "lang/Code_Function.h"

namespace qr {

/// The whole registry: every built-in function of the runner.
inline constexpr std::size_t kBuiltInFunctionCount = 1252;

RBindingTable MathBindings();
RBindingTable ColorBindings();
RBindingTable FilesBindings();
RBindingTable InteractionBindings();
RBindingTable MiscBindings();
RBindingTable DataStructuresBindings();
RBindingTable ExternalBindings();
RBindingTable DateBindings();
RBindingTable DialogsBindings();

}  // namespace qr
