// A whole game with every kind of record, written and loaded again; name lookup.
#include <gtest/gtest.h>

#include <functional>

#include "Record_Fixture.h"
#include "data/Resource_Lookup.h"

namespace qr {
namespace {

// Records the messages for the tests to compare and accepts any graphics library, so a load can
// fail only because of the data.
class TestHost : public ILoadHost {
public:
    std::vector<std::string> messages;
    void SetLoadProgress(int, std::string_view) override {}
    void ShowLoadForm(bool) override {}
    bool LoadGraphicsLibrary(std::string_view, const CStream&) override { return true; }
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
};

// Shared by all writes: equal games then give equal bytes, which the whole-file comparison relies
// on.
constexpr uint32_t kSeed = 99;

// Builds a loadable file in memory. Zero bytes fill the space before the first magic number, the
// game is appended behind them, and the position returns to 0 because the loader starts reading
// there.
CStream GameFile(const RGameData& game) {
    CStream file(std::vector<uint8_t>(kFirstMagicOffset, 0));
    file.SetPosition(file.Size());
    WriteGameData(file, game, kSeed);
    file.SetPosition(0);
    return file;
}

// Writes, loads and writes again: a field lost or changed on the way shows as a difference between
// the two files. The checks after that cover values the loader derives and slots that hold
// nothing.
TEST(GameData, EveryKindOfRecordSurvivesWriteAndLoad) {
    RGameData original = test::MakeGame();
    CStream file = GameFile(original);
    const std::vector<uint8_t> written = file.Bytes();  // loading releases the file's bytes
    RGameData loaded;
    TestHost host;
    ASSERT_TRUE(LoadGameData(file, loaded, host));
    EXPECT_TRUE(host.messages.empty());

    loaded.library = original.library;  // handed to the host, not kept
    // Compared whole; printing the bytes of a mismatch would only bury the failure.
    EXPECT_TRUE(GameFile(loaded).Bytes() == written);
    // Slot 1 is empty but still counted, so the sprite behind it keeps index 2. Asking for the
    // name of the empty slot gives an empty text.
    EXPECT_EQ(loaded.sprites.Count(), 3);
    EXPECT_FALSE(loaded.sprites.Exists(1));
    EXPECT_EQ(loaded.sprites.Name(1), "");
    EXPECT_EQ(loaded.sprites.Name(2), "spr_empty");
    // The highest event number of type 5 is 65, which needs the 66 entries 0 to 65.
    EXPECT_EQ(loaded.objects.Get(1)->events[5].size(), 66u);
    EXPECT_EQ(loaded.packages[0]->files[1].functions[0].code, "return argument0 * 2;\r\n");
    EXPECT_EQ(loaded.triggers[1]->constantName, "tr_low_health");
    EXPECT_EQ(loaded.lastInstanceId, 100500);
    // Layer 2 of the room is stretched over background 0 (100 x 50) in 640 x 480.
    EXPECT_DOUBLE_EQ(loaded.rooms.Get(0)->backgrounds[2].xscale, 6.4);
    EXPECT_DOUBLE_EQ(loaded.rooms.Get(0)->backgrounds[2].yscale, 9.6);
    // The loaded path must already have its computed points. A fresh path computed here gives the
    // number to expect.
    CPath path = test::MakePath();
    path.ComputePath();
    EXPECT_EQ(loaded.paths.Get(0)->computed.size(), path.computed.size());
}

// The damage is done to the records before writing, so the surrounding file stays intact and the
// load fails on the record itself. Exactly one message is expected, with the same text for both
// kinds of damage.
TEST(GameData, ADamagedRecordEndsTheLoadWithTheResourceMessage) {
    const std::vector<std::pair<const char*, std::function<void(RGameData&)>>> rows = {
        {"short pixel block", [](RGameData& g) { g.sprites.Get(0)->images[0].pixels.resize(8); }},
        {"action with 9 argument texts",
         [](RGameData& g) { g.objects.Get(1)->events[0][0].actions[0].argumentTextCount = 9; }},
    };
    for (const auto& [name, damage] : rows) {
        SCOPED_TRACE(name);
        RGameData game = test::MakeGame();
        damage(game);
        CStream file = GameFile(game);
        RGameData loaded;
        TestHost host;
        EXPECT_FALSE(LoadGameData(file, loaded, host));
        EXPECT_EQ(host.messages, (std::vector<std::string>{"Error: Error in resource data."}));
    }
}

TEST(GameData, ResourceNamesResolveInTheirOrder) {
    // The added duplicates test precedence. "obj_player" is now sprite 0 and object 1, so the
    // answer 1 shows that the object won; "tr_low_health" must give the trigger's index 1 and not
    // the constant's value 5. The empty name finds nothing although an unused sprite slot has that
    // name, and "OBJ_PLAYER" fails because case matters.
    RGameData g = test::MakeGame();
    g.sprites.names[0] = "obj_player";              // an object of that name wins
    g.rooms.names[0] = "scr_add";                   // scripts come before rooms
    g.constants.push_back({"tr_low_health", "5"});  // a trigger's name comes before constants
    const std::vector<std::pair<std::string, std::optional<int32_t>>> rows = {
        {"obj_player", 1},
        {"spr_empty", 2},
        {"snd_boom", 0},
        {"bg_sky", 0},
        {"path_loop", 0},
        {"fnt_main", 0},
        {"tl_intro", 0},
        {"scr_add", 0},
        {"tr_low_health", 1},
        {"", std::nullopt},
        {"OBJ_PLAYER", std::nullopt},
        {"MAX_LIVES", std::nullopt},
    };
    for (const auto& [name, expected] : rows)
        EXPECT_EQ(LookupResourceName(g, name), expected) << name;
}

}  // namespace
}  // namespace qr
