// The game's own dialogs inside a full-screen game window, on SDL's offscreen
// driver: their frames go to the overlay at their places, and the game
// window's keys and mouse (in its client coordinates) answer them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/Platform_Dialogs.h"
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

struct RShown {
    int32_t x, y, w, h;
};

TEST(SdlDialogOverlay, FullScreenDialogsDrawInsideTheGameWindow) {
    if (!StartOffscreenSdlDialogs()) GTEST_SKIP() << "no SDL video here";
    bool fullScreen = true;
    std::vector<RShown> shown;
    std::function<void()> onFirst;
    SetDialogOverlay([&] { return fullScreen; },
                     [&](const TBitmap32& f, int32_t x, int32_t y) {
                         shown.push_back({x, y, f.width, f.height});
                         if (shown.size() == 1 && onFirst) onFirst();
                     });
    int frames = 0;  // a safety net: a dialog the events miss closes as Escape would
    SetDialogProbe([&] { return ++frames > 300; });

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

    SetDialogOverlay(nullptr, nullptr);
    SetDialogProbe(nullptr);
    StopDialogs();
    StopWindow();
}

}  // namespace
}  // namespace qr
