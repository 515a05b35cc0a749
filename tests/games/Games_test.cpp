// Builds every game project under tests/games with qpack, plays it with
// `qrunner --headless --seed 1` and the options in its run.txt, and compares
// what it printed (standard output and standard error together) with its
// expected.txt. The runner's exit status must be 0, or the number in the
// folder's exit.txt.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The programs are taken from the build tree's bin folder, so qpack and qrunner must be built
// before these tests run.
const fs::path kGames = fs::path(QR_SOURCE_DIR) / "tests" / "games";
const fs::path kBin = fs::path(QR_BINARY_DIR) / "bin";

// Binary mode keeps line ends as they are in the file. A file that cannot be opened reads as
// empty, so a game without run.txt simply gets no extra options.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Cuts only the end of the text, so a missing last newline does not matter, while leading blanks
// and line ends inside the text still count.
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
    // The output is read to its end before pclose waits for the shell. The status is a wait
    // status, not an exit code: an exit with 2 usually arrives as 512, which is why the tests
    // compare it with 0 or take it apart with WEXITSTATUS.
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
    // A test stopped by an ASSERT leaves its folder behind, so it is emptied here, before use.
    // Tests that may run at the same time need different names.
    fs::remove_all(work);
    fs::create_directories(work);
    return work;
}

// The parameter is a game's folder name under kGames. It also names the work folder and the test.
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
    const std::string exit =
        fs::exists(project / "exit.txt") ? ReadFile(project / "exit.txt") : "0";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::stoi(exit));
    EXPECT_EQ(Trimmed(output), Trimmed(ReadFile(project / "expected.txt")));
    fs::remove_all(work);
}

// Every game the tests build comes back from `unpack` as a project that builds
// to the same bytes.
TEST_P(GameRun, UnpackThenBuildGivesTheSameBytes) {
    const fs::path work = FreshWorkFolder(GetParam() + "_unpack");
    int status = 0;
    const std::string built = PackGame(kGames / GetParam(), work / "a.game", status);
    ASSERT_EQ(status, 0) << built;
    const std::string unpacked =
        RunCommand(Quote(kBin / "qpack") + " unpack " + Quote(work / "a.game") + " -o " +
                       Quote(work / "project") + " 2>&1",
                   status);
    ASSERT_EQ(status, 0) << unpacked;
    const std::string rebuilt = PackGame(work / "project", work / "b.game", status);
    ASSERT_EQ(status, 0) << rebuilt;
    EXPECT_TRUE(ReadFile(work / "a.game") == ReadFile(work / "b.game"));
    fs::remove_all(work);
}

// `qrunner FOLDER` builds the project in memory and plays it as its game file
// plays; a project that does not build names the fault and plays nothing.
TEST(ProjectFolder, PlaysAsItsGameFileAndRefusesBrokenCode) {
    const fs::path work = FreshWorkFolder("project_folder");
    int status = 0;
    const std::string played =
        RunCommand(Quote(kBin / "qrunner") + " --headless --seed 1 --steps 9 " +
                       Quote(kGames / "step_quiet") + " 2>&1",
                   status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Trimmed(played), Trimmed(ReadFile(kGames / "step_quiet" / "expected.txt")));

    fs::copy(kGames / "error_abort", work / "broken", fs::copy_options::recursive);
    std::ofstream(work / "broken" / "objects" / "obj_failing.step.qsl") << "n += ;\n";
    const std::string refused = RunCommand(
        Quote(kBin / "qrunner") + " --headless " + Quote(work / "broken") + " 2>&1", status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string error =
        "objects/obj_failing.step.qsl:1:6: error: Unexpected symbol in expression. (object "
        "obj_failing, step event)";
    EXPECT_EQ(Trimmed(refused), (work / "broken").string() + "/" + error +
                                    "\nmessage: The project " + (work / "broken").string() +
                                    " cannot be played:\\n" + error);
    fs::remove_all(work);
}

// qpack new makes a project that plays as it stands, and builds into a game file.
TEST(ProjectFolder, ANewProjectPlays) {
    const fs::path work = FreshWorkFolder("project_new");
    int status = 0;
    const std::string made =
        RunCommand("cd " + Quote(work) + " && " + Quote(kBin / "qpack") + " new hop 2>&1", status);
    ASSERT_EQ(WEXITSTATUS(status), 0) << made;
    const std::string played = RunCommand(
        Quote(kBin / "qrunner") + " --headless --steps 3 " + Quote(work / "hop") + " 2>&1", status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(played, "hop has started\n");
    EXPECT_EQ(PackGame(work / "hop", work / "hop.game", status), "");
    EXPECT_EQ(status, 0);
    RunCommand(Quote(kBin / "qpack") + " new hop -o " + Quote(work / "hop") + " 2>&1", status);
    EXPECT_EQ(WEXITSTATUS(status), 1);  // never over a project
    fs::remove_all(work);
}

// Waits up to ten seconds for `file` to hold `text`.
bool AwaitText(const fs::path& file, const std::string& text) {
    for (int i = 0; i < 100; ++i) {
        if (ReadFile(file).find(text) != std::string::npos) return true;
        std::system("sleep 0.1");
    }
    return false;
}

// --watch plays the project again when a file changes, and returns the game's
// own status once it ends by itself.
TEST(ProjectFolder, WatchPlaysItAgainWhenAFileChanges) {
    const fs::path work = FreshWorkFolder("project_watch");
    fs::copy(kGames / "error_abort", work / "p", fs::copy_options::recursive);
    const fs::path create = work / "p" / "objects" / "obj_failing.create.qsl";
    std::ofstream(create) << "show_debug_message(\"one\");\n";
    std::ofstream(work / "p" / "objects" / "obj_failing.step.qsl") << "x = 1;\n";
    const fs::path out = work / "out.txt";
    // Under a time limit, so that a fault here cannot leave a game running.
    ASSERT_EQ(std::system(("(timeout 30 " + Quote(kBin / "qrunner") + " --watch --headless " +
                           Quote(work / "p") + " > " + Quote(out) + " 2>&1; echo status $? >> " +
                           Quote(out) + ") &")
                              .c_str()),
              0);
    ASSERT_TRUE(AwaitText(out, "one\n")) << ReadFile(out);
    std::ofstream(create) << "show_debug_message(\"two\");\ngame_end();\n";
    ASSERT_TRUE(AwaitText(out, "status")) << ReadFile(out);
    EXPECT_EQ(ReadFile(out),
              "one\nqrunner: the project changed; playing it again\ntwo\nstatus 0\n");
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

// A game that runs out of memory ends with the message of an unexpected error,
// never with an abort. Under a limit of 4 GB of address space, which the
// sanitizers' shadow memory cannot live with: those builds skip it.
TEST(Limits, AGameThatExhaustsMemoryEndsWithItsMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
#endif
    const fs::path work = FreshWorkFolder("out_of_memory");
    int status = 0;
    const std::string built =
        PackGame(kGames / "limits" / "out_of_memory", work / "game.game", status);
    ASSERT_EQ(status, 0) << built;
    for (const char* how : {"string", "list", "array"}) {
        const std::string out =
            RunCommand("cd " + Quote(work) + " && ulimit -v 4000000 && " + Quote(kBin / "qrunner") +
                           " --headless --steps 3 game.game " + how + " 2>&1",
                       status);
        ASSERT_TRUE(WIFEXITED(status)) << how << ": " << out;
        EXPECT_EQ(WEXITSTATUS(status), 1) << how;
        EXPECT_EQ(Trimmed(out), std::string("hogging by ") + how +
                                    "\nmessage: Unexpected error occured when running the game.");
    }
    fs::remove_all(work);
}

// The display goes away under a running game (its X server ends): the runner
// ends at once with the error status, without a crash or a sanitizer report.
TEST(Limits, ALostDisplayEndsTheGameWithTheErrorStatus) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    const fs::path work = FreshWorkFolder("lost_display");
    int status = 0;
    const std::string built = PackGame(kGames / "step_order", work / "game.game", status);
    ASSERT_EQ(status, 0) << built;
    // Xvfb picks a free display and names it on descriptor 3; the game plays
    // until its first frames are drawn, then the server is killed.
    const std::string script =
        "cd " + Quote(work) +
        " && { Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>display.txt "
        ">/dev/null 2>&1 & x=$!; "
        "for i in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done; "
        "DISPLAY=:$(cat display.txt) SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 60 " +
        Quote(kBin / "qrunner") +
        " --steps 100000 game.game >out.txt 2>&1 & r=$!; "
        "for i in $(seq 200); do grep -q draw out.txt 2>/dev/null && break; sleep 0.05; done; "
        "kill $x; wait $r; echo status $?; wait $x; } 2>&1";
    const std::string result = RunCommand(script, status);
    const std::string out = ReadFile(work / "out.txt");
    EXPECT_EQ(Trimmed(result), "status 3") << out;
    EXPECT_NE(out.find("draw"), std::string::npos) << out;  // the game had started
    EXPECT_NE(out.find("error: The connection to the display was lost."), std::string::npos) << out;
    EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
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

// The folder name becomes the end of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Games, GameRun, ::testing::ValuesIn(GameNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
