// The quad routines: every sprite, background, tile, glyph and surface is drawn
// through them. Positions are moved by -0.5 so that texel centres fall on pixel
// centres; texture coordinates always clamp.
#include <algorithm>
#include <cmath>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// Turns a texture id, a position and a box into one textured quad for the device. The drawing
// functions look up the texture record, returning at once if there is none, and work out the box
// relative to (x, y). Corners turns that box, and Emit sets the states, binds the texture and
// sends four vertices. The scaled and partial variants first drop quads outside the view, while
// tiling repeats the plain path over an area. Colours and texture coordinates follow the corner
// order of RQuad throughout.
struct RQuad {
    double x[4], y[4];  // top-left, top-right, bottom-right, bottom-left
};

// The box (dx1, dy1)-(dx2, dy2) around (x, y), turned by `angle` radians.
RQuad Corners(double x, double y, double dx1, double dy1, double dx2, double dy2, double angle) {
    // Angles below 0.001 radians, about 0.06 degrees, count as none, which spares the sine and
    // cosine and keeps the edges straight.
    if (std::fabs(angle) < 0.001) {
        return {{x + dx1, x + dx2, x + dx2, x + dx1}, {y + dy1, y + dy1, y + dy2, y + dy2}};
    }
    double s = std::sin(angle), c = std::cos(angle);
    const double dx[4] = {dx1, dx2, dx2, dx1}, dy[4] = {dy1, dy1, dy2, dy2};
    RQuad q;
    for (int i = 0; i < 4; ++i) {
        // With y downwards a positive angle turns counter-clockwise on the screen: at a quarter
        // turn the offset (10, 0) becomes (0, -10), which is above the point.
        q.x[i] = x + dx[i] * c + dy[i] * s;
        q.y[i] = y - dx[i] * s + dy[i] * c;
    }
    return q;
}

// Whether the box (dx1, dy1)-(dx2, dy2) around (x, y), turned any way, lies
// outside the view: tested before the corners are computed.
[[gnu::always_inline]] inline bool Culled(double x, double y, double dx1, double dy1, double dx2,
                                          double dy2) {
    // The farthest reach on each axis bounds all four corners at any angle, and the absolute
    // values cover mirrored boxes. Offsets from -0.5 to 31.5 on both axes give a squared radius of
    // 1984.5.
    double rx = std::max(std::fabs(dx1), std::fabs(dx2));
    double ry = std::max(std::fabs(dy1), std::fabs(dy2));
    return OutsideView(x, y, rx * rx + ry * ry);
}

void Emit(const RTexture& t, const RQuad& q, double u1, double v1, double u2, double v2,
          const uint32_t colour[4]) {
    ClampAddressing();
    ApplyStates();
    BindTexture(t.texture);
    auto z = float(D().currentZ);
    // Same order as the corners in RQuad; a different order would twist or mirror the image.
    const float u[4] = {float(u1), float(u2), float(u2), float(u1)};
    const float v[4] = {float(v1), float(v1), float(v2), float(v2)};
    GpuVertex vs[4];
    for (int i = 0; i < 4; ++i) vs[i] = {float(q.x[i]), float(q.y[i]), z, colour[i], u[i], v[i]};
    TheGpu().DrawQuad(vs);
}

void EmitOne(const RTexture& t, const RQuad& q, double u1, double v1, double u2, double v2,
             uint32_t argb) {
    const uint32_t colours[4] = {argb, argb, argb, argb};
    Emit(t, q, u1, v1, u2, v2, colours);
}

// The box (dx1, dy1)-(dx2, dy2) around (x, y), turned, in one colour. Out of
// line: a culled quad then returns without the spills the drawing needs.
[[gnu::noinline]] void EmitBox(const RTexture& t, double x, double y, double dx1, double dy1,
                               double dx2, double dy2, double angle, double u1, double v1,
                               double u2, double v2, uint32_t argb) {
    EmitOne(t, Corners(x, y, dx1, dy1, dx2, dy2, angle), u1, v1, u2, v2, argb);
}

// The first copy's position on one axis and how far copies are spaced.
double FirstTile(double pos, int64_t size, bool tiled, double areaStart) {
    auto p = double(RealToInt64(pos));
    if (!tiled) return p;
    p = std::fmod(p, double(size));  // the remainder keeps the sign of pos
    // Brings the start to 0 or just before it: position 10 with size 32 becomes -22, so copies
    // fall at -22, 10, 42.
    if (p > 0) p -= double(size);
    if (p + double(size) < areaStart) {
        // Skips whole copies that end before the area and keeps the pattern in step. From -22 with
        // size 32 and an area starting at 100, three steps lead to 74, whose copy ends at 106.
        p += std::ceil((areaStart - double(size) - p) / double(size)) * double(size);
    }
    return p;
}

}  // namespace

void DrawTexture(int32_t id, double x, double y) {
    const RTexture* t = TextureRecord(id);
    if (!t) return;
    RQuad q = Corners(x, y, -0.5, -0.5, t->imageW - 0.5, t->imageH - 0.5, 0);
    // The image may fill only part of its texture: 100 pixels in a texture 128 wide end at u =
    // 0.78125.
    EmitOne(*t, q, 0, 0, double(t->imageW) / t->texW, double(t->imageH) / t->texH, 0xFFFFFFFFu);
}

void DrawTextureExt(int32_t id, int32_t colour, double xorig, double yorig, double x, double y,
                    double xscale, double yscale, double angle_radians, double alpha) {
    const RTexture* t = TextureRecord(id);
    if (!t) return;
    // The origin is scaled with the image and lands on (x, y), which is also the point the box
    // turns about. With width 32, origin 16 and scale 2 the box runs from -32.5 to 31.5. A
    // negative scale swaps the sides and so mirrors the image.
    double dx1 = -xscale * xorig - 0.5, dy1 = -yscale * yorig - 0.5;
    double dx2 = t->imageW * xscale + dx1, dy2 = t->imageH * yscale + dy1;
    if (Culled(x, y, dx1, dy1, dx2, dy2)) return;
    EmitBox(*t, x, y, dx1, dy1, dx2, dy2, angle_radians, 0, 0, double(t->imageW) / t->texW,
            double(t->imageH) / t->texH, ArgbOf(colour, alpha));
}

void DrawTexturePart(int32_t id, int32_t colour, double left, double top, double width,
                     double height, double x, double y, double xscale, double yscale,
                     double angle_radians, double alpha) {
    const RTexture* t = TextureRecord(id);
    if (!t) return;
    // There is no origin here: the part's top-left corner lies at (x, y) and is the point it turns
    // about.
    double dx2 = xscale * width - 0.5, dy2 = yscale * height - 0.5;
    if (Culled(x, y, -0.5, -0.5, dx2, dy2)) return;
    EmitBox(*t, x, y, -0.5, -0.5, dx2, dy2, angle_radians, left / t->texW, top / t->texH,
            (left + width) / t->texW, (top + height) / t->texH, ArgbOf(colour, alpha));
}

void DrawTextureGeneral(int32_t id, int32_t c1, int32_t c2, int32_t c3, int32_t c4, double left,
                        double top, double width, double height, double x, double y, double xscale,
                        double yscale, double angle_radians, double alpha) {
    const RTexture* t = TextureRecord(id);
    if (!t) return;
    if (Culled(x, y, -0.5, -0.5, xscale * width - 0.5, yscale * height - 0.5)) return;
    RQuad q = Corners(x, y, -0.5, -0.5, xscale * width - 0.5, yscale * height - 0.5, angle_radians);
    // c1 to c4 colour the top-left, top-right, bottom-right and bottom-left corners, all with the
    // same alpha.
    const uint32_t colours[4] = {ArgbOf(c1, alpha), ArgbOf(c2, alpha), ArgbOf(c3, alpha),
                                 ArgbOf(c4, alpha)};
    Emit(*t, q, left / t->texW, top / t->texH, (left + width) / t->texW, (top + height) / t->texH,
         colours);
}

void DrawTextureTiled(int32_t id, bool htiled, bool vtiled, int32_t colour, double xorig,
                      double yorig, double x, double y, double xscale, double yscale,
                      double area_left, double area_top, double area_width, double area_height,
                      double alpha) {
    const RTexture* t = TextureRecord(id);
    if (!t) return;
    // Copies are spaced by whole pixels, while each one is drawn at its exact scaled size.
    int64_t tw = RealToInt64(t->imageW * xscale), th = RealToInt64(t->imageH * yscale);
    // A step of zero or less would keep the loops below from ever ending, so a negative or
    // vanishing scale draws nothing.
    if (tw <= 0 || th <= 0) return;
    double dx1 = -xscale * xorig - 0.5, dy1 = -yscale * yorig - 0.5;
    double dx2 = t->imageW * xscale + dx1, dy2 = t->imageH * yscale + dy1;
    double u2 = double(t->imageW) / t->texW, v2 = double(t->imageH) / t->texH;
    uint32_t argb = ArgbOf(colour, alpha);
    double x0 = FirstTile(x, tw, htiled, area_left), y0 = FirstTile(y, th, vtiled, area_top);
    for (double cy = y0; cy < area_top + area_height; cy += double(th)) {
        for (double cx = x0; cx < area_left + area_width; cx += double(tw)) {
            EmitOne(*t, Corners(cx, cy, dx1, dy1, dx2, dy2, 0), 0, 0, u2, v2, argb);
            // An axis without tiling gets a single copy, and even that one only if it starts
            // before the area's far edge.
            if (!htiled) break;
        }
        if (!vtiled) break;
    }
}

}  // namespace qr
