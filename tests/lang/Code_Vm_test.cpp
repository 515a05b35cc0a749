// The register compiler's choices, read from its dump of compiled code, and
// the edges of each instruction kind against the walk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lang/Code_Exec.h"
#include "lang/Code_Main.h"
#include "lang/Code_Node.h"
#include "lang/Lang_Fixture.h"

namespace qr {
namespace {

std::string Dump(const std::string& source) {
    test::ResetLanguage();
    test::UseEngine(test::EEngine::Register);
    CCode code(source, false);
    bool ok = code.Compile();
    if (!ok || !code.Executable() || !code.Executable()->vm) return "not compiled";
    return DumpVm(*code.Executable()->vm);
}

using RScripts = std::vector<std::pair<std::string, std::string>>;

// Each program runs by every engine (with `scripts` defined) and must match the walk's output
// exactly.
template <size_t N>
void ExpectAsTheWalk(const char* const (&programs)[N], const RScripts& scripts = {}) {
    for (const char* source : programs) {
        std::string walk;
        for (test::EEngine engine : test::kEngines) {
            test::UseEngine(engine);
            test::ResetLanguage();
            ASSERT_TRUE(test::DefineScripts(scripts));
            std::string out = test::RunProgram(source);
            if (engine == test::EEngine::Walk)
                walk = out;
            else
                EXPECT_EQ(out, walk) << source << test::EngineName(engine);
        }
    }
    test::UseEngine(test::EEngine::Register);
}

TEST(Vm, CompilerChoosesFromWhatItKnows) {
    // Locals are operands in place; a loop tests at its end, and a comparison of
    // leaves there is one jump that takes the round's step; the call's argument
    // sits in its own register.
    EXPECT_EQ(Dump("var i; i = 0; while (i < 3) i += 1; __out(i)"),
              "0 SetLocal L0 0\n1 Jump 3\n2 CompoundLocal L0 1\n3 StepJumpIfLtR 2 L0 3\n"
              "4 GetLocal R0 L0\n5 CallBuiltin holder R0 1\n6 End\n");
    // Distinct integral cases make a jump table; a string case tests one by one.
    EXPECT_NE(Dump("switch (argument0) { case 1: case 2: case 3: break; default: exit }")
                  .find("JumpTable"),
              std::string::npos);
    EXPECT_NE(Dump("switch (argument0) { case 1: case 'b': case 3: break }").find("JumpSame"),
              std::string::npos);
    // Variables of other owners and `with` compile; only what no instruction
    // covers goes to the walk.
    EXPECT_EQ(Dump("with (other) global.g += self.q[1]; globalvar h;"),
              "0 WithBegin -2 7\n1 Index R0 1\n2 GetVar R0 - R0\n3 SetField global.g R0 102\n"
              "4 WithNext 1\n5 Jump 7\n6 WithEnd\n7 Run -1 -1\n8 End\n");
    // A for loop's constant step and test are one instruction (the long way
    // follows it); a built-in with a real core takes its operands in place.
    EXPECT_EQ(Dump("var i, v; for (i = 0; i < 3; i += 1) v = __sqrt(i)"),
              "0 SetLocal L0 0\n1 Jump 6\n2 CallReal R0 L0\n3 SetLocal L1 R0\n"
              "4 ForStepLt 2 L0 1 3\n5 CompoundLocal L0 1\n6 StepJumpIfLtR 2 L0 3\n7 End\n");
    // Operands that are reals on every path take the forms without type tests,
    // and a plain store where the destination holds a real (registers start
    // as real 0, a local only once assigned); a local that may hold a string,
    // or may be unset, keeps them.
    EXPECT_EQ(Dump("var a, b; a = 1; b = a * 2; __out(b - a)"),
              "0 SetLocal L0 1\n1 MulR L1 L0 2\n2 SubRR R0 L1 L0\n3 CallBuiltin holder R0 1\n"
              "4 End\n");
    EXPECT_NE(Dump("var a; a = 1; if (argument0) a = 's'; __out(a - 1)").find("Sub R0 L0 1"),
              std::string::npos);
    EXPECT_NE(Dump("var a, b; if (argument0) a = 1; __out(a - 1)").find("Sub R0 L0 1"),
              std::string::npos);
    // An element assigned to a local goes straight into it.
    EXPECT_EQ(Dump("var a, k; a[1] = 2; k = a[1];"), "0 SetElem1 L0 2 1\n1 Elem1 L1 L0 1\n2 End\n");
    // A local left operand is read before a right operand that runs code.
    EXPECT_EQ(Dump("var a; __out(a + __out(1))"),
              "0 GetLocal R1 L0\n1 Move R3 1\n2 CallBuiltin R2 R3 1\n"
              "3 Add R0 R1 R2\n4 CallBuiltin holder R0 1\n5 End\n");
}

// Each row runs by every engine and must match the walk's output exactly.
// A unit with so many constants that an operand kept in a 16-bit field
// cannot reach them is compiled again without such operands, and runs alike.
TEST(Vm, UnitsTooLargeForShortOperandsCompileWithoutThem) {
    std::string program = "var a, s, i, j; s = 0;";
    for (int k = 0; k < 2100; ++k) program += " s += " + std::to_string(k) + ".5;";
    program +=
        " for (i = 0; i < 30000; i += 7777.25) for (j = 0; j < 2; j += 1)"
        " { a[i, j] = i + j; s += a[i, j]; } __out(s, a[0, 1])";
    EXPECT_EQ(Dump(program).find("ForStep"), std::string::npos);
    const char* const programs[] = {program.c_str()};
    ExpectAsTheWalk(programs, {});
}

TEST(Vm, EdgesOfEachInstructionKindRunAsTheWalk) {
    const char* const programs[] = {
        // strings where reals were expected, and reals where strings were
        "var s; s = 'a'; __out(s - 1)",
        "var s; s = 'a'; if (s) __out(1)",
        "var s; s = 'a'; while (s) {}",
        "var s; s = 'a'; do {} until (s)",
        "var s; s = 'a'; repeat (s) {}",
        "var s; s = 'a'; __out(-s, !s, ~s)",
        "var s; s = 'a'; s *= 2",
        "var s; s = 'ab'; s += s; s += 'c'; __out(s, s < 'b', s == 'ababc')",
        "var s; s = 1; s += 'x'",
        "__out(1 / 0)",
        "__out(5 mod 0)",
        "__out(5 div 0)",
        // missing variables: locals, plain, fields, and the order operands fail in
        "var a; __out(a)",
        "var a; a += 1",
        "var a, b; __out(a + b)",
        "var a; __out(a + __out(1))",
        "__out(nothing_here)",
        "x = nothing_here + 1",
        "var a; switch (a) { case 1: __out(1) }",
        "switch (1) { case missing: __out(1) }",
        // array bounds
        "var a; a[32000] = 1",
        "var a; a[-1] = 1",
        "var a; a[2] = 1; __out(a[2], a[0])",
        "var a; a[1, 2] = 5; __out(a[1, 2]); __out(a[1, 3])",
        // an element assigned straight to a local: strings, missing elements, itself
        "var a, s, i; a[1] = 'ab'; s = a[1]; s += 'c'; __out(s, a[1]); i = a[1]; __out(i)",
        "var a, k; a[2] = 5; k = a[2]; __out(k); a = a[2]; __out(a); k = a[7]",
        "var a, i; a[0] = 3; i = 1; i = a[i - 1]; __out(i); i = a[i]; __out(i)",
        "var a, i; i = a[0]",
        "var a, i; a[1] = 1; i = a['x']",
        // compound assignment to elements: reals in place, the rest as the walk
        "var a, i; a[3] = 1; for (i = 0; i < 3; i += 1) a[3] += i; a[3] -= 0.5; __out(a[3])",
        "var a; a[3] = 1; a[3] *= 'x'",
        "var a; a[2] = 'p'; a[2] += 1; __out(a[2]); a[2] -= 1",
        "var a; a[1] = 4; a[1] /= 0",
        "var a, s; a[5] = 1; a[9] *= 2; __out(a[9]); a[5] += s",
        "var a; a[1, 2] = 6; a[1, 2] mod= 4; __out(a[1, 2])",
        // a row that is no index fails before a column that fails too
        "var a, j; a[1, 1] = 1; __out(a[-1, j + 1])",
        "var a, j; a[-1, j + 1] = 1",
        "var a, j; a[-1, j + 1] += 1",
        "var a, j; a[1, 1] = 1; __out(a[32000, a[j, 1]])",
        "var a, j; a[1, 1] = 1; __out(a['r', a[1, j]])",
        "var a, j; a[1, 1] = 1; __out(a[1, a[-1, j]])",
        "var a; a[1, 1] = 1; __out(a[-1, __sqrt(-1)])",
        "var a; a[-1, __sqrt(-1)] = 1",
        // an element's index fails before a value without calls that fails too
        "var a, s; s = 'x'; a[-1] = s * 2",
        "var a, s, i; s = 'x'; a[i] = s * 2",
        "var a, s; s = 'x'; a[1] = s * 2",
        "var a, i; i = 2; a[i + 1] = i * 3; __out(a[3])",
        // two indices and a value as operands: each fails in the walk's order
        "var a, i, j; i = 1; j = 2; a[i, j] = i + j; __out(a[i, j], a[i, j - 1 + 1])",
        "var a, s; s = 'x'; a[-1, 2] = s * 2",
        "var a, s; s = 'x'; a[1, -2] = s * 2",
        "var a, s; s = 'x'; a[-1, s * 2] = 1",
        "var a, s; s = 'x'; a[1, 1] = 1; __out(a[-1, s * 2])",
        "var a, i, j; a[1, 1] = 1; __out(a[i, j])",
        "var a, i; i = 1; a[i, 'c'] = 1",
        // built-ins with a real core on reals, strings and unset locals
        "var v; __out(__sqrt(4), __sqrt('4')); __out(__sqrt(v))",
        // a loop on a constant condition
        "var i; i = 0; while (true) { i += 1; if (i > 3) break } __out(i); while (0) __out(9)",
        // a for loop's step: reals, a string local, a bound that turns to a string
        "var i, n; n = 3; for (i = 0; i < n; i += 1) __out(i); for (i = 5; i >= n; i -= 1) "
        "__out(i)",
        "var i, n; n = 3; for (i = 'a'; i < n; i += 1) __out(i)",
        "var i, n; n = 3; for (i = 0; i < n; i += 1) { __out(i); if (i == 1) n = 'z' }",
        // variables of every owner, computed owners, elements, compound assignment
        "global.g = 2; global.g += 3; __out(global.g)",
        "global.a[2] = 5; __out(global.a[2]); __out(global.a[3])",
        "var o; o = 'x'; __out(o.y)",
        "var o; o = 'x'; o.y = 1",
        "var o; o[1] = 2; o.y[__out(1)] = __out(2)",
        "noone.q = 1; __out(noone.q)",
        "self.q = 4; self.q *= 2; q -= 1; __out(self.q, q)",
        "other.q = 3; __out(other.q); other.q += 'a'",
        "(100001).q = 7; __out((100001).q); __out((100009).q)",
        "all.q = 1; __out(all.q); all.q += 1; __out(q)",
        "argument0 = 5; __out(argument0, argument1)",
        "self.q[1, 2] = 3; __out(self.q[1, 2]); __out(self.q[1, 5])",
        "score = 3; score += 2; score[0] *= 2; __out(score, score[0])",
        "score = 3; score *= 4; score -= 1.5; __out(score); score += 'a'",
        "score = 3; score /= 0",
        "id += 1",
        "id = 3",
        "id += 3",
        "__out(ticker[1], id[0])",
        // with: break, continue and exit in it, owners it refuses, instances
        // destroyed and created while it runs
        "with (self) { __out(id); break; __out(2) } __out(3)",
        "with (self) { continue; } __out(3)",
        "var i; for (i = 0; i < 3; i += 1) with (self) { if (i == 1) continue; __out(i) }",
        "with (self) exit; __out(1)",
        "with (global) __out(1)",
        "with (local) __out(1)",
        "with ('a') __out(1)",
        "var o; with (o) __out(1)",
        "with (other) __out(id)",
        "__instance(3); with (3) with (other) __out(id)",
        "__instance(3); __instance(3); with (3) { __out(id); __destroy() } with (3) __out(id)",
        "__instance(3); with (3) { __instance(3); __out(id) } with (3) __out(id)",
        "__instance(3); __instance(3); with (3) { if (id == 100002) break; __out(id) }",
        "__instance(3); with (3) { q = id } __out(q); with (100002) { __destroy(); __out(id) }",
        "__instance(3); with (3) return id",
        // switch: strings, reals under the tolerance, order, defaults first
        "switch ('b') { case 'a': __out(1) case 'b': __out(2) case 'c': __out(3) }",
        "switch (0.1 + 0.2) { case 0.3: __out('near') default: __out('exact') }",
        "switch (2) { case 1: case 2: case 3: __out(23) break; case 4: __out(4) }",
        "switch (2.5) { case 1: case 2: case 3: __out(1) break; default: __out('d') }",
        "switch ('2') { case 1: case 2: case 3: __out(1) break; default: __out('d') }",
        "switch (7) { default: __out('d') case 7: __out(7) }",
        "switch (3) { case 3: case 3: __out(3) case 1: __out(1) case 2: __out(2) }",
        "var i; for (i = 0; i < 3; i += 1) switch (i) { case 1: continue; default: __out(i) }",
        // loops: break and continue in every position
        "var i; i = 0; repeat (5) { i += 1; if (i == 2) continue; if (i == 4) break; __out(i) }",
        "var i; i = 0; do { i += 1; if (i < 3) continue; break } until (false); __out(i)",
        "break; __out(1)",
        "continue; __out(1)",
        "switch (1) { case 1: continue; } __out(2)",
        "var i, j; for (i = 0; i < 2; i += 1) for (j = 0; j < 9; continue) { break } __out(i, j)",
        // exit and return values of a program
        "x = 3; exit; x = 4",
        "return 5; __out(1)",
    };
    ExpectAsTheWalk(programs);
}

// `with` over instances destroyed and created while it runs, and the step
// budget inside loops the register code runs itself.
TEST(Vm, WithAndStepBudgetRunAsTheWalk) {
    for (test::EEngine engine : test::kEngines) {
        test::UseEngine(engine);
        test::CTestWorld& world = test::ResetLanguage();
        world.Add(1);
        world.Add(2);
        world.Add(2);
        world.Of(world.At(2)).destroyed = true;
        EXPECT_EQ(test::RunProgram("var n; n = 0; with (2) { n += 1; __out(id) } __out(n)"),
                  "100002\n1\n")
            << test::EngineName(engine);
        test::Output().clear();
        EXPECT_EQ(test::RunProgram("with (noone) __out(1); with (100009) __out(2); __out(3)"),
                  "3\n");
        test::Output().clear();
        // the budget in every kind of loop round, in the walk's places
        const char* const loops[] = {
            "var i; i = 0; repeat (100) i += 1",
            "var i; for (i = 0; i < 100; i += 1) {}",
            "var i; for (i = 0; i < 100; i += 1) { if (i > 200) break }",
            "var i; i = 0; while (true) i += 1",
            "var i; i = 0; do i += 1 until (i > 100)",
        };
        for (size_t k = 0; k < std::size(loops); ++k) {
            SetStepBudget(20);
            const std::string out = test::RunProgram(loops[k]);
            SetStepBudget(-1);
            test::Output().clear();
            EXPECT_NE(out.find("Execution step limit reached."), std::string::npos) << loops[k];
            static std::string walk[std::size(loops)];
            if (engine == test::EEngine::Walk)
                walk[k] = out;
            else
                EXPECT_EQ(out, walk[k]) << loops[k] << test::EngineName(engine);
        }
    }
    test::UseEngine(test::EEngine::Register);
}

// Script calls run inside the caller's dispatch loop: values, arguments,
// errors with their script prefixes, the depth and the step budget are the
// walk's, also when a call fails among another call's arguments or in a with.
TEST(Vm, ScriptCallsRunAsTheWalk) {
    const RScripts scripts = {
        {"scr_fail", "x = undefined_thing"},
        {"scr_outer", "return scr_fail() + 1"},
        {"scr_args", "return argument0 + argument1 * 10"},
        {"scr_str", "var s; s = argument0; s += 'x'; return s"},
        {"scr_ends", "if (argument0) exit; break; return 1"},
        {"scr_rec", "if (argument0 <= 0) return 0; return 1 + scr_rec(argument0 - 1)"},
        {"scr_walk", "globalvar g; g = argument0; return scr_args(g, argument1)"},
        {"scr_with", "with (3) if (id == argument0) return scr_args(id, 1); return -1"},
        {"scr_keep", "var a; a = scr_args(1, 2); return argument0 + a + argument1"},
        {"scr_text", "return execute_string('return scr_args(argument0, 2)', argument0)"},
        // a script without `return` gives the value of the last assignment or
        // call it made, whichever path it took
        {"scr_last",
         "var i, a; a = 7; for (i = 0; i < argument0; i += 1) a = i * 2; if (argument1) a += 100"},
        {"scr_last2", "var i; i = 3; while (i > argument0) { i -= 1; if (i == 1) exit }"},
        {"scr_last3", "var k; k = 'p'; repeat (argument0) { k += 'q'; __out(k) }"},
    };
    const char* const programs[] = {
        "__out(scr_args(1, 2), scr_args(scr_args(1, 1), scr_args(2, 2)))",
        "__out(scr_outer())",
        "x = scr_args(scr_outer(), 1); __out(x)",
        "var a; a[scr_rec(3)] = scr_fail()",
        "var s; s = 'a'; __out(scr_str(s), s, scr_str(scr_str('b')))",
        "__out(scr_args('a', 1))",
        "__out(scr_ends(1), scr_ends(0))",
        "__out(scr_rec(50))",
        "__out(scr_walk(4, 5), g)",
        "__instance(3); __instance(3); __out(scr_with(100002), scr_with(7))",
        "__out(scr_text(5), scr_keep(100, 1000))",
        "var i, t; t = 0; for (i = 0; i < 20; i += 1) t += scr_rec(i); __out(t)",
        "__out(scr_last(0, 0), scr_last(3, 0), scr_last(3, 1), scr_last(0, 1))",
        "__out(scr_last2(0), scr_last2(2), scr_last2(5))",
        "__out(scr_last3(0)); __out(scr_last3(2))",
    };
    ExpectAsTheWalk(programs, scripts);
    for (test::EEngine engine : test::kEngines) {
        test::UseEngine(engine);
        test::ResetLanguage();
        ASSERT_TRUE(test::DefineScripts(scripts));
        SetStepBudget(30);
        EXPECT_NE(test::RunProgram("__out(scr_rec(100))").find("Execution step limit reached."),
                  std::string::npos)
            << test::EngineName(engine);
        SetStepBudget(-1);
    }
    test::UseEngine(test::EEngine::Register);
}

}  // namespace
}  // namespace qr
