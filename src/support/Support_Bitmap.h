// TBitmap32: a 32-bit image, rows from the top, bytes blue, green, red, alpha.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qr {

struct TBitmap32 {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, BGRA, top row first

    uint8_t* Row(int32_t y) { return pixels.data() + size_t(y) * size_t(width) * 4; }
    const uint8_t* Row(int32_t y) const { return pixels.data() + size_t(y) * size_t(width) * 4; }
    void Resize(int32_t w, int32_t h);
};

/// Decodes a Windows bitmap file ("BM"): 1, 4, 8, 16, 24 and 32 bits per pixel,
/// uncompressed or with bit fields, bottom-up or top-down. Alpha is 255 unless a
/// 32-bit file carries an alpha mask. None for anything it cannot decode.
std::optional<TBitmap32> DecodeBmp(const uint8_t* data, size_t size);
/// A 32-bit top-down-free (bottom-up) BMP file with a plain BGRA layout.
std::vector<uint8_t> EncodeBmp(const TBitmap32& bmp);

}  // namespace qr
