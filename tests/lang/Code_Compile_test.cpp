// Lexer, parser and compile checks: every compile message at its position.
#include <gtest/gtest.h>

#include "lang/Code_Error.h"
#include "lang/Code_Function.h"
#include "lang/Code_Main.h"
#include "lang/Code_Token.h"
#include "lang/Lang_Fixture.h"
#include "lang/Variable_Main.h"

namespace qr {
namespace {

// One case: the source text and the exact text it must give, where an empty result from a program
// means that it ran without an error.
struct RRow {
    std::string source;
    std::string expected;
};

TEST(Compile, ErrorsAtTheirPositions) {
    test::ResetLanguage();
    // The closing bracket is where a wrong argument count is reported: 6 characters for the name
    // and opening bracket, 33 for seventeen ones and sixteen commas, so position 40.
    const std::string args17 = "__out(1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1)";
    const RRow rows[] = {
        {"x = @", "compile 5: Unexpected symbol."},
        {"x = 1 # 2", "compile 7: Unexpected symbol."},
        {"x = nofunc(1)", "compile 5: Unknown function or script: nofunc"},
        {"x = ", "compile 4: Unexpected symbol in expression."},
        {"x", "compile 1: Assignment operator expected."},
        {"{ x = 1 };", "compile 10: Program ends before end of the code."},
        {"{ x = 1 } y = 2", "compile 11: Program ends before end of the code."},
        {"{ x = 1", "compile 7: Symbol } expected."},
        {"if a then { b = 1", "compile 17: Symbol } expected."},
        {"do x = 1 y = 2", "compile 10: Keyword until expected."},
        {"for i = 0", "compile 5: Symbol ( expected."},
        {"for (i = 0; i < 3; i += 1 x = 1", "compile 27: Symbol ) expected."},
        {"switch (a) x = 1", "compile 12: Symbol { expected."},
        {"switch (a) { case 1: x = 1", "compile 26: Symbol } expected."},
        {"case 1 x", "compile 8: Symbol : expected."},
        {"default x", "compile 9: Symbol : expected."},
        {"__out(1 2)", "compile 9: Symbol , or ) expected."},
        {"__out(1", "compile 7: Symbol ) expected."},
        {"__out(", "compile 6: Symbol ) expected."},
        {"__out(,1)", "compile 7: Unexpected symbol in expression."},
        {"a[1 2] = 0", "compile 5: Symbol , or ] expected."},
        {"a[1", "compile 3: Symbol ] expected."},
        {"a[1,2,3] = 0", "compile 10: Only 1- and 2-dimensional arrays are supported."},
        {"__fail(1, 2)", "compile 12: Wrong number of arguments to function or script."},
        {args17, "compile 40: Wrong number of arguments to function or script."},
        {"5 = 1", "compile 3: Variable name expected."},
        {"x = a.", "compile 6: Variable name expected."},
        {"x = a.5", "compile 7: Variable name expected."},
        {"x 1", "compile 3: Assignment operator expected."},
        {"var score;", "compile 5: Cannot redeclare a builtin variable."},
        {"globalvar a, score", "compile 14: Cannot redeclare a builtin variable."},
        {"y = 10 / 0;", "compile 10: Division by 0."},
        {"y = 10 mod 0;", "compile 12: Modulo by 0."},
        {"y = \"a\" - 1", "compile 11: Wrong type of arguments to -."},
        {"y = -\"a\"", "compile 6: Wrong type of arguments to unary operator."},
        {"\"abc\".x = 1", "compile 1: Left hand side must be a real value."},
        {"x = 1\r\ny = )", "compile 2/6: Unexpected symbol in expression."},
        {"x = 1 /* never closed", ""},
        {"x = 1 // last line", ""},
        {"x/*/y = 2", "compile 5: Assignment operator expected."},
        {"", ""},
    };
    for (const RRow& r : rows) {
        // The output is shared between runs, so each row starts with it empty.
        test::Output().clear();
        EXPECT_EQ(test::RunProgram(r.source), r.expected) << r.source;
    }
}

// The runner asks which built-ins a game calls (to get their dialogs ready).
TEST(Compile, NamesTheBuiltInsItCalls) {
    test::ResetLanguage();
    static const RFunctionRow rows[] = {
        {"__named_a", [](CInstance*, CInstance*, int, RValue*, RValue&) {}, 0},
        {"__named_b", [](CInstance*, CInstance*, int, RValue*, RValue&) {}, 0}};
    RegisterFunctions(rows);
    // Registering a function is not enough; a call to it has to be compiled first.
    EXPECT_FALSE(FunctionNamed("__named_a"));
    CCode code("if false { __named_a() }", false);
    ASSERT_TRUE(code.Compile());
    EXPECT_TRUE(FunctionNamed("__named_a"));  // named, even where it never runs
    EXPECT_FALSE(FunctionNamed("__named_b"));
    // An unknown name answers false as well, without an error.
    EXPECT_FALSE(FunctionNamed("no_such_function"));
}

TEST(Compile, DeepNestingIsRejectedNotCrashed) {
    test::ResetLanguage();
    // Each source nests in its own way: brackets, a long sum, a chain of dots, blocks and signs.
    // The sum and the dots have no brackets at all, so a limit on brackets alone would miss them.
    const std::string parens = "x = " + std::string(5000, '(') + "1" + std::string(5000, ')');
    std::string chain = "x = 1";
    for (int i = 0; i < 100000; ++i) chain += "+1";
    std::string dots = "x = a";
    for (int i = 0; i < 50000; ++i) dots += ".b";
    std::string blocks = std::string(3000, '{') + std::string(3000, '}');
    std::string unary = "x = " + std::string(100000, '-') + "1";
    for (const std::string& s : {parens, chain, dots, blocks, unary}) {
        // Coming back with a message is half of the check, since unlimited recursion would exhaust
        // the stack and end the whole test run.
        std::string r = test::RunProgram(s);
        EXPECT_NE(r.find("Code is nested too deeply."), std::string::npos) << r.substr(0, 80);
    }
    // Ordinary depth must still compile, so the limit for brackets lies somewhere between 100 and
    // 5000.
    EXPECT_EQ(test::RunProgram("x = " + std::string(100, '(') + "1" + std::string(100, ')')), "");
}

TEST(Compile, NumbersAndExpressionCode) {
    test::ResetLanguage();
    // A fraction is summed digit by digit, so 0.3 is 3 x 0.1 = 0.30000000000000004 and not the
    // nearest double; a correctly rounding parser would break these rows. A second point is
    // skipped, there is no exponent form, and whatever follows the first complete expression is
    // ignored: "3 4" is 3, and 'it''s' ends at its second quote. An unclosed string gains three
    // spaces. Keywords are case-sensitive, so If is read as a variable.
    const RRow rows[] = {
        {"$1F", "31"},
        {"$1f", "31"},
        {"$ff", "255"},
        {"1.5.5", "1.55"},
        {".25", "0.25"},
        {"1.", "1"},
        {"0.3", "0.30000000000000004"},
        {"0.7", "0.70000000000000007"},
        {"2.5", "2.5"},
        {"$", "0"},
        {"1e5", "1"},
        {"3 4", "3"},
        {"", "0"},
        {"2 * 3 + 4", "10"},
        {"'it''s'", "it"},
        {"\"it's\"", "it's"},
        {"'say \"hi\"'", "say \"hi\""},
        {"'open", "open   "},
        {"c_red", "255"},
        {"ev_user15", "25"},
        {"vk_f12", "123"},
        {"vk_numpad9", "105"},
        {"ev_joystick2_button8", "43"},
        {"If", "error: Error in expression:If\r position 1: Unknown variable If"},
    };
    for (const RRow& r : rows) EXPECT_EQ(test::EvalExpression(r.source), r.expected) << r.source;
    CCode constant("2 * 3 + 4", true);
    ASSERT_TRUE(constant.Compile());
    // The sum is folded while compiling, so only a constant is left to evaluate.
    EXPECT_EQ(constant.Kind(), CODE_CONSTANT);
    // A code object compiles once; a second attempt fails and reports an error, even though the
    // first succeeded.
    EXPECT_FALSE(constant.Compile());
    EXPECT_EQ(
        CodeErrorMessage(),
        "Error in expression:2 * 3 + 4\r position 1: Internal Error: Recompiling compiled code.");
}

#ifdef QR_TEST_BUILD
// The checked tree: (kind index children); values print as (5 value), fixed
// variables as (8 id @owner).
std::string Tree(const std::string& source, bool expression = false) {
    CCode code(source, expression);
    // A source that fails to compile returns its message, so the mismatch shows the reason.
    if (!code.Compile()) return CodeErrorMessage();
    return code.TreeDump();
}

TEST(Compile, TreeShapes) {
    test::ResetLanguage();
    // Ids are looked up because they depend on which names were registered earlier.
    const std::string a = std::to_string(VariableId("a"));
    const std::string b = std::to_string(VariableId("b"));
    const std::string c = std::to_string(VariableId("c"));
    const std::string x = std::to_string(VariableId("x"));
    // The first row shows that || and && have equal rank and group from the left, the second that
    // | binds tighter than ==. A minus sign covers the whole of a.b but only the a in -a * b.
    // Constant comparisons fold from the left: 1 < 2 gives 1, and 1 < 3 gives 1 again.
    const RRow rows[] = {
        {"a || b && c",
         "(1011 201 (1011 202 (8 " + a + " @-6) (8 " + b + " @-6)) (8 " + c + " @-6))"},
        {"a == b | c",
         "(1011 206 (8 " + a + " @-6) (1011 217 (8 " + b + " @-6) (8 " + c + " @-6)))"},
        {"-a.b", "(1010 211 (7 " + b + " (8 " + a + " @-6)))"},
        {"-a * b", "(1011 212 (1010 211 (8 " + a + " @-6)) (8 " + b + " @-6))"},
        {"1 < 2 < 3", "(5 1.000000)"},
        {"other.x", "(8 " + x + " @-2)"},
    };
    for (const RRow& r : rows) EXPECT_EQ(Tree(r.source, true), r.expected) << r.source;
    // A declared variable has owner -7 from its declaration on. With the order reversed below, the
    // earlier assignment keeps -6, so the declaration does not reach back.
    EXPECT_EQ(Tree("var x; x = 1;"),
              "(1000 (29 (5 0.000000)) (101 101 (8 " + x + " @-7) (5 1.000000)))");
    EXPECT_EQ(Tree("x = 1; var x;"),
              "(1000 (101 101 (8 " + x + " @-6) (5 1.000000)) (29 (5 0.000000)))");
    // Only the first = assigns, as a statement of kind 101. The second sits inside the expression
    // as an ordinary binary operator, kind 1011.
    EXPECT_EQ(Tree("x = a = b"),
              "(1000 (101 101 (8 " + x + " @-6) (1011 101 (8 " + a + " @-6) (8 " + b + " @-6))))");
    // A lone semicolon leaves an empty statement in the tree, while extra ones after a statement
    // leave nothing.
    EXPECT_EQ(Tree(";"), "(1000 (-1))");
    EXPECT_EQ(Tree("x = 1;;;"), "(1000 (101 101 (8 " + x + " @-6) (5 1.000000)))");
}
#endif

}  // namespace
}  // namespace qr
