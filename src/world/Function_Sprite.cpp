// The sprite and background resources: getters, and making, changing, saving
// and deleting them while the game runs.
#include <memory>
#include <string>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Image.h"
#include "lang/Code_Error.h"
#include "lang/Code_Secure.h"
#include "lang/Function_Args.h"
#include "platform/Platform_Image.h"
#include "world/Function_World.h"
#include "world/Resource_Image.h"

namespace qr {

namespace {

// Scripts look up, build, change and save sprites and backgrounds here by index into the lists of
// Game(). A new resource is put together as a local value from a grab, a file or a colour, and is
// then moved into its list, whose index is the script's result. Textures are held by id beside the
// pixels, so a handler that overwrites or deletes a resource releases them first, and a copy gets
// its own. A missing resource gives -1, false or no action. This macro gives the handlers their
// common signature, with args and result as the names they use.
#define QR_RES(name) void name(CInstance*, CInstance*, int, RValue* args, RValue& result)

// The list keeps ownership of the sprite. The pointer is null for an index without one, so callers
// test it before use.
CSprite* SpriteArg(const RValue& v) {
    return Game().sprites.Get(ArgInt(v));
}
CBackground* BackgroundArg(const RValue& v) {
    return Game().backgrounds.Get(ArgInt(v));
}

// Takes the sprite by value so that callers can move it in; the list owns it from here on. The
// count is read before the sprite is added: with a count of 5 the name is "__newsprite5". The
// returned index is what the script gets.
int32_t AddSprite(CSprite sprite) {
    auto& list = Game().sprites;
    return list.Add(std::make_unique<CSprite>(std::move(sprite)),
                    "__newsprite" + std::to_string(list.Count()));
}
// The background twin of AddSprite, with the same ownership and numbering.
int32_t AddBackground(CBackground background) {
    auto& list = Game().backgrounds;
    return list.Add(std::make_unique<CBackground>(std::move(background)),
                    "__newbackground" + std::to_string(list.Count()));
}

// Secure mode keeps written files in the game's own folder, as it does for
// the file functions.
bool WriteRefused(std::string_view name) {
    // True means that the caller must not write. The save handlers ask this last in their
    // conditions, so secure mode is consulted only for a save that would otherwise go ahead.
    return SecureModeRefuses(name, "In secure mode you cannot write file " + std::string(name));
}

// -1 for a sprite that does not exist.
template <class Fn>
void SpriteMeasure(const RValue& index, RValue& result, Fn measure) {
    const CSprite* s = SpriteArg(index);
    // An origin may itself be -1, so sprite_exists is the way to tell a missing sprite from a real
    // value.
    ResultReal(result, s ? double(measure(*s)) : -1);
}

QR_RES(SpriteName) {
    const int32_t i = ArgInt(args[0]);
    // Name is asked only for an index that exists; the others get the fixed text.
    ResultText(result, Game().sprites.Exists(i) ? Game().sprites.Name(i) : "<undefined>");
}
QR_RES(SpriteExists) {
    ResultFlag(result, SpriteArg(args[0]) != nullptr);
}
QR_RES(SpriteGetNumber) {
    SpriteMeasure(args[0], result, [](const CSprite& s) { return s.ImageCount(); });
}
QR_RES(SpriteGetWidth) {
    SpriteMeasure(args[0], result, [](const CSprite& s) { return s.Width(); });
}
QR_RES(SpriteGetHeight) {
    SpriteMeasure(args[0], result, [](const CSprite& s) { return s.Height(); });
}
QR_RES(SpriteGetXOffset) {
    SpriteMeasure(args[0], result, [](const CSprite& s) { return s.xorig; });
}
QR_RES(SpriteGetYOffset) {
    SpriteMeasure(args[0], result, [](const CSprite& s) { return s.yorig; });
}
QR_RES(SpriteGetBboxLeft) {
    SpriteMeasure(args[0], result, [](const CSprite& s) { return s.bboxLeft; });
}
QR_RES(SpriteGetBboxRight) {
    SpriteMeasure(args[0], result, [](const CSprite& s) { return s.bboxRight; });
}
QR_RES(SpriteGetBboxTop) {
    SpriteMeasure(args[0], result, [](const CSprite& s) { return s.bboxTop; });
}
QR_RES(SpriteGetBboxBottom) {
    SpriteMeasure(args[0], result, [](const CSprite& s) { return s.bboxBottom; });
}
QR_RES(SpriteSetOffset) {
    (void)result;
    // Only the origin changes; the images, masks and textures stay as they are.
    if (CSprite* s = SpriteArg(args[0])) {
        s->xorig = ArgInt(args[1]);
        s->yorig = ArgInt(args[2]);
    }
}
QR_RES(SpriteSetAlphaFromSprite) {
    (void)result;
    CSprite* s = SpriteArg(args[0]);
    const CSprite* other = SpriteArg(args[1]);
    if (s && other) AlphaFromSprite(*s, *other);
}

RImageOptions Options(const RValue& removeBack, const RValue& smooth) {
    return {ArgFlag(removeBack), ArgFlag(smooth)};
}

// A grabbed rectangle of the screen (surface < 0) or of a surface, prepared.
std::optional<TBitmap32> Grab(int32_t surface, const RValue* rect, const RImageOptions& options) {
    // The rectangle is four values in a row: x, y, width, height. Callers pass a pointer to the
    // first, since its place in args differs between functions.
    const int32_t x = ArgInt(rect[0]), y = ArgInt(rect[1]), w = ArgInt(rect[2]),
                  h = ArgInt(rect[3]);
    // Checked before grabbing, so a size that is not allowed never reaches the screen or surface
    // read.
    if (!ImageSizeAllowed(w, h)) return std::nullopt;
    std::optional<TBitmap32> image =
        surface < 0 ? GrabScreen(x, y, w, h) : GrabSurface(surface, x, y, w, h);
    // Smoothing counts only together with background removal: removeBack false and smooth true are
    // passed on as false and false.
    if (image) PrepareImage(*image, options.removeBack, options.removeBack && options.smooth);
    return image;
}

// `rest` holds removeBack, smooth, x origin and y origin, in that order. It is the part of the
// arguments that follows the rectangle.
void CreateSpriteFrom(int32_t surface, const RValue* rect, const RValue* rest, RValue& result) {
    // Set first, so that the early return below leaves -1; a finished sprite overwrites it with
    // its index.
    ResultReal(result, -1);
    std::optional<TBitmap32> image = Grab(surface, rect, Options(rest[0], rest[1]));
    if (!image) return;
    CSprite s;
    s.images.push_back(std::move(*image));
    s.xorig = ArgInt(rest[2]);
    s.yorig = ArgInt(rest[3]);
    // The image must be in place by now, as masks and textures are made from it. Doing both while
    // the sprite is still local means the list receives a complete one.
    BuildDefaultMasks(s);
    RemakeTextures(s);
    ResultReal(result, AddSprite(std::move(s)));
}
// Adds one grabbed image to an existing sprite. Of `rest` only the two options are read, because
// the sprite keeps its own origin. A missing sprite returns before anything is grabbed.
void AddSpriteFrom(CSprite* s, int32_t surface, const RValue* rect, const RValue* rest) {
    if (!s) return;
    std::optional<TBitmap32> image = Grab(surface, rect, Options(rest[0], rest[1]));
    if (!image) return;
    // A bare carrier for the image, with no masks or textures of its own, so that MergeSprites can
    // serve here as it does for sprite_merge.
    CSprite one;
    one.images.push_back(std::move(*image));
    MergeSprites(*s, one);
}
QR_RES(SpriteCreateFromScreen) {
    // The rectangle takes args 0 to 3 and the rest starts at 4; -1 selects the screen.
    CreateSpriteFrom(-1, args, args + 4, result);
}
QR_RES(SpriteAddFromScreen) {
    (void)result;
    AddSpriteFrom(SpriteArg(args[0]), -1, args + 1, args + 5);
}
QR_RES(SpriteCreateFromSurface) {
    // The surface index comes first and moves everything by one: rectangle at 1 to 4, rest from 5.
    CreateSpriteFrom(ArgInt(args[0]), args + 1, args + 5, result);
}
QR_RES(SpriteAddFromSurface) {
    (void)result;
    // Sprite and surface come first, so the rectangle is at 2 to 5 and the two options at 6 and 7.
    AddSpriteFrom(SpriteArg(args[0]), ArgInt(args[1]), args + 2, args + 6);
}

// Reads six values in a row from `a`. SpriteAdd passes args itself; SpriteReplace passes args + 1
// to step over the sprite index.
std::optional<CSprite> LoadSpriteArgs(const RValue* a) {
    return LoadSprite(ArgText(a[0]), ArgInt(a[1]), Options(a[2], a[3]), ArgInt(a[4]), ArgInt(a[5]));
}
QR_RES(SpriteAdd) {
    std::optional<CSprite> s = LoadSpriteArgs(args);
    ResultReal(result, s ? AddSprite(std::move(*s)) : -1);
}
QR_RES(SpriteReplace) {
    CSprite* target = SpriteArg(args[0]);
    // The file is loaded only for a sprite that exists, and into a separate value, so a failed
    // load leaves the target and its textures untouched.
    std::optional<CSprite> s = target ? LoadSpriteArgs(args + 1) : std::nullopt;
    ResultFlag(result, s.has_value());
    if (!s) return;
    // The assignment below overwrites the target's texture ids, so they must be released while
    // they are still known. The object itself stays in its list entry, and so keeps its index.
    ReleaseTextures(*target);
    *target = std::move(*s);
}
QR_RES(SpriteDelete) {
    (void)result;
    if (CSprite* s = SpriteArg(args[0])) {
        // Must come before Remove, while the entry still holds the texture ids.
        ReleaseTextures(*s);
        Game().sprites.Remove(ArgInt(args[0]));
    }
}
CSprite CopyOf(const CSprite& source) {
    CSprite copy = source;
    // The plain copy carries the source's texture ids. Without clearing them two sprites would
    // claim the same textures, and releasing one would take them from the other. RemakeTextures
    // then gives the copy its own.
    copy.textureIds.clear();
    RemakeTextures(copy);
    return copy;
}
QR_RES(SpriteDuplicate) {
    const CSprite* s = SpriteArg(args[0]);
    ResultReal(result, s ? AddSprite(CopyOf(*s)) : -1);
}
QR_RES(SpriteAssign) {
    (void)result;
    CSprite* target = SpriteArg(args[0]);
    const CSprite* source = SpriteArg(args[1]);
    // Assigning a sprite to itself changes nothing, so it ends before any copy is made.
    if (!target || !source || target == source) return;
    CSprite copy = CopyOf(*source);
    ReleaseTextures(*target);
    *target = std::move(copy);
}
QR_RES(SpriteMerge) {
    (void)result;
    CSprite* s = SpriteArg(args[0]);
    const CSprite* other = SpriteArg(args[1]);
    // Both indices may name the same sprite. The temporary copy keeps the images being read apart
    // from the list being extended.
    if (s && other) MergeSprites(*s, CSprite(*other));
}
QR_RES(SpriteSave) {
    (void)result;
    const CSprite* s = SpriteArg(args[0]);
    const int32_t n = ArgInt(args[1]);
    const std::string_view name = ArgText(args[2]);
    // Images count from 0: with 4 images, n may be 0 to 3.
    if (!s || n < 0 || n >= s->ImageCount() || WriteRefused(name)) return;
    SaveImageFile(name, s->images[size_t(n)]);
}
QR_RES(SpriteSaveStrip) {
    (void)result;
    const CSprite* s = SpriteArg(args[0]);
    const std::string_view name = ArgText(args[1]);
    // A sprite without images is turned away before SpriteStrip, which needs something to lay out.
    if (!s || s->images.empty() || WriteRefused(name)) return;
    SaveImageFile(name, SpriteStrip(*s));
}
// (ind, sepmasks, bboxmode, bbleft, bbtop, bbright, bbbottom, kind, tolerance)
QR_RES(SpriteCollisionMask) {
    (void)result;
    CSprite* s = SpriteArg(args[0]);
    if (!s) return;
    RMaskSettings m;
    m.boxKind = ArgInt(args[2]);
    m.left = ArgInt(args[3]);
    m.top = ArgInt(args[4]);
    m.right = ArgInt(args[5]);
    m.bottom = ArgInt(args[6]);
    m.shape = ArgInt(args[7]);
    m.tolerance = ArgInt(args[8]);
    // The separate-masks flag is args[1] and goes beside the settings, not in them; the settings
    // take args 2 to 8 in order.
    BuildMasks(*s, ArgFlag(args[1]), m);
}

QR_RES(BackgroundName) {
    const int32_t i = ArgInt(args[0]);
    ResultText(result, Game().backgrounds.Exists(i) ? Game().backgrounds.Name(i) : "<undefined>");
}
QR_RES(BackgroundExists) {
    ResultFlag(result, BackgroundArg(args[0]) != nullptr);
}
QR_RES(BackgroundGetWidth) {
    const CBackground* b = BackgroundArg(args[0]);
    ResultReal(result, b ? b->Width() : -1);
}
QR_RES(BackgroundGetHeight) {
    const CBackground* b = BackgroundArg(args[0]);
    ResultReal(result, b ? b->Height() : -1);
}
QR_RES(BackgroundSetAlpha) {
    (void)result;
    CBackground* b = BackgroundArg(args[0]);
    const CBackground* other = BackgroundArg(args[1]);
    if (!b || !other) return;
    // Copied because both arguments may name the same background; the alpha would otherwise be
    // read from the image being changed.
    const TBitmap32 source = other->image;
    AlphaFromImage(b->image, source);
    // The pixels have changed, so the texture has to be made again from them.
    RemakeTextures(*b);
}
// The last stage shared by the grab, colour and gradient handlers. They deal with failure
// beforehand, so this one ends with an index as the result.
void CreateBackground(TBitmap32 image, RValue& result) {
    CBackground b;
    b.image = std::move(image);
    RemakeTextures(b);
    ResultReal(result, AddBackground(std::move(b)));
}
QR_RES(BackgroundCreateFromScreen) {
    std::optional<TBitmap32> image = Grab(-1, args, Options(args[4], args[5]));
    // ResultReal returns nothing; the return only joins setting -1 and leaving the handler.
    if (!image) return ResultReal(result, -1);
    CreateBackground(std::move(*image), result);
}
QR_RES(BackgroundCreateFromSurface) {
    // Surface at 0, rectangle at 1 to 4, options at 5 and 6. Backgrounds take no origin, unlike
    // sprites.
    std::optional<TBitmap32> image = Grab(ArgInt(args[0]), args + 1, Options(args[5], args[6]));
    if (!image) return ResultReal(result, -1);
    CreateBackground(std::move(*image), result);
}
QR_RES(BackgroundCreateColor) {
    const int32_t w = ArgInt(args[0]), h = ArgInt(args[1]);
    // Tested before the image is made, so the size is known to be allowed when pixels are set up.
    if (!ImageSizeAllowed(w, h)) return ResultReal(result, -1);
    CreateBackground(ColorImage(w, h, ArgInt(args[2])), result);
}
QR_RES(BackgroundCreateGradient) {
    const int32_t w = ArgInt(args[0]), h = ArgInt(args[1]);
    if (!ImageSizeAllowed(w, h)) return ResultReal(result, -1);
    CreateBackground(GradientImage(w, h, ArgInt(args[2]), ArgInt(args[3]), ArgInt(args[4])),
                     result);
}
QR_RES(BackgroundAdd) {
    std::optional<CBackground> b = LoadBackground(ArgText(args[0]), Options(args[1], args[2]));
    ResultReal(result, b ? AddBackground(std::move(*b)) : -1);
}
QR_RES(BackgroundReplace) {
    CBackground* target = BackgroundArg(args[0]);
    // As in SpriteReplace, a missing target skips the load and a failed load leaves the old
    // background in place.
    std::optional<CBackground> b =
        target ? LoadBackground(ArgText(args[1]), Options(args[2], args[3])) : std::nullopt;
    ResultFlag(result, b.has_value());
    if (!b) return;
    // Released before the move replaces the id that names the texture.
    ReleaseTextures(*target);
    *target = std::move(*b);
}
QR_RES(BackgroundDelete) {
    (void)result;
    if (CBackground* b = BackgroundArg(args[0])) {
        ReleaseTextures(*b);
        Game().backgrounds.Remove(ArgInt(args[0]));
    }
}
CBackground CopyOf(const CBackground& source) {
    CBackground copy = source;
    // A background has a single texture id, and -1 stands for none. Resetting it keeps
    // RemakeTextures away from the source's texture.
    copy.textureId = -1;
    RemakeTextures(copy);
    return copy;
}
QR_RES(BackgroundDuplicate) {
    const CBackground* b = BackgroundArg(args[0]);
    ResultReal(result, b ? AddBackground(CopyOf(*b)) : -1);
}
QR_RES(BackgroundAssign) {
    (void)result;
    CBackground* target = BackgroundArg(args[0]);
    const CBackground* source = BackgroundArg(args[1]);
    if (!target || !source || target == source) return;
    // The copy, with its own texture, is complete before the target gives anything up.
    CBackground copy = CopyOf(*source);
    ReleaseTextures(*target);
    *target = std::move(copy);
}
QR_RES(BackgroundSave) {
    (void)result;
    const CBackground* b = BackgroundArg(args[0]);
    const std::string_view name = ArgText(args[1]);
    // A background may exist without an image; the width test leaves such a one unsaved.
    if (b && b->Width() > 0 && !WriteRefused(name)) SaveImageFile(name, b->image);
}

#undef QR_RES

// The names are what scripts call. sprite_name and sprite_get_name share one handler, as do
// background_name and background_get_name.
constexpr RFunctionBinding kBindings[] = {
    {"sprite_name", SpriteName},
    {"sprite_exists", SpriteExists},
    {"sprite_get_name", SpriteName},
    {"sprite_get_number", SpriteGetNumber},
    {"sprite_get_width", SpriteGetWidth},
    {"sprite_get_height", SpriteGetHeight},
    {"sprite_get_xoffset", SpriteGetXOffset},
    {"sprite_get_yoffset", SpriteGetYOffset},
    {"sprite_get_bbox_left", SpriteGetBboxLeft},
    {"sprite_get_bbox_right", SpriteGetBboxRight},
    {"sprite_get_bbox_top", SpriteGetBboxTop},
    {"sprite_get_bbox_bottom", SpriteGetBboxBottom},
    {"sprite_set_offset", SpriteSetOffset},
    {"sprite_set_alpha_from_sprite", SpriteSetAlphaFromSprite},
    {"sprite_create_from_screen", SpriteCreateFromScreen},
    {"sprite_add_from_screen", SpriteAddFromScreen},
    {"sprite_create_from_surface", SpriteCreateFromSurface},
    {"sprite_add_from_surface", SpriteAddFromSurface},
    {"sprite_add", SpriteAdd},
    {"sprite_replace", SpriteReplace},
    {"sprite_delete", SpriteDelete},
    {"sprite_duplicate", SpriteDuplicate},
    {"sprite_assign", SpriteAssign},
    {"sprite_merge", SpriteMerge},
    {"sprite_save", SpriteSave},
    {"sprite_save_strip", SpriteSaveStrip},
    {"sprite_collision_mask", SpriteCollisionMask},
    {"background_name", BackgroundName},
    {"background_exists", BackgroundExists},
    {"background_get_name", BackgroundName},
    {"background_get_width", BackgroundGetWidth},
    {"background_get_height", BackgroundGetHeight},
    {"background_set_alpha_from_background", BackgroundSetAlpha},
    {"background_create_from_screen", BackgroundCreateFromScreen},
    {"background_create_from_surface", BackgroundCreateFromSurface},
    {"background_create_color", BackgroundCreateColor},
    {"background_create_gradient", BackgroundCreateGradient},
    {"background_add", BackgroundAdd},
    {"background_replace", BackgroundReplace},
    {"background_delete", BackgroundDelete},
    {"background_duplicate", BackgroundDuplicate},
    {"background_assign", BackgroundAssign},
    {"background_save", BackgroundSave},
};

}  // namespace

RBindingTable SpriteBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
