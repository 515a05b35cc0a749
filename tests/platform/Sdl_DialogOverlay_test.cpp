// The game's own dialogs inside a full-screen game window, on SDL's offscreen
// driver: their frames go to the overlay at their places, and the game
// window's keys and mouse (in its client coordinates) answer them; the OpenGL
// overlay blends the message form over the game's frame as its translucent,
// shaped window would show (QR_UPDATE_GOLDEN=1 writes the reference anew).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Gpu.h"
#include "platform/Platform_Image.h"
#include "platform/Platform_Window.h"
#include "platform/Sdl_Dialog_Start.h"
#include "platform/common/Dialog_Frame.h"

namespace qr {
namespace {

void PushKey(SDL_Scancode scancode, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

void PushClick(int32_t x, int32_t y) {
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        SDL_PushEvent(&e);
    }
}

void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    SDL_PushEvent(&e);
}

struct RShown {
    int32_t x, y, w, h;
    uint8_t firstAlpha, lastAlpha;  // of the first and the bottom-left pixel
};

// The dialogs on the offscreen driver with the game window full screen: each
// frame shown is kept, and `onFirst` runs when the first one is.
class SdlDialogOverlay : public testing::Test {
protected:
    void SetUp() override {
        if (!StartOffscreenSdlDialogs()) GTEST_SKIP() << "no SDL video here";
        SetDialogOverlay(
            [this] { return fullScreen; },
            [this](const TBitmap32& f, int32_t x, int32_t y) {
                shown.push_back({x, y, f.width, f.height, f.Row(0)[3], f.Row(f.height - 1)[3]});
                if (shown.size() == 1 && onFirst) onFirst();
            });
        // A safety net: a dialog the events miss closes as Escape would.
        SetDialogProbe([this] { return ++frames > 300; });
    }
    void TearDown() override {
        SetDialogOverlay(nullptr, nullptr);
        SetDialogProbe(nullptr);
        StopDialogs();
        StopWindow();
    }

    bool fullScreen = true;
    std::vector<RShown> shown;
    std::function<void()> onFirst;
    int frames = 0;
};

TEST_F(SdlDialogOverlay, FullScreenDialogsDrawInsideTheGameWindow) {
    // A click on the middle button, at its place in the game window's client area.
    RMessageRequest r;
    r.text = "Go?";
    r.buttons[0] = "Yes", r.buttons[1] = "Maybe", r.buttons[2] = "No";
    r.style.x = 100, r.style.y = 50, r.style.width = 400, r.style.height = 120;
    const int32_t bx = (400 - MESSAGE_BUTTON_WIDTH) / 2, by = 120 - MESSAGE_BUTTON_HEIGHT - 16;
    onFirst = [&] { PushClick(100 + bx + 5, 50 + by + 5); };
    EXPECT_EQ(TheDialogs().ShowMessageForm(r).button, 2);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].x, 100);
    EXPECT_EQ(shown[0].y, 50);
    EXPECT_EQ(shown[0].w, 400);
    EXPECT_EQ(shown[0].h, 120);

    EXPECT_EQ(shown[0].firstAlpha, 255);  // the runner's own backdrop is opaque

    // A game's background and alpha: its frames carry the window's alpha.
    shown.clear();
    TBitmap32 back;
    back.Resize(40, 30);
    back.Row(0)[0] = 9;  // unlike the bottom-left colour
    RMessageRequest keyed = r;
    keyed.style.background = back;
    keyed.style.alpha = 100;
    onFirst = [] { PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); };
    EXPECT_EQ(TheDialogs().ShowMessageForm(keyed).button, 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].firstAlpha, 100);
    EXPECT_EQ(shown[0].lastAlpha, 0);
    shown.clear();  // with its caption the window has a frame and no shape
    keyed.style.showCaption = true;
    EXPECT_EQ(TheDialogs().ShowMessageForm(keyed).button, 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].lastAlpha, 100);

    // The menu takes the game window's keys: down twice skips the separator.
    shown.clear();
    onFirst = [] {
        PushKey(SDL_SCANCODE_DOWN, SDLK_DOWN);
        PushKey(SDL_SCANCODE_DOWN, SDLK_DOWN);
        PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    };
    EXPECT_EQ(TheDialogs().ShowPopupMenu(10, 20, {"a", "-", "b"}), 1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].x, 10);
    EXPECT_EQ(shown[0].y, 20);

    // A splash shows at its place until its delay is over.
    shown.clear();
    onFirst = nullptr;
    frames = 0;
    RSplashWindow splash;
    splash.window = {20, 30, 64, 48};
    splash.delay = 30;
    TheDialogs().ShowSplash(splash);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().x, 20);
    EXPECT_EQ(shown.back().w, 64);
    EXPECT_EQ(shown.back().h, 48);
    EXPECT_LE(frames, 300);

    // In a window the dialogs open windows of their own again.
    shown.clear();
    fullScreen = false;
    SetDialogProbe([&] { return true; });
    EXPECT_EQ(TheDialogs().ShowMessageForm(r).button, 0);
    EXPECT_TRUE(shown.empty());
}

// The score window and the game information show at their places over the
// game; the name is typed and the text closed with the game window's keys.
TEST_F(SdlDialogOverlay, ScoreAndInformationWindowsDrawInsideTheGameWindow) {
    const ScreenMode screen = TheWindow().GetScreenMode();

    RScoreWindow score;
    score.newRank = 1;
    onFirst = [] {
        PushText("Ann");
        PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
        PushText("e");
        PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    };
    EXPECT_EQ(TheDialogs().ShowScoreWindow(score), "Ane");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].x, (screen.width - SCORE_WIDTH) / 2);
    EXPECT_EQ(shown[0].y, (screen.height - SCORE_HEIGHT) / 2);
    EXPECT_EQ(shown[0].w, SCORE_WIDTH);
    EXPECT_EQ(shown[0].h, SCORE_HEIGHT);
    EXPECT_LE(frames, 300);

    // Information that would show beside the game shows over it, until Escape.
    for (const bool wait : {true, false}) {
        shown.clear();
        frames = 0;
        RTextWindow info;
        info.left = 30, info.top = 40, info.width = 200, info.height = 100;
        info.lines.push_back({0, 20, 9, {{"Help", {}, false, 0}}});
        info.wait = wait;
        onFirst = [] { PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); };
        TheDialogs().ShowTextWindow(info);
        ASSERT_FALSE(shown.empty()) << wait;
        EXPECT_EQ(shown[0].x, 30);
        EXPECT_EQ(shown[0].y, 40);
        EXPECT_EQ(shown[0].w, 200);
        EXPECT_LE(frames, 300);
    }

    // In a window the score window opens a window of its own again.
    shown.clear();
    fullScreen = false;
    SetDialogProbe([&] { return true; });
    EXPECT_EQ(TheDialogs().ShowScoreWindow(score), "");
    EXPECT_TRUE(shown.empty());
}

// A game frame of four upright stripes, and a form whose background has the
// see-through colour in its bottom-left triangle, at 62 % alpha.
TEST(SdlDialogOverlayGl, TheFormBlendsOverTheGameFrameAsItsWindowWould) {
    ASSERT_EQ(StartWindow({.headless = true}), "");
    std::string error;
    std::unique_ptr<GameWindow> window = TheWindow().OpenGameWindow({0, 0, 160, 120}, error);
    ASSERT_TRUE(window) << error;
    std::unique_ptr<Gpu> gpu = MakeGpu(window.get(), error);
    if (std::string(gpu->BackendName()) != "opengl") {
        gpu.reset();
        window.reset();
        StopWindow();
        GTEST_SKIP() << "no OpenGL 3.3 core context here: " << error;
    }
    ASSERT_TRUE(gpu->ResetBackBuffer(160, 120, false));
    const uint32_t stripes[4] = {0xFFC02020, 0xFF20C020, 0xFF2020C0, 0xFFF0F0F0};
    for (int32_t i = 0; i < 4; ++i) {
        gpu->SetViewport(i * 40, 0, 40, 120);
        gpu->Clear(stripes[i], true, false);
    }
    gpu->Present(160, 120, 0, 0, 160, 120, 0xFF000000);

    auto face = OpenBitmapFontFace();
    RMessageRequest r;
    r.text = "See through";
    r.buttons[1] = "OK";
    r.style.alpha = 160;
    r.style.x = 20, r.style.y = 16;
    TBitmap32 back;
    back.Resize(120, 80);
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 120; ++x) {
            uint8_t* p = back.Row(y) + size_t(x) * 4;
            const bool key = x < (y - 30) * 2;  // magenta, the bottom-left pixel's colour
            p[0] = key ? 255 : 96, p[1] = key ? 0 : 64, p[2] = key ? 255 : 16, p[3] = 255;
        }
    r.style.background = back;
    const RMessageLayout l = ComputeMessageLayout(r, *face, *face, 160, 120);
    TBitmap32 frame = ComposeMessageFrame(r, l, *face, *face, *face, "", 0, 0);
    ApplyWindowAlpha(frame, r.style.alpha, MessageKeyColour(r.style));
    EXPECT_EQ(frame.Row(frame.height - 1)[3], 0);  // see-through
    EXPECT_EQ(frame.Row(0)[3], 160);
    gpu->PresentOverlay(frame.pixels.data(), l.window.x, l.window.y, frame.width, frame.height);

    TBitmap32 shown;
    std::vector<uint8_t> bgra;
    ASSERT_TRUE(gpu->ReadOverlaid(shown.width, shown.height, bgra));
    ASSERT_EQ(shown.width, 160);
    ASSERT_EQ(shown.height, 120);
    shown.pixels = bgra;
    // Where the form is see-through the game shows as it is; elsewhere the two blend.
    auto at = [&](int32_t x, int32_t y) { return shown.Row(y) + size_t(x) * 4; };
    const uint8_t* keyed = at(l.window.x, l.window.y + l.window.h - 1);
    EXPECT_EQ(keyed[0], 0x20);
    EXPECT_EQ(keyed[1], 0x20);
    EXPECT_EQ(keyed[2], 0xC0);
    const uint8_t* blended = at(l.window.x + 30, l.window.y + 3);  // over the green stripe
    EXPECT_NEAR(blended[0], (96 * 160 + 0x20 * 95) / 255, 1);
    EXPECT_NEAR(blended[1], (64 * 160 + 0xC0 * 95) / 255, 1);
    EXPECT_NEAR(blended[2], (16 * 160 + 0x20 * 95) / 255, 1);
    const uint8_t* outside = at(150, 110);
    EXPECT_EQ(outside[0], 0xF0);

    namespace fs = std::filesystem;
    const fs::path file = fs::path(QR_SOURCE_DIR) / "tests" / "golden" / "message_overlay.png";
    if (std::getenv("QR_UPDATE_GOLDEN")) {
        ASSERT_TRUE(SaveImageFile(file.string(), shown));
    }
    std::optional<TBitmap32> expected = LoadImageFile(file.string());
    ASSERT_TRUE(expected) << file;
    ASSERT_EQ(expected->pixels.size(), shown.pixels.size());
    int32_t off = 0;  // blending may round either way on another driver
    for (size_t i = 0; i < shown.pixels.size(); ++i)
        off += std::abs(int32_t(shown.pixels[i]) - int32_t(expected->pixels[i])) > 1;
    EXPECT_EQ(off, 0);
    gpu.reset();
    window.reset();
    StopWindow();
}

}  // namespace
}  // namespace qr
