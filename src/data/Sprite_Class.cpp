/*
 * Loads and saves a sprite with its sub-images and masks, and derives the bounding box of the
 * whole sprite. The box is not part of the record, so Read computes it last, once images and masks
 * are in place.
 */
#include "data/Sprite_Class.h"

#include <algorithm>

#include "data/Record_Stream.h"

namespace qr {

namespace {
constexpr int32_t kSpriteVersion = 800;
// The smallest image record: version, width and height.
constexpr size_t kMinImageBytes = 12;
}  // namespace

void CSprite::ComputeBoundingBox() {
    bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    if (images.empty() || masks.empty()) return;
    if (!separateMasks) {
        const TMask& m = masks[0];
        bboxLeft = m.left;
        bboxTop = m.top;
        bboxRight = m.right;
        bboxBottom = m.bottom;
        return;
    }
    // Left and top start at the far edge while right and bottom keep the 0 set above, so each mask
    // can only widen the box. In a sprite 32 wide, masks spanning x 4 to 10 and 8 to 20 start from
    // 31 and 0 and end at 4 and 20.
    bboxLeft = Width() - 1;
    bboxTop = Height() - 1;
    for (const TMask& m : masks) {
        bboxLeft = std::min(bboxLeft, m.left);
        bboxTop = std::min(bboxTop, m.top);
        bboxRight = std::max(bboxRight, m.right);
        bboxBottom = std::max(bboxBottom, m.bottom);
    }
}

bool CSprite::Read(CStream& s) {
    *this = CSprite{};
    if (s.ReadInt() != kSpriteVersion) return false;
    xorig = s.ReadInt();
    yorig = s.ReadInt();
    int32_t n = ReadCount(s, kMinImageBytes);
    images.resize(size_t(n));
    for (TBitmap32& image : images)
        if (!ReadImage(s, image)) return false;
    separateMasks = s.ReadBool();
    if (n > 0) {
        masks.resize(separateMasks ? size_t(n) : 1);
        for (TMask& mask : masks)
            if (!mask.Read(s)) return false;
    }
    textureIds.assign(size_t(n), -1);
    ComputeBoundingBox();
    return true;
}

void CSprite::Write(CStream& s) const {
    s.WriteInt(kSpriteVersion);
    s.WriteInt(xorig);
    s.WriteInt(yorig);
    s.WriteInt(ImageCount());
    for (const TBitmap32& image : images) WriteImage(s, image);
    s.WriteBool(separateMasks);
    if (images.empty()) return;
    // The record holds no mask count: Read derives it from the image count and the flag, so
    // exactly this many masks must follow.
    size_t wanted = separateMasks ? images.size() : 1;
    for (size_t i = 0; i < wanted; ++i) (i < masks.size() ? masks[i] : TMask{}).Write(s);
}

}  // namespace qr
