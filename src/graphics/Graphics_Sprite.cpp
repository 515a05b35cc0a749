// Sprites and backgrounds drawn through the quad routines.
#include <cmath>
#include <numbers>

#include "data/Background_Class.h"
#include "data/Sprite_Class.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"

namespace qr {

namespace {

// Translates sprite and background drawing into calls of the texture routines. For a sprite, the
// sub-image number is first turned into a texture id, while a background has just one. The simpler
// stretched, part and tiled forms call their Ext forms with white, alpha 1 and, where it applies,
// scale 1. Rotations arrive in degrees and are multiplied by this factor, as the texture routines
// take radians.
constexpr double kRadians = std::numbers::pi / 180.0;

// The texture of sub-image subimg modulo the count, made non-negative; -1 without images.
int32_t SubTexture(const CSprite& spr, int32_t subimg) {
    auto count = int32_t(spr.textureIds.size());
    // As unsigned numbers negative values become huge, so one comparison checks both ends of the
    // range and the usual case avoids the division.
    if (uint32_t(subimg) < uint32_t(count)) return spr.textureIds[size_t(subimg)];
    // Has to come before the remainder, which would divide by zero.
    if (count == 0) return -1;
    int32_t k = subimg % count;
    // The remainder keeps the sign of subimg: with 4 images, -1 gives -1 and then 3, while -4
    // gives 0 and needs no correction.
    if (k < 0) k += count;
    return spr.textureIds[size_t(k)];
}

// The sizes are divisors in the callers, so zero must be refused. A target size of zero or less
// draws nothing instead of mirroring.
bool Stretchable(double w, double h, int32_t width, int32_t height) {
    return w > 0 && h > 0 && width > 0 && height > 0;
}

}  // namespace

int32_t SpriteTexture(const CSprite& spr, int32_t subimg) {
    return SubTexture(spr, subimg);
}

// DrawTexture knows no origin, so it is taken off the position: at x = 100 with an origin of 16
// the image starts at 84.
void DrawSprite(const CSprite& spr, int32_t subimg, double x, double y) {
    DrawTexture(SubTexture(spr, subimg), x - spr.xorig, y - spr.yorig);
}

// The origin is passed on instead of being subtracted, so that scaling and turning happen about
// it.
void DrawSpriteExt(const CSprite& spr, int32_t subimg, double x, double y, double xscale,
                   double yscale, double rot, int32_t colour, double alpha) {
    DrawTextureExt(SubTexture(spr, subimg), colour, spr.xorig, spr.yorig, x, y, xscale, yscale,
                   rot * kRadians, alpha);
}

void DrawSpriteStretched(const CSprite& spr, int32_t subimg, double x, double y, double w,
                         double h) {
    DrawSpriteStretchedExt(spr, subimg, x, y, w, h, 0xFFFFFF, 1);
}

void DrawSpriteStretchedExt(const CSprite& spr, int32_t subimg, double x, double y, double w,
                            double h, int32_t colour, double alpha) {
    // The test for images comes first, so the size is not asked of a sprite that has none.
    if (spr.images.empty() || !Stretchable(w, h, spr.Width(), spr.Height())) return;
    // The scale is the wanted size over the sprite's own: 64 over 32 gives 2. The origin is given
    // as 0, so (x, y) is the top-left corner whatever the sprite's origin.
    DrawTextureExt(SubTexture(spr, subimg), colour, 0, 0, x, y, w / spr.Width(), h / spr.Height(),
                   0, alpha);
}

void DrawSpritePart(const CSprite& spr, int32_t subimg, double left, double top, double w, double h,
                    double x, double y) {
    DrawSpritePartExt(spr, subimg, left, top, w, h, x, y, 1, 1, 0xFFFFFF, 1);
}

// The sprite's origin plays no part: (x, y) is where the top-left corner of the cut-out lands.
void DrawSpritePartExt(const CSprite& spr, int32_t subimg, double left, double top, double w,
                       double h, double x, double y, double xscale, double yscale, int32_t colour,
                       double alpha) {
    DrawTexturePart(SubTexture(spr, subimg), colour, left, top, w, h, x, y, xscale, yscale, 0,
                    alpha);
}

// As with the other part functions the origin is ignored, so `rot` turns the cut-out about its own
// top-left corner.
void DrawSpriteGeneral(const CSprite& spr, int32_t subimg, double left, double top, double w,
                       double h, double x, double y, double xscale, double yscale, double rot,
                       int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha) {
    DrawTextureGeneral(SubTexture(spr, subimg), c1, c2, c3, c4, left, top, w, h, x, y, xscale,
                       yscale, rot * kRadians, alpha);
}

void DrawSpriteTiled(const CSprite& spr, int32_t subimg, double x, double y, double room_w,
                     double room_h) {
    DrawSpriteTiledExt(spr, subimg, x, y, 1, 1, 0xFFFFFF, 1, room_w, room_h);
}

// Repeats along both axes over the area from (0, 0) to (room_w, room_h). The position only sets
// the phase of the pattern, though the sprite's origin still shifts each copy.
void DrawSpriteTiledExt(const CSprite& spr, int32_t subimg, double x, double y, double xscale,
                        double yscale, int32_t colour, double alpha, double room_w, double room_h) {
    DrawTextureTiled(SubTexture(spr, subimg), true, true, colour, spr.xorig, spr.yorig, x, y,
                     xscale, yscale, 0, 0, room_w, room_h, alpha);
}

void DrawBackground(const CBackground& back, double x, double y) {
    DrawTexture(back.textureId, x, y);
}

// Backgrounds have no origin, so they scale and turn about their top-left corner at (x, y).
void DrawBackgroundExt(const CBackground& back, double x, double y, double xscale, double yscale,
                       double rot, int32_t colour, double alpha) {
    DrawTextureExt(back.textureId, colour, 0, 0, x, y, xscale, yscale, rot * kRadians, alpha);
}

void DrawBackgroundStretched(const CBackground& back, double x, double y, double w, double h) {
    DrawBackgroundStretchedExt(back, x, y, w, h, 0xFFFFFF, 1);
}

void DrawBackgroundStretchedExt(const CBackground& back, double x, double y, double w, double h,
                                int32_t colour, double alpha) {
    // Both sides are checked before the divisions below, so a background without width or height
    // draws nothing.
    if (!Stretchable(w, h, back.Width(), back.Height())) return;
    DrawTextureExt(back.textureId, colour, 0, 0, x, y, w / back.Width(), h / back.Height(), 0,
                   alpha);
}

void DrawBackgroundPart(const CBackground& back, double left, double top, double w, double h,
                        double x, double y) {
    DrawBackgroundPartExt(back, left, top, w, h, x, y, 1, 1, 0xFFFFFF, 1);
}

// `left`, `top`, `w` and `h` are in pixels of the unscaled background. A cut-out with w = 16 and
// xscale 2 covers 32 pixels.
void DrawBackgroundPartExt(const CBackground& back, double left, double top, double w, double h,
                           double x, double y, double xscale, double yscale, int32_t colour,
                           double alpha) {
    DrawTexturePart(back.textureId, colour, left, top, w, h, x, y, xscale, yscale, 0, alpha);
}

// The four colours go clockwise from the top-left corner, and `alpha` applies to all of them.
void DrawBackgroundGeneral(const CBackground& back, double left, double top, double w, double h,
                           double x, double y, double xscale, double yscale, double rot, int32_t c1,
                           int32_t c2, int32_t c3, int32_t c4, double alpha) {
    DrawTextureGeneral(back.textureId, c1, c2, c3, c4, left, top, w, h, x, y, xscale, yscale,
                       rot * kRadians, alpha);
}

void DrawBackgroundTiled(const CBackground& back, double x, double y, double room_w,
                         double room_h) {
    DrawBackgroundTiledExt(back, x, y, 1, 1, 0xFFFFFF, 1, room_w, room_h);
}

// Tiles from the corner (0, 0) as for sprites, but with origin 0, so copies start exactly at the
// computed positions. A scale that leaves no positive whole-pixel step draws nothing.
void DrawBackgroundTiledExt(const CBackground& back, double x, double y, double xscale,
                            double yscale, int32_t colour, double alpha, double room_w,
                            double room_h) {
    DrawTextureTiled(back.textureId, true, true, colour, 0, 0, x, y, xscale, yscale, 0, 0, room_w,
                     room_h, alpha);
}

}  // namespace qr
