/*
 * Checks how collision masks are made from an image's alpha and merged. Images are drawn as text
 * rows, and the resulting mask is drawn back as text together with its box, so one string
 * comparison covers cells and bounds at once. The box is always printed as left, top, right,
 * bottom, with the right and bottom cells included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/Collision_Mask.h"

namespace qr {
namespace {

// An image from rows of '.' (alpha 0), 'o' (alpha 100) and '#' (alpha 255).
TBitmap32 Image(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and the others must be no
    // shorter.
    TBitmap32 b;
    b.Resize(int32_t(rows[0].size()), int32_t(rows.size()));
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            // A pixel is four bytes with alpha last; it is the only channel the drawing sets.
            b.Row(y)[size_t(x) * 4 + 3] = c == '#' ? 255 : c == 'o' ? 100 : 0;
        }
    return b;
}

// The mask drawn back as rows of '#' and '.', then its box.
std::string Picture(const TMask& m) {
    std::string s;
    for (int32_t y = 0; y < m.height; ++y) {
        for (int32_t x = 0; x < m.width; ++x) s += m.Get(x, y) ? '#' : '.';
        s += '/';
    }
    return s + " " + std::to_string(m.left) + "," + std::to_string(m.top) + "," +
           std::to_string(m.right) + "," + std::to_string(m.bottom);
}

const std::vector<std::string> kImage = {".....", ".o#..", "..#o.", "....."};

// A cell counts when its alpha is above the tolerance, so the 'o' cells (100) drop out at
// tolerance 100 and even '#' (255) at 255. With no cell left the box is inverted: 4,3,0,0 for a 5
// x 4 image. A manual box is cut to the image, so -5,2,1,9 becomes 0,2,1,3. Shapes other than
// precise fill the box whatever the pixels inside it are.
TEST(CollisionMaskTest, BoxKindsShapesAndTolerance) {
    struct {
        RMaskSettings settings;
        const char* picture;
    } const rows[] = {
        {{0, MASK_PRECISE, MASKBOX_AUTOMATIC}, "...../.##../..##./...../ 1,1,3,2"},
        {{100, MASK_PRECISE, MASKBOX_AUTOMATIC}, "...../..#../..#../...../ 2,1,2,2"},
        {{255, MASK_PRECISE, MASKBOX_AUTOMATIC}, "...../...../...../...../ 4,3,0,0"},
        {{0, MASK_RECTANGLE, MASKBOX_AUTOMATIC}, "...../.###./.###./...../ 1,1,3,2"},
        {{100, MASK_RECTANGLE, MASKBOX_FULL}, "#####/#####/#####/#####/ 0,0,4,3"},
        {{0, MASK_RECTANGLE, MASKBOX_MANUAL, -5, 2, 1, 9}, "...../...../##.../##.../ 0,2,1,3"},
        {{0, MASK_DISK, MASKBOX_FULL}, ".###./#####/#####/.###./ 0,0,4,3"},
        {{0, MASK_DIAMOND, MASKBOX_FULL}, "..#../.###./.###./..#../ 0,0,4,3"},
        {{0, MASK_DISK, MASKBOX_MANUAL, 2, 1, 2, 1}, "...../..#../...../...../ 2,1,2,1"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Picture(MaskCreate(Image(kImage), r.settings)), r.picture)
            << "tolerance " << r.settings.tolerance << " shape " << r.settings.shape << " box "
            << r.settings.boxKind;
    // An image without pixels must give an empty mask and not fail.
    const TMask none = MaskCreate(TBitmap32{}, {});
    EXPECT_EQ(none.width, 0);
    EXPECT_TRUE(none.bits.empty());
}

TEST(CollisionMaskTest, MergingUnitesTheBoxesAndThePreciseCells) {
    TMask m = MaskCreate(Image({"#...", "....", "...."}), {});
    MaskMerge(m, Image({"....", "....", "..#."}), {});
    EXPECT_EQ(Picture(m), "#.../..../..#./ 0,0,2,2");
    // With rectangles the joined box is filled again: two single corner cells become a full 3 x 3
    // block, whereas the precise merge above keeps just the two cells.
    TMask r = MaskCreate(Image({"#...", "....", "...."}), {0, MASK_RECTANGLE});
    MaskMerge(r, Image({"....", "....", "..#."}), {0, MASK_RECTANGLE});
    EXPECT_EQ(Picture(r), "###./###./###./ 0,0,2,2");
    // The empty mask's box is 2,1,0,0. Taking the smaller left and top and the larger right and
    // bottom of it and 1,0,1,0 gives exactly 1,0,1,0.
    TMask empty = MaskCreate(Image({"...", "..."}), {});
    MaskMerge(empty, Image({".#.", "..."}), {});  // the inverted box of an empty image gives way
    EXPECT_EQ(Picture(empty), ".#./.../ 1,0,1,0");
}

}  // namespace
}  // namespace qr
