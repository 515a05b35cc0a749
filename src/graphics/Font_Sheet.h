// Glyph sheets made from system fonts: the glyph table and the coverage sheet
// of a font record, from its name, size, style and character range. The
// runner builds fonts this way for font_add; qpack for a project font that
// comes without a sheet of its own.
#pragma once

namespace qr {

class CFont;

/// Builds the glyph tables and the coverage sheet from the font's name, size,
/// style and character range.
void FontBuildFromSystem(CFont& font);

}  // namespace qr
