// Sprites, backgrounds, sounds and fonts in the project folder.
#include <algorithm>

#include "Pack_Fields.h"
#include "Pack_Kinds.h"
#include "Pack_Text.h"
#include "data/Background_Class.h"
#include "data/Font_Class.h"
#include "data/Sound_Class.h"
#include "data/Sprite_Class.h"
#include "graphics/Font_Sheet.h"
#include "support/Support_Text.h"

namespace qr::pack {

namespace {

// --- masks: made from the frames unless the sprite file gives its own

// Solid where a frame's alpha is above 0; the box holds every solid cell
// (0, 0, 0, 0 when none is solid).
TMask MaskOf(const std::vector<TBitmap32>& frames, size_t first, size_t count) {
    // The mask takes the size of frame `first`, so that frame must exist; AutoMasks returns early
    // for a sprite without frames. With a `count` above 1 the result is the union of the frames: a
    // cell is solid when it is so in at least one of them.
    TMask m;
    m.Resize(frames[first].width, frames[first].height);
    // The box starts inside out, so the first solid cell sets all four sides. `r` still being -1
    // at the end means that no solid cell was found.
    int32_t l = INT32_MAX, t = INT32_MAX, r = -1, b = -1;
    for (size_t f = first; f < first + count; ++f) {
        const TBitmap32& img = frames[f];
        // Frames may differ in size. The part of a larger frame outside the mask is ignored, and a
        // smaller one leaves the remaining cells to the others.
        for (int32_t y = 0; y < std::min(m.height, img.height); ++y)
            for (int32_t x = 0; x < std::min(m.width, img.width); ++x) {
                if (img.Row(y)[size_t(x) * 4 + 3] == 0) continue;
                m.Set(x, y, true);
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
            }
    }
    // The right and bottom sides are inclusive: one solid cell at (3, 5) gives the box 3, 5, 3, 5.
    if (r >= 0) m.left = l, m.top = t, m.right = r, m.bottom = b;
    return m;
}

// Gives no mask without frames, one per frame with separateMasks, and otherwise a single one for
// all. WriteMasks leaves masks out when they equal this result and ReadMasks puts them back with
// the same call, so a change here changes what existing project folders mean.
std::vector<TMask> AutoMasks(const CSprite& s) {
    std::vector<TMask> masks;
    if (s.images.empty()) return masks;
    if (!s.separateMasks) return {MaskOf(s.images, 0, s.images.size())};
    for (size_t i = 0; i < s.images.size(); ++i) masks.push_back(MaskOf(s.images, i, 1));
    return masks;
}

// Draws solid cells white and the others black, all of them opaque. The box isn't in the picture;
// WriteMasks stores it as numbers beside it.
TBitmap32 MaskImage(const TMask& m) {
    TBitmap32 img;
    img.Resize(m.width, m.height);
    for (int32_t y = 0; y < m.height; ++y)
        for (int32_t x = 0; x < m.width; ++x) {
            uint8_t* p = img.Row(y) + size_t(x) * 4;
            p[0] = p[1] = p[2] = m.Get(x, y) ? 255 : 0;
            p[3] = 255;
        }
    return img;
}

// The reverse of MaskImage. It looks at one colour byte of each pixel, the red one in BGRA order,
// and takes 128 and above as solid, so slightly off shades from an image editor still work. Alpha
// plays no part.
TMask MaskFromImage(const TBitmap32& img) {
    TMask m;
    m.Resize(img.width, img.height);
    for (int32_t y = 0; y < m.height; ++y)
        for (int32_t x = 0; x < m.width; ++x) m.Set(x, y, img.Row(y)[size_t(x) * 4 + 2] >= 128);
    return m;
}

// The box is stored apart from the image since a game's box need not be the tightest one around
// the solid cells.
const RField<TMask> kMaskBox[] = {Int("left", &TMask::left), Int("top", &TMask::top),
                                  Int("right", &TMask::right), Int("bottom", &TMask::bottom)};

// Writes nothing when the masks are those AutoMasks would make. If one mask differs, in a cell or
// in its box, all are written, because ReadMasks takes either the complete set from the file or
// none.
void WriteMasks(const CSprite& s, const std::string& base, const RKindContext& c, CTomlWriter& w) {
    if (s.masks == AutoMasks(s)) return;
    for (size_t i = 0; i < s.masks.size(); ++i) {
        w.ArrayTable("masks");
        w.Raw("image", WriteImageRef(c.folder, base + ".mask" + std::to_string(i) + ".png",
                                     MaskImage(s.masks[i])));
        WriteFields(w, s.masks[i], kMaskBox);
    }
}

// Needs the frames and separateMasks to be read already: both decide what AutoMasks makes and how
// many masks are expected.
void ReadMasks(CSprite& s, const CTomlTable& t, const RKindContext& c) {
    if (!t.Has("masks")) {
        s.masks = AutoMasks(s);
        return;
    }
    for (const CTomlTable& m : t.Tables("masks")) {
        TMask mask = MaskFromImage(ReadImageRef(c.folder, m, m.Line("image"), m.Value("image")));
        // Must follow MaskFromImage, which returns a whole new mask and would overwrite the box.
        ReadFields(m, mask, kMaskBox);
        m.CheckKeys();
        s.masks.push_back(std::move(mask));
    }
    // With 4 frames this is 4 for separate masks and 1 for a shared one; a sprite without frames
    // may have none.
    size_t wanted = s.images.empty() ? 0 : s.separateMasks ? s.images.size() : 1;
    if (s.masks.size() != wanted)
        t.Fail("masks", "the sprite needs " + std::to_string(wanted) + " masks, one " +
                            (s.separateMasks ? "for each frame" : "for all frames"));
}

// Picks the extension of the sound's data file. The game's own one is kept when it is a dot and
// one to eight plain characters, as with `.wav`. `.toml` in any case is refused, because the data
// would then take the name of the sound's own description file.
std::string SoundDataName(const CSound& s) {
    const std::string& ext = s.fileType;
    bool plain = ext.size() >= 2 && ext.size() <= 9 && ext[0] == '.' &&
                 IsPlainStem(ext.substr(1)) && AsciiLower(ext) != ".toml";
    return plain ? ext : std::string(".bin");
}

// file_type is stored as it is in the game, even where SoundDataName has to use `.bin`, so reading
// gives back the original text.
const RField<CSound> kSoundFields[] = {
    Int("kind", &CSound::kind),           Text("file_type", &CSound::fileType),
    Text("file_name", &CSound::fileName), Int("effects", &CSound::effects),
    Real("volume", &CSound::volume),      Real("pan", &CSound::pan),
    Bool("preload", &CSound::preload),
};

const RField<CFont> kFontFields[] = {
    Text("font_name", &CFont::fontName), Int("size", &CFont::size),   Bool("bold", &CFont::bold),
    Bool("italic", &CFont::italic),      Int("first", &CFont::first), Int("last", &CFont::last),
};

// The atlas travels as the alpha of a white PNG image.
TBitmap32 AtlasImage(const CFont& f) {
    TBitmap32 img;
    img.Resize(f.atlasWidth, f.atlasHeight);
    // The second condition stops at the end of the image should the atlas hold more bytes than its
    // width and height allow for.
    for (size_t i = 0; i < f.atlas.size() && i * 4 < img.pixels.size(); ++i) {
        img.pixels[i * 4] = img.pixels[i * 4 + 1] = img.pixels[i * 4 + 2] = 255;
        img.pixels[i * 4 + 3] = f.atlas[i];
    }
    return img;
}

// The order of the six numbers is the one ReadGlyphs expects; change both together.
std::string GlyphText(const RGlyph& g) {
    return "[" + std::to_string(g.x) + ", " + std::to_string(g.y) + ", " + std::to_string(g.width) +
           ", " + std::to_string(g.height) + ", " + std::to_string(g.shift) + ", " +
           std::to_string(g.offset) + "]";
}

// Fills in the glyphs the table names and leaves the others alone. It relies on Fail not
// returning, since `code` and the six values are used as indexes and elements right after the
// checks.
void ReadGlyphs(CFont& f, const CTomlTable& t) {
    CTomlTable glyphs = t.Table("glyphs");
    for (const std::string& key : glyphs.Keys()) {
        // Stays -1 unless the key is one to three digits. That limit keeps std::stoi from
        // overflowing, and the test below then drops 256 to 999: `65` passes, `256`, `-1` and `A`
        // fail.
        int code = -1;
        if (!key.empty() && key.size() <= 3 &&
            std::all_of(key.begin(), key.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            code = std::stoi(key);
        if (code < 0 || code > 255)
            glyphs.Fail(key, "a glyph's key is a character code from 0 to 255");
        std::vector<CTomlValue> v = glyphs.Array(key);
        // The values are wider than the glyph's fields, so the range is tested here, before the
        // casts would cut them short.
        if (v.size() != 6 || !std::all_of(v.begin(), v.end(), [](const CTomlValue& e) {
                return e.kind == CTomlValue::KIND_INT && e.integer >= INT32_MIN &&
                       e.integer <= INT32_MAX;
            }))
            glyphs.Fail(key, "a glyph is [x, y, width, height, shift, offset]");
        f.glyphs[size_t(code)] = {int32_t(v[0].integer), int32_t(v[1].integer),
                                  int32_t(v[2].integer), int32_t(v[3].integer),
                                  int32_t(v[4].integer), int32_t(v[5].integer)};
    }
}

}  // namespace

// Writes the frames as `base.0.png`, `base.1.png` and so on, and lists them in that order, which
// is the order of the animation when read back.
void WriteSprite(const CSprite& s, const std::string& base, const RKindContext& c) {
    CTomlWriter w;
    w.Int("xorig", s.xorig);
    w.Int("yorig", s.yorig);
    std::string frames = "[";
    for (size_t i = 0; i < s.images.size(); ++i)
        frames += (i ? ", " : "") +
                  WriteImageRef(c.folder, base + "." + std::to_string(i) + ".png", s.images[i]);
    w.Raw("frames", frames + "]");
    w.Bool("separate_masks", s.separateMasks);
    w.Comment(
        "Without [[masks]] the masks are made from the frames: solid where alpha is above 0.");
    // Comes after all the other keys: in TOML, a key that follows a [[masks]] header belongs to
    // that mask and no longer to the sprite.
    WriteMasks(s, base, c, w);
    c.folder.WriteToml(base + ".toml", w);
}

void ReadSprite(CSprite& s, const std::string& base, const RKindContext& c) {
    CTomlTable t = c.folder.ParseToml(base + ".toml");
    s.xorig = t.Int("xorig", 0);
    s.yorig = t.Int("yorig", 0);
    for (const CTomlValue& v : t.Array("frames"))
        s.images.push_back(ReadImageRef(c.folder, t, v.line, v));
    s.separateMasks = t.Bool("separate_masks", false);
    // Last of the reads, because it works from the frames and the flag set above.
    ReadMasks(s, t, c);
    t.CheckKeys();
}

void WriteBackground(const CBackground& b, const std::string& base, const RKindContext& c) {
    CTomlWriter w;
    w.Raw("image", WriteImageRef(c.folder, base + ".png", b.image));
    c.folder.WriteToml(base + ".toml", w);
}

void ReadBackground(CBackground& b, const std::string& base, const RKindContext& c) {
    CTomlTable t = c.folder.ParseToml(base + ".toml");
    b.image = ReadImageKey(c.folder, t, "image");
    t.CheckKeys();
}

void WriteSound(const CSound& s, const std::string& base, const RKindContext& c) {
    CTomlWriter w;
    WriteChangedFields(w, s, kSoundFields, CSound{});
    // A sound without data gets no `data` key, and ReadSound then leaves its data unset. That is
    // different from a sound whose data is an empty file.
    if (s.data) {
        c.folder.WriteBytes(base + SoundDataName(s), *s.data);
        w.Text("data", base + SoundDataName(s));
    }
    c.folder.WriteToml(base + ".toml", w);
}

void ReadSound(CSound& s, const std::string& base, const RKindContext& c) {
    CTomlTable t = c.folder.ParseToml(base + ".toml");
    ReadFields(t, s, kSoundFields);
    if (t.Has("data")) s.data = c.folder.ReadBytes(t, "data");
    t.CheckKeys();
}

// The [glyphs] table has to be the last part, since keys written after its header would count as
// glyphs.
void WriteFont(const CFont& f, const std::string& base, const RKindContext& c) {
    CTomlWriter w;
    WriteChangedFields(w, f, kFontFields, CFont{});
    w.Comment("The atlas is the alpha channel of the image.");
    w.Raw("atlas", WriteImageRef(c.folder, base + ".png", AtlasImage(f)));
    w.Table("glyphs");
    w.Comment("character code = [x, y, width, height, shift, offset]; absent glyphs are all 0");
    // Only glyphs with a value other than 0 are listed, to keep the table short.
    for (size_t i = 0; i < f.glyphs.size(); ++i)
        if (f.glyphs[i] != RGlyph{}) w.Raw(std::to_string(i), GlyphText(f.glyphs[i]));
    c.folder.WriteToml(base + ".toml", w);
}

// A font comes either with its own atlas and glyphs or as a name and a range to draw from the
// system. The plain fields are read first because FontBuildFromSystem works on the font they
// describe.
void ReadFont(CFont& f, const std::string& base, const RKindContext& c) {
    CTomlTable t = c.folder.ParseToml(base + ".toml");
    ReadFields(t, f, kFontFields);
    if (!t.Has("atlas")) {
        // No sheet of its own: drawn now from the system's font of that name.
        if (t.Has("glyphs")) t.Fail("glyphs", "glyphs come with an 'atlas' image");
        FontBuildFromSystem(f);
        t.CheckKeys();
        return;
    }
    TBitmap32 atlas = ReadImageKey(c.folder, t, "atlas");
    f.atlasWidth = atlas.width;
    f.atlasHeight = atlas.height;
    f.atlas.clear();
    // Takes the fourth byte of each pixel, the alpha, and drops the colours. A 256 by 128 image
    // gives 32768 atlas bytes, row by row.
    for (size_t i = 3; i < atlas.pixels.size(); i += 4) f.atlas.push_back(atlas.pixels[i]);
    ReadGlyphs(f, t);
    t.CheckKeys();
}

}  // namespace qr::pack
