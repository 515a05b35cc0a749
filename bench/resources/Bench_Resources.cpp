// Run-time resources against their peers, interleaved in one run (best of the
// rounds for each):
//   sprite_add of a 2048 x 2048 PNG (decoding, frames, mask, textures) against
//   SDL2_image decoding the same file alone; limit 1.2 times.
//   mp_grid_path on a 512 x 512 grid with 30% of its cells blocked, corner to
//   corner with diagonals, against a plain breadth-first search over the same
//   grid written here; limit 1.5 times.
// Prints one line per pair: both times, the ratio and the limit.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Path_Class.h"
#include "data/Sprite_Class.h"
#include "motion/Motion_Grid.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Image.h"
#include "world/Resource_Image.h"

using namespace qr;

namespace {

constexpr int kRounds = 7;
constexpr int32_t kImageSide = 2048;
constexpr int32_t kGridSide = 512;

double Seconds(auto&& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

uint32_t Next(uint32_t& seed) {
    seed = seed * 134775813u + 1u;
    return seed >> 8;
}

// A picture as games ship them: smooth colour areas, a transparent surround.
std::string WriteTestPng() {
    TBitmap32 b;
    b.Resize(kImageSide, kImageSide);
    uint32_t seed = 7;
    for (int32_t y = 0; y < kImageSide; ++y)
        for (int32_t x = 0; x < kImageSide; ++x) {
            uint8_t* p = b.Row(y) + size_t(x) * 4;
            p[0] = uint8_t(x / 8);
            p[1] = uint8_t(y / 8);
            p[2] = uint8_t((x + y) / 16 + (Next(seed) & 3));
            const int32_t dx = x - kImageSide / 2, dy = y - kImageSide / 2;
            p[3] = int64_t(dx) * dx + int64_t(dy) * dy < int64_t(900) * 900 ? 255 : 0;
        }
    const std::string path =
        (std::filesystem::temp_directory_path() / "qr_bench_sprite.png").string();
    files::WriteWholeFile(path, EncodePng(b));
    return path;
}

void ReportPair(const char* what, double ours, double peer, double limit) {
    std::printf("%-44s ours %8.2f ms  peer %8.2f ms  ratio %.2f  limit %.2f  %s\n", what,
                ours * 1e3, peer * 1e3, ours / peer, limit, ours / peer <= limit ? "ok" : "OVER");
}

void BenchSpriteAdd() {
    const std::string path = WriteTestPng();
    const auto decodeAlone = [&] {
        SDL_Surface* s = IMG_Load(path.c_str());
        if (!s) std::fprintf(stderr, "SDL2_image: %s\n", IMG_GetError());
        SDL_FreeSurface(s);
    };
    const auto spriteAdd = [&] {
        if (!LoadSprite(path, 1, {}, 0, 0)) std::fprintf(stderr, "sprite_add failed\n");
    };
    double ours = 1e9, peer = 1e9;
    for (int r = 0; r < kRounds; ++r) {
        peer = std::min(peer, Seconds(decodeAlone));
        ours = std::min(ours, Seconds(spriteAdd));
    }
    ReportPair("sprite_add 2048x2048 PNG vs SDL2_image", ours, peer, 1.2);
    std::filesystem::remove(path);
}

// The same moves as the grid's search: four sides, then the diagonals whose
// two side cells are free; distances by breadth, the way back by distance.
size_t PlainSearch(const std::vector<uint8_t>& blocked, int32_t n) {
    std::vector<int32_t> dist(blocked.size(), -1), queue;
    queue.reserve(blocked.size());
    const int32_t start = 0, goal = n * n - 1;
    dist[start] = 0;
    queue.push_back(start);
    static constexpr int32_t kMoves[8][2] = {{-1, 0}, {1, 0},   {0, -1}, {0, 1},
                                             {-1, 1}, {-1, -1}, {1, 1},  {1, -1}};
    auto free = [&](int32_t h, int32_t v) {
        return h >= 0 && h < n && v >= 0 && v < n && !blocked[size_t(h * n + v)];
    };
    for (size_t head = 0; head < queue.size(); ++head) {
        const int32_t i = queue[head];
        if (i == goal) break;
        const int32_t h = i / n, v = i % n;
        for (const auto& m : kMoves) {
            const int32_t nh = h + m[0], nv = v + m[1];
            if (!free(nh, nv) || dist[size_t(nh * n + nv)] >= 0) continue;
            if (m[0] && m[1] && (!free(h + m[0], v) || !free(h, v + m[1]))) continue;
            dist[size_t(nh * n + nv)] = dist[size_t(i)] + 1;
            queue.push_back(nh * n + nv);
        }
    }
    if (dist[size_t(goal)] < 0) return 0;
    size_t points = 0;
    for (int32_t i = goal; i != start; ++points) {
        const int32_t h = i / n, v = i % n;
        for (const auto& m : kMoves) {
            const int32_t nh = h + m[0], nv = v + m[1];
            if (free(nh, nv) && dist[size_t(nh * n + nv)] == dist[size_t(i)] - 1) {
                i = nh * n + nv;
                break;
            }
        }
    }
    return points;
}

void BenchGridPath() {
    std::vector<uint8_t> blocked(size_t(kGridSide) * kGridSide, 0);
    uint32_t seed = 12345;
    for (uint8_t& b : blocked) b = (Next(seed) % 100) < 30;
    blocked.front() = blocked.back() = 0;
    CGrid grid(0, 0, kGridSide, kGridSide, 4, 4);
    for (int32_t h = 0; h < kGridSide; ++h)
        for (int32_t v = 0; v < kGridSide; ++v)
            if (blocked[size_t(h * kGridSide + v)]) grid.SetCell(h, v, kCellForbidden);
    CPath path;
    const double far = kGridSide * 4 - 2;
    double ours = 1e9, peer = 1e9;
    size_t plainPoints = 0;
    bool found = false;
    for (int r = 0; r < kRounds; ++r) {
        peer = std::min(peer, Seconds([&] { plainPoints = PlainSearch(blocked, kGridSide); }));
        ours = std::min(ours, Seconds([&] { found = grid.FindPath(path, 2, 2, far, far, true); }));
    }
    // The grid opens a diagonal only past two side cells it opened itself, so
    // its way may be a few steps longer than the plain search's.
    std::printf("grid path found %d with %zu points; plain search %zu steps\n", found ? 1 : 0,
                path.points.size(), plainPoints);
    ReportPair("mp_grid_path 512x512 30% blocked vs plain BFS", ours, peer, 1.5);
}

}  // namespace

int main() {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    IMG_Init(IMG_INIT_PNG);
    BenchSpriteAdd();
    BenchGridPath();
    IMG_Quit();
    return 0;
}
