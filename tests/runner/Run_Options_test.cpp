/*
 * Checks how ParseRunOptions divides a command line into runner options, the game file and the
 * game's own parameters, and the exact error text for each bad line. The first word that is not an
 * option names the game, and what follows it goes to the game unread, even if it looks like an
 * option.
 */
#include "runner/Run_Options.h"

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(Options, Table) {
    std::string error;
    auto o = ParseRunOptions(
        {"--headless", "--steps", "10", "--seed", "-3", "game.exe", "--x", "y"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(*o->steps, 10);
    // A negative seed wraps to its 32-bit pattern, here 4294967293.
    EXPECT_EQ(*o->seed, uint32_t(-3));
    EXPECT_EQ(o->gameFile, "game.exe");
    EXPECT_EQ(o->gameParameters, (std::vector<std::string>{"--x", "y"}));

    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"--steps"}, "option --steps needs a value"},
        {{"--steps", "-1"}, "--steps takes a whole number of 0 or more, not '-1'"},
        {{"--steps", "1x"}, "--steps takes a whole number of 0 or more, not '1x'"},
        {{"--seed", "99999999999"}, "--seed takes a 32-bit whole number, not '99999999999'"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--replay"}, "option --replay needs a value"},
        {{"--headless", "--record"}, "option --record needs a value"},
        {{"--audio-out"}, "option --audio-out needs a value"},
    };
    for (const auto& [args, message] : bad) {
        // Cleared so that the message of the previous row cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(ParseRunOptions(args, error));
        EXPECT_EQ(error, message);
    }
    auto k = ParseRunOptions({"--keep-cwd", "--screenshot", "a.png", "--replay", "in.txt",
                              "--record", "out.txt", "--audio-out", "mix.wav", "--", "-game-"},
                             error);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->replay, "in.txt");
    EXPECT_EQ(k->record, "out.txt");
    EXPECT_TRUE(k->keepCwd);
    EXPECT_EQ(k->screenshot, "a.png");
    EXPECT_EQ(k->audioOut, "mix.wav");
    // After "--" every word is a game parameter, so "-game-" is not taken as the game file.
    EXPECT_TRUE(k->gameFile.empty());
    EXPECT_EQ(k->gameParameters, std::vector<std::string>{"-game-"});
}

}  // namespace
}  // namespace qr
