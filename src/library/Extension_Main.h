// The game's extension packages at run time: their constants, the table of all
// their functions (library functions through the external table, QSL functions
// compiled at preparation), and their initialisation and finalisation functions.
#pragma once

#include <cstdint>
#include <string_view>

#include "lang/Variable_Value.h"

namespace qr {

class CCode;
class CInstance;

/// Preparation of the packages: defines their constants, builds the function
/// table, defines their library functions and compiles their QSL functions. False
/// at the first failure, which has shown its message.
bool PrepareExtensions();

/// The initialisation functions of every package file, in package order, at the
/// game's start; the finalisation functions likewise at its end. False at the
/// first failure, which has been reported as a fatal error.
bool InitExtensions();
bool FinalizeExtensions();

/// The index of the extension function called `name`, or -1.
int32_t FindExtensionFunction(std::string_view name);
/// Its argument count (negative: any).
int32_t ExtensionArgumentCount(int32_t index);
/// Calls extension function `index`. False when it failed: the error text is
/// then recorded as the code error (CodeErrorMessage()).
bool CallExtension(int32_t index, CInstance* self, CInstance* other, int argc, RValue* args,
                   RValue& result);

/// The compiled code of QSL function `index` for the executor to run as it runs
/// a script; null for a library function, a function without code, and in
/// secure mode (CallExtension then refuses it with its message).
const CCode* ExtensionCode(int32_t index);
/// After that code failed: "In extension function NAME:" + CR before the message.
void ExtensionCodeFailed(int32_t index);

/// Forgets the prepared packages (a new game, tests).
void ClearExtensions();

}  // namespace qr
