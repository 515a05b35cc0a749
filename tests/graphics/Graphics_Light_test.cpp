// The device's lighting and fog, drawn headless with vertices that carry
// normals: exact colours where the fixed pipeline's sums are easy to state,
// and the whole frame against tests/golden/lighting.png.
#include <cmath>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "graphics/Graphics_Fixture.h"

namespace qr {
namespace {

class LightTest : public GraphicsTest {};

// A square (x0, y0)-(x1, y1) at z as a fan of four corners with one normal.
void Square(float x0, float y0, float x1, float y1, float z, float nx, float ny, float nz,
            uint32_t argb) {
    const GpuVertexNormal v[4] = {{x0, y0, z, nx, ny, nz, argb, 0, 0},
                                  {x1, y0, z, nx, ny, nz, argb, 0, 0},
                                  {x1, y1, z, nx, ny, nz, argb, 0, 0},
                                  {x0, y1, z, nx, ny, nz, argb, 0, 0}};
    TheGpu().DrawLit(GPU_TRIANGLE_FAN, v, 4);
}

// Red, green, blue channels of a pixel.
struct RRgb {
    int r, g, b;
};

RRgb RgbAt(const TBitmap32& f, int32_t x, int32_t y) {
    const uint8_t* p = f.Row(y) + size_t(x) * 4;
    return {p[2], p[1], p[0]};
}

void ExpectNear(const RRgb& got, const RRgb& want, int tolerance) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST_F(LightTest, LightsAmbientAndVertexColourCombineAsTheFixedPipeline) {
    StartDevice(64, 64);
    Gpu& gpu = TheGpu();
    // Eye space looks along +z: (0, 0, -1) faces the viewer.
    gpu.SetLight(0, {.point = false, .x = 0, .y = 0, .z = 2, .colour = 0xFFFFFFFFu});
    gpu.EnableLight(0, true);
    gpu.SetLight(1, {.point = false, .x = 0, .y = 0, .z = 1, .colour = 0xFFFF0000u});
    gpu.EnableLight(1, true);
    gpu.EnableLight(1, false);  // defined, then off: adds nothing
    gpu.SetLight(2, {.point = true,
                     .x = 48,
                     .y = 48,
                     .z = -8,
                     .range = 20,
                     .attenuation = {1, 4.0f / 20, 0},
                     .colour = 0xFF00FF00u});
    gpu.EnableLight(2, true);
    gpu.SetLight(9, {.colour = 0xFFFFFFFFu});  // beyond the slots: ignored
    gpu.EnableLight(9, true);
    gpu.SetAmbient(0xFF404040u);
    SetLighting(true);
    ApplyStates();

    const uint32_t brown = 0xFFC86432u;               // 200, 100, 50
    Square(0, 0, 32, 32, 0, 0, 0, -1, brown);         // facing the light
    Square(32, 0, 64, 32, 0, 0.8f, 0, -0.6f, brown);  // turned: N . L = 0.6
    Square(0, 32, 32, 64, 0, 0, 0, 1, brown);         // turned away: ambient only
    // The point light alone over the bottom right, as a fan around its foot.
    gpu.EnableLight(0, false);
    const GpuVertexNormal fan[] = {
        {48, 48, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0}, {32, 32, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
        {64, 32, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0}, {64, 64, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
        {32, 64, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0}, {32, 32, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0}};
    gpu.DrawLit(GPU_TRIANGLE_FAN, fan, 6);
    // A vertex without a normal gets the ambient light only.
    const GpuVertex plain[4] = {{0, 26, 0, 0xFFFFFFFFu, 0, 0},
                                {8, 26, 0, 0xFFFFFFFFu, 0, 0},
                                {8, 30, 0, 0xFFFFFFFFu, 0, 0},
                                {0, 30, 0, 0xFFFFFFFFu, 0, 0}};
    gpu.DrawQuad(plain);

    TBitmap32 f = Frame();
    const double ambient = 64.0 / 255.0;
    auto lit = [&](double k) {
        return RRgb{int(std::lround(200 * k)), int(std::lround(100 * k)), int(std::lround(50 * k))};
    };
    ExpectNear(RgbAt(f, 16, 10), lit(1 + ambient), 2);
    ExpectNear(RgbAt(f, 48, 10), lit(0.6 + ambient), 2);
    ExpectNear(RgbAt(f, 16, 48), lit(ambient), 2);
    ExpectNear(RgbAt(f, 4, 28), {64, 64, 64}, 2);
    // At its foot the point light is 8 away: 1 / (1 + 0.2 x 8) of its green.
    // The corners lie beyond its range: pixel (63, 63), a sixteenth of the way
    // from the corner to the foot, keeps a sixteenth of the foot's green.
    const double foot = 255 / 2.6;
    ExpectNear(RgbAt(f, 48, 48), {64, 64 + int(std::lround(foot)), 64}, 3);
    ExpectNear(RgbAt(f, 63, 63), {64, 64 + int(std::lround(foot / 16)), 64}, 2);
    ExpectGolden("lighting", 8, 6);

    SetLighting(false);
    ApplyStates();
    Square(0, 0, 8, 8, 0, 0, 0, 1, brown);  // lighting off: the vertex colour as it is
    ExpectNear(RgbAt(Frame(), 4, 4), {200, 100, 50}, 0);
}

TEST_F(LightTest, FogFollowsTheEyeDistance) {
    StartDevice(16, 16);
    // The room view puts the eye 16000 in front of z = 0.
    SetFog(true, 0xFF0000, 15900, 16100);
    ApplyStates();
    const uint32_t red = 0xFFFF0000u;
    Square(0, 0, 8, 16, 0, 0, 0, 0, red);     // half way: half fog
    Square(8, 0, 16, 8, -100, 0, 0, 0, red);  // at the start: no fog
    Square(8, 8, 16, 16, 200, 0, 0, 0, red);  // beyond the end: all fog
    TBitmap32 f = Frame();
    ExpectNear(RgbAt(f, 4, 8), {128, 0, 128}, 1);
    ExpectNear(RgbAt(f, 12, 4), {255, 0, 0}, 0);
    ExpectNear(RgbAt(f, 12, 12), {0, 0, 255}, 0);
}

}  // namespace
}  // namespace qr
