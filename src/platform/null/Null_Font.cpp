// The built-in bitmap face as a font face: 5 x 7 glyphs in a nine-row cell.
#include "platform/Platform_Font.h"
#include "platform/common/Bitmap_Face.h"

namespace qr {

namespace {

// Draws a character by writing 255 for its set pixels into the caller's coverage buffer and
// leaving the other bytes as they were, so successive glyphs can share one buffer. Widths are the
// same for every character.
class BitmapFace final : public FontFace {
public:
    const char* BackendName() const override { return "bitmap"; }
    int32_t Height() const override { return FACE_CELL_HEIGHT; }
    GlyphWidths Widths(unsigned char) const override {
        return {0, FACE_GLYPH_WIDTH, FACE_ADVANCE - FACE_GLYPH_WIDTH};
    }
    void Render(unsigned char ch, int32_t x, int32_t y, uint8_t* coverage, int32_t w,
                int32_t h) const override {
        const uint8_t* rows = FaceGlyph(ch);
        int32_t top = y + FaceDrop(ch);
        for (int32_t r = 0; r < FACE_GLYPH_HEIGHT; ++r) {
            for (int32_t c = 0; c < FACE_GLYPH_WIDTH; ++c) {
                int32_t px = x + c, py = top + r;
                // Bit 4 is the leftmost column, so a row of 10001 sets columns 0 and 4. Testing
                // each pixel clips a glyph at the edges; without it a px of -1 would land in the
                // row above.
                if ((rows[r] >> (4 - c) & 1) && px >= 0 && px < w && py >= 0 && py < h) {
                    coverage[size_t(py) * size_t(w) + size_t(px)] = 255;
                }
            }
        }
    }
};

}  // namespace

std::unique_ptr<FontFace> OpenBitmapFontFace() {
    return std::make_unique<BitmapFace>();
}

}  // namespace qr
