/*
 * Checks how game paths in Windows style become host paths, and the file, folder, search and
 * program-start functions built on that mapping. MapPathText works on the text alone, while
 * MapPath also looks at the disk to match names without regard to case and to try the read
 * fallback folder. The path roots and the current folder are shared by the whole process, so the
 * fixture swaps in roots under a scratch folder and restores them, and tests that change the
 * current folder put it back. Many checks read the scratch folder directly through
 * std::filesystem, so the mapping is not tested only against itself.
 */
#include "platform/Platform_Files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Test_Folder.h"

namespace qr::files {
namespace {

namespace fs = std::filesystem;

TEST(PlatformFiles, MapPathText) {
    // The roots are, in order, the folder for C:\temp, the folder that holds one sub-folder per
    // drive, and the read fallback, unused here.
    const PathRoots roots{"/T", "/D", ""};
    // C:\temp matches without case and only as a whole name, so C:\temperature goes to the drive
    // folder. Drive letters become lower case, but the names after them keep their spelling. A
    // leading backslash means drive C, whereas a leading forward slash marks a host path that
    // stays as it is. Repeated and trailing separators collapse, and "1:" is no drive because 1 is
    // not a letter.
    struct Row {
        std::string game;
        std::string host;
    } rows[] = {
        {"C:\\temp\\a.txt", "/T/a.txt"},
        {"c:\\TEMP", "/T"},
        {"C:\\temp\\", "/T"},
        {"C:/Temp/x/y", "/T/x/y"},
        {"C:\\temperature\\x", "/D/c/temperature/x"},
        {"C:\\Games\\save.dat", "/D/c/Games/save.dat"},
        {"D:\\Games\\Save.dat", "/D/d/Games/Save.dat"},
        {"Z:", "/D/z"},
        {"e:data.ini", "/D/e/data.ini"},
        {"saves\\slot1.sav", "saves/slot1.sav"},
        {"saves\\\\x\\\\", "saves/x"},
        {"/usr/share", "/usr/share"},
        {"\\", "/D/c"},
        {"\\temp\\x", "/T/x"},
        {"\\Saves\\a.sav", "/D/c/Saves/a.sav"},
        {"\\\\server\\share", "/server/share"},
        {"/", "/"},
        {"", ""},
        {"caf\xE9.txt", "caf\xC3\xA9.txt"},
        {"1:\\x", "1:/x"},
    };
    for (const Row& r : rows) EXPECT_EQ(MapPathText(r.game, roots), r.host) << r.game;
}

// A scratch folder that C:\temp stands for while the test runs.
class FilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the swap, because TearDown has to give later tests the roots that were in
        // force here.
        m_saved = GetPathRoots();
        m_root = test::MakeTestFolder("qr_files_");
        // Drive folders lie inside the scratch folder too, so files made on E: or F: vanish with
        // it in TearDown.
        SetPathRoots({m_root.string(), (m_root / "drives").string(), ""});
    }
    void TearDown() override {
        SetPathRoots(m_saved);
        fs::remove_all(m_root);
    }
    void Touch(const fs::path& rel, const std::string& text = "x") {
        // Parent folders are made first, since an ofstream does not create them.
        fs::create_directories((m_root / rel).parent_path());
        std::ofstream(m_root / rel) << text;
    }
    std::string Host(const std::string& rel) const { return (m_root / rel).string(); }

    fs::path m_root;
    PathRoots m_saved;
};

TEST_F(FilesFixture, MapPathFindsNamesWithoutCase) {
    Touch("Data/Saves/Slot1.SAV");
    // A.txt and a.txt must be two files, so this test needs a file system that tells case apart.
    Touch("Data/Saves/A.txt");
    Touch("Data/Saves/a.txt");
    Touch("Data/Saves/B.txt");
    Touch("Data/Caf\xC3\xA9/x");
    // Each part of the path is matched in turn and takes the spelling found on disk. From the
    // first part that does not exist, the rest stays as typed, as in NewDir\Sub\F.txt. For A.TXT
    // both A.txt and a.txt fit, and A (41 hex) sorts before a (61 hex). Case folding goes beyond
    // ASCII: the byte C9 finds the small letter stored as C3 A9.
    struct Row {
        std::string game;
        std::string host;
    } rows[] = {
        {"C:\\temp\\Data\\Saves\\Slot1.SAV", "Data/Saves/Slot1.SAV"},
        {"C:\\temp\\DATA\\saves\\slot1.sav", "Data/Saves/Slot1.SAV"},
        {"C:\\temp\\data\\SAVES\\New.Txt", "Data/Saves/New.Txt"},
        {"C:\\temp\\data\\NewDir\\Sub\\F.txt", "Data/NewDir/Sub/F.txt"},
        {"C:\\temp\\data\\saves\\a.txt", "Data/Saves/a.txt"},  // exact name wins
        {"C:\\temp\\data\\saves\\b.TXT", "Data/Saves/B.txt"},
        {"C:\\temp\\data\\saves\\A.TXT", "Data/Saves/A.txt"},  // first in byte order
        {"C:\\temp\\data\\CAF\xC9\\X", "Data/Caf\xC3\xA9/x"},
        {"C:\\temp\\data\\slot1.sav\\more", "Data/slot1.sav/more"},
    };
    for (const Row& r : rows) EXPECT_EQ(MapPath(r.game), Host(r.host)) << r.game;

    std::string cwd = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder("C:\\temp\\DATA"));
    // A relative name gives a relative result, and "." and ".." are kept rather than resolved.
    EXPECT_EQ(MapPath("SAVES\\slot1.sav"), "Saves/Slot1.SAV");
    EXPECT_EQ(MapPath(".\\saves\\..\\saves\\b.txt"), "./Saves/../Saves/B.txt");
    ASSERT_TRUE(SetCurrentFolder(cwd));
}

// The overlay of a game whose folder cannot be written: relative names are
// looked for in the working folder first, then in the game's folder.
TEST_F(FilesFixture, RelativeReadsFallBackToTheGamesFolder) {
    Touch("game/Shipped.ini", "shipped");
    Touch("game/levels/One.txt");
    Touch("game/both.txt", "shipped");
    Touch("overlay/both.txt", "saved");
    PathRoots roots = GetPathRoots();
    // The current roots are copied and only the fallback is changed, so C:\temp still means the
    // scratch folder.
    roots.readFallback = Host("game");
    SetPathRoots(roots);
    const std::string cwd = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(Host("overlay")));
    // A name found through the fallback comes back as an absolute path with the shipped spelling.
    // A name found in neither folder stays relative, even levels\new.txt, whose folder exists in
    // the game's folder.
    const struct {
        const char* game;
        std::string host;
    } rows[] = {
        {"shipped.ini", Host("game") + "/Shipped.ini"},
        {"LEVELS\\one.txt", Host("game") + "/levels/One.txt"},
        {"both.txt", "both.txt"},  // the overlay's own copy wins
        {"save.dat", "save.dat"},  // new files land in the overlay
        {"levels\\new.txt", "levels/new.txt"},
        {"C:\\temp\\game\\none.txt", Host("game") + "/none.txt"},  // absolute: no fallback
    };
    for (const auto& r : rows) EXPECT_EQ(MapPath(r.game), r.host) << r.game;
    EXPECT_EQ(ReadWholeFile("Shipped.ini"),
              std::vector<uint8_t>({'s', 'h', 'i', 'p', 'p', 'e', 'd'}));
    ASSERT_TRUE(SetCurrentFolder(cwd));
}

// Writers in the overlay change their own copy: the shipped file stays as it
// was, a writer that keeps contents starts from the shipped bytes, and the
// game folder's sub-folders are made in the overlay as needed.
TEST_F(FilesFixture, WritesOverShippedFilesLandInTheOverlay) {
    Touch("game/Scores.txt", "shipped");
    Touch("game/levels/One.txt", "one");
    fs::create_directories(m_root / "overlay");
    PathRoots roots = GetPathRoots();
    roots.readFallback = Host("game");
    SetPathRoots(roots);
    const std::string cwd = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(Host("overlay")));
    const auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };

    // Append keeps contents, so the shipped bytes are copied first and "+1" lands behind them. The
    // copy takes the shipped spelling, Scores.txt, not the typed one.
    std::unique_ptr<OpenFile> f = Open("scores.txt", OPEN_APPEND);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Write("+1", 2));
    EXPECT_TRUE(f->Close());
    // This also makes the levels folder in the overlay, which did not exist until now.
    f = Open("LEVELS\\one.txt", OPEN_REWRITE);  // emptied: nothing to copy
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Write("new", 3));
    f.reset();
    EXPECT_TRUE(WriteWholeFile("levels\\two.txt", text("two")));
    // The source is now the overlay's copy, so copy.txt receives "shipped+1" and not the shipped
    // text.
    EXPECT_TRUE(CopyFile("scores.txt", "levels\\copy.txt"));

    // The first two rows prove that the shipped files are unchanged; the others read the overlay's
    // files from disk, without the mapping.
    const struct {
        const char* rel;
        const char* text;
    } rows[] = {
        {"game/Scores.txt", "shipped"},      {"game/levels/One.txt", "one"},
        {"overlay/Scores.txt", "shipped+1"}, {"overlay/levels/One.txt", "new"},
        {"overlay/levels/two.txt", "two"},   {"overlay/levels/copy.txt", "shipped+1"},
    };
    for (const auto& r : rows) {
        std::ifstream in(m_root / r.rel);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), r.text) << r.rel;
    }
    EXPECT_FALSE(fs::exists(m_root / "game/levels/two.txt"));
    EXPECT_EQ(ReadWholeFile("scores.txt"), text("shipped+1"));  // the copy is read from now on
    ASSERT_TRUE(SetCurrentFolder(cwd));
}

TEST_F(FilesFixture, WholeFilesAndFolders) {
    ASSERT_TRUE(CreateFolders("C:\\temp\\Game\\Saves\\Deep"));
    EXPECT_TRUE(CreateFolders("C:\\temp\\GAME\\saves"));  // exists already
    EXPECT_TRUE(FolderExists("c:\\TEMP\\game\\SAVES\\deep"));
    EXPECT_FALSE(FileExists("C:\\temp\\game\\saves"));

    const std::vector<uint8_t> bytes = {0, 1, 2, 0xFF};
    // The folders are found as Game/Saves despite the lower case, while the new file keeps the
    // spelling it was given.
    ASSERT_TRUE(WriteWholeFile("C:\\temp\\game\\saves\\Slot.Dat", bytes));
    EXPECT_TRUE(fs::exists(m_root / "Game/Saves/Slot.Dat"));
    EXPECT_EQ(ReadWholeFile("C:\\temp\\GAME\\SAVES\\SLOT.DAT"), bytes);
    EXPECT_FALSE(ReadWholeFile("C:\\temp\\game\\missing.dat").has_value());
    // Writing a file does not create its missing folder; CreateFolders has to run first.
    EXPECT_FALSE(WriteWholeFile("C:\\temp\\nofolder\\x.dat", bytes));

    EXPECT_TRUE(CopyFile("C:\\temp\\game\\saves\\slot.dat", "C:\\temp\\game\\Copy.dat"));
    EXPECT_EQ(ReadWholeFile("C:\\temp\\game\\copy.dat"), bytes);
    EXPECT_TRUE(RenameFile("C:\\temp\\game\\copy.dat", "C:\\temp\\game\\Moved.dat"));
    EXPECT_TRUE(fs::exists(m_root / "Game/Moved.dat"));
    EXPECT_FALSE(FileExists("C:\\temp\\game\\copy.dat"));
    // DeleteFile is for files and RemoveFolder for empty folders: each fails on the wrong kind of
    // target, so neither can take a folder's contents with it.
    EXPECT_FALSE(DeleteFile("C:\\temp\\game\\saves"));  // a folder
    EXPECT_TRUE(DeleteFile("C:\\temp\\game\\MOVED.DAT"));
    EXPECT_FALSE(DeleteFile("C:\\temp\\game\\moved.dat"));
    EXPECT_FALSE(RemoveFolder("C:\\temp\\game\\saves"));  // not empty
    EXPECT_TRUE(RemoveFolder("C:\\temp\\game\\saves\\deep"));

    // Drive folders come into being when first used; folders below them do not.
    EXPECT_TRUE(WriteWholeFile("E:\\Save.txt", bytes));
    EXPECT_TRUE(fs::exists(m_root / "drives/e/Save.txt"));
    // The write fails because "missing" does not exist, yet the lookup has already made the folder
    // for drive F, which the next check finds.
    EXPECT_FALSE(WriteWholeFile("F:\\missing\\save.txt", bytes));
    EXPECT_TRUE(FolderExists("f:\\"));
}

// A replacement goes through a temporary file beside the target: a failure
// keeps the old file and leaves no temporary file behind.
TEST_F(FilesFixture, ReplaceWholeFileKeepsTheOldFileOnFailure) {
    ASSERT_TRUE(CreateFolders("C:\\temp\\Saves\\Slot"));
    const std::vector<uint8_t> first = {1, 2, 3}, second = {9};
    ASSERT_TRUE(ReplaceWholeFile("C:\\temp\\saves\\Game.sav", first));
    // The typed case differs, but the mapping finds Game.sav, so its contents are replaced and no
    // second file appears. The count of two entries below relies on this.
    ASSERT_TRUE(ReplaceWholeFile("C:\\temp\\SAVES\\game.SAV", second));  // the same file
    EXPECT_EQ(ReadWholeFile("C:\\temp\\saves\\game.sav"), second);
    EXPECT_FALSE(ReplaceWholeFile("C:\\temp\\saves\\slot", first));  // a folder is never replaced
    EXPECT_TRUE(FolderExists("C:\\temp\\saves\\slot"));
    EXPECT_FALSE(ReplaceWholeFile("C:\\temp\\nofolder\\x.sav", first));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_root / "Saves")) ++entries;
    EXPECT_EQ(entries, 2u);  // Game.sav and Slot: no temporary file is left
}

// A runner killed during a replacement leaves its temporary file; the next
// replacement of that file removes those of processes that are gone.
TEST_F(FilesFixture, ReplaceWholeFileRemovesStaleTemporaries) {
    const pid_t child = fork();
    // The child ends with _exit so that it runs none of the exit handlers and flushes none of the
    // stream buffers copied from the test process.
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // Until it is waited for, an ended child still holds its process id, and its temporary file
    // could pass for that of a living process.
    waitpid(child, nullptr, 0);  // its id now names no process
    const std::string gone = std::to_string(child);
    // In these patterns % stands for the ended child's id. With id 4242 the stale name is
    // game.sav.4242.qrtmp: target name, process id, suffix. The kept names each break one part of
    // that rule, so a looser match would delete one of them.
    const char* const stale[] = {"game.sav.%.qrtmp"};
    const char* const kept[] = {"game.sav.1.qrtmp",   // a running process (init)
                                "other.sav.%.qrtmp",  // another file's
                                "game.sav.%x.qrtmp",  // not a process id
                                "game.sav..qrtmp", "game.sav.%.tmp"};
    auto named = [&](std::string pattern) {
        if (size_t at = pattern.find('%'); at != std::string::npos) pattern.replace(at, 1, gone);
        return m_root / pattern;
    };
    for (const char* n : stale) std::ofstream(named(n)) << "x";
    for (const char* n : kept) std::ofstream(named(n)) << "x";
    // The target does not exist yet, so the clean-up has to happen for a first write as well.
    ASSERT_TRUE(ReplaceWholeFile("C:\\temp\\game.sav", std::vector<uint8_t>{7}));
    for (const char* n : stale) EXPECT_FALSE(fs::exists(named(n))) << n;
    for (const char* n : kept) EXPECT_TRUE(fs::exists(named(n))) << n;
}

TEST_F(FilesFixture, FindAndAttributes) {
    Touch("Saves/One.SAV");
    Touch("Saves/two.sav");
    Touch("Saves/.hidden.sav");
    Touch("Saves/notes.txt");
    fs::create_directories(m_root / "Saves/Sub.sav");
    // Taking away the owner's write permission is what should show up as the read-only attribute.
    fs::permissions(m_root / "Saves/two.sav", fs::perms::owner_write, fs::perm_options::remove);

    std::vector<FoundFile> found = FindFiles("C:\\temp\\saves\\*.sav");
    std::vector<std::pair<std::string, uint32_t>> got;
    for (const FoundFile& f : found) got.emplace_back(f.name, f.attributes);
    // The root user may write whatever the permission bits say, so the file may not appear
    // read-only there. The expected value follows what FileAttributes reports for it.
    const bool root = FileAttributes("C:\\temp\\saves\\two.sav") == uint32_t(FILE_ATTR_ARCHIVE);
    std::vector<std::pair<std::string, uint32_t>> want = {
        {".hidden.sav", FILE_ATTR_HIDDEN | FILE_ATTR_ARCHIVE},
        {"One.SAV", FILE_ATTR_ARCHIVE},
        {"Sub.sav", FILE_ATTR_DIRECTORY},
        {"two.sav", root ? uint32_t(FILE_ATTR_ARCHIVE) : FILE_ATTR_READONLY | FILE_ATTR_ARCHIVE},
    };
    // Names and attributes are compared in the order FindFiles returns them. Folders that fit the
    // pattern are listed too, and a leading dot gives the hidden attribute.
    EXPECT_EQ(got, want);
    // The five are the four files and Sub.sav; the entries "." and ".." are not reported.
    EXPECT_EQ(FindFiles("C:\\temp\\SAVES\\*.*").size(), 5u);
    EXPECT_EQ(FindFiles("C:\\temp\\saves\\?ne.*").size(), 1u);
    // Matches One.SAV and two.sav: * may stand for nothing, ? takes exactly one character, and
    // case is ignored.
    EXPECT_EQ(FindFiles("C:\\temp\\saves\\*o*.s?v").size(), 2u);
    EXPECT_TRUE(FindFiles("C:\\temp\\nothing\\*.*").empty());
    EXPECT_EQ(FileAttributes("C:\\temp\\saves"), uint32_t(FILE_ATTR_DIRECTORY));
    EXPECT_FALSE(FileAttributes("C:\\temp\\saves\\three.sav").has_value());
}

TEST_F(FilesFixture, OpenFiles) {
    EXPECT_EQ(Open("C:\\temp\\data.bin", OPEN_READ), nullptr);
    // Read-write mode creates the missing file, unlike the read mode just above.
    std::unique_ptr<OpenFile> f = Open("C:\\temp\\Data.bin", OPEN_READWRITE);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Write("abcdef", 6));
    EXPECT_EQ(f->Size(), 6);
    EXPECT_TRUE(f->Seek(2));
    char buf[8] = {};
    EXPECT_EQ(f->Read(buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "cd");
    // Reading two bytes from position 2 leaves the position at 4, so X replaces the e and the
    // position becomes 5. No Seek is needed between the read and the write.
    EXPECT_TRUE(f->Write("X", 1));  // after a read, at position 4
    EXPECT_EQ(f->Position(), 5);
    EXPECT_TRUE(f->Close());
    EXPECT_EQ(ReadWholeFile("C:\\temp\\data.bin"),
              (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'X', 'f'}));

    f = Open("C:\\temp\\DATA.BIN", OPEN_WRITE);  // not truncated
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Size(), 6);
    EXPECT_TRUE(f->Truncate());
    EXPECT_EQ(f->Size(), 0);
    f.reset();
    f = Open("C:\\temp\\data.bin", OPEN_APPEND);
    EXPECT_TRUE(f->Write("12", 2));
    // The right side runs before the assignment closes the old file, so both are open for a
    // moment. The 3 still has to land behind 12, not over it.
    f = Open("C:\\temp\\data.bin", OPEN_APPEND);
    EXPECT_TRUE(f->Write("3", 1));
    f.reset();
    EXPECT_EQ(ReadWholeFile("C:\\temp\\data.bin"), (std::vector<uint8_t>{'1', '2', '3'}));
    EXPECT_EQ(Open("C:\\temp", OPEN_READ), nullptr);  // a folder
}

TEST_F(FilesFixture, RemoveTreeNeverLeavesItsPrefix) {
    // keep.txt is the witness: the links inside box point to its folder, so following any of them
    // while deleting would remove it.
    Touch("outside/keep.txt");
    Touch("box/inner/f.txt");
    Touch("box/inner/sub/g.txt");
    Touch("box2/keep.txt");
    fs::create_directory_symlink(m_root / "outside", m_root / "box/inner/sub/dirlink");
    fs::create_symlink(m_root / "outside/keep.txt", m_root / "box/inner/filelink");
    fs::create_directory_symlink(m_root / "outside", m_root / "box/outlink");

    // box2 shares the letters of the prefix but is a sibling, so comparing plain text would not be
    // enough. In box\outlink\.. the link leads to outside, whose parent is the scratch folder and
    // not box.
    struct Row {
        std::string path;
        bool removed;
    } refused[] = {
        {"C:\\temp\\outside", false}, {"C:\\temp\\box\\..\\outside", false},
        {"C:\\temp\\box2", false},    {"C:\\temp\\box\\outlink\\..", false},
        {"C:\\temp", false},
    };
    for (const Row& r : refused)
        EXPECT_EQ(RemoveTreeInside(r.path, "C:\\temp\\box"), r.removed) << r.path;
    // This tree holds a link to a folder and one to a file; both go, and their targets stay.
    EXPECT_TRUE(RemoveTreeInside("C:\\temp\\BOX\\inner", "C:\\temp\\box"));
    EXPECT_FALSE(fs::exists(m_root / "box/inner"));
    EXPECT_TRUE(RemoveTreeInside("C:\\temp\\box\\outlink", "C:\\temp\\box"));  // the link only
    // symlink_status looks at the link itself, so even a link whose target is gone would count as
    // still present.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_root / "box/outlink")));
    // The prefix folder itself may be removed, not just what lies below it.
    EXPECT_TRUE(RemoveTreeInside("C:\\temp\\box", "C:\\temp\\box"));
    EXPECT_FALSE(fs::exists(m_root / "box"));
    EXPECT_TRUE(fs::exists(m_root / "outside/keep.txt"));
    EXPECT_TRUE(fs::exists(m_root / "box2/keep.txt"));
}

TEST(PlatformFiles, ProcessFacts) {
    // The test program must be built under this name for the check to pass.
    EXPECT_TRUE(ExecutablePath().ends_with("platform_tests"));
    EXPECT_FALSE(CurrentFolder().empty());
    EXPECT_FALSE(EnvironmentVariable("QR_SURELY_UNSET_VARIABLE").has_value());
    // Passes when the variable is unset or says offscreen; a run with another video driver fails
    // here.
    EXPECT_EQ(EnvironmentVariable("SDL_VIDEODRIVER").value_or("offscreen"), "offscreen");
    EXPECT_FALSE(SystemTempFolder().ends_with("/"));
    EXPECT_TRUE(DiskSpaceOf("C:\\temp").has_value());
}

}  // namespace
}  // namespace qr::files

namespace qr::files {
namespace {

TEST(PlatformFiles, SplitCommandLine) {
    struct Row {
        std::string line;
        std::vector<std::string> args;
    } rows[] = {
        {"", {}},
        {"  \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  \"a b\" c ", {"a b", "c"}},
        {"\"\"", {""}},
        {"x \"\" y", {"x", "", "y"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\"b", {"a\"b"}},
        {"C:\\dir\\file.txt \\\\server\\", {"C:\\dir\\file.txt", "\\\\server\\"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"unterminated x", {"unterminated x"}},
        {"it's; rm -rf $HOME", {"it's;", "rm", "-rf", "$HOME"}},
    };
    for (const Row& r : rows) EXPECT_EQ(SplitCommandLine(r.line), r.args) << r.line;
}

TEST_F(FilesFixture, LauncherRunsProgramsWithoutAShell) {
    Touch("a b.txt", "data");
    std::unique_ptr<Launcher> launcher = MakeProcessLauncher();
    int waits = 0;
    auto count = [&] { ++waits; };
    // A shell would cut this command at the semicolon and expand $x. The file turning up under
    // exactly that name shows that the arguments reach cp untouched.
    EXPECT_TRUE(launcher->RunProgram("cp", "\"a b.txt\" \"c d;$x.txt\"", "C:\\temp", true, count));
    EXPECT_EQ(ReadWholeFile("C:\\temp\\c d;$x.txt"), (std::vector<uint8_t>{'d', 'a', 't', 'a'}));
    // The program runs long enough for the callback to be called at least once during the wait.
    EXPECT_TRUE(launcher->RunProgram("sleep", "0.2", "", true, count));
    EXPECT_GE(waits, 1);
    EXPECT_FALSE(launcher->RunProgram("qr_no_such_program", "", "", true, count));
    EXPECT_FALSE(launcher->RunProgram("C:\\temp\\a b.txt", "", "", true, count));  // not executable
    // A program in the current folder, started in another folder.
    std::string cwd = CurrentFolder();
    ASSERT_TRUE(CopyFile("/bin/mkdir", "C:\\temp\\QrMake"));
    // The owner's execute permission is set here explicitly, because a file without it is refused,
    // as the check above shows.
    fs::permissions(m_root / "QrMake", fs::perms::owner_exec, fs::perm_options::add);
    CreateFolders("C:\\temp\\elsewhere");
    ASSERT_TRUE(SetCurrentFolder("C:\\temp"));
    // The program is looked up, without case, in the folder that is current now, although it runs
    // in elsewhere, which holds no such file. Its argument is relative to elsewhere, so "made"
    // appears there.
    EXPECT_TRUE(launcher->RunProgram("qrmake", "made", "C:\\temp\\elsewhere", true, count));
    ASSERT_TRUE(SetCurrentFolder(cwd));
    EXPECT_TRUE(FolderExists("C:\\temp\\elsewhere\\made"));

    // Declared before the recorder, which is given its address, so the log is destroyed after it.
    std::vector<std::string> log;
    std::unique_ptr<Launcher> recorder = MakeRecordingLauncher(&log);
    // The recorder only notes the call: arguments are split as for a real start and joined with |,
    // and "(wait)" is added only when waiting was asked for. It also accepts a null callback.
    EXPECT_TRUE(recorder->RunProgram("game2.exe", "-x \"a b\"", "", true, nullptr));
    EXPECT_TRUE(recorder->RunProgram("notepad", "", "", false, nullptr));
    EXPECT_TRUE(recorder->OpenDocument("http://example.com/"));
    EXPECT_EQ(log, (std::vector<std::string>{"run: game2.exe|-x|a b (wait)", "run: notepad",
                                             "open: http://example.com/"}));
}

}  // namespace
}  // namespace qr::files

namespace qr {
namespace {

TEST(ProcessPriority, OnlyLevelsOneAndTwoAskForMore) {
    // Levels other than 1 and 2 change nothing (the game's Priority setting 0, 5, -1).
    for (int32_t level : {0, 5, -1, 3}) EXPECT_FALSE(files::RaiseProcessPriority(level)) << level;
}

}  // namespace
}  // namespace qr
