#include "world/Action_Call.h"

#include <cstring>

#include "support/Support_Assert.h"
#include "world/Instance_Class.h"

namespace qr {

int32_t CBuiltin::Index() const {
    // The registry can be filled again (tests): a kept index must still be that row.
    if (m_index >= 0 && m_index < FunctionCount() && FunctionAt(m_index).name == m_rowName)
        return m_index;
    m_index = -1;
    for (int i = 0; i < FunctionCount(); ++i)
        if (std::strcmp(FunctionAt(i).name, m_name) == 0) {
            m_rowName = FunctionAt(i).name;
            return m_index = i;
        }
    return -1;
}

void CBuiltin::Call(CInstance* self, CInstance* other, std::initializer_list<RValue> args,
                    RValue& result) const {
    const int32_t index = Index();
    QASSERT(index >= 0 && args.size() <= size_t(kMaxArguments));
    QASSERT(index < 0 || FunctionAt(index).argc < 0 ||
            size_t(FunctionAt(index).argc) == args.size());
    if (index < 0) return;
    CArgumentBuffer values;
    for (const RValue& v : args) values.Push(v);
    // The callee names itself in its messages; the action's own index comes back after.
    const int caller = CurrentFunctionIndex();
    SetCurrentFunctionIndex(index);
    result = RValue();
    FunctionAt(index).handler(self, other, values.Count(), values.Data(), result);
    SetCurrentFunctionIndex(caller);
}

bool CBuiltin::Available() const {
    const int32_t index = Index();
    return index >= 0 && FunctionAt(index).handler != FunctionNotYetAvailable;
}

double RelativeX(const CInstance* self, double x) {
    return Relative() && self ? self->x + x : x;
}

double RelativeY(const CInstance* self, double y) {
    return Relative() && self ? self->y + y : y;
}

}  // namespace qr
