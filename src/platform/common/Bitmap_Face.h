// The built-in bitmap face: 5 x 7 glyphs for the printable ASCII characters,
// drawn without any font library (the loading label, the null font backend).
#pragma once

#include <cstdint>
#include <string_view>

#include "support/Support_Bitmap.h"

namespace qr {

inline constexpr int32_t FACE_GLYPH_WIDTH = 5;
inline constexpr int32_t FACE_GLYPH_HEIGHT = 7;
/// A line of text: the glyph rows plus two rows for the descenders.
inline constexpr int32_t FACE_CELL_HEIGHT = 9;
inline constexpr int32_t FACE_ADVANCE = 6;

/// The rows of a glyph, top first, bit 4 the leftmost pixel. Characters
/// outside 32..126 get a hollow box.
const uint8_t* FaceGlyph(unsigned char c);
/// How far down a glyph sits in its cell: 2 for the letters with a
/// descender (g, p, q, y), else 0.
int32_t FaceDrop(unsigned char c);

/// Draws game text with its cell's top-left at (x, y) in an opaque colour given as
/// B, G, R; pixels outside [clipX, clipX + clipW) x [clipY, clipY + clipH)
/// and outside the bitmap are left alone.
void DrawFaceText(TBitmap32& bmp, int32_t x, int32_t y, std::string_view text, const uint8_t bgr[3],
                  int32_t clipX, int32_t clipY, int32_t clipW, int32_t clipH);

}  // namespace qr
