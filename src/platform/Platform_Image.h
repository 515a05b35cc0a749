// Image files in and out of TBitmap32 (rows from the top, bytes B, G, R, A).
//
// PNG through libpng, BMP through support/Support_Bitmap.h, the other formats
// games ship through SDL2_image. PNG output is
// deterministic (RGBA, 8 bits, fixed compression, no time or text chunks), so
// the same picture always gives the same bytes and packed games are reproducible.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/Support_Bitmap.h"

namespace qr {

/// Decodes a PNG file of any colour type and depth (palette, grey, 16 bits and
/// interlaced included) to 8-bit BGRA; none when it is not a valid PNG.
std::optional<TBitmap32> DecodePng(std::span<const uint8_t> bytes);
/// A PNG file of the bitmap: 8-bit RGBA, not interlaced, zlib level 9.
std::vector<uint8_t> EncodePng(const TBitmap32& bmp);

/// The largest picture the runner makes or loads: 16384 pixels a side and
/// 64 Mi pixels in all (256 MiB of pixels). Files that claim more are
/// refused from their headers, before any decoding.
constexpr int32_t kMostImageSide = 16384;
constexpr int64_t kMostImagePixels = int64_t(1) << 26;
/// Whether a picture of that size may be made.
inline bool ImageSizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMostImageSide && height <= kMostImageSide &&
           width * height <= kMostImagePixels;
}

/// PNG, BMP, GIF, JPEG, ICO, CUR or PCX, told apart by their signatures; none
/// for anything else, for damaged data, or for a picture larger than
/// ImageSizeAllowed lets through (measured from its header, before decoding).
std::optional<TBitmap32> DecodeImage(std::span<const uint8_t> bytes);

/// Reads an image file at a game path (Platform_Files.h maps it); a name
/// ending in ".tga" (any case) is read as a Targa picture.
std::optional<TBitmap32> LoadImageFile(std::string_view path);
/// Writes an image file at a game path: BMP when the name ends in ".bmp"
/// (without case), else PNG. False on any failure.
bool SaveImageFile(std::string_view path, const TBitmap32& bmp);

}  // namespace qr
