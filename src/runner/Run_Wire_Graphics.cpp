// The graphics part of the run: the game window and the device at start-up
// (the settings they use, in the order the window takes them), the painter
// through which the world draws its rooms, and the last frame for screenshots.
#include <optional>

#include "data/Background_Class.h"
#include "data/Game_Data.h"
#include "data/Room_Class.h"
#include "data/Sprite_Class.h"
#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Window.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Image.h"
#include "runner/Run_Game.h"
#include "runner/Run_Registration.h"
#include "world/Path_Run.h"
#include "world/Room_Draw.h"

namespace qr {

namespace {

// The painter the world draws its rooms with.
class CGraphicsPainter final : public IRoomPainter {
public:
    void ClearWindow() override { clear(get_color()); }
    void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) override {
        set_viewport(x, y, w, h);
    }
    void SetView(double x, double y, double w, double h, double angle) override {
        set_view(x, y, w, h, angle);
    }
    void ClearColor(int32_t colour) override { clear(colour); }
    void DrawBackground(const CBack& layer, double left, double top, double width,
                        double height) override {
        const CBackground* back = Game().backgrounds.Get(layer.index);
        if (!back) return;
        draw_texture_tiled(back->textureId, layer.htiled, layer.vtiled, layer.blend, 0, 0, layer.x,
                           layer.y, layer.xscale, layer.yscale, left, top, width, height,
                           layer.alpha);
    }
    void DrawTile(const RTile& tile) override {
        const CBackground* back = Game().backgrounds.Get(tile.background);
        if (!back) return;
        draw_texture_part(back->textureId, tile.blend, tile.left, tile.top, tile.width, tile.height,
                          tile.x, tile.y, tile.xscale, tile.yscale, 0, tile.alpha);
    }
    void DrawSprite(int32_t sprite, int32_t image, double x, double y, double xscale, double yscale,
                    double angle, int32_t blend, double alpha) override {
        const CSprite* spr = Game().sprites.Get(sprite);
        if (!spr) return;
        if (xscale == 1 && yscale == 1 && angle == 0 && blend == 0xFFFFFF && alpha == 1) {
            draw_sprite(*spr, image, x, y);
        } else {
            draw_sprite_ext(*spr, image, x, y, xscale, yscale, angle, blend, alpha);
        }
    }
    void EndAndPresent() override { end_and_present(); }
    void BeginScene() override { begin_scene(); }
    bool SaveScreen(const std::string& fileName) override {
        std::optional<TBitmap32> bmp = grab_screen(0, 0, render_width(), render_height());
        if (!bmp) return false;
        save_grabbed(fileName, std::move(*bmp));
        return true;
    }
};

CGraphicsPainter& Painter() {
    static CGraphicsPainter painter;
    return painter;
}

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
    if (depth == 0 && display_depth() != 16 && display_depth() != 32) {
        if (!TheDialogs().AskQuestion("This application requires 16-bit or 32-bit color mode. "
                                      "Should I switch to a valid color mode?")) {
            return false;
        }
        depth = 16;
        change = true;
    }
    if (change) change_display(w, h, freq, depth);
    return true;
}

bool PrepareGraphics() {
    const RGameSettings& s = Game().settings;
    if (!ChooseDisplayMode(s)) return false;
    init_window();
    set_region_size(8, 8, true);
    set_region_scale(s.Scaling / 100.0, true);
    set_sizeable(s.AllowResize);
    set_stay_on_top(s.StayOnTop);
    set_color(s.ColorOutsideRoom);
    set_show_border(!s.NoBorder);
    set_show_icons(!s.NoButtons);
    set_full_screen(s.FullScreen);
    if (!create_device(640, 480, s.VSync)) return false;
    set_interpolation(s.Interpolate);
    make_resource_textures();
    begin_scene();
    set_visible(true);
    SetRoomPainter(&Painter());
    return true;
}

void ReleaseDevice() {
    LastFrame() = last_presented_frame();
    SetRoomPainter(nullptr);
    release_device();
    close_window();
}

void SamplePath(const CPath& path, double t, double& x, double& y) {
    RPathSample sample = PathPointAt(path, t);
    x = sample.x;
    y = sample.y;
}

bool SaveLastFrame(const std::string& hostPath) {
    std::optional<TBitmap32> frame = device_exists() ? last_presented_frame() : LastFrame();
    if (!frame) return false;
    return files::WriteWholeFile(hostPath, EncodePng(*frame));
}

}  // namespace

void WireGraphics() {
    RRunHooks& h = RunHooks();
    h.prepareGraphics = PrepareGraphics;
    h.releaseDevice = ReleaseDevice;
    h.unloadGraphicsLibrary = [] {};  // matrices and textures need no library here
    h.saveLastFrame = SaveLastFrame;
    SetRoomRedraw(RedrawScreen);
    SetPathSampler(SamplePath);
}

}  // namespace qr
