/*
 * Checks the conversions between numbers, text and encodings on values picked for their edge
 * cases: code page text against UTF-8, reals rounded to integers, the short route for printing
 * whole reals, and the random sequence. Most expectations are fixed results; the whole-number
 * printer is instead compared with two independent routes over a large set of generated values.
 */
#include "support/Support_Text.h"
#include "support/Support_Random.h"
#include "support/Support_Real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace qr {
namespace {

TEST(Text, CodePageRoundTrip) {
    const std::string cp = "A\x80\xE9\xFF";  // A, euro sign, e-acute, y-diaeresis
    const std::string utf8 = CodePageToUtf8(cp);
    EXPECT_EQ(utf8, "A\xE2\x82\xAC\xC3\xA9\xC3\xBF");
    EXPECT_EQ(Utf8ToCodePage(utf8), cp);
    EXPECT_EQ(Utf8ToCodePage("\xE4\xB8\xAD"), "?");  // not in the code page
    // E9 opens a three-byte UTF-8 sequence, but x cannot continue one, so the text is not valid
    // UTF-8.
    EXPECT_EQ(Utf8ToCodePage("\xE9x"), "\xE9x");     // invalid UTF-8 passes as bytes
    EXPECT_TRUE(EqualsNoCase("D3DX8.dll", "d3dx8.DLL"));
}

TEST(Real, RoundsTiesToEvenWithoutUndefinedBehaviour) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, int64_t>> rows = {{2.5, 2},
                                                          {3.5, 4},
                                                          {-2.5, -2},
                                                          {0.49999999999999994, 0},
                                                          {1e300, INT64_MAX},
                                                          {-inf, INT64_MIN},
                                                          {std::nan(""), 0},
                                                          {-0.5, 0},
                                                          {1.5, 2},
                                                          {-1.5, -2},
                                                          {4503599627370495.5, 4503599627370496},
                                                          {-4503599627370494.5, -4503599627370494},
                                                          {4503599627370497.0, 4503599627370497},
                                                          {-9007199254740993.0, -9007199254740992}};
    for (auto [in, out] : rows) EXPECT_EQ(RealToInt64(in), out) << in;
    // The 32-bit conversion keeps the low 32 bits instead of stopping at a limit: 2^32 + 5 becomes
    // 5.
    EXPECT_EQ(RealToInt32(4294967296.0 + 5), 5);
    EXPECT_EQ(Wrap32(int64_t(1) << 31), INT32_MIN);
}

// The whole-number text must be exactly what the general routes print: the
// integer conversion's decimal text, and the same digits as "%.0f".
TEST(Text, WholeRealsPrintLikeTheGeneralRoute) {
    // 9199999999999998976 is 9.2e18 - 1024, the nearest double below 9.2e18. It must still print,
    // while 9.2e18 itself is among the refused values further down.
    std::vector<double> whole = {0,
                                 -0.0,
                                 1,
                                 -1,
                                 9,
                                 10,
                                 -10,
                                 99,
                                 100,
                                 1e15,
                                 -1e15,
                                 1e15 + 1,
                                 9007199254740992.0,
                                 9007199254740994.0,
                                 -9007199254740994.0,
                                 9199999999999998976.0,
                                 -9199999999999998976.0};
    for (double x = -3000; x <= 3000; x += 1) whole.push_back(x);
    // Powers of two and their neighbours, up to 2^62. Above 2^53 adding or taking 1 may round back
    // to p, which is still a whole number.
    for (double p = 1; p < 9.2e18; p *= 2) whole.insert(whole.end(), {p, -p, p - 1, 1 - p, p + 1});
    for (double p = 1; p < 9.2e18; p *= 10) whole.insert(whole.end(), {p, -p, p - 1, 1 - p});
    char buffer[kWholeRealTextSize];
    for (double x : whole) {
        const std::string text(WholeRealText(x, buffer));
        EXPECT_EQ(text, std::to_string(RealToInt64(x))) << x;
        char printed[64];
        // Negative zero compares equal to 0 and is replaced here, since "%.0f" would print it as
        // "-0" while the expected text is "0".
        std::snprintf(printed, sizeof printed, "%.0f", x == 0 ? 0.0 : x);
        EXPECT_EQ(text, printed) << x;
    }
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions, magnitudes from 9.2e18 up, infinities and NaN give an empty text, which tells the
    // caller that this route does not apply.
    for (double x : {0.5, -0.5, 2.5, -1.5, 1e15 + 0.5, 4503599627370495.5, 1e-300, -1e-300, 9.2e18,
                     -9.2e18, 1e19, 1e300, inf, -inf, std::nan("")})
        EXPECT_EQ(WholeRealText(x, buffer), "") << x;
}

TEST(Random, SequenceFromFixedSeed) {
    CRandom r(0);
    // The next seed is seed * 134775813 + 1 mod 2^32, so seed 0 gives 1 and then 134775814.
    EXPECT_EQ(r.Next(), 1u);
    EXPECT_EQ(r.Next(), 134775814u);
    CRandom a(42), b(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Below(4), b.Below(4));
    CRandom c(0xFFFFFFFFu);  // next seed is 0xFFFFFFFF * 134775813 + 1 mod 2^32
    // Below(n) scales the new seed to the range by taking the high half of a 64-bit product. Here
    // the seed is 4160191484, and times 10 over 2^32 is 9.68, so the answer is 9.
    EXPECT_EQ(c.Below(10),
              uint32_t((uint64_t(uint32_t(0xFFFFFFFFu * 134775813u + 1u)) * 10) >> 32));
    EXPECT_LT(CRandom(7).Real(), 1.0);
}

}  // namespace
}  // namespace qr
