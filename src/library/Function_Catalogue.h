// The catalogue of built-in functions: registration of every family at start-up,
// and the listing printed by `qrunner --functions`.
#pragma once

#include <iosfwd>

namespace qr {

/// Registers all built-in functions, family by family, in catalogue order.
/// Runs once; later calls do nothing, so the registry never changes afterwards.
void RegisterAllFunctions();

/// Prints one line per registered function (index, name, argument count or
/// "any", and "implemented" or "not yet available"), then a summary line.
void PrintFunctionCatalogue(std::ostream& out);

}  // namespace qr
