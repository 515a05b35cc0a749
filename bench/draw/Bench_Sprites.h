// The scene both sprite benchmarks draw: N sprites of 32 x 32 at random
// positions, scales, angles and colours, from one generator, so that the
// runner's drawing and the plain OpenGL program draw the same quads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct BenchSprite {
    double x, y, xscale, yscale, angle;  // angle in degrees
    int32_t colour;                      // 0x00BBGGRR
};

struct BenchOptions {
    int count = 10000;
    bool outside = false;  // every sprite outside the 640 x 480 view
    int frames = 60;
};

inline BenchOptions ParseBenchOptions(int argc, char** argv) {
    BenchOptions o;
    if (argc > 1) o.count = std::atoi(argv[1]);
    if (argc > 2) o.outside = std::atoi(argv[2]) != 0;
    if (argc > 3) o.frames = std::atoi(argv[3]);
    return o;
}

// The random generator of the runner: seed x 134775813 + 1.
inline double BenchRandom(uint32_t& seed) {
    seed = seed * 134775813u + 1u;
    return double(seed) / 4294967296.0;
}

/// The sprites, made once and drawn every frame (as bench/draw/game does).
inline void MakeBenchSprites(std::vector<BenchSprite>& out, int count, bool outside,
                             uint32_t& seed) {
    out.resize(size_t(count));
    for (BenchSprite& s : out) {
        double x = BenchRandom(seed) * 640, y = BenchRandom(seed) * 480;
        s.x = outside ? x + 2000 : x;
        s.y = outside ? y + 2000 : y;
        s.xscale = 0.5 + BenchRandom(seed) * 1.5;
        s.yscale = 0.5 + BenchRandom(seed) * 1.5;
        s.angle = BenchRandom(seed) * 360;
        s.colour = int32_t(BenchRandom(seed) * 16777216.0);
    }
}

/// The 32 x 32 image: a white disc with a soft edge on transparent black (BGRA).
inline std::vector<uint8_t> BenchImage() {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            double dx = x - 15.5, dy = y - 15.5, d = dx * dx + dy * dy;
            uint8_t a = d < 196 ? 255 : d < 256 ? 128 : 0;
            uint8_t* p = px.data() + (y * 32 + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = a;
        }
    }
    return px;
}

inline void PrintBenchResult(const char* who, const BenchOptions& o, double seconds) {
    std::printf("%s sprites=%d outside=%d frames=%d fps=%.2f\n", who, o.count, o.outside ? 1 : 0,
                o.frames, o.frames / seconds);
}
