// Programs through the real compiler and executor: {program, output or message}.
#include <gtest/gtest.h>

#include "data/Game_Settings.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Code_Main.h"
#include "lang/Lang_Fixture.h"

namespace qr {
namespace {

// Runs short programs and compares what they print, followed by the failure message if they fail,
// with an expected text. Tables of rows go through RunRows, which selects each engine in turn and
// resets the language before each program; other tests keep one world across several programs or
// call the execution entry points directly. The engine, settings, step budget and output are
// global, so tests put back the engine and budget they change and clear the output between
// programs. At the end a generator writes random programs on which two engines must agree.
struct RRow {
    std::string source;
    std::string expected;
};

// Each row runs by the plain walk and the register engine, with the same outcome.
void RunRows(const std::vector<RRow>& rows) {
    for (test::EEngine engine : test::kEngines) {
        test::UseEngine(engine);
        for (const RRow& r : rows) {
            // Each row starts from a fresh world, so ids and counters begin anew; rows such as
            // score -= id rely on the running instance being 100001.
            test::ResetLanguage();
            EXPECT_EQ(test::RunProgram(r.source), r.expected)
                << r.source << test::EngineName(engine);
        }
    }
    test::UseEngine(test::EEngine::Register);
}

// The number after "error" is a position in the program. A binary operator with a wrong operand is
// reported at its right operand, a compound assignment at its target: s = 'a'; s += 1 fails at 10,
// the second s, and error_last = 'e'; x = error_last + 1 fails at 36, the 1.
TEST(Exec, StatementsAndControlFlow) {
    // Repeat counts round ties to even, so 2.5 gives two rounds and 3.5 four; score rounds
    // likewise when assigned, 10.5 to 10 and 11.5 to 12. A plain name is column 0 of row 0, so
    // after a = 5 both a[0] and a[0,0] read 5. Storing a[3,2] also creates columns 0 and 1 of row
    // 3, but row 0 does not grow with it, so a[0,3] fails. Outside a loop, break ends the program.
    RunRows({
        {"x = 1 y = 2 __out(x, y)", "1 2\n"},
        {"if 1 then __out(1) else __out(2)", "1\n"},
        {"if (0.49) __out(1) else __out(2);", "2\n"},
        {"i = 0; while (i < 3) do i += 1; __out(i)", "3\n"},
        {"i = 0; do i += 1 until i >= 3; __out(i)", "3\n"},
        {"for (i = 0; i < 3; i += 1) { if (i == 1) continue; __out(i) }", "0\n2\n"},
        {"for (i = 0; i < 9; i += 1) { if (i == 2) break; __out(i) } __out(i)", "0\n1\n2\n"},
        {"repeat (2.5) __out(1)", "1\n1\n"},
        {"repeat (3.5) __out(1)", "1\n1\n1\n1\n"},
        {"repeat (-1) __out(1)", ""},
        {"repeat ('3') __out(1)", "error 9: Repeat count must be a number"},
        {"if ('yes') __out(1)", "error 5: Expression expected"},
        {"while ('x') __out(1)", "error 8: Boolean expression expected"},
        {"do x = 1 until 'x'", "error 16: Boolean expression expected"},
        {"for (i = 0; 'a'; i += 1) {}", "error 13: Expression expected"},
        {"repeat 3 { __out(1); exit; }", "1\n"},
        {"i = 0 while (1) { i += 1 if (i > 2) { repeat 5 { exit } } } __out(1)", ""},
        {"break __out(1)", ""},
        {"{ ; x = 1 }", "error 3: Statement expected."},
        {"case 1: x = 1", "error 1: Case statement only allowed inside switch statement."},
        {"default: x = 1", "error 1: Default statement only allowed inside switch statement."},
        {"var a; a = 1; __out(a)", "1\n"},
        {"__out(a)", "error 7: Unknown variable a"},
        {"a[2] = 1; b = a[3];", "error 15: Unknown variable a or array index out of bounds"},
        {"a[-1] = 1", "error 3: Negative array index"},
        {"a[32000] = 1", "error 3: Array index >= 32000"},
        {"a['1'] = 1", "error 3: Wrong type of array index"},
        {"x = 'a'.y[1]", "error 5: Wrong type of variable index"},
        {"a = 5; __out(a[0], a[0,0]); a[0] = 7; __out(a)", "5 5\n7\n"},
        {"a[3,2] = 1; __out(a[3,0], a[3,1], a[0,3] + 0)",
         "error 35: Unknown variable a or array index out of bounds"},
        {"a[1,2] = 'x'; b[0,7] = 3; __out(a[1,2], b[7])", "x 3\n"},
        {"x += 1", "error 1: Unknown variable x"},
        {"s = 'a'; s += 1", "error 10: Wrong type of arguments to +."},
        {"s = 'a'; s *= 2; __out(s)", "error 10: Wrong type of arguments to *."},
        {"s = 'a'; s += 'b'; __out(s)", "ab\n"},
        {"x = 6; x |= 1; x &= 3; x ^= 2; x -= 1; x *= 4; x /= 8; __out(x)", "0\n"},
        {"score = 10.5; __out(score); score = 11.5; __out(score)", "10\n12\n"},
        {"score = 3; var a; a = score * 2 + self.score; score += a; __out(score, score[7], "
         "other.score)",
         "12 12 12\n"},
        {"error_last = 'e'; x = error_last + 1", "error 36: Wrong type of arguments to +."},
        {"id = 5", "error 1: Cannot assign to the variable"},
        {"id += 1", "error 1: Cannot assign to the variable"},
        {"score = 4; score /= 0", "error 12: Division by 0."},
        {"error_last = 'e'; error_last += 'f'; __out(error_last)", "ef\n"},
        {"global.score = 5; __out(global.score, score)", "5 0\n"},
        {"noone.x = 1", "error 1: Cannot assign to the variable"},
        {"x = noone.y", "error 5: Unknown variable y"},
        {"globalvar g; g = 3; __out(global.g)", "3\n"},
        {"globalvar g; __out(g)", "0\n"},
        {"local.q = 2; __out(local.q)", "2\n"},
        // a plain name is self's until globalvar makes it the global one
        {"x[1] = 2; x = 1; __out(x[1] * 10 + x); globalvar x; x[1] = 3; __out(x[1], self.x[1] + "
         "self.x, global.x)",
         "21\n3 3 0\n"},
        {"x[1] = 2; __out(x[1] + x[2])",
         "error 24: Unknown variable x or array index out of bounds"},
    });
}

// Runs of local assignments on reals: every way out of them (a string, a
// missing variable, a zero divisor, a bad index) must end exactly as the
// statement-by-statement walk does.
TEST(Exec, LocalAssignmentsFailExactlyLikeTheWalk) {
    // With a[2] = 5 the gap at a[1] reads 0, so n = 0 + 5; a[3] += n then reads past the end and
    // fails, while a[2] += n gives 10. Loop limits are read afresh each round, so raising n to 5
    // in the body prints 0 to 4. A continue still runs the step: counting down from 5 by 2 prints
    // 5, skips 3, prints 1 and ends at -1.
    RunRows({
        {"var a, b, c; a = 2; b = a - 2; c = a / b; __out(c)", "error 40: Division by 0."},
        {"var a, b; a = 2; b = a mod (a - 2)", "error 29: Modulo by 0."},
        {"var a, s; a = 1; s = 'x'; a += 1; s += a; __out(a)",
         "error 35: Wrong type of arguments to +."},
        {"var a, s; a = 1; s = 'x'; s += 'y'; a *= 3; __out(a, s)", "3 xy\n"},
        {"var a, b; a = 1; b += a", "error 18: Unknown variable b"},
        {"var a, n; a[2] = 5; n = a[1] + a[2]; a[3] += n; __out(n, a[3])",
         "error 38: Unknown variable a or array index out of bounds"},
        {"var a, n; a[2] = 5; n = a[1] + a[2]; a[2] += n; __out(n, a[2])", "5 10\n"},
        {"var a, i; i = -1; a[i] = 1", "error 21: Negative array index"},
        {"var g, i; i = 3; g[i, i + 1] = i; g[i, 1] *= 2; __out(g[3, 4], g[3,1])", "3 0\n"},
        {"var x; x = 1; x /= 0", "error 15: Division by 0."},
        {"var x; x = 6; x |= 1; x &= 3; x ^= 2; x -= 1; x *= 4; x /= 8; __out(x)", "0\n"},
        {"var x; x = 2.5; x |= 0; __out(x)", "2\n"},
        {"var a, b; a[3] = 1; b = a; __out(a, b, a[3])", "0 0 1\n"},
        {"var a; a[2] = 'x'; __out(a + 1)", "1\n"},
        {"local.q[1] = 2; __out(local.q + 1)", "1\n"},
        {"var i, a; i = 2; a[i - 1] = 5; a[1 + i] = 7; __out(a[1] + a[i + 1], 1 + i, i - 0.5)",
         "12 3 1.5\n"},
        {"var i, x; i = 'a'; x = i - 1", "error 28: Wrong type of arguments to -."},
        // counted loops: the counter and the limit may change in the body
        {"var i, n; n = 3; for (i = 0; i < n; i += 1) { if (i == 1) n = 5; __out(i) }",
         "0\n1\n2\n3\n4\n"},
        {"var i; for (i = 5; i > 0; i -= 2) { if (i == 3) continue; __out(i) } __out(i)",
         "5\n1\n-1\n"},
        {"var i; for (i = 0; i < 3; i += 1) { __out(i); i = 'x' }",
         "0\nerror 27: Wrong type of arguments to +."},
        {"var i; for (i = 0; i < 3; i += 1) { __out(i); i = 'x' + i }",
         "0\nerror 57: Wrong type of arguments to +."},
        {"var i, j; for (j = 0; i < 3; i += 1) {}", "error 23: Unknown variable i"},
        {"var i, n; n = 'a'; for (i = 0; i < n; i += 1) {}", "error 36: Cannot compare arguments."},
        {"var i; for (i = 0; i != 1; i += 0.5) __out(i)", "0\n0.5\n"},
        {"var i; for (i = 0; i < 2; i += 1) for (i = i; i < 2; i += 1) __out(i)", "0\n1\n"},
    });
}

// Loops whose statements the register code hands to the walk (with, switch,
// calls): control must come back exactly where the walk would go next.
TEST(Exec, LoopsGoOnWhereTheWalkWould) {
    // In the first row continue skips the addition for i = 1, and the breaks at 4 and 3 leave just
    // the switch and the with, so n = 0 + 2 + 3 + 4 + 5 = 14. Since __out returns its argument
    // count, i = __out('in') starts that loop at 1 and n reaches 1. A break in the step position
    // of the inner for ends the while around it, so n stays 1 and n += 5 never runs.
    RunRows({
        // break and continue from statements the walk runs (with, switch, if with a call);
        // a break in a `with` over one instance ends only the `with`
        {"var i, n; n = 0; for (i = 0; i < 6; i += 1) { switch (i) { case 1: continue; case 4: "
         "break; } "
         "with (self) if (i == 3) break; n += i } __out(n, i)",
         "14 6\n"},
        {"var i; i = 0; while (i < 9) { i += 1; if (abs(i) == 0 && i >= 2) break } __out(i)",
         "1\n2\n3\n4\n5\n6\n7\n8\n9\n9\n"},
        {"var i, s; s = ''; for (i = 0; i < 4; i += 1) { if (i == 2) continue; s += 'a'; __out(i) "
         "} __out(s)",
         "0\n1\n3\naaa\n"},
        // the condition turns into a string, then back
        {"var i, c; c = 1; i = 0; while (c) { i += 1; c = 'x'; }",
         "error 32: Boolean expression expected"},
        {"var i, c; c = 3; do { c -= 1; __out(c) } until (c == 0 || c == 'z')",
         "2\nerror 64: Cannot compare arguments."},
        {"var i; for (i = 0; i < 'a'; i += 1) {}", "error 24: Cannot compare arguments."},
        // repeat counts: rounded ties to even, strings, nested rounds, an exit inside
        {"var n; n = 0; repeat (2.5) repeat (3.5) n += 1; __out(n)", "8\n"},
        {"var n; n = 'a'; repeat (n) {}", "error 25: Repeat count must be a number"},
        {"var n; n = 0; repeat (5) { n += 1; if (n == 3) exit; } __out(n)", ""},
        {"var i; for (i = 0; i < 3; i += 1) { __out(i); if (i == 1) return 5 }", "0\n1\n"},
        // a `for` header statement the walk runs, and one that breaks out of the loop around it
        {"var i, n; n = 0; for (i = __out('in'); i < 2; i += 1) n += 1; __out(n)", "in\n1\n"},
        {"var i, j, n; n = 0; while (n < 10) { for (j = 0; j < 2; break) n += 1; n += 5 } __out(n)",
         "1\n"},
        // the same locals as strings and reals, arrays growing inside the loop
        {"var i, a; for (i = 0; i < 4; i += 1) { if (i mod 2) a[i] = 'o' else a[i] = i } "
         "__out(a[1] + a[3], a[2])",
         "oo 2\n"},
        {"var i, a, t; a[0] = 1; t = 0; for (i = 0; i < 3; i += 1) t += a[i]",
         "error 63: Unknown variable a or array index out of bounds"},
        // self's variables and built-ins inside a loop
        {"var i; y = 0; for (i = 0; i < 3; i += 1) { y += i; x = y } __out(x, y)", "3 3\n"},
        {"var i; for (i = 0; i < 3; i += 1) q += 1", "error 35: Unknown variable q"},
    });
}

// Plain locals inside loops: whatever the walk does to them in between, and
// whatever kind they take, must be seen on both sides.
TEST(Exec, LoopsKeepLocalsInStep) {
    // When the with block sets i to 3 in round 1, the output jumps from 0 to 3. The owner value -7
    // reaches the locals, so n goes 1, 11, 12, 22, and through local.n it goes 1, 3, 7, 15.
    // Element 0 is the plain value itself: with a = 9, round 0 stores 0 + 9 there and a[2] becomes
    // 2 + 9 = 11. The index limit of 32000 holds for reads as well as writes, with one index or
    // two.
    RunRows({
        // a local turns into a string and back, read by the walk and by the loop
        {"var i, x, s; s = 0; for (i = 0; i < 4; i += 1) { if (i == 1) x = 'a' else x = i * 2; if "
         "(i != 1) s += x } __out(s, x)",
         "10 6\n"},
        {"var i, x; x = 0; for (i = 0; i < 4; i += 1) { if (i == 2) x = 'a'; x += 1 }",
         "error 68: Wrong type of arguments to +."},
        {"var i, t, n; n = 0; for (i = 0; i < 3; i += 1) { __out(t + 0); t = i }",
         "error 56: Unknown variable t"},
        // the limit turns into a string; the counter is set by the walk
        {"var i, n; n = 5; for (i = 0; i < n; i += 1) { if (i == 2) n = 'z'; __out(i) }",
         "0\n1\n2\nerror 34: Cannot compare arguments."},
        {"var i; for (i = 0; i < 6; i += 1) { if (i == 1) with (self) i = 3; __out(i) }",
         "0\n3\n4\n5\n"},
        // a loop inside a statement the walk runs, inside a loop
        {"var i, j, n; n = 0; for (i = 0; i < 3; i += 1) { with (self) for (j = 0; j < 2; j += 1) "
         "n += 1; n += 10 } __out(n, i, j)",
         "36 3 2\n"},
        {"var i, n; n = 0; for (i = 0; i < 3; i += 1) { with (self) { repeat (2) n += i } } "
         "__out(n)",
         "6\n"},
        // locals used as arrays stay in their slots
        {"var i, a; a = 9; for (i = 0; i < 3; i += 1) { a[i] = i + a } __out(a, a[2])", "9 11\n"},
        {"var i, a; for (i = 31998; i < 32002; i += 1) a[i] = i", "error 48: Array index >= 32000"},
        {"var i, a, s; a[31999] = 2; s = 0; for (i = 31999; i < 32002; i += 1) s += a[i]",
         "error 77: Array index >= 32000"},
        {"var i, g, s; s = 0; for (i = 0; i < 3; i += 1) { g[i, 31999] = i; s += g[i, i + 31999] } "
         "__out(s)",
         "error 81: Array index >= 32000"},
        // sums of elements: a string element or a string local on the left
        {"var i, g, n; g[0,0] = 1; g[0,1] = 'b'; for (i = 0; i < 2; i += 1) { n = g[0,0] + g[0,i]; "
         "__out(n) }",
         "2\nerror 82: Wrong type of arguments to +."},
        {"var i, g, n, x; x = 'a'; g[2,2] = 1; for (i = 0; i < 1; i += 1) n = x + g[2,i + 2]",
         "error 73: Wrong type of arguments to +."},
        // constant conditions
        {"var i; i = 0; while (true) { i += 1; if (i > 2) break } do i += 1 until (1) __out(i)",
         "4\n"},
        // the walk's turns see the locals they name, and a computed owner may name any
        {"var i, n; n = 0; for (i = 0; i < 2; i += 1) { n += 1; __out(i); __out(n) }",
         "0\n1\n1\n2\n"},
        {"var i, n, o; n = 0; o = -7; for (i = 0; i < 2; i += 1) { n += 1; __out(o.n); o.n += 10 } "
         "__out(n)",
         "1\n12\n22\n"},
        // `local.` names the same slot the loop keeps in its frame
        {"var i, n; n = 1; for (i = 0; i < 3; i += 1) { local.n *= 2; n += 1 } __out(n)", "15\n"},
    });
}

// Array locals in loops: rows that grow, arrays the walk replaces and row 0
// (whose column 0 is the plain value) must read and write as the walk does.
TEST(Exec, LoopsFindRowsAfresh) {
    std::string many;  // more element instructions than there are row caches
    // The twenty sums use columns j, j + 1 and j + 2 of row 1 in turn. With g[1,3] = 1 and h[2,1]
    // = 2, round 0 adds nothing; in round 1 the six terms with k % 3 = 2 reach column 3 and add 6,
    // and h adds 20 * 2, giving 46. With h[2,0] set instead, row 2 of h ends at column 0 and round
    // 1 fails.
    for (int k = 0; k < 20; ++k) many += "s += g[1, j + " + std::to_string(k % 3) + "] + h[2, j]; ";
    // Adding 1 + 2 for 300 rounds gives 900 only if both reads follow the row as it moves. In the
    // doubling row each sum is stored as the next element, so s is 1, 2, 4 and after 40 rounds 2
    // to the power 39. Where the walk sets g[1, 2] to 0 in round 3, that round has already added
    // its 1, so s stops at 4. Row operands are rounded: -0.4 + 1 names row 1.
    RunRows({
        // a row read while the loop grows it (its elements move)
        {"var j, g, s; s = 0; g[1, 0] = 1; g[1, 1] = 2; for (j = 0; j < 300; j += 1) { s += g[1, "
         "0] + g[1, 1]; g[1, j + 1] = 2 } __out(s)",
         "900\n"},
        {"var j, g; g[1, 2] = 0; for (j = 0; j < 300; j += 1) { g[1, j + 3] = j; g[1, 2] = g[1, 2] "
         "+ 1 } __out(g[1, 2])",
         "300\n"},
        {"var j, g; g[1, 2] = 0; for (j = 0; j < 300; j += 1) { with (self) g[1, j + 3] = j; g[1, "
         "2] = g[1, 2] + 1 } __out(g[1, 2])",
         "300\n"},
        {"var j, g, s; s = 0; g[1, 0] = 1; for (j = 0; j < 40; j += 1) { s += g[1, j]; g[1, j + 1] "
         "= s } __out(s, g[1, 40])",
         "549755813888 549755813888\n"},
        // another row grows; the walk writes the array in between
        {"var j, g, s; s = 0; g[1, 2] = 1; g[2, 0] = 0; for (j = 0; j < 6; j += 1) { s += g[1, 2]; "
         "g[2, j * 9] = j; "
         "if (j == 3) with (self) g[1, 2] = 0 } __out(s, g[2, 45])",
         "4 5\n"},
        {"var j, g, s; s = 0; g[1, 1] = 5; for (j = 0; j < 4; j += 1) { s += g[1, 1]; with (self) "
         "g[1, 1] = 'x'; g[1, 1] = j } __out(s, g[1, 1])",
         "8 3\n"},
        // row 0 by two indices and by one; column 0 of row 0 is the plain value
        {"var j, g, s; s = 0; g = 7; for (j = 0; j < 3; j += 1) { g[0, j + 1] = j; s += g[0, j] + "
         "g[j] } __out(s, g)",
         "16 7\n"},
        // the same row operand as -0 and 0, and rows just past the end
        {"var j, g, s; s = 0; g[1, 1] = 2; for (j = 0; j < 3; j += 1) { s += g[1 - j * 0, 1] + "
         "g[-0.4 + 1, 1] } __out(s)",
         "12\n"},
        {"var j, g, s; s = 0; g[1, 3] = 2; for (j = 0; j < 3; j += 1) s += g[j, 3]",
         "error 66: Unknown variable g or array index out of bounds"},
        {"var j, g, h, s; s = 0; g[1, 3] = 1; h[2, 1] = 2; for (j = 0; j < 2; j += 1) { " + many +
             "} __out(s)",
         "46\n"},
        {"var j, g, h, s; s = 0; g[1, 3] = 1; h[2, 0] = 2; for (j = 0; j < 2; j += 1) { " + many +
             "} __out(s)",
         "error 98: Unknown variable h or array index out of bounds"},
    });
}

// Loops over many locals and many constants.
TEST(Exec, LoopsWithManyLocals) {
    std::string names, sum, constants;
    // With k and s this makes 72 locals. Three rounds of 0 + 1 + ... + 69 = 2415 give 7245, and k
    // adds 70 * (0 + 1 + 2) = 210, so s = 7455; v69 ends at 2 + 69 = 71.
    for (int i = 0; i < 70; ++i) {
        names += ", v" + std::to_string(i);
        sum += "v" + std::to_string(i) + " = k + " + std::to_string(i) + "; s += v" +
               std::to_string(i) + "; ";
        // Halving s before adding i + 0.25 makes it settle on 2 * i - 1.5, which is 136.5 for the
        // last i, 69. One constant taken for another would shift the result.
        constants += "s = s * 0.5 + " + std::to_string(i) + ".25; ";
    }
    RunRows(
        {{"var k, s" + names + "; s = 0; for (k = 0; k < 3; k += 1) { " + sum + "} __out(s, v69)",
          "7455 71\n"},
         {"var k, s; s = 0; for (k = 0; k < 2; k += 1) { " + constants + "} __out(s)", "136.5\n"},
         // -0 and 0 are constants of their own
         {"var k, x, y; for (k = 0; k < 2; k += 1) { x = -0; y = 0; x = x * 1; y = y * 1 } "
          "__out(x, y)",
          "-0 0\n"}});
}

TEST(Exec, LoopsReadArguments) {
    test::ResetLanguage();
    // scr_sum(3, 5) adds 5 - 1 + i for i = 0, 1 and 2, so 4 + 5 + 6 = 15; with argument0 = 0 the
    // body never runs and the script returns 0.
    ASSERT_TRUE(test::DefineScripts(
        {{"scr_sum",
          "var i, s; s = 0; for (i = 0; i < argument0; i += 1) s += argument1 - 1 + i; return s"},
         {"scr_arg",
          "var i; for (i = 0; i < 3; i += 1) { argument1 += 1; __out(argument1 + 0) }"}}));
    EXPECT_EQ(test::RunProgram("__out(scr_sum(3, 5), scr_sum(0, 1))"), "15 0\n");
    test::Output().clear();
    // The failure lies inside the script, so the position counts in the script's own text, where
    // 70 is the 1 after the minus.
    EXPECT_NE(
        test::RunProgram("scr_sum(2, 'a')").find("at position 70: Wrong type of arguments to -."),
        std::string::npos);
    test::Output().clear();
    EXPECT_EQ(test::RunProgram("scr_arg(0, 1)"), "2\n3\n4\n");
}

// The == operator allows a small difference and switch does not: with x = 1 + 0.00000000000001, x
// == 1 prints 1 but case 1 is not taken. A case of another kind is no match rather than an error.
// Labels are tried in source order and default matches where it stands, so switch (3) with default
// first prints 0 and falls through to 3.
TEST(Exec, SwitchIsExactAndFallsThrough) {
    RunRows({
        {"x = 1; switch (x) { case 1: a = 1; case 2: b = 1; break; case 3: c = 1 } __out(a, b)",
         "1 1\n"},
        {"x = 1 + 0.00000000000001; __out(x == 1); switch (x) { case 1: __out('m') }", "1\n"},
        {"switch ('b') { case 'a': __out(1) case 'b': __out(2) }", "2\n"},
        {"switch (1) { case '1': __out(1) default: __out(2) }", "2\n"},
        {"switch (3) { default: __out(0) case 3: __out(3) }", "0\n3\n"},
        {"switch (9) { case 1: __out(1) }", ""},
        {"for (i = 0; i < 2; i += 1) switch (i) { case 0: continue; default: __out(i) }", "1\n"},
        {"switch (1) { case y: __out(1) }", "error 19: Unknown variable y"},
    });
}

// In the first row the left side is 1 == 0, which already settles the &&; the 2 printed after it
// shows that the right side ran all the same. A program can therefore not use && or || to guard an
// operand that would fail.
TEST(Exec, BothOperandsOfLogicAreEvaluated) {
    RunRows({
        {"x = __out(1) == 0 && __out(2) == 1; __out(x)", "1\n2\n0\n"},
        {"x = (__out(1) > 5) || (__out(2) > 5)", "1\n2\n"},
    });
}

// Arguments are evaluated left to right, each nested call on its own block (__out
// returns its argument count); the first failing argument stops the call before
// the later ones and the handler.
// A string grows in place only while one value owns it: every copy made before
// an append (another variable, an element, a global, an argument block, the
// result holder) keeps the text it had.
TEST(Exec, AppendingLeavesEveryCopyAsItWas) {
    // In the loop row t is copied after three appends, so it stays 'xxx' and takes its own '!'
    // while s grows to 40 characters. In s += s the string being grown is also the one being read.
    // The row that prints the literal 'a' last checks that the constant in the program did not
    // grow along with s.
    RunRows({
        {"var s, t; s = 'ab'; t = s; s += 'c'; t += 'd'; __out(s, t)", "abc abd\n"},
        {"var s, t; s = 'a'; t = s; s += 'b'; __out(s, t, 'a')", "ab a a\n"},
        {"var s; s = 'ab'; s += s; s += s; __out(s)", "abababab\n"},
        {"var s; s = 'abcdefgh'; s += s; s += s; __out(s)", "abcdefghabcdefghabcdefghabcdefgh\n"},
        {"var s, t; s = 'ab'; t = s + s; s = s + 'c'; __out(s, t)", "abc abab\n"},
        {"var s, t; s = 'ab'; t = 'x' + s; t += 'y'; __out(s, t)", "ab xaby\n"},
        {"var s, t, i; s = ''; for (i = 0; i < 40; i += 1) { s += 'x'; if (i == 2) t = s; } "
         "t += '!'; __out(t, s)",
         "xxx! xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n"},
        {"var s, a; s = 'ab'; a[1] = s; b[0] = s; s += 'c'; a[1] += 'd'; b[0] += 'e'; __out(s, "
         "a[1], b[0])",
         "abc abd abe\n"},
        {"global.g = 'ab'; var s; s = global.g; s += 'c'; global.g += 'd'; __out(s, global.g)",
         "abc abd\n"},
        {"v = 'ab'; var s; s = v; s += 'c'; v += 'd'; w = v; v += 'e'; __out(s, v, w)",
         "abc abde abd\n"},
        {"var s; s = 'ab'; __out(s); s += 'c'; __out(s)", "ab\nabc\n"},
        {"var s; s = 'ab'; s -= 'a'", "error 18: Wrong type of arguments to -."},
        {"var s; s = 'ab'; s += 1", "error 18: Wrong type of arguments to +."},
    });
}

// For i = 1 in the loop row the inner call prints 10 and returns 1, so the outer one prints 1 1 2.
TEST(Exec, BuiltinArgumentsInOrder) {
    RunRows({
        {"__out(__out(1), __out(2, 'b'), 'a', -0.5)", "1\n2 b\n1 2 a -0.5\n"},
        {"__out(1, y, __out(2))", "error 10: Unknown variable y"},
        {"var i; for (i = 0; i < 2; i += 1) __out(i, __out(i * 10), i + 1)",
         "0\n0 1 1\n10\n1 1 2\n"},
    });
}

// Built-ins with a real core: where the core declines (a negative __sqrt) or
// an argument is no real, the handler is called,
// which reports once, and a function with state (__tick) runs once a round.
TEST(Exec, BuiltinsWithRealCoresEndLikeTheWalk) {
    // After this report the program goes on with 0 as the result of __sqrt, so the text can be
    // followed by output or by a second error.
    const std::string shown =
        "shown: ERROR in\r\naction number 1\r\nof <Unknown Event>\r\nfor object "
        "<undefined>:\r\n\r\nCannot apply sqrt to negative number.\n";
    // For i = 1, 0 and -1 the third row adds 1 + 1, 0 + 1 and 0 + 1, giving 4 with one report. A
    // string passed to __sqrt gives 0 and no report. In the __tick row the counter yields 1, 2, 3,
    // so t is 1 - 0 + 0, 2 - 1 + 0 and 3 - 2 + 1; a second __tick in the round where __sqrt
    // declines would shift these values.
    RunRows({
        {"var i, s; s = 0; for (i = 0; i < 4; i += 1) s += __sqrt(i * i) + __sub(i, 1); __out(s)",
         "8\n"},
        {"var i, x, s; s = 0; x = 4; for (i = 0; i < 3; i += 1) { if (i == 1) x = 'a'; s += "
         "__sqrt(x) } __out(s)",
         "2\n"},
        {"var i, s; s = 0; for (i = 1; i > -2; i -= 1) s += __sqrt(i) + 1; __out(s)",
         shown + "4\n"},
        {"var s; s = __sqrt(-1) + 'a'", shown + "error 25: Wrong type of arguments to +."},
        {"var i, s; for (i = 0; i < 2; i += 1) s = __sub(i, 'a') * __sqrt(i - 1) + s",
         shown + "error 74: Unknown variable s"},
        {"__out(__sub(__sqrt(16), __sqrt(-4)))", shown + "4\n"},
        {"var i, t; for (i = 0; i < 3; i += 1) { t = __sub(__tick(), i) + __sqrt(i - 1); __out(t) "
         "}",
         shown + "1\n1\n2\n"},
        {"var i; i = 0; while (__sqrt(i) < 2) i += 1; __out(i, __sqrt(i) == 2)", "4 1\n"},
    });
}

// A core that changes state (__draw, as random): every round draws once, in
// the walk's order, whatever turns into a string around it.
TEST(Exec, StatefulCoresDrawOnceInTheWalksOrder) {
    // Draw number n returns n times its argument, so __draw(2) yields 2, 4 and 6, with the sum 12;
    // a string argument gives 0. __draw and __tick advance one counter: the last row draws 1 * 1,
    // 2 * 1 and 3 * 3, then __tick returns 4, which an extra draw would change.
    RunRows({
        {"var i, r, s; s = 0; for (i = 0; i < 3; i += 1) { r = __draw(2); s += r } __out(s, r)",
         "12 6\n"},
        {"var i, r, k; k = 1; for (i = 0; i < 3; i += 1) { if (i == 1) k = 'a'; r = __draw(k); "
         "__out(r) }",
         "1\n0\n0\n"},
        {"var i, r; r = 0; for (i = 0; i < 3; i += 1) { if (i == 1) r = 'a'; r += __draw(1); "
         "__out(r) }",
         "1\nerror 68: Wrong type of arguments to +."},
        {"var i, r, x; x = 0; for (i = 0; i < 3; i += 1) { if (i == 2) x = 'a'; r = __draw(1) + x; "
         "__out(r) }",
         "1\n2\nerror 87: Wrong type of arguments to +."},
        {"var i, x; x = 5; for (i = 0; i < 3; i += 1) { if (i == 1) x = 'a'; if (__draw(1) < x) "
         "__out(i) }",
         "0\nerror 84: Cannot compare arguments."},
        {"var i, a; for (i = 0; i < 3; i += 1) a[i - 1] = __draw(1)",
         "error 44: Negative array index"},
        {"var a, b; a = __draw(1); b = __draw(a); a = __draw(b + 1); __out(a, b, __tick())",
         "9 2 4\n"},
    });
}

// Operators on built-in variables of self and constants, and compound
// assignments to them: reads in operand order, the walk's errors, other
// owners and loops as before.
TEST(Exec, BuiltinVariablesInShortForms) {
    // ticker goes up by one with each read and so exposes the order and number of reads: 1 - 2 =
    // -1, 3 < 4 is 1, 10 - 5 = 5 and 6 / 2 = 3. With id 100001, score goes from 2 to 4 and then to
    // 4 - 100001 = -99997. In the loop row score adds 2 four times, and 10 is added for i = 0 and
    // 1, so s = 28.
    RunRows({
        {"score = 5; if (score > 4) __out(1); if (4 < score) __out(2); if (score * 2 == 10) "
         "__out(3); "
         "if (score >= id) __out(4)",
         "1\n2\n3\n"},
        {"__out(ticker - ticker, ticker < ticker, 10 - ticker, ticker / 2)", "-1 1 5 3\n"},
        {"error_last = 'e'; if (score > error_last) __out(1)",
         "error 31: Cannot compare arguments."},
        {"error_last = 'e'; x = 1 - error_last", "error 27: Wrong type of arguments to -."},
        {"score = 0; x = 1 / score", "error 20: Division by 0."},
        {"id += score", "error 1: Cannot assign to the variable"},
        {"ticker -= 1", "error 1: Cannot assign to the variable"},
        {"score = 2; score += score; score -= id; __out(score)", "-99997\n"},
        {"score = 2; score *= ticker; score += ticker; __out(score)", "4\n"},
        {"error_last = 'e'; score += error_last", "error 19: Wrong type of arguments to +."},
        {"error_last = 'a'; error_last += error_last; __out(error_last)", "aa\n"},
        {"error_last = 'a'; error_last += score", "error 19: Wrong type of arguments to +."},
        {"score = 3; if (self.score > other.score - 1) __out(1); if (other.score > self.score) "
         "__out(2)",
         "1\n"},
        {"a = __instance(0); with (a) { if (id > other.id) __out(id - other.id) }", "1\n"},
        {"var i, s; score = 2; s = 0; for (i = 0; i < 4; i += 1) { s += score; if (score > i) s += "
         "10; "
         "score += 0 } __out(s)",
         "28\n"},
        {"var i; for (i = 0; i < 3; i += 1) { if (i == 2) error_last = 'e'; if (i > score - "
         "error_last) {} }",
         "error 83: Wrong type of arguments to -."},
    });
}

// A call replaces an assigned value, so y = 7; __out() leaves 0, the argument count. The step of a
// for does not count: the empty loop leaves 0, not 3. The holder takes the value as computed, so
// score += 1.5 leaves 3.5 although score itself rounds what it is given.
TEST(Exec, ResultHolderTakesLastAssignmentOrCall) {
    test::ResetLanguage();
    const std::pair<std::string, std::string> rows[] = {
        {"y = 7", "7"},
        {"y = 7; __out()", "0"},
        {"for (i = 0; i < 3; i += 1) {}", "0"},
        {"for (i = 0; i < 3; i += 1) { y = i * 10 }", "20"},
        {"y = 1; return 'r'; y = 2", "r"},
        {"var i, y; for (i = 0; i < 3; i += 1) { y = i * 10 }", "20"},
        {"var i, y; for (i = 0; i < 3; i += 1) { y = i; __out() }", "0"},
        {"var i, y; i = 0; while (i < 3) { i += 1; if (i == 2) { y = 'two'; break } }", "two"},
        {"var i; for (i = 0; i < 3; i += 1) {}", "0"},
        {"var s, i; s = 'a'; for (i = 0; i < 3; i += 1) s += 'b'", "abbb"},
        {"var s, t; s = 'a'; s += 'b'; t = 1; s += 'c'", "abc"},
        {"score = 2; score += 1.5", "3.5"},
        {"score = 3; score *= score", "9"},
        {"", "0"},
    };
    for (const auto& [source, expected] : rows) {
        CCode code(source, false);
        ASSERT_TRUE(code.Compile()) << source;
        // Compiled code outlives the reset, so a row compiles first and then runs in a fresh world
        // with one instance.
        CInstance* self = test::ResetLanguage().Add(0);
        RValue result;
        ASSERT_TRUE(ExecuteCode(self, self, code, result)) << source;
        EXPECT_EQ(test::Show(result), expected) << source;
    }
}

TEST(Exec, UninitializedAsZero) {
    test::ResetLanguage();
    // Reads that would fail now give 0, for instance variables, locals, elements and the owner
    // noone alike: x += 1 makes 1, l += 2 makes 2, and q[4,4] and noone.z read 0.
    GameSettings().UninitializedAsZero = true;
    EXPECT_EQ(test::RunProgram("x += 1; var l; l += 2; __out(x, l, q[4,4], noone.z)"), "1 2 0 0\n");
    test::Output().clear();
    EXPECT_EQ(test::RunProgram("var i, l; for (i = 0; i < 3; i += 1) l += 2; __out(l)"), "6\n");
    GameSettings().UninitializedAsZero = false;
}

TEST(Exec, InstancesOwnersAndWith) {
    test::CTestWorld& w = test::ResetLanguage();
    // Ids are given out in order of adding: 100001 for object 0, 100002 and 100003 for object 1,
    // 100004 for object 2. At(2) counts from 0 and so picks 100003 as the destroyed one.
    CInstance* me = w.Add(0);
    w.Add(1);
    w.Add(1);
    w.Add(2);
    w.Of(w.At(2)).destroyed = true;
    // The world is not reset between runs, so instances and variables left by one program are
    // there for the next, and the order of the checks below matters.
    auto run = [&](const std::string& s) {
        test::Output().clear();
        return test::RunProgram(s);
    };
    // (1).hp -= 1 takes 100002, the one living instance of object 1, from 5 to 4; 100004 and the
    // running 100001 keep 5.
    EXPECT_EQ(run("all.hp = 5; (1).hp -= 1; __out((1).hp, (100002).hp, (100004).hp, hp)"),
              "4 4 5 5\n");
    EXPECT_EQ(run("__out((100003).hp)"), "error 8: Unknown variable hp");  // destroyed
    // Assigning to an id that no instance has is passed over, while reading from it is an error.
    EXPECT_EQ(run("(100123).x = 5; __out(0)"), "0\n");
    EXPECT_EQ(run("__out((100123).x)"), "error 8: Unknown variable x");
    EXPECT_EQ(run("with (1) __out(id, other.id)"), "100002 100001\n");
    EXPECT_EQ(run("with (all) { __out(id); if (id == 100002) break }"), "100001\n100002\n");
    EXPECT_EQ(run("with (all) { if (id == 100001) continue; __out(id) }"), "100002\n100004\n");
    // Inside with (100004), other is the instance that ran the with, so the inner with comes back
    // to 100001.
    EXPECT_EQ(run("with (100004) with (other) __out(id)"), "100001\n");
    EXPECT_EQ(run("with (noone) __out(1); with (-10) __out(2); with (100003) __out(3)"), "");
    EXPECT_EQ(run("with (global) x = 1"), "error 7: Cannot use global in with statement.");
    EXPECT_EQ(run("with (local) x = 1"), "error 7: Cannot use local in with statement.");
    EXPECT_EQ(run("with ('a') x = 1"), "error 7: Object id expected");
    // Instances made in the body are not visited by the running with, or it would never end. They
    // stay in the world as further instances of object 1 for the checks below.
    EXPECT_EQ(run("with (all) { __instance(1); __out(id) }"), "100001\n100002\n100004\n");
    EXPECT_EQ(run("with (1) exit; __out(1)"), "");
    // Destroying the instance being visited must not stop the with, as the next check needs every
    // instance of object 1 gone. The error on the unknown variable shows that the program went on
    // after the loop.
    EXPECT_EQ(run("with (1) { __destroy(); } __out(instance_count_is_not_a_var + 0)"),
              "error 33: Unknown variable instance_count_is_not_a_var");
    EXPECT_EQ(run("x = (1).hp"), "error 6: Unknown variable hp");  // every instance of 1 destroyed
    // the same names at different places in each instance's store
    EXPECT_EQ(run("with (all) { if (id == 100001) { a = 1; b[1] = 2 } else { b[1] = 3; a = 4 } } "
                  "with (all) __out(b[1] + a)"),
              "3\n7\n");
    (void)me;
}

TEST(Exec, EntryPoints) {
    test::CTestWorld& w = test::ResetLanguage();
    CInstance* self = w.Add(0);
    RValue result;
    CCode raw("x = 1", false);
    EXPECT_FALSE(ExecuteCode(self, self, raw, result));
    EXPECT_EQ(CodeErrorMessage(),
              "Error in code at line 1:\r   x = 1\r  ^\rat position 1: "
              "Internal Error: Executing non-compiled code.");
    CCode code("x = y", false);
    ASSERT_TRUE(code.Compile());
    EXPECT_FALSE(ExecuteCode(nullptr, self, code, result));
    EXPECT_EQ(test::Brief(CodeErrorMessage()),
              "1: Internal Error: Executing code for nil instance.");
    // The same failing code is handled in two ways: this call returns the string ERROR and sets
    // the flag, the reporting one shows the message and clears the flag. The output compared after
    // both holds one message, so the first call showed nothing.
    EXPECT_FALSE(ExecuteCodeOrError(self, self, code, result));
    EXPECT_EQ(result.Str(), "ERROR");
    EXPECT_TRUE(CodeErrorFlag());
    EXPECT_FALSE(ExecuteCodeReporting(self, self, code, result));
    EXPECT_FALSE(CodeErrorFlag());
    EXPECT_EQ(test::Output(),
              "shown: ERROR in\r\naction number 1\r\nof <Unknown Event>\r\nfor "
              "object <undefined>:\r\n\r\nError in code at line 1:\r   x = y\r      "
              "^\rat position 5: Unknown variable y\n");
    CCode constant("c_red", true);
    ASSERT_TRUE(constant.Compile());
    EXPECT_TRUE(ExecuteCode(nullptr, nullptr, constant, result));  // constants need no instance
    EXPECT_EQ(result.Real(), 255.0);

    test::Output().clear();
    for (test::EEngine engine : test::kEngines) {
        test::UseEngine(engine);
        test::Output().clear();
        // Rounds with an empty body must use up steps too, or this loop would never return.
        SetStepBudget(10);
        EXPECT_EQ(test::RunProgram("while (1) {}"), "error 1: Execution step limit reached.");
        test::Output().clear();
        // Five rounds print 0 to 4, then the budget is used up and the sixth fails at position 8,
        // the for.
        SetStepBudget(6);  // the program itself, then one per round
        EXPECT_EQ(test::RunProgram("var i; for (i = 0; i < 9; i += 1) __out(i)"),
                  "0\n1\n2\n3\n4\nerror 8: Execution step limit reached.");
    }
    test::UseEngine(test::EEngine::Register);
    SetStepBudget(-1);
}

// Within the depth limit every engine's native stack holds out.
TEST(Exec, RunawayRecursionEndsInAnError) {
    for (test::EEngine engine : test::kEngines) {
        test::UseEngine(engine);
        test::ResetLanguage();
        // Neither script has a way out of its recursion. scr_down calls itself directly, while
        // scr_str goes through execute_string, so that route has to respect the depth limit as
        // well.
        ASSERT_TRUE(test::DefineScripts({{"scr_down", "return scr_down(argument0 + 1)"},
                                         {"scr_str", "execute_string('return scr_str()')"}}));
        std::string r = test::RunProgram("x = scr_down(0)");
        EXPECT_NE(r.find("Calls are nested too deeply."), std::string::npos)
            << r.substr(0, 200) << test::EngineName(engine);
        EXPECT_NE(r.find("In script scr_down:"), std::string::npos);
        test::Output().clear();
        r = test::RunProgram("x = scr_str()");
        EXPECT_NE(r.find("Calls are nested too deeply."), std::string::npos) << r.substr(0, 200);
    }
    test::UseEngine(test::EEngine::Register);
}

// Random programs over locals, arrays and loops: the walk and the register engine
// must print and fail alike (errors, positions, kinds turning mid-loop).
class CProgramMaker {
public:
    explicit CProgramMaker(uint64_t seed) : m_state(seed) {}

    std::string Program() {
        // i and j get values in about half of the programs and q in three of four; otherwise
        // reading them fails, and both engines must fail alike. q is not declared with var, so it
        // belongs to the running instance. The optional block fills h[0] to h[6] and a 7 by 7 grid
        // in g, so more random indexes hit an element. The last __out prints the six names Var
        // picks from, which makes a difference in them visible.
        std::string src = "var a, b, c, i, j, s, g, h; a = 1; b = 2; s = 3; g[0,0] = 0; h[3] = 1; ";
        if (R(2)) src += "i = 0; j = 1; ";
        if (R(4)) src += "q = 1; ";
        if (R(4))
            src +=
                "c = 1; var k, m; for (k = 0; k < 7; k += 1) { h[k] = k; for (m = 0; m < 7; m += "
                "1) g[k, m] = k - m; } ";
        for (int k = 0; k < 3; ++k) src += Statement(3) + " ";
        return src + "__out(a, b, c, i, j, s)";
    }

private:
    // Overflow of the 64-bit state wraps, as unsigned arithmetic does. The shift leaves the top 31
    // bits, which are reduced to 0..n - 1; n must be above 0 because it is the divisor.
    int R(int n) {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return int((m_state >> 33) % uint64_t(n));
    }
    std::string Var() {
        static const char* const kNames[] = {"a", "b", "c", "i", "j", "s"};
        return kNames[R(6)];
    }
    // Plain numbers stay in 0..4, but the other forms can fail when run: i - 1 is -1 for i = 0,
    // and a variable may hold a string or have no value yet.
    std::string Index() {
        switch (R(4)) {
            case 0:
                return std::to_string(R(5));
            case 1:
                return Var();
            case 2:
                return Var() + " + 1";
            default:
                return "i - 1";
        }
    }
    // The first case gives -2 to 6, as 2 is taken off one time in five. One in eight of the third
    // case is the string 's', which brings in operand type errors.
    std::string Leaf() {
        switch (R(9)) {
            case 0:
                return std::to_string(R(7) - (R(5) ? 0 : 2));
            case 1:
                return "0.5";
            case 2:
                return R(8) ? std::to_string(R(40)) : "'s'";
            case 3:
                return "g[" + Index() + ", " + Index() + "]";
            case 4:
                return "h[" + Index() + "]";
            case 5:
                return "q";
            default:
                return Var();
        }
    }
    std::string Expression(int depth) {
        static const char* const kOps[] = {"+",  "-",  "*",  "/",  "mod", "div", "<",
                                           ">=", "==", "!=", "&&", "||",  "|",   "^"};
        // Depth bounds the recursion: at 0 the result must be a leaf, and above 0 it is one a
        // third of the time.
        if (depth <= 0 || R(3) == 0) return Leaf();
        if (R(8) == 0) return "-" + Expression(depth - 1);
        // The brackets fix the grouping whatever the ranks of the operators. C++ leaves open in
        // which order the operands of + call R, so another compiler may get other programs from
        // the same seed; both engines still run one and the same text.
        return "(" + Expression(depth - 1) + " " + kOps[R(14)] + " " + Expression(depth - 1) + ")";
    }
    std::string Target() {
        switch (R(5)) {
            case 0:
                return "g[" + Index() + ", " + Index() + "]";
            case 1:
                return "h[" + Index() + "]";
            case 2:
                return "q";
            default:
                return Var();
        }
    }
    std::string Two(int depth) { return Statement(depth - 1) + " " + Statement(depth - 1); }
    std::string Statement(int depth) {
        static const char* const kAssign[] = {"=", "+=", "-=", "*=", "=", "="};
        // At depth 0 just the first six cases are open, and none of them calls Statement, so
        // nesting ends; Program starts at depth 3.
        switch (R(depth > 0 ? 12 : 6)) {
            case 0:
            case 1:
            case 2:
            case 3:
                return Target() + " " + kAssign[R(6)] + " " + Expression(2) + ";";
            case 4:
                return "__out(" + Expression(1) + ");";
            case 5:
                // This may come out with no loop around it.
                return R(2) ? "break;" : "continue;";
            case 6:
                return "if (" + Expression(2) + ") { " + Two(depth) + " } else " +
                       Statement(depth - 1);
            case 7:
                // The limit is read afresh each round and the body may assign to i, so such a loop
                // may never end by itself; the step budget set by the test stops it.
                return "for (i = " + std::to_string(R(3)) + "; i < " + Leaf() + "; i += 1) { " +
                       Two(depth) + " }";
            case 8:
                return "for (j = 0; j <= " + std::to_string(R(4)) + "; j += 1) { " + Two(depth) +
                       " }";
            case 9:
                return "repeat (" + std::to_string(R(4)) + ") { " + Two(depth) + " }";
            case 10:
                return "with (self) { " + Statement(depth - 1) + " }";
            default:
                // c is raised before the body, so a continue in the body cannot skip the count,
                // though an assignment in it can still lower c.
                return "c = 0; while (c < 3) { c += 1; " + Two(depth) + " }";
        }
    }
    uint64_t m_state;
};

TEST(Exec, RandomProgramsRunAlikeByEveryEngine) {
    CProgramMaker maker(12345);
    for (int n = 0; n < 1500; ++n) {
        std::string source = maker.Program();
        std::string out[2];
        for (int e = 0; e < 2; ++e) {
            test::UseEngine(test::kEngines[e]);
            // Both runs need the same starting state and budget. A program that does not end stops
            // after 3000 steps with the limit message, so the engines have to count steps alike as
            // well.
            test::ResetLanguage();
            SetStepBudget(3000);
            out[e] = test::RunProgram(source);
            SetStepBudget(-1);
        }
        // ASSERT_EQ leaves the test at the first mismatch, so the engine has to be put back before
        // it.
        test::UseEngine(test::EEngine::Register);
        ASSERT_EQ(out[0], out[1]) << source << " (registers)";
    }
}

}  // namespace
}  // namespace qr
