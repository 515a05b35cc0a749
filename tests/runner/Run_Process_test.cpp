// The real qrunner process on game files written in memory: exit statuses, the
// exact messages of a failed load, the progress of a debug-mode load, included
// files and the temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "Test_Folder.h"
#include "runner/Game_Fixture.h"

namespace qr {
namespace {

namespace fs = std::filesystem;

// A status of -1 means there is no exit code: the process could not be started or did not exit
// normally.
struct RProcessResult {
    int status = -1;
    std::string output;  // standard error and standard output, merged
};

// Runs the built runner through the shell and waits for it to end. The shell splits args, so
// callers put single quotes around paths. Standard error is merged into the pipe, which lets a
// test compare all that was printed as one string.
RProcessResult RunRunner(const std::string& args) {
    const std::string cmd = std::string(QR_BINARY_DIR "/bin/qrunner --headless ") + args + " 2>&1";
    RProcessResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int raw = pclose(p);
    // pclose returns a wait status: the low 7 bits hold a signal number and the next 8 the exit
    // code. A raw 256 gives 1, while a raw 11, ended by a signal, gives -1, as does a failed
    // pclose.
    r.status = raw >= 0 && (raw & 0x7F) == 0 ? (raw >> 8) & 0xFF : -1;
    return r;
}

class Process : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::MakeTestFolder("qr_process_");
        setenv("XDG_CONFIG_HOME", (dir / "config").string().c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return (dir / name).string();
    }
    fs::path dir;
};

TEST_F(Process, LoadFailuresShowTheirMessageAndExitWithOne) {
    RGameData unsafePackage = MinimalGame();
    auto package = std::make_unique<CExtensionPackage>();
    package->name = "pkg";
    package->folderName = "..";  // would write beside the temporary folder
    CExtensionFile packed;
    packed.fileName = "data.bin";
    packed.kind = EXTENSION_FILE_OTHER;
    packed.data = {1, 2, 3};
    package->files.push_back(packed);
    unsafePackage.packages.push_back(std::move(package));
    RGameData otherLib = MinimalGame();
    otherLib.libraryName = "other.dll";
    RGameData escapingLib = MinimalGame();
    escapingLib.libraryName = "..\\..\\..\\escaped.dll";  // would write beside its folder
    std::vector<uint8_t> good = GameFileAt(MinimalGame(), kFirstMagicOffset);
    std::vector<uint8_t> truncated(good.begin(), good.end() - 40);
    std::vector<uint8_t> wrongVersion = good;
    wrongVersion[kFirstMagicOffset + 4] = 0x21;
    // Messages about the game file name it on a line of their own ("\\n" headless).
    auto named = [](const std::string& text, const std::string& file) {
        return "message: " + text + "\\n" + file + "\n";
    };
    const std::string missing = (dir / "missing.exe").string();
    const std::string shortFile = Write("short.exe", std::vector<uint8_t>(5000, 1));
    const std::string trunc = Write("trunc.exe", truncated);
    const std::string ver = Write("ver.exe", wrongVersion);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {missing, named("Error: Cannot read the game file.", missing)},
        {shortFile, named("Error: Not a valid game file.", shortFile)},
        {trunc, named("Failed to load the game data. File seems corrupted.", trunc)},
        {ver, named("Error: Wrong version number.", ver)},
        {Write("lib.exe", GameFileAt(otherLib, kFirstMagicOffset)),
         "message: Error: Failed to initialize D3DX.\n"},
        {Write("escape.exe", GameFileAt(escapingLib, kFirstMagicOffset)),
         "message: Error: Failed to initialize D3DX.\n"},
        {Write("pkg.exe", GameFileAt(unsafePackage, kFirstMagicOffset)),
         "message: Error in loading extension packages.\nmessage: Error: Error in resource "
         "data.\\n" +
             (dir / "pkg.exe").string() + "\n"},
    };
    // The runner's temporary folder is made three folders below this test's.
    setenv("TMPDIR", (dir / "a" / "b" / "c").string().c_str(), 1);
    fs::create_directories(dir / "a" / "b" / "c");
    for (const auto& [file, message] : rows) {
        SCOPED_TRACE(file);
        RProcessResult r = RunRunner("--steps 2 '" + file + "'");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, message);
    }
    unsetenv("TMPDIR");
    for (const auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_NE(e.path().filename(), "escaped.dll") << e.path();
}

TEST_F(Process, BadOptionsExitWithTwo) {
    RProcessResult r = RunRunner("--steps nope");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output.rfind("qrunner: --steps takes a whole number of 0 or more, not 'nope'\n", 0),
              0u);
}

TEST_F(Process, WithoutAGameOrAnAppendedOneItPrintsItsUsage) {
    RProcessResult r = RunRunner("");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output.rfind("Usage: qrunner [OPTIONS] [GAME]", 0), 0u) << r.output;
}

TEST_F(Process, DebugGameLoadsThroughEverySectionAndPreparation) {
    RGameData game = MinimalGame();
    game.debugMode = true;
    game.libraryName = "d3dx8.DLL";  // the name compares without case
    auto f = std::make_unique<CDataFile>();
    f->FileName = "readme.txt";
    f->Stored = f->HasData = true;
    f->Data = {'h', 'i'};
    game.includedFiles.push_back(std::move(f));
    const std::string file =
        Write("game.exe", GameFileAt(game, kFirstMagicOffset + kMagicOffsetStep));
    fs::create_directories(dir / "tmpbase");
    std::ofstream(dir / "tempdir.txt") << (dir / "tmpbase").string() << "\n";

    RProcessResult r = RunRunner("--steps 2 '" + file + "'");
    EXPECT_EQ(r.status, 0);
    const std::string expected =
        "loading: 0 Loading\n"
        "loading: 0 Loading extension packages\nloading: 5 Loading triggers\n"
        "loading: 6 Loading constants\nloading: 7 Loading sounds\nloading: 10 Loading sprites\n"
        "loading: 23 Loading backgrounds\nloading: 30 Loading paths\nloading: 32 Loading scripts\n"
        "loading: 34 Loading fonts\nloading: 36 Loading time lines\nloading: 38 Loading objects\n"
        "loading: 40 Loading rooms\nloading: 43 Loading included files\nloading: 45 Loading help\n"
        "loading: 47 Loading library init code\nloading: 49 Loading room order\n"
        "loading: 50 Extracting included files\nloading: 55 Preparing extension pacakges\n"
        "loading: 60 Preparing constants\nloading: 61 Preparing triggers\n"
        "loading: 62 Compiling scripts\nloading: 70 Compiling time line actions\n"
        "loading: 72 Compiling object actions\nloading: 80 Preparing sounds\n"
        "loading: 90 Preparing graphics\nloading: 100 Ready\n";
    EXPECT_EQ(r.output, expected);
    // The included file went to the game's folder (the working folder) and was
    // removed at the end; the temporary folder was made in the base that
    // tempdir.txt names, and deleted at exit.
    EXPECT_FALSE(fs::exists(dir / "readme.txt"));
    EXPECT_TRUE(fs::is_empty(dir / "tmpbase"));
}

}  // namespace
}  // namespace qr

namespace qr {
namespace {

// Like RunRunner but for any command, with the output thrown away. The status is decoded the same
// way.
int RunCommand(const std::string& cmd) {
    int raw = std::system((cmd + " >/dev/null 2>&1").c_str());
    return raw >= 0 && (raw & 0x7F) == 0 ? (raw >> 8) & 0xFF : -1;
}

TEST_F(Process, PackedDemoPlaysAsFileAndAsSelfContainedGame) {
    const std::string qpack = QR_BINARY_DIR "/bin/qpack";
    const std::string game = (dir / "demo.game").string();
    const std::string exe = (dir / "demo").string();
    ASSERT_EQ(RunCommand(qpack + " build " QR_SOURCE_DIR "/games/demo -o '" + game + "'"), 0);
    ASSERT_EQ(RunCommand(qpack + " info '" + game + "'"), 0);
    // Relative screenshot and audio names are taken from the folder the runner
    // started in, though the game's folder becomes the working folder.
    const fs::path shot = fs::current_path() / "qr_process_shot.png";
    const fs::path mix = fs::current_path() / "qr_process_mix.wav";
    fs::remove(shot);
    fs::remove(mix);
    EXPECT_EQ(
        RunRunner("--steps 5 --screenshot qr_process_shot.png --audio-out qr_process_mix.wav '" +
                  game + "'")
            .status,
        0);
    EXPECT_TRUE(fs::exists(shot));
    ASSERT_TRUE(fs::exists(mix));
    EXPECT_GT(fs::file_size(mix), 44u);  // a WAV header and the five steps the demo played
    fs::remove(shot);
    fs::remove(mix);
    ASSERT_EQ(RunCommand(qpack + " build " QR_SOURCE_DIR "/games/demo -o '" + exe + "' --exe"), 0);
    // The game carries the runner without its debug information.
    EXPECT_LT(fs::file_size(exe), fs::file_size(QR_BINARY_DIR "/bin/qrunner"));
    // Without GAME the runner reads its own executable: the appended game.
    RProcessResult r;
    FILE* p = popen(("'" + exe + "' --headless --steps 5 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    EXPECT_EQ(pclose(p), 0) << r.output;
}

}  // namespace
}  // namespace qr

namespace qr {
namespace {

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A game installed where its player cannot write: the game runs as a user
// without write access to its folder (as root the test drops to nobody), reads
// what it ships, and its writes, over a shipped file as well, land in its own
// data folder while the shipped files stay as they were.
TEST_F(Process, UnwritableGameFolderWritesIntoTheGamesDataFolder) {
    const bool root = geteuid() == 0;
    const std::string drop = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (root && RunCommand(drop + "true") != 0) GTEST_SKIP() << "cannot drop to user nobody";
    const fs::path project = dir / "project", shipped = dir / "shipped", data = dir / "data";
    fs::create_directories(project / "rooms");
    fs::create_directories(shipped);
    std::ofstream(project / "game.toml")
        << "[game]\nid = 4242\nroom_order = [\"rm\"]\n[resources]\nrooms = [\"rm\"]\n";
    std::ofstream(project / "rooms/rm.toml") << "creation_code = \"rooms/rm.qsl\"\n";
    std::ofstream(project / "rooms/rm.qsl")
        << "var f;\n"
           "f = file_text_open_append(\"scores.txt\");\n"
           "file_text_write_string(f, \"+1\");\n"
           "file_text_close(f);\n"
           "f = file_text_open_write(\"new.txt\");\n"
           "file_text_write_string(f, string(file_exists(\"scores.txt\")));\n"
           "file_text_close(f);\n";
    const std::string game = (shipped / "game.game").string();
    ASSERT_EQ(
        RunCommand(QR_BINARY_DIR "/bin/qpack build '" + project.string() + "' -o '" + game + "'"),
        0);
    std::ofstream(shipped / "scores.txt") << "shipped";
    fs::create_directories(data);
    fs::create_directories(dir / "config");
    using fs::perms;
    fs::permissions(dir, perms::owner_all | perms::group_read | perms::group_exec |
                             perms::others_read | perms::others_exec);
    fs::permissions(shipped, root ? perms::owner_all | perms::group_read | perms::group_exec |
                                        perms::others_read | perms::others_exec
                                  : perms::owner_read | perms::owner_exec);
    fs::permissions(data, perms::all);
    fs::permissions(dir / "config", perms::all);

    const std::string cmd = drop + "env XDG_DATA_HOME='" + data.string() + "' XDG_CONFIG_HOME='" +
                            (dir / "config").string() +
                            "' " QR_BINARY_DIR "/bin/qrunner --headless --steps 2 '" + game + "'";
    EXPECT_EQ(RunCommand(cmd), 0);
    fs::permissions(shipped, perms::owner_all);  // for the clean-up
    const fs::path own = data / "qrunner/games/4242";
    EXPECT_EQ(ReadText(shipped / "scores.txt"), "shipped");
    EXPECT_FALSE(fs::exists(shipped / "new.txt"));
    EXPECT_EQ(ReadText(own / "scores.txt"), "shipped+1");
    EXPECT_EQ(ReadText(own / "new.txt"), "1");
}

}  // namespace
}  // namespace qr
