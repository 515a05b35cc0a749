/*
 * Joins the function tables of all families into one registry and lists what it holds.
 * RegisterAllFunctions has to run before the listing, which reads the registry and does not fill
 * it.
 */
#include "library/Function_Catalogue.h"

#include <iomanip>
#include <numeric>
#include <ostream>
#include <string>

#include "library/Function_Families.h"

namespace qr {

namespace {

using TFamilyTable = std::span<const RFunctionRow> (*)();

// ORDER EFunctionFamily
constexpr TFamilyTable kFamilies[] = {
    ActionsFunctions,   MathFunctions,        GraphicsFunctions,       GamePlayFunctions,
    FilesFunctions,     InteractionFunctions, MultiplayerFunctions,    MiscFunctions,
    ResourcesFunctions, ParticlesFunctions,   DataStructuresFunctions, SoundFunctions,
    ThreeDFunctions};
static_assert(std::size(kFamilies) == FAMILY_COUNT);
// The family sizes must add up to the total, so a new function means changing both numbers.
static_assert(std::accumulate(std::begin(kFamilySize), std::end(kFamilySize), std::size_t(0)) ==
              kBuiltInFunctionCount);

bool IsImplemented(const RFunctionRow& row) {
    return row.handler != FunctionNotYetAvailable;
}

}  // namespace

void RegisterAllFunctions() {
    static bool registered = false;
    if (registered) return;
    // Set before the loop, so a call made during registration would also return at once.
    registered = true;
    for (TFamilyTable family : kFamilies) RegisterFunctions(family());
}

void PrintFunctionCatalogue(std::ostream& out) {
    int implemented = 0;
    for (int i = 0; i < FunctionCount(); ++i) {
        const RFunctionRow& row = FunctionAt(i);
        const bool done = IsImplemented(row);
        implemented += done ? 1 : 0;
        // The switch to left alignment stays in force on the stream, unlike the width, so it is
        // undone right after the name.
        out << std::setw(4) << i << "  " << std::left << std::setw(40) << row.name << std::right
            << std::setw(4) << (row.argc == kAnyArguments ? "any" : std::to_string(row.argc))
            << "  " << (done ? "implemented" : "not yet available") << '\n';
    }
    out << FunctionCount() << " functions: " << implemented << " implemented, "
        << FunctionCount() - implemented << " not yet available\n";
}

}  // namespace qr
