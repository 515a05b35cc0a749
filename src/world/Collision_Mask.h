// Building collision masks from images, for sprites made or changed while the
// game runs: which pixels collide (by alpha, or a rectangle, disk or diamond
// filling the box) and within which box (found, the whole image, or given).
#pragma once

#include <cstdint>

#include "data/Image_Record.h"
#include "support/Support_Bitmap.h"

namespace qr {

enum EMaskShape : int32_t { MASK_PRECISE, MASK_RECTANGLE, MASK_DISK, MASK_DIAMOND };
enum EMaskBox : int32_t { MASKBOX_AUTOMATIC, MASKBOX_FULL, MASKBOX_MANUAL };

/// How to build a mask: pixels count when their alpha is above `tolerance`.
struct RMaskSettings {
    int32_t tolerance = 0;
    int32_t shape = MASK_PRECISE;
    int32_t boxKind = MASKBOX_AUTOMATIC;
    /// The box of MASKBOX_MANUAL, clamped to the image.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

/// The mask of `image`. An automatic box over an image with no pixel above the
/// tolerance stays inverted (left = width - 1 > right = 0) and the mask empty.
TMask MaskCreate(const TBitmap32& image, const RMaskSettings& settings);
/// Builds the mask of another image and merges it into `mask`: the box becomes
/// the union of both; precise masks take the cells of either, the other shapes
/// fill the union box again.
void MaskMerge(TMask& mask, const TBitmap32& image, const RMaskSettings& settings);

}  // namespace qr
