#include "platform/Platform_Gpu.h"

#include <gtest/gtest.h>

#include "platform/Platform_Window.h"

namespace qr {
namespace {

TEST(PlatformGpu, WithoutAnOpenGLWindowTheRecordingDeviceStandsIn) {
    StopWindow();  // the null window layer: its game window has no OpenGL
    std::string error;
    std::unique_ptr<GameWindow> window = TheWindow().OpenGameWindow({0, 0, 64, 64}, error);
    ASSERT_TRUE(window);
    std::unique_ptr<Gpu> gpu = MakeGpu(window.get(), error);
    ASSERT_TRUE(gpu);
    EXPECT_STREQ(gpu->BackendName(), "recording");
    EXPECT_EQ(error, "opengl: no OpenGL window\n");
    EXPECT_TRUE(gpu->ResetBackBuffer(64, 64, false));
    GpuTexture t = gpu->CreateTexture(32, 16, true);
    EXPECT_NE(t, 0u);
    EXPECT_EQ(gpu->CreateTexture(0, 16, false), 0u);
    const uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_TRUE(gpu->UploadTexture(t, 1, 1, px));
    EXPECT_FALSE(gpu->UploadTexture(t, 33, 1, px));  // larger than the texture
    gpu->FreeTexture(t);
    gpu->Present(64, 64, 0, 0, 64, 64, 0);
    gpu->PresentOverlay(px, 5, 6, 1, 1);
    int32_t w = 0, h = 0;
    std::vector<uint8_t> bgra;
    ASSERT_TRUE(gpu->ReadPresented(w, h, bgra));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(bgra[3], 255);  // blank and opaque
    const std::vector<std::string> expected = {
        "ResetBackBuffer 64x64", "CreateTexture 1 32x16 target",
        "UploadTexture 1 1x1",   "FreeTexture 1",
        "Present 64x64",         "PresentOverlay 5 6 1x1 alpha 4..4"};
    EXPECT_EQ(RecordedGpuCalls(*gpu), expected);
}

TEST(PlatformGpu, OpenGLOnTheOffscreenDriver) {
    ASSERT_EQ(StartWindow({.headless = true}), "");
    std::string error;
    std::unique_ptr<GameWindow> window = TheWindow().OpenGameWindow({0, 0, 16, 16}, error);
    ASSERT_TRUE(window) << error;
    std::unique_ptr<Gpu> gpu = MakeGpu(window.get(), error);
    if (std::string(gpu->BackendName()) != "opengl") {
        GTEST_SKIP() << "no OpenGL 3.3 core context here: " << error;
    }
    EXPECT_GE(gpu->MaxTextureSize(), 2048);
    ASSERT_TRUE(gpu->ResetBackBuffer(16, 16, true));
    gpu->SetViewport(0, 0, 16, 16);
    gpu->Clear(0xFF102030u, true, true);
    uint8_t px[4] = {};
    ASSERT_TRUE(gpu->ReadPixels(0, 5, 5, 1, 1, px));
    EXPECT_EQ(px[0], 0x30);  // blue, green, red, and an opaque back buffer
    EXPECT_EQ(px[1], 0x20);
    EXPECT_EQ(px[2], 0x10);
    EXPECT_EQ(px[3], 0xFF);
    gpu.reset();
    window.reset();
    StopWindow();
}

}  // namespace
}  // namespace qr
