// The end of a run: in debug mode the runner waits for the game to stop
// running, since the main loop may return while the game is paused.
#include "runner/Run_Game.h"

#include <gtest/gtest.h>

#include "data/Game_Data.h"

namespace qr {
namespace {

TEST(RunEnd, DebugModeWaitsUntilTheGameNoLongerRuns) {
    struct Row {
        bool debugMode;
        int runningFor;  // times the flag answers true
        int asked;       // times it is read
    } rows[] = {{true, 2, 3}, {true, 0, 1}, {false, 5, 0}};
    for (const Row& row : rows) {
        Game().debugMode = row.debugMode;
        int asked = 0;
        RunHooks().gameRunning = [&] { return asked++ < row.runningFor; };
        AwaitGameEnd();
        EXPECT_EQ(asked, row.asked) << row.debugMode << " " << row.runningFor;
    }
    RunHooks().gameRunning = nullptr;
    Game().debugMode = false;
}

}  // namespace
}  // namespace qr
