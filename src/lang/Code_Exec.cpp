// The executor's entry points: the register engine where a unit has its
// compiled form, else the tree walk (Code_Walk).
#include "lang/Code_Exec.h"

#include "lang/Code_Walk.h"

namespace qr {

using namespace exec;

// The count starts at half the int32 range, so ordinary taking and dropping of references does not
// bring it to zero and free the shared marker.
RString* const detail::g_unsetLocalMarker = [] {
    RString* m = RString::Make("<unset local>");
    m->refs = INT32_MAX / 2;
    return m;
}();

void SetExecutionDepthLimit(int32_t units) {
    g_depthLimit = units;
}
void SetStepBudget(int64_t steps) {
    g_steps = steps < 0 ? INT64_MAX : steps;
}
int32_t ExecutionDepthLimit() {
    return g_depthLimit;
}

bool ExecuteCode(CInstance* self, CInstance* other, const CCode& code, RValue& result) {
    ClearCodeError();
    if (!code.Compiled()) {
        RecordCodeError(code, 0, "Internal Error: Executing non-compiled code.");
        return false;
    }
    // A constant is answered before the instance check, so it works even with a null self or
    // other, and it uses neither depth nor a step.
    if (code.Kind() == CODE_CONSTANT) {
        result = code.Constant();
        return true;
    }
    if (!self || !other) {
        RecordCodeError(code, 0, "Internal Error: Executing code for nil instance.");
        return false;
    }
    // The unit's tree depth plus the cost of a call is tested before CDepthScope takes it, so a
    // refused call holds no depth and uses no step.
    int32_t units = code.Executable()->depth + kCallUnits;
    if (TooDeep(units)) {
        RecordCodeError(code, 0, kTooDeep);
        return false;
    }
    if (!TakeStep(code)) return false;
    CDepthScope depth(units);
    CExec exec(self, other, code, &result, InstanceWorld());
    if (code.Kind() == CODE_EXPRESSION) return exec.EvalRoot(result);
    return exec.RunProgram() != EResult::Error;
}

bool ExecuteCodeReporting(CInstance* self, CInstance* other, const CCode& code, RValue& result) {
    if (ExecuteCode(self, other, code, result)) return true;
    ReportRuntimeError(CodeErrorMessage(), false);
    // Without this the flag would stay set, and code that tests it later would take the reported
    // error for a new one.
    ClearCodeError();
    return false;
}

bool ExecuteCodeOrError(CInstance* self, CInstance* other, const CCode& code, RValue& result) {
    if (ExecuteCode(self, other, code, result)) return true;
    result = RValue("ERROR");
    return false;
}

}  // namespace qr
