// The external functions: functions of shared libraries that a game defines and
// calls itself.
#include "data/Game_Session.h"
#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "library/External_Call.h"
#include "library/Function_Families.h"

namespace qr {

namespace {

constexpr const char* kSecure = "In secure mode you cannot use DLLs";

bool Refused() {
    if (!Session().secureMode) return false;
    ReportRuntimeError(kSecure, false);
    return true;
}

int32_t KindOf(const RValue& v) {
    return ArgInt(v) == kExternalString ? kExternalString : kExternalReal;
}

void Define(const RValue& library, const RValue& name, int32_t convention, int32_t resultType,
            int32_t argc, const int32_t* types, RValue& result) {
    const int32_t index =
        DefineExternal(ArgText(library), ArgText(name), convention, argc, types, resultType);
    if (index < 0) ReportRuntimeError("Error defining an external function.", false);
    ResultReal(result, index);
}

// external_define(library, name, convention, result type, count, type...)
void ExternalDefine(CInstance*, CInstance*, int argc, RValue* args, RValue& result) {
    if (Refused()) return;
    if (argc < 5 || argc != 5 + ArgInt(args[4])) {
        ReportRuntimeError("Wrong number of arguments to external_define()", false);
        return;
    }
    const int32_t count = ArgInt(args[4]);
    if (count > 16) {
        ReportRuntimeError("DLL functions can have at most 16 arguments", false);
        return;
    }
    int32_t types[16];
    for (int32_t i = 0; i < count; ++i) types[i] = KindOf(args[5 + i]);
    for (int32_t i = 0; i < count; ++i)
        if (count > 4 && types[i] == kExternalString) {
            ReportRuntimeError(
                "DLL functions with more than 4 arguments cannot have string "
                "arguments",
                false);
            return;
        }
    Define(args[0], args[1], ArgInt(args[2]), KindOf(args[3]), count, types, result);
}

// external_defineN(library, name, result type, type 1..N) for N up to 4; from 5
// arguments on every argument is a real and only the result type is given.
template <int kCount>
void ExternalDefineN(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    if (Refused()) return;
    int32_t types[16] = {};
    if constexpr (kCount <= 4)
        for (int i = 0; i < kCount; ++i) types[i] = KindOf(args[3 + i]);
    Define(args[0], args[1], 0, KindOf(args[2]), kCount, types, result);
}

// external_call(index, argument...) and its fixed-count forms.
void ExternalCall(CInstance*, CInstance*, int argc, RValue* args, RValue& result) {
    if (Refused() || argc < 1) return;
    CallExternal(ArgInt(args[0]), argc - 1, args + 1, result);
}

void ExternalFree(CInstance*, CInstance*, int, RValue* args, RValue&) {
    if (Refused()) return;
    FreeExternal(ArgText(args[0]));
}

constexpr RFunctionBinding kBindings[] = {
    {"external_define", ExternalDefine}, {"external_call", ExternalCall},
    {"external_free", ExternalFree},     {"external_define0", ExternalDefineN<0>},
    {"external_call0", ExternalCall},    {"external_define1", ExternalDefineN<1>},
    {"external_call1", ExternalCall},    {"external_define2", ExternalDefineN<2>},
    {"external_call2", ExternalCall},    {"external_define3", ExternalDefineN<3>},
    {"external_call3", ExternalCall},    {"external_define4", ExternalDefineN<4>},
    {"external_call4", ExternalCall},    {"external_define5", ExternalDefineN<5>},
    {"external_call5", ExternalCall},    {"external_define6", ExternalDefineN<6>},
    {"external_call6", ExternalCall},    {"external_define7", ExternalDefineN<7>},
    {"external_call7", ExternalCall},    {"external_define8", ExternalDefineN<8>},
    {"external_call8", ExternalCall},
};

}  // namespace

RBindingTable ExternalBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
