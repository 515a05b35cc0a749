// Variables by name, in the global store or in the calling instance's. A name
// resolves as the compiler resolves it (VariableId): a built-in variable's name
// reaches that variable, any other name a user variable, made known on first
// use. A missing variable reads as 0; only the setting that treats
// uninitialized variables as 0 makes every variable exist.
#include "lang/Function_Variable.h"

#include "lang/Code_Error.h"
#include "lang/Code_Instance.h"
#include "lang/Function_Args.h"
#include "lang/Variable_BuiltIn.h"
#include "lang/Variable_Class.h"
#include "lang/Variable_Main.h"

namespace qr {

namespace {

// Which store: the global one, or the calling instance's (none without one).
CVariableList* Store(bool global, CInstance* self) {
    if (global) return &Globals();
    return self ? &InstanceWorld().Variables(self) : nullptr;
}

bool IsBuiltin(int32_t id) {
    return id >= 0 && id < kFirstUserVariable;
}

// The flat index of `a[i]` or `a[i, j]`; false (after the executor's own
// message) for an index outside 0..31999.
bool FlatIndex(const RValue* index, int count, int64_t& flat) {
    flat = 0;
    for (int k = 0; k < count; ++k) {
        const int32_t i = ArgInt(index[k]);
        if (i < 0 || i >= kArrayRowSize) {
            ReportRuntimeError(i < 0 ? "Negative array index" : "Array index >= 32000", false);
            return false;
        }
        flat = flat * kArrayRowSize + i;
    }
    return true;
}

bool Exists(bool global, CInstance* self, const RValue& name) {
    const int32_t id = VariableId(ArgText(name));
    if (IsBuiltin(id)) return true;
    RValue v;
    CVariableList* store = Store(global, self);
    return store && store->GetVar(id, 0, v);
}

void Get(bool global, CInstance* self, RValue* args, int indexes, RValue& result) {
    ResultReal(result, 0);
    int64_t flat = 0;
    if (!FlatIndex(args + 1, indexes, flat)) return;
    const int32_t id = VariableId(ArgText(args[0]));
    if (IsBuiltin(id)) {
        if (id < BuiltinVarCount()) BuiltinVarGetter(id)(self, flat, result);
        return;
    }
    CVariableList* store = Store(global, self);
    RValue v;
    if (store && store->GetVar(id, flat, v)) result = v;
}

void Set(bool global, CInstance* self, RValue* args, int indexes) {
    int64_t flat = 0;
    if (!FlatIndex(args + 1, indexes, flat)) return;
    const int32_t id = VariableId(ArgText(args[0]));
    const RValue& value = args[1 + indexes];
    if (IsBuiltin(id)) {
        const TVarSetter set = id < BuiltinVarCount() ? BuiltinVarSetter(id) : nullptr;
        if (!set || !set(self, flat, value))
            ReportRuntimeError("Cannot assign to the variable", false);
        return;
    }
    if (CVariableList* store = Store(global, self)) store->SetVar(id, flat, value);
}

#define QR_VAR(name) void name(CInstance* self, CInstance*, int, RValue* args, RValue& result)
QR_VAR(GlobalExists) {
    ResultFlag(result, Exists(true, self, args[0]));
}
QR_VAR(GlobalGet) {
    Get(true, self, args, 0, result);
}
QR_VAR(GlobalArrayGet) {
    Get(true, self, args, 1, result);
}
QR_VAR(GlobalArray2Get) {
    Get(true, self, args, 2, result);
}
QR_VAR(GlobalSet) {
    (void)result;
    Set(true, self, args, 0);
}
QR_VAR(GlobalArraySet) {
    (void)result;
    Set(true, self, args, 1);
}
QR_VAR(GlobalArray2Set) {
    (void)result;
    Set(true, self, args, 2);
}
QR_VAR(LocalExists) {
    ResultFlag(result, Exists(false, self, args[0]));
}
QR_VAR(LocalGet) {
    Get(false, self, args, 0, result);
}
QR_VAR(LocalArrayGet) {
    Get(false, self, args, 1, result);
}
QR_VAR(LocalArray2Get) {
    Get(false, self, args, 2, result);
}
QR_VAR(LocalSet) {
    (void)result;
    Set(false, self, args, 0);
}
QR_VAR(LocalArraySet) {
    (void)result;
    Set(false, self, args, 1);
}
QR_VAR(LocalArray2Set) {
    (void)result;
    Set(false, self, args, 2);
}
#undef QR_VAR

constexpr RFunctionBinding kBindings[] = {
    {"variable_global_exists", GlobalExists},
    {"variable_global_get", GlobalGet},
    {"variable_global_array_get", GlobalArrayGet},
    {"variable_global_array2_get", GlobalArray2Get},
    {"variable_global_set", GlobalSet},
    {"variable_global_array_set", GlobalArraySet},
    {"variable_global_array2_set", GlobalArray2Set},
    {"variable_local_exists", LocalExists},
    {"variable_local_get", LocalGet},
    {"variable_local_array_get", LocalArrayGet},
    {"variable_local_array2_get", LocalArray2Get},
    {"variable_local_set", LocalSet},
    {"variable_local_array_set", LocalArraySet},
    {"variable_local_array2_set", LocalArray2Set},
};

}  // namespace

RBindingTable VariableBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
