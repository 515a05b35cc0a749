// The constant table (built-in constants, then the game's) and the lookup that
// turns a QSL name into a constant value: resource names first, then the
// constant names of the game's triggers, then the table from the newest entry back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lang/Variable_Value.h"

namespace qr {

/// Number of built-in constants registered by RegisterBuiltinConstants.
constexpr int kBuiltinConstantCount = 289;

/// Appends the 289 built-in constants in their fixed order (start-up, once).
void RegisterBuiltinConstants();
/// Appends an entry; a later entry hides an earlier one of the same name.
void AddConstant(std::string_view name, const RValue& value);
int ConstantCount();
std::string_view ConstantName(int i);
const RValue& ConstantValue(int i);
/// Drops every entry (tests and restarts of the whole process state).
void ClearConstants();

/// The value a name stands for in QSL code; false when it names no constant.
bool FindConstant(std::string_view name, RValue& value);

struct RUserConstantText {
    std::string name;
    std::string value;  // a QSL expression
};
/// Defines the game's constants in order (preparation step "Preparing
/// constants"). Stops at the first invalid name or value, shows its plain
/// message and returns false.
bool DefineUserConstants(std::span<const RUserConstantText> constants);
/// The same over the loaded game's constants.
bool DefineGameConstants();

}  // namespace qr
