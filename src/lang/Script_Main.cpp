/*
 * Turns program text into CCode and runs it with its own argument block. Scripts and trigger
 * conditions are compiled ahead and kept by index, while the text of execute_string and
 * execute_file is compiled anew for each call and dropped afterwards. The ways of running code
 * shown here share one pattern: reserve a block, copy the arguments in, open a CArgumentScope over
 * it, execute, close the scope, unreserve. CompileScripts has to run before a script can be
 * called, since ScriptCode answers null until then.
 */
#include "lang/Script_Main.h"

#include <fstream>
#include <memory>
#include <vector>

#include "data/Game_Data.h"
#include "lang/Code_Argument.h"
#include "lang/Code_Constant.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Code_Function.h"
#include "lang/Code_Main.h"
#include "lang/Lang_Hooks.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// The scripts' code, owned; g_scriptTable reads g_scriptViews, kept beside it.
std::vector<std::unique_ptr<CCode>> g_scripts;
std::vector<const CCode*> g_scriptViews;

// Takes the raw pointer before the move, which leaves `code` null. Writing an element in place
// keeps the view array where it is, so g_scriptTable stays valid.
void SetScript(size_t index, std::unique_ptr<CCode> code) {
    g_scriptViews[index] = code.get();
    g_scripts[index] = std::move(code);
}

// Destroys all old code and leaves `count` null slots. The table is set last because assign may
// move the view array to other memory.
void ResizeScripts(size_t count) {
    g_scripts.clear();
    g_scripts.resize(count);
    g_scriptViews.assign(count, nullptr);
    g_scriptTable = {g_scriptViews.data(), int32_t(count)};
}

std::vector<std::unique_ptr<CCode>>& Triggers() {
    static std::vector<std::unique_ptr<CCode>> triggers;
    return triggers;
}

// Compiles `text` as a program, or shows `heading` + CR + the message (non-fatal).
std::unique_ptr<CCode> CompileOrShow(const std::string& text, const char* heading) {
    auto code = std::make_unique<CCode>(text, false);
    if (code->Compile()) return code;
    ShowError(std::string(heading) + "\r" + CodeErrorMessage(), false);
    // The message has been shown, so the record is emptied and the calling program does not go on
    // with a stale error.
    ClearCodeError();
    return nullptr;
}

// execute_string and execute_file: x1.. become the arguments of the code.
void ExecuteText(const std::string& text, const char* heading, CInstance* self, CInstance* other,
                 int argc, RValue* args, RValue& result) {
    std::unique_ptr<CCode> code = CompileOrShow(text, heading);
    // Returns before Reserve, so there is no block to give back; `result` keeps what the caller
    // put there.
    if (!code) return;
    RArgumentStack& stack = Arguments();
    RValue* block = stack.Reserve();
    // args[0] is the text or path itself and is left out: with argc = 3, n is 2 and args[1],
    // args[2] become argument0, argument1. Callers ensure argc is at least 1, so n is never
    // negative.
    int n = std::min(argc, kMaxArguments) - 1;
    for (int i = 0; i < n; ++i) block[i] = args[i + 1];
    {
        CArgumentScope scope(block, n);
        ExecuteCodeReporting(self, other, *code, result);
    }
    stack.Unreserve();
}

std::string SamePath(std::string_view path) {
    return std::string(path);
}
std::string MapGamePath(std::string_view path) {
    const TPathMapper h = LanguageHooks().pathMapper;
    return h ? h(path) : SamePath(path);
}

// Ends every line with a single CR, the last one included: "a\r\nb" becomes "a\rb\r". The file is
// opened in binary mode, so the CR of a CR LF pair is dropped here before the new one is added.
std::string ReadTextFile(std::ifstream& f) {
    std::string text, line;
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line;
        text += '\r';
    }
    return text;
}

}  // namespace

bool ScriptExists(int32_t index) {
    return Game().scripts.Exists(index);
}

std::string ScriptName(int32_t index) {
    return ScriptExists(index) ? Game().scripts.Name(index) : "<undefined>";
}

RScriptTable g_scriptTable;

bool CallScriptWithBlock(int32_t index, CInstance* self, CInstance* other, RValue& result,
                         RValue* block, int argc) {
    const CCode* code = ScriptCode(index);
    // No code at this index: `result` is left untouched and no message is recorded here.
    if (!code) return false;
    bool ok;
    {
        CArgumentScope scope(block, argc);
        // A script that sets no value thus yields 0.
        result.SetReal(0);
        ok = ExecuteCodeOrError(self, other, *code, result);
    }
    if (!ok) PrefixScriptError(index);
    return ok;
}

// The newest prefix goes in front, so when a failure passes up through nested scripts the
// outermost script's line comes first.
void PrefixScriptError(int32_t index) {
    SetCodeErrorMessage("In script " + ScriptName(index) + ":\r" + CodeErrorMessage());
}

bool RunWithArguments(const CCode& code, CInstance* self, CInstance* other, RValue& result,
                      const RValue* args, int argc) {
    RArgumentStack& stack = Arguments();
    RValue* block = stack.Reserve();
    // Arguments past the sixteenth are dropped, which keeps the copy within the limit of
    // kMaxArguments.
    argc = std::min(argc, kMaxArguments);
    for (int i = 0; i < argc; ++i) block[i] = args[i];
    bool ok;
    {
        CArgumentScope scope(block, argc);
        result.SetReal(0);
        ok = ExecuteCodeOrError(self, other, code, result);
    }
    // Reached on success and failure alike, and only after the scope over the block has closed.
    stack.Unreserve();
    return ok;
}

bool CallScript(int32_t index, CInstance* self, CInstance* other, RValue& result,
                const RValue* args, int argc) {
    RArgumentStack& stack = Arguments();
    RValue* block = stack.Reserve();
    argc = std::min(argc, kMaxArguments);
    for (int i = 0; i < argc; ++i) block[i] = args[i];
    bool ok = CallScriptWithBlock(index, self, other, result, block, argc);
    stack.Unreserve();
    return ok;
}

// The table gets a slot for every index, gaps included, so positions equal script indices. After a
// failure the scripts compiled earlier stay in the table, and the failing one and those after it
// stay null.
bool CompileScripts(std::span<const std::string> sources) {
    ResizeScripts(size_t(Game().scripts.Count()));
    for (int32_t i = 0; i < Game().scripts.Count(); ++i) {
        if (!ScriptExists(i)) continue;
        // A script beyond the end of `sources` compiles as an empty program.
        auto code =
            std::make_unique<CCode>(size_t(i) < sources.size() ? sources[size_t(i)] : "", false);
        if (!code->Compile()) {
            ShowError("COMPILATION ERROR in Script: " + ScriptName(i) + "\r" + CodeErrorMessage(),
                      true);
            return false;
        }
        SetScript(size_t(i), std::move(code));
    }
    return true;
}

// Frees the code itself, so a pointer obtained from ScriptCode must not be used after this.
void ClearScripts() {
    ResizeScripts(0);
}

bool CompileTriggers(std::span<const RTriggerSource> triggers) {
    auto& codes = Triggers();
    codes.clear();
    // One slot per trigger, absent ones too, so that TriggerCondition can index by trigger
    // position; absent triggers stay null.
    codes.resize(triggers.size());
    for (size_t i = 0; i < triggers.size(); ++i) {
        if (!triggers[i].present) continue;
        auto code = std::make_unique<CCode>(triggers[i].condition, false);
        if (!code->Compile()) {
            ShowError("COMPILATION ERROR in condition of trigger " + triggers[i].name + "\r" +
                          CodeErrorMessage(),
                      true);
            return false;
        }
        codes[i] = std::move(code);
    }
    return true;
}

const CCode* TriggerCondition(int32_t index) {
    auto& t = Triggers();
    return index >= 0 && size_t(index) < t.size() ? t[size_t(index)].get() : nullptr;
}

void Function_ExecuteString(CInstance* self, CInstance* other, int argc, RValue* args,
                            RValue& result) {
    if (argc == 0) return;
    ExecuteText(args[0].String(), "COMPILATION ERROR in string to be executed", self, other, argc,
                args, result);
}

void Function_ExecuteFile(CInstance* self, CInstance* other, int argc, RValue* args,
                          RValue& result) {
    if (argc == 0) return;
    std::ifstream f(MapGamePath(args[0].Str()), std::ios::binary);
    if (!f) {
        ReportRuntimeError("Trying to execute non-existing file.", false);
        return;
    }
    ExecuteText(ReadTextFile(f), "COMPILATION ERROR in file to be executed", self, other, argc,
                args, result);
}

void Function_ScriptExecute(CInstance* self, CInstance* other, int argc, RValue* args,
                            RValue& result) {
    // Without arguments the index is -1, which ScriptCode turns into a huge unsigned number and
    // answers with null, so the call ends in the error below. Past that check argc is at least 1
    // and `args + 1` is valid.
    int32_t s = argc > 0 ? RealToInt32(args[0].Real()) : -1;
    if (!ScriptExists(s) || !ScriptCode(s)) {
        ReportRuntimeError("Trying to execute non-existing script.", false);
        return;
    }
    int n = std::min(argc, kMaxArguments) - 1;
    // Clears any earlier error so that the flag tested below can only come from this call.
    ClearCodeError();
    CallScript(s, self, other, result, args + 1, n);
    if (CodeErrorFlag()) {
        ReportRuntimeError(CodeErrorMessage(), false);
        // The failure has been reported as non-fatal; clearing it keeps it from also counting
        // against the calling code.
        ClearCodeError();
    }
}

}  // namespace qr
