// Compiles and runs random QSL: the input is split at NUL bytes into a program
// and up to three scripts (scr_a, scr_b, scr_c); the program is compiled as code
// and as an expression and run with a bound on loop rounds and call depth.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "data/Script_Class.h"
#include "lang/Code_Constant.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Code_Function.h"
#include "lang/Code_Instance.h"
#include "lang/Code_Main.h"
#include "lang/Lang_Hooks.h"
#include "lang/Script_Main.h"
#include "lang/Variable_BuiltIn.h"
#include "lang/Variable_Main.h"

namespace {

using namespace qr;

// Gives back its last argument, so sink(1, 2, 3) yields 3; without arguments the result is a
// default RValue.
void Sink(CInstance*, CInstance*, int argc, RValue* args, RValue& result) {
    result = argc > 0 ? args[argc - 1] : RValue();
}
// Reads args[0] without looking at the argument count, so its row in kFunctions must keep the
// count of 1.
void Complain(CInstance*, CInstance*, int, RValue* args, RValue&) {
    ReportRuntimeError(args[0].Str(), false);
}

const RFunctionRow kFunctions[] = {
    {"sink", &Sink, kAnyArguments},
    {"complain", &Complain, 1},
    {"execute_string", &Function_ExecuteString, kAnyArguments},
    {"script_execute", &Function_ScriptExecute, kAnyArguments},
};

EErrorChoice Quiet(std::string_view, bool) {
    return EErrorChoice::Ignore;
}
void QuietPlain(std::string_view) {}

void SetUpOnce() {
    RegisterFunctions(kFunctions);
    RegisterArgumentVariables();
    AddBuiltinVar("error_occurred", &GetErrorOccurred, &SetErrorOccurred, true);
    AddBuiltinVar("error_last", &GetErrorLast, &SetErrorLast, true);
    RegisterBuiltinConstants();
    LanguageHooks().errorWindow = &Quiet;
    LanguageHooks().plainMessage = &QuietPlain;
    SetExecutionDepthLimit(2000);
    for (const char* name : {"scr_a", "scr_b", "scr_c"}) {
        // Items and names grow together, so that one index stands for the same script in both
        // lists.
        Game().scripts.items.push_back(std::make_unique<CScript>());
        Game().scripts.names.push_back(name);
    }
}

void Run(CCode& code) {
    if (!code.Compile()) return;
    IInstanceWorld& world = InstanceWorld();
    CInstance* self = world.MakeTemporary();
    RValue result;
    // Set again on every call, so the program and the expression each start with 300.
    SetStepBudget(300);
    ExecuteCodeOrError(self, self, code, result);
    SetStepBudget(-1);
    world.FreeTemporary(self);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initializer runs the setup on the first input only; repeating it would append
    // three more scripts each time.
    static bool ready = (SetUpOnce(), true);
    (void)ready;
    std::vector<std::string> parts(4);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        // After the third NUL, part stays at 3 and further NULs are kept as characters:
        // "a\0b\0c\0d\0e" splits into "a", "b", "c" and "d\0e".
        if (data[i] == 0 && part < 3)
            ++part;
        else
            parts[part] += char(data[i]);
    }
    // One process runs many inputs, so state left by the previous one is cleared first.
    ResetGlobals();
    ResetErrorState();
    // Always three texts, in the order scr_a, scr_b, scr_c; those the input lacks are empty.
    std::vector<std::string> scripts(parts.begin() + 1, parts.end());
    CompileScripts(scripts);
    CCode program(parts[0], false);
    Run(program);
    // No reset comes between the two runs, so the expression starts from what the program left.
    CCode expression(parts[0], true);
    Run(expression);
    return 0;
}
