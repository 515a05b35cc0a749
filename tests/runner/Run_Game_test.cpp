// The end of a run: in debug mode the runner waits for the game to stop
// running, since the main loop may return while the game is paused; and the
// runner's look at its own executable for appended game data.
#include "runner/Run_Game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "data/Game_Data.h"

namespace qr {
namespace {

// The flag answers true `g_runningFor` times; `g_asked` counts the reads.
int g_runningFor = 0;
int g_asked = 0;
bool Running() {
    return g_asked++ < g_runningFor;
}

TEST(RunEnd, DebugModeWaitsUntilTheGameNoLongerRuns) {
    struct Row {
        bool debugMode;
        int runningFor;  // times the flag answers true
        int asked;       // times it is read
    } rows[] = {{true, 2, 3}, {true, 0, 1}, {false, 5, 0}};
    for (const Row& row : rows) {
        Game().debugMode = row.debugMode;
        g_asked = 0;
        g_runningFor = row.runningFor;
        RunHooks().gameRunning = Running;
        AwaitGameEnd();
        EXPECT_EQ(g_asked, row.asked) << row.debugMode << " " << row.runningFor;
    }
    RunHooks().gameRunning = nullptr;
    Game().debugMode = false;
}

// A magic at a scanned offset is game data only with the format version after it.
TEST(RunStart, AppendedGameDataNeedsItsVersionAfterTheMagic) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "qr_has_game_data.bin";
    struct Row {
        int32_t after;  // the 4 bytes after the magic
        bool found;
    } rows[] = {{kFormatVersion, true}, {0, false}, {kFormatVersion + 1, false}};
    for (const Row& row : rows) {
        std::vector<char> bytes(kFirstMagicOffset + 2 * kMagicOffsetStep, 0);
        const int32_t header[2] = {kGameMagic, row.after};
        std::memcpy(&bytes[kFirstMagicOffset + kMagicOffsetStep], header, 8);
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        EXPECT_EQ(HasGameData(file.string()), row.found) << row.after;
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace qr
