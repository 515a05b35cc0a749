#include "graphics/Font_Sheet.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "data/Font_Class.h"
#include "platform/Platform_Font.h"

namespace qr {

namespace {

// Lays the glyph cells out in rows of a sheet `sheetW` wide; returns the
// sheet's height.
int32_t LayOut(CFont& font, const std::vector<GlyphWidths>& widths, int32_t h, int32_t sheetW) {
    int32_t x = 0, y = 0;
    for (int32_t c = font.first; c <= font.last; ++c) {
        const GlyphWidths& abc = widths[size_t(c - font.first)];
        RGlyph& g = font.glyphs[size_t(c)];
        g = {0, 0, abc.b + 1, h, abc.a + abc.b + abc.c, abc.a};
        // A cell that would reach the right edge opens a new row, except when it is already the
        // first in its row, since a fresh row would be no wider.
        if (x >= 1 && x + g.width >= sheetW) {
            y += h + 1;
            x = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + 1;
    }
    return y + h + 1;
}

}  // namespace

// Sizes beyond this many points are rendered at it: a sheet of 256 glyphs of
// that size is already tens of megabytes, and a size read from a damaged record
// or given by a game must not ask for more.
constexpr int32_t kLargestFontSize = 512;

void FontBuildFromSystem(CFont& font) {
    const int32_t size = std::clamp(font.size, 1, kLargestFontSize);
    std::unique_ptr<FontFace> face = OpenFontFace(font.fontName, size, font.bold, font.italic);
    font.first = std::clamp(font.first, 0, 255);
    font.last = std::clamp(font.last, font.first, 255);
    font.glyphs = {};
    int32_t h = face->Height();
    std::vector<GlyphWidths> widths;
    for (int32_t c = font.first; c <= font.last; ++c) widths.push_back(face->Widths(uint8_t(c)));
    int32_t sheetW = 128, sheetH = LayOut(font, widths, h, sheetW);
    while (sheetW < sheetH) {
        sheetW *= 2;
        sheetH = LayOut(font, widths, h, sheetW);
    }
    font.atlasWidth = sheetW;
    font.atlasHeight = sheetH;
    font.atlas.assign(size_t(sheetW) * size_t(sheetH), 0);
    for (int32_t c = font.first; c <= font.last; ++c) {
        const RGlyph& g = font.glyphs[size_t(c)];
        face->Render(uint8_t(c), g.x - g.offset, g.y, font.atlas.data(), sheetW, sheetH);
    }
}

}  // namespace qr
