// Operators: each row runs folded by the compiler and at run time through the
// executor's fast arms; both must agree on the value or the message.
#include <gtest/gtest.h>

#include "lang/Lang_Fixture.h"

namespace qr {
namespace {

// Checks the language's operators from tables of source text. A binary row is evaluated once as an
// expression of literals and once as a program that first stores the operands in variables. The
// two helpers strip the differently shaped error prefixes, so one expected string serves both
// routes. Unary operators have their own table, which compares messages whole. Each test resets
// the language once, and its rows then share that state.
struct RRow {
    // The operands are pasted in as source, so a string carries its own quotes, while expected is
    // the bare printed text: 'a' + 'b' expects ab.
    std::string left, op, right, expected;
};

const std::string kMessage = "at position ";

// The folded result: the value, or the message after "position N: ".
std::string Folded(const RRow& r) {
    std::string s = test::EvalExpression(r.left + " " + r.op + " " + r.right);
    // The search starts at "position" because a compile message has an earlier ": " right after
    // "compile". The result is used only when that prefix is present.
    size_t at = s.find(": ", s.find("position"));
    return s.rfind("compile", 0) == 0 ? s.substr(at + 2) : s;
}

// Holding the operands in a and b makes the operator work on variables instead of literals. A
// compound left side such as 0.1 + 0.2 is computed before the operator is reached.
std::string AtRunTime(const RRow& r) {
    test::Output().clear();
    std::string s =
        test::RunProgram("a = " + r.left + "; b = " + r.right + "; __out(a " + r.op + " b)");
    // "error 15: Wrong type..." is cut after its first ": ", leaving the same text that Folded
    // returns.
    if (s.rfind("error ", 0) == 0) return s.substr(s.find(": ") + 2);
    // Only one newline is dropped, so an empty string printed as a bare newline compares equal to
    // "". The empty check must come first, since back() on an empty string is undefined.
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

TEST(Operators, BinaryFoldedAndAtRunTime) {
    test::ResetLanguage();
    // The values pin rounding and wrapping. 2.5 | 0 gives 2 and 3.5 | 0 gives 4, so halves go to
    // the even neighbour. For 6442450944 mod 3 the quotient 2147483648 wraps to -2147483648, and
    // 6442450944 + 3 * 2147483648 is 12884901888.
    const RRow rows[] = {
        {"0.1 + 0.2", "==", "0.3", "1"},
        {"1", "<", "1 + 0.00000000000001", "0"},
        {"1", "<", "1.000001", "1"},
        {"1", "<=", "1.00000000000001", "1"},
        {"1.00000000000001", ">", "1", "0"},
        {"1", ">=", "1.00000000000001", "1"},
        {"1", "!=", "1.00000000000001", "0"},
        {"1", "<>", "2", "1"},
        {"1", "=", "1", "1"},
        {"'abc'", "<", "'abd'", "1"},
        {"'B'", "<", "'a'", "1"},
        {"'a'", "==", "'A'", "0"},
        {"'ab'", ">=", "'ab'", "1"},
        {"'1'", "==", "1", "Cannot compare arguments."},
        {"3", "*", "'ab'", "ababab"},
        {"2.5", "*", "'ab'", "abab"},
        {"0", "*", "'ab'", ""},
        {"-2", "*", "'ab'", ""},
        {"'ab'", "*", "3", "Wrong type of arguments to *."},
        {"'a'", "*", "'b'", "Wrong type of arguments to *."},
        {"'a'", "+", "1", "Wrong type of arguments to +."},
        {"'a'", "+", "'b'", "ab"},
        {"'a'", "-", "'b'", "Wrong type of arguments to -."},
        {"'a'", "/", "1", "Wrong type of arguments to /."},
        {"7", "div", "2", "3"},
        {"-7", "div", "2", "-3"},
        {"7", "mod", "3", "1"},
        {"-7", "mod", "3", "-1"},
        {"7.5", "mod", "2", "1.5"},
        // quotients at the edges of the 32-bit range: truncated, then wrapped
        {"-2147483648.5", "div", "1", "-2147483648"},
        {"2147483647.9", "div", "1", "2147483647"},
        {"2147483648", "div", "1", "-2147483648"},
        {"-2147483649.5", "div", "1", "2147483647"},
        {"6442450944", "mod", "3", "12884901888"},
        {"-6", "mod", "3", "0"},
        {"5", "mod", "0", "Modulo by 0."},
        {"5", "div", "0", "Division by 0."},
        {"5", "/", "0", "Division by 0."},
        {"'a'", "div", "2", "Wrong type of arguments to div."},
        {"'a'", "mod", "2", "Wrong type of arguments to mod."},
        {"0.5", "&&", "0.5", "1"},
        {"0.49", "||", "0", "0"},
        {"1", "xor", "1", "0"},
        {"1", "^^", "0", "1"},
        {"1", "and", "'a'", "Wrong type of arguments for &&."},
        {"'a'", "or", "1", "Wrong type of arguments for ||."},
        {"'a'", "xor", "1", "Wrong type of arguments for ^^."},
        {"5", "&", "3", "1"},
        {"2.5", "|", "0", "2"},
        {"3.5", "|", "0", "4"},
        {"6", "^", "3", "5"},
        {"1", "<<", "3", "8"},
        {"-1", ">>", "60", "15"},
        {"1", "<<", "64", "0"},
        {"1", "<<", "127", "0"},
        {"1", "<<", "-1", "2147483648"},
        {"1", "<<", "32", "4294967296"},
        {"1", "<<", "256", "1"},
        {"'a'", "|", "1", "Wrong type of arguments for |."},
        {"'a'", "&", "1", "Wrong type of arguments for &."},
        {"'a'", "^", "1", "Wrong type of arguments for ^."},
        {"'a'", "<<", "1", "Wrong type of arguments for <<."},
        {"'a'", ">>", "1", "Wrong type of arguments for >>."},
        {"2147483647", "*", "'ab'", "String too long."},  // was an attempt at 4 GB
        {"4294967298", "*", "'ab'", "abab"},              // low 32 bits of the count
        {"2147483647", "*", "''", ""},                    // was two billion appends
    };
    for (const RRow& r : rows) {
        EXPECT_EQ(Folded(r), r.expected) << r.left << r.op << r.right;
        EXPECT_EQ(AtRunTime(r), r.expected) << r.left << r.op << r.right;
    }
}

TEST(Operators, Unary) {
    test::ResetLanguage();
    const std::pair<std::string, std::string> rows[] = {
        {"!0.4", "1"},
        {"!0.5", "0"},
        {"not 0", "1"},
        {"~0", "-1"},
        {"~2.5", "-3"},
        {"- -2", "2"},
        {"+3", "3"},
        {"-'a'",
         "compile: Error in expression:-'a'\r position 2: Wrong type of arguments to unary "
         "operator."},
        {"!'a'",
         "compile: Error in expression:!'a'\r position 2: Wrong type of arguments to unary "
         "operator."},
    };
    // ~2.5 is -3 because the operand becomes 2 before its bits are inverted.
    for (const auto& [source, expected] : rows) EXPECT_EQ(test::EvalExpression(source), expected);
    // With the string in a variable the failure comes at run time, so the message starts with an
    // error number instead of a compile position.
    EXPECT_EQ(test::RunProgram("s = 'a'; x = -s"),
              "error 15: Wrong type of arguments to unary operator.");
}

}  // namespace
}  // namespace qr
