/*
 * Runs language source text against a small in-memory world and gathers what it prints and the
 * errors it shows in one text buffer. ResetLanguage has to run first: it registers the built-ins,
 * points g_world and the language at the world and empties the state that earlier tests left.
 * RunProgram and EvalExpression then compile a text and execute it on the world's first instance,
 * while the built-ins write to Output() and count in g_score and g_ticks.
 */
#include "lang/Lang_Fixture.h"
#include "lang/Lang_Hooks.h"

#include <cmath>
#include <cstdio>

#include "data/Game_Data.h"
#include "data/Script_Class.h"
#include "lang/Code_Constant.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Code_Function.h"
#include "lang/Code_Main.h"
#include "lang/Script_Main.h"
#include "lang/Variable_BuiltIn.h"
#include "lang/Variable_Main.h"
#include "support/Support_Real.h"

namespace qr::test {

namespace {

CTestWorld* g_world = nullptr;
int32_t g_score = 0;

void Out(CInstance*, CInstance*, int argc, RValue* args, RValue& result) {
    std::string line;
    for (int i = 0; i < argc; ++i) line += (i ? " " : "") + Show(args[i]);
    Output() += line + "\n";
    result = RValue(double(argc));
}

void Fail(CInstance*, CInstance*, int, RValue* args, RValue&) {
    ReportRuntimeError(args[0].Str(), false);
}

// RunProgram makes an instance for itself when the world is empty, so the first __instance call of
// a program in a fresh world returns 100002, not 100001.
void Instance(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result = RValue(double(g_world->Of(g_world->Add(RealToInt32(args[0].Real()))).id));
}

void Destroy(CInstance* self, CInstance*, int, RValue*, RValue&) {
    // Just the flag is set: the instance stays in the list, so pointers to it remain valid and
    // FindById and Collect still return it.
    g_world->Of(self).destroyed = true;
}

// Built-ins with real cores: __sqrt reports on a negative argument, __sub
// takes two; __tick counts its calls (state: it has no core), __draw too.
void Sqrt(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    if (args[0].Real() < 0)
        ReportRuntimeError("Cannot apply sqrt to negative number.", false);
    else
        result.SetReal(std::sqrt(args[0].Real()));
}
bool SqrtCore(double a, double, double& result) {
    if (a < 0) return false;
    result = std::sqrt(a);
    return true;
}
void Sub(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetReal(args[0].Real() - args[1].Real());
}
bool SubCore(double a, double b, double& result) {
    result = a - b;
    return true;
}
// Shared by __tick, __draw, its core and ticker, so mixed reads in one expression are numbered in
// the order they ran. After a reset, __tick() gives 1 and a following __draw(10) gives 2 * 10 =
// 20.
int g_ticks = 0;
void Tick(CInstance*, CInstance*, int, RValue*, RValue& result) {
    result.SetReal(++g_ticks);
}
// __draw(k): the next tick times k, with a core that changes state as random's does.
void Draw(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetReal(++g_ticks * args[0].Real());
}
bool DrawCore(double a, double, double& result) {
    result = ++g_ticks * a;
    return true;
}

// The abs row prints through Out, so a test can tell whether a script named abs was called
// instead: Out would add a line with the argument.
const RFunctionRow kTestFunctions[] = {
    {"__sqrt", &Sqrt, 1, &SqrtCore},
    {"__sub", &Sub, 2, &SubCore},
    {"__tick", &Tick, 0},
    {"__draw", &Draw, 1, &DrawCore, true},
    {"__out", &Out, kAnyArguments},
    {"__fail", &Fail, 1},
    {"__instance", &Instance, 1},
    {"__destroy", &Destroy, 0},
    {"execute_string", &Function_ExecuteString, kAnyArguments},
    {"execute_file", &Function_ExecuteFile, kAnyArguments},
    {"script_execute", &Function_ScriptExecute, kAnyArguments},
    {"abs", &Out, 1},
};

bool GetScore(CInstance*, int64_t, RValue& out) {
    out.SetReal(g_score);
    return true;
}
bool SetScore(CInstance*, int64_t, const RValue& v) {
    g_score = RealToInt32(v.Real());
    return true;
}
// ticker: read-only, the next tick at every read, so reads show their order.
bool GetTicker(CInstance*, int64_t, RValue& out) {
    out.SetReal(++g_ticks);
    return true;
}
bool GetId(CInstance* inst, int64_t, RValue& out) {
    out.SetReal(g_world->Of(inst).id);
    return true;
}

// Takes the place of the error window: the text lands in Output() between the printed lines, in
// the order things happened, and the answer is Ignore whatever the error.
EErrorChoice RecordShown(std::string_view text, bool) {
    Output() += "shown: " + std::string(text) + "\n";
    return EErrorChoice::Ignore;
}

void RegisterOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFunctions(kTestFunctions);
    RegisterArgumentVariables();
    AddBuiltinVar("score", &GetScore, &SetScore, true);
    AddBuiltinVar("id", &GetId, nullptr, false);
    AddBuiltinVar("error_occurred", &GetErrorOccurred, &SetErrorOccurred, true);
    AddBuiltinVar("error_last", &GetErrorLast, &SetErrorLast, true);
    AddBuiltinVar("ticker", &GetTicker, nullptr, false);
}

}  // namespace

CInstance* CTestWorld::Add(int32_t object) {
    auto inst = std::make_unique<RTestInstance>();
    inst->id = m_nextId++;
    inst->object = object;
    // The list owns instances through pointers, so a CInstance* handed out earlier survives when
    // the vector grows; Clear ends its life.
    m_list.push_back(std::move(inst));
    return At(m_list.size() - 1);
}

CInstance* CTestWorld::FindById(int32_t id) {
    for (auto& i : m_list)
        if (i->id == id) return reinterpret_cast<CInstance*>(i.get());
    return nullptr;
}

void CTestWorld::Collect(int32_t owner, std::vector<CInstance*>& out) {
    // An owner of -3 selects the whole list; other values must equal the object exactly. Matches
    // are appended, so what out held before is kept.
    for (auto& i : m_list)
        if (owner == -3 || i->object == owner) out.push_back(reinterpret_cast<CInstance*>(i.get()));
}

CInstance* CTestWorld::MakeTemporary() {
    m_temporary.push_back(std::make_unique<RTestInstance>());
    return reinterpret_cast<CInstance*>(m_temporary.back().get());
}

void CTestWorld::FreeTemporary(CInstance* inst) {
    std::erase_if(m_temporary,
                  [&](auto& p) { return reinterpret_cast<CInstance*>(p.get()) == inst; });
}

std::string& Output() {
    static std::string out;
    return out;
}

std::string Show(const RValue& v) {
    if (v.IsString()) return v.String();
    double r = v.Real();
    char buf[64];
    // Whole values under 1e15 print without a fraction, so 3.0 gives 3; the rest get 17
    // significant digits, enough to tell doubles apart, so 0.1 gives 0.10000000000000001.
    if (r == std::floor(r) && std::fabs(r) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", r);
    else
        std::snprintf(buf, sizeof buf, "%.17g", r);
    return buf;
}

CTestWorld& ResetLanguage() {
    RegisterOnce();
    static CTestWorld world;
    world.Clear();
    g_world = &world;
    SetInstanceWorld(&world);
    Output().clear();
    ResetGlobals();
    // Clearing must come before registering, or the built-in constants would be wiped as well.
    ClearConstants();
    RegisterBuiltinConstants();
    ClearScripts();
    Game().scripts.Clear();
    GameSettings() = RGameSettings();
    LanguageHooks().errorWindow = &RecordShown;
    ResetErrorState();
    ClearCodeError();
    g_score = 0;
    g_ticks = 0;
    return world;
}

std::string Brief(const std::string& located) {
    const std::string lineTag = "Error in code at line ", posTag = "\rat position ";
    size_t at = located.find(posTag);
    if (located.rfind(lineTag, 0) != 0 || at == std::string::npos) return located;
    std::string line = located.substr(lineTag.size(), located.find(':') - lineTag.size());
    std::string rest = located.substr(at + posTag.size());
    return line == "1" ? rest : line + "/" + rest;
}

std::string RunProgram(const std::string& source) {
    CCode code(source, false);
    // The failure text goes into the returned copy and not into the buffer, so a later run doesn't
    // repeat it, though earlier printed lines do come back until Output() is cleared.
    if (!code.Compile()) return Output() + "compile " + Brief(CodeErrorMessage());
    if (g_world->Count() == 0) g_world->Add(0);
    RValue result;
    CInstance* self = g_world->At(0);
    if (!ExecuteCode(self, self, code, result))
        return Output() + "error " + Brief(CodeErrorMessage());
    return Output();
}

std::string EvalExpression(const std::string& source) {
    CCode code(source, true);
    if (!code.Compile()) return "compile: " + CodeErrorMessage();
    if (g_world->Count() == 0) g_world->Add(0);
    RValue result;
    CInstance* self = g_world->At(0);
    if (!ExecuteCode(self, self, code, result)) return "error: " + CodeErrorMessage();
    return Show(result);
}

bool DefineScripts(const std::vector<std::pair<std::string, std::string>>& scripts) {
    Game().scripts.Clear();
    std::vector<std::string> sources;
    for (const auto& [name, source] : scripts) {
        Game().scripts.items.push_back(std::make_unique<CScript>());
        Game().scripts.names.push_back(name);
        sources.push_back(source);
    }
    return CompileScripts(sources);
}

void UseEngine(EEngine e) {
    SetRegisterEngine(e == EEngine::Register);
}

const char* EngineName(EEngine e) {
    return e == EEngine::Walk ? " (walk)" : " (registers)";
}

}  // namespace qr::test
