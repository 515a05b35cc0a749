// The process-wide table of external functions: functions of shared libraries
// that the game defines itself (external_define) or that its extension packages
// bring. Several entries may share one loaded library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lang/Variable_Value.h"

namespace qr {

/// The kinds of an argument or result as the table keeps them: 0 real, 1 string.
constexpr int32_t kExternalReal = 0;
constexpr int32_t kExternalString = 1;

/// Defines (or finds again) the function `name` of the library file `library`
/// with `argc` argument kinds and a result kind. The index in the table, or -1:
/// more than 16 arguments, more than 4 with a string among them, the library
/// cannot load, or it has no such function. Library and function names compare
/// without case when an entry is looked up again.
int32_t DefineExternal(std::string_view library, std::string_view name, int32_t convention,
                       int32_t argc, const int32_t* argTypes, int32_t resultType);

/// Calls entry `index` with `argc` arguments; the result stays the real 0 for an
/// index outside the table, a count other than the entry's, or a freed library.
void CallExternal(int32_t index, int32_t argc, const RValue* args, RValue& result);

/// Unloads the library file `library` once; every entry of it is then freed.
void FreeExternal(std::string_view library);

/// Forgets every entry and unloads every library (the end of a game, tests).
void ClearExternals();

}  // namespace qr
