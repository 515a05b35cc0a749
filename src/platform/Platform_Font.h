// Font faces and glyph rasters for building glyph sheets: a system font found
// by name (an unmatched name gets the system's default face), sized in points
// at 96 dots per inch as the game's fonts were made.
//
// Backends, chosen once per face: fontconfig + FreeType, else the built-in
// bitmap face.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace qr {

/// How one character is placed: A (space before the ink), B (the ink's
/// width) and C (space after it); A + B + C is the pen's advance.
struct GlyphWidths {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};

class FontFace {
public:
    virtual ~FontFace() = default;
    virtual const char* BackendName() const = 0;
    /// The height of a line of text (the cell height of every glyph).
    virtual int32_t Height() const = 0;
    /// The widths of a character of the Windows-1252 code page.
    virtual GlyphWidths Widths(unsigned char ch) const = 0;
    /// Adds the character's coverage (0..255) into `coverage` (w x h bytes, rows
    /// from the top) with the pen at x and the line's top at y; pixels outside
    /// stay as they are.
    virtual void Render(unsigned char ch, int32_t x, int32_t y, uint8_t* coverage, int32_t w,
                        int32_t h) const = 0;
};

/// The pen's advance over the text.
inline int32_t FaceTextWidth(const FontFace& face, std::string_view text) {
    int32_t w = 0;
    for (unsigned char c : text) {
        const GlyphWidths g = face.Widths(c);
        w += g.a + g.b + g.c;
    }
    return w;
}

/// The face `name` (Windows-1252 text) at `points`, bold and italic as asked.
std::unique_ptr<FontFace> OpenFontFace(std::string_view name, int32_t points, bool bold,
                                       bool italic);
/// The built-in bitmap face on its own (tests, the fallback).
std::unique_ptr<FontFace> OpenBitmapFontFace();

}  // namespace qr
