/*
 * Checks that a game's settings survive the trip into a project folder and back, and that faulty
 * projects are refused with an exact file, line and message. One builder makes a game with unusual
 * settings but no resources; the tests write it out and read it again, or compare two builds of
 * it. The fault test goes the other way: it puts small hand-written manifests on disk and compares
 * the error that reading throws. Tests that touch the disk use a scratch folder of their own name,
 * emptied when requested, so they share no state and can run in any order.
 */
#include "Pack_Project.h"

#include <gtest/gtest.h>

#include "Pack_Game.h"
#include "Pack_TestFolder.h"
#include "Pack_Text.h"

namespace qr::pack {
namespace {

namespace fs = std::filesystem;
using test::PutFile;
using test::ScratchFolder;

// Fills the raw bytes with a pattern that steps by 7 and wraps at 256, so a swapped byte, row or
// image shows up in a comparison. With seed 1 the bytes start 1, 8, 15, 22; different seeds keep
// the images of one game apart.
TBitmap32 Picture(int32_t w, int32_t h, uint8_t seed) {
    TBitmap32 b;
    b.Resize(w, h);
    for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = uint8_t(i * 7 + seed);
    return b;
}

// A game in which every field of the manifest differs from its default.
RGameData EveryField() {
    RGameData g;
    g.debugMode = true;
    g.gameId = -77;
    // The bytes run from 0xF0 to 0xFF, so each has its high bit set and a sign error in the
    // hexadecimal text would show.
    for (size_t i = 0; i < 16; ++i) g.guid[i] = uint8_t(0xF0 + i);
    g.libraryName = "other.dll";
    g.library = {0, 1, 2, 255};
    RGameSettings& s = g.settings;
    s.FullScreen = s.Interpolate = s.NoBorder = true;
    s.ShowCursor = false;
    s.Scaling = -1;
    s.AllowResize = s.StayOnTop = true;
    s.ColorOutsideRoom = -5;
    s.SetResolution = true;
    s.ColorDepth = 2, s.Resolution = 6, s.Frequency = 5, s.Priority = 2;
    s.NoButtons = s.VSync = true;
    s.DisableScreenSaver = s.KeyF4FullScreen = s.KeyF1Help = s.KeyEscEnds = false;
    s.KeyF5F6SaveLoad = s.KeyF9Screenshot = s.CloseAsEscape = false;
    s.FreezeWhenInactive = true;
    s.BarBackImage = Picture(3, 2, 1);
    s.BarFrontImage = Picture(1, 1, 2);
    s.LoadingImage = Picture(4, 5, 3);
    s.LoadingTransparent = true;
    s.LoadingAlpha = 128;
    s.ScaleProgressBar = s.DisplayErrors = false;
    s.WriteErrors = s.AbortOnErrors = s.UninitializedAsZero = true;
    RGameInfo& i = g.gameInfo;
    i.BackgroundColor = 0x123456;
    i.ShowInGameWindow = true;
    // Text is held in code page bytes, not UTF-8. 0x81 has no printable character in Windows-1252
    // yet must survive, and the quotes and the line break must be escaped in the manifest.
    i.Caption = "Caf\xE9 \x80 \"quoted\"\n\x81";
    i.Left = 10, i.Top = -20, i.Width = 300, i.Height = 200;
    i.ShowBorder = i.AllowResize = i.StopGame = false;
    i.StayOnTop = true;
    i.Text = "{\\rtf1 hello\r\n}";
    // The name MAX comes twice with different values, so constants have to stay an ordered list; a
    // map keyed by name would lose one. The space after \x9D also ends the hexadecimal escape.
    g.constants = {{"MAX", "10"}, {"MAX", "\"a\\b\""}, {"\x9D odd", ""}};
    auto stored = std::make_unique<CDataFile>();
    stored->FileName = "../../evil";
    stored->SourcePath = "C:\\games\\evil";
    stored->Stored = stored->HasData = true;
    stored->Data = {'x', 0, 'y'};
    // Deliberately not the length of the data, which is 3 bytes: the size must be carried as its
    // own value and not worked out from the stored file.
    stored->SourceSize = 99;
    stored->ExportKind = EXPORT_FOLDER;
    stored->ExportFolder = "data";
    stored->Overwrite = true;
    stored->FreeAfterExport = stored->RemoveAtEnd = false;
    g.includedFiles.push_back(std::move(stored));
    auto twin = std::make_unique<CDataFile>();
    twin->FileName = "../../evil";  // the same name again gets a file of its own
    // Marked as having data although the data is empty, a state that differs from the entry below,
    // which is not stored at all.
    twin->Stored = twin->HasData = true;
    g.includedFiles.push_back(std::move(twin));
    auto notStored = std::make_unique<CDataFile>();
    notStored->FileName = "big.dat";
    notStored->SourceSize = 1 << 20;
    g.includedFiles.push_back(std::move(notStored));
    // The empty middle entry must keep its place, since the files are numbered by index: the third
    // entry is expected in library_init/2.qsl.
    g.libraryInitCode = {"a = 1;\r\n", "", "s = \"\xE9\";"};
    g.lastInstanceId = 100123;
    g.lastTileId = 10000456;
    // This game has no rooms, so no entry can be turned into a room name; the numbers, even -1,
    // have to pass through unchanged and in this order.
    g.roomOrder = {3, -1, 0};
    return g;
}

// The helper already compares the rebuilt game byte for byte, which covers all that goes into the
// game's bytes. The checks here give a readable failure for a few delicate values and pin down
// file names, which the byte comparison cannot see.
TEST(PackProject, EveryFieldComesBackFromTheFolder) {
    const RGameData original = EveryField();
    // The project goes into a subfolder that does not exist yet, so writing has to create it.
    fs::path dir = ScratchFolder("every_field") / "project";
    const RGameData back = test::ThroughTheFolder(original, dir);

    EXPECT_EQ(back.gameInfo.Caption, original.gameInfo.Caption);
    EXPECT_EQ(back.constants[2].name, "\x9D odd");
    EXPECT_EQ(back.includedFiles[0]->Data, original.includedFiles[0]->Data);
    // Names from the game never make paths outside the folder.
    EXPECT_TRUE(fs::exists(dir / "included" / "_.._.._evil"));
    // Both slashes turn into underscores with one more in front, and the second file of that name
    // gets the suffix _2 instead of overwriting the first.
    EXPECT_TRUE(fs::exists(dir / "included" / "_.._.._evil_2"));
    // Files on disk are UTF-8, so the single byte 0xE9 of the game appears as the two bytes C3 A9.
    EXPECT_EQ(test::GetFile(dir / "library_init" / "2.qsl"), "s = \"\xC3\xA9\";");
}

TEST(PackProject, BuildingIsDeterministic) {
    fs::path dir = ScratchFolder("deterministic");
    WriteProject(EveryField(), dir / "p");
    // Two separate reads of one folder must give equal bytes, so neither reading nor building may
    // depend on time, chance or the order in which the folder lists its files.
    RGameData a, b;
    ReadProject(dir / "p", a);
    ReadProject(dir / "p", b);
    EXPECT_EQ(BuildGameData(a), BuildGameData(b));
    b.gameId = 1;  // the scramble seed follows the contents
    EXPECT_NE(BuildGameData(a), BuildGameData(b));
}

TEST(PackProject, CodePageTextConvertsBothWaysExactly) {
    std::string all;
    // The counter is an int because a char could never reach 256 and the loop would not end. The
    // first byte added is zero, so the conversion must go by length and not stop at a terminator.
    for (int c = 0; c < 256; ++c) all += char(c);
    EXPECT_EQ(CodePageFromText(TextFromCodePage(all)), all);
    // 0x80 is the euro sign, U+20AC. 0x81 is undefined in the code page and maps to the control
    // character U+0081, which is what keeps the way back exact.
    EXPECT_EQ(TextFromCodePage("\x80\x81\xE9"), "\xE2\x82\xAC\xC2\x81\xC3\xA9");
}

TEST(PackProject, BrokenProjectsNameFileLineAndFault) {
    // One faulty project and the error expected from it. A line of 0 means that the fault concerns
    // a whole file, such as one that is missing or not listed, and not a place inside it.
    struct Row {
        const char* name;
        std::string manifest;
        std::vector<std::pair<std::string, std::string>> files;
        std::string file;
        int line;
        std::string message;
    };
    const std::string game = "[game]\nroom_order = [0]\n";
    const std::vector<Row> rows = {
        {"no manifest", "", {}, "game.toml", 0, "cannot read the file"},
        {"syntax",
         "[game\n",
         {},
         "game.toml",
         1,
         "Error while parsing table header: expected ']', saw '\\n'"},
        {"a character that the parser's tables do not list",
         "[game]\xc2\xa1\n",
         {},
         "game.toml",
         1,
         "Error while parsing table header: expected a comment or whitespace, saw '\xc2\xa1'"},
        {"a key that starts badly (no assertion inside the parser)",
         "[,\n",
         {},
         "game.toml",
         1,
         "Error while parsing key: expected bare key starting character or string delimiter, "
         "saw ','"},
        {"no room order",
         "[game]\nid = 1\n",
         {},
         "game.toml",
         1,
         "the room order needs at least one room"},
        {"room not listed",
         "[game]\nroom_order = [\"nowhere\"]\n",
         {},
         "game.toml",
         2,
         "room 'nowhere' is not in the room list"},
        {"wrong type",
         game + "[settings]\nScaling = \"big\"\n",
         {},
         "game.toml",
         4,
         "'Scaling' must be an integer"},
        {"misspelt setting",
         game + "[settings]\nFulScreen = true\n",
         {},
         "game.toml",
         4,
         "unknown key 'FulScreen' (valid keys: AbortOnErrors, AllowResize, BarBackImage, "
         "BarFrontImage, CloseAsEscape, ColorDepth, ColorOutsideRoom, DisableScreenSaver, "
         "DisplayErrors, FreezeWhenInactive, Frequency, FullScreen, Interpolate, KeyEscEnds, "
         "KeyF1Help, KeyF4FullScreen, KeyF5F6SaveLoad, KeyF9Screenshot, LoadingAlpha, "
         "LoadingImage, LoadingTransparent, NoBorder, NoButtons, Priority, Resolution, "
         "ScaleProgressBar, Scaling, SetResolution, ShowCursor, ShowProgressBar, StayOnTop, "
         "UninitializedAsZero, VSync, WriteErrors)"},
        {"out of range",
         "[game]\nid = 5000000000\nroom_order = [0]\n",
         {},
         "game.toml",
         2,
         "'id' must lie between -2147483648 and 2147483647"},
        {"bad guid",
         "[game]\nguid = \"xyz\"\nroom_order = [0]\n",
         {},
         "game.toml",
         2,
         "'guid' must be 32 hexadecimal digits"},
        {"image missing",
         game + "[settings]\nLoadingImage = \"settings/x.png\"\n",
         {},
         "game.toml",
         4,
         "file 'settings/x.png' not found"},
        {"image not png",
         game + "[settings]\nLoadingImage = \"x.png\"\n",
         {{"x.png", "GIF89a"}},
         "game.toml",
         4,
         "image 'x.png': not a valid PNG image"},
        {"path leaves the folder",
         game + "[info]\nText = \"../secret.rtf\"\n",
         {},
         "game.toml",
         4,
         "path '../secret.rtf' must stay inside the project folder"},
        {"absolute path",
         game + "[info]\nText = \"/etc/passwd\"\n",
         {},
         "game.toml",
         4,
         "path '/etc/passwd' must stay inside the project folder"},
        {"constant without name",
         game + "[[constants]]\nvalue = \"1\"\n",
         {},
         "game.toml",
         3,
         "a constant needs a 'name'"},
        {"data of a file not stored",
         game + "[[included]]\nData = \"d.bin\"\nStored = false\n",
         {{"d.bin", "x"}},
         "game.toml",
         4,
         "'Data' needs 'Stored' and 'HasData' to be true"},
        {"name that is no file name",
         game + "[resources]\nsprites = [\"a b\"]\n",
         {},
         "game.toml",
         4,
         "'a b' cannot name a file; write { name = \"...\", file = \"...\" }"},
        {"file listed twice",
         game + "[resources]\nsprites = [\"a\", { name = \"b\", file = \"A\" }]\n",
         {},
         "game.toml",
         4,
         "file 'A' is listed twice"},
        {"unlisted resource file",
         game,
         {{"sprites/extra.toml", ""}},
         "sprites/extra.toml",
         0,
         "not listed in game.toml [resources] sprites"},
        {"listed file missing",
         game + "[resources]\nscripts = [\"main\"]\n",
         {},
         "game.toml",
         4,
         "file 'scripts/main.qsl' not found"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same folder is emptied for each row; otherwise sprites/extra.toml from one row would
        // still lie there, unlisted, in the next.
        fs::path dir = ScratchFolder("broken");
        // An empty manifest means that no game.toml is written, which is how the first row tests a
        // missing file and not an empty one.
        if (!row.manifest.empty()) PutFile(dir / "game.toml", row.manifest);
        for (const auto& [file, text] : row.files) PutFile(dir / file, text);
        RGameData g;
        try {
            ReadProject(dir, g);
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const ProjectError& e) {
            EXPECT_EQ(e.File(), row.file);
            EXPECT_EQ(e.Line(), row.line);
            EXPECT_EQ(e.Message(), row.message);
        }
    }
}

TEST(PackProject, UnpackRefusesAFolderInUse) {
    fs::path dir = ScratchFolder("in_use");
    PutFile(dir / "keep.txt", "mine");
    // Throwing is not enough: the file that was there before must also be untouched, which the
    // next line checks.
    EXPECT_THROW(WriteProject(EveryField(), dir), std::runtime_error);
    EXPECT_EQ(test::GetFile(dir / "keep.txt"), "mine");
}

}  // namespace
}  // namespace qr::pack
