// The high-score table: the stored entry's codec and the insertion rule, on an
// in-memory registry.
#include <gtest/gtest.h>

#include <climits>

#include "data/Game_Data.h"
#include "library/Run_Score.h"
#include "platform/Platform_Registry.h"

namespace qr {
namespace {

TEST(ScoreEntry, ComesBackExactlyAndStaysLetters) {
    struct Case {
        std::string name;
        int32_t score, gameId;
    } cases[] = {
        {"player", 5, 1234},
        {"neg", -5, 1234},
        {"", 0, 0},
        {"zero id", -1, 0},
        {"low", INT32_MIN, 7},
        {"high", INT32_MAX, -3},
        {"\xE9t\xE9", 256, 99999},
        {"big id", -70000, INT32_MAX},
    };
    for (const Case& c : cases) {
        const std::string stored = EncodeScoreEntry(c.name, c.score, c.gameId);
        // An entry is 16 fixed bytes followed by the name, each byte written as two letters, so
        // even an empty name takes 32.
        EXPECT_EQ(stored.size(), 2 * (16 + c.name.size())) << c.name;
        EXPECT_EQ(stored.find_first_not_of("ABCDEFGHIJKLMNOP"), std::string::npos) << c.name;
        // Decoding needs the game id that was used for encoding.
        const RScoreRow row = DecodeScoreEntry(stored, c.gameId, "<nobody>");
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(row.score, c.score) << c.name;
    }
}

TEST(ScoreEntry, NonNegativeScoresKeepTheirStoredForm) {
    // Score 1, no name, game id 0: byte i-1 becomes (b + i) mod 256.
    std::string expected;
    // The score's low byte comes first, so only i = 1 gets the extra 1. That gives b = 2, written
    // "AC"; i = 16 gives b = 16, written "BA". No value here reaches 256, so the remainder is left
    // out.
    for (int i = 1; i <= 16; ++i) {
        const int b = (i == 1 ? 1 : 0) + i;
        expected += char('A' + b / 16);
        expected += char('A' + b % 16);
    }
    EXPECT_EQ(EncodeScoreEntry("", 1, 0), expected);
}

TEST(ScoreEntry, LongNamesAreCutAndMalformedEntriesReadAsNobody) {
    const std::string name(300, 'x');
    EXPECT_EQ(DecodeScoreEntry(EncodeScoreEntry(name, 9, 4), 4, "-").name,
              std::string(kScoreNameLimit, 'x'));
    const std::string good = EncodeScoreEntry("ab", 9, 4);
    // The good entry has 2 * (16 + 2) = 36 letters. The bad ones are empty, one letter short of
    // the 32 fixed ones, and of odd length, which leaves half a pair at the end.
    for (const std::string& bad :
         {std::string(), good.substr(0, 31), good.substr(0, good.size() - 1)}) {
        const RScoreRow row = DecodeScoreEntry(bad, 4, "nobody");
        EXPECT_EQ(row.name, "nobody");
        EXPECT_EQ(row.score, 0);
    }
    // Only the stored pairs are decoded: a short entry gives a short name.
    EXPECT_EQ(DecodeScoreEntry(good.substr(0, 34), 4, "-").name, "a");
}

class ScoreTable : public ::testing::Test {
protected:
    // Each test starts with an empty registry and the default look, both of which are global. The
    // game id is part of the key the scores are stored under, so the path ending in 77 further
    // down has to match it.
    void SetUp() override {
        SetRegistry(OpenRegistryMemory());
        Game().gameId = 77;
        ScoreLook() = RScoreLook{};
    }
    void TearDown() override { SetRegistry(nullptr); }
};

TEST_F(ScoreTable, FreshTableReadsAsNobodyAndInsertsBelowEqualScores) {
    EXPECT_EQ(ScoreRank(1).name, "<nobody>");
    // Insertion returns the rank from 1 to 10, or -1 when the score does not enter. A new score
    // goes below equal ones, so 0 cannot displace the zeros of a fresh table.
    EXPECT_EQ(ScoreInsert("neg", -5), -1);  // every fresh rank holds 0
    EXPECT_EQ(ScoreInsert("zero", 0), -1);
    EXPECT_EQ(ScoreInsert("older", 10), 1);
    EXPECT_EQ(ScoreInsert("newer", 10), 2);
    EXPECT_EQ(ScoreInsert("best", 20), 1);
    EXPECT_EQ(ScoreRank(2).name, "older");
    EXPECT_EQ(ScoreRank(3).name, "newer");
    // Each score beats all earlier ones and enters at rank 1. After ten of them rank 1 holds 109,
    // rank 10 holds 100, and the three older entries have dropped out.
    for (int i = 0; i < 10; ++i) ScoreInsert("n", 100 + i);
    EXPECT_EQ(ScoreRank(10).score, 100);
    // It ties with rank 10 and would belong below it, where the table ends.
    EXPECT_EQ(ScoreInsert("late", 100), -1);
    // Ranks outside 1 to 10 are no error; they read as an empty row.
    EXPECT_EQ(ScoreRank(0).name, "<nobody>");
    EXPECT_EQ(ScoreRank(11).score, 0);
}

TEST_F(ScoreTable, NegativeScoresSurviveTheRegistry) {
    // Rank 10 holds a score below -5, so -5 enters there and reads back unchanged.
    TheRegistry().WriteValue(REGROOT_CURRENT_USER, "\\Software\\Quillon\\Scores\\77", "Rank10",
                             RegistryValue::String(EncodeScoreEntry("floor", -100, 77)));
    // Ranks 1 to 9 still read as 0 and stay above -5, which leaves only rank 10.
    EXPECT_EQ(ScoreInsert("minus five", -5), 10);
    EXPECT_EQ(ScoreRank(10).name, "minus five");
    EXPECT_EQ(ScoreRank(10).score, -5);
}

TEST_F(ScoreTable, ClearedRowsKeepTheNobodyTextTheyWereStoredWith) {
    ScoreClear();
    ScoreLook().nobody = "(none)";
    // Clearing wrote the old text into the ten rows. Rank 11 has no stored row, so it shows the
    // text set at the time of reading.
    EXPECT_EQ(ScoreRank(5).name, "<nobody>");
    EXPECT_EQ(ScoreRank(11).name, "(none)");
}

}  // namespace
}  // namespace qr

#include "library/Function_Call.h"

namespace qr {
namespace {

TEST_F(ScoreTable, FontStyleOutsideZeroToThreeKeepsTheStyle) {
    test::Call("highscore_set_font", {RValue("Arial"), RValue(14.0), RValue(2.0)});
    // Style 7 is out of range and leaves 2 in place, while the name and the size, rounded from 9.6
    // to 10, still change.
    test::Call("highscore_set_font", {RValue("Courier"), RValue(9.6), RValue(7.0)});
    EXPECT_EQ(ScoreLook().style.fontName, "Courier");
    EXPECT_EQ(ScoreLook().style.fontSize, 10);
    EXPECT_EQ(ScoreLook().style.fontStyle, 2);
    test::Call("highscore_add", {RValue("typed"), RValue(7.5)});  // rounded to 8
    EXPECT_EQ(test::Call("highscore_value", {RValue(1.0)}).Real(), 8.0);
    EXPECT_EQ(test::Call("highscore_name", {RValue(1.0)}).String(), "typed");
    EXPECT_EQ(test::Call("highscore_name", {RValue(11.0)}).String(), "<nobody>");
}

}  // namespace
}  // namespace qr
