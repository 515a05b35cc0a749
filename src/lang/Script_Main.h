// Scripts (compiled QSL programs called by index), trigger conditions, and the
// code-executing functions execute_string, execute_file and script_execute.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lang/Variable_Value.h"

namespace qr {

class CCode;
class CInstance;

/// Whether the game has a script at `index`; its name, or "<undefined>".
bool ScriptExists(int32_t index);
std::string ScriptName(int32_t index);
/// The compiled code of a script, or null before it compiled. (Every script
/// call reads it, so the table is reached inline.)
struct RScriptTable {
    const CCode* const* codes = nullptr;
    int32_t count = 0;
};
extern RScriptTable g_scriptTable;
inline const CCode* ScriptCode(int32_t index) {
    return uint32_t(index) < uint32_t(g_scriptTable.count) ? g_scriptTable.codes[index] : nullptr;
}

/// Calls script `index` with `argc` arguments (argument0.. for the script, the
/// rest read 0; the caller's arguments are untouched afterwards). `result` gets
/// the script's value, or "ERROR" after a failure, whose recorded message is
/// then prefixed with "In script NAME:" and a CR. False when no script exists
/// at `index` or it failed.
bool CallScript(int32_t index, CInstance* self, CInstance* other, RValue& result,
                const RValue* args, int argc);
/// CallScript for arguments already in a reserved argument block.
bool CallScriptWithBlock(int32_t index, CInstance* self, CInstance* other, RValue& result,
                         RValue* block, int argc);
/// Runs a compiled program as a script runs: `args` (argc of them, at most 16)
/// as argument0.., the caller's arguments untouched afterwards. `result` gets
/// the program's value, or "ERROR" after a failure, whose message stays recorded
/// (CodeErrorMessage()) for the caller to prefix and report.
bool RunWithArguments(const CCode& code, CInstance* self, CInstance* other, RValue& result,
                      const RValue* args, int argc);
/// After script `index` failed: prefixes the recorded message with "In script
/// NAME:" and a CR (the executor's own script calls).
void PrefixScriptError(int32_t index);

/// Compiles every existing script, in index order, from `sources` (by script
/// index). The first failure shows "COMPILATION ERROR in Script: NAME" + CR +
/// the message as a fatal error and returns false. Step "Compiling scripts".
bool CompileScripts(std::span<const std::string> sources);
/// Drops every compiled script (a new game, or a test).
void ClearScripts();

/// Turns a game path into a host path for execute_file (LanguageHooks().pathMapper).
using TPathMapper = std::string (*)(std::string_view gamePath);

/// One trigger as the compile step needs it; an absent trigger has present = false.
struct RTriggerSource {
    bool present = false;
    std::string name;
    std::string condition;
    std::string constantName;
};
/// Compiles each present trigger's condition as a program; the first failure
/// shows "COMPILATION ERROR in condition of trigger NAME" + CR + the message as
/// a fatal error and returns false. Step "Preparing triggers". (Trigger
/// constant names resolve from the game's triggers, before and after this step.)
bool CompileTriggers(std::span<const RTriggerSource> triggers);
/// The compiled condition of trigger `index`, or null.
const CCode* TriggerCondition(int32_t index);

}  // namespace qr
