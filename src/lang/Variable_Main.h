// The game-wide variable name table and the global store with its globalvar marks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lang/Variable_Class.h"

namespace qr {

/// User variable ids start here: 100000 + position of the name in the table.
constexpr int32_t kFirstUserVariable = 100000;
/// Ids below this are built-in variables.
constexpr int32_t kBuiltinVariableLimit = 10000;

/// The id of a name: a built-in variable's id, else the user id (the name is
/// appended to the table the first time it is seen). Names compare exactly.
int32_t VariableId(std::string_view name);
/// The name of an id, "<unknown built-in variable>" or "<unknown variable>".
std::string VariableName(int32_t id);
/// The user id of `name` if the table has it (never adds), else -1.
int32_t FindUserVariable(std::string_view name);

/// Drops the global store and the marks (10000 false marks).
void ResetGlobals();
/// Marks a user id as a global variable and declares it in the global store.
void DeclareGlobalVar(int32_t id);
namespace detail {
/// The globalvar marks by user id - kFirstUserVariable, for IsGlobalVar: a
/// byte each, so that the test is one load.
extern std::vector<uint8_t> g_globalMarks;
}  // namespace detail
/// Inline: every plain name read asks it.
inline bool IsGlobalVar(int32_t id) {
    size_t i = size_t(uint32_t(id - kFirstUserVariable));
    return i < detail::g_globalMarks.size() && detail::g_globalMarks[i];
}
CVariableList& Globals();
inline bool GetGlobal(int32_t id, int64_t flat, RValue& out) {
    return Globals().GetVar(id, flat, out);
}
inline void SetGlobal(int32_t id, int64_t flat, const RValue& v) {
    Globals().SetVar(id, flat, v);
}

/// Format 700: the store, then the marks. Loading another version reads nothing
/// more, changes nothing and answers false.
constexpr int32_t kGlobalsVersion = 700;
void SaveGlobals(CStream& s);
bool LoadGlobals(CStream& s);

}  // namespace qr
