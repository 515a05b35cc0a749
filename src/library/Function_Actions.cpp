// The Actions family of built-in functions: its binding table.
#include "library/Function_Families.h"

namespace qr {

namespace {

// Actions of older editor versions that games may still contain: they do nothing,
// so such games load and run. One handler serves all six names.
void ActionObsolete(CInstance*, CInstance*, int, RValue*, RValue&) {}

constexpr RFunctionBinding kBindings[] = {
    {"action_path_old", ActionObsolete},      {"action_draw_font", ActionObsolete},
    {"action_draw_font_old", ActionObsolete}, {"action_fill_color", ActionObsolete},
    {"action_line_color", ActionObsolete},    {"action_highscore", ActionObsolete},
};

}  // namespace

RBindingTable ActionsBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
