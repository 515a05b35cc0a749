/*
 * Checks tiles of the running room through two doors: the functions of Room_Tile called directly,
 * and the game functions looked up by name in the registry. Tiles are added by the game function
 * and then found, moved, hidden or deleted either way, since both work on the same list in the
 * running room. A layer is not an object of its own, just the tiles that share a depth. The
 * fixture adds one background, so index 0 is valid and any other is not.
 */
#include <vector>

#include "lang/Code_Function.h"
#include "world/Room_Tile.h"
#include "world/World_Fixture.h"
#include "world/World_State.h"

namespace qr::test {
namespace {

// The handler the registry binds to `name`.
TFunctionHandler Fn(const char* name) {
    int32_t index = -1;
    EXPECT_TRUE(FindFunction(name, index)) << name;
    // A failed EXPECT doesn't leave the function, so an unknown name still needs a handler that
    // can be called rather than a lookup at index -1.
    return index >= 0 ? FunctionAt(index).handler : FunctionNotYetAvailable;
}

class TileTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Game().backgrounds.items.push_back(std::make_unique<CBackground>());
        Game().backgrounds.names.push_back("bg");
        Start();
    }
    RValue Call(TFunctionHandler h, std::vector<RValue> args) {
        // A handler gets a bare pointer to its arguments. Padding the list to kMaxArguments keeps
        // a read beyond the given ones inside the vector.
        args.resize(kMaxArguments);
        RValue result;
        h(nullptr, nullptr, 0, args.data(), result);
        return result;
    }
    int32_t Add(double x, double y, double depth) {
        // The arguments are background 0, the left and top of the part, its size of 16 by 16, then
        // position and depth. The result is the new tile's id.
        return int32_t(Call(Fn("tile_add"), {0.0, 0.0, 0.0, 16.0, 16.0, x, y, depth}).Real());
    }
};

TEST_F(TileTest, PointTestsDifferAtTheEdgeAndAtDepthZero) {
    const int32_t zero = Add(0, 0, 0);
    EXPECT_EQ(zero, Game().lastTileId);
    EXPECT_EQ(FindTileAt(8, 8, false), zero);
    EXPECT_EQ(FindTileAt(8, 8, true), -1);    // depth 0 is never a foreground tile
    EXPECT_EQ(FindTileAt(16, 8, false), -1);  // the right edge is outside for finding
    DeleteTilesAt(16, 8, true);               // but inside for deleting, at either depth sign
    EXPECT_EQ(FindTile(zero), nullptr);
    // Both tiles cover the same spot, so only the sign of the depth separates them: with false,
    // the tile at 5 goes and the one at -5 stays.
    const int32_t back = Add(0, 0, 5), front = Add(0, 0, -5);
    DeleteTilesAt(0, 0, false);
    EXPECT_EQ(FindTile(back), nullptr);
    EXPECT_NE(FindTile(front), nullptr);
}

TEST_F(TileTest, LayersMoveHideAndRenumberTogether) {
    const int32_t a = Add(0, 0, 10), b = Add(32, 0, 10), c = Add(64, 0, 20);
    // Moves both tiles at depth 10 by (5, 1): b goes from 32 to 37, and a is then found at exactly
    // (5, 1), its top left corner.
    ShiftLayer(10, 5, 1);
    EXPECT_EQ(Call(Fn("tile_get_x"), {double(b)}).Real(), 37);
    EXPECT_EQ(FindLayerTileAt(10, 5, 1), a);
    SetLayerVisible(10, false);
    EXPECT_EQ(Call(Fn("tile_get_visible"), {double(a)}).Real(), 0);
    EXPECT_EQ(Call(Fn("tile_get_visible"), {double(c)}).Real(), 1);
    // Joins a and b to the layer that already holds c. Deleting depth 20 empties the list only if
    // both were renumbered.
    SetLayerDepth(10, 20);
    DeleteLayer(20);
    EXPECT_TRUE(RunningRoom().room.tiles.empty());
}

TEST_F(TileTest, UnknownTilesAndBackgroundsReportErrors) {
    const int32_t t = Add(0, 0, 0);
    struct {
        TFunctionHandler handler;
        std::vector<RValue> args;
        const char* error;
    } const rows[] = {
        {Fn("tile_get_x"), {-5.0}, "Tile does not exist."},
        {Fn("tile_delete"), {-5.0}, "Tile does not exist."},
        {Fn("tile_set_background"), {double(t), 3.0}, "Background does not exist."},
        {Fn("tile_add"), {3.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0}, "Background does not exist."},
    };
    for (const auto& r : rows) {
        Errors().clear();
        Call(r.handler, r.args);
        EXPECT_EQ(Errors(), std::vector<std::string>{r.error});
    }
    // The refused background change must leave the tile as it was, still there and still using
    // background 0.
    EXPECT_EQ(Call(Fn("tile_exists"), {double(t)}).Real(), 1);
    EXPECT_EQ(Call(Fn("tile_get_background"), {double(t)}).Real(), 0);
}

}  // namespace
}  // namespace qr::test
