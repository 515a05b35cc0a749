#include "world/Collision_Mask.h"

#include <algorithm>
#include <cmath>

namespace qr {

namespace {

bool Solid(const TBitmap32& image, int32_t x, int32_t y, int32_t tolerance) {
    return image.Row(y)[size_t(x) * 4 + 3] > tolerance;
}

void FindBox(TMask& m, const TBitmap32& image, const RMaskSettings& s) {
    const int32_t w = m.width, h = m.height;
    switch (s.boxKind) {
        case MASKBOX_FULL:
            m.left = 0, m.top = 0, m.right = w - 1, m.bottom = h - 1;
            return;
        case MASKBOX_MANUAL:
            m.left = std::clamp(s.left, 0, w - 1), m.right = std::clamp(s.right, 0, w - 1);
            m.top = std::clamp(s.top, 0, h - 1), m.bottom = std::clamp(s.bottom, 0, h - 1);
            return;
        default:
            break;
    }
    m.left = w - 1, m.top = h - 1, m.right = 0, m.bottom = 0;
    // Each row adds its first and last solid pixel; a row needs its inner
    // pixels only while they could still widen the box.
    for (int32_t y = 0; y < h; ++y) {
        int32_t first = 0;
        while (first < w && !Solid(image, first, y, s.tolerance)) ++first;
        if (first == w) continue;
        int32_t last = w - 1;
        while (last > first && !Solid(image, last, y, s.tolerance)) --last;
        m.left = std::min(m.left, first), m.right = std::max(m.right, last);
        m.top = std::min(m.top, y), m.bottom = std::max(m.bottom, y);
    }
}

// The precise shape: the mask's cells run down the columns and the image's
// pixels along the rows, so the box is walked in bands of rows, each band
// column by column, which keeps both sides in the cache.
void FillPrecise(TMask& m, const TBitmap32& image, int32_t tolerance) {
    constexpr int32_t kBand = 32;
    const int32_t x0 = std::max(m.left, 0), x1 = std::min({m.right, m.width - 1, image.width - 1});
    const int32_t y0 = std::max(m.top, 0),
                  y1 = std::min({m.bottom, m.height - 1, image.height - 1});
    for (int32_t top = y0; top <= y1; top += kBand) {
        const int32_t bottom = std::min(top + kBand - 1, y1);
        for (int32_t x = x0; x <= x1; ++x) {
            uint8_t* cells = &m.bits[size_t(x) * size_t(m.height)];
            const uint8_t* alpha = image.Row(top) + size_t(x) * 4 + 3;
            const size_t stride = size_t(image.width) * 4;
            // The cells start clear and only this shape fills them: plain
            // stores, without a branch per pixel.
            for (int32_t y = top; y <= bottom; ++y, alpha += stride)
                cells[y] = uint8_t(*alpha > tolerance);
        }
    }
}

// Sets the cells of the box that the shape covers; a precise shape reads `image`.
void Fill(TMask& m, const TBitmap32* image, const RMaskSettings& s) {
    if (s.shape == MASK_PRECISE) {
        if (image) FillPrecise(m, *image, s.tolerance);
        return;
    }
    const double cx = (m.left + m.right) / 2.0, cy = (m.top + m.bottom) / 2.0;
    const double rx = cx - m.left + 0.5, ry = cy - m.top + 0.5;
    const auto covered = [&](int32_t x, int32_t y) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        switch (s.shape) {
            case MASK_PRECISE:
                return image && x < image->width && y < image->height &&
                       Solid(*image, x, y, s.tolerance);
            case MASK_RECTANGLE:
                return true;
            case MASK_DISK:
                return rx > 0 && ry > 0 && dx * dx + dy * dy < 1;
            case MASK_DIAMOND:
                return rx > 0 && ry > 0 && std::fabs(dx) + std::fabs(dy) < 1;
            default:
                return false;
        }
    };
    const int32_t x0 = std::max(m.left, 0), x1 = std::min(m.right, m.width - 1);
    const int32_t y0 = std::max(m.top, 0), y1 = std::min(m.bottom, m.height - 1);
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t y = y0; y <= y1; ++y)
            if (covered(x, y)) m.Set(x, y, true);
}

}  // namespace

TMask MaskCreate(const TBitmap32& image, const RMaskSettings& settings) {
    TMask m;
    if (image.width <= 0 || image.height <= 0) return m;
    m.Resize(image.width, image.height);
    FindBox(m, image, settings);
    Fill(m, &image, settings);
    return m;
}

void MaskMerge(TMask& mask, const TBitmap32& image, const RMaskSettings& settings) {
    const TMask other = MaskCreate(image, settings);
    mask.left = std::min(mask.left, other.left), mask.top = std::min(mask.top, other.top);
    mask.right = std::max(mask.right, other.right),
    mask.bottom = std::max(mask.bottom, other.bottom);
    if (settings.shape != MASK_PRECISE) {
        std::fill(mask.bits.begin(), mask.bits.end(), uint8_t(0));
        Fill(mask, nullptr, settings);
        return;
    }
    const int32_t w = std::min(mask.width, other.width), h = std::min(mask.height, other.height);
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y)
            if (other.Get(x, y)) mask.Set(x, y, true);
}

}  // namespace qr
