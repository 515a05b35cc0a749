// Where the temporary folder is made, and that exit removes only what this run made.
#include "runner/Run_TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Test_Folder.h"
#include "data/Game_Session.h"
#include "platform/Platform_Files.h"

namespace qr {
namespace {

namespace fs = std::filesystem;

// Keeps the tests off the machine's real folders: path roots, search folder and results all lie
// below one test folder.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root = test::MakeTestFolder("qr_tempfolder_");
        fs::create_directories(root / "game");
        fs::create_directories(root / "systemp");
        // The first root is where C:\temp leads, so the fallback base ends up in systemp.
        files::SetPathRoots({(root / "systemp").string(), (root / "drives").string(), ""});
        // Any of these left over from the user's environment would be chosen ahead of C:\temp.
        for (const char* v : {"temp", "TEMP", "tmp", "TMP"}) unsetenv(v);
    }
    void TearDown() override {
        files::SetPathRoots(files::DefaultPathRoots());
        fs::remove_all(root);
        // The session is global, so a folder name left in it would reach the next test.
        Session() = RSession{};
    }
    RTempFolderResult Make() {
        const std::string folders[] = {(root / "game").string()};
        RTempFolderResult r = CreateTempFolder(folders, 1);
        // DeleteTempFolder takes the folder from the session, so the result must be stored there
        // first.
        Session().tempFolder = r.folder;
        return r;
    }
    fs::path root;
};

TEST_F(TempFolder, NoFileNoEnvironmentUsesTheTempDrive) {
    RTempFolderResult r = Make();
    ASSERT_TRUE(r.created);
    EXPECT_EQ(r.base, "C:\\temp");
    // The folder is a Windows-style path and needs MapPath before the host's file functions can
    // use it.
    EXPECT_EQ(fs::path(files::MapPath(r.folder)).parent_path(), root / "systemp");
    EXPECT_EQ(fs::path(files::MapPath(r.folder)).filename().string().rfind("qn_ttt_", 0), 0u);
}

TEST_F(TempFolder, TempdirTxtFirstLineThenFallbacks) {
    // The carriage return must be dropped along with the line feed, or the base would not equal
    // the plain path.
    std::ofstream(root / "game" / "tempdir.txt") << (root / "mine").string() << "\r\nignored\r\n";
    RTempFolderResult r = Make();
    ASSERT_TRUE(r.created);
    EXPECT_EQ(r.base, (root / "mine").string());
    EXPECT_TRUE(fs::is_directory(files::MapPath(r.folder)));

    // A base that cannot be made (below a plain file) falls back to C:\temp.
    std::ofstream(root / "afile") << "x";
    std::ofstream(root / "game" / "tempdir.txt") << (root / "afile" / "sub").string() << "\n";
    RTempFolderResult f = Make();
    ASSERT_TRUE(f.created);
    EXPECT_EQ(f.base, "C:\\temp");
}

TEST_F(TempFolder, EnvironmentTempBeforeTmp) {
    setenv("tmp", (root / "viatmp").string().c_str(), 1);
    EXPECT_EQ(Make().base, (root / "viatmp").string());
    // tmp is still set here, so this shows that temp wins when both exist.
    setenv("temp", (root / "viatemp").string().c_str(), 1);
    EXPECT_EQ(Make().base, (root / "viatemp").string());
    unsetenv("tmp");
    unsetenv("temp");
}

// The second call replaces the first folder as the one to delete, so only the tree of b goes,
// nested files included.
TEST_F(TempFolder, TwoRunsGetDifferentFoldersAndExitRemovesTheTree) {
    RTempFolderResult a = Make();
    RTempFolderResult b = Make();
    EXPECT_NE(a.folder, b.folder);
    const fs::path host = files::MapPath(b.folder);
    fs::create_directories(host / "sub" / "deeper");
    std::ofstream(host / "sub" / "deeper" / "f.txt") << "x";
    std::ofstream(host / "g.txt") << "x";
    EXPECT_FALSE(TempFileName(".wav").empty());
    DeleteTempFolder();
    EXPECT_FALSE(fs::exists(host));
    EXPECT_TRUE(fs::exists(files::MapPath(a.folder)));  // not this run's folder any more
}

TEST_F(TempFolder, NothingIsDeletedWhenNoFolderWasMade) {
    // A name in the session is not enough for deletion; the folder must also have been made by
    // CreateTempFolder.
    Session().tempFolder = (root / "game").string();  // a folder this run did not make
    DeleteTempFolder();
    EXPECT_TRUE(fs::exists(root / "game"));
}

}  // namespace
}  // namespace qr
