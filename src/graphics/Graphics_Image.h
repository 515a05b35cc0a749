// Preparing 32-bit images made at run time (from files, the screen or a
// surface) before their textures are made. Each operation works in place, row
// by row from the top and left to right within a row.
#pragma once

#include <cstdint>

#include "support/Support_Bitmap.h"

namespace qr {

/// Pixels within `tolerance` of the bottom-left pixel in red, green and blue
/// get alpha 0 (their colour is kept).
void MakeCornerTransparent(TBitmap32& image, int32_t tolerance);
/// Around each transparent pixel, the 3 x 3 neighbours with alpha 32 or more
/// lose 32 (a pixel made transparent earlier in the scan counts).
void SmoothEdges(TBitmap32& image);
/// Transparent pixels take the colour of their first opaque neighbour (left,
/// right, above, below) and stay transparent, so filtering mixes no black in.
void FillTransparentColours(TBitmap32& image);
/// Over the area both cover: alpha := alpha x (red + green + blue of other) div 765.
void AlphaFromImage(TBitmap32& image, const TBitmap32& other);
/// The sequence the resource functions ask for: the corner colour made
/// transparent, the edges smoothed, the transparent colours filled.
void PrepareImage(TBitmap32& image, bool transparent, bool smooth);

}  // namespace qr
