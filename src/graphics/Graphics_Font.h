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
void FontMakeTexture(CFont& font);
/// Fills the tables for a font drawn with the sub-images of sprite `sprite`,
/// the first of them showing character `first`.
void FontFromSprite(CFont& font, const CSprite& spr, int32_t sprite, int32_t first,
                    bool proportional, int32_t separation);
/// The sprite of a sprite font, -1 for a sheet font.
int32_t FontSprite(const CFont& font);
/// Frees what the graphics layer holds for a font that is deleted.
void FontForget(CFont& font);

int32_t CharAdvance(const CFont& font, unsigned char c);
int32_t StringLineWidth(const CFont& font, std::string_view line);
int32_t FontHeight(const CFont& font);
/// The font of the current index if it exists, else the default font (Arial,
/// 12 points, characters 32 to 127), built the first time it is needed.
const CFont& CurrentFont();

/// "#" and line ends turned into CR, "\#" into "#".
std::string TextLineBreaks(std::string_view text);
/// The lines to draw: cut at CR, each wrapped at max_width (< 0: no wrapping)
/// between words; a word keeps its trailing space or hyphen.
std::vector<std::string> SplitLines(const CFont& font, std::string_view text, int32_t max_width);

void DrawSetFont(int32_t font);
int32_t DrawGetFont();
/// 0 left, 1 centre, 2 right (top, middle, bottom); anything else is 0.
void DrawSetHalign(int32_t align);
void DrawSetValign(int32_t align);
int32_t DrawGetHalign();

/// sep -1: the font height; w -1: no wrapping. Both measure at least 1.
int32_t StringWidthExt(std::string_view text, int32_t sep, int32_t w);
int32_t StringHeightExt(std::string_view text, int32_t sep, int32_t w);

/// In the current colour and alpha.
void DrawTextExt(double x, double y, std::string_view text, int32_t sep, int32_t w);
/// Scaled and turned by `angle` degrees about (x, y).
void DrawTextExtTransformed(double x, double y, std::string_view text, int32_t sep, int32_t w,
                            double xscale, double yscale, double angle);
/// A colour gradient: c1 top-left, c2 top-right, c3 bottom-right, c4 bottom-left.
void DrawTextExtColor(double x, double y, std::string_view text, int32_t sep, int32_t w, int32_t c1,
                      int32_t c2, int32_t c3, int32_t c4, double alpha);
void DrawTextExtTransformedColor(double x, double y, std::string_view text, int32_t sep, int32_t w,
                                 double xscale, double yscale, double angle, int32_t c1, int32_t c2,
                                 int32_t c3, int32_t c4, double alpha);

}  // namespace qr
