#include "lang/Code_Function.h"

#include <vector>

#include "lang/Code_Error.h"

namespace qr {

namespace {
std::vector<RFunctionRow>& Registry() {
    static std::vector<RFunctionRow> rows;
    return rows;
}
int g_currentFunction = -1;
}  // namespace

void RegisterFunctions(std::span<const RFunctionRow> rows) {
    Registry().insert(Registry().end(), rows.begin(), rows.end());
}

int FunctionCount() { return int(Registry().size()); }

const RFunctionRow& FunctionAt(int index) { return Registry()[size_t(index)]; }

int CurrentFunctionIndex() { return g_currentFunction; }
void SetCurrentFunctionIndex(int index) { g_currentFunction = index; }

void FunctionNotYetAvailable(CInstance*, CInstance*, int, RValue*, RValue&) {
    int i = g_currentFunction;
    std::string name = i >= 0 && i < FunctionCount() ? FunctionAt(i).name : "<unknown function>";
    ReportRuntimeError("The function " + name + " is not yet available.", false);
}

}  // namespace qr
