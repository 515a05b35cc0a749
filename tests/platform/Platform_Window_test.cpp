#include "platform/Platform_Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Dialogs.h"
#include "platform/sdl/Sdl_Backends.h"
#include "platform/sdl/Sdl_ErrorWindow.h"
#include "platform/sdl/Sdl_Script.h"

namespace qr {
namespace {

TEST(PlatformWindow, HeadlessStartsOffscreenVideoAndHeadlessDialogs) {
    EXPECT_EQ(StartWindow({.headless = true}), "");
    EXPECT_STREQ(TheWindow().BackendName(), "sdl");
    EXPECT_TRUE(TheWindow().HasVideo());
    ScreenMode mode = TheWindow().GetScreenMode();
    EXPECT_GT(mode.width, 0);
    EXPECT_GT(mode.height, 0);
    EXPECT_NE(mode.bitsPerPixel, 24);
    TheWindow().PumpEvents();
    EXPECT_FALSE(TheWindow().QuitRequested());
    EXPECT_EQ(StartDialogs(true), "");
    EXPECT_STREQ(TheDialogs().BackendName(), "headless");

    // The SDL loading window must come and go on the offscreen driver too.
    std::string error;
    std::unique_ptr<Dialogs> sdl = MakeSdlDialogs(error);
    ASSERT_NE(sdl, nullptr) << error;
    // One Dialogs object goes through show, progress and hide twice, so hiding must leave it ready
    // to be shown again.
    for (bool transparent : {false, true}) {
        LoadOptions options;
        options.debugMode = true;
        options.transparent = transparent;
        options.alpha = 128;
        sdl->ShowLoadWindow(std::move(options));
        sdl->SetLoadProgress(55, "Preparing extension pacakges");
        sdl->HideLoadWindow();
    }
    sdl.reset();
    StopDialogs();
    StopWindow();
    EXPECT_STREQ(TheWindow().BackendName(), "null");
    EXPECT_EQ(TheWindow().GetScreenMode().width, NULL_SCREEN_MODE.width);
}

// The SDL windows that exist (their ids count up from 1).
int SdlWindowCount() {
    int n = 0;
    for (Uint32 id = 1; id < 256; ++id) n += SDL_GetWindowFromID(id) != nullptr;
    return n;
}

// A loading window that need not show at once opens only at a progress after
// the delay, and never when the loading ends before it.
TEST(PlatformWindow, AQuickLoadShowsNoLoadingWindow) {
    ASSERT_EQ(StartWindow({.headless = true}), "");
    std::string error;
    std::unique_ptr<Dialogs> sdl = MakeSdlDialogs(error);
    ASSERT_NE(sdl, nullptr) << error;
    const int before = SdlWindowCount();
    LoadOptions quick;
    quick.atOnce = false;
    sdl->ShowLoadWindow(std::move(quick));
    sdl->SetLoadProgress(40, "Loading sprites");
    EXPECT_EQ(SdlWindowCount(), before);
    sdl->HideLoadWindow();
    EXPECT_EQ(SdlWindowCount(), before);

    LoadOptions slow;
    slow.atOnce = false;
    sdl->ShowLoadWindow(std::move(slow));
    SleepMicroseconds(kLoadWindowDelayMicroseconds + 10000);
    EXPECT_EQ(SdlWindowCount(), before);  // nothing happens without progress
    sdl->SetLoadProgress(60, "Preparing constants");
    EXPECT_EQ(SdlWindowCount(), before + 1);
    sdl->SetLoadProgress(70, "Compiling time line actions");
    EXPECT_EQ(SdlWindowCount(), before + 1);
    sdl->HideLoadWindow();
    EXPECT_EQ(SdlWindowCount(), before);

    sdl->ShowLoadWindow(LoadOptions{});  // at once, as before
    EXPECT_EQ(SdlWindowCount(), before + 1);
    sdl->HideLoadWindow();
    sdl.reset();
    StopWindow();
}

TEST(PlatformClock, MonotonicAndSleeps) {
    int64_t start = ClockMicroseconds();
    SleepMilliseconds(2);
    int64_t end = ClockMicroseconds();
    // 2 ms are 2000 microseconds. A sleep may last longer on a busy machine, so only the lower
    // bound is checked.
    EXPECT_GE(end - start, 2000);
    EXPECT_GE(ClockMilliseconds(), start / 1000);
}

}  // namespace
}  // namespace qr

namespace qr {
namespace {

TEST(PlatformWindow, ErrorWindowAnswersItsKeys) {
    ASSERT_EQ(StartWindow({.headless = true}), "");
    // A key the window misses closes it after a while: a failure, not a hang.
    StartScriptedCloses("Error Messages", 1000);
    ErrorMemo memo;
    memo.Add("ERROR in\r\naction number 1");
    std::string error;
    // Queued before the window opens, because RunSdlErrorWindow returns only once the window is
    // answered or closed.
    PushScriptedKey(13, false);
    std::optional<EErrorAnswer> choice = RunSdlErrorWindow(memo, true, error);
    // An empty result means that the window could not be shown, which differs from any answer.
    // GTEST_SKIP leaves the test, so both services are stopped first.
    if (!choice) {
        StopScriptedCloses();
        StopWindow();
        GTEST_SKIP() << "no OpenGL on the offscreen driver: " << error;
    }
    EXPECT_EQ(choice, ERROR_ABORT);
    PushScriptedKey('I', true);
    EXPECT_EQ(RunSdlErrorWindow(memo, false, error), ERROR_IGNORE);
    PushScriptedKey('I', true);  // no Ignore button for a fatal error: closed later
    EXPECT_EQ(RunSdlErrorWindow(memo, true, error), ERROR_ABORT);
    EXPECT_EQ(memo.Lines().size(), 4u);
    // L empties the caller's own memo. The result is ERROR_ABORT, the same as for a window closed
    // without a choice.
    PushScriptedKey('L', true);
    EXPECT_EQ(RunSdlErrorWindow(memo, false, error), ERROR_ABORT);
    EXPECT_TRUE(memo.Lines().empty());
    StopScriptedCloses();
    StopWindow();
}

}  // namespace
}  // namespace qr
