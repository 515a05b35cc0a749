// Saved games: a damaged file changes nothing and reports one error; a save
// that cannot be written leaves what was there.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Test_Folder.h"
#include "data/Game_Data.h"
#include "platform/Platform_Files.h"
#include "world/Game_Loop.h"
#include "world/Room_Main.h"
#include "world/Room_Run.h"
#include "world/World_Fixture.h"
#include "world/World_State.h"

namespace qr::test {
namespace {

namespace fs = std::filesystem;

class GameSave : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        m_folder = test::MakeTestFolder("qr_game_save_");
        const int32_t obj = AddObject("obj");
        AddRoom("first",
                {RRoomInstance{.x = 10, .y = 20, .object = obj, .id = 100001, .creationCode = ""}});
        AddRoom("second");
        Start();
        ASSERT_TRUE(Run("score = 5; global.g = 1;"));
    }
    void TearDown() override {
        fs::remove_all(m_folder);
        WorldTest::TearDown();
    }
    std::string Path(const char* name) const { return (m_folder / name).string(); }
    static std::vector<char> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Put(const std::string& path, const std::vector<char>& bytes, size_t count) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(count));
    }
    // What a load must leave alone when it fails.
    void ExpectUnchanged() {
        EXPECT_EQ(Eval("score").Real(), 9);
        EXPECT_EQ(Eval("global.g").Real(), 2);
        EXPECT_EQ(World().room, 0);
        EXPECT_EQ(Eval("instance_count").Real(), 1);
    }
    fs::path m_folder;
};

TEST_F(GameSave, LoadBringsBackWhatWasSaved) {
    SaveGame(Path("a.sav"));
    ASSERT_TRUE(Run("score = 9; global.g = 2; instance_create(0, 0, obj);"));
    LoadGame(Path("a.sav"));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Eval("score").Real(), 5);
    EXPECT_EQ(Eval("global.g").Real(), 1);
    EXPECT_EQ(Eval("instance_count").Real(), 1);
}

// An instance that has not moved since the step began has that place as its
// previous one, although it has not taken it yet: the saved game holds it so.
TEST_F(GameSave, ThePreviousPlaceIsSavedAsTheGameSeesIt) {
    ASSERT_TRUE(Run("with (obj) { x = 30; path_position = 0.5; }"));
    Step();  // nothing moves it: its previous place is now (30, 20)
    SaveGame(Path("p.sav"));
    ASSERT_TRUE(Run("with (obj) x = 40;"));
    LoadGame(Path("p.sav"));
    EXPECT_EQ(Eval("(obj).xprevious").Real(), 30);
    EXPECT_EQ(Eval("(obj).path_positionprevious").Real(), 0.5);
}

TEST_F(GameSave, DamagedFilesChangeNothing) {
    SaveGame(Path("a.sav"));
    const std::vector<char> good = Bytes(Path("a.sav"));
    ASSERT_GT(good.size(), 100u);
    ASSERT_TRUE(Run("score = 9; global.g = 2;"));
    // Cut anywhere: before the globals, inside them, inside a room, before the counters.
    for (size_t cut : {size_t(0), size_t(4), size_t(8), size_t(40), good.size() / 3,
                       good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(cut);
        Put(Path("cut.sav"), good, cut);
        Errors().clear();
        LoadGame(Path("cut.sav"));
        EXPECT_EQ(Errors().size(), 1u);
        ExpectUnchanged();
    }
}

// Globals of another format cannot be read past: the whole file is damage.
TEST_F(GameSave, GlobalsOfAnotherFormatAreDamage) {
    SaveGame(Path("a.sav"));
    std::vector<char> bytes = Bytes(Path("a.sav"));
    const char format[4] = {char(0xBC), 0x02, 0, 0};  // 700, little-endian
    auto at = std::search(bytes.begin() + 8, bytes.end(), format, format + 4);
    ASSERT_NE(at, bytes.end());
    at[0] = char(0xBB);  // 699
    Put(Path("other.sav"), bytes, bytes.size());
    ASSERT_TRUE(Run("score = 9; global.g = 2;"));
    LoadGame(Path("other.sav"));
    EXPECT_EQ(Errors().size(), 1u);
    ExpectUnchanged();
}

// A running room that is not a room of the game is damage, even when the file
// holds a state for it.
TEST_F(GameSave, RunningRoomOutsideTheGameIsDamage) {
    RWorldState& w = World();
    w.roomStates.resize(3);
    w.roomStates[2] = std::make_unique<CRoomState>();
    const int32_t saved = w.room;
    CRoomState* running = w.running;
    w.room = 2;
    w.running = w.roomStates[2].get();
    SaveGame(Path("outside.sav"));
    w.room = saved;
    w.running = running;
    w.roomStates.resize(2);
    ASSERT_TRUE(Run("score = 9; global.g = 2;"));
    LoadGame(Path("outside.sav"));
    EXPECT_EQ(Errors().size(), 1u);
    ExpectUnchanged();
}

TEST_F(GameSave, AFailedSaveKeepsTheOldFile) {
    SaveGame(Path("a.sav"));
    const std::vector<char> before = Bytes(Path("a.sav"));
    fs::create_directories(m_folder / "folder.sav");
    SaveGame(Path("folder.sav"));  // cannot be replaced
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Failed to save game to file"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(m_folder / "folder.sav"));
    EXPECT_EQ(Bytes(Path("a.sav")), before);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_folder)) ++entries;
    EXPECT_EQ(entries, 2u);  // no temporary file is left behind
}

// The step walks time lines only once one has run; a loaded running one counts.
TEST_F(GameSave, ALoadedRunningTimeLineRunsInTheNextStep) {
    auto line = std::make_unique<CTimeLine>();
    RMoment moment;
    CAction a;
    a.kind = ACTION_CODE;
    a.executionType = EXECUTION_CODE;
    a.code = "log('moment ' + string(timeline_position))";
    moment.event.actions.push_back(a);
    line->moments.push_back(moment);
    Game().timelines.items.push_back(std::move(line));
    Game().timelines.names.push_back("tl");
    ASSERT_TRUE(Run("with (obj) { timeline_index = 0; timeline_running = true; }"));
    SaveGame(Path("t.sav"));
    ASSERT_TRUE(Run("with (obj) timeline_running = false;"));
    World().timeLinesStarted = false;  // as in a run that has started no time line
    LoadGame(Path("t.sav"));
    Log().clear();
    Step();
    EXPECT_EQ(Log(), std::vector<std::string>{"moment 1"});
}

}  // namespace
}  // namespace qr::test
