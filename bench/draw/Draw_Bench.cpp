// Sprites through the runner's drawing alone: draw_sprite_ext called from C++
// for every sprite, one frame presented after another, headless. Beside the
// game in bench/draw/game, it shows what the drawing costs without the script.
#include <chrono>

#include "bench/draw/Bench_Sprites.h"
#include "data/Sprite_Class.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Window.h"
#include "platform/Platform_Window.h"

int main(int argc, char** argv) {
    using namespace qr;
    BenchOptions o = ParseBenchOptions(argc, argv);
    if (!StartWindow({.headless = true}).empty() || !InitWindow() ||
        !CreateDevice(640, 480, false)) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }
    SetRenderArea(640, 480);
    CSprite spr;
    spr.images.resize(1);
    spr.images[0].Resize(32, 32);
    spr.images[0].pixels = BenchImage();
    spr.xorig = spr.yorig = 16;
    spr.textureIds.push_back(TextureFromImage(&spr.images[0]));
    SetInterpolation(true);
    std::vector<BenchSprite> sprites;
    uint32_t seed = 12345;
    MakeBenchSprites(sprites, o.count, o.outside, seed);
    auto frame = [&] {
        Clear(0);
        for (const BenchSprite& s : sprites) {
            DrawSpriteExt(spr, 0, s.x, s.y, s.xscale, s.yscale, s.angle, s.colour, 1);
        }
        EndAndPresent();
        BeginScene();
    };
    frame();  // warm-up
    GrabScreen(0, 0, 1, 1);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < o.frames; ++i) frame();
    GrabScreen(0, 0, 1, 1);  // waits for the last frame
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    PrintBenchResult("qrunner", o, took.count());
    ReleaseDevice();
    CloseWindow();
    StopWindow();
    return 0;
}
