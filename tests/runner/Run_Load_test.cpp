// The game data loader through its failure paths and the progress it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "runner/Game_Fixture.h"

namespace qr {
namespace {

// The loader looks for the magic only at kFirstMagicOffset plus whole steps of kMagicOffsetStep.
// So three steps further on is found, while 5 bytes past the first offset falls between two probes
// and one step before it lies ahead of the scan. GameFileAt pads with zeros, so nothing else in
// the file can pass for the magic.
TEST(Load, MagicAtScannedOffsets) {
    const RGameData game = MinimalGame();
    const std::vector<std::pair<size_t, bool>> rows = {
        {kFirstMagicOffset, true},
        {kFirstMagicOffset + 3 * kMagicOffsetStep, true},
        {kFirstMagicOffset + 5, false},
        {kFirstMagicOffset - kMagicOffsetStep, false},
    };
    for (auto [offset, found] : rows) {
        SCOPED_TRACE(offset);
        CStream file(GameFileAt(game, offset));
        RecordingHost host;
        RGameData loaded;
        EXPECT_EQ(LoadGameData(file, loaded, host), found);
        if (!found) {
            // Comparing the whole list also fails on a second message, so a rejected file must
            // produce exactly this one.
            EXPECT_EQ(host.messages, std::vector<std::string>{"Error: Not a valid game file."});
        }
    }
}

// A file that ends before the first probe is refused with a return value and a message, unlike a
// file cut after that offset, which throws.
TEST(Load, FileShorterThanFirstOffsetIsNotAGame) {
    CStream file(std::vector<uint8_t>(1000, 0));
    RecordingHost host;
    RGameData g;
    EXPECT_FALSE(LoadGameData(file, g, host));
    EXPECT_EQ(host.messages, std::vector<std::string>{"Error: Not a valid game file."});
}

// A row damages either the game before it is written or the bytes afterwards. Values the writer
// can express go through damageGame; version numbers need damageBytes. A null function means that
// stage is left alone, hence the tests before the calls. All these failures return false with one
// message and do not throw.
TEST(Load, FailureMessages) {
    struct Row {
        const char* name;
        std::function<void(RGameData&)> damageGame;
        std::function<void(std::vector<uint8_t>&)> damageBytes;
        std::vector<std::string> messages;
    };
    // The magic takes the 4 bytes at kFirstMagicOffset, so this is the first byte of the format
    // version, and the settings version starts 8 bytes after it. Changing one byte in place keeps
    // the file length, so the version check fails and not a read past the end.
    const size_t header = kFirstMagicOffset + 4;
    const std::vector<Row> rows = {
        {"wrong format version",
         nullptr,
         [&](auto& b) { b[header] = 0x21; },
         {"Error: Wrong version number."}},
        {"wrong settings version",
         nullptr,
         [&](auto& b) { b[header + 8] = 0x21; },
         {"Error: Error in resource data."}},
        {"library under another name",
         [](RGameData& g) { g.libraryName = "other.dll"; },
         nullptr,
         {"Error: Failed to initialize D3DX."}},
        {"empty room order",
         [](RGameData& g) { g.roomOrder.clear(); },
         nullptr,
         {"Error: Error in resource data."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RGameData game = MinimalGame();
        if (row.damageGame) row.damageGame(game);
        // The bytes are made after damageGame and before damageBytes, since the offsets used by
        // the second kind of damage exist only in the written file.
        std::vector<uint8_t> bytes = GameFileAt(game, kFirstMagicOffset);
        if (row.damageBytes) row.damageBytes(bytes);
        CStream file(std::move(bytes));
        RecordingHost host;
        RGameData loaded;
        EXPECT_FALSE(LoadGameData(file, loaded, host));
        EXPECT_EQ(host.messages, row.messages);
    }
}

// Running out of data is reported by a StreamError that the caller must catch, not by a false
// return.
TEST(Load, TruncatedOrDamagedDataThrows) {
    const std::vector<uint8_t> good = GameFileAt(MinimalGame(), kFirstMagicOffset);
    const size_t data = good.size() - kFirstMagicOffset;
    // Each cut is the number of bytes kept after the padding: 2 ends inside the 4-byte magic, 20
    // soon after it, and data - 1 loses just the last byte, which must still be noticed.
    for (size_t cut : {size_t(2), size_t(20), data / 2, data - 1}) {
        SCOPED_TRACE(cut);
        CStream file(std::vector<uint8_t>(good.begin(),
                                          good.begin() + std::ptrdiff_t(kFirstMagicOffset + cut)));
        RecordingHost host;
        RGameData g;
        EXPECT_THROW(LoadGameData(file, g, host), StreamError);
    }
}

// Every section reports itself even when its list is empty, as the lists are in MinimalGame. The
// first report comes before the form is shown, then the count restarts at 0 and climbs to 49.
TEST(Load, SectionsInOrderWithProgress) {
    RGameData game = MinimalGame();
    game.debugMode = true;
    game.gameId = 4242;
    CStream file(GameFileAt(game, kFirstMagicOffset));
    RecordingHost host;
    RGameData g;
    ASSERT_TRUE(LoadGameData(file, g, host));
    const std::vector<std::string> expected = {"1 Reading data",
                                               "show debug",
                                               "0 Loading extension packages",
                                               "5 Loading triggers",
                                               "6 Loading constants",
                                               "7 Loading sounds",
                                               "10 Loading sprites",
                                               "23 Loading backgrounds",
                                               "30 Loading paths",
                                               "32 Loading scripts",
                                               "34 Loading fonts",
                                               "36 Loading time lines",
                                               "38 Loading objects",
                                               "40 Loading rooms",
                                               "43 Loading included files",
                                               "45 Loading help",
                                               "47 Loading library init code",
                                               "49 Loading room order"};
    EXPECT_EQ(host.progress, expected);
    EXPECT_EQ(g.gameId, 4242);
    EXPECT_TRUE(g.debugMode);
}

// Values are chosen so that a skipped, reordered or shortened field shows: a negative number,
// sixteen different guid bytes, a room order that is not sorted, and an empty string at the end of
// a list.
TEST(Load, EveryOwnSectionRoundTrips) {
    RGameData game = MinimalGame();
    game.settings.Scaling = -1;
    game.settings.ShowProgressBar = false;
    // The image has to be given a value before Resize can be called through it; left unset, it
    // would be written as absent.
    game.settings.LoadingImage = TBitmap32{};
    game.settings.LoadingImage->Resize(3, 2);
    // A 3 by 2 image has six pixels, so index 5 is the last one and is lost if the pixel data is
    // cut short.
    game.settings.LoadingImage->pixels[5] = 99;
    game.settings.UninitializedAsZero = true;
    game.guid = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    game.constants = {{"speed", "4"}, {"name", "\"x\""}};
    auto f = std::make_unique<CDataFile>();
    f->FileName = "sub\\data.txt";
    f->Stored = f->HasData = true;
    f->Data = {'h', 'i'};
    f->ExportKind = EXPORT_FOLDER;
    f->ExportFolder = "out";
    game.includedFiles.push_back(std::move(f));
    // This file has a name but no stored data, so it must come back as an entry of its own with
    // empty Data.
    auto g2 = std::make_unique<CDataFile>();
    g2->FileName = "not_stored.bin";
    game.includedFiles.push_back(std::move(g2));
    game.gameInfo.Caption = "About";
    game.gameInfo.Text = "{\\rtf1 hello}";
    game.libraryInitCode = {"x = 1", ""};
    game.roomOrder = {0, 2, 1};
    game.sprites.Resize(3);  // empty slots only
    game.triggers.resize(2);

    CStream file(GameFileAt(game, kFirstMagicOffset));
    RecordingHost host;
    RGameData g;
    ASSERT_TRUE(LoadGameData(file, g, host));
    EXPECT_EQ(g.settings.Scaling, -1);
    EXPECT_FALSE(g.settings.BarBackImage);
    // Stops the test here if the image is absent, because the next line reads through it.
    ASSERT_TRUE(g.settings.LoadingImage);
    EXPECT_EQ(g.settings.LoadingImage->pixels, game.settings.LoadingImage->pixels);
    EXPECT_TRUE(g.settings.UninitializedAsZero);
    EXPECT_EQ(g.guid, game.guid);
    ASSERT_EQ(g.constants.size(), 2u);
    EXPECT_EQ(g.constants[1].value, "\"x\"");
    ASSERT_EQ(g.includedFiles.size(), 2u);
    EXPECT_EQ(g.includedFiles[0]->Data, (std::vector<uint8_t>{'h', 'i'}));
    EXPECT_EQ(g.includedFiles[0]->ExportFolder, "out");
    EXPECT_TRUE(g.includedFiles[1]->Data.empty());
    EXPECT_EQ(g.gameInfo.Text, "{\\rtf1 hello}");
    EXPECT_EQ(g.libraryInitCode, game.libraryInitCode);
    EXPECT_EQ(g.roomOrder, game.roomOrder);
    // Empty slots are counted and saved, so a resource keeps its index when others are missing.
    EXPECT_EQ(g.sprites.Count(), 3);
    EXPECT_FALSE(g.sprites.Exists(1));
    EXPECT_EQ(g.sprites.Name(1), "");
    EXPECT_EQ(g.triggers.size(), 2u);
}

TEST(Settings, BarImagesOnlyWithTheBar) {
    // With the bar shown and no images, two false flags precede the loading image.
    RGameSettings withBar, without;
    without.ShowProgressBar = false;
    CStream a, b;
    WriteSettings(a, withBar);
    WriteSettings(b, without);
    a.SetPosition(0);
    b.SetPosition(0);
    // The version number stands in front of the compressed block and has to be read first.
    a.ReadInt();
    b.ReadInt();
    // The two flags take 4 bytes each, which gives the difference of 8.
    EXPECT_EQ(a.ReadCompressedBlock()->Size(), b.ReadCompressedBlock()->Size() + 8);
    RGameSettings back;
    b.SetPosition(0);
    ASSERT_TRUE(ReadSettings(b, back));
    EXPECT_FALSE(back.ShowProgressBar);
    // An unknown version makes ReadSettings fail. The settings passed in held ShowProgressBar as
    // false from the read before, so the true found afterwards shows that a failed read does not
    // keep old values.
    CStream bad;
    bad.WriteInt(799);
    bad.SetPosition(0);
    EXPECT_FALSE(ReadSettings(bad, back));
    EXPECT_TRUE(back.ShowProgressBar);  // defaults again
}

}  // namespace
}  // namespace qr
