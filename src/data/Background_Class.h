// CBackground: a background resource, one picture.
#pragma once

#include <cstdint>

#include "support/Support_Bitmap.h"
#include "support/Support_Stream.h"

namespace qr {

class CBackground {
public:
    TBitmap32 image;
    /// Handle of its texture, -1 = none; the graphics layer fills it.
    int32_t textureId = -1;

    int32_t Width() const { return image.width; }
    int32_t Height() const { return image.height; }

    /// Reads a background record (version 710, then an image record) after its
    /// name; resets the background first. False on a wrong or damaged record.
    bool Read(CStream& s);
    void Write(CStream& s) const;
};

}  // namespace qr
