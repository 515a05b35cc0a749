// The shape images: each pixel's coverage is computed from its distance to the
// centre and, for the soft shapes, a fixed noise, so every run and every
// machine gets the same images.
#include "particles/Particle_Form.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "data/Sprite_Class.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Image.h"

namespace qr {

namespace {

constexpr int32_t kSize = 64;
constexpr double kCentre = 31.5;

std::array<CSprite, 14> g_shapes;
bool g_made = false;
int32_t g_generation = -1;

double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// A fixed value in [0, 1) for a pixel (integer hash, no generator state).
double Noise(int32_t x, int32_t y, int32_t salt) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65536.0;
}

// Smooth noise: the fixed values of an 8 x 8 grid, interpolated.
double SoftNoise(double x, double y, int32_t salt) {
    const double gx = x / 8, gy = y / 8;
    const auto ix = int32_t(gx), iy = int32_t(gy);
    const double fx = gx - ix, fy = gy - iy;
    const double a = Noise(ix, iy, salt), b = Noise(ix + 1, iy, salt);
    const double c = Noise(ix, iy + 1, salt), d = Noise(ix + 1, iy + 1, salt);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

// Coverage of a five-pointed star with straight edges, outer radius 30 and
// inner radius 12, a point upwards.
double Star(double dx, double dy) {
    const double r = std::hypot(dx, dy);
    const double half = std::numbers::pi / 5;  // from a point to the next inner corner
    const double a =
        std::fabs(std::remainder(std::atan2(-dy, dx) - std::numbers::pi / 2, 2 * half));
    // The edge from the point (30, 0) to the inner corner (12 cos half, 12 sin half), in polar
    // form.
    const double ex = 12 * std::cos(half) - 30, ey = 12 * std::sin(half);
    const double nx = ey, ny = -ex, c = nx * 30;
    const double edge = c / (nx * std::cos(a) + ny * std::sin(a));
    return Clamp01(edge - r + 0.5);
}

// Coverage of a snowflake: six arms with short side branches.
double Snow(double dx, double dy) {
    const double r = std::hypot(dx, dy);
    if (r > 30) return 0;
    double best = 0;
    for (int k = 0; k < 6; ++k) {
        const double a = k * std::numbers::pi / 3;
        const double along = dx * std::cos(a) - dy * std::sin(a);
        const double across = std::fabs(dx * std::sin(a) + dy * std::cos(a));
        if (along < 0) continue;
        best = std::max(best, Clamp01(2.0 - across));
        const double b = along - 18;  // the branch pair two thirds out
        if (b > -8 && b < 0) best = std::max(best, Clamp01(2.0 - std::fabs(across + b * 0.8)));
    }
    return best;
}

double Coverage(int32_t s, int32_t px, int32_t py) {
    const double dx = px - kCentre, dy = py - kCentre, r = std::hypot(dx, dy);
    switch (s) {
        case 0:  // pixel
            return (px == 31 || px == 32) && (py == 31 || py == 32) ? 1 : 0;
        case 1:  // disk
            return Clamp01(30.5 - r);
        case 2:  // square
            return std::fabs(dx) < 28 && std::fabs(dy) < 28 ? 1 : 0;
        case 3:  // line
            return Clamp01(2.5 - std::fabs(dy)) * Clamp01((32 - std::fabs(dx)) / 4);
        case 4:
            return Star(dx, dy);
        case 5:  // circle
            return Clamp01(1.5 - std::fabs(r - 28));
        case 6:  // ring
            return std::exp(-(r - 24) * (r - 24) / 18) * Clamp01(31 - r);
        case 7:  // sphere
            return Clamp01(std::sqrt(Clamp01(1 - r * r / 900)) * 1.2);
        case 8:  // flare
            return Clamp01(std::exp(-r * r / 60) + 0.6 * std::exp(-r / 6) +
                           0.5 * Clamp01(1 - r / 30) *
                               std::exp(-std::min(std::fabs(dx), std::fabs(dy)) / 1.5));
        case 9:  // spark
            return Clamp01(std::exp(-r * r / 20) +
                           Clamp01(1 - r / 31) *
                               std::exp(-std::min(std::fabs(dx), std::fabs(dy)) / 1.2));
        case 10:  // explosion
            return Clamp01((1 - r / 30) * (0.55 + 0.8 * SoftNoise(px, py, 10)));
        case 11:  // cloud
            return Clamp01((1 - r * r / 900) * (0.3 + 0.9 * SoftNoise(px, py, 11)));
        case 12:  // smoke
            return Clamp01(std::exp(-r * r / 300) * (0.5 + 0.6 * SoftNoise(px, py, 12)));
        default:
            return Snow(dx, dy);
    }
}

TBitmap32 Filled(uint8_t grey) {
    TBitmap32 b;
    b.Resize(kSize, kSize);
    std::fill(b.pixels.begin(), b.pixels.end(), grey);
    return b;
}

void MakeShape(int32_t s) {
    TBitmap32 image = Filled(255);
    TBitmap32 mask = Filled(0);
    for (int32_t y = 0; y < kSize; ++y) {
        uint8_t* row = mask.Row(y);
        for (int32_t x = 0; x < kSize; ++x) {
            const auto g = uint8_t(std::lround(255 * Clamp01(Coverage(s, x, y))));
            row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = g;
            row[x * 4 + 3] = 255;
        }
    }
    AlphaFromImage(image, mask);
    CSprite& spr = g_shapes[size_t(s)];
    spr.images.assign(1, std::move(image));
    spr.xorig = spr.yorig = 32;
}

}  // namespace

void MakeParticleShapes() {
    if (g_made) return;
    for (int32_t s = 0; s < 14; ++s) MakeShape(s);
    g_made = true;
}

const CSprite* ParticleShapeSprite(int32_t s) {
    if (!g_made || uint32_t(s) >= g_shapes.size()) return nullptr;
    if (g_generation != DeviceGeneration()) {
        // A new device starts with an empty texture table: the old ids are void.
        g_generation = DeviceGeneration();
        for (CSprite& spr : g_shapes) spr.textureIds.assign(1, TextureFromImage(&spr.images[0]));
    }
    return &g_shapes[size_t(s)];
}

}  // namespace qr
