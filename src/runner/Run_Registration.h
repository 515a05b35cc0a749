// Wires the subsystems together: the built-in functions, variables and
// constants, and the hooks of the run. The one place where registrations meet.
#pragma once

namespace qr {

/// Registers every built-in family once (later calls do nothing) and fills the
/// run hooks of the subsystems that exist.
void RegisterBuiltIns();
/// Prints the function catalogue with each function's state (--functions).
void PrintFunctions();

}  // namespace qr
