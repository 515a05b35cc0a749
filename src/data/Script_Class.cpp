/*
 * Loads and saves a script as a version number followed by its source text, rejecting a record of
 * another version.
 */
#include "data/Script_Class.h"

namespace qr {

namespace {
constexpr int32_t kScriptVersion = 800;
}

bool CScript::Read(CStream& s) {
    *this = CScript{};
    if (s.ReadInt() != kScriptVersion) return false;
    code = s.ReadString();
    return true;
}

void CScript::Write(CStream& s) const {
    s.WriteInt(kScriptVersion);
    s.WriteString(code);
}

}  // namespace qr
