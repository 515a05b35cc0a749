// Sprite images, masks and the sprite's bounding box.
#include <gtest/gtest.h>

#include "Record_Fixture.h"

namespace qr {
namespace {

// Keeps left, top, right, bottom, which differs from the left, right, bottom, top order of a mask
// in the stream.
struct RBox {
    int32_t left, top, right, bottom;
    bool operator==(const RBox&) const = default;
};

RBox BoxOf(const CSprite& s) {
    return {s.bboxLeft, s.bboxTop, s.bboxRight, s.bboxBottom};
}

using test::ReadBack;

TEST(Sprite, BoundingBoxFromTheMasks) {
    struct Row {
        const char* name;
        int32_t w, h;
        bool separate;
        std::vector<RBox> masks;  // one mask per entry
        RBox expected;
    };
    // Separate masks are merged with the smallest left and top and the largest right and bottom:
    // lefts 2 and 0 give 0, bottoms 12 and 20 give 20. The search for left and top starts at width
    // - 1 and height - 1, so in the 4 x 4 row, 5 and 6 cannot replace 3. A single shared mask
    // hands over its box unchanged.
    const std::vector<Row> rows = {
        {"two separate masks", 16, 16, true, {{2, 3, 10, 12}, {0, 5, 8, 20}}, {0, 3, 10, 20}},
        {"separate masks that stop short keep the start", 4, 4, true, {{5, 6, 1, 1}}, {3, 3, 1, 1}},
        {"one mask", 16, 16, false, {{2, 1, 9, 7}}, {2, 1, 9, 7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CSprite sprite;
        sprite.separateMasks = row.separate;
        for (const RBox& b : row.masks) {
            sprite.images.push_back(test::MakeImage(row.w, row.h, 0));
            sprite.masks.push_back(test::MakeMask(row.w, row.h, b.left, b.top, b.right, b.bottom));
        }
        // The sprite built here never sets its own box; the expected one is worked out while
        // reading back.
        EXPECT_EQ(BoxOf(ReadBack(sprite)), row.expected);
    }
}

TEST(Sprite, WithoutImagesHasNoMasksAndCountsAsOneByOne) {
    CSprite sprite;
    sprite.separateMasks = true;
    auto bytes = test::Written(sprite);
    EXPECT_EQ(bytes.size(), 5u * 4);  // version, origin, count, flag: no masks follow
    CSprite back = ReadBack(sprite);
    EXPECT_EQ(back.ImageCount(), 0);
    EXPECT_TRUE(back.masks.empty());
    EXPECT_EQ(BoxOf(back), (RBox{0, 0, 0, 0}));
    EXPECT_EQ(back.Width(), 1);
    EXPECT_EQ(back.Height(), 1);
}

TEST(Sprite, MaskCountFollowsTheSeparateFlag) {
    for (bool separate : {true, false}) {
        SCOPED_TRACE(separate);
        CSprite sprite;
        sprite.separateMasks = separate;
        for (int i = 0; i < 3; ++i) sprite.images.push_back(test::MakeImage(2, 2, uint8_t(i)));
        // The number of masks has to agree with the flag before writing: one per image, or one for
        // all three.
        sprite.masks.assign(separate ? 3 : 1, test::MakeMask(2, 2, 0, 0, 1, 1));
        CSprite back = ReadBack(sprite);
        EXPECT_EQ(back.masks.size(), separate ? 3u : 1u);
        // Reading gives each image a texture id of -1, as no texture has been made yet.
        EXPECT_EQ(back.textureIds, (std::vector<int32_t>{-1, -1, -1}));
        EXPECT_EQ(back.Width(), 2);
    }
}

TEST(Mask, BoxIsStoredLeftRightBottomTopAndCellsRowByRow) {
    CStream s;
    // Version, width and height, then left 2, right 9, bottom 7, top 1.
    for (int32_t v : {800, 3, 2, 2, 9, 7, 1}) s.WriteInt(v);
    // row y = 0: x 0..2, then row y = 1
    for (int32_t v : {1, 0, 2, 0, -1, 1}) s.WriteInt(v);
    // Writing leaves the position at the end, so it must go back to the start before reading.
    s.SetPosition(0);
    TMask m;
    ASSERT_TRUE(m.Read(s));
    EXPECT_EQ((RBox{m.left, m.top, m.right, m.bottom}), (RBox{2, 1, 9, 7}));
    EXPECT_EQ(m.width, 3);
    EXPECT_EQ(m.height, 2);
    // Only values above zero set a cell: 2 counts as set, -1 does not.
    const bool expected[2][3] = {{true, false, true}, {false, false, true}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(m.Get(x, y), expected[y][x]) << x << "," << y;
}

TEST(Image, EmptyImageCarriesNoBlockAndLongBlocksAreCut) {
    TBitmap32 empty;
    empty.width = 0;
    empty.height = 5;
    CStream s;
    WriteImage(s, empty);
    // Version, width and height take 4 bytes each; not even a block length follows.
    EXPECT_EQ(s.Size(), 12u);
    s.SetPosition(0);
    TBitmap32 back;
    ASSERT_TRUE(ReadImage(s, back));
    EXPECT_EQ(back.width, 0);
    EXPECT_EQ(back.height, 5);  // the size survives though no pixels follow

    CStream longer;
    // A 1 x 1 image needs 4 bytes but its block claims 6. The first 4 become pixels and the other
    // 2 must still be consumed, or whatever follows the image would be read from the wrong place.
    for (int32_t v : {800, 1, 1, 6}) longer.WriteInt(v);
    for (uint8_t b : {1, 2, 3, 4, 5, 6}) longer.WriteByte(b);
    longer.SetPosition(0);
    TBitmap32 image;
    ASSERT_TRUE(ReadImage(longer, image));
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(longer.Position(), longer.Size());
}

}  // namespace
}  // namespace qr
