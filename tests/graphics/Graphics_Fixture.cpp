/*
 * Brings the window layer and the device up and down around a drawing test and checks what was
 * drawn. SetUp finds out once whether OpenGL works, StartDevice then makes a device in a known
 * state, and TearDown undoes it. Frames are read back from the render area as BGRA bitmaps, and
 * ExpectGolden passes them to ExpectGoldenFrame for the comparison. The window, device and drawing
 * state are global, so only one device is in use at a time.
 */
#include "graphics/Graphics_Fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Window.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Gpu.h"
#include "platform/Platform_Image.h"
#include "platform/Platform_Window.h"

namespace qr {

namespace {

std::string GoldenPath(const std::string& name) {
    return std::string(QR_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

}  // namespace

// A failed ASSERT returns from this method only; the calling test carries on.
void GraphicsTest::StartDevice(int32_t w, int32_t h) {
    ASSERT_EQ(StartWindow({.headless = true}), "");
    ASSERT_TRUE(InitWindow());
    ASSERT_TRUE(CreateDevice(w, h, false));
    ASSERT_STREQ(TheGpu().BackendName(), "opengl");
    SetRenderArea(w, h);
    SetViewport(0, 0, w, h);
    SetView(0, 0, w, h, 0);
    // Drawing settings are global, so they are put back here to keep an earlier test from
    // colouring this one.
    DrawSetColor(0xFFFFFF);
    DrawSetAlpha(1);
    DrawSetBlendMode(0);
    SetTextureBlending(true);
    SetInterpolation(false);
    Clear(0);
    BeginScene();
}

void GraphicsTest::SetUp() {
    // Probed once for the whole process; later tests reuse the answer.
    static const bool hasOpenGL = [] {
        bool ok = StartWindow({.headless = true}).empty() && InitWindow() &&
                  CreateDevice(8, 8, false) && std::string(TheGpu().BackendName()) == "opengl";
        // Runs even when a step above failed, so these calls must cope with things that were not
        // made.
        ReleaseDevice();
        CloseWindow();
        StopWindow();
        return ok;
    }();
    if (!hasOpenGL) GTEST_SKIP() << "no OpenGL 3.3 core context on the offscreen driver";
}

// Undoes StartDevice in reverse, surfaces first because they belong to the device. It also runs
// after a skipped or failed test.
void GraphicsTest::TearDown() {
    SurfaceFreeAll();
    ReleaseDevice();
    CloseWindow();
    StopWindow();
}

TBitmap32 GraphicsTest::Frame() {
    std::optional<TBitmap32> bmp = GrabScreen(0, 0, RenderWidth(), RenderHeight());
    // A failed grab gives an empty bitmap, which the width check in ExpectGoldenFrame reports.
    return bmp ? *bmp : TBitmap32{};
}

int32_t GraphicsTest::ColourAt(const TBitmap32& bmp, int32_t x, int32_t y) {
    const uint8_t* p = bmp.Row(y) + size_t(x) * 4;
    return p[2] | (p[1] << 8) | (p[0] << 16);
}

void GraphicsTest::ExpectGolden(const std::string& name, int channel, int pixels) {
    ExpectGoldenFrame(Frame(), name, channel, pixels);
}

void GraphicsTest::ExpectGoldenFrame(const TBitmap32& frame, const std::string& name, int channel,
                                     int pixels) {
    ASSERT_GT(frame.width, 0);
    std::string path = GoldenPath(name);
    // Only the first character counts. In this mode nothing is compared.
    if (const char* update = std::getenv("QR_UPDATE_GOLDEN"); update && *update == '1') {
        std::vector<uint8_t> png = EncodePng(frame);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no reference " << path << " (QR_UPDATE_GOLDEN=1 writes it)";
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::optional<TBitmap32> ref = DecodePng(bytes);
    ASSERT_TRUE(ref);
    // Sizes must agree first, as the loops below use the frame's coordinates on both bitmaps.
    ASSERT_EQ(ref->width, frame.width);
    ASSERT_EQ(ref->height, frame.height);
    int differing = 0;
    std::ostringstream first;
    for (int32_t y = 0; y < frame.height; ++y) {
        for (int32_t x = 0; x < frame.width; ++x) {
            const uint8_t* a = frame.Row(y) + size_t(x) * 4;
            const uint8_t* b = ref->Row(y) + size_t(x) * 4;
            for (int c = 0; c < 4; ++c) {
                if (std::abs(int(a[c]) - int(b[c])) > channel) {
                    if (differing++ == 0) {
                        first << "first at (" << x << ", " << y << "): " << std::hex
                              << ColourAt(frame, x, y) << " vs " << ColourAt(*ref, x, y);
                    }
                    // One channel is enough, so a pixel counts once however many channels are off.
                    break;
                }
            }
        }
    }
    EXPECT_LE(differing, pixels) << name << ": " << differing << " pixels differ; " << first.str();
}

TBitmap32 SolidImage(int32_t w, int32_t h, uint32_t argb) {
    TBitmap32 bmp;
    bmp.Resize(w, h);
    // Widened before multiplying, so a large image cannot overflow 32 bits.
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        bmp.pixels[i * 4] = uint8_t(argb);
        bmp.pixels[i * 4 + 1] = uint8_t(argb >> 8);
        bmp.pixels[i * 4 + 2] = uint8_t(argb >> 16);
        bmp.pixels[i * 4 + 3] = uint8_t(argb >> 24);
    }
    return bmp;
}

}  // namespace qr

// Sanitizer builds: fontconfig keeps its configuration for the life of the
// process; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions();
// LeakSanitizer's runtime looks this function up by its C name; in other builds it goes unused.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
