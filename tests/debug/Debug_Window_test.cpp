// The debug window of a windowed run: opened beside the game window, drawn after
// the steps and closed cleanly (the tests run on SDL's offscreen driver).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    status = pclose(p);
    return out;
}

TEST(DebugWindow, OpensDrawsAndClosesInAWindowedRun) {
    const fs::path project = fs::path(QR_SOURCE_DIR) / "tests/games/debug_console";
    std::string folder = (fs::temp_directory_path() / "qr_debug_window_XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string game = folder + "/debug.game";
    const std::string bin = std::string(QR_BINARY_DIR) + "/bin/";
    int status = 0;
    RunCommand("'" + bin + "qpack' build '" + project.string() + "' -o '" + game + "' 2>&1",
               status);
    ASSERT_EQ(status, 0);
    // The dummy audio driver, so that no "no sound device" message waits for a person.
    const std::string out =
        RunCommand("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + bin +
                       "qrunner' --seed 1 --steps 12 --debug-commands '" +
                       (fs::path(QR_SOURCE_DIR) / "tests/debug/window_commands.txt").string() +
                       "' '" + game + "' 2>&1",
                   status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("debug: obj_counter.steps = 3\n"), std::string::npos) << out;
    fs::remove_all(folder);
}

}  // namespace
