/*
 * Builds executables in memory from made-up runners and checks where the game data lands and
 * whether it is found again. The finder looks at fixed offsets, 697344 and then every 10000 bytes,
 * so the data must start on one of them and no earlier one may hold the magic with the version.
 * The last test damages a good file in different ways and compares the loader's messages.
 */
#include "Pack_Game.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qr::pack {
namespace {

// A runner of `size` bytes holding the magic at `magicAt`, followed by the
// format version when `header` (as game data has it) or not (as the scanner's
// own code has it).
std::vector<uint8_t> Runner(size_t size, size_t magicAt = 0, bool header = true) {
    // The filler is not zero, so the zero padding after a runner can be told from the runner
    // itself.
    std::vector<uint8_t> r(size, 0xAB);
    // Offset 0 stands for no magic at all.
    if (!magicAt) return r;
    const int32_t bytes[2] = {kGameMagic, kFormatVersion};
    // The copy is clipped at the runner's end: with size 697347 and the magic at 697344 only three
    // of its bytes fit.
    std::memcpy(r.data() + magicAt, bytes, std::min<size_t>(header ? 8 : 4, size - magicAt));
    return r;
}

TEST(PackGame, ExecutablePadsToTheFirstScannedOffsetAfterTheRunner) {
    const std::vector<uint8_t> data = BuildGameData(RGameData{});
    struct Row {
        const char* name;
        size_t runnerSize;
        size_t dataAt;
    };
    // A runner ending exactly on an offset needs no padding; one more byte moves the data to the
    // next, 697344 + 10000 = 707344.
    const Row rows[] = {
        {"no runner (a plain game file)", 0, 697344},
        {"small runner", 1000, 697344},
        {"runner ending at the first offset", 697344, 697344},
        {"runner one byte longer", 697345, 707344},
        {"runner ending at the fourth offset", 727344, 727344},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> exe = MakeExecutable(Runner(row.runnerSize), data);
        ASSERT_EQ(exe.size(), row.dataAt + data.size());
        EXPECT_TRUE(std::all_of(exe.begin() + long(row.runnerSize), exe.begin() + long(row.dataAt),
                                [](uint8_t b) { return b == 0; }));
        CStream s(exe);
        // The position returned is just past the four bytes of the magic.
        EXPECT_EQ(FindGameData(s), int64_t(row.dataAt + 4));
    }
}

TEST(PackGame, ExecutableRefusesARunnerThatHoldsTheMagicEarlier) {
    const std::vector<uint8_t> data = BuildGameData(RGameData{});
    struct Row {
        const char* name;
        size_t runnerSize;
        size_t magicAt;
    };
    const Row rows[] = {
        {"at the first offset", 800000, 697344},
        {"at the third offset", 800000, 717344},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            MakeExecutable(Runner(row.runnerSize, row.magicAt), data);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "the runner holds the game magic at offset " + std::to_string(row.magicAt) +
                          ", before the appended data; it would find that instead");
        }
    }
    // Bytes between the scanned offsets may hold anything; so may a scanned
    // offset the magic without the version, or the magic cut by the runner's end.
    EXPECT_NO_THROW(MakeExecutable(Runner(800000, 697348), data));
    const std::vector<uint8_t> code = MakeExecutable(Runner(800000, 707344, false), data);
    CStream s(code);
    // The magic at 707344 lacks the version and is passed over; the first offset at or after
    // 800000 is 697344 + 11 * 10000 = 807344.
    EXPECT_EQ(FindGameData(s), int64_t(807344 + 4));
    EXPECT_NO_THROW(MakeExecutable(Runner(697347, 697344), data));
}

TEST(PackGame, LoadReportsWhatTheLoaderSays) {
    struct Row {
        const char* name;
        std::vector<uint8_t> file;
        const char* message;
    };
    RGameData game;
    game.roomOrder = {0};
    std::vector<uint8_t> good = MakeExecutable({}, BuildGameData(game));
    // Keeps the padding and the first 40 bytes of game data, so the magic is still found but
    // reading runs out.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 697344 + 40);
    std::vector<uint8_t> badVersion = good;
    // The version follows the four magic bytes; this changes its lowest byte.
    badVersion[697344 + 4] = 1;
    const std::vector<Row> rows = {
        {"short file", std::vector<uint8_t>(1000), "Error: Not a valid game file."},
        {"cut short", cut, "Failed to load the game data. File seems corrupted."},
        {"wrong version", badVersion, "Error: Wrong version number."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RGameData g;
        std::string message;
        EXPECT_FALSE(LoadGameFile(row.file, g, message));
        EXPECT_EQ(message, row.message);
    }
}

}  // namespace
}  // namespace qr::pack
