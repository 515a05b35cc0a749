// Fonts and text: glyph sheets, measuring, wrapping and drawing.
#include "graphics/Graphics_Font.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <unordered_map>

#include "data/Font_Class.h"
#include "data/Game_Data.h"
#include "data/Sprite_Class.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// State kept between calls: the draw and measure functions read the font index and alignments
// here, so a setting holds until it is changed.
struct RTextState {
    // -1 selects the default font. The index is looked up again on each use, so it may outlive the
    // font it names.
    int32_t font = -1;
    int32_t halign = 0;
    int32_t valign = 0;
    std::unique_ptr<CFont> defaultFont;
    int32_t defaultFontDevice = 0;  // the device its texture was made on
    // Keyed by the font's address, so an entry must go before its font is destroyed; otherwise a
    // later font at the same address would be taken for a sprite font.
    std::unordered_map<const CFont*, int32_t> spriteFonts;
};

// A function-local static is built on first use, so the state exists whichever function here is
// called first.
RTextState& T() {
    static RTextState t;
    return t;
}

// Where one line of glyphs goes and how: the frame of the text and its colours.
struct RTextStyle {
    double xscale = 1, yscale = 1;
    double angle = 0;  // radians, counter-clockwise
    // While false, c and alpha are ignored and the current drawing colour and alpha apply.
    bool gradient = false;
    int32_t c[4] = {};
    double alpha = 1;
};

void DrawGlyph(const CFont& font, unsigned char ch, double px, double py, const RTextStyle& st,
               double from, double to) {
    const RGlyph& g = font.glyphs[ch];
    int32_t colour = DrawGetColor();
    double alpha = st.gradient ? st.alpha : DrawGetAlpha();
    int32_t corners[4] = {colour, colour, colour, colour};
    if (st.gradient) {
        corners[0] = MergeColour(st.c[0], st.c[1], from);
        // The bottom edge blends c[3] to c[2], because the colours run clockwise from the
        // top-left.
        corners[1] = MergeColour(st.c[0], st.c[1], to);
        corners[2] = MergeColour(st.c[3], st.c[2], to);
        corners[3] = MergeColour(st.c[3], st.c[2], from);
    }
    int32_t sprite = FontSprite(font);
    if (sprite >= 0) {
        const CSprite* spr = Game().sprites.Get(sprite);
        // Without its sprite the font draws nothing, yet text still measures as before, since the
        // widths come from the glyph table.
        if (!spr) return;
        if (!st.gradient) {
            // Sub-image 0 shows font.first. DrawSpriteExt takes degrees, so the angle is converted
            // back from radians.
            DrawSpriteExt(*spr, ch - font.first, px, py, st.xscale, st.yscale,
                          st.angle * 180 / std::numbers::pi, colour, alpha);
            return;
        }
        int32_t tex = SpriteTexture(*spr, ch - font.first);
        DrawTextureGeneral(tex, corners[0], corners[1], corners[2], corners[3], 0, 0,
                           TextureImageWidth(tex), TextureImageHeight(tex), px, py, st.xscale,
                           st.yscale, st.angle, alpha);
        return;
    }
    if (st.gradient) {
        DrawTextureGeneral(font.textureId, corners[0], corners[1], corners[2], corners[3], g.x, g.y,
                           g.width, g.height, px, py, st.xscale, st.yscale, st.angle, alpha);
    } else {
        DrawTexturePart(font.textureId, colour, g.x, g.y, g.width, g.height, px, py, st.xscale,
                        st.yscale, st.angle, alpha);
    }
}

// One line from (x, y) along the text's direction.
void DrawLine(const CFont& font, std::string_view line, double x, double y, const RTextStyle& st) {
    // y grows downwards, so a counter-clockwise turn subtracts the sine: at 90 degrees the pen
    // moves straight up.
    double c = std::cos(st.angle), s = std::sin(st.angle);
    double width = StringLineWidth(font, line);
    double pen = 0;
    for (char ch : line) {
        // Through unsigned char, bytes from 128 up index the glyph table as 128 to 255 instead of
        // going negative.
        auto u = static_cast<unsigned char>(ch);
        int32_t advance = CharAdvance(font, u);
        // A character outside the font's range draws nothing but still moves the pen, which keeps
        // drawing in step with StringLineWidth.
        if (u >= font.first && u <= font.last) {
            double along = (pen + font.glyphs[u].offset) * st.xscale;
            DrawGlyph(font, u, x + along * c, y - along * s, st, pen / width,
                      (pen + advance) / width);
        }
        pen += advance;
    }
}

// Integer halving keeps centred lines on whole pixels relative to x: a width of 15 starts 7 to the
// left.
int32_t LineStart(int32_t x, int32_t width) {
    int32_t h = T().halign;
    return h == 1 ? x - width / 2 : h == 2 ? x - width : x;
}

// Shared by the whole draw_text family. The plain layout shifts lines by whole pixels, while the
// transformed one moves each line's start along the turned axes.
void DrawText(double x, double y, std::string_view text, int32_t sep, int32_t w,
              const RTextStyle& st, bool transformed) {
    const CFont& font = CurrentFont();
    std::vector<std::string> lines = SplitLines(font, TextLineBreaks(text), w);
    if (sep == -1) sep = FontHeight(font);
    auto n = int32_t(lines.size());
    if (!transformed) {
        // In 64 bits: a separation of any size keeps the whole-pixel halving.
        if (T().valign == 1) y -= double((int64_t(n) * sep) / 2);
        if (T().valign == 2) y -= double(int64_t(n) * sep);
        for (const std::string& line : lines) {
            DrawLine(font, line, x + LineStart(0, StringLineWidth(font, line)), y, st);
            y += sep;
        }
        return;
    }
    double c = std::cos(st.angle), s = std::sin(st.angle);
    // The block's height after scaling. Its downward direction on screen is (s, c), so at 90
    // degrees successive lines step to the right.
    double total = double(n) * sep * st.yscale;
    if (T().valign == 1) {
        // Middle alignment shifts by whole pixels, whereas bottom alignment below keeps the
        // fraction.
        x -= double(RealToInt64(total * s / 2));
        y -= double(RealToInt64(total * c / 2));
    } else if (T().valign == 2) {
        x -= total * s;
        y -= total * c;
    }
    for (int32_t k = 0; k < n; ++k) {
        double lx = x + double(k) * sep * st.yscale * s, ly = y + double(k) * sep * st.yscale * c;
        double width = StringLineWidth(font, lines[size_t(k)]) * st.xscale;
        // How far the line is pulled back along its own direction. Nothing is rounded here: a
        // centred width of 15 moves back 7.5.
        double back = T().halign == 1 ? width / 2 : T().halign == 2 ? width : 0;
        DrawLine(font, lines[size_t(k)], lx - back * c, ly + back * s, st);
    }
}

RTextStyle Turned(double xscale, double yscale, double degrees) {
    RTextStyle st;
    st.xscale = xscale;
    st.yscale = yscale;
    st.angle = degrees * std::numbers::pi / 180;
    return st;
}

// Takes the style by value, so colours can be laid over the result of Turned without losing its
// scale and angle.
RTextStyle Shaded(RTextStyle st, int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha) {
    st.gradient = true;
    st.c[0] = c1;
    st.c[1] = c2;
    st.c[2] = c3;
    st.c[3] = c4;
    st.alpha = alpha;
    return st;
}

// The first word of `rest` with its trailing space or hyphen.
std::string_view FirstWord(std::string_view rest) {
    // Never empty for non-empty input, which is what lets the loops in SplitLines finish.
    // "well-known fact" gives "well-", then "known ", then "fact".
    size_t end = rest.find_first_of(" -");
    return end == std::string_view::npos ? rest : rest.substr(0, end + 1);
}

}  // namespace

void FontMakeTexture(CFont& font) {
    TextureFree(font.textureId);
    font.textureId = -1;
    // Sprite fonts draw from their sprite's own textures, so they keep -1, as does a font with an
    // empty sheet.
    if (FontSprite(font) >= 0 || font.atlasWidth < 1 || font.atlasHeight < 1) return;
    font.textureId = TextureFromAlpha(font.atlasWidth, font.atlasHeight, font.atlas.data());
}

void FontFromSprite(CFont& font, const CSprite& spr, int32_t sprite, int32_t first,
                    bool proportional, int32_t separation) {
    font.fontName.clear();
    font.glyphs = {};
    font.first = std::clamp(first, 0, 255);
    // Images past character 255 are left out: first 250 with 10 images ends at 255. With no images
    // last is first - 1, an empty range.
    font.last = std::min(font.first + spr.ImageCount() - 1, 255);
    for (int32_t c = font.first; c <= font.last; ++c) {
        const TBitmap32& img = spr.images[size_t(c - font.first)];
        int32_t left = 0, top = 0, right = img.width, bottom = img.height;
        if (proportional) {
            // The box starts inside out, so the first pixel with any alpha sets all four sides.
            left = img.width;
            top = img.height;
            right = bottom = -1;
            for (int32_t y = 0; y < img.height; ++y) {
                for (int32_t x = 0; x < img.width; ++x) {
                    if (img.Row(y)[size_t(x) * 4 + 3] == 0) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            // A blank image has no box; its advance becomes just the separation.
            if (right < left) left = right = top = bottom = 0;
        }
        // The negative offset cancels the empty columns at the left, since the whole sub-image is
        // drawn. Pixels in columns 3 to 9 with separation 2 give width 7, advance 8 and offset -3.
        font.glyphs[size_t(c)] = {left,
                                  top,
                                  right - left + 1,
                                  bottom - top + 1,
                                  Clamp32(int64_t(right) - left + separation),
                                  -left};
        // Replaces the cropped height with the sprite's, so FontHeight does not depend on how tall
        // the first character's picture is.
        font.glyphs[size_t(c)].height = spr.Height();
    }
    T().spriteFonts[&font] = sprite;
    TextureFree(font.textureId);
    font.textureId = -1;
}

int32_t FontSprite(const CFont& font) {
    auto it = T().spriteFonts.find(&font);
    return it == T().spriteFonts.end() ? -1 : it->second;
}

// Call it while the font still exists, because its address is the key to erase.
void FontForget(CFont& font) {
    T().spriteFonts.erase(&font);
    TextureFree(font.textureId);
    font.textureId = -1;
}

int32_t CharAdvance(const CFont& font, unsigned char c) {
    if (c >= font.first && c <= font.last) return font.glyphs[c].shift;
    // Characters outside the range advance like a space, or like the first character if the font
    // has no space. In a font of 48 to 57, "A" is as wide as "0".
    if (font.first >= 33 || font.last < 32)
        return font.glyphs[size_t(std::clamp(font.first, 0, 255))].shift;
    return font.glyphs[32].shift;
}

int32_t StringLineWidth(const CFont& font, std::string_view line) {
    int32_t w = 0;
    for (char c : line) w += CharAdvance(font, static_cast<unsigned char>(c));
    return w;
}

int32_t FontHeight(const CFont& font) {
    return font.glyphs[size_t(std::clamp(font.first, 0, 255))].height;
}

const CFont& CurrentFont() {
    if (const CFont* f = Game().fonts.Get(T().font)) return *f;
    if (!T().defaultFont) {
        auto f = std::make_unique<CFont>();
        f->fontName = "Arial";
        f->size = 12;
        f->first = 32;
        f->last = 127;
        FontBuildFromSystem(*f);
        T().defaultFont = std::move(f);
        // -1 marks the texture as not made yet, so the check below makes it.
        T().defaultFontDevice = -1;
    }
    if (T().defaultFontDevice != DeviceGeneration()) {  // a new device since it was made
        // The old id belongs to an earlier device; clearing it first keeps FontMakeTexture from
        // freeing it on the new one.
        T().defaultFont->textureId = -1;
        FontMakeTexture(*T().defaultFont);
        T().defaultFontDevice = DeviceGeneration();
    }
    return *T().defaultFont;
}

std::string TextLineBreaks(std::string_view text) {
    std::string hashes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '#')
            hashes += text[i];
        else if (i > 0 && text[i - 1] == '\\')
            hashes.back() = '#';
        else
            hashes += '\r';
    }
    // A second pass folds line feeds: one after a CR is dropped, any other becomes a CR. A "#" is
    // already a CR here, so "#" followed by LF is a single break.
    std::string out;
    for (size_t i = 0; i < hashes.size(); ++i) {
        if (hashes[i] != '\n')
            out += hashes[i];
        else if (i == 0 || hashes[i - 1] != '\r')
            out += '\r';
    }
    return out;
}

std::vector<std::string> SplitLines(const CFont& font, std::string_view text, int32_t max_width) {
    std::vector<std::string> out;
    size_t start = 0;
    // A CR at the very end adds no empty line, but two in a row give one between them. Empty text
    // gives no lines.
    while (start < text.size()) {
        size_t end = text.find('\r', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view rest = text.substr(start, end - start);
        start = end + 1;
        if (max_width < 0 || rest.empty()) {
            out.emplace_back(rest);
            continue;
        }
        while (!rest.empty()) {
            // The first word is taken without a width test, so a word wider than max_width gets
            // its own line uncut.
            std::string line(FirstWord(rest));
            rest.remove_prefix(line.size());
            int32_t width = StringLineWidth(font, line);
            while (width < max_width && !rest.empty()) {
                std::string_view word = FirstWord(rest);
                int32_t ww = StringLineWidth(font, word);
                // Trailing spaces count towards the width. With max_width 50, three words of 20
                // become lines of 40 and 20.
                if (width + ww > max_width) break;
                line += word;
                width += ww;
                rest.remove_prefix(word.size());
            }
            out.push_back(std::move(line));
        }
    }
    return out;
}

void DrawSetFont(int32_t font) {
    T().font = Game().fonts.Get(font) ? font : -1;
}
int32_t DrawGetFont() {
    return T().font;
}
void DrawSetHalign(int32_t align) {
    T().halign = align >= 0 && align <= 2 ? align : 0;
}
void DrawSetValign(int32_t align) {
    T().valign = align >= 0 && align <= 2 ? align : 0;
}
int32_t DrawGetHalign() {
    return T().halign;
}

int32_t StringWidthExt(std::string_view text, int32_t sep, int32_t w) {
    const CFont& font = CurrentFont();
    int32_t widest = 1;
    for (const std::string& line : SplitLines(font, TextLineBreaks(text), w)) {
        widest = std::max(widest, StringLineWidth(font, line));
    }
    return widest;
}

int32_t StringHeightExt(std::string_view text, int32_t sep, int32_t w) {
    const CFont& font = CurrentFont();
    auto n = int32_t(SplitLines(font, TextLineBreaks(text), w).size());
    if (n == 0) return 1;
    if (sep == -1) sep = FontHeight(font);
    // The last line counts with the font height, the others with sep: 3 lines of height 16 and sep
    // 20 measure 56.
    return Wrap32(FontHeight(font) + int64_t(sep) * (n - 1));  // 32-bit, as the sum wraps
}

void DrawTextExt(double x, double y, std::string_view text, int32_t sep, int32_t w) {
    DrawText(x, y, text, sep, w, RTextStyle{}, false);
}

// Even at scale 1 and angle 0 this can differ from DrawTextExt by half a pixel, as centred lines
// are not rounded.
void DrawTextExtTransformed(double x, double y, std::string_view text, int32_t sep, int32_t w,
                            double xscale, double yscale, double angle) {
    DrawText(x, y, text, sep, w, Turned(xscale, yscale, angle), true);
}

void DrawTextExtColor(double x, double y, std::string_view text, int32_t sep, int32_t w, int32_t c1,
                      int32_t c2, int32_t c3, int32_t c4, double alpha) {
    DrawText(x, y, text, sep, w, Shaded(RTextStyle{}, c1, c2, c3, c4, alpha), false);
}

void DrawTextExtTransformedColor(double x, double y, std::string_view text, int32_t sep, int32_t w,
                                 double xscale, double yscale, double angle, int32_t c1, int32_t c2,
                                 int32_t c3, int32_t c4, double alpha) {
    RTextStyle st = Shaded(Turned(xscale, yscale, angle), c1, c2, c3, c4, alpha);
    DrawText(x, y, text, sep, w, st, true);
}

}  // namespace qr
