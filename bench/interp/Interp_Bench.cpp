// Runs one QSL program straight through the language: compile, then execute for
// one instance of the empty world. Usage: qsl_interp PROGRAM.qsl [SCRIPT.qsl...]
// (each script is named after its file). show_debug_message prints to stdout.
//
// The few built-in functions the benchmark programs call are stand-ins written
// here (the catalogue lives above the language); they follow the documented
// behaviour closely enough for the checksums.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "data/Game_Data.h"
#include "data/Script_Class.h"
#include "lang/Code_Constant.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Code_Function.h"
#include "lang/Code_Instance.h"
#include "lang/Code_Main.h"
#include "lang/Code_Node.h"
#include "lang/Code_Vm.h"
#include "lang/Script_Main.h"
#include "lang/Variable_BuiltIn.h"
#include "support/Support_Random.h"
#include "support/Support_Real.h"
#include "support/Support_Text.h"

namespace qr {
namespace {

// Compiles a program and its optional scripts, then runs the program once against a small set of
// built-in functions. Each handler takes its arguments from a and leaves its result in r;
// kBenchFunctions ties them to their names. Main registers that table, the variables and the
// constants before it compiles, and compiles the scripts before the program. It returns 0 on
// success, 1 when compiling or running fails and 2 for wrong usage.
void ShowDebugMessage(CInstance*, CInstance*, int, RValue* a, RValue&) {
    std::string_view s = a[0].Str();
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fputc('\n', stdout);
}

void String(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    if (a[0].IsString()) {
        r = a[0];
        return;
    }
    double v = a[0].Real();
    char whole[kWholeRealTextSize];
    // An empty text means that WholeRealText gave none for this value, and the printf forms below
    // take over.
    if (std::string_view text = WholeRealText(v, whole); !text.empty()) {
        r.SetString(text);
        return;
    }
    char buf[64];
    // A whole value prints without decimals, others with two: 2.5 gives "2.50".
    if (v == std::nearbyint(v))
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.2f", v);
    r.SetString(buf);
}

void Floor(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    r.SetReal(std::floor(a[0].Real()));
}
void Sqrt(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    r.SetReal(std::sqrt(a[0].Real()));
}
void Sin(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    r.SetReal(std::sin(a[0].Real()));
}
void Abs(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    r.SetReal(std::fabs(a[0].Real()));
}
// Their real cores, for the numeric form of code.
template <double (*F)(double)>
bool Core(double a, double, double& r) {
    // Adapts a plain function of one real to the core signature: the second operand is ignored,
    // and true is returned for every input.
    r = F(a);
    return true;
}
// std::floor and its like are overloaded; these wrappers give Core one plain double version of
// each.
double FloorOf(double x) {
    return std::floor(x);
}
double SqrtOf(double x) {
    return std::sqrt(x);
}
double SinOf(double x) {
    return std::sin(x);
}
double AbsOf(double x) {
    return std::fabs(x);
}

void Random(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    r.SetReal(GameRandom().Real() * a[0].Real());
}
bool RandomCore(double a, double, double& r) {
    // Must stay the same formula as Random, with one draw from the same generator, or the two
    // forms would give different sequences.
    r = GameRandom().Real() * a;
    return true;
}
void RandomSetSeed(CInstance*, CInstance*, int, RValue* a, RValue&) {
    // The cast to unsigned wraps a negative seed: -1 becomes 4294967295.
    GameRandom().SetSeed(uint32_t(RealToInt32(a[0].Real())));
}
void StringLength(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    // Counts bytes, so a character of several bytes counts more than once.
    r.SetReal(double(a[0].Str().size()));
}
void StringCharAt(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    std::string_view s = a[0].Str();
    int64_t i = RealToInt64(a[1].Real());
    // Positions start at 1: in "abc", 2 gives "b", while 0 and 4 give an empty string. Testing i
    // >= 1 first keeps a negative i out of the unsigned cast.
    r.SetString(i >= 1 && size_t(i) <= s.size() ? s.substr(size_t(i - 1), 1) : std::string_view());
}
void Ord(CInstance*, CInstance*, int, RValue* a, RValue& r) {
    std::string_view s = a[0].Str();
    // Through uint8_t a byte above 127 gives 128 to 255 rather than a negative number.
    r.SetReal(s.empty() ? 0 : double(uint8_t(s[0])));
}

// Name, handler, number of arguments and, for some rows, the real core. A handler and its core
// must agree in their results.
const RFunctionRow kBenchFunctions[] = {
    {"show_debug_message", &ShowDebugMessage, 1},
    {"string", &String, 1},
    {"floor", &Floor, 1, &Core<FloorOf>},
    {"sqrt", &Sqrt, 1, &Core<SqrtOf>},
    {"sin", &Sin, 1, &Core<SinOf>},
    {"abs", &Abs, 1, &Core<AbsOf>},
    {"random", &Random, 1, &RandomCore, true},
    {"random_set_seed", &RandomSetSeed, 1},
    {"string_length", &StringLength, 1},
    {"string_char_at", &StringCharAt, 2},
    {"ord", &Ord, 1},
};

std::string ReadFile(const char* path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string.
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int Main(int argc, char** argv) {
    // --walk: the program and its scripts run by the plain tree walk (the
    // reference the tests compare the register engine against).
    // --dump: the program's register code is listed before it runs.
    bool dump = false;
    // Just the first argument is looked at, so the two options exclude each other. Dropping it
    // puts the program at argv[1] in either case.
    if (argc > 1 && std::string_view(argv[1]) == "--walk") {
        SetRegisterEngine(false);
        --argc;
        ++argv;
    } else if (argc > 1 && std::string_view(argv[1]) == "--dump") {
        dump = true;
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: qsl_interp [--walk | --dump] PROGRAM.qsl [SCRIPT.qsl...]\n");
        return 2;
    }
    RegisterFunctions(kBenchFunctions);
    RegisterArgumentVariables();
    RegisterBuiltinConstants();
    SetExecutionDepthLimit(1000000);
    std::vector<std::string> sources;
    for (int i = 2; i < argc; ++i) {
        // Items, names and sources grow together, so one index means the same script in all three.
        // "dir/fib.qsl" is named "fib".
        Game().scripts.items.push_back(std::make_unique<CScript>());
        Game().scripts.names.push_back(std::filesystem::path(argv[i]).stem().string());
        sources.push_back(ReadFile(argv[i]));
    }
    if (!CompileScripts(sources)) return 1;
    CCode code(ReadFile(argv[1]), false);
    if (!code.Compile()) {
        std::fprintf(stderr, "%s\n", CodeErrorMessage().c_str());
        return 1;
    }
    if (dump) {
        // Ends at the first index without a script. The listing goes to stderr, which leaves
        // stdout to the program's own output.
        for (int32_t i = 0; const CCode* c = ScriptCode(i); ++i)
            if (c->Executable() && c->Executable()->vm)
                std::fprintf(stderr, "script %d:\n%s", i, DumpVm(*c->Executable()->vm).c_str());
        if (code.Executable()->vm) std::fputs(DumpVm(*code.Executable()->vm).c_str(), stderr);
    }
    CInstance* self = InstanceWorld().MakeTemporary();
    RValue result;
    // The temporary instance serves as both instance arguments, and is freed whether or not the
    // run succeeded.
    bool ok = ExecuteCodeReporting(self, self, code, result);
    InstanceWorld().FreeTemporary(self);
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace qr

int main(int argc, char** argv) {
    return qr::Main(argc, argv);
}
