/*
 * Judges the device MakeGpu returns by what it leaves behind in three settings. With the null
 * window layer the recorded calls are compared as text, on the headless driver a pixel is read
 * from the back buffer, and on a private X server pixels are taken from the screen. The window
 * layer is global, so it is set up before a window is opened and the device made from that window.
 * Tests that start it release in reverse: device, window, layer. Where OpenGL or Xvfb is missing,
 * the pixel checks do not run.
 */
#include "platform/Platform_Gpu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Test_Folder.h"
#include "X_Pixel.h"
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
    // The device is usable although the error text is filled: it tells why OpenGL was passed over.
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
    // Refused calls leave no entry: neither the 0 x 16 texture nor the 33 x 1 upload shows here.
    // The overlay's single pixel has alpha 4, hence 4..4.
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
    // MakeGpu can hand back another device when it gets no context, so the name decides, not the
    // pointer.
    if (std::string(gpu->BackendName()) != "opengl") {
        GTEST_SKIP() << "no OpenGL 3.3 core context here: " << error;
    }
    EXPECT_GE(gpu->MaxTextureSize(), 2048);
    ASSERT_TRUE(gpu->ResetBackBuffer(16, 16, true));
    gpu->SetViewport(0, 0, 16, 16);
    // Packed from the top byte down as alpha, red, green, blue: red 0x10, green 0x20, blue 0x30.
    // The read-back puts blue first, in px[0].
    gpu->Clear(0xFF102030u, true, true);
    uint8_t px[4] = {};
    ASSERT_TRUE(gpu->ReadPixels(0, 5, 5, 1, 1, px));
    EXPECT_EQ(px[0], 0x30);  // blue, green, red, and an opaque back buffer
    EXPECT_EQ(px[1], 0x20);
    EXPECT_EQ(px[2], 0x10);
    EXPECT_EQ(px[3], 0xFF);
    // Released by hand, because as locals they would outlive the StopWindow call below.
    gpu.reset();
    window.reset();
    StopWindow();
}

// An environment variable set for one test, then restored.
class ScopedEnv {
public:
    // The name is kept as a pointer, so it must outlive the object, as a literal does. The old
    // value is copied before setenv, which may invalidate what getenv returned.
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    // Tells an unset variable from an empty one, so the destructor knows whether to restore or
    // remove it.
    bool m_had = false;
    std::string m_old;
};

// An X server of the test's own (Xvfb), which ends with the test.
class OwnDisplay {
public:
    OwnDisplay() {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
        m_folder = test::MakeTestFolder("qr_display");
        const std::string names = (m_folder / "display").string();
        const std::string pid = (m_folder / "pid").string();
        // With -displayfd the server picks a free display number and writes it to descriptor 3,
        // here redirected to a file. It runs in the background, so the shell returns at once after
        // storing its process id.
        const std::string start = "Xvfb -displayfd 3 -nolisten tcp -screen 0 320x240x24 3>'" +
                                  names + "' >/dev/null 2>&1 & echo $! >'" + pid + "'";
        if (std::system(start.c_str()) != 0) return;
        std::ifstream(pid) >> m_pid;
        // The number comes only once the server is up, so the file is polled up to 100 times, 50
        // ms apart: about 5 seconds.
        for (int i = 0; i < 100 && m_name.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream(names) >> m_name;
        }
    }
    ~OwnDisplay() {
        // Without the guard, kill 0 would signal the whole process group, this test included.
        if (m_pid > 0) std::system(("kill " + std::to_string(m_pid)).c_str());
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
    }
    std::string Name() const { return m_name.empty() ? "" : ":" + m_name; }

private:
    std::filesystem::path m_folder;
    std::string m_name;
    int m_pid = 0;
};

// A window resized after its device was made (start-up makes it 8 x 8 before
// the first room sizes it) shows its first frame whole and in its colours:
// the renderer must learn the new size before the frame goes to the window.
TEST(PlatformGpu, TheFirstFrameAfterAResizeFillsTheWindow) {
    OwnDisplay display;
    if (display.Name().empty()) GTEST_SKIP() << "no Xvfb";
    // Both variables must be set before StartWindow, as SDL picks its video driver when it starts.
    // Declared after display, they are restored before the server ends.
    ScopedEnv onDisplay("DISPLAY", display.Name());
    ScopedEnv x11("SDL_VIDEODRIVER", "x11");
    ASSERT_EQ(StartWindow({.headless = false}), "");
    std::string error;
    std::unique_ptr<GameWindow> window = TheWindow().OpenGameWindow({0, 0, 8, 8}, error);
    ASSERT_TRUE(window) << error;
    window->SetBorder(WINDOW_BORDER_NONE, false);
    window->SetVisible(true);
    std::unique_ptr<Gpu> gpu = MakeGpu(window.get(), error);
    if (std::string(gpu->BackendName()) == "opengl") {
        window->SetClientRect({0, 0, 64, 48});
        TheWindow().PumpEvents();
        ASSERT_TRUE(gpu->ResetBackBuffer(64, 48, false));
        gpu->SetViewport(0, 0, 64, 48);
        gpu->Clear(0xFFC02010u, true, false);
        gpu->Present(64, 48, 0, 0, 64, 48, 0xFF000000u);
        EXPECT_EQ(test::ScreenPixel(display.Name(), 2, 2), 0xC02010u);
        // Far outside the first 8 x 8, so a device still drawing at the old size would miss it.
        EXPECT_EQ(test::ScreenPixel(display.Name(), 60, 44), 0xC02010u);
        // The next frame replaces it, and showing that frame again keeps it.
        gpu->Clear(0xFF20A040u, true, false);
        gpu->Present(64, 48, 0, 0, 64, 48, 0xFF000000u);
        gpu->Present(64, 48, 0, 0, 64, 48, 0xFF000000u);
        EXPECT_EQ(test::ScreenPixel(display.Name(), 30, 30), 0x20A040u);
    }
    gpu.reset();
    window.reset();
    StopWindow();
}

}  // namespace
}  // namespace qr
