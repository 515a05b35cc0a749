/*
 * Calls the built-in math, string and random functions by name and compares what comes back with
 * exact values. Tables of calls go through ExpectRows, which demands an empty error text, the
 * right kind of result and the right value; the tests of faults read the message from ErrorOf and
 * the result it leaves behind. One test walks the whole catalogue and holds the numeric cores
 * against their handlers. Draws share the generator behind GameRandom(), so a test that depends on
 * them sets the seed first and keeps its calls in a fixed order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "library/Function_Call.h"
#include "support/Support_Random.h"

namespace qr {
namespace {

using test::Call;
using test::ErrorOf;
using test::Show;

// Marks an argument or a result as text inside a braced list, where bare numbers stand for reals.
// A const char* carries no length, so text holding a zero byte cannot be written this way.
RValue S(const char* text) {
    return RValue(text);
}

// One successful call and its exact result. The kind of the expected value matters as much as the
// value: S("3") and 3 are different expectations.
struct Row {
    const char* function;
    std::vector<RValue> args;
    RValue expected;
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. The function
// name and arguments are joined into one text that identifies the failing row.
void ExpectRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        std::string call = row.function;
        for (const RValue& a : row.args) call += " " + Show(a);
        RValue got;
        EXPECT_EQ(ErrorOf(row.function, row.args, &got), "") << call;
        // The branch below looks only at the expected kind, so a result of the other kind has to
        // be caught here.
        EXPECT_EQ(got.IsString(), row.expected.IsString()) << call;
        if (row.expected.IsString()) {
            EXPECT_EQ(got.Str(), row.expected.Str()) << call;
        } else {
            EXPECT_EQ(got.Real(), row.expected.Real()) << call;
            // Equality treats -0.0 and 0.0 as the same number, so the sign is compared separately.
            // lengthdir_y(10, 0) must give +0; a -0 would pass the line above and fail here.
            EXPECT_EQ(std::signbit(got.Real()), std::signbit(row.expected.Real())) << call;
        }
    }
}

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The sign
// function has a dead zone around zero, so 1e-14 counts as 0 while -1e-13 is already -1. The frac
// function keeps the sign of its argument.
TEST(Math, TypeTestsRoundingAndArithmetic) {
    ExpectRows({
        {"is_real", {3}, 1},
        {"is_real", {S("3")}, 0},
        {"is_string", {S("")}, 1},
        {"is_string", {3}, 0},
        {"abs", {-2.5}, 2.5},
        {"round", {2.5}, 2},
        {"round", {3.5}, 4},
        {"round", {-2.5}, -2.0},
        {"round", {1e300}, 1e300},
        {"floor", {-1.5}, -2},
        {"ceil", {1.2}, 2},
        {"frac", {-3.75}, -0.75},
        {"sign", {1e-14}, 0},
        {"sign", {-1e-13}, -1},
        {"sign", {7}, 1},
        {"sqr", {-3}, 9},
        {"sqrt", {16}, 4},
        {"exp", {0}, 1},
        {"ln", {1}, 0},
        {"log2", {8}, 3},
        {"log10", {1000}, 3},
        {"logn", {2, 8}, 3},
        {"power", {2, 10}, 1024},
        {"power", {-2, 3}, -8},
        {"degtorad", {180}, std::numbers::pi},
        {"radtodeg", {std::numbers::pi}, 180},
        {"arcsin", {1}, std::numbers::pi / 2},
        {"arccos", {-1}, std::numbers::pi},
        {"arccos", {1}, 0},
        {"arctan2", {0, -1}, std::numbers::pi},
        {"sin", {0}, 0},
        {"cos", {0}, 1},
    });
}

TEST(Math, ArithmeticFaultsReportTheirFunction) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Arguments outside what a real result allows: exp(1000) overflows a double, logn with base 1
    // would divide by ln(1) = 0, power(-8, 1/3) has a negative base with a fractional exponent,
    // and power(0, -1) would divide by zero.
    const std::vector<std::pair<const char*, std::vector<RValue>>> calls = {
        {"sqrt", {-1}},           {"exp", {1000}},       {"ln", {0}},      {"ln", {-1}},
        {"log2", {-1}},           {"log10", {0}},        {"logn", {1, 5}}, {"logn", {-2, 8}},
        {"power", {-8, 1.0 / 3}}, {"power", {0, -1}},    {"arcsin", {2}},  {"arccos", {-1.5}},
        {"arctan", {nan}},        {"arctan2", {nan, 1}},
    };
    // Paired with the calls by position, so a call added above needs its message at the same place
    // here. The sqrt message has its own wording; the others share one pattern with the function
    // name in it.
    const std::vector<const char*> messages = {
        "Cannot apply sqrt to negative number.",
        "Error in function exp().",
        "Error in function ln().",
        "Error in function ln().",
        "Error in function log2().",
        "Error in function log10().",
        "Error in function logn().",
        "Error in function logn().",
        "Error in function power().",
        "Error in function power().",
        "Error in function arcsin().",
        "Error in function arccos().",
        "Error in function arctan().",
        "Error in function arctan2().",
    };
    // Must stop the test on a mismatch, because the loop indexes the messages with positions taken
    // from the calls.
    ASSERT_EQ(calls.size(), messages.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        RValue result;
        EXPECT_EQ(ErrorOf(calls[i].first, calls[i].second, &result), messages[i]) << i;
        // A failed call still leaves a usable value, the real 0.
        EXPECT_TRUE(result.IsReal() && result.Real() == 0) << i;
    }
}

// The numeric form of code calls a function's real core instead of its
// handler: the core gives the handler's real bit for bit, or declines exactly
// where the handler reports an error (and then the handler runs); a core that
// changes state never declines.
TEST(Math, RealCoresAgreeWithTheirHandlers) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Fourteen values that tend to separate two implementations: both zeros, halves, a tiny
    // negative, a huge number, the infinities and NaN. A two-argument function is tried with all
    // 196 pairs.
    const double values[] = {0.0, -0.0, 0.5,    -1,    1,   2.5,  -2.5,
                             90,  1000, -1e-14, 1e300, inf, -inf, nan};
    // Also shows that at least one row has a core, so the loop cannot pass merely by skipping
    // everything.
    EXPECT_TRUE(FunctionAt(test::FunctionIndex("sqrt")).real);  // registers the catalogue
    for (int f = 0; f < FunctionCount(); ++f) {
        const RFunctionRow& row = FunctionAt(f);
        if (!row.real) continue;
        // The loop can supply one or two reals only, so a core on a row with another argument
        // count stops the test.
        ASSERT_TRUE(row.argc == 1 || row.argc == 2) << row.name;
        for (double a : values)
            for (double b : values) {
                // A one-argument function ignores b, so the other values would only repeat the
                // call. Both 0.0 and -0.0 get through, which makes two calls for each a.
                if (row.argc == 1 && b != 0) continue;
                std::vector<RValue> args = {a};
                if (row.argc == 2) args.push_back(b);
                RValue viaHandler;
                GameRandom().SetSeed(7);  // a random draw's core makes the same draw
                const std::string error = ErrorOf(row.name, args, &viaHandler);
                // Read before the seed is set back to 7, so the state the handler left can be
                // compared with the state the core leaves.
                const uint32_t seedAfterHandler = GameRandom().Seed();
                // A marker value: a core that declines must leave its output untouched, and the
                // check for that looks for 12345 again.
                double viaCore = 12345;
                GameRandom().SetSeed(7);
                const bool taken = row.real(a, row.argc == 2 ? b : 0, viaCore);
                EXPECT_TRUE(taken || !row.changesState) << row.name;
                const std::string call =
                    std::string(row.name) + " " + std::to_string(a) + " " + std::to_string(b);
                // Accepting must coincide with an empty error text, in both directions: a core may
                // neither hide an error of the handler nor decline a call that the handler
                // completes.
                EXPECT_EQ(taken, error.empty()) << call;
                if (!taken) {
                    EXPECT_EQ(viaCore, 12345) << call;
                    continue;
                }
                EXPECT_EQ(GameRandom().Seed(), seedAfterHandler) << call;
                // Compares bits because == is wrong here twice over: NaN never equals itself, and
                // -0.0 equals 0.0.
                EXPECT_EQ(std::bit_cast<uint64_t>(viaCore),
                          std::bit_cast<uint64_t>(viaHandler.Real()))
                    << call;
            }
    }
}

// Repeating two characters 2e9 times would need 4e9 bytes, and the second call asks for a field
// 3e9 wide. Both are refused with an error and the result 0.
TEST(Math, StringsLongerThanAStringCanHoldAreRefused) {
    RValue result;
    EXPECT_EQ(ErrorOf("string_repeat", {S("ab"), 2e9}, &result),
              "Error in function string_repeat().");
    EXPECT_TRUE(result.IsReal() && result.Real() == 0);
    EXPECT_EQ(ErrorOf("string_format", {1, 3e9, 0}, &result), "Error in function string_format().");
    EXPECT_TRUE(result.IsReal() && result.Real() == 0);
}

// No arguments give 0. An even count takes the lower of the two middle values, so the median of 1,
// 2, 3, 4 is 2 and not 2.5. In a mean, text adds nothing but is still counted: "7" and 4 give 4 /
// 2 = 2.
TEST(Math, StatisticsOverAnyCount) {
    ExpectRows({
        {"min", {}, 0},
        {"max", {}, 0},
        {"min", {3, 1, 2}, 1},
        {"max", {3, 1, 2}, 3},
        {"min3", {5, 3, 4}, 3},
        {"max3", {5, 3, 4}, 5},
        {"max", {S("b"), S("a"), S("c")}, S("c")},
        {"min", {S("ab"), S("a\xE9"), S("aa")}, S("aa")},  // byte-wise, high bytes last
        // The kind of the running result decides how the next argument compares.
        {"min", {S("b"), 1, S("a")}, S("a")},
        {"max", {2, S("x")}, 2},
        {"mean", {}, 0},
        {"mean", {1, 2, 6}, 3},
        {"mean", {S("7"), 4}, 2},
        {"median", {}, 0},
        {"median", {1, 2, 3, 4}, 2},
        {"median", {5, 1, 3}, 3},
        {"median", {2, 2, 1}, 2},
        {"median", {4}, 4},
    });
}

// Whole numbers print without decimals and others with two, within ten significant digits:
// 123456789.126 keeps 123456789.1 and is filled up to 123456789.10. A result that rounds to zero
// loses its minus sign, and infinities and NaN print as ERROR.
TEST(Math, ConversionsBetweenRealsAndText) {
    // In string_format the second argument is a minimum width filled with blanks on the left, and
    // the third is the number of decimals, of which the row asking for 30 gets 18. The chr rows
    // wrap the code by 256, so 321 and -191 both land on 65, and 65.5 is rounded to 66.
    ExpectRows({
        {"string", {3}, S("3")},
        {"string", {2.5}, S("2.50")},
        {"string", {1.0 / 3}, S("0.33")},
        {"string", {-2.5}, S("-2.50")},
        {"string", {-0.0}, S("0")},
        {"string", {-0.001}, S("0.00")},
        {"string", {0.005}, S("0.01")},
        {"string", {-12}, S("-12")},
        {"string", {123456789.126}, S("123456789.10")},
        {"string", {999999999.999}, S("1000000000.00")},
        {"string", {1e20}, S("100000000000000000000")},
        {"string", {-7e15}, S("-7000000000000000")},
        {"string", {9007199254740993.0}, S("9007199254740992")},
        {"string", {9199999999999998976.0}, S("9199999999999998976")},
        {"string", {9.2e18}, S("9200000000000000000")},
        {"string", {-1e19}, S("-10000000000000000000")},
        {"string", {1e15 + 0.5}, S("1000000000000000.00")},  // 10 significant digits
        {"string", {-0.5}, S("-0.50")},
        {"string", {std::nan("")}, S("ERROR")},
        {"string", {-std::numeric_limits<double>::infinity()}, S("ERROR")},
        {"string", {std::numeric_limits<double>::infinity()}, S("ERROR")},
        {"string", {S("abc")}, S("abc")},
        {"string_format", {3.14159, 8, 3}, S("   3.142")},
        {"string_format", {-1.5, 6, 2}, S(" -1.50")},
        {"string_format", {2, 0, 0}, S("2")},
        {"string_format", {2.5, 0, 0}, S("2")},
        {"string_format", {1.0 / 3, 0, 30}, S("0.333333333333333315")},
        {"string_format", {12345678901234567890.0, 0, 1}, S("12345678901234567200.0")},
        {"string_format", {std::numeric_limits<double>::infinity(), 7, 2}, S("  ERROR")},
        {"string_format", {S("ab"), 5, 1}, S("ab")},
        {"real", {S(" 12.5 ")}, 12.5},
        {"real", {S("")}, 0},
        {"real", {S(" \t\r\n")}, 0},
        {"real", {7}, 7},
        {"real", {S("1e3")}, 1000},
        {"real", {S("-.5")}, -0.5},
        {"real", {S("+3.")}, 3},
        {"real", {S("2.5E-1")}, 0.25},
        {"chr", {65}, S("A")},
        {"chr", {321}, S("A")},
        {"chr", {-191}, S("A")},
        {"chr", {65.5}, S("B")},
        {"ord", {S("A")}, 65},
        {"ord", {S("\xE9x")}, 233},
        {"ord", {S("")}, 0},
    });
    // Kept out of the table because S("\0") would be an empty text, while the result must be one
    // character long.
    EXPECT_EQ(Call("chr", {0}).Str(), std::string_view("\0", 1));
}

// Blanks around a number are accepted elsewhere, but not inside it. An exponent needs digits on
// both sides, so "1.5e" and "e5" fail, and "1e400" is well formed but too large for a double.
TEST(Math, RealRejectsWhatIsNotADecimalNumber) {
    for (const char* text :
         {"abc", "1.5e", "0x10", "inf", "nan", "1,5", ".", "-", "1e400", "1 2", "e5", "++1"}) {
        RValue result;
        EXPECT_EQ(ErrorOf("real", {RValue(text)}, &result), "Error in function real().") << text;
        EXPECT_EQ(result.Real(), 0) << text;
    }
}

// Positions out of range are treated differently by function: string_copy and string_insert move a
// start below 1 to the first character, while string_delete then changes nothing. Fractional
// positions and counts are rounded, halves to even, so 2.5 acts as 2, 0.5 as 0 and 1.5 as 2.
TEST(Math, StringEditingWithOneBasedPositions) {
    // Lengths count bytes, and case changes and letter filters touch ASCII only, so \xE9 stays as
    // it is or is dropped. Replacing does not look again at inserted text: "aaa" with "a" turned
    // into "aa" ends at six letters. Counting skips past a match, so "aa" occurs twice in "aaaa",
    // not three times.
    ExpectRows({
        {"string_length", {S("h\xE9llo")}, 5},
        {"string_length", {S("")}, 0},
        {"string_pos", {S("lo"), S("hello")}, 4},
        {"string_pos", {S("x"), S("hello")}, 0},
        {"string_pos", {S(""), S("hello")}, 0},
        {"string_pos", {S("l"), S("hello")}, 3},
        {"string_copy", {S("hello"), 2, 3}, S("ell")},
        {"string_copy", {S("hello"), 0, 2}, S("he")},
        {"string_copy", {S("hello"), -5, 2}, S("he")},
        {"string_copy", {S("hello"), 5, 10}, S("o")},
        {"string_copy", {S("hello"), 6, 1}, S("")},
        {"string_copy", {S("hello"), 2, 0}, S("")},
        {"string_copy", {S("hello"), 2.5, 2}, S("el")},
        {"string_char_at", {S("hello"), 1}, S("h")},
        {"string_char_at", {S("hello"), 0}, S("h")},
        {"string_char_at", {S("hello"), 6}, S("")},
        {"string_delete", {S("hello"), 2, 2}, S("hlo")},
        {"string_delete", {S("hello"), 0, 2}, S("hello")},
        {"string_delete", {S("hello"), 6, 1}, S("hello")},
        {"string_delete", {S("hello"), 4, 10}, S("hel")},
        {"string_delete", {S("hello"), 2, -1}, S("hello")},
        {"string_insert", {S("XY"), S("hello"), 1}, S("XYhello")},
        {"string_insert", {S("XY"), S("hello"), -3}, S("XYhello")},
        {"string_insert", {S("XY"), S("hello"), 3}, S("heXYllo")},
        {"string_insert", {S("XY"), S("hello"), 6}, S("helloXY")},
        {"string_insert", {S("XY"), S("hello"), 99}, S("helloXY")},
        {"string_lower", {S("AbC-\xC9z")}, S("abc-\xC9z")},
        {"string_upper", {S("AbC-\xE9z")}, S("ABC-\xE9Z")},
        {"string_repeat", {S("ab"), 3}, S("ababab")},
        {"string_repeat", {S("ab"), 0.5}, S("")},
        {"string_repeat", {S("ab"), 1.5}, S("abab")},
        {"string_repeat", {S("ab"), -2}, S("")},
        {"string_letters", {S("a1-B2\xE9")}, S("aB")},
        {"string_digits", {S("a1-B2\xE9")}, S("12")},
        {"string_lettersdigits", {S("a1-B2\xE9")}, S("a1B2")},
        {"string_replace", {S("aXbXc"), S("X"), S("--")}, S("a--bXc")},
        {"string_replace_all", {S("aXbXc"), S("X"), S("--")}, S("a--b--c")},
        {"string_replace_all", {S("aaa"), S("a"), S("aa")}, S("aaaaaa")},
        {"string_replace_all", {S("aAa"), S("a"), S("b")}, S("bAb")},
        {"string_replace", {S("abc"), S(""), S("z")}, S("abc")},
        {"string_replace", {S("abc"), S("q"), S("z")}, S("abc")},
        {"string_count", {S("aa"), S("aaaa")}, 2},
        {"string_count", {S("ab"), S("xabyab")}, 2},
        {"string_count", {S(""), S("abc")}, 0},
    });
}

// Angles are degrees counted counterclockwise on a screen whose y grows downward, so a target
// straight below lies at 270. Components very close to an integer snap to it: the tiny remainder
// of 10 * cos(90) becomes 0.
TEST(Math, DistanceDirectionAndVectorComponents) {
    ExpectRows({
        {"point_distance", {0, 0, 3, 4}, 5},
        {"point_direction", {0, 0, 0, 10}, 270},
        {"point_direction", {0, 0, 10, -10}, 45},
        {"point_direction", {0, 0, 10, 10}, 315},
        {"point_direction", {0, 0, -1, 0}, 180},
        {"point_direction", {5, 5, 5, 5}, 0},
        {"point_direction", {0, 0, 0, -5}, 90},
        {"point_direction", {0, 0, 3, 0}, 0},
        {"lengthdir_x", {10, 90}, 0},
        {"lengthdir_y", {10, 90}, -10},
        {"lengthdir_y", {10, 0}, 0},  // +0, not -0
        {"lengthdir_x", {10, 180}, -10},
        {"lengthdir_x", {3, 60}, 1.5000000000000004},  // far enough from an integer: kept
    });
    // Neighbouring doubles near 7 are about 9e-16 apart, so this tolerance lets the last bit
    // differ by one step.
    EXPECT_NEAR(Call("lengthdir_x", {10, 45}).Real(), 7.0710678118654755, 1e-15);
}

// The expected numbers form one chain: a draw starts from the seed the previous one left. Adding,
// removing or reordering a draw changes the values after it.
TEST(Random, FollowsTheSeedExactly) {
    Call("random_set_seed", {12345});
    EXPECT_EQ(Call("random_get_seed").Real(), 12345);
    EXPECT_EQ(Call("irandom", {3}).Real(), 1);
    EXPECT_EQ(Call("random", {1}).Real(), 0.2893544191028923);
    EXPECT_EQ(Call("irandom_range", {5, 8}).Real(), 5);
    EXPECT_EQ(Call("irandom", {1e12}).Real(), 553610072704);  // counts beyond 32 bits
    EXPECT_EQ(Call("choose", {S("a"), S("b"), 7}).Str(), "b");
    EXPECT_EQ(Call("random_get_seed").Real(), -1573353766);  // read back as signed 32-bit

    // A seed is reduced to 32 bits: 4294967296 + 5 leaves 5. A negative seed survives the round
    // trip because it is read back as signed.
    Call("random_set_seed", {4294967296.0 + 5});
    EXPECT_EQ(GameRandom().Seed(), 5u);
    Call("random_set_seed", {-1});
    EXPECT_EQ(Call("random_get_seed").Real(), -1);
}

TEST(Random, SameSeedSameSequenceAndValuesInRange) {
    // Adds three values per round, so the list holds 600 numbers and the position modulo 3 tells
    // which function made one.
    auto draw = [] {
        std::vector<double> values;
        for (int i = 0; i < 200; ++i) {
            values.push_back(Call("irandom", {3}).Real());
            values.push_back(Call("random_range", {-2, 2}).Real());
            // The fractional bounds act as if rounded down, -1.5 to -2 and 1.9 to 1, which gives
            // the four values expected below.
            values.push_back(Call("irandom_range", {-1.5, 1.9}).Real());
        }
        return values;
    };
    Call("random_set_seed", {99});
    const std::vector<double> first = draw();
    Call("random_set_seed", {99});
    EXPECT_EQ(draw(), first);

    std::set<double> irandoms, ranged;
    for (size_t i = 0; i < first.size(); i += 3) {
        irandoms.insert(first[i]);
        // The upper bound of random_range is excluded.
        EXPECT_TRUE(first[i + 1] >= -2 && first[i + 1] < 2) << first[i + 1];
        ranged.insert(first[i + 2]);
    }
    // Comparing whole sets demands that the possible values turn up and that no other does. The
    // fixed seed makes the outcome repeatable.
    EXPECT_EQ(irandoms, (std::set<double>{0, 1, 2, 3}));
    EXPECT_EQ(ranged, (std::set<double>{-2, -1, 0, 1}));
}

// A single argument leaves nothing to pick, yet the generator still advances; only a call without
// arguments leaves the seed alone.
TEST(Random, ChooseKeepsTheKindAndCountsZeroArguments) {
    Call("random_set_seed", {1});
    EXPECT_EQ(Call("choose").Real(), 0);
    EXPECT_EQ(GameRandom().Seed(), 1u);  // no step without arguments
    const RValue only = Call("choose", {S("x")});
    EXPECT_TRUE(only.IsString());
    EXPECT_EQ(only.Str(), "x");
    EXPECT_NE(GameRandom().Seed(), 1u);
}

TEST(Misc, ShowDebugMessageWritesOneLine) {
    // Capturing must begin before the call and ends when the text is fetched.
    testing::internal::CaptureStdout();
    Call("show_debug_message", {S("hello world")});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello world\n");
}

}  // namespace
}  // namespace qr
