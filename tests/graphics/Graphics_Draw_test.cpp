// Frames drawn headless through the drawing routines and compared with the
// reference PNGs in tests/golden/ (channel tolerance 8, a few pixels may
// differ where a software rasteriser may round an edge either way).
#include <cmath>
#include <functional>

#include "data/Background_Class.h"
#include "data/Sprite_Class.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Fixture.h"

namespace qr {
namespace {

// Takes the skip check in SetUp and the cleanup in TearDown from GraphicsTest. A test that needs a
// device calls StartDevice itself, because each one picks its own frame size.
class DrawTest : public GraphicsTest {};

// A 16 x 16 image: four quadrants red, green, blue, white, opaque.
TBitmap32 Quadrants() {
    // The fill only sizes the buffer, since the loop below overwrites all of its pixels.
    TBitmap32 bmp = SolidImage(16, 16, 0xFFFFFFFFu);
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            // The row half picks the pair and the column half the entry within it: pixel (12, 3)
            // gives 0 * 2 + 1 = 1, green, and (3, 12) gives 1 * 2 + 0 = 2, blue.
            uint32_t c = colours[(y / 8) * 2 + x / 8];
            uint8_t* p = bmp.Row(y) + size_t(x) * 4;
            // Bytes lie in memory as blue, green, red, alpha, so the ARGB value is stored from its
            // low byte up. Red, 0xFFFF0000, becomes 00 00 FF FF.
            p[0] = uint8_t(c);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c >> 16);
            p[3] = uint8_t(c >> 24);
        }
    }
    return bmp;
}

// One reference frame. The name serves both as the failure trace and as the PNG's file name, so
// renaming a case means renaming its reference too.
struct RFrameCase {
    const char* name;
    std::function<void()> draw;
};

TEST_F(DrawTest, FramesMatchTheirReferences) {
    const RFrameCase cases[] = {
        {"shapes_filled",
         [] {
             // Drawing colours are 0x00BBGGRR, the reverse of the ARGB values given to SolidImage,
             // so this one is red.
             DrawSetColor(0x0000FF);
             DrawRectangle(2, 2, 20, 12, false);
             DrawSetColor(0x00FF00);
             DrawCircle(40, 10, 8, false);
             DrawSetColor(0xFF0000);
             DrawEllipse(2, 20, 30, 34, false);
             DrawSetColor(0x00FFFF);
             DrawTriangle(36, 22, 60, 26, 44, 40, false);
             DrawSetColor(0xFF00FF);
             DrawRoundrect(4, 40, 40, 60, false);
         }},
        {"shapes_outline",
         [] {
             DrawSetColor(0xFFFFFF);
             DrawRectangle(2, 2, 20, 12, true);
             DrawCircle(40, 10, 8, true);
             DrawEllipse(2, 20, 30, 34, true);
             DrawTriangle(36, 22, 60, 26, 44, 40, true);
             DrawRoundrect(4, 40, 40, 60, true);
             DrawLine(44, 44, 62, 62);
             DrawPoint(50, 40);
             DrawLineWidth(44, 62, 62, 50, 3);
         }},
        {"shapes_colours",
         [] {
             DrawRectangleColor(2, 2, 30, 30, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, false);
             DrawCircleColor(46, 16, 14, 0xFFFFFF, 0x0000FF, false);
             DrawTriangleColor(2, 36, 30, 36, 16, 62, 0x0000FF, 0x00FF00, 0xFF0000, false);
             DrawLineWidthColor(36, 40, 62, 60, 6, 0x00FFFF, 0xFF00FF);
         }},
        {"arrow_button_healthbar",
         [] {
             DrawSetColor(0xFFFFFF);
             DrawArrow(4, 4, 40, 20, 10);
             DrawSetColor(0xC0C0C0);
             DrawButton(4, 28, 30, 44, true);
             DrawButton(34, 28, 60, 44, false);
             DrawHealthbar(4, 50, 60, 58, 30, 0x404040, 0x0000FF, 0x00FF00, 0, true, true);
         }},
        {"blend_modes",
         [] {
             DrawSetColor(0x808080);
             DrawRectangle(0, 0, 63, 63, false);
             DrawSetColor(0x2060C0);
             DrawSetAlpha(0.5);
             // Four bars side by side, one for each mode, half transparent over the grey. Each is
             // 11 pixels wide with 4 between: 4 to 14, 19 to 29, 34 to 44, 49 to 59.
             for (int32_t mode = 0; mode < 4; ++mode) {
                 DrawSetBlendMode(mode);
                 DrawRectangle(4 + 15 * mode, 4, 14 + 15 * mode, 60, false);
             }
             DrawSetBlendMode(0);
             DrawSetAlpha(1);
         }},
        {"textures",
         [] {
             TBitmap32 img = Quadrants();
             int32_t t = TextureFromImage(&img);
             DrawTexture(t, 2, 2);
             DrawTextureExt(t, 0xFFFFFF, 8, 8, 40, 12, 1.5, 1, 0.5, 1);
             DrawTexturePart(t, 0x00FFFF, 4, 4, 8, 8, 2, 24, 2, 2, 0, 1);
             DrawTextureGeneral(t, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0, 0, 16, 16, 24, 28, 1,
                                1, 0, 0.75);
             DrawTextureTiled(t, true, false, 0xFFFFFF, 0, 0, 5, 46, 0.5, 0.5, 0, 44, 64, 20, 1);
             TextureFree(t);
         }},
        {"primitives",
         [] {
             DrawPrimitiveBegin(5);
             DrawVertexColor(4, 4, 0x0000FF, 1);
             DrawVertexColor(4, 28, 0x00FF00, 1);
             DrawVertexColor(28, 4, 0xFF0000, 1);
             DrawVertexColor(28, 28, 0xFFFFFF, 0.5);
             DrawPrimitiveEnd();
             TBitmap32 img = Quadrants();
             int32_t t = TextureFromImage(&img);
             DrawPrimitiveBeginTexture(6, t);
             // The centre comes first, midway between the corners (34 and 62 give 48, 4 and 28
             // give 16). The four corners follow in turn, and the first is given again so that the
             // ring around the centre closes.
             DrawVertexTexture(48, 16, 0.5, 0.5);
             DrawVertexTexture(34, 4, 0, 0);
             DrawVertexTexture(62, 4, 1, 0);
             DrawVertexTexture(62, 28, 1, 1);
             DrawVertexTexture(34, 28, 0, 1);
             DrawVertexTexture(34, 4, 0, 0);
             DrawPrimitiveEnd();
             DrawSetColor(0x00FFFF);
             DrawPrimitiveBegin(2);
             // Vertices go in as pairs, top then bottom, moving 7 to the right each time; the last
             // pair runs from (53, 36) to (57, 60).
             for (int32_t i = 0; i < 8; ++i) {
                 DrawVertex(4 + 7 * i, 36);
                 DrawVertex(8 + 7 * i, 60);
             }
             DrawPrimitiveEnd();
             TextureFree(t);
         }},
        {"surfaces",
         [] {
             int32_t s = SurfaceCreate(32, 32);
             // A failed ASSERT leaves only this lambda. The frame is still compared afterwards,
             // and TearDown frees the surface that was not reached by SurfaceFree.
             ASSERT_TRUE(SurfaceSetTarget(s));
             ClearAlpha(0x000080, 1);
             DrawSetColor(0x00FFFF);
             DrawCircle(16, 16, 10, false);
             DrawSetColor(0xFFFFFF);
             DrawLine(0, 0, 31, 31);
             // The target must go back to the screen before the surface's texture is drawn, or the
             // draws below would land in the surface itself and not in the frame being compared.
             ASSERT_TRUE(SurfaceResetTarget());
             DrawTexture(SurfaceTexture(s), 0, 0);
             DrawTextureExt(SurfaceTexture(s), 0xFFFFFF, 0, 0, 32, 32, 1, 1, 0.3, 1);
             DrawTextureExt(SurfaceTexture(s), 0x80FF80, 0, 0, 0, 40, 1, 0.5, 0, 0.5);
             SurfaceFree(s);
         }},
    };
    for (const RFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh device, so states and textures left by one cannot leak into the
        // next picture. The fixture runs TearDown once more after the last case, so it has to
        // stand being called twice in a row.
        StartDevice();
        c.draw();
        ExpectGolden(c.name, 8, 6);
        TearDown();
    }
}

TEST_F(DrawTest, RectangleEdgesAndHalfPixels) {
    StartDevice(32, 32);
    DrawSetColor(0x0000FF);
    DrawRectangle(0, 0, 10, 10, false);  // whole-number edges: 0..10 inclusive
    DrawSetColor(0x00FF00);
    DrawRectangle(20.5, 20.5, 25.5, 25.5, false);  // not widened
    TBitmap32 f = Frame();
    // Both end pixels belong to the rectangle, so 0 to 10 covers 11 pixels; the first one outside
    // is 11, on either axis.
    EXPECT_EQ(ColourAt(f, 0, 0), 0x0000FF);
    EXPECT_EQ(ColourAt(f, 10, 10), 0x0000FF);
    EXPECT_EQ(ColourAt(f, 11, 10), 0);
    EXPECT_EQ(ColourAt(f, 10, 11), 0);
    // Fractional edges keep their true size: 20.5 to 25.5 is 5 wide and covers pixels 21 to 25,
    // leaving 20 and 26 black.
    EXPECT_EQ(ColourAt(f, 21, 21), 0x00FF00);
    EXPECT_EQ(ColourAt(f, 25, 25), 0x00FF00);
    EXPECT_EQ(ColourAt(f, 26, 25), 0);
    EXPECT_EQ(ColourAt(f, 20, 21), 0);
}

TEST_F(DrawTest, TexturesAreMadeInPowersOfTwoWithRepeatedEdges) {
    StartDevice(40, 8);
    // One more than a power of two on each side, so the texture has to grow to the next ones: 33
    // to 64 and 17 to 32.
    TBitmap32 img = SolidImage(33, 17, 0xFF000000u);
    for (int32_t y = 0; y < 17; ++y) {  // the last column white
        uint8_t* p = img.Row(y) + 32 * 4;
        p[0] = p[1] = p[2] = 255;
    }
    int32_t t = TextureFromImage(&img);
    ASSERT_GE(t, 0);
    EXPECT_EQ(TextureFullWidth(t), 64);
    EXPECT_EQ(TextureFullHeight(t), 32);
    // The fraction is the share of the texture that the image fills. An id without a texture
    // reports 1, as the check on -1 below shows.
    EXPECT_DOUBLE_EQ(TextureWidthFraction(t), 33.0 / 64.0);
    EXPECT_DOUBLE_EQ(TextureHeightFraction(t), 17.0 / 32.0);
    EXPECT_DOUBLE_EQ(TextureWidthFraction(-1), 1.0);
    // The part is not clipped to the image: column 33 repeats column 32.
    DrawTexturePart(t, 0xFFFFFF, 31, 0, 3, 1, 0, 0, 1, 1, 0, 1);
    TBitmap32 f = Frame();
    // The part starts at image column 31, so frame column 0 shows the last black column, 1 shows
    // the white column 32, and 2 shows column 33, which lies beyond the image and repeats the
    // white.
    EXPECT_EQ(ColourAt(f, 0, 0), 0);
    EXPECT_EQ(ColourAt(f, 1, 0), 0xFFFFFF);
    EXPECT_EQ(ColourAt(f, 2, 0), 0xFFFFFF);
    TextureFree(t);
    EXPECT_FALSE(TextureExists(t));
    EXPECT_EQ(TextureFromImage(nullptr), -1);
}

TEST_F(DrawTest, SpritesWrapTheirSubImagesAndIgnoreTheDrawingColour) {
    StartDevice(16, 16);
    CSprite spr;
    spr.images = {SolidImage(4, 4, 0xFFFF0000u), SolidImage(4, 4, 0xFF00FF00u),
                  SolidImage(4, 4, 0xFF0000FFu)};
    // Texture ids are kept in the order of the images, since a sub-image number indexes both
    // lists.
    for (const TBitmap32& img : spr.images) spr.textureIds.push_back(TextureFromImage(&img));
    // With the origin at (2, 2), a 4 x 4 sprite drawn at (8, 8) covers 6 to 9 on both axes. The
    // checks at (6, 6) and (9, 9) are therefore its opposite corners.
    spr.xorig = 2;
    spr.yorig = 2;
    // Black at a low alpha would darken the sprite visibly if DrawSprite used either setting.
    DrawSetColor(0x000000);
    DrawSetAlpha(0.2);
    // Sub-images wrap over the three images in both directions: 7 gives 1, -1 gives 2 and -3 gives
    // 0.
    const struct {
        int32_t subimg;
        int32_t colour;  // the window colour drawn
    } rows[] = {{0, 0x0000FF}, {7, 0x00FF00}, {-1, 0xFF0000}, {-3, 0x0000FF}};
    for (const auto& row : rows) {
        DrawSprite(spr, row.subimg, 8, 8);
        EXPECT_EQ(ColourAt(Frame(), 6, 6), row.colour) << row.subimg;
        EXPECT_EQ(ColourAt(Frame(), 9, 9), row.colour) << row.subimg;
    }
    EXPECT_EQ(SpriteTexture(spr, 4), spr.textureIds[1]);
    CSprite empty;
    EXPECT_EQ(SpriteTexture(empty, 0), -1);
    DrawSprite(empty, 0, 0, 0);  // nothing, no fault
}

// Quads wholly outside the view are dropped before the device sees them: each
// quad drawn through DrawTextureExt must leave the same frame as the same
// corners sent straight to the device, near the edges of plain, turned and
// scaled views alike.
TEST_F(DrawTest, QuadsOutsideTheViewAreDroppedWithoutChangingTheFrame) {
    StartDevice(32, 32);
    TBitmap32 img = SolidImage(4, 4, 0xFFFFFFFFu);
    int32_t t = TextureFromImage(&img);
    ASSERT_GE(t, 0);
    const struct {
        double x, y, w, h, angle;
    } views[] = {{0, 0, 32, 32, 0}, {8, 8, 32, 32, 30}, {-16, -16, 64, 64, 45}, {4, 4, 16, 16, 90}};
    // A fixed seed gives the same quads on every run, so a failure can be repeated. The product
    // wraps at 32 bits, and the division brings it into 0 up to but not including 1.
    uint32_t seed = 7;
    auto random = [&seed] {
        seed = seed * 134775813u + 1u;
        return double(seed) / 4294967296.0;
    };
    int reached = 0, dropped = 0;
    for (const auto& v : views) {
        SetView(v.x, v.y, v.w, v.h, v.angle);
        // Positions spread around the view's centre as far as half its diagonal plus 10. For the
        // 32 x 32 view that is about 22.6 + 10 = 32.6 each way, enough to put quads inside, across
        // and beyond the edges at any turn.
        double cx = v.x + v.w / 2, cy = v.y + v.h / 2, reach = std::hypot(v.w, v.h) / 2 + 10;
        for (int i = 0; i < 60; ++i) {
            double x = cx + (random() * 2 - 1) * reach, y = cy + (random() * 2 - 1) * reach;
            double xs = 0.5 + random() * 2, ys = 0.5 + random() * 2, a = random() * 6.3;
            Clear(0);
            DrawTextureExt(t, 0xFFFFFF, 2, 2, x, y, xs, ys, a, 1);
            TBitmap32 drawn = Frame();
            Clear(0);
            // The corners as DrawTextureExt places them: relative to the origin (2, 2), scaled,
            // and moved by half a pixel. At scale 1 they run from -2.5 to 1.5.
            double dx1 = -xs * 2 - 0.5, dy1 = -ys * 2 - 0.5, dx2 = 4 * xs + dx1, dy2 = 4 * ys + dy1;
            const double dx[4] = {dx1, dx2, dx2, dx1}, dy[4] = {dy1, dy1, dy2, dy2};
            const float u[4] = {0, 1, 1, 0}, w[4] = {0, 0, 1, 1};
            GpuVertex q[4];
            for (int k = 0; k < 4; ++k) {
                // Turns the offsets about (x, y). As y grows downwards, these signs turn
                // counter-clockwise: at a quarter turn a point to the right of the origin ends
                // above it.
                q[k] = {float(x + dx[k] * std::cos(a) + dy[k] * std::sin(a)),
                        float(y - dx[k] * std::sin(a) + dy[k] * std::cos(a)),
                        0,
                        0xFFFFFFFFu,
                        u[k],
                        w[k]};
            }
            // The quad goes to the device without the drawing routines, so the states and the
            // texture have to be put in place by hand first.
            ApplyStates();
            BindTexture(TextureRecord(t)->texture);
            TheGpu().DrawQuad(q);
            TBitmap32 direct = Frame();
            // Compared byte for byte, without tolerance, because both ways should give the device
            // the same corners.
            ASSERT_EQ(drawn.pixels, direct.pixels)
                << "view angle " << v.angle << " at " << x << ", " << y;
            bool any = false;
            // One byte for each pixel is enough, as the quad is white on black.
            for (size_t p = 0; p < direct.pixels.size(); p += 4) any |= direct.pixels[p] != 0;
            (any ? reached : dropped) += 1;
        }
    }
    EXPECT_GT(reached, 40);  // the cases cover both sides of the edges
    EXPECT_GT(dropped, 40);

    // Transforms set otherwise (3D drawing) show another part of the room:
    // nothing is dropped then. Here room (100, 100)-(132, 132) fills the frame.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Points are row vectors, so the shift sits in the last row: room x 116 becomes 16.
    const float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -100, -100, 0, 1};
    // Maps 0 to 32 onto -1 to 1, with y flipped, and gives every point depth 0.5. The shifted 16
    // becomes 16 / 16 - 1 = 0, the middle of the frame.
    const float flat[16] = {1.0f / 16, 0, 0, 0, 0, -1.0f / 16, 0, 0, 0, 0, 0, 0, -1, 1, 0.5f, 1};
    // The order matters: the view is set first and SetTransforms then replaces it. By that earlier
    // view, the quad at (116, 116) would count as far outside.
    SetView(0, 0, 32, 32, 0);
    SetTransforms(identity, shift, flat);
    SetViewport(0, 0, 32, 32);  // the viewport alone does not bring the view's culling back
    Clear(0);
    DrawTextureExt(t, 0xFFFFFF, 2, 2, 116, 116, 1, 1, 0, 1);
    EXPECT_EQ(ColourAt(Frame(), 16, 16), 0xFFFFFF);
}

TEST_F(DrawTest, StateFunctions) {
    StartDevice(8, 8);
    DrawSetAlpha(0.5);
    DrawSetColor(0x0000FF);
    // The same two settings are made in both orders, to show that the packed colour does not
    // depend on which came last.
    uint32_t first = DrawArgb();
    DrawSetColor(0x0000FF);
    DrawSetAlpha(0.5);
    EXPECT_EQ(DrawArgb(), first);
    // Alpha 0.5 is 127.5 of 255 and rounds up to 0x80, while the red of 0x0000FF moves to the red
    // byte of ARGB.
    EXPECT_EQ(first, 0x80FF0000u);
    DrawSetAlpha(7);
    EXPECT_EQ(DrawGetAlpha(), 1.0);
    // Steps are rounded down to a multiple of 4 and kept within 4 to 64: 30 gives 28, 3 gives 4
    // and 100 gives 64.
    const struct { int32_t asked, steps; } precisions[] = {{30, 28}, {3, 4}, {100, 64}, {24, 24}};
    for (const auto& p : precisions) {
        DrawSetCirclePrecision(p.asked);
        EXPECT_EQ(DrawGetCirclePrecision(), p.steps) << p.asked;
    }
    // StartDevice does not set the precision, so it is left at 24 here whichever row ends the
    // table.
    DrawSetCirclePrecision(24);
    // This is 0x808080: halfway between 0 and 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(MergeColour(0x000000, 0xFFFFFF, 0.5), 8421504);
}

TEST_F(DrawTest, SurfacesAndTargets) {
    StartDevice(16, 16);
    int32_t s = SurfaceCreate(5, 3);
    ASSERT_GE(s, 0);
    EXPECT_EQ(SurfaceWidth(s), 5);
    EXPECT_EQ(SurfaceHeight(s), 3);
    // With no surface set as target there is nothing to leave, and the call says so.
    EXPECT_FALSE(SurfaceResetTarget());
    EXPECT_TRUE(SurfaceSetTarget(s));
    EXPECT_TRUE(SurfaceSetTarget(s));  // already the target
    ClearAlpha(0x00FF00, 0.5);
    EXPECT_TRUE(SurfaceResetTarget());
    // Only column 4 and row 2 of the 5 x 3 surface lie within the 9 x 9 asked for, which leaves a
    // single pixel.
    std::optional<TBitmap32> px = GrabSurface(s, 4, 2, 9, 9);  // limited to the surface
    ASSERT_TRUE(px);
    EXPECT_EQ(px->width, 1);
    EXPECT_EQ(px->height, 1);
    EXPECT_EQ(px->pixels[1], 255);
    // Half of 255 is 127.5, so a device may store 127 or 128.
    EXPECT_NEAR(px->pixels[3], 128, 1);
    int32_t d = SurfaceCreate(8, 8);
    // Two columns fall off the left edge, so source columns 2 to 4 land on 0 to 2, in rows 1 to 3.
    // Column 2 is the last green one and column 3 stays untouched.
    SurfaceCopyPart(d, -2, 1, s, 0, 0, 5, 3);  // the source moves along by 2
    std::optional<TBitmap32> copied = GrabSurface(d, 0, 0, 8, 8);
    ASSERT_TRUE(copied);
    EXPECT_EQ(ColourAt(*copied, 2, 1), 0x00FF00);
    EXPECT_EQ(ColourAt(*copied, 3, 1), 0);
    ResetDevice();  // a reset loses every surface
    EXPECT_FALSE(SurfaceExists(s));
    EXPECT_FALSE(SurfaceExists(d));
    EXPECT_FALSE(SurfaceSetTarget(-1));
}

// Alphas outside 0 to 1, NaN among them, end at the nearer bound (NaN at 0).
TEST(DrawColour, AlphaIsClampedBeforeItBecomesAByte) {
    // NaN compares false with everything, so a plain pair of bound checks would let it through to
    // the integer conversion, which is undefined for it. The colour 0xFF0000 is blue and lands in
    // the low byte of ARGB.
    const struct {
        double alpha;
        uint32_t argb;
    } rows[] = {{0.5, 0x800000FFu},          {-3, 0x000000FFu},        {7, 0xFF0000FFu},
                {std::nan(""), 0x000000FFu}, {-INFINITY, 0x000000FFu}, {INFINITY, 0xFF0000FFu}};
    for (const auto& r : rows) EXPECT_EQ(ArgbOf(0xFF0000, r.alpha), r.argb) << r.alpha;
}

}  // namespace
}  // namespace qr
