// Builds every game project under tests/games with qpack, plays it with
// `qrunner --headless --seed 1` and the options in its run.txt, and compares
// what it printed (standard output and standard error together) with its
// expected.txt.
#include <gtest/gtest.h>

#include <sys/wait.h>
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

std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

std::vector<std::string> GameNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kGames))
        if (e.is_directory() && fs::exists(e.path() / "expected.txt"))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds `project` with qpack into `game`; returns qpack's output.
std::string PackGame(const fs::path& project, const fs::path& game, int& status) {
    return RunCommand(
        Quote(kBin / "qpack") + " build " + Quote(project) + " -o " + Quote(game) + " 2>&1",
        status);
}

// A new, empty folder under the build's games_work.
fs::path FreshWorkFolder(const std::string& name) {
    const fs::path work = fs::path(QR_BINARY_DIR) / "games_work" / name;
    fs::remove_all(work);
    fs::create_directories(work);
    return work;
}

class GameRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GameRun, PrintsWhatItExpects) {
    const fs::path project = kGames / GetParam();
    const fs::path work = FreshWorkFolder(GetParam());
    int status = 0;
    const std::string built = PackGame(project, work / "game.game", status);
    ASSERT_EQ(status, 0) << built;
    // {project} in run.txt names the project folder (input recordings kept there).
    std::string options = Trimmed(ReadFile(project / "run.txt"));
    for (size_t at; (at = options.find("{project}")) != std::string::npos;)
        options.replace(at, 9, Quote(project));
    const std::string output = RunCommand(
        "cd " + Quote(work) + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
            Quote(kBin / "qrunner") + " --headless --seed 1 " + options + " game.game 2>&1",
        status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Trimmed(output), Trimmed(ReadFile(project / "expected.txt")));
    fs::remove_all(work);
}

// Plays input_events headless from `replay`, recording to `record` when given.
std::string PlayInputEvents(const fs::path& work, const std::string& replay,
                            const std::string& record, int& status) {
    std::string built = PackGame(kGames / "input_events", work / "game.game", status);
    if (status != 0) return built;
    const std::string recording = record.empty() ? "" : " --record " + Quote(work / record);
    return RunCommand("cd " + Quote(work) + " && " + Quote(kBin / "qrunner") +
                          " --headless --seed 1 --steps 12" + " --replay " + replay + recording +
                          " game.game 2>&1",
                      status);
}

TEST(Replay, ARecordingOfAReplayPlaysTheSameGame) {
    const fs::path work = FreshWorkFolder("replay_round_trip");
    int status = 0;
    const std::string first =
        PlayInputEvents(work, Quote(kGames / "input_events" / "replay.txt"), "again.txt", status);
    ASSERT_EQ(status, 0) << first;
    const std::string second = PlayInputEvents(work, Quote(work / "again.txt"), "", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Trimmed(first), Trimmed(ReadFile(kGames / "input_events" / "expected.txt")));
    fs::remove_all(work);
}

TEST(Replay, ABadRecordingStopsTheRunnerWithItsLine) {
    const fs::path work = FreshWorkFolder("replay_bad");
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "line 1: not an input recording (the file is empty)"},
        {"qrunner input 2\n",
         "line 1: not an input recording (the first line must be 'qrunner input 1')"},
        {"qrunner input 1\n3 key_down 65\n2 key_up 65\n", "line 3: steps must not go back"},
        {"qrunner input 1\n\n# fine\n1 jump 3\n", "line 4: unknown event 'jump'"},
        {"qrunner input 1\n1 key_down 300\n",
         "line 2: key_down takes a whole number from 0 to 255"},
    };
    for (const auto& c : cases) {
        std::ofstream(work / "bad.txt", std::ios::binary) << c.text;
        int status = 0;
        const std::string out = PlayInputEvents(work, Quote(work / "bad.txt"), "", status);
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.text;
        EXPECT_EQ(Trimmed(out), "qrunner: " + (work / "bad.txt").string() + " " + c.message);
    }
    int status = 0;
    const std::string out = PlayInputEvents(work, Quote(work / "missing.txt"), "", status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(Trimmed(out),
              "qrunner: " + (work / "missing.txt").string() + ": cannot read the input recording");
    fs::remove_all(work);
}

// The demo in games/ plays its recorded replay through both rooms to the win.
TEST(Demo, ItsReplayCollectsEveryGem) {
    const fs::path demo = fs::path(QR_SOURCE_DIR) / "games" / "demo";
    const fs::path work = FreshWorkFolder("demo");
    int status = 0;
    const std::string built = PackGame(demo, work / "demo.game", status);
    ASSERT_EQ(status, 0) << built;
    const std::string out =
        RunCommand("cd " + Quote(work) + " && " + Quote(kBin / "qrunner") +
                       " --headless --seed 1 --steps 1160 --screenshot end.png --replay " +
                       Quote(demo / "demo.replay") + " demo.game 2>&1",
                   status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(
        Trimmed(out),
        "Level 1: score 0, lives 3\nLevel 2: score 100, lives 3\nEvery gem is yours! Score: 210");
    EXPECT_TRUE(fs::exists(work / "end.png"));
    fs::remove_all(work);
}

// The action game in games/ holds no code, and its recording takes every
// crystal: the game then writes its picture of the win and ends by itself.
TEST(Demo, TheActionGameIsWonByItsRecording) {
    const fs::path game = fs::path(QR_SOURCE_DIR) / "games" / "crystal";
    for (const auto& e : fs::directory_iterator(game / "objects")) {
        const std::string text = ReadFile(e.path());
        EXPECT_EQ(text.find("code"), std::string::npos) << e.path();
        EXPECT_NE(e.path().extension(), ".qsl") << e.path();
    }
    const fs::path work = FreshWorkFolder("crystal");
    int status = 0;
    const std::string built = PackGame(game, work / "crystal.game", status);
    ASSERT_EQ(status, 0) << built;
    const std::string out = RunCommand("cd " + Quote(work) + " && " + Quote(kBin / "qrunner") +
                                           " --headless --seed 1 --steps 400 --replay " +
                                           Quote(game / "crystal.replay") + " crystal.game 2>&1",
                                       status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Trimmed(out), "");
    EXPECT_TRUE(fs::exists(work / "crystal_won.png"));
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Games, GameRun, ::testing::ValuesIn(GameNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
