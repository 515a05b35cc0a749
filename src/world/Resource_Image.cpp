/*
 * Builds and alters the pictures of sprites and backgrounds on the CPU, then derives masks and
 * textures from them. Loading runs in a fixed order: read the file, cut the strip, prepare each
 * frame, build the masks, make the textures. Merging and alpha changes edit the images first and
 * end in RemakeTextures, so the textures match the new pixels. Pixels take four bytes each
 * throughout.
 */
#include "world/Resource_Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/Background_Class.h"
#include "data/Sprite_Class.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Image.h"
#include "platform/Platform_Image.h"

namespace qr {

namespace {

// Negative ids stand for no texture and are skipped. The list is emptied, so a second call frees
// nothing twice.
void FreeAll(std::vector<int32_t>& ids) {
    for (const int32_t id : ids)
        if (id >= 0) TextureFree(id);
    ids.clear();
}

void Prepare(TBitmap32& image, const RImageOptions& options) {
    // Smoothing is passed on only together with background removal.
    PrepareImage(image, options.removeBack, options.removeBack && options.smooth);
}

// The part of `image` from column `left`, `width` wide (the rows as they are).
TBitmap32 Columns(const TBitmap32& image, int32_t left, int32_t width) {
    TBitmap32 part;
    part.Resize(width, image.height);
    for (int32_t y = 0; y < image.height; ++y)
        std::memcpy(part.Row(y), image.Row(y) + size_t(left) * 4, size_t(width) * 4);
    return part;
}

// `image` placed at the top-left of a transparent picture of the given size.
TBitmap32 Fitted(const TBitmap32& image, int32_t width, int32_t height) {
    TBitmap32 out;
    out.Resize(width, height);
    std::fill(out.pixels.begin(), out.pixels.end(), uint8_t(0));
    // Copies just the overlap: a larger image loses its right and bottom parts, a smaller one
    // leaves transparent pixels there.
    const int32_t w = std::min(width, image.width), h = std::min(height, image.height);
    for (int32_t y = 0; y < h; ++y) std::memcpy(out.Row(y), image.Row(y), size_t(w) * 4);
    return out;
}

void PutColor(uint8_t* p, int32_t color) {
    // Bits 16 to 23 go into the first byte and the low byte into the third, so 0x0000FF is stored
    // as 0, 0, 255, 255.
    p[0] = uint8_t(color >> 16);
    p[1] = uint8_t(color >> 8);
    p[2] = uint8_t(color);
    p[3] = 255;
}

// Blends the three 8-bit channels separately. f must lie in 0..1, or a channel could spill into
// its neighbour. Mixing 0 and 255 at 0.5 gives 127.5, rounded to 128.
int32_t Mix(int32_t c1, int32_t c2, double f) {
    int32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double a = (c1 >> shift) & 255, b = (c2 >> shift) & 255;
        out |= int32_t(std::lround(a + (b - a) * f)) << shift;
    }
    return out;
}

// -1 at the first pixel, 1 at the last, across a span of n pixels.
double Across(int32_t i, int32_t n) {
    // A span of five pixels gives -1, -0.5, 0, 0.5 and 1. A single pixel counts as the centre,
    // which also avoids dividing by zero.
    return n > 1 ? 2.0 * i / (n - 1) - 1 : 0;
}

// The share of the second colour at a pixel, within 0..1 as Mix needs. In a 5 by 5 picture, pixel
// (1, 1) has ax = ay = -0.5, so kind 2 gives 0.5 and kind 3 about 0.29. The corners lie more than
// 1 from the centre, hence the cap in kind 3.
double GradientFraction(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h) {
    const double ax = Across(x, w), ay = Across(y, h);
    switch (kind) {
        case 1:
            return (ay + 1) / 2;
        case 2:
            return 1 - std::max(std::fabs(ax), std::fabs(ay));
        case 3:
            return 1 - std::min(1.0, std::hypot(ax, ay));
        case 4:
            return 1 - std::fabs(ax);
        case 5:
            return 1 - std::fabs(ay);
        default:
            return (ax + 1) / 2;
    }
}

}  // namespace

std::vector<TBitmap32> CutStrip(const TBitmap32& strip, int32_t count) {
    // No frame is narrower than a pixel, so a count beyond the width gives
    // one frame per column (and never more frames than the strip can fill).
    count = std::clamp(count, 1, std::max(strip.width, 1));
    if (count == 1) return {strip};
    // Rounds down, so leftover columns on the right are dropped: a strip 10 wide cut into 3 gives
    // frames 3 wide starting at columns 0, 3 and 6.
    const int32_t width = std::max(strip.width / count, 1);
    std::vector<TBitmap32> frames;
    frames.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t left = std::min(i * width, std::max(strip.width - width, 0));
        frames.push_back(Columns(strip, left, std::min(width, strip.width)));
    }
    return frames;
}

std::optional<CSprite> LoadSprite(std::string_view path, int32_t frames,
                                  const RImageOptions& options, int32_t xorig, int32_t yorig) {
    std::optional<TBitmap32> strip = LoadImageFile(path);
    if (!strip || strip->width <= 0 || strip->height <= 0) return std::nullopt;
    CSprite sprite;
    if (frames <= 1)
        sprite.images.push_back(std::move(*strip));  // the strip is the one frame
    else
        sprite.images = CutStrip(*strip, frames);
    // Runs after the cut, so each frame is prepared from its own pixels, and before the masks and
    // textures, which are made from the result.
    for (TBitmap32& image : sprite.images) Prepare(image, options);
    sprite.xorig = xorig;
    sprite.yorig = yorig;
    BuildDefaultMasks(sprite);
    RemakeTextures(sprite);
    return sprite;
}

std::optional<CBackground> LoadBackground(std::string_view path, const RImageOptions& options) {
    std::optional<TBitmap32> image = LoadImageFile(path);
    if (!image || image->width <= 0 || image->height <= 0) return std::nullopt;
    CBackground background;
    background.image = std::move(*image);
    Prepare(background.image, options);
    RemakeTextures(background);
    return background;
}

void RemakeTextures(CSprite& sprite) {
    FreeAll(sprite.textureIds);
    for (const TBitmap32& image : sprite.images)
        sprite.textureIds.push_back(TextureFromImage(&image));
}

void RemakeTextures(CBackground& background) {
    if (background.textureId >= 0) TextureFree(background.textureId);
    background.textureId = TextureFromImage(&background.image);
}

void ReleaseTextures(CSprite& sprite) {
    FreeAll(sprite.textureIds);
}

void ReleaseTextures(CBackground& background) {
    if (background.textureId >= 0) TextureFree(background.textureId);
    // Marks the texture as gone, so a later release or remake doesn't free it again.
    background.textureId = -1;
}

void BuildMasks(CSprite& sprite, bool separate, const RMaskSettings& settings) {
    sprite.masks.clear();
    sprite.separateMasks = separate;
    for (size_t i = 0; i < sprite.images.size(); ++i) {
        // Without separate masks, the first image creates the only mask and the later ones are
        // merged into it. A sprite without images ends up with no masks.
        if (separate || i == 0)
            sprite.masks.push_back(MaskCreate(sprite.images[i], settings));
        else
            MaskMerge(sprite.masks[0], sprite.images[i], settings);
    }
    sprite.ComputeBoundingBox();
}

void BuildDefaultMasks(CSprite& sprite) {
    BuildMasks(sprite, false, RMaskSettings{});
}

void MergeSprites(CSprite& sprite, const CSprite& other) {
    // An empty sprite takes the size of the other one. The size is settled before the loop starts
    // adding images.
    const int32_t w = sprite.images.empty() ? other.Width() : sprite.Width();
    const int32_t h = sprite.images.empty() ? other.Height() : sprite.Height();
    // Loops over a copy because both arguments may be the same sprite, and push_back could then
    // move the images being read.
    for (const TBitmap32& image : std::vector<TBitmap32>(other.images))
        sprite.images.push_back(Fitted(image, w, h));
    BuildMasks(sprite, false, RMaskSettings{});
    RemakeTextures(sprite);
}

void AlphaFromSprite(CSprite& sprite, const CSprite& other) {
    if (other.images.empty()) return;
    const std::vector<TBitmap32> source = other.images;  // `other` may be `sprite`
    for (size_t i = 0; i < sprite.images.size(); ++i)
        AlphaFromImage(sprite.images[i], source[i % source.size()]);
    RemakeTextures(sprite);
}

TBitmap32 SpriteStrip(const CSprite& sprite) {
    TBitmap32 strip;
    if (sprite.images.empty()) return strip;
    const int32_t w = sprite.Width(), h = sprite.Height();
    strip.Resize(w * sprite.ImageCount(), h);
    std::fill(strip.pixels.begin(), strip.pixels.end(), uint8_t(0));
    for (int32_t i = 0; i < sprite.ImageCount(); ++i) {
        // Brings each frame to the sprite's size first, so the row copies below stay within bounds
        // even when images differ in size.
        const TBitmap32 frame = Fitted(sprite.images[size_t(i)], w, h);
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(strip.Row(y) + size_t(i) * size_t(w) * 4, frame.Row(y), size_t(w) * 4);
    }
    return strip;
}

TBitmap32 ColorImage(int32_t width, int32_t height, int32_t color) {
    TBitmap32 image;
    image.Resize(width, height);
    // Steps by four bytes, one pixel at a time.
    for (size_t i = 0; i < image.pixels.size(); i += 4) PutColor(&image.pixels[i], color);
    return image;
}

TBitmap32 GradientImage(int32_t width, int32_t height, int32_t c1, int32_t c2, int32_t kind) {
    TBitmap32 image;
    image.Resize(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            PutColor(image.Row(y) + size_t(x) * 4,
                     Mix(c1, c2, GradientFraction(kind, x, y, width, height)));
    return image;
}

}  // namespace qr
