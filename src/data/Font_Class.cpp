/*
 * Turns a font record into a CFont and back, with both methods handling the fields in the same
 * order, so a change to one needs the same change in the other.
 */
#include "data/Font_Class.h"

namespace qr {

namespace {
constexpr int32_t kFontVersion = 800;
}

bool CFont::Read(CStream& s) {
    *this = CFont{};
    if (s.ReadInt() != kFontVersion) return false;
    fontName = s.ReadString();
    size = s.ReadInt();
    bold = s.ReadBool();
    italic = s.ReadBool();
    first = s.ReadInt();
    last = s.ReadInt();
    for (RGlyph& g : glyphs) {
        g.x = s.ReadInt();
        g.y = s.ReadInt();
        g.width = s.ReadInt();
        g.height = s.ReadInt();
        g.shift = s.ReadInt();
        g.offset = s.ReadInt();
    }
    atlasWidth = s.ReadInt();
    atlasHeight = s.ReadInt();
    if (atlasWidth < 0 || atlasHeight < 0) return false;
    auto block = s.ReadBlock();
    // Multiplied in 64 bits, because 65536 x 65536 would wrap to 0 in 32 bits and pass the check
    // below.
    uint64_t count = uint64_t(atlasWidth) * uint64_t(atlasHeight);
    if (count > block->Size()) throw StreamError("Font atlas beyond its block");
    atlas = std::move(block->Bytes());
    // Surplus bytes are cut off: a 256 x 128 atlas keeps 32768 of a 33000-byte block.
    atlas.resize(size_t(count));
    return true;
}

void CFont::Write(CStream& s) const {
    s.WriteInt(kFontVersion);
    s.WriteString(fontName);
    s.WriteInt(size);
    s.WriteBool(bold);
    s.WriteBool(italic);
    s.WriteInt(first);
    s.WriteInt(last);
    for (const RGlyph& g : glyphs) {
        for (int32_t v : {g.x, g.y, g.width, g.height, g.shift, g.offset}) s.WriteInt(v);
    }
    s.WriteInt(atlasWidth);
    s.WriteInt(atlasHeight);
    s.WriteInt(int32_t(atlas.size()));
    s.WriteBytes(atlas.data(), atlas.size());
}

}  // namespace qr
