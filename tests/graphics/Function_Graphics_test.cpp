// The graphics family's handlers: their error messages and results.
#include <vector>

#include "data/Game_Data.h"
#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Fixture.h"
#include "graphics/Graphics_Hooks.h"
#include "lang/Code_Error.h"
#include "lang/Lang_Hooks.h"
#include "support/Support_Real.h"

namespace qr {
namespace {

// Runs the handlers behind the script function names and checks the error text, the result value
// or the pixels they leave. Fn finds a handler in the binding tables, and MessageOf calls it with
// this function as the error window, so an error is answered with Ignore and the test goes on. A
// test starts its device first, then passes values from one call to the next through RValue
// results. Game() and the hook tables are shared state, so what a test puts there stays until it
// is replaced.
EErrorChoice Ignore(std::string_view, bool) {
    return EErrorChoice::Ignore;
}

// The handler that the graphics family's binding tables give `name`.
TFunctionHandler Fn(std::string_view name) {
    // The tables are searched in this order and the first row with the name wins.
    for (const RBindingTable& table :
         {DrawBindings(), TextBindings(), SurfaceBindings(), WindowBindings()}) {
        for (const RFunctionBinding& row : table.rows)
            if (row.name == name) return row.handler;
    }
    // An unknown name fails the test here, yet a callable handler is still returned, so the caller
    // has something to run.
    ADD_FAILURE() << "no binding for " << name;
    return FunctionNotYetAvailable;
}

// args holds only the leading arguments that matter to the case; MessageOf fills up the rest.
struct RCall {
    TFunctionHandler handler;
    std::vector<RValue> args;
    const char* message;  // "" for none
};

// The message a call reported, without the heading.
std::string MessageOf(TFunctionHandler handler, std::vector<RValue> args, RValue& result) {
    LanguageHooks().errorWindow = Ignore;
    ResetErrorState();
    // Clears the text of the call before, so a handler that reports nothing yields "".
    SetLastErrorText("");
    // Pads with default values so that a handler can read any argument slot, even for a case such
    // as {-1.0}. The count passed on is thus kMaxArguments, not the number the test gave. args is
    // a copy, so the caller's list keeps its size.
    args.resize(kMaxArguments);
    handler(nullptr, nullptr, int(args.size()), args.data(), result);
    std::string_view text = LastErrorText();
    // The heading ends at the first blank line, and + 4 steps over its two line ends. Text without
    // a blank line, such as the empty text of a call with no error, is returned whole.
    size_t heading = text.find("\r\n\r\n");
    return std::string(heading == std::string_view::npos ? text : text.substr(heading + 4));
}

class FunctionGraphics : public GraphicsTest {};

TEST_F(FunctionGraphics, ErrorMessages) {
    StartDevice(16, 16);
    // With both lists empty, every index is missing, even 0.
    Game().sprites = {};
    Game().backgrounds = {};
    // The rows with "" show that freeing, targeting or measuring a missing surface is silent,
    // while drawing, reading, copying or saving one reports an error.
    const RCall calls[] = {
        {Fn("draw_sprite"), {5.0, 0.0, 1.0, 1.0}, "Trying to draw non-existing sprite."},
        {Fn("draw_sprite_ext"), {-1.0}, "Trying to draw non-existing sprite."},
        {Fn("draw_background"), {0.0, 1.0, 1.0}, "Trying to draw non-existing background."},
        {Fn("draw_background_tiled_ext"), {3.0}, "Trying to draw non-existing background."},
        {Fn("sprite_get_texture"), {2.0, 0.0}, "Trying to get texture from non-existing sprite."},
        {Fn("background_get_texture"),
         {2.0},
         "Trying to get texture from non-existing background."},
        {Fn("draw_surface"), {0.0, 1.0, 1.0}, "Trying to use non-existing surface."},
        {Fn("surface_getpixel"), {4.0, 0.0, 0.0}, "Trying to use non-existing surface."},
        {Fn("surface_copy"), {0.0, 0.0, 0.0, 1.0}, "Trying to use non-existing surface."},
        {Fn("surface_save"), {9.0, RValue("a.png")}, "Trying to use non-existing surface."},
        {Fn("screen_save"), {RValue("")}, "Trying to save screen to empty image file name."},
        {Fn("surface_free"), {3.0}, ""},
        {Fn("surface_set_target"), {3.0}, ""},
        {Fn("surface_get_width"), {3.0}, ""},
    };
    for (const RCall& c : calls) {
        RValue result;
        EXPECT_EQ(MessageOf(c.handler, c.args, result), c.message) << c.message;
    }
    RValue result;
    EXPECT_EQ(MessageOf(Fn("surface_create"), {4.0, 4.0}, result), "");
    // Copied, because result is overwritten by the next call.
    RValue id = result;
    // The surface exists now, so the call gets as far as the check of the file name.
    EXPECT_EQ(MessageOf(Fn("surface_save"), {id, RValue("")}, result),
              "Trying to save surface to empty image file name.");
    // The width of a missing surface is -1, with no message.
    MessageOf(Fn("surface_get_width"), {7.0}, result);
    EXPECT_EQ(result.Real(), -1);
    MessageOf(Fn("surface_reset_target"), {}, result);
    EXPECT_EQ(result.Real(), 0);
    LanguageHooks().errorWindow = nullptr;
}

TEST_F(FunctionGraphics, DrawStretchedWithZeroWidthDrawsNothing) {
    StartDevice(16, 16);
    RValue result;
    MessageOf(Fn("surface_create"), {4.0, 4.0}, result);
    RValue s = result;
    // The surface is filled white through the target, which is then reset so that the draws below
    // land in the frame.
    ASSERT_TRUE(SurfaceSetTarget(RealToInt32(s.Real())));
    Clear(0xFFFFFF);
    SurfaceResetTarget();
    MessageOf(Fn("draw_surface_stretched"), {s, 0.0, 0.0, 0.0, 8.0}, result);
    EXPECT_EQ(ColourAt(Frame(), 0, 0), 0);
    // The same call with a width of 8 does draw, so the black pixel above is due to the zero
    // width. The 4 x 4 surface now covers pixels 0 to 7, which leaves (8, 8) black.
    MessageOf(Fn("draw_surface_stretched"), {s, 0.0, 0.0, 8.0, 8.0}, result);
    EXPECT_EQ(ColourAt(Frame(), 7, 7), 0xFFFFFF);
    EXPECT_EQ(ColourAt(Frame(), 8, 8), 0);
    MessageOf(Fn("draw_getpixel"), {3.0, 3.0}, result);
    EXPECT_EQ(result.Real(), 0xFFFFFF);
}

// A global, because the hook slot takes a plain function, which cannot capture a local.
double g_imageIndex = 0;
double ImageIndexOf(const CInstance*) {
    return g_imageIndex;
}

// A sub-image below 0 reads image_index through the hooks on every call, as 0
// while no world fills the slot; once filled, its value is followed.
TEST_F(FunctionGraphics, NegativeSubImageReadsImageIndex) {
    StartDevice(8, 8);
    // Three images with a texture each, so the id returned tells which sub-image was chosen.
    auto spr = std::make_unique<CSprite>();
    spr->images = {SolidImage(2, 2, 0xFFFF0000u), SolidImage(2, 2, 0xFF00FF00u),
                   SolidImage(2, 2, 0xFF0000FFu)};
    for (const TBitmap32& img : spr->images) spr->textureIds.push_back(TextureFromImage(&img));
    // Copied before spr is moved into the game data below.
    const std::vector<int32_t> ids = spr->textureIds;
    Game().sprites = {};
    Game().sprites.items.push_back(std::move(spr));
    Game().sprites.names.push_back("spr");
    auto textureOf = [](double subimg) {
        RValue result;
        EXPECT_EQ(MessageOf(Fn("sprite_get_texture"), {0.0, subimg}, result), "");
        return int32_t(result.Real());
    };
    // Set to 1 while the slot is empty: getting ids[0] then proves that the 0 does not come from
    // this variable.
    g_imageIndex = 1;
    GraphicsHooks().imageIndex = nullptr;
    EXPECT_EQ(textureOf(-1), ids[0]);
    GraphicsHooks().imageIndex = ImageIndexOf;
    // 1.7 is cut to 1 and 2.2 to 2; -0.6 counts as below 0 like -1; 4 wraps round the three images
    // to 1. In the last row sub-image 0 is not negative, so image_index 2 is not used.
    const struct {
        double imageIndex, subimg;
        int32_t texture;
    } rows[] = {{1.7, -1, ids[1]}, {2.2, -0.6, ids[2]}, {4, -1, ids[1]}, {2, 0, ids[0]}};
    for (const auto& r : rows) {
        g_imageIndex = r.imageIndex;
        EXPECT_EQ(textureOf(r.subimg), r.texture) << r.imageIndex;
    }
    // Empties the slot and the sprite list, which would otherwise outlive this test.
    GraphicsHooks().imageIndex = nullptr;
    Game().sprites = {};
}

TEST_F(FunctionGraphics, RealsAreWrittenWholeOrWithTwoDecimals) {
    StartDevice(8, 8);
    // The written form is checked by its width: a real must measure the same as the text it should
    // become, so 3.14159 must be as wide as "3.14".
    const struct {
        RValue value;
        const char* text;
    } rows[] = {{3.0, "3"}, {3.14159, "3.14"}, {-2.5, "-2.50"}, {1e6, "1000000"}};
    for (const auto& r : rows) {
        RValue asReal, asText;
        MessageOf(Fn("string_width"), {r.value}, asReal);
        MessageOf(Fn("string_width"), {RValue(r.text)}, asText);
        EXPECT_EQ(asReal.Real(), asText.Real()) << r.text;
        // Keeps the equality above from passing with two empty widths.
        EXPECT_GT(asText.Real(), 1) << r.text;
    }
    // Shows that width tells the two forms apart; if "3" and "3.14" measured the same, the rows
    // above would prove little.
    RValue narrow, wide;
    MessageOf(Fn("string_width"), {RValue("3")}, narrow);
    MessageOf(Fn("string_width"), {RValue("3.14")}, wide);
    EXPECT_LT(narrow.Real(), wide.Real());
}

TEST_F(FunctionGraphics, ScreenSavesPngByAnyCaseAndBitmapOtherwise) {
    StartDevice(8, 8);
    Clear(0x0000FF);
    std::string dir = ::testing::TempDir();
    RValue result;
    MessageOf(Fn("screen_save"), {RValue(dir + "shot.PNG")}, result);
    MessageOf(Fn("screen_save"), {RValue(dir + "shot.bmp")}, result);
    // Returns the first four bytes of the file. A file that cannot be opened gives four zero
    // bytes, so the comparison fails without reading from a null handle.
    auto head = [](const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        char b[4] = {};
        if (f) {
            size_t n = std::fread(b, 1, 4, f);
            (void)n;
            std::fclose(f);
        }
        return std::string(b, 4);
    };
    // A PNG file starts with byte 0x89 and the letters PNG, a bitmap with BM, so the contents are
    // checked and not just the name.
    EXPECT_EQ(head(dir + "shot.PNG"), "\x89PNG");
    EXPECT_EQ(head(dir + "shot.bmp").substr(0, 2), "BM");
}

}  // namespace
}  // namespace qr
