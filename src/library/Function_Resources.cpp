// The Resources family of built-in functions: the sound resources' rows, until
// they move beside the sound engine.
#include "library/Function_Families.h"

namespace qr {

namespace {

// Each of these handlers is registered under two names.
constexpr TFunctionHandler kSoundName = FunctionNotYetAvailable;

constexpr RFunctionBinding kBindings[] = {
    {"sound_name", kSoundName},
    {"sound_get_name", kSoundName},
};

}  // namespace

RBindingTable ResourcesBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
