// The registry of built-in functions: a flat table filled once at start-up by the
// family registration tables, in catalogue order. A function's index is its row.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lang/Variable_Value.h"

namespace qr {

class CCode;
class CInstance;  // owned by the world; the language sees it only as a pointer

/// A built-in handler. `args` holds `argc` evaluated values (the array has room
/// for 16; elements at argc and beyond must not be read). `result` is preset to
/// real 0. Failures are reported with ReportRuntimeError (non-fatal) and the
/// handler returns normally.
using TFunctionHandler = void (*)(CInstance* self, CInstance* other, int argc, RValue* args,
                                  RValue& result);

constexpr int kMaxArguments = 16;
constexpr int kAnyArguments = -1;

/// The real core of a built-in of one or two arguments that computes a real
/// from real arguments and does nothing else (no message; no state read or
/// changed, unless the row says so): `b` is 0 for one argument. It returns
/// false, leaving `result` alone, wherever the handler would do more than that
/// (report an error); the caller then calls the handler. The register engine
/// calls the core on its operands.
using TRealCore = bool (*)(double a, double b, double& result);

/// One row of the registry: a catalogue entry joined with its binding.
struct RFunctionRow {
    const char* name;
    TFunctionHandler handler;
    int argc;                  // 0..16, or kAnyArguments
    TRealCore real = nullptr;  // only with argc 1 or 2
    /// The core changes state (a random draw) and never declines: a caller
    /// calls it exactly once for each call the code makes.
    bool changesState = false;
    /// The binding file that gives the handler; null while not yet available.
    const char* file = nullptr;
};

/// One entry of the catalogue: a built-in function's name and argument count, in
/// registration order. The catalogue is data (library/Function_Catalogue.cpp).
struct RCatalogueEntry {
    const char* name;
    int argc;  // 0..16, or kAnyArguments
};

/// One binding row: the handler of the catalogue entry `name` and, for a pure
/// function of reals, its real core (see RFunctionRow).
struct RFunctionBinding {
    const char* name;
    TFunctionHandler handler;
    TRealCore real = nullptr;
    bool changesState = false;
};

/// The rows of one binding file (`Function_<Topic>.cpp`) and the file's name,
/// which `qrunner --functions` prints beside each function it binds.
struct RBindingTable {
    const char* file;
    std::span<const RFunctionBinding> rows;
};

/// Fills the registry from the catalogue, each entry with the handler that a
/// binding row of the same name gives it and FunctionNotYetAvailable where no
/// row does. Returns "" on success; otherwise the registry is left unchanged
/// and the text names every row whose name is not in the catalogue and every
/// name bound twice, one per line.
/// Appends rows of a harness's own after the catalogue: the test fixtures, the
/// fuzz targets and the benchmark driver register their stand-in functions so.
void RegisterFunctions(std::span<const RFunctionRow> rows);

std::string RegisterCatalogue(std::span<const RCatalogueEntry> catalogue,
                              std::span<const RBindingTable> tables);

int FunctionCount();
const RFunctionRow& FunctionAt(int index);
/// The registry's rows: the register engine reads a core on every call, so inline.
extern const RFunctionRow* g_functionRows;
inline TRealCore RealCoreAt(int index) {
    return g_functionRows[index].real;
}

/// The handler for names whose family is not built yet: it reports a non-fatal
/// error naming the function. `--functions` lists such entries as missing.
void FunctionNotYetAvailable(CInstance* self, CInstance* other, int argc, RValue* args,
                             RValue& result);
/// Index of the built-in being called right now (set by the caller before each call,
/// hence inline), so shared handlers can name the function in their messages.
extern int g_currentFunction;
inline int CurrentFunctionIndex() {
    return g_currentFunction;
}
inline void SetCurrentFunctionIndex(int index) {
    g_currentFunction = index;
}

/// Function index space: built-ins by registry position, scripts from
/// kScriptIndexBase, extension functions from kExtensionIndexBase.
constexpr int32_t kScriptIndexBase = 100000;
constexpr int32_t kExtensionIndexBase = 500000;

/// Resolves a QSL call name: scripts first, then extension functions, then
/// built-in functions (first match). False with index -1 when none has it.
bool FindFunction(std::string_view name, int32_t& index);
/// True when FindFunction has resolved the built-in `name`: the compiled code
/// or an action of the game calls it (compilation resolves every call).
bool FunctionNamed(std::string_view name);
/// Expected argument count of an index: an extension function's own, -1 for
/// a script, -100 for a built-in index outside the registry, else the row's.
int32_t FunctionArgCount(int32_t index);

/// The extension packages' functions (LanguageHooks().extensions).
struct RExtensionHooks {
    int32_t (*find)(std::string_view name) = nullptr;  // index or -1
    int32_t (*argCount)(int32_t index) = nullptr;
    /// False when the call failed (the message is recorded or shown by the callee).
    bool (*call)(int32_t index, CInstance* self, CInstance* other, int argc, RValue* args,
                 RValue& result) = nullptr;
    /// The compiled code of a QSL function that may run now, which the executor
    /// then runs as it runs a script; null for any other (call then does it).
    const CCode* (*code)(int32_t index) = nullptr;
    /// After such code failed: prefixes the recorded message with the function's name.
    void (*failed)(int32_t index) = nullptr;
};
/// Calls extension function `index`; false when it failed or none is installed.
bool CallExtensionFunction(int32_t index, CInstance* self, CInstance* other, int argc, RValue* args,
                           RValue& result);

/// Handlers of the code-executing catalogue entries (any number of arguments).
void Function_ExecuteString(CInstance* self, CInstance* other, int argc, RValue* args,
                            RValue& result);
void Function_ExecuteFile(CInstance* self, CInstance* other, int argc, RValue* args,
                          RValue& result);
void Function_ScriptExecute(CInstance* self, CInstance* other, int argc, RValue* args,
                            RValue& result);

}  // namespace qr
