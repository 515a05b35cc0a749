// Font faces through fontconfig (finding the file for a name, with the
// system's default face when nothing matches) and FreeType (metrics and
// anti-aliased rasters).
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/Platform_Font.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

// The library is initialised once, on the first call. A failure is kept as null and not retried,
// so every later OpenFontFace falls back to the bitmap face.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// The file and face index fontconfig picks for the name and style.
bool FindFontFile(const std::string& utf8Name, bool bold, bool italic, std::string& file,
                  int& index) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8Name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions have to run before the match: the first applies the user's configuration
    // rules, the second fills in what the pattern still leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    // The path belongs to the matched pattern, so it is copied before that pattern is destroyed.
    if (ok) file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    FcPatternDestroy(match);
    return ok;
}

// The Unicode code point of a Windows-1252 character.
uint32_t CodePoint(unsigned char ch) {
    // Converts to UTF-8 and decodes that again: 0x80, the euro sign, becomes E2 82 AC, and (2 <<
    // 12) | (2 << 6) | 0x2C gives 0x20AC.
    std::string utf8 = CodePageToUtf8(std::string(1, char(ch)));
    auto b = [&](size_t i) { return uint32_t(static_cast<unsigned char>(utf8[i])); };
    if (utf8.size() == 1) return b(0);
    if (utf8.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    if (utf8.size() == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return '?';
}

// Owns the FT_Face from construction on. The size must be set beforehand, because the constructor
// reads the scaled metrics. Each Load overwrites the face's single glyph slot, so although Widths
// and Render are const, they must not run at the same time on one face.
class FreetypeFace final : public FontFace {
public:
    explicit FreetypeFace(FT_Face face) : m_face(face) {
        const FT_Size_Metrics& m = face->size->metrics;
        // Metrics are in 1/64 pixel and round up: 720 (11.25 pixels) gives (720 + 63) >> 6 = 12.
        // The descender is negative below the baseline, hence the sign change.
        m_ascent = int32_t((m.ascender + 63) >> 6);
        m_height = m_ascent + int32_t((-m.descender + 63) >> 6);
    }
    ~FreetypeFace() override { FT_Done_Face(m_face); }

    const char* BackendName() const override { return "freetype"; }
    int32_t Height() const override { return m_height; }

    GlyphWidths Widths(unsigned char ch) const override {
        if (!Load(ch, FT_LOAD_DEFAULT)) return {};
        const FT_Glyph_Metrics& m = m_face->glyph->metrics;
        // The left edge rounds down and the right edge up, so the box covers the whole outline;
        // the third width takes the rest and may be negative. Bearing 80, width 400 and advance
        // 520 give a = 1, b = 8 - 1 = 7, advance 8 and a rest of 0.
        auto a = int32_t(std::floor(double(m.horiBearingX) / 64.0));
        auto b = int32_t(std::ceil(double(m.horiBearingX + m.width) / 64.0)) - a;
        auto advance = int32_t((m_face->glyph->advance.x + 32) >> 6);
        return {a, b, advance - a - b};
    }

    void Render(unsigned char ch, int32_t x, int32_t y, uint8_t* coverage, int32_t w,
                int32_t h) const override {
        if (!Load(ch, FT_LOAD_RENDER)) return;
        const FT_GlyphSlot g = m_face->glyph;
        const FT_Bitmap& bmp = g->bitmap;
        // y is the top of the cell, while bitmap_top counts upwards from the baseline: y = 10,
        // ascent 12 and bitmap_top 9 start the raster at row 13.
        int32_t left = x + g->bitmap_left, top = y + m_ascent - g->bitmap_top;
        for (int32_t r = 0; r < int32_t(bmp.rows); ++r) {
            int32_t py = top + r;
            if (py < 0 || py >= h) continue;
            const uint8_t* src = bmp.buffer + r * bmp.pitch;
            for (int32_t c = 0; c < int32_t(bmp.width); ++c) {
                int32_t px = left + c;
                if (px < 0 || px >= w) continue;
                uint8_t& out = coverage[size_t(py) * size_t(w) + size_t(px)];
                // Coverage adds up to at most 255, so overlapping glyphs do not erase each other.
                out = uint8_t(std::min(255, out + src[c]));
            }
        }
    }

private:
    bool Load(unsigned char ch, FT_Int32 flags) const {
        // A character the face lacks gives index 0, which loads the face's missing-glyph shape.
        FT_UInt index = FT_Get_Char_Index(m_face, CodePoint(ch));
        return FT_Load_Glyph(m_face, index, flags) == 0;
    }

    FT_Face m_face;
    int32_t m_ascent = 0;
    int32_t m_height = 0;
};

}  // namespace

std::unique_ptr<FontFace> OpenFontFace(std::string_view name, int32_t points, bool bold,
                                       bool italic) {
    std::string file;
    int index = 0;
    FT_Face face = nullptr;
    if (Library() && FindFontFile(CodePageToUtf8(name), bold, italic, file, index) &&
        FT_New_Face(Library(), file.c_str(), index, &face) == 0) {
        // The size is in 1/64 point at 96 dpi, so 12 points make 16 pixels; sizes below 1 count as
        // 1. A refused size frees the face here, as no FreetypeFace owns it yet.
        if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::max(points, 1)) * 64, 96, 96) == 0) {
            return std::make_unique<FreetypeFace>(face);
        }
        FT_Done_Face(face);
    }
    // A missing library, no matching file, an unreadable face and a refused size all end here.
    return OpenBitmapFontFace();
}

}  // namespace qr
