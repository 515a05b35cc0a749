// The built-in bitmap face: 5 x 7 glyphs for the printable ASCII characters,
// drawn without any font library (the loading label, the null font backend).
#pragma once

#include <cstdint>
#include <string_view>

#include "support/Support_Bitmap.h"

namespace qr {

inline constexpr int32_t FACE_GLYPH_WIDTH = 5;
inline constexpr int32_t FACE_GLYPH_HEIGHT = 7;
inline constexpr int32_t FACE_ADVANCE = 6;

/// The rows of a glyph, top first, bit 4 the leftmost pixel. Characters
/// outside 32..126 get a hollow box.
const uint8_t* FaceGlyph(unsigned char c);

/// Draws game text with its top-left at (x, y) in an opaque colour given as
/// B, G, R; pixels outside [clipX, clipX + clipW) x [clipY, clipY + clipH)
/// and outside the bitmap are left alone.
void DrawFaceText(TBitmap32& bmp, int32_t x, int32_t y, std::string_view text, const uint8_t bgr[3],
                  int32_t clipX, int32_t clipY, int32_t clipW, int32_t clipH);

}  // namespace qr
