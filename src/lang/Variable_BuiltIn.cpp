/*
 * Keeps the built-in variables in two parallel tables, names in the registry and handlers in
 * g_builtinHandlers, both indexed by the id that AddBuiltinVar hands out. Name lookup searches the
 * registry; reads and writes by id go straight to the handlers. The argument variables are served
 * from the argument stack, and the error variables from the error module.
 */
#include "lang/Variable_BuiltIn.h"

#include <string>
#include <utility>
#include <vector>

#include "lang/Code_Argument.h"
#include "lang/Code_Error.h"

namespace qr {

bool g_argumentRelative = false;
RBuiltinHandlers g_builtinHandlers;

namespace {

struct RBuiltinVar {
    std::string name;
};

std::vector<RBuiltinVar>& Registry() {
    static std::vector<RBuiltinVar> rows;
    return rows;
}

// Positions 0 to 15 hold the ids of argument0 to argument15, position 16 that of `argument`; -1
// means not registered yet.
int32_t g_argumentIds[17] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
bool GetRelative(CInstance*, int64_t, RValue& out) {
    out.SetReal(g_argumentRelative ? 1 : 0);
    return true;
}

// An index outside 0..15 falls back to element 0: argument[16] means argument0, and so does
// argument[1,0], whose flat index is 32000.
int ArrayIndex(int64_t flat) {
    return flat >= 0 && flat < kMaxArguments ? int(flat) : 0;
}

bool GetArgumentArray(CInstance*, int64_t flat, RValue& out) {
    out = Arguments().Get(ArrayIndex(flat));
    return true;
}
bool SetArgumentArray(CInstance*, int64_t flat, const RValue& v) {
    Arguments().Set(ArrayIndex(flat), v);
    return true;
}

// A handler is a plain function pointer and is not told which variable it serves, so each number
// gets its own instance.
template <int I>
bool GetArgumentN(CInstance*, int64_t, RValue& out) {
    out = Arguments().Get(I);
    return true;
}
template <int I>
bool SetArgumentN(CInstance*, int64_t, const RValue& v) {
    Arguments().Set(I, v);
    return true;
}

// The fold over the comma operator runs left to right, which gives argument0 to argument15
// ascending ids.
template <int... I>
void RegisterNumbered(std::integer_sequence<int, I...>) {
    ((g_argumentIds[I] =
          AddBuiltinVar("argument" + std::to_string(I), &GetArgumentN<I>, &SetArgumentN<I>, true)),
     ...);
}

}  // namespace

RArgumentStack g_arguments;

int32_t AddBuiltinVar(std::string_view name, TVarGetter getter, TVarSetter setter, bool writable) {
    auto& rows = Registry();
    if (rows.size() >= size_t(kMaxBuiltinVars)) {
        ShowPlainMessage("INTERNAL ERROR: Adding too many variables");
        return -1;
    }
    rows.push_back({std::string(name)});
    const int32_t id = int32_t(rows.size() - 1);
    g_builtinHandlers.getters[id] = getter;
    // A read-only variable gets a null setter even if one was passed in, and callers recognise it
    // by that.
    g_builtinHandlers.setters[id] = writable ? setter : nullptr;
    g_builtinHandlers.count = id + 1;
    return id;
}

// When a name was registered twice, the lower id wins.
int32_t FindBuiltinVar(std::string_view name) {
    const auto& rows = Registry();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name) return int32_t(i);
    return -1;
}

// Does not check the range: `id` must be from 0 to BuiltinVarCount() - 1.
std::string_view BuiltinVarName(int32_t id) {
    return Registry()[size_t(id)].name;
}

RValue ArgumentValue(int i) {
    return Arguments().Get(i);
}
void SetArgumentValue(int i, const RValue& v) {
    Arguments().Set(i, v);
}

void RegisterArgumentVariables() {
    AddBuiltinVar("argument_relative", &GetRelative, nullptr, false);
    g_argumentIds[16] = AddBuiltinVar("argument", &GetArgumentArray, &SetArgumentArray, true);
    RegisterNumbered(std::make_integer_sequence<int, kMaxArguments>());
}

int32_t ArgumentVariableId(int i) {
    return i >= 0 && i <= 16 ? g_argumentIds[i] : -1;
}

bool GetErrorOccurred(CInstance*, int64_t, RValue& out) {
    out.SetReal(ErrorOccurred() ? 1 : 0);
    return true;
}
bool SetErrorOccurred(CInstance*, int64_t, const RValue& v) {
    // Any value from 0.5 up counts as true, so 0.4 clears the flag.
    SetErrorOccurredFlag(v.Real() >= 0.5);
    return true;
}
bool GetErrorLast(CInstance*, int64_t, RValue& out) {
    out.SetString(LastErrorText());
    return true;
}
bool SetErrorLast(CInstance*, int64_t, const RValue& v) {
    SetLastErrorText(v.Str());
    return true;
}

}  // namespace qr
