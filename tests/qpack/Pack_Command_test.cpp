// The qpack program as a person uses it: exit status, messages and files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Pack_TestFolder.h"

namespace qr::pack {
namespace {

namespace fs = std::filesystem;
using test::GetFile;
using test::PutFile;
using test::ScratchFolder;

// The result of one run; the texts are copies, so they stay valid when the next run overwrites the
// files they came from.
struct RRun {
    int status;
    std::string out, err;
};

// The arguments go to a shell unquoted, so a path in them must hold no blanks or shell characters.
// Both output streams land in fixed files in `scratch`, which each run overwrites.
RRun Qpack(const std::string& args, const fs::path& scratch) {
    std::string cmd = std::string(QR_BINARY_DIR "/bin/qpack ") + args + " >" +
                      (scratch / "out.txt").string() + " 2>" + (scratch / "err.txt").string();
    int raw = std::system(cmd.c_str());
    // std::system gives a wait status with the exit code in bits 8 to 15: an exit with 2 arrives
    // as 512, and 512 >> 8 is 2.
    return {(raw >> 8) & 0xFF, GetFile(scratch / "out.txt"), GetFile(scratch / "err.txt")};
}

// The room order names room 0 by number although no room is declared; building still succeeds,
// which keeps the project to a single file.
const char* kSmallProject =
    "[game]\nid = 7\nroom_order = [0]\n"
    "[settings]\nFullScreen = true\nScaling = 200\n"
    "[[constants]]\nname = \"LIVES\"\nvalue = \"3\"\n";

TEST(PackCommand, BuildThenInfo) {
    fs::path dir = ScratchFolder("cmd_info");
    PutFile(dir / "p" / "game.toml", kSmallProject);
    RRun build = Qpack((dir / "p").string() + " -o " + (dir / "g.game").string(), dir);
    EXPECT_EQ(build.status, 2) << "build is a command, not an argument";
    build = Qpack("build " + (dir / "p").string() + " -o " + (dir / "g.game").string(), dir);
    ASSERT_EQ(build.status, 0) << build.err;
    // A build that succeeds prints nothing on either stream.
    EXPECT_EQ(build.out + build.err, "");
    RRun info = Qpack("info " + (dir / "g.game").string(), dir);
    ASSERT_EQ(info.status, 0) << info.err;
    for (const char* line : {"format version: 800\n", "game id: 7\n", "settings.FullScreen: true\n",
                             "settings.Scaling: 200\n", "section constants: 1\n",
                             "section sprites: 0\n", "section room order: 1 (0)\n"})
        EXPECT_NE(info.out.find(line), std::string::npos) << line;
}

// Mistakes in the command line itself exit with 2; a well-formed command that fails on its files
// exits with 1.
TEST(PackCommand, ExitStatusAndMessages) {
    fs::path dir = ScratchFolder("cmd_status");
    // The wrong type is on the fourth line of this manifest, which is the 4 in the expected
    // message.
    PutFile(dir / "bad" / "game.toml", "[game]\nroom_order = [0]\n[settings]\nScaling = true\n");
    PutFile(dir / "junk.bin", "not a game");
    PutFile(dir / "code" / "game.toml",
            "[game]\nroom_order = [0]\n[resources]\nscripts = [\"s\"]\n");
    PutFile(dir / "code" / "scripts" / "s.qsl", "x = ;\n");
    struct Row {
        std::string args;
        int status;
        std::string err;  // the first line of standard error
    };
    // Usage errors are found before any file is needed: x, y, p, g and r in these rows are never
    // created here.
    const std::vector<Row> rows = {
        {"", 2, "qpack: no command given"},
        {"pack x", 2, "qpack: unknown command 'pack'"},
        {"build " + dir.string(), 2, "qpack: build needs -o"},
        {"info a b", 2, "qpack: unexpected argument 'b'"},
        {"unpack x --exe -o y", 2, "qpack: unknown option '--exe' for unpack"},
        {"build p -o g --runner r", 2, "qpack: --runner needs --exe"},
        {"build " + (dir / "bad").string() + " -o " + (dir / "g").string(), 1,
         "qpack: " + (dir / "bad" / "game.toml").string() + ":4: 'Scaling' must be an integer"},
        {"build " + (dir / "code").string() + " -o " + (dir / "g").string(), 1,
         (dir / "code" / "scripts" / "s.qsl").string() +
             ":1:5: error: Unexpected symbol in expression. (script s)"},
        {"info " + (dir / "junk.bin").string(), 1,
         "qpack: " + (dir / "junk.bin").string() + ": Error: Not a valid game file."},
        {"info " + (dir / "missing.bin").string(), 1,
         "qpack: " + (dir / "missing.bin").string() + ": cannot read the file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        RRun r = Qpack(row.args, dir);
        EXPECT_EQ(r.status, row.status);
        // Only the first line is compared, so further lines may follow it. Without a line break
        // find gives npos and substr takes the whole text.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), row.err);
    }
    // Both failing builds above name this file as their output, and neither may leave it behind.
    EXPECT_FALSE(fs::exists(dir / "g"));
    RRun help = Qpack("--help", dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: qpack build", 0), 0u);
    RRun version = Qpack("--version", dir);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "qpack 0.1.0\n");
}

TEST(PackCommand, ExeAppendsToTheRunnerAndMarksItExecutable) {
    fs::path dir = ScratchFolder("cmd_exe");
    PutFile(dir / "p" / "game.toml", kSmallProject);
    PutFile(dir / "runner", std::string(5000, 'R'));
    RRun r = Qpack("build " + (dir / "p").string() + " -o " + (dir / "game").string() +
                       " --exe --runner " + (dir / "runner").string(),
                   dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string exe = GetFile(dir / "game");
    EXPECT_EQ(exe.substr(0, 5000), std::string(5000, 'R'));
    // The game data starts at this offset however short the runner is. The length 4 is needed
    // because the literal contains a zero byte, at which a plain conversion to std::string would
    // stop.
    EXPECT_EQ(exe.substr(697344, 4), std::string("\x91\xD5\x12\x00", 4));
    EXPECT_NE(fs::status(dir / "game").permissions() & fs::perms::owner_exec, fs::perms::none);

    // The runner's own bytes holding the magic and the format version at a
    // scanned offset: refused.
    std::string planted(700000, 'R');
    // The last four bytes are 800 in little-endian order (3 * 256 + 32), the format version that
    // info prints. Eight bytes replace eight, so the runner keeps its size.
    planted.replace(697344, 8, std::string("\x91\xD5\x12\x00\x20\x03\x00\x00", 8));
    PutFile(dir / "runner", planted);
    r = Qpack("build " + (dir / "p").string() + " -o " + (dir / "game2").string() +
                  " --exe --runner " + (dir / "runner").string(),
              dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.err,
        "qpack: the runner holds the game magic at offset 697344, before the appended data; it "
        "would find that instead\n");
    // The refusal must come without an output file, not just with an error status.
    EXPECT_FALSE(fs::exists(dir / "game2"));
}

TEST(PackCommand, UnpackThenBuildGivesTheSameBytes) {
    fs::path dir = ScratchFolder("cmd_roundtrip");
    // The demo is read from the source tree and must not be written to; only the small project is
    // created, in the scratch folder.
    for (const fs::path& project : {fs::path(QR_SOURCE_DIR) / "games" / "demo", dir / "small"}) {
        SCOPED_TRACE(project.string());
        if (project == dir / "small") PutFile(project / "game.toml", kSmallProject);
        // Files left from the demo would otherwise mix with those of the small project in the
        // second round.
        fs::remove_all(dir / "unpacked");
        ASSERT_EQ(
            Qpack("build " + project.string() + " -o " + (dir / "a.game").string(), dir).status, 0);
        RRun r = Qpack("unpack " + (dir / "a.game").string() + " -o " + (dir / "unpacked").string(),
                       dir);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(
            Qpack("build " + (dir / "unpacked").string() + " -o " + (dir / "b.game").string(), dir)
                .status,
            0);
        // Comparing the two game files, not the folders, lets the unpacked project differ in
        // layout from the one it came from.
        EXPECT_EQ(GetFile(dir / "a.game"), GetFile(dir / "b.game"));
    }
}

}  // namespace
}  // namespace qr::pack
