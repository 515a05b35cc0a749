// The graphics family: drawing state, shapes, user primitives, textures,
// sprites and backgrounds.
#include <cmath>
#include <vector>

#include "data/Game_Data.h"
#include "graphics/Function_Args.h"
#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "lang/Code_Error.h"

namespace qr::fn {

#define QR_HANDLER(name) \
    void name(CInstance* self, CInstance* other, int argc, RValue* a, RValue& result)

namespace {

[[gnu::noinline, gnu::cold]] void ReportMissing(const char* message) {
    ReportRuntimeError(message, false);
}

// Inline: every sprite handler starts here; only the report is out of line.
inline const CSprite* SpriteArg(const RValue* a, const char* message) {
    const CSprite* spr = Game().sprites.Get(I(a, 0));
    if (!spr) ReportMissing(message);
    return spr;
}

const CBackground* BackgroundArg(const RValue* a, const char* message) {
    const CBackground* back = Game().backgrounds.Get(I(a, 0));
    if (!back) ReportMissing(message);
    return back;
}

constexpr const char* kNoSprite = "Trying to draw non-existing sprite.";
constexpr const char* kNoBackground = "Trying to draw non-existing background.";

[[gnu::noinline]] int32_t CurrentImage(CInstance* self) {
    return int32_t(RealFloor64(ImageIndex(self)));
}

// A sub-image below 0 is the calling instance's current one.
inline int32_t SubImage(CInstance* self, const RValue* a) {
    int32_t k = I(a, 1);
    return k >= 0 ? k : CurrentImage(self);
}

}  // namespace

QR_HANDLER(draw_set_color) {
    qr::DrawSetColor(I(a, 0));
}
QR_HANDLER(draw_set_alpha) {
    qr::DrawSetAlpha(R(a, 0));
}
QR_HANDLER(draw_get_color) {
    Ret(result, qr::DrawGetColor());
}
QR_HANDLER(draw_get_alpha) {
    Ret(result, qr::DrawGetAlpha());
}
QR_HANDLER(draw_set_blend_mode) {
    qr::DrawSetBlendMode(I(a, 0));
}
QR_HANDLER(draw_set_blend_mode_ext) {
    qr::DrawSetBlendModeExt(I(a, 0), I(a, 1));
}
QR_HANDLER(draw_clear) {
    qr::DrawClear(I(a, 0));
}
QR_HANDLER(draw_clear_alpha) {
    qr::DrawClearAlpha(I(a, 0), R(a, 1));
}
QR_HANDLER(draw_set_circle_precision) {
    qr::DrawSetCirclePrecision(I(a, 0));
}

QR_HANDLER(draw_point) {
    qr::DrawPoint(R(a, 0), R(a, 1));
}
QR_HANDLER(draw_line) {
    qr::DrawLine(R(a, 0), R(a, 1), R(a, 2), R(a, 3));
}
QR_HANDLER(draw_line_width) {
    qr::DrawLineWidth(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4));
}
QR_HANDLER(draw_rectangle) {
    qr::DrawRectangle(R(a, 0), R(a, 1), R(a, 2), R(a, 3), B(a, 4));
}
QR_HANDLER(draw_roundrect) {
    qr::DrawRoundrect(R(a, 0), R(a, 1), R(a, 2), R(a, 3), B(a, 4));
}
QR_HANDLER(draw_triangle) {
    qr::DrawTriangle(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), B(a, 6));
}
QR_HANDLER(draw_circle) {
    qr::DrawCircle(R(a, 0), R(a, 1), R(a, 2), B(a, 3));
}
QR_HANDLER(draw_ellipse) {
    qr::DrawEllipse(R(a, 0), R(a, 1), R(a, 2), R(a, 3), B(a, 4));
}
QR_HANDLER(draw_arrow) {
    qr::DrawArrow(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4));
}
QR_HANDLER(draw_button) {
    qr::DrawButton(R(a, 0), R(a, 1), R(a, 2), R(a, 3), B(a, 4));
}
QR_HANDLER(draw_healthbar) {
    qr::DrawHealthbar(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), I(a, 5), I(a, 6), I(a, 7),
                      I(a, 8), B(a, 9), B(a, 10));
}
QR_HANDLER(draw_point_color) {
    qr::DrawPointColor(R(a, 0), R(a, 1), I(a, 2));
}
QR_HANDLER(draw_line_color) {
    qr::DrawLineColor(R(a, 0), R(a, 1), R(a, 2), R(a, 3), I(a, 4), I(a, 5));
}
QR_HANDLER(draw_line_width_color) {
    qr::DrawLineWidthColor(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), I(a, 5), I(a, 6));
}
QR_HANDLER(draw_rectangle_color) {
    qr::DrawRectangleColor(R(a, 0), R(a, 1), R(a, 2), R(a, 3), I(a, 4), I(a, 5), I(a, 6), I(a, 7),
                           B(a, 8));
}
QR_HANDLER(draw_roundrect_color) {
    qr::DrawRoundrectColor(R(a, 0), R(a, 1), R(a, 2), R(a, 3), I(a, 4), I(a, 5), B(a, 6));
}
QR_HANDLER(draw_triangle_color) {
    qr::DrawTriangleColor(R(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), I(a, 6), I(a, 7),
                          I(a, 8), B(a, 9));
}
QR_HANDLER(draw_circle_color) {
    qr::DrawCircleColor(R(a, 0), R(a, 1), R(a, 2), I(a, 3), I(a, 4), B(a, 5));
}
QR_HANDLER(draw_ellipse_color) {
    qr::DrawEllipseColor(R(a, 0), R(a, 1), R(a, 2), R(a, 3), I(a, 4), I(a, 5), B(a, 6));
}

namespace {

TPathSampler& Sampler() {
    static TPathSampler sampler = nullptr;
    return sampler;
}

}  // namespace

QR_HANDLER(draw_path) {
    const CPath* path = Game().paths.Get(I(a, 0));
    if (!path) {
        ReportRuntimeError("Trying to drawn non-existing path.", false);
        return;
    }
    int64_t n = RealToInt64(path->length / 4);
    if (n <= 0 || !Sampler()) return;
    std::vector<double> xy(size_t(n + 1) * 2);
    double x0 = 0, y0 = 0;
    Sampler()(*path, 0, x0, y0);
    double dx = B(a, 3) ? 0 : R(a, 1) - x0, dy = B(a, 3) ? 0 : R(a, 2) - y0;
    for (int64_t i = 0; i <= n; ++i) {
        Sampler()(*path, double(i) / double(n), xy[size_t(i) * 2], xy[size_t(i) * 2 + 1]);
        xy[size_t(i) * 2] += dx;
        xy[size_t(i) * 2 + 1] += dy;
    }
    DrawPolyline(xy.data(), int32_t(n + 1));
}

QR_HANDLER(draw_primitive_begin) {
    qr::DrawPrimitiveBegin(I(a, 0));
}
QR_HANDLER(draw_primitive_begin_texture) {
    qr::DrawPrimitiveBeginTexture(I(a, 0), I(a, 1));
}
QR_HANDLER(draw_primitive_end) {
    qr::DrawPrimitiveEnd();
}
QR_HANDLER(draw_vertex) {
    qr::DrawVertex(R(a, 0), R(a, 1));
}
QR_HANDLER(draw_vertex_color) {
    qr::DrawVertexColor(R(a, 0), R(a, 1), I(a, 2), R(a, 3));
}
QR_HANDLER(draw_vertex_texture) {
    qr::DrawVertexTexture(R(a, 0), R(a, 1), R(a, 2), R(a, 3));
}
QR_HANDLER(draw_vertex_texture_color) {
    qr::DrawVertexTextureColor(R(a, 0), R(a, 1), R(a, 2), R(a, 3), I(a, 4), R(a, 5));
}

QR_HANDLER(sprite_get_texture) {
    if (const CSprite* spr = SpriteArg(a, "Trying to get texture from non-existing sprite.")) {
        Ret(result, SpriteTexture(*spr, SubImage(self, a)));
    }
}
QR_HANDLER(background_get_texture) {
    if (const CBackground* b =
            BackgroundArg(a, "Trying to get texture from non-existing background.")) {
        Ret(result, b->textureId);
    }
}
QR_HANDLER(texture_exists) {
    Ret(result, qr::TextureExists(I(a, 0)));
}
QR_HANDLER(texture_set_interpolation) {
    SetInterpolation(B(a, 0));
}
QR_HANDLER(texture_set_blending) {
    SetTextureBlending(B(a, 0));
}
QR_HANDLER(texture_set_repeat) {
    SetTextureRepeat(B(a, 0));
}
QR_HANDLER(texture_get_width) {
    Ret(result, TextureWidthFraction(I(a, 0)));
}
QR_HANDLER(texture_get_height) {
    Ret(result, TextureHeightFraction(I(a, 0)));
}
QR_HANDLER(texture_preload) {
    qr::TexturePreload(I(a, 0));
}
QR_HANDLER(texture_set_priority) {
    qr::TextureSetPriority(I(a, 0), I(a, 1));
}

// Sprites: (spr, subimg, ...), the arguments after the sub-image from index 2.
#define QR_SPRITE_HANDLER(name, engine, ...)          \
    QR_HANDLER(name) {                                \
        const CSprite* spr = SpriteArg(a, kNoSprite); \
        if (!spr) return;                             \
        int32_t sub = SubImage(self, a);              \
        qr::engine(*spr, sub, __VA_ARGS__);           \
    }

QR_SPRITE_HANDLER(draw_sprite, DrawSprite, R(a, 2), R(a, 3))
QR_SPRITE_HANDLER(draw_sprite_ext, DrawSpriteExt, R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6),
                  I(a, 7), R(a, 8))
QR_SPRITE_HANDLER(draw_sprite_stretched, DrawSpriteStretched, R(a, 2), R(a, 3), R(a, 4), R(a, 5))
QR_SPRITE_HANDLER(draw_sprite_stretched_ext, DrawSpriteStretchedExt, R(a, 2), R(a, 3), R(a, 4),
                  R(a, 5), I(a, 6), R(a, 7))
QR_SPRITE_HANDLER(draw_sprite_part, DrawSpritePart, R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6),
                  R(a, 7))
QR_SPRITE_HANDLER(draw_sprite_part_ext, DrawSpritePartExt, R(a, 2), R(a, 3), R(a, 4), R(a, 5),
                  R(a, 6), R(a, 7), R(a, 8), R(a, 9), I(a, 10), R(a, 11))
QR_SPRITE_HANDLER(draw_sprite_general, DrawSpriteGeneral, R(a, 2), R(a, 3), R(a, 4), R(a, 5),
                  R(a, 6), R(a, 7), R(a, 8), R(a, 9), R(a, 10), I(a, 11), I(a, 12), I(a, 13),
                  I(a, 14), R(a, 15))
QR_SPRITE_HANDLER(draw_sprite_tiled, DrawSpriteTiled, R(a, 2), R(a, 3), RoomWidth(), RoomHeight())
QR_SPRITE_HANDLER(draw_sprite_tiled_ext, DrawSpriteTiledExt, R(a, 2), R(a, 3), R(a, 4), R(a, 5),
                  I(a, 6), R(a, 7), RoomWidth(), RoomHeight())

// Backgrounds: (back, ...), the arguments after the background from index 1.
#define QR_BACKGROUND_HANDLER(name, engine, ...)                   \
    QR_HANDLER(name) {                                             \
        const CBackground* back = BackgroundArg(a, kNoBackground); \
        if (back) qr::engine(*back, __VA_ARGS__);                  \
    }

QR_BACKGROUND_HANDLER(draw_background, DrawBackground, R(a, 1), R(a, 2))
QR_BACKGROUND_HANDLER(draw_background_ext, DrawBackgroundExt, R(a, 1), R(a, 2), R(a, 3), R(a, 4),
                      R(a, 5), I(a, 6), R(a, 7))
QR_BACKGROUND_HANDLER(draw_background_stretched, DrawBackgroundStretched, R(a, 1), R(a, 2), R(a, 3),
                      R(a, 4))
QR_BACKGROUND_HANDLER(draw_background_stretched_ext, DrawBackgroundStretchedExt, R(a, 1), R(a, 2),
                      R(a, 3), R(a, 4), I(a, 5), R(a, 6))
QR_BACKGROUND_HANDLER(draw_background_part, DrawBackgroundPart, R(a, 1), R(a, 2), R(a, 3), R(a, 4),
                      R(a, 5), R(a, 6))
QR_BACKGROUND_HANDLER(draw_background_part_ext, DrawBackgroundPartExt, R(a, 1), R(a, 2), R(a, 3),
                      R(a, 4), R(a, 5), R(a, 6), R(a, 7), R(a, 8), I(a, 9), R(a, 10))
QR_BACKGROUND_HANDLER(draw_background_general, DrawBackgroundGeneral, R(a, 1), R(a, 2), R(a, 3),
                      R(a, 4), R(a, 5), R(a, 6), R(a, 7), R(a, 8), R(a, 9), I(a, 10), I(a, 11),
                      I(a, 12), I(a, 13), R(a, 14))
QR_BACKGROUND_HANDLER(draw_background_tiled, DrawBackgroundTiled, R(a, 1), R(a, 2), RoomWidth(),
                      RoomHeight())
QR_BACKGROUND_HANDLER(draw_background_tiled_ext, DrawBackgroundTiledExt, R(a, 1), R(a, 2), R(a, 3),
                      R(a, 4), I(a, 5), R(a, 6), RoomWidth(), RoomHeight())

}  // namespace qr::fn

namespace qr {

void SetPathSampler(TPathSampler sampler) {
    fn::Sampler() = sampler;
}

}  // namespace qr
