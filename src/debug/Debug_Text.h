// The texts of the debug window: values as the window shows them, and the
// global-variables, local-variables and all-instances listings.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "lang/Variable_Value.h"

namespace qr {

/// A value as the watches and listings show it: a string unchanged; a real as
/// an integer when within 1e-12 of one, else with the fewest of 2, 4, 6 or 8
/// decimals that represent it within 1e-12, else 10 decimals.
std::string DebugValueText(const RValue& v);

/// The value of a QSL expression for a fresh temporary instance, or "COMPILE
/// ERROR" when it does not compile (each expression is compiled once).
std::string DebugEvaluate(std::string_view expression);
/// The same for several expressions with one fresh temporary instance.
void DebugEvaluateAll(std::span<const std::string_view> expressions, std::string* values);

/// The listings, lines ended by CR LF.
std::string GlobalVariablesText();
/// The instance with the id `what`, else the first live instance of the object
/// named `what`; "NO SUCH INSTANCE EXISTS" when there is none.
std::string LocalVariablesText(std::string_view what);
std::string AllInstancesText();

/// The id of the last instance whose shape holds the mouse position in the
/// room, or -1.
int32_t InstanceUnderMouse();

}  // namespace qr
