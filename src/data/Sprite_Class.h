// CSprite: a sprite resource, its sub-images and collision masks.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Image_Record.h"
#include "support/Support_Bitmap.h"
#include "support/Support_Stream.h"

namespace qr {

class CSprite {
public:
    /// The sub-images in animation order; the image count is their number.
    std::vector<TBitmap32> images;
    /// The point of the image placed at an instance's position.
    int32_t xorig = 0;
    int32_t yorig = 0;
    /// Bounding box of the whole sprite, inclusive; computed after reading.
    int32_t bboxLeft = 0;
    int32_t bboxTop = 0;
    int32_t bboxRight = 0;
    int32_t bboxBottom = 0;
    /// One mask per sub-image when `separateMasks`, otherwise exactly one for all
    /// of them (none when the sprite has no sub-images).
    std::vector<TMask> masks;
    bool separateMasks = false;
    /// One texture handle per sub-image, -1 = none; the graphics layer fills them.
    std::vector<int32_t> textureIds;

    int32_t ImageCount() const { return int32_t(images.size()); }
    /// Width and height of the first sub-image; a sprite without sub-images counts as 1 x 1.
    int32_t Width() const { return images.empty() ? 1 : images[0].width; }
    int32_t Height() const { return images.empty() ? 1 : images[0].height; }
    /// Sets the sprite's box from its masks: (0, 0, 0, 0) without sub-images,
    /// the box of the one mask, or the union of the separate masks' boxes started
    /// from (width - 1, height - 1, 0, 0).
    void ComputeBoundingBox();

    /// Reads a sprite record (version 800) after its name; resets the sprite
    /// first. False on a wrong version in the sprite, an image or a mask.
    bool Read(CStream& s);
    /// The exact inverse of Read. When the sprite has sub-images, a missing mask
    /// is written as an empty one.
    void Write(CStream& s) const;
};

}  // namespace qr
