// The resource, planning and by-name functions called as the executor calls
// them: images written and read back by their pixels, paths edited and read at
// fractions, and the errors these functions report.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "library/Function_Call.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Image.h"

namespace qr {
namespace {

namespace fs = std::filesystem;
using test::Call;
using test::ErrorOf;

RValue S(const char* s) {
    return RValue(s);
}

// Each test works in a fresh current folder.
class Resources : public ::testing::Test {
protected:
    // Remembers the current folder before changing it, so TearDown can return there. The tests
    // then use bare file names, which resolve inside the new folder.
    void SetUp() override {
        m_saved = fs::current_path();
        // The clock reading in the name keeps a run away from folders that an earlier one may have
        // left.
        m_root = fs::temp_directory_path() /
                 ("qr_resources_" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(m_root);
        fs::current_path(m_root);
        LanguageHooks().errorWindow = test::IgnoreEveryError;
    }
    void TearDown() override {
        // Leaves the folder before deleting it, since Windows refuses to remove a folder that is
        // some process's current one.
        fs::current_path(m_saved);
        fs::remove_all(m_root);
    }
    fs::path m_root, m_saved;
};

// A w x h picture whose pixel (x, y) has blue x, green y, red 200 and alpha 255.
TBitmap32 Pattern(int32_t w, int32_t h) {
    TBitmap32 b;
    b.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Four bytes a pixel in the order blue, green, red, alpha. The coordinates are cut to
            // a byte, so pixels are distinct only in pictures up to 256 by 256.
            uint8_t* p = b.Row(y) + size_t(x) * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 200;
            p[3] = 255;
        }
    return b;
}

// Packs the bytes as 0xAARRGGBB whatever the byte order of the machine. Pixel (5, 1) of a Pattern,
// for instance, reads as 0xFFC80105.
uint32_t Pixel(const TBitmap32& b, int32_t x, int32_t y) {
    const uint8_t* p = b.Row(y) + size_t(x) * 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// ASSERT needs a function returning void, and it leaves only this helper: the calling test carries
// on after a failed write.
void WriteBytes(const char* name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(files::WriteWholeFile(name, bytes));
}

// A strip 6 pixels wide cut into 3 frames gives frames 2 wide and 2 high. The pattern makes a
// pixel's colour tell its column, so a frame cut at the wrong place shows up.
TEST_F(Resources, SpritesFromStripsKeepTheirPixels) {
    WriteBytes("strip.png", EncodePng(Pattern(6, 2)));
    const double s = Call("sprite_add", {S("strip.png"), 3, 0, 0, 1, 2}).Real();
    // Stops here on failure, because the index is used below to fetch the sprite and dereference
    // it.
    ASSERT_GE(s, 0);
    // The box edges are inclusive, so a frame 2 pixels wide has its right edge at 1. The offsets
    // are the last two arguments of sprite_add.
    struct RCase {
        const char* getter;
        double value;
    } const getters[] = {
        {"sprite_get_number", 3},     {"sprite_get_width", 2},       {"sprite_get_height", 2},
        {"sprite_get_xoffset", 1},    {"sprite_get_yoffset", 2},     {"sprite_get_bbox_left", 0},
        {"sprite_get_bbox_right", 1}, {"sprite_get_bbox_bottom", 1}, {"sprite_exists", 1},
    };
    for (const RCase& c : getters) EXPECT_EQ(Call(c.getter, {s}).Real(), c.value) << c.getter;
    const CSprite& spr = *Game().sprites.Get(int32_t(s));
    // The third frame is columns 4 and 5 of the strip.
    EXPECT_EQ(Pixel(spr.images[2], 1, 1), Pixel(Pattern(6, 2), 5, 1));
    // A sprite added while running is named after its own index.
    EXPECT_EQ(Call("sprite_get_name", {s}).String(), "__newsprite" + std::to_string(int(s)));

    // Saved as a strip and loaded again: the same frames.
    Call("sprite_save_strip", {s, S("again.png")});
    const double t = Call("sprite_add", {S("again.png"), 3, 0, 0, 0, 0}).Real();
    ASSERT_GE(t, 0);
    // Compares whole pixel buffers, so alpha has to survive the trip through the file as well.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Game().sprites.Get(int32_t(t))->images[size_t(i)].pixels,
                  spr.images[size_t(i)].pixels);
    // More frames than columns: one frame per column.
    const double many = Call("sprite_add", {S("strip.png"), 1e9, 0, 0, 0, 0}).Real();
    EXPECT_EQ(Call("sprite_get_number", {many}).Real(), 6);
    EXPECT_EQ(Call("sprite_get_width", {many}).Real(), 1);
    // One frame saved as a bitmap file and loaded as a background.
    Call("sprite_save", {s, 1, S("frame1.bmp")});
    const double b = Call("background_add", {S("frame1.bmp"), 0, 0}).Real();
    ASSERT_GE(b, 0);
    // Image numbers start at 0, so the saved image 1 is the middle frame.
    EXPECT_EQ(Game().backgrounds.Get(int32_t(b))->image.pixels, spr.images[1].pixels);
}

// The colour to clear is taken from the bottom-left pixel and removed wherever it occurs, not just
// in the area connected to that corner. In this pattern (0, 2) has blue 0, green 2 and red 200.
TEST_F(Resources, RemovingTheBackgroundClearsTheCornerColour) {
    TBitmap32 img = Pattern(3, 3);
    img.Row(0)[1] = 2;  // the top-left pixel now matches the bottom-left one (0, 2)
    WriteBytes("corner.png", EncodePng(img));
    const double s = Call("sprite_add", {S("corner.png"), 1, 1, 0, 0, 0}).Real();
    ASSERT_GE(s, 0);
    const TBitmap32& got = Game().sprites.Get(int32_t(s))->images[0];
    EXPECT_EQ(got.Row(2)[3], 0);  // bottom-left
    EXPECT_EQ(got.Row(0)[3], 0);  // the same colour elsewhere
    // Pixel (0, 1) has green 1 instead of 2; that one step is enough to keep it opaque, so the
    // match is exact.
    EXPECT_EQ(got.Row(1)[3], 255);
    // The mask follows: the transparent corners do not collide.
    EXPECT_EQ(Call("sprite_get_bbox_top", {s}).Real(), 0);
    // The box still starts at row 0, because the other two pixels of that row stayed opaque; only
    // the mask itself shows that the corner is gone.
    EXPECT_FALSE(Game().sprites.Get(int32_t(s))->masks[0].Get(0, 2));
}

TEST_F(Resources, UnusableFilesGiveMinusOneAndChangeNothing) {
    WriteBytes("text.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    std::vector<uint8_t> huge = EncodePng(Pattern(2, 2));
    // A PNG stores its width in bytes 16 to 19, high byte first, after the signature and the
    // header chunk's length and type. With these two bytes set, 00 01 00 02 reads as 65538.
    huge[16] = 0x00;  // the header chunk now claims 65536 x 2 pixels
    huge[17] = 0x01;
    WriteBytes("huge.png", huge);
    const double s = Call("sprite_add", {S("text.png"), 1, 0, 0, 0, 0}).Real();
    (void)s;
    // Taken just before the failing calls, so that the comparison at the end shows whether one of
    // them left a resource behind.
    const int sprites = Game().sprites.Count(), backgrounds = Game().backgrounds.Count();
    for (const char* name : {"missing.png", "text.png", "huge.png", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Call("sprite_add", {S(name), 1, 0, 0, 0, 0}).Real(), -1);
        EXPECT_EQ(Call("background_add", {S(name), 0, 0}).Real(), -1);
    }
    // The one background that is really made, which is why the final count is one higher.
    // Replacing it from a missing file must return 0 and leave its width at 4.
    const double b = Call("background_create_color", {4, 4, 255}).Real();
    EXPECT_EQ(Call("background_replace", {b, S("missing.png"), 0, 0}).Real(), 0);
    EXPECT_EQ(Call("background_get_width", {b}).Real(), 4);
    EXPECT_EQ(Game().sprites.Count(), sprites);
    EXPECT_EQ(Game().backgrounds.Count(), backgrounds + 1);
    // Zero, negative and oversized widths are refused alike, with -1 and no new background.
    for (const double size : {0.0, -5.0, 100000.0})
        EXPECT_EQ(Call("background_create_color", {size, 8, 0}).Real(), -1) << size;
}

// Three ways to be missing are tried: a negative index, one far past the end, and the slot of a
// deleted resource.
TEST_F(Resources, GettersOnMissingResources) {
    // A failed duplicate returns -1, and that is passed straight on, so deleting a missing sprite
    // has to be harmless.
    Call("sprite_delete", {Call("sprite_duplicate", {-1})});  // nothing to do
    const double b = Call("background_create_color", {1, 1, 0}).Real();
    Call("background_delete", {b});
    // Numeric getters and duplicates answer -1 for a missing resource, while yes-or-no questions
    // answer 0.
    struct RCase {
        const char* getter;
        double index;
        double value;
    } const cases[] = {
        {"sprite_get_width", -1, -1},    {"sprite_get_number", 1e6, -1},
        {"sprite_exists", 1e6, 0},       {"background_get_height", b, -1},
        {"background_exists", b, 0},     {"path_get_length", -1, -1},
        {"path_get_number", 1e6, -1},    {"sprite_duplicate", 1e6, -1},
        {"background_duplicate", b, -1}, {"path_duplicate", -7, -1},
        {"object_get_depth", 1e6, -1},   {"object_get_parent", -1, -1},
        {"font_get_size", -1, -1},       {"font_exists", 1e6, 0},
        {"room_duplicate", 1e6, -1},     {"object_is_ancestor", -1, 0},
    };
    for (const RCase& c : cases)
        EXPECT_EQ(Call(c.getter, {c.index}).Real(), c.value) << c.getter << " " << c.index;
    // Text getters differ among themselves: names of sprites and backgrounds give a marker text,
    // script text and font names an empty one.
    EXPECT_EQ(Call("sprite_get_name", {1e6}).String(), "<undefined>");
    EXPECT_EQ(Call("background_get_name", {b}).String(), "<undefined>");
    EXPECT_EQ(Call("script_get_text", {1e6}).String(), "");
    EXPECT_EQ(Call("font_get_fontname", {-1}).String(), "");
    // An emptied slot answers as a missing one; the other indexes stay.
    const double o1 = Call("object_add").Real(), o2 = Call("object_add").Real();
    // The depth of 7 marks the second object, so a later read shows whether deleting the first
    // moved it.
    Call("object_set_depth", {o2, 7});
    Call("object_delete", {o1});
    EXPECT_EQ(Call("object_exists", {o1}).Real(), 0);
    EXPECT_EQ(Call("object_get_depth", {o1}).Real(), -1);
    EXPECT_EQ(Call("object_get_depth", {o2}).Real(), 7);
    // A freed index is not handed out again; the new object goes after the last one.
    EXPECT_EQ(Call("object_add").Real(), o2 + 1);
}

TEST_F(Resources, ColoursGradientsAndMerging) {
    const double red = Call("background_create_color", {3, 2, 255}).Real();
    // Game colours keep red in the lowest byte, while the image stores blue first. The colour 255
    // is therefore pure red and reads as 0xFFFF0000 here.
    EXPECT_EQ(Pixel(Game().backgrounds.Get(int32_t(red))->image, 2, 1), 0xFFFF0000u);
    // Kind 0 runs from left to right, whatever the row. Column 2 of 5 lies at 2 / 4 of the way,
    // and 255 * 0.5 = 127.5 is rounded up to 0x80.
    const double g = Call("background_create_gradient", {5, 3, 0, 0xFFFFFF, 0}).Real();
    const TBitmap32& grad = Game().backgrounds.Get(int32_t(g))->image;
    EXPECT_EQ(Pixel(grad, 0, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(grad, 2, 2), 0xFF808080u);
    EXPECT_EQ(Pixel(grad, 4, 1), 0xFFFFFFFFu);
    // Kind 3 puts the second colour in the middle and the first at the corner.
    const double e = Call("background_create_gradient", {5, 5, 0, 0xFFFFFF, 3}).Real();
    EXPECT_EQ(Pixel(Game().backgrounds.Get(int32_t(e))->image, 2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(Game().backgrounds.Get(int32_t(e))->image, 0, 0), 0xFF000000u);

    WriteBytes("a.png", EncodePng(Pattern(4, 4)));
    WriteBytes("b.png", EncodePng(Pattern(6, 2)));
    // Two frames from a picture 4 wide make frames of 2 x 4, the size that the merged frame has to
    // take on.
    const double a = Call("sprite_add", {S("a.png"), 2, 0, 0, 0, 0}).Real();
    const double bb = Call("sprite_add", {S("b.png"), 1, 0, 0, 0, 0}).Real();
    Call("sprite_merge", {a, bb});
    EXPECT_EQ(Call("sprite_get_number", {a}).Real(), 3);
    // The merged frame is cut to 2 x 4: its top-left 2 x 2 from b, below it transparent.
    const TBitmap32& merged = Game().sprites.Get(int32_t(a))->images[2];
    EXPECT_EQ(merged.width, 2);
    EXPECT_EQ(Pixel(merged, 1, 1), Pixel(Pattern(6, 2), 1, 1));
    // Zero in all four bytes: the filled area is transparent black, not merely black.
    EXPECT_EQ(Pixel(merged, 1, 3), 0u);
    Call("sprite_assign", {bb, a});
    EXPECT_EQ(Call("sprite_get_number", {bb}).Real(), 3);
    // A rectangle mask over a manual box, one per image.
    Call("sprite_collision_mask", {a, 1, 2, 1, 0, 1, 2, 1, 0});
    // Two original frames and the merged one make three images, hence three masks.
    EXPECT_EQ(Game().sprites.Get(int32_t(a))->masks.size(), 3u);
    EXPECT_EQ(Call("sprite_get_bbox_bottom", {a}).Real(), 2);
    EXPECT_EQ(Call("sprite_get_bbox_left", {a}).Real(), 1);
    // Deleting the source after sprite_assign shows that the target received its own copy: it
    // still has three frames.
    Call("sprite_delete", {a});
    EXPECT_EQ(Call("sprite_exists", {a}).Real(), 0);
    EXPECT_EQ(Call("sprite_get_number", {bb}).Real(), 3);
}

// Returns a copy, so what a test holds does not change with later edits. The path must exist, as
// the lookup is dereferenced unchecked.
std::vector<RPathPoint> Points(double p) {
    return Game().paths.Get(int32_t(p))->points;
}

TEST_F(Resources, PathEditsAndTransformsAboutTheCentre) {
    // Straight and open: (0,0) (100,0) (100,50); the centre of its box is (50,25).
    auto make = [] {
        // A fresh path for each case, because the edits change a path in place and would otherwise
        // build on one another.
        const double p = Call("path_add").Real();
        // Opens the path explicitly; the length of 150 checked further down has no closing leg.
        Call("path_set_closed", {p, 0});
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 50.0}})
            Call("path_add_point", {p, x, y, 100});
        return p;
    };
    // Here more holds the arguments after the path index, and points the complete expected list in
    // order. Rotating by 180 about (50, 25) sends (0, 0) to (100, 50); scaling by 2 and 0.5 sends
    // it to 50 - 100 = -50 and 25 - 12.5 = 12.5. Point indexes start at 0: deleting index 3 of
    // three points does nothing, and inserting at 9 appends.
    struct RCase {
        const char* edit;
        std::vector<RValue> more;
        std::vector<RPathPoint> points;
    } const cases[] = {
        {"path_reverse", {}, {{100, 50, 100}, {100, 0, 100}, {0, 0, 100}}},
        {"path_mirror", {}, {{100, 0, 100}, {0, 0, 100}, {0, 50, 100}}},
        {"path_flip", {}, {{0, 50, 100}, {100, 50, 100}, {100, 0, 100}}},
        {"path_rotate", {180}, {{100, 50, 100}, {0, 50, 100}, {0, 0, 100}}},
        {"path_scale", {2, 0.5}, {{-50, 12.5, 100}, {150, 12.5, 100}, {150, 37.5, 100}}},
        {"path_shift", {5, -5}, {{5, -5, 100}, {105, -5, 100}, {105, 45, 100}}},
        {"path_delete_point", {1}, {{0, 0, 100}, {100, 50, 100}}},
        {"path_delete_point", {3}, {{0, 0, 100}, {100, 0, 100}, {100, 50, 100}}},
        {"path_insert_point",
         {1, 50, 0, 20},
         {{0, 0, 100}, {50, 0, 20}, {100, 0, 100}, {100, 50, 100}}},
        {"path_insert_point",
         {9, 0, 50, 20},
         {{0, 0, 100}, {100, 0, 100}, {100, 50, 100}, {0, 50, 20}}},
        {"path_change_point", {2, 1, 2, 3}, {{0, 0, 100}, {100, 0, 100}, {1, 2, 3}}},
        {"path_clear_points", {}, {}},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.edit);
        const double p = make();
        std::vector<RValue> args{p};
        args.insert(args.end(), c.more.begin(), c.more.end());
        Call(c.edit, args);
        const std::vector<RPathPoint> got = Points(p);
        // Stops before the loop, which reads both lists by the same index.
        ASSERT_EQ(got.size(), c.points.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // Coordinates get a tolerance because rotation goes through inexact arithmetic; speeds
            // are compared exactly.
            EXPECT_NEAR(got[i].x, c.points[i].x, 1e-9) << i;
            EXPECT_NEAR(got[i].y, c.points[i].y, 1e-9) << i;
            EXPECT_EQ(got[i].speed, c.points[i].speed) << i;
        }
    }
    // The shape follows the edits: length and positions at fractions.
    const double p = make();
    EXPECT_EQ(Call("path_get_length", {p}).Real(), 150);
    // Half of 150 is 75, which still lies on the first leg of 100, so x is 75. Fraction 1 is the
    // last point.
    EXPECT_EQ(Call("path_get_x", {p, 0.5}).Real(), 75);
    EXPECT_EQ(Call("path_get_y", {p, 1}).Real(), 50);
    Call("path_set_closed", {p, 1});
    // Closing adds the leg from (100, 50) back to (0, 0), about 111.8 long.
    EXPECT_NEAR(Call("path_get_length", {p}).Real(), 150 + std::hypot(100, 50), 1e-9);
    // Source and target are the same path here, so the points being read must not be disturbed
    // while they are added: three become six.
    Call("path_append", {p, p});
    EXPECT_EQ(Call("path_get_number", {p}).Real(), 6);
    // Index 6 is one past the last of six points and gives 0 rather than an error.
    EXPECT_EQ(Call("path_get_point_x", {p, 6}).Real(), 0);
    EXPECT_EQ(Call("path_get_point_speed", {p, 2}).Real(), 100);
    Call("path_set_kind", {p, 1});
    EXPECT_EQ(Call("path_get_kind", {p}).Real(), 1);
    // The smooth kind cuts the corners, so it must come out shorter than the straight closed path
    // of twice three legs, about 523.6.
    EXPECT_LT(Call("path_get_length", {p}).Real(), 2 * (150 + std::hypot(100, 50)));
    const double q = Call("path_duplicate", {p}).Real();
    Call("path_delete", {p});
    EXPECT_EQ(Call("path_exists", {p}).Real(), 0);
    // The duplicate has points of its own, so deleting the original does not affect it.
    EXPECT_EQ(Call("path_get_number", {q}).Real(), 6);
}

TEST_F(Resources, ReportedErrors) {
    const double path = Call("path_add").Real();
    // Four by four cells of 8 pixels, covering 32 x 32 pixels; used both by the cases below and by
    // the search at the end.
    const double grid = Call("mp_grid_create", {0, 0, 4, 4, 8, 8}).Real();
    // Each case fixes both the text and the value left behind: -1 where a grid should have been
    // made, otherwise 0. An empty message means that the call fails silently, as a search in a
    // missing grid does.
    struct RCase {
        const char* function;
        std::vector<RValue> args;
        double result;
        const char* message;
    } const cases[] = {
        {"mp_grid_create",
         {0, 0, 4, 4, 0, 16},
         -1,
         "Grid cells must be at least 1 pixel wide and high."},
        {"mp_grid_create",
         {0, 0, 4, 4, 16, 0.4},
         -1,
         "Grid cells must be at least 1 pixel wide and high."},
        {"mp_grid_create", {0, 0, -1, 4, 16, 16}, -1, "Grid has an impossible number of cells."},
        {"mp_grid_create",
         {0, 0, 100000, 100000, 1, 1},
         -1,
         "Grid has an impossible number of cells."},
        {"mp_grid_path",
         {grid, 999, 1, 1, 20, 20, 1},
         0,
         "Trying to assign to a non-existing path."},
        {"mp_grid_path", {grid + 50, path, 1, 1, 20, 20, 1}, 0, ""},
        {"mp_linear_path", {999, 10, 10, 4, 0}, 0, "Trying to assign to a non-existing path."},
        {"mp_potential_path_object",
         {-1, 10, 10, 4, 2, -3},
         0,
         "Trying to assign to a non-existing path."},
        {"variable_global_array_get", {S("a"), -1}, 0, "Negative array index"},
        {"variable_global_array2_set", {S("a"), 0, 32000, 1}, 0, "Array index >= 32000"},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.function);
        RValue result;
        EXPECT_EQ(ErrorOf(c.function, c.args, &result), c.message);
        EXPECT_EQ(result.Real(), c.result);
    }
    // Code that does not compile shows its error and adds nothing.
    const double obj = Call("object_add").Real();
    RValue added;
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves the detail after it open.
    EXPECT_EQ(ErrorOf("object_event_add", {obj, 0, 0, S("x = ;")}, &added)
                  .rfind("COMPILATION ERROR in code action", 0),
              0u);
    EXPECT_EQ(added.Real(), 0);
    // A failed compile must not leave an empty action behind in the event.
    EXPECT_TRUE(Game().objects.Get(int32_t(obj))->events[0].empty());
    EXPECT_EQ(ErrorOf("object_event_add", {obj, 3, 0, S("x = 1;")}, &added), "");
    EXPECT_EQ(added.Real(), 1);
    EXPECT_EQ(Game().objects.Get(int32_t(obj))->events[3].size(), 1u);
    // Event type 12 is turned down without a message; only the result 0 tells it apart from the
    // successful call before it.
    EXPECT_EQ(ErrorOf("object_event_add", {obj, 12, 0, S("x = 1;")}, &added), "");
    EXPECT_EQ(added.Real(), 0);
    // Grid cells of every grid hold only 0 and -1 after a search.
    Call("mp_grid_add_cell", {grid, 1, 1});
    // The route runs from cell (0, 0) to cell (3, 3), since 2 / 8 and 30 / 8 round down to 0 and
    // 3. The blocked cell (1, 1) lies on the direct diagonal, so finding a path means going around
    // it.
    EXPECT_EQ(Call("mp_grid_path", {grid, path, 2, 2, 30, 30, 1}).Real(), 1);
    Call("mp_grid_destroy", {grid});
}

}  // namespace
}  // namespace qr
