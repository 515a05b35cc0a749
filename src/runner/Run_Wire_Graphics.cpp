// The graphics part of the run: the game window and the device at start-up
// (the settings they use, in the order the window takes them), the world's
// painter while the device exists, the graphics hooks into the world, and the
// last frame for screenshots.
#include <optional>

#include "data/Game_Data.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/Graphics_Window.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Image.h"
#include "runner/Run_Game.h"
#include "runner/Run_Registration.h"
#include "world/Instance_Class.h"
#include "world/Path_Run.h"
#include "world/Room_Draw.h"
#include "world/World_State.h"

namespace qr {

namespace {

// Kept when the device goes, for --screenshot after the game.
std::optional<TBitmap32>& LastFrame() {
    static std::optional<TBitmap32> frame;
    return frame;
}

// The display mode the settings ask for; false when the player refused the
// colour depth question.
bool ChooseDisplayMode(const RGameSettings& s) {
    constexpr int32_t kSizes[][2] = {{320, 240},  {640, 480},   {800, 600},
                                     {1024, 768}, {1280, 1024}, {1600, 1200}};
    constexpr int32_t kFrequencies[] = {60, 70, 85, 100, 120};
    int32_t w = 0, h = 0, freq = 0, depth = 0;
    bool change = s.SetResolution;
    if (change) {
        depth = s.ColorDepth == 1 ? 16 : s.ColorDepth == 2 ? 32 : 0;
        if (s.Resolution >= 1 && s.Resolution <= 6) {
            w = kSizes[s.Resolution - 1][0];
            h = kSizes[s.Resolution - 1][1];
        }
        if (s.Frequency >= 1 && s.Frequency <= 5) freq = kFrequencies[s.Frequency - 1];
    }
    if (depth == 0 && DisplayDepth() != 16 && DisplayDepth() != 32) {
        if (!TheDialogs().AskQuestion("This application requires 16-bit or 32-bit color mode. "
                                      "Should I switch to a valid color mode?")) {
            return false;
        }
        depth = 16;
        change = true;
    }
    if (change) ChangeDisplay(w, h, freq, depth);
    return true;
}

bool PrepareGraphics() {
    const RGameSettings& s = Game().settings;
    if (!ChooseDisplayMode(s)) return false;
    InitWindow();
    SetRegionSize(8, 8, true);
    SetRegionScale(s.Scaling / 100.0, true);
    SetSizeable(s.AllowResize);
    SetStayOnTop(s.StayOnTop);
    SetColor(s.ColorOutsideRoom);
    SetShowBorder(!s.NoBorder);
    SetShowIcons(!s.NoButtons);
    SetFullScreen(s.FullScreen);
    if (!CreateDevice(640, 480, s.VSync)) return false;
    SetInterpolation(s.Interpolate);
    MakeResourceTextures();
    BeginScene();
    SetVisible(true);
    SetRoomPainter(&GraphicsPainter());
    return true;
}

void ReleaseGraphicsDevice() {
    LastFrame() = LastPresentedFrame();
    SetRoomPainter(nullptr);
    ReleaseDevice();
    CloseWindow();
}

// Adapts PathPointAt, which returns a sample, to the form SetPathSampler expects, with x and y as
// output parameters.
void SamplePath(const CPath& path, double t, double& x, double& y) {
    RPathSample sample = PathPointAt(path, t);
    x = sample.x;
    y = sample.y;
}

bool SaveLastFrame(const std::string& hostPath) {
    std::optional<TBitmap32> frame = DeviceExists() ? LastPresentedFrame() : LastFrame();
    if (!frame) return false;
    return files::WriteWholeFile(hostPath, EncodePng(*frame));
}

}  // namespace

void WireGraphics() {
    RRunHooks& h = RunHooks();
    h.prepareGraphics = PrepareGraphics;
    h.releaseDevice = ReleaseGraphicsDevice;
    h.unloadGraphicsLibrary = [] {};  // matrices and textures need no library here
    h.saveLastFrame = SaveLastFrame;
    RGraphicsHooks& g = GraphicsHooks();
    g.redrawRoom = RedrawScreen;
    g.samplePath = SamplePath;
    g.imageIndex = [](const CInstance* inst) { return inst ? inst->image_index : 0.0; };
    g.roomWidth = [] { return RunningRoom().room.width; };
    g.roomHeight = [] { return RunningRoom().room.height; };
    g.viewCurrent = [] { return World().viewCurrent; };
}

}  // namespace qr
