// The two image-shaped records that sprites and backgrounds share: the 32-bit
// image record and the collision mask record.
#pragma once

#include <cstdint>
#include <vector>

#include "support/Support_Bitmap.h"
#include "support/Support_Stream.h"

namespace qr {

/// Reads an image record (version 800, width, height and, when width x height
/// is above 0, a block whose first width x height x 4 bytes are the BGRA pixels)
/// into `image`, which is emptied first. False when the version is wrong, a size
/// is negative or the block holds fewer pixel bytes than the size asks for; the
/// caller then fails its own record.
bool ReadImage(CStream& s, TBitmap32& image);
/// Writes `image` as an image record; the exact inverse of ReadImage.
void WriteImage(CStream& s, const TBitmap32& image);

/// The collision mask of one image or of a whole sprite.
struct TMask {
    int32_t width = 0;
    int32_t height = 0;
    /// Smallest rectangle holding every solid cell, inclusive.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    /// width x height cells, indexed by x, then y: cell (x, y) is
    /// bits[x * height + y]; 1 where the pixel counts for collisions.
    std::vector<uint8_t> bits;

    bool Get(int32_t x, int32_t y) const {
        return bits[size_t(x) * size_t(height) + size_t(y)] != 0;
    }
    void Set(int32_t x, int32_t y, bool v) {
        bits[size_t(x) * size_t(height) + size_t(y)] = v ? 1 : 0;
    }
    /// Makes the grid width x height with every cell clear; the box is left as it is.
    void Resize(int32_t w, int32_t h);

    /// Reads a mask record (version 800; width, height; the box stored as left,
    /// right, bottom, top; the cells row by row from the top). False on a wrong
    /// version or a negative size; cells beyond the data throw StreamError.
    bool Read(CStream& s);
    void Write(CStream& s) const;

    bool operator==(const TMask&) const = default;
};

}  // namespace qr
