// Rooms, the room order and the id counters.
#include <gtest/gtest.h>

#include "Record_Fixture.h"

namespace qr {
namespace {

using test::ReadBack;

// Positions, speeds and depths are whole numbers in the record but reals in memory, hence the
// comparisons with 5.0, -1.0 and 1000000.0.
TEST(Room, FieldsComeBackAndIntegersBecomeReals) {
    CRoom r = ReadBack(test::MakeRoom());
    EXPECT_EQ(r.caption, "Level 1");
    EXPECT_EQ(r.speed, 60);
    EXPECT_EQ(r.color, 0x00112233);
    EXPECT_EQ(r.backgrounds[2].x, 5.0);
    EXPECT_EQ(r.backgrounds[2].vspeed, -1.0);
    EXPECT_TRUE(r.backgrounds[2].stretch);
    EXPECT_EQ(r.backgrounds[0], CBack{});
    EXPECT_EQ(r.views[1].hborder, 64);
    EXPECT_EQ(r.views[1].angle, 0.0);
    EXPECT_EQ(r.instances, test::MakeRoom().instances);
    ASSERT_EQ(r.tiles.size(), 1u);
    EXPECT_EQ(r.tiles[0].depth, 1000000.0);
    EXPECT_EQ(r.tiles[0].id, 10000001);
    // The fixture gives no value for visible, so this checks that a tile read back is visible by
    // default.
    EXPECT_TRUE(r.tiles[0].visible);
}

TEST(Room, WithoutInstancesAndTilesIsValid) {
    CRoom r = ReadBack(CRoom{});
    EXPECT_TRUE(r.instances.empty());
    EXPECT_TRUE(r.tiles.empty());
    EXPECT_EQ(r.views[0], CView{});
}

TEST(Room, StretchedLayersScaleToTheRoom) {
    TResourceList<CBackground> list;
    list.items.push_back(std::make_unique<CBackground>(test::MakeBackground()));  // 100 x 50
    list.items.push_back(std::make_unique<CBackground>());                        // 0 x 0
    // Names are kept as long as items, since one index serves both.
    list.names.resize(2);
    struct Row {
        const char* name;
        int32_t index;
        bool stretch;
        double xscale, yscale;
    };
    // The scale is room size over image size: 640 / 100 = 6.4 and 480 / 50 = 9.6. Without a
    // background or with an empty image it must stay 1, as there is no size to divide by.
    const std::vector<Row> rows = {
        {"stretched 100 x 50 in 640 x 480", 0, true, 6.4, 9.6},
        {"not stretched", 0, false, 1, 1},
        {"no background", -1, true, 1, 1},
        {"empty image", 1, true, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRoom room;
        room.backgrounds[2].index = row.index;
        room.backgrounds[2].stretch = row.stretch;
        room.ApplyStretch(list);
        // 6.4 and 9.6 have no exact binary form, so the comparison allows for rounding.
        EXPECT_DOUBLE_EQ(room.backgrounds[2].xscale, row.xscale);
        EXPECT_DOUBLE_EQ(room.backgrounds[2].yscale, row.yscale);
    }
}

// The arguments are room indices, not positions in the order, and -1 means that there is no such
// room. The order does not wrap: 7 is last and has no next.
TEST(RoomOrder, NeighboursInTheOrder) {
    const std::vector<int32_t> order = {4, 1, 7};
    EXPECT_EQ(RoomFirst(order), 4);
    EXPECT_EQ(RoomLast(order), 7);
    struct Row {
        int32_t room, previous, next;
    };
    const std::vector<Row> rows = {
        {1, 4, 7},
        {4, -1, 1},
        {7, 1, -1},
        {9, -1, -1},  // not in the order, as a room made while the game runs
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RoomPrevious(order, row.room), row.previous) << row.room;
        EXPECT_EQ(RoomNext(order, row.room), row.next) << row.room;
    }
    EXPECT_EQ(RoomNext({3}, 3), -1);
    EXPECT_EQ(RoomPrevious({}, 3), -1);
    EXPECT_EQ(RoomFirst({}), -1);
}

// The second call gives 100502, so each call must store the raised counter in the game. Instances
// and tiles count separately.
TEST(RoomIds, NewIdsFollowTheHighestHandedOut) {
    RGameData g;
    g.lastInstanceId = 100500;
    g.lastTileId = 10000010;
    EXPECT_EQ(NewInstanceId(g), 100501);
    EXPECT_EQ(NewInstanceId(g), 100502);
    EXPECT_EQ(NewTileId(g), 10000011);
}

}  // namespace
}  // namespace qr
