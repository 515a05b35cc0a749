// Transitions: the built-in kinds drawn over two pictures at their halfway
// frame, defined kinds calling their function, and the run without a capture.
#include "graphics/Graphics_Transition.h"
#include "data/Game_Session.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Fixture.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
#include "lang/Code_Function.h"
#include "lang/Lang_Hooks.h"
#include "platform/Platform_Clock.h"

namespace qr {
namespace {

class TransitionTest : public GraphicsTest {
protected:
    // A: red with a white diagonal; B: blue with a yellow disc.
    void MakePictures() {
        a = SurfaceCreate(32, 32);
        b = SurfaceCreate(32, 32);
        SurfaceSetTarget(a);
        Clear(0x0000FF);
        DrawSetColor(0xFFFFFF);
        DrawLineWidth(0, 0, 32, 32, 3);
        SurfaceSetTarget(b);
        Clear(0xFF0000);
        DrawSetColor(0x00FFFF);
        DrawCircle(16, 16, 9, false);
        SurfaceResetTarget();
    }
    int32_t a = -1, b = -1;
};

TEST_F(TransitionTest, BuiltInKindsAtTheirHalfwayFrame) {
    const int32_t kinds[] = {1, 4, 5, 7, 10, 13, 15, 18, 19, 20};
    StartDevice(32 * int32_t(std::size(kinds)), 32);
    MakePictures();
    for (size_t i = 0; i < std::size(kinds); ++i) {
        SetViewport(double(i) * 32, 0, 32, 32);
        SetView(0, 0, 32, 32, 0);
        TransitionDrawFrame(kinds[i], a, b, 32, 32, 0.5, 8);
    }
    ExpectGolden("transitions", 8, 8);
}

TEST_F(TransitionTest, FadeThroughBlackIsBlackHalfway) {
    StartDevice(32, 32);
    MakePictures();
    TransitionDrawFrame(21, a, b, 32, 32, 0.5, 80);
    EXPECT_EQ(ColourAt(Frame(), 3, 20), 0);
    TransitionDrawFrame(21, a, b, 32, 32, 1, 80);
    EXPECT_EQ(ColourAt(Frame(), 3, 20), 0xFF0000);
}

RValue g_args[5];

void RecordArguments(CInstance*, CInstance*, int argc, RValue* args, RValue&) {
    for (int i = 0; i < 5 && i < argc; ++i) g_args[i] = args[i];
}

EErrorChoice Ignore(std::string_view, bool) {
    return EErrorChoice::Ignore;
}

TEST_F(TransitionTest, DefinedKindsCallTheirFunction) {
    StartDevice(32, 32);
    MakePictures();
    EXPECT_TRUE(TransitionExists(21));
    EXPECT_FALSE(TransitionExists(0));
    EXPECT_FALSE(TransitionExists(22));
    const RFunctionRow row[] = {{"test_transition", RecordArguments, 5}};
    RegisterFunctions(row);
    int32_t index = FunctionCount() - 1;
    TransitionDefine(30, index, "test_transition");
    TransitionDefine(1000000, index, "too far");
    EXPECT_TRUE(TransitionExists(30));
    EXPECT_FALSE(TransitionExists(1000000));
    TransitionDrawFrame(30, a, b, 32, 32, 0.25, 80);
    EXPECT_EQ(g_args[0].Real(), a);
    EXPECT_EQ(g_args[1].Real(), b);
    EXPECT_EQ(g_args[2].Real(), 32);
    EXPECT_EQ(g_args[4].Real(), 0.25);

    LanguageHooks().errorWindow = Ignore;
    ResetErrorState();
    SetLastErrorText("");
    TransitionDefine(31, kScriptIndexBase + 77, "missing_script");  // no such script
    TransitionDrawFrame(31, a, b, 32, 32, 0.5, 80);
    EXPECT_EQ(std::string(LastErrorText()).find("ERROR in transition function missing_script\r\n"),
              0u);
    SetLastErrorText("");
    TransitionDrawFrame(40, a, b, 32, 32, 0.5, 80);
    EXPECT_NE(std::string(LastErrorText()).find("Transition Function does not exist."),
              std::string::npos);
    LanguageHooks().errorWindow = nullptr;
    TransitionClearDefined();
}

TEST_F(TransitionTest, CaptureAndRunFreeTheirSurfaces) {
    StartDevice(32, 32);
    TransitionCapture(0, [] {});  // no animation, no surfaces
    EXPECT_EQ(SurfaceTarget(), -1);
    EXPECT_EQ(SurfaceCreate(1, 1), 0);  // the first id is still free
    SurfaceFree(0);
    int32_t frames = 0;
    TransitionCapture(20, [&] {
        ++frames;
        Clear(0x0000FF);
    });
    EXPECT_EQ(SurfaceTarget(), -1);  // the new room's first frame is drawn on the screen
    Clear(0x00FF00);
    TransitionRun(4);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(SurfaceTarget(), -1);
    EXPECT_FALSE(SurfaceExists(0));
    EXPECT_FALSE(SurfaceExists(1));
    std::optional<TBitmap32> shown = LastPresentedFrame();
    ASSERT_TRUE(shown);
    EXPECT_EQ(ColourAt(*shown, 5, 5), 0x00FF00);  // the last frame is the new picture
    // A capture never run (the next room changed again at once) is dropped
    // by the next one, whatever its kind: no surfaces stay, drawing returns
    // to the screen.
    TransitionCapture(20, [] {});
    TransitionCapture(0, [] {});
    EXPECT_EQ(SurfaceTarget(), -1);
    EXPECT_FALSE(SurfaceExists(0));
    EXPECT_FALSE(SurfaceExists(1));
}

// A transition shows steps + 1 frames, each after one vertical blank (one
// only, with synchronisation on too) when the game runs in real time, and
// waits for none headless.
TEST_F(TransitionTest, FramesWaitForOneBlankEachInRealTime) {
    StartDevice(16, 16);
    SetVsync(true);
    Session().headless = true;
    auto run = [](int32_t steps) {
        TransitionCapture(20, [] { Clear(0x0000FF); });
        int64_t t0 = ClockMicroseconds();
        TransitionRun(steps);
        return ClockMicroseconds() - t0;
    };
    EXPECT_LT(run(80), 600000);  // 81 blanks would take 1.35 s at 60 Hz
    Session().realtime = true;
    int64_t took = run(5);
    Session().realtime = false;
    Session().headless = false;
    SetVsync(false);
    int32_t hz = DisplayFrequency();
    int64_t period = 1000000 / (hz > 0 ? hz : 60);
    EXPECT_GE(took, 5 * period);   // six blanks: the first may come at once
    EXPECT_LT(took, 10 * period);  // not two a frame
}

}  // namespace
}  // namespace qr
