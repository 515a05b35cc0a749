// 3D drawing on the OpenGL device, headless: depth order, fog, lights,
// culling, flat shading and repeated textures, by exact pixels where the sums
// are easy to state and by reference frames in tests/golden/.
#include <cmath>

#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Fixture.h"

namespace qr {
namespace {

class Frame3DTest : public GraphicsTest {
protected:
    // A w x h device in 3D mode with the flat room view, depth cleared.
    void Start3D(int32_t w, int32_t h, bool perspective = false) {
        StartDevice(w, h);
        ASSERT_TRUE(Set3DMode(true));
        SetPerspective(perspective);
        SetView(0, 0, w, h, 0);
        Clear(0);
        ClearDepth();
    }
    void TearDown() override {
        SetLighting(false);
        SetCulling(false);
        SetGouraud(true);
        SetFog(false, 0, 0, 1);
        for (int32_t i = 0; i < kGpuLights; ++i) LightEnable(i, false);
        Set3DMode(false);
        GraphicsTest::TearDown();
    }
};

struct RCorner {
    double x, y;
    uint32_t argb;
};

// A primitive of corners at depth z, facing the viewer of the room view.
void Shape(int32_t kind, std::initializer_list<RCorner> corners, double z = 0, int32_t tex = -1,
           std::initializer_list<std::pair<float, float>> uv = {}) {
    Primitive3DBegin(kind, tex);
    auto t = uv.begin();
    for (const RCorner& c : corners) {
        auto [u, v] = t != uv.end() ? *t++ : std::pair{0.0f, 0.0f};
        Primitive3DVertex({float(c.x), float(c.y), float(z), 0, 0, -1, c.argb, u, v});
    }
    Primitive3DEnd();
}

void Square(double x0, double y0, double x1, double y1, double z, uint32_t argb) {
    Shape(GPU_TRIANGLE_FAN, {{x0, y0, argb}, {x1, y0, argb}, {x1, y1, argb}, {x0, y1, argb}}, z);
}

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                   kWhite = 0xFFFFFFFFu;

TEST_F(Frame3DTest, NearerDrawingHidesFartherWhateverTheOrder) {
    Start3D(32, 32);
    for (bool farFirst : {true, false}) {
        SCOPED_TRACE(farFirst ? "far first" : "near first");
        Clear(0);
        ClearDepth();
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == farFirst) {  // 2D drawing at an instance's depth
                SetDepth(10);
                DrawSetColor(0x0000FF);
                DrawRectangle(0, 0, 20, 20, false);
            } else {
                SetDepth(-10);
                Square(10, 10, 30, 30, -10, kBlue);
            }
        }
        TBitmap32 f = Frame();
        EXPECT_EQ(ColourAt(f, 15, 15), 0xFF0000);  // blue, nearer
        EXPECT_EQ(ColourAt(f, 5, 5), 0x0000FF);
        if (farFirst) ExpectGolden("d3d_depth");
    }
    SetZTest(false);  // d3d_set_hidden(false): the last drawn covers
    SetDepth(10);
    DrawSetColor(0x0000FF);
    DrawRectangle(0, 0, 20, 20, false);
    EXPECT_EQ(ColourAt(Frame(), 15, 15), 0x0000FF);
    SetZTest(true);
}

TEST_F(Frame3DTest, TheWorldTransformMovesTwoDimensionalDrawingToo) {
    StartDevice(32, 16);
    TransformSet(MatrixTranslation(16, 0, 0));
    DrawSetColor(0x00FF00);
    DrawRectangle(0, 0, 8, 8, false);
    TransformSet(kIdentityMatrix);
    TBitmap32 f = Frame();
    EXPECT_EQ(ColourAt(f, 4, 4), 0);
    EXPECT_EQ(ColourAt(f, 20, 4), 0x00FF00);
}

TEST_F(Frame3DTest, LitQuadsTakeTheLightsSums) {
    Start3D(32, 16);
    SetLighting(true);
    const uint32_t brown = 0xFFC86432u;  // 200, 100, 50
    // Travelling away from the viewer: straight onto the squares' fronts.
    LightDefineDirection(0, 0, 0, 1, 0xFFFFFF);
    LightEnable(0, true);
    Square(0, 0, 16, 16, 0, brown);
    LightEnable(0, false);
    // A point light 10 above the middle of a square whose corners all lie
    // sqrt(32 + 100) from it: N . L = 10 / d, attenuation 1 / (1 + 4 / 100 d).
    LightDefinePoint(1, 24, 8, -10, 100, 0xFFFFFF);
    LightEnable(1, true);
    Square(20, 4, 28, 12, 0, brown);
    LightDefinePoint(2, 24, 8, -10, 5, 0xFFFFFF);  // out of its range
    TBitmap32 f = Frame();
    EXPECT_EQ(ColourAt(f, 8, 8), 0x3264C8);
    const double d = std::sqrt(132.0), k = 10 / d / (1 + 0.04 * d);
    const int32_t want = int32_t(std::lround(200 * k)) | int32_t(std::lround(100 * k)) << 8 |
                         int32_t(std::lround(50 * k)) << 16;
    const int32_t got = ColourAt(f, 24, 8);
    for (int shift : {0, 8, 16}) EXPECT_NEAR((got >> shift) & 0xFF, (want >> shift) & 0xFF, 1);
    EXPECT_EQ(ColourAt(f, 18, 8), 0);  // between the squares: nothing drawn
}

TEST_F(Frame3DTest, FogMixesInByEyeDistance) {
    Start3D(32, 32, true);
    // Looking along +z from 100 before the origin, a quarter turn of view.
    const double from[3] = {0, 0, -100}, to[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    SetProjectionExt(from, to, up, 90, 1, 1, 1000);
    SetFog(true, 0x000000, 50, 150);
    Square(-100, -100, 0, 100, 0, kWhite);    // 100 away: half fog (the left half)
    Square(0, -25, 50, 50, -50, kWhite);      // 50 away: none (the right half)
    Square(0, -200, 200, -100, 100, kWhite);  // 200 away, the bottom right: all fog
    TBitmap32 f = Frame();
    EXPECT_NEAR(ColourAt(f, 8, 16) & 0xFF, 128, 1);
    EXPECT_EQ(ColourAt(f, 24, 16), 0xFFFFFF);
    EXPECT_EQ(ColourAt(f, 24, 29), 0);
    ExpectGolden("d3d_fog", 2);
}

TEST_F(Frame3DTest, CullingDropsCounterClockwiseTrianglesAndFlatShadingTakesTheFirstVertex) {
    Start3D(48, 16);
    SetCulling(true);
    Shape(GPU_TRIANGLE_LIST, {{0, 0, kRed}, {16, 0, kRed}, {0, 16, kRed}});  // clockwise on screen
    Shape(GPU_TRIANGLE_LIST, {{16, 0, kRed}, {16, 16, kRed}, {32, 0, kRed}});  // counter-clockwise
    SetCulling(false);
    SetGouraud(false);
    // A strip: triangle 0 (v0, v1, v2) red, triangle 1 (v1, v2, v3) green.
    Shape(GPU_TRIANGLE_STRIP, {{32, 0, kRed}, {48, 0, kGreen}, {32, 16, kBlue}, {48, 16, kWhite}});
    TBitmap32 f = Frame();
    EXPECT_EQ(ColourAt(f, 3, 3), 0x0000FF);
    EXPECT_EQ(ColourAt(f, 20, 3), 0);
    EXPECT_EQ(ColourAt(f, 35, 3), 0x0000FF);
    EXPECT_EQ(ColourAt(f, 45, 13), 0x00FF00);
    // A fan: triangle i takes vertex i (the centre never gives its colour).
    Clear(0);
    Shape(GPU_TRIANGLE_FAN, {{8, 8, kWhite}, {0, 0, kRed}, {16, 0, kGreen}, {16, 16, kBlue}});
    f = Frame();
    EXPECT_EQ(ColourAt(f, 8, 2), 0x0000FF);
    EXPECT_EQ(ColourAt(f, 14, 8), 0x00FF00);
}

TEST_F(Frame3DTest, ShapesRepeatTheirTextureAndPrimitivesFollowTheSetting) {
    Start3D(32, 16);
    TBitmap32 check = SolidImage(2, 2, kWhite);
    for (int32_t y = 0; y < 2; ++y) {
        uint8_t* p = check.Row(y) + size_t(y) * 4;  // red on the diagonal
        p[0] = p[1] = 0;
    }
    int32_t t = TextureFromImage(&check);
    DrawSetColor(0xFFFFFF);
    SetInterpolation(false);
    // Upright, facing the viewer: a wall seen from its front is a floor here.
    DrawFloor({0, 0, 0, 16, 16, 0}, t, 2, 2);
    // u up to 2 without repeat: the last column stretches over the right half.
    SetTextureRepeat(false);
    Shape(GPU_TRIANGLE_FAN, {{16, 0, kWhite}, {16, 16, kWhite}, {32, 16, kWhite}, {32, 0, kWhite}},
          0, t, {{0, 0}, {0, 1}, {2, 1}, {2, 0}});
    TBitmap32 f = Frame();
    for (int32_t x : {2, 10}) EXPECT_EQ(ColourAt(f, x, 2), 0x0000FF) << x;
    for (int32_t x : {6, 14}) EXPECT_EQ(ColourAt(f, x, 2), 0xFFFFFF) << x;
    EXPECT_EQ(ColourAt(f, 18, 2), 0x0000FF);
    EXPECT_EQ(ColourAt(f, 22, 2), 0xFFFFFF);
    EXPECT_EQ(ColourAt(f, 30, 2), 0xFFFFFF);
    EXPECT_EQ(ColourAt(f, 30, 13), 0x0000FF);
    EXPECT_FALSE(D().textureRepeat);
    ExpectGolden("d3d_repeat");
    TextureFree(t);
}

}  // namespace
}  // namespace qr
