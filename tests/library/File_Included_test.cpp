// Included files: export kinds, overwrite and release rules, secure mode, and the
// removal at the end, on real folders.
#include "library/File_Included.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Test_Folder.h"
#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "lang/Code_Error.h"
#include "lang/Lang_Hooks.h"
#include "platform/Platform_Files.h"

namespace qr {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder tree and reset session, included files and error hook. These and
// the current folder belong to the whole process, so tests of this class cannot run side by side
// in one process.
class IncludedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = test::MakeTestFolder("qr_included_");
        fs::create_directories(root / "cwd");
        fs::create_directories(root / "tmp");
        // The old current folder has to be read before the next line changes it, or TearDown could
        // not go back.
        saved = fs::current_path();
        fs::current_path(root / "cwd");
        Session() = RSession{};
        Session().tempFolder = (root / "tmp").string();
        Game().includedFiles.clear();
        // Refused exports report an error. Answering Ignore lets the test go on and read the
        // message from LastErrorText.
        LanguageHooks().errorWindow = [](std::string_view, bool) { return EErrorChoice::Ignore; };
    }
    void TearDown() override {
        LanguageHooks().errorWindow = nullptr;
        ResetErrorState();
        // Going back comes before remove_all, so the process is not left standing in a deleted
        // folder.
        fs::current_path(saved);
        fs::remove_all(root);
        Game().includedFiles.clear();
        Session() = RSession{};
    }
    // The list holds pointers, so the returned reference stays valid when later calls make the
    // list grow. Overwrite and FreeAfterExport keep their defaults, which the tests rely on: no
    // overwriting, and release after export.
    CDataFile& Add(std::string name, int32_t kind) {
        auto f = std::make_unique<CDataFile>();
        f->FileName = std::move(name);
        f->ExportKind = kind;
        f->Stored = f->HasData = true;
        f->Data = {'o', 'k'};
        Game().includedFiles.push_back(std::move(f));
        return *Game().includedFiles.back();
    }
    // A file that is absent reads as "", so comparing with "ok" also proves that the file exists.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path root, saved;
};

TEST_F(IncludedFiles, ExportKindsWriteWhereTheySay) {
    CDataFile& none = Add("none.txt", EXPORT_NONE);
    none.FreeAfterExport = true;
    Add("temp.txt", EXPORT_TEMP_FOLDER);
    Add("here.txt", EXPORT_CURRENT_FOLDER);
    CDataFile& there = Add("there.txt", EXPORT_FOLDER);
    // Neither out nor deep exists yet, so the export has to create both levels.
    there.ExportFolder = (root / "out" / "deep").string();
    // 7 is no known export kind.
    Add("odd.txt", 7);
    ExtractIncludedFiles();
    EXPECT_FALSE(fs::exists(root / "cwd" / "none.txt"));
    EXPECT_TRUE(none.Stored);  // kind 0 keeps its contents even with FreeAfterExport
    EXPECT_EQ(Read(root / "tmp" / "temp.txt"), "ok");
    EXPECT_EQ(Read(root / "cwd" / "here.txt"), "ok");
    EXPECT_EQ(Read(root / "out" / "deep" / "there.txt"), "ok");
    EXPECT_FALSE(Game().includedFiles[4]->Stored);   // unknown kind: nothing written, released
    EXPECT_FALSE(Export(*Game().includedFiles[1]));  // released: a second export writes nothing

    // Removal covers each place an export can write to: temporary, current and named folder.
    RemoveIncludedFiles();
    EXPECT_FALSE(fs::exists(root / "tmp" / "temp.txt"));
    EXPECT_FALSE(fs::exists(root / "cwd" / "here.txt"));
    EXPECT_FALSE(fs::exists(root / "out" / "deep" / "there.txt"));
}

TEST_F(IncludedFiles, ExistingTargetIsKeptAndNeverRemoved) {
    // The stream is a temporary and closes at the end of the statement, so the old text is on disk
    // before the export looks.
    std::ofstream(root / "cwd" / "keep.txt") << "old";
    CDataFile& f = Add("keep.txt", EXPORT_CURRENT_FOLDER);
    EXPECT_FALSE(Export(f));
    EXPECT_FALSE(f.Stored);  // released all the same
    // Now there are two reasons to fail: the target still exists and the contents were released by
    // the first attempt.
    EXPECT_FALSE(Export(f));
    EXPECT_FALSE(Remove(f));  // not written by this run: the old file stays
    EXPECT_EQ(Read(root / "cwd" / "keep.txt"), "old");

    CDataFile& g = Add("over.txt", EXPORT_CURRENT_FOLDER);
    std::ofstream(root / "cwd" / "over.txt") << "old";
    g.Overwrite = true;
    // Switching the release off is what lets the contents survive the successful export below.
    g.FreeAfterExport = false;
    EXPECT_TRUE(Export(g));
    EXPECT_TRUE(g.Stored);
    EXPECT_EQ(Read(root / "cwd" / "over.txt"), "ok");
}

TEST_F(IncludedFiles, DiscardTwiceThenExportWritesNothing) {
    CDataFile& f = Add("d.txt", EXPORT_CURRENT_FOLDER);
    Discard(f);
    Discard(f);
    EXPECT_FALSE(Export(f));
    EXPECT_FALSE(fs::exists(root / "cwd" / "d.txt"));
    // Discarding drops the contents but keeps the entry, so its index is still found. The lookup
    // respects case, hence -1 for the capital D.
    EXPECT_EQ(FindIncludedFile("d.txt"), 0);
    EXPECT_EQ(FindIncludedFile("D.txt"), -1);
}

TEST_F(IncludedFiles, SecureModeRefusals) {
    // TearDown replaces the whole session, so the flag does not reach the next test.
    Session().secureMode = true;
    // The backslash makes the name a path instead of a bare file name, which secure mode refuses
    // even for the current folder.
    CDataFile& sub = Add("sub\\x.txt", EXPORT_CURRENT_FOLDER);
    EXPECT_FALSE(Export(sub));
    EXPECT_EQ(LastErrorText().find("In secure mode you cannot export a data file to sub\\x.txt") !=
                  std::string_view::npos,
              true);
    EXPECT_TRUE(sub.Stored);  // a refusal releases nothing

    CDataFile& folder = Add("y.txt", EXPORT_FOLDER);
    folder.ExportFolder = (root / "out").string();
    EXPECT_FALSE(Export(folder));
    EXPECT_NE(LastErrorText().find(
                  "In secure mode you cannot export a data file to an indicated directory."),
              std::string_view::npos);
    // The refusal must come before the target folder is created.
    EXPECT_FALSE(fs::exists(root / "out"));

    CDataFile& plain = Add("plain.txt", EXPORT_CURRENT_FOLDER);
    EXPECT_TRUE(Export(plain));
    EXPECT_TRUE(fs::exists(root / "cwd" / "plain.txt"));
    EXPECT_FALSE(Remove(folder));  // kind 3 is neither exported nor removed
    EXPECT_TRUE(Remove(plain));
}

}  // namespace
}  // namespace qr
