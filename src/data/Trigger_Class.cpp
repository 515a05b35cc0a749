/*
 * Loads and saves a trigger as a versioned record. The moment comes before the constant name
 * there, unlike the order of the members in the class.
 */
#include "data/Trigger_Class.h"

namespace qr {

namespace {
constexpr int32_t kTriggerVersion = 800;
}

bool CTrigger::Read(CStream& s) {
    *this = CTrigger{};
    if (s.ReadInt() != kTriggerVersion) return false;
    name = s.ReadString();
    condition = s.ReadString();
    moment = s.ReadInt();
    constantName = s.ReadString();
    return true;
}

void CTrigger::Write(CStream& s) const {
    s.WriteInt(kTriggerVersion);
    s.WriteString(name);
    s.WriteString(condition);
    s.WriteInt(moment);
    s.WriteString(constantName);
}

}  // namespace qr
