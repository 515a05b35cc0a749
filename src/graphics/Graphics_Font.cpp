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

struct RTextState {
    int32_t font = -1;
    int32_t halign = 0;
    int32_t valign = 0;
    std::unique_ptr<CFont> defaultFont;
    int32_t defaultFontDevice = 0;  // the device its texture was made on
    std::unordered_map<const CFont*, int32_t> spriteFonts;
};

RTextState& T() {
    static RTextState t;
    return t;
}

// Where one line of glyphs goes and how: the frame of the text and its colours.
struct RTextStyle {
    double xscale = 1, yscale = 1;
    double angle = 0;  // radians, counter-clockwise
    bool gradient = false;
    int32_t c[4] = {};
    double alpha = 1;
};

void DrawGlyph(const CFont& font, unsigned char ch, double px, double py, const RTextStyle& st,
               double from, double to) {
    const RGlyph& g = font.glyphs[ch];
    int32_t colour = draw_get_color();
    double alpha = st.gradient ? st.alpha : draw_get_alpha();
    int32_t corners[4] = {colour, colour, colour, colour};
    if (st.gradient) {
        corners[0] = merge_colour(st.c[0], st.c[1], from);
        corners[1] = merge_colour(st.c[0], st.c[1], to);
        corners[2] = merge_colour(st.c[3], st.c[2], to);
        corners[3] = merge_colour(st.c[3], st.c[2], from);
    }
    int32_t sprite = font_sprite(font);
    if (sprite >= 0) {
        const CSprite* spr = Game().sprites.Get(sprite);
        if (!spr) return;
        if (!st.gradient) {
            draw_sprite_ext(*spr, ch - font.first, px, py, st.xscale, st.yscale,
                            st.angle * 180 / std::numbers::pi, colour, alpha);
            return;
        }
        int32_t tex = sprite_texture(*spr, ch - font.first);
        draw_texture_general(tex, corners[0], corners[1], corners[2], corners[3], 0, 0,
                             texture_image_width(tex), texture_image_height(tex), px, py, st.xscale,
                             st.yscale, st.angle, alpha);
        return;
    }
    if (st.gradient) {
        draw_texture_general(font.textureId, corners[0], corners[1], corners[2], corners[3], g.x,
                             g.y, g.width, g.height, px, py, st.xscale, st.yscale, st.angle, alpha);
    } else {
        draw_texture_part(font.textureId, colour, g.x, g.y, g.width, g.height, px, py, st.xscale,
                          st.yscale, st.angle, alpha);
    }
}

// One line from (x, y) along the text's direction.
void DrawLine(const CFont& font, std::string_view line, double x, double y, const RTextStyle& st) {
    double c = std::cos(st.angle), s = std::sin(st.angle);
    double width = string_line_width(font, line);
    double pen = 0;
    for (char ch : line) {
        auto u = static_cast<unsigned char>(ch);
        int32_t advance = char_advance(font, u);
        if (u >= font.first && u <= font.last) {
            double along = (pen + font.glyphs[u].offset) * st.xscale;
            DrawGlyph(font, u, x + along * c, y - along * s, st, pen / width,
                      (pen + advance) / width);
        }
        pen += advance;
    }
}

int32_t LineStart(int32_t x, int32_t width) {
    int32_t h = T().halign;
    return h == 1 ? x - width / 2 : h == 2 ? x - width : x;
}

void DrawText(double x, double y, std::string_view text, int32_t sep, int32_t w,
              const RTextStyle& st, bool transformed) {
    const CFont& font = current_font();
    std::vector<std::string> lines = split_lines(font, text_line_breaks(text), w);
    if (sep == -1) sep = font_height(font);
    auto n = int32_t(lines.size());
    if (!transformed) {
        if (T().valign == 1) y -= (n * sep) / 2;
        if (T().valign == 2) y -= n * sep;
        for (const std::string& line : lines) {
            DrawLine(font, line, x + LineStart(0, string_line_width(font, line)), y, st);
            y += sep;
        }
        return;
    }
    double c = std::cos(st.angle), s = std::sin(st.angle);
    double total = double(n) * sep * st.yscale;
    if (T().valign == 1) {
        x -= double(RealToInt64(total * s / 2));
        y -= double(RealToInt64(total * c / 2));
    } else if (T().valign == 2) {
        x -= total * s;
        y -= total * c;
    }
    for (int32_t k = 0; k < n; ++k) {
        double lx = x + k * sep * st.yscale * s, ly = y + k * sep * st.yscale * c;
        double width = string_line_width(font, lines[size_t(k)]) * st.xscale;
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
    size_t end = rest.find_first_of(" -");
    return end == std::string_view::npos ? rest : rest.substr(0, end + 1);
}

}  // namespace

void font_make_texture(CFont& font) {
    texture_free(font.textureId);
    font.textureId = -1;
    if (font_sprite(font) >= 0 || font.atlasWidth < 1 || font.atlasHeight < 1) return;
    font.textureId = texture_from_alpha(font.atlasWidth, font.atlasHeight, font.atlas.data());
}

void font_from_sprite(CFont& font, const CSprite& spr, int32_t sprite, int32_t first,
                      bool proportional, int32_t separation) {
    font.fontName.clear();
    font.glyphs = {};
    font.first = std::clamp(first, 0, 255);
    font.last = std::min(font.first + spr.ImageCount() - 1, 255);
    for (int32_t c = font.first; c <= font.last; ++c) {
        const TBitmap32& img = spr.images[size_t(c - font.first)];
        int32_t left = 0, top = 0, right = img.width, bottom = img.height;
        if (proportional) {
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
            if (right < left) left = right = top = bottom = 0;
        }
        font.glyphs[size_t(c)] = {
            left, top, right - left + 1, bottom - top + 1, right - left + separation, -left};
        font.glyphs[size_t(c)].height = spr.Height();
    }
    T().spriteFonts[&font] = sprite;
    texture_free(font.textureId);
    font.textureId = -1;
}

int32_t font_sprite(const CFont& font) {
    auto it = T().spriteFonts.find(&font);
    return it == T().spriteFonts.end() ? -1 : it->second;
}

void font_forget(CFont& font) {
    T().spriteFonts.erase(&font);
    texture_free(font.textureId);
    font.textureId = -1;
}

int32_t char_advance(const CFont& font, unsigned char c) {
    if (c >= font.first && c <= font.last) return font.glyphs[c].shift;
    if (font.first >= 33 || font.last < 32)
        return font.glyphs[size_t(std::clamp(font.first, 0, 255))].shift;
    return font.glyphs[32].shift;
}

int32_t string_line_width(const CFont& font, std::string_view line) {
    int32_t w = 0;
    for (char c : line) w += char_advance(font, static_cast<unsigned char>(c));
    return w;
}

int32_t font_height(const CFont& font) {
    return font.glyphs[size_t(std::clamp(font.first, 0, 255))].height;
}

const CFont& current_font() {
    if (const CFont* f = Game().fonts.Get(T().font)) return *f;
    if (!T().defaultFont) {
        auto f = std::make_unique<CFont>();
        f->fontName = "Arial";
        f->size = 12;
        f->first = 32;
        f->last = 127;
        font_build_from_system(*f);
        T().defaultFont = std::move(f);
        T().defaultFontDevice = -1;
    }
    if (T().defaultFontDevice != device_generation()) {  // a new device since it was made
        T().defaultFont->textureId = -1;
        font_make_texture(*T().defaultFont);
        T().defaultFontDevice = device_generation();
    }
    return *T().defaultFont;
}

std::string text_line_breaks(std::string_view text) {
    std::string hashes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '#')
            hashes += text[i];
        else if (i > 0 && text[i - 1] == '\\')
            hashes.back() = '#';
        else
            hashes += '\r';
    }
    std::string out;
    for (size_t i = 0; i < hashes.size(); ++i) {
        if (hashes[i] != '\n')
            out += hashes[i];
        else if (i == 0 || hashes[i - 1] != '\r')
            out += '\r';
    }
    return out;
}

std::vector<std::string> split_lines(const CFont& font, std::string_view text, int32_t max_width) {
    std::vector<std::string> out;
    size_t start = 0;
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
            std::string line(FirstWord(rest));
            rest.remove_prefix(line.size());
            int32_t width = string_line_width(font, line);
            while (width < max_width && !rest.empty()) {
                std::string_view word = FirstWord(rest);
                int32_t ww = string_line_width(font, word);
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

void draw_set_font(int32_t font) {
    T().font = Game().fonts.Get(font) ? font : -1;
}
int32_t draw_get_font() {
    return T().font;
}
void draw_set_halign(int32_t align) {
    T().halign = align >= 0 && align <= 2 ? align : 0;
}
void draw_set_valign(int32_t align) {
    T().valign = align >= 0 && align <= 2 ? align : 0;
}
int32_t draw_get_halign() {
    return T().halign;
}

int32_t string_width_ext(std::string_view text, int32_t sep, int32_t w) {
    const CFont& font = current_font();
    int32_t widest = 1;
    for (const std::string& line : split_lines(font, text_line_breaks(text), w)) {
        widest = std::max(widest, string_line_width(font, line));
    }
    return widest;
}

int32_t string_height_ext(std::string_view text, int32_t sep, int32_t w) {
    const CFont& font = current_font();
    auto n = int32_t(split_lines(font, text_line_breaks(text), w).size());
    if (n == 0) return 1;
    if (sep == -1) sep = font_height(font);
    return font_height(font) + sep * (n - 1);
}

void draw_text_ext(double x, double y, std::string_view text, int32_t sep, int32_t w) {
    DrawText(x, y, text, sep, w, RTextStyle{}, false);
}

void draw_text_ext_transformed(double x, double y, std::string_view text, int32_t sep, int32_t w,
                               double xscale, double yscale, double angle) {
    DrawText(x, y, text, sep, w, Turned(xscale, yscale, angle), true);
}

void draw_text_ext_color(double x, double y, std::string_view text, int32_t sep, int32_t w,
                         int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha) {
    DrawText(x, y, text, sep, w, Shaded(RTextStyle{}, c1, c2, c3, c4, alpha), false);
}

void draw_text_ext_transformed_color(double x, double y, std::string_view text, int32_t sep,
                                     int32_t w, double xscale, double yscale, double angle,
                                     int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha) {
    RTextStyle st = Shaded(Turned(xscale, yscale, angle), c1, c2, c3, c4, alpha);
    DrawText(x, y, text, sep, w, st, true);
}

}  // namespace qr
