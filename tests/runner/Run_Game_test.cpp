// The end of a run: in debug mode the runner waits for the game to stop
// running, since the main loop may return while the game is paused.
#include "runner/Run_Game.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qr
