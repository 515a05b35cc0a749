// Sprites and backgrounds made and changed while the game runs: loaded from
// image files, grabbed from the screen or a surface, filled with colours,
// merged, given collision masks, and written back out. Each change of images
// makes the resource's textures again; instances keep their sprite index and
// see the change from their next draw and collision test.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "support/Support_Bitmap.h"
#include "world/Collision_Mask.h"

namespace qr {

class CBackground;
class CSprite;

/// How an image from outside becomes a resource's picture.
struct RImageOptions {
    /// The colour of the bottom-left pixel becomes transparent.
    bool removeBack = false;
    /// Transparent edges fade (only with removeBack).
    bool smooth = false;
};

/// Cuts a strip into `count` frames of equal width, left to right (a count
/// below 1 is 1; a count above the strip's width is its width).
std::vector<TBitmap32> CutStrip(const TBitmap32& strip, int32_t count);

/// A sprite from a strip file: frames, options, origin; its masks precise with
/// the box found, one for all frames; its textures made. None when the file is
/// missing, unreadable, too large or not an image.
std::optional<CSprite> LoadSprite(std::string_view path, int32_t frames,
                                  const RImageOptions& options, int32_t xorig, int32_t yorig);
std::optional<CBackground> LoadBackground(std::string_view path, const RImageOptions& options);

/// Frees the textures of the sprite's images and makes them again.
void RemakeTextures(CSprite& sprite);
void RemakeTextures(CBackground& background);
/// Frees what the graphics layer holds for a resource that goes away.
void ReleaseTextures(CSprite& sprite);
void ReleaseTextures(CBackground& background);

/// The sprite's masks from its images, and its box from the masks.
void BuildMasks(CSprite& sprite, bool separate, const RMaskSettings& settings);
/// The default: one precise mask for all images, the box found.
void BuildDefaultMasks(CSprite& sprite);

/// Appends the images of `other` to `sprite`, each cut or padded (transparent)
/// to the sprite's size; the masks are built again as one.
void MergeSprites(CSprite& sprite, const CSprite& other);
/// Multiplies each image's alpha by the brightness of the matching image of
/// `other` (its images taken round when it has fewer).
void AlphaFromSprite(CSprite& sprite, const CSprite& other);

/// The images side by side, left to right.
TBitmap32 SpriteStrip(const CSprite& sprite);

/// A picture of one colour, alpha 255.
TBitmap32 ColorImage(int32_t width, int32_t height, int32_t color);
/// A gradient from c1 to c2: 0 left to right, 1 top to bottom, 2 edges to
/// centre in rectangles, 3 edges to centre in ellipses, 4 edges to the middle
/// column, 5 edges to the middle row.
TBitmap32 GradientImage(int32_t width, int32_t height, int32_t c1, int32_t c2, int32_t kind);

}  // namespace qr
