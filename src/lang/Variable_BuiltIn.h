// The registry of built-in variables: names served by a getter and, for writable
// ones, a setter. The entry's position is the variable's id (0..499). Game
// variables ignore the instance; instance variables read the one they are given.
#pragma once

#include <cstdint>
#include <string_view>

#include "lang/Variable_Value.h"

namespace qr {

class CInstance;

constexpr int kMaxBuiltinVars = 500;

/// Reads the variable for `inst` at `flat` (0 for a plain name). Always true.
using TVarGetter = bool (*)(CInstance* inst, int64_t flat, RValue& out);
/// Writes it; false makes the assignment fail ("Cannot assign to the variable").
using TVarSetter = bool (*)(CInstance* inst, int64_t flat, const RValue& value);

/// Appends an entry; the 501st shows "INTERNAL ERROR: Adding too many variables"
/// and is ignored. Returns the new id, or -1.
int32_t AddBuiltinVar(std::string_view name, TVarGetter getter, TVarSetter setter, bool writable);
/// The id of the first entry named exactly `name`, or -1.
int32_t FindBuiltinVar(std::string_view name);
std::string_view BuiltinVarName(int32_t id);

/// The handlers by id, beside the registry: every variable access reads them.
struct RBuiltinHandlers {
    int32_t count = 0;
    TVarGetter getters[kMaxBuiltinVars] = {};
    TVarSetter setters[kMaxBuiltinVars] = {};
};
extern RBuiltinHandlers g_builtinHandlers;

inline int32_t BuiltinVarCount() {
    return g_builtinHandlers.count;
}
/// Getter and setter of a registered id (the setter is null for read-only ones).
inline TVarGetter BuiltinVarGetter(int32_t id) {
    return g_builtinHandlers.getters[id];
}
inline TVarSetter BuiltinVarSetter(int32_t id) {
    return g_builtinHandlers.setters[id];
}

// --- The process-wide argument array (argument0..argument15, argument[0..15]).

/// The argument values of the running script or executed string. Elements at
/// ArgumentCount() and beyond read as real 0.
RValue ArgumentValue(int i);
void SetArgumentValue(int i, const RValue& v);

/// `argument_relative`: set by action execution while a relative action runs.
/// Set around every relative action: reached inline.
extern bool g_argumentRelative;
inline bool ArgumentRelative() {
    return g_argumentRelative;
}
inline void SetArgumentRelative(bool on) {
    g_argumentRelative = on;
}

/// Registers `argument_relative`, `argument`, `argument0` .. `argument15`, in
/// that order (the first 18 game variables). The executor reads and writes
/// these ids straight from the argument array.
void RegisterArgumentVariables();
/// Id of `argument0` + i (i in 0..15) or of `argument` (i = 16); -1 when not registered.
int32_t ArgumentVariableId(int i);

/// Getters and setters of `error_occurred` and `error_last`, for the game
/// variable registration (which places them in its own order).
bool GetErrorOccurred(CInstance*, int64_t, RValue& out);
bool SetErrorOccurred(CInstance*, int64_t, const RValue& v);
bool GetErrorLast(CInstance*, int64_t, RValue& out);
bool SetErrorLast(CInstance*, int64_t, const RValue& v);

}  // namespace qr
