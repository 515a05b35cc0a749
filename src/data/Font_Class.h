// CFont: the stored form of a font, a glyph table over an alpha atlas. The
// graphics layer draws text with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/Support_Stream.h"

namespace qr {

/// One character's cell in the atlas and how it is placed.
struct RGlyph {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t shift = 0;   // horizontal advance
    int32_t offset = 0;  // horizontal offset of the drawn glyph

    bool operator==(const RGlyph&) const = default;
};

class CFont {
public:
    /// Name of the system font it was made from.
    std::string fontName;
    int32_t size = 12;  // points
    bool bold = false;
    bool italic = false;
    /// Range of character codes that the font holds.
    int32_t first = 32;
    int32_t last = 128;
    /// For every character code 0..255.
    std::array<RGlyph, 256> glyphs{};
    int32_t atlasWidth = 0;
    int32_t atlasHeight = 0;
    /// One alpha value per pixel, row by row from the top.
    std::vector<uint8_t> atlas;
    /// Handle of the atlas texture, -1 = none; the graphics layer fills it.
    int32_t textureId = -1;

    /// Reads a font record (version 800) after its name; resets the font first.
    /// False on a wrong version or a negative atlas size; an atlas block shorter
    /// than width x height throws StreamError.
    bool Read(CStream& s);
    void Write(CStream& s) const;
};

}  // namespace qr
