// Fonts and text: glyph sheets built from system fonts, sprite fonts, the
// default font, the current font and alignment, measuring, wrapping and the
// draw_text family.
//
// Texts are game text (Windows-1252 bytes). A "#" ends a line unless written
// "\#"; CR LF, CR and LF end a line too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Font_Sheet.h"

namespace qr {

class CFont;
class CSprite;

/// Makes the font's texture from its sheet (freeing any old one).
void font_make_texture(CFont& font);
/// Fills the tables for a font drawn with the sub-images of sprite `sprite`,
/// the first of them showing character `first`.
void font_from_sprite(CFont& font, const CSprite& spr, int32_t sprite, int32_t first,
                      bool proportional, int32_t separation);
/// The sprite of a sprite font, -1 for a sheet font.
int32_t font_sprite(const CFont& font);
/// Frees what the graphics layer holds for a font that is deleted.
void font_forget(CFont& font);

int32_t char_advance(const CFont& font, unsigned char c);
int32_t string_line_width(const CFont& font, std::string_view line);
int32_t font_height(const CFont& font);
/// The font of the current index if it exists, else the default font (Arial,
/// 12 points, characters 32 to 127), built the first time it is needed.
const CFont& current_font();

/// "#" and line ends turned into CR, "\#" into "#".
std::string text_line_breaks(std::string_view text);
/// The lines to draw: cut at CR, each wrapped at max_width (< 0: no wrapping)
/// between words; a word keeps its trailing space or hyphen.
std::vector<std::string> split_lines(const CFont& font, std::string_view text, int32_t max_width);

void draw_set_font(int32_t font);
int32_t draw_get_font();
/// 0 left, 1 centre, 2 right (top, middle, bottom); anything else is 0.
void draw_set_halign(int32_t align);
void draw_set_valign(int32_t align);
int32_t draw_get_halign();

/// sep -1: the font height; w -1: no wrapping. Both measure at least 1.
int32_t string_width_ext(std::string_view text, int32_t sep, int32_t w);
int32_t string_height_ext(std::string_view text, int32_t sep, int32_t w);

/// In the current colour and alpha.
void draw_text_ext(double x, double y, std::string_view text, int32_t sep, int32_t w);
/// Scaled and turned by `angle` degrees about (x, y).
void draw_text_ext_transformed(double x, double y, std::string_view text, int32_t sep, int32_t w,
                               double xscale, double yscale, double angle);
/// A colour gradient: c1 top-left, c2 top-right, c3 bottom-right, c4 bottom-left.
void draw_text_ext_color(double x, double y, std::string_view text, int32_t sep, int32_t w,
                         int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha);
void draw_text_ext_transformed_color(double x, double y, std::string_view text, int32_t sep,
                                     int32_t w, double xscale, double yscale, double angle,
                                     int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha);

}  // namespace qr
