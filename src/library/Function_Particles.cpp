// The Particles family of built-in functions: its binding table.
#include "library/Function_Families.h"

namespace qr {

namespace {

// Each of these handlers is registered under two names.
constexpr TFunctionHandler kPartTypeColor = FunctionNotYetAvailable;
// Used by part_type_alpha3 and part_type_alpha, as kPartTypeColor is by part_type_color3 and
// part_type_color. Changing the constant moves both names to the new handler together, so the pair
// cannot drift apart; both rows of a pair must also keep the same count, 4.
constexpr TFunctionHandler kPartTypeAlpha = FunctionNotYetAvailable;

constexpr RFunctionBinding kBindings[] = {
    {"part_type_color3", kPartTypeColor},
    {"part_type_color", kPartTypeColor},
    {"part_type_alpha3", kPartTypeAlpha},
    {"part_type_alpha", kPartTypeAlpha},
};

}  // namespace

RBindingTable ParticlesBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
