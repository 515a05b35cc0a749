// The font resources: getters, fonts made from system fonts or from sprites
// while the game runs, and deleting them.
#include <algorithm>
#include <memory>
#include <string>

#include "data/Game_Data.h"
#include "graphics/Font_Sheet.h"
#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_Font.h"
#include "lang/Function_Args.h"

namespace qr {

namespace {

// Lets scripts query, create, replace and delete fonts while the game runs. Adding and replacing
// share two builders: adding fills a new CFont before the list takes it, while replacing refills
// the existing object in place, so its index stays the same. Nothing is reported as an error here;
// a missing font shows in the result as a placeholder text, -1 or false, and deleting one does
// nothing.
#define QR_FONT(name) void name(CInstance*, CInstance*, int, RValue* args, RValue& result)

// The font list keeps ownership; the pointer is null when the index holds no font.
CFont* FontArg(const RValue& v) {
    return Game().fonts.Get(ArgInt(v));
}

// Takes ownership and returns the index for the script. The name uses the count before adding:
// with a count of 3 it is "__newfont3".
int32_t AddFont(std::unique_ptr<CFont> font) {
    auto& list = Game().fonts;
    return list.Add(std::move(font), "__newfont" + std::to_string(list.Count()));
}

// (name, size, bold, italic, first, last): the character range within 0..255,
// in order.
void BuildSystemFont(CFont& font, const RValue* a) {
    // Runs before any field changes, because on replacement the font may already be in use.
    FontForget(font);
    font.fontName = std::string(ArgText(a[0]));
    font.size = ArgInt(a[1]);
    font.bold = ArgFlag(a[2]);
    font.italic = ArgFlag(a[3]);
    // Each end is clamped before the two are ordered: 300 and 32 become 255 and 32, then the range
    // 32 to 255.
    const int32_t first = std::clamp(ArgInt(a[4]), 0, 255), last = std::clamp(ArgInt(a[5]), 0, 255);
    font.first = std::min(first, last);
    font.last = std::max(first, last);
    // The build depends on the fields set above, and the texture step follows it.
    FontBuildFromSystem(font);
    FontMakeTexture(font);
}

// (sprite, first, proportional, separation); false when the sprite does not exist.
bool BuildSpriteFont(CFont& font, const RValue* a) {
    const int32_t index = ArgInt(a[0]);
    const CSprite* spr = Game().sprites.Get(index);
    // Leaving before FontForget keeps an existing font intact when the replacement sprite is
    // missing.
    if (!spr) return false;
    FontForget(font);
    FontFromSprite(font, *spr, index, ArgInt(a[1]), ArgFlag(a[2]), ArgInt(a[3]));
    return true;
}

QR_FONT(FontName) {
    const int32_t i = ArgInt(args[0]);
    ResultText(result, Game().fonts.Exists(i) ? Game().fonts.Name(i) : "<undefined>");
}
QR_FONT(FontExists) {
    ResultFlag(result, FontArg(args[0]) != nullptr);
}
QR_FONT(FontGetFontName) {
    const CFont* f = FontArg(args[0]);
    ResultText(result, f ? f->fontName : "");
}
// Turns one property into a real; -1 marks a missing font, which keeps it apart from a bold or
// italic value of 0.
template <class Fn>
void FontMeasure(const RValue& index, RValue& result, Fn measure) {
    const CFont* f = FontArg(index);
    ResultReal(result, f ? double(measure(*f)) : -1);
}
QR_FONT(FontGetSize) {
    FontMeasure(args[0], result, [](const CFont& f) { return f.size; });
}
QR_FONT(FontGetBold) {
    FontMeasure(args[0], result, [](const CFont& f) { return f.bold ? 1 : 0; });
}
QR_FONT(FontGetItalic) {
    FontMeasure(args[0], result, [](const CFont& f) { return f.italic ? 1 : 0; });
}
QR_FONT(FontGetFirst) {
    FontMeasure(args[0], result, [](const CFont& f) { return f.first; });
}
QR_FONT(FontGetLast) {
    FontMeasure(args[0], result, [](const CFont& f) { return f.last; });
}
QR_FONT(FontAdd) {
    auto font = std::make_unique<CFont>();
    BuildSystemFont(*font, args);
    ResultReal(result, AddFont(std::move(font)));
}
QR_FONT(FontReplace) {
    CFont* f = FontArg(args[0]);
    // Skipping the font index gives the builder the same argument layout as font_add.
    if (f) BuildSystemFont(*f, args + 1);
    ResultFlag(result, f != nullptr);
}
QR_FONT(FontAddSprite) {
    auto font = std::make_unique<CFont>();
    // On failure the unique_ptr frees the unused font and the list does not grow.
    ResultReal(result, BuildSpriteFont(*font, args) ? AddFont(std::move(font)) : -1);
}
QR_FONT(FontReplaceSprite) {
    CFont* f = FontArg(args[0]);
    ResultFlag(result, f && BuildSpriteFont(*f, args + 1));
}
// The current font falls back to the default one when its index goes empty.
QR_FONT(FontDelete) {
    (void)result;
    if (CFont* f = FontArg(args[0])) {
        // Must precede Remove, after which f may no longer be used.
        FontForget(*f);
        Game().fonts.Remove(ArgInt(args[0]));
    }
}

#undef QR_FONT

// font_name and font_get_name share one handler.
constexpr RFunctionBinding kBindings[] = {
    {"font_name", FontName},
    {"font_exists", FontExists},
    {"font_get_name", FontName},
    {"font_get_fontname", FontGetFontName},
    {"font_get_size", FontGetSize},
    {"font_get_bold", FontGetBold},
    {"font_get_italic", FontGetItalic},
    {"font_get_first", FontGetFirst},
    {"font_get_last", FontGetLast},
    {"font_add", FontAdd},
    {"font_replace", FontReplace},
    {"font_add_sprite", FontAddSprite},
    {"font_replace_sprite", FontReplaceSprite},
    {"font_delete", FontDelete},
};

}  // namespace

RBindingTable FontBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
