// The executor: runs a compiled CCode for one instance (self) with a second
// instance as other. Errors are located in the code's source and recorded
// (Code_Error); the entry points decide who shows them.
#pragma once

#include <cstdint>

#include "lang/Variable_Value.h"

namespace qr {

class CCode;
class CInstance;

/// Statement results.
enum class EResult : int32_t { Normal = 0, Error = -1, Exit = -2, Break = -3, Continue = -4 };

/// Runs `code`; `result` receives the expression's value, or for a program the
/// value of `return` or of the last assignment or call statement executed.
/// False after a run-time error (recorded, not shown).
bool ExecuteCode(CInstance* self, CInstance* other, const CCode& code, RValue& result);
/// ExecuteCode; on failure shows the recorded message as a non-fatal run-time
/// error with the current event heading, then clears it.
bool ExecuteCodeReporting(CInstance* self, CInstance* other, const CCode& code, RValue& result);
/// ExecuteCode; on failure `result` becomes the string "ERROR" and the message
/// stays recorded for the caller.
bool ExecuteCodeOrError(CInstance* self, CInstance* other, const CCode& code, RValue& result);

/// Calls nest at most this deep, counted in tree levels of the running code
/// units; deeper calls fail with "Calls are nested too deeply." instead of
/// exhausting the native stack. The runner raises it for its large game stack.
void SetExecutionDepthLimit(int32_t units);
int32_t ExecutionDepthLimit();

/// Loop rounds (and script calls) left before execution stops with "Execution
/// step limit reached.": a bound for harnesses that run untrusted code.
/// Unlimited unless set; a negative value restores that.
void SetStepBudget(int64_t steps);

/// Whether code compiled from now on runs by the register engine (Code_Vm);
/// on by default. The walk then runs only what the register code hands it.
/// Off, every piece runs by the plain walk: the reference tests compare against.
void SetRegisterEngine(bool on);

}  // namespace qr
