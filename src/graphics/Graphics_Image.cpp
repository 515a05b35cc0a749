// Preparing run-time images: transparency from the corner, smoothed edges,
// filled transparent colours, alpha from another image.
#include "graphics/Graphics_Image.h"

#include <algorithm>
#include <cstdlib>

namespace qr {

namespace {

// The pixel's four bytes, alpha at index 3. Coordinates are not checked, so callers must stay
// inside the image.
uint8_t* Px(TBitmap32& image, int32_t x, int32_t y) {
    return image.Row(y) + size_t(x) * 4;
}

}  // namespace

void MakeCornerTransparent(TBitmap32& image, int32_t tolerance) {
    // An empty image has no corner pixel to read.
    if (image.width < 1 || image.height < 1) return;
    const uint8_t* c = Px(image, 0, image.height - 1);
    const uint8_t ref[3] = {c[0], c[1], c[2]};
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            uint8_t* p = Px(image, x, y);
            bool near = std::abs(p[0] - ref[0]) <= tolerance &&
                        std::abs(p[1] - ref[1]) <= tolerance &&
                        std::abs(p[2] - ref[2]) <= tolerance;
            if (near) p[3] = 0;
        }
    }
}

// Working in place lets fading spread: a pixel of alpha 32 drops to 0 and, if the scan has yet to
// reach it, fades its own neighbours. One starting at 255 stops at 31 after seven steps, so it
// never becomes transparent.
void SmoothEdges(TBitmap32& image) {
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            if (Px(image, x, y)[3] != 0) continue;
            for (int32_t ny = std::max(0, y - 1); ny <= std::min(image.height - 1, y + 1); ++ny) {
                for (int32_t nx = std::max(0, x - 1); nx <= std::min(image.width - 1, x + 1);
                     ++nx) {
                    uint8_t& a = Px(image, nx, ny)[3];
                    if (a >= 32) a = uint8_t(a - 32);
                }
            }
        }
    }
}

void FillTransparentColours(TBitmap32& image) {
    const int32_t dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            uint8_t* p = Px(image, x, y);
            if (p[3] != 0) continue;
            for (int k = 0; k < 4; ++k) {
                int32_t nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
                const uint8_t* n = Px(image, nx, ny);
                // Alpha is never changed here, so a filled pixel cannot serve as a source and
                // colour spreads only one pixel deep.
                if (n[3] == 0) continue;
                std::copy_n(n, 3, p);
                break;
            }
        }
    }
}

void AlphaFromImage(TBitmap32& image, const TBitmap32& other) {
    int32_t w = std::min(image.width, other.width), h = std::min(image.height, other.height);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = Px(image, x, y);
            const uint8_t* o = other.Row(y) + size_t(x) * 4;
            // 765 is 3 x 255, so white keeps the alpha and black clears it. Alpha 200 under (255,
            // 128, 0) becomes 200 x 383 / 765 = 100.
            p[3] = uint8_t(p[3] * (o[0] + o[1] + o[2]) / 765);
        }
    }
}

// The order matters: smoothing needs the transparent pixels to find the edges, and filling comes
// last so that pixels faded to 0 by smoothing are coloured too.
void PrepareImage(TBitmap32& image, bool transparent, bool smooth) {
    if (transparent) MakeCornerTransparent(image, 0);
    if (smooth) SmoothEdges(image);
    if (transparent) FillTransparentColours(image);
}

}  // namespace qr
