// Builds every game project under tests/games with qpack, plays it with
// `qrunner --headless --seed 1` and the options in its run.txt, and compares
// what it printed (standard output and standard error together) with its
// expected.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kGames = fs::path(QR_SOURCE_DIR) / "tests" / "games";
const fs::path kBin = fs::path(QR_BINARY_DIR) / "bin";

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// Runs a shell command line made of quoted paths and fixed options; returns its output.
std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    status = pclose(p);
    return out;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

std::vector<std::string> GameNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kGames))
        if (e.is_directory() && fs::exists(e.path() / "expected.txt")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class GameRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GameRun, PrintsWhatItExpects) {
    const fs::path project = kGames / GetParam();
    const fs::path work = fs::path(QR_BINARY_DIR) / "games_work" / GetParam();
    fs::remove_all(work);
    fs::create_directories(work);
    int status = 0;
    const std::string built =
        RunCommand(Quote(kBin / "qpack") + " build " + Quote(project) + " -o " + Quote(work / "game.game") + " 2>&1", status);
    ASSERT_EQ(status, 0) << built;
    const std::string options = Trimmed(ReadFile(project / "run.txt"));
    const std::string output = RunCommand("cd " + Quote(work) + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                       Quote(kBin / "qrunner") + " --headless --seed 1 " + options +
                                       " game.game 2>&1",
                                   status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Trimmed(output), Trimmed(ReadFile(project / "expected.txt")));
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Games, GameRun, ::testing::ValuesIn(GameNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
