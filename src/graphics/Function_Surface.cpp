// The graphics family: surfaces.
#include <cmath>
#include <numbers>

#include "graphics/Function_Args.h"
#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_D3D.h"
#include "lang/Code_Error.h"
#include "lang/Code_Secure.h"

namespace qr::fn {

#define QR_HANDLER(name) \
    void name(CInstance* self, CInstance* other, int argc, RValue* a, RValue& result)

namespace {

constexpr double kRadians = std::numbers::pi / 180.0;

// The texture of the surface in argument 0, or -1 after reporting.
int32_t SurfaceArg(const RValue* a) {
    if (!qr::surface_exists(I(a, 0))) {
        ReportRuntimeError("Trying to use non-existing surface.", false);
        return -1;
    }
    return qr::surface_texture(I(a, 0));
}

void Save(const RValue* a, int32_t x, int32_t y, int32_t w, int32_t h) {
    const std::string name = a[1].String();
    if (SecureModeRefuses(name, "In secure mode you cannot save surface to file " + name)) return;
    if (SurfaceArg(a) < 0) return;
    if (name.empty()) {
        ReportRuntimeError("Trying to save surface to empty image file name.", false);
        return;
    }
    if (std::optional<TBitmap32> bmp = grab_surface(I(a, 0), x, y, w, h)) {
        save_grabbed(a[1].Str(), std::move(*bmp));
    }
}

void Stretched(const RValue* a, int32_t colour, double alpha) {
    int32_t tex = SurfaceArg(a);
    int32_t sw = surface_width(I(a, 0)), sh = surface_height(I(a, 0));
    double w = R(a, 3), h = R(a, 4);
    if (tex < 0 || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    draw_texture_ext(tex, colour, 0, 0, R(a, 1), R(a, 2), w / sw, h / sh, 0, alpha);
}

}  // namespace

QR_HANDLER(surface_create) {
    Ret(result, qr::surface_create(I(a, 0), I(a, 1)));
}
QR_HANDLER(surface_free) {
    qr::surface_free(I(a, 0));
}
QR_HANDLER(surface_exists) {
    Ret(result, qr::surface_exists(I(a, 0)));
}
QR_HANDLER(surface_get_width) {
    Ret(result, surface_width(I(a, 0)));
}
QR_HANDLER(surface_get_height) {
    Ret(result, surface_height(I(a, 0)));
}
QR_HANDLER(surface_get_texture) {
    Ret(result, surface_texture(I(a, 0)));
}
QR_HANDLER(surface_set_target) {
    Ret(result, qr::surface_set_target(I(a, 0)));
}
QR_HANDLER(surface_reset_target) {
    Ret(result, qr::surface_reset_target());
}

QR_HANDLER(draw_surface) {
    int32_t tex = SurfaceArg(a);
    if (tex >= 0) draw_texture(tex, R(a, 1), R(a, 2));
}
QR_HANDLER(draw_surface_ext) {
    int32_t tex = SurfaceArg(a);
    if (tex < 0) return;
    draw_texture_ext(tex, I(a, 6), 0, 0, R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5) * kRadians,
                     R(a, 7));
}
QR_HANDLER(draw_surface_stretched) {
    Stretched(a, 0xFFFFFF, 1);
}
QR_HANDLER(draw_surface_stretched_ext) {
    Stretched(a, I(a, 5), R(a, 6));
}
QR_HANDLER(draw_surface_part) {
    int32_t tex = SurfaceArg(a);
    if (tex < 0) return;
    draw_texture_part(tex, 0xFFFFFF, R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), 1, 1, 0,
                      1);
}
QR_HANDLER(draw_surface_part_ext) {
    int32_t tex = SurfaceArg(a);
    if (tex < 0) return;
    draw_texture_part(tex, I(a, 9), R(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), R(a, 6), R(a, 7),
                      R(a, 8), 0, R(a, 10));
}
QR_HANDLER(draw_surface_general) {
    int32_t tex = SurfaceArg(a);
    if (tex < 0) return;
    draw_texture_general(tex, I(a, 10), I(a, 11), I(a, 12), I(a, 13), R(a, 1), R(a, 2), R(a, 3),
                         R(a, 4), R(a, 5), R(a, 6), R(a, 7), R(a, 8), R(a, 9) * kRadians, R(a, 14));
}
QR_HANDLER(draw_surface_tiled) {
    int32_t tex = SurfaceArg(a);
    if (tex < 0) return;
    draw_texture_tiled(tex, true, true, 0xFFFFFF, 0, 0, R(a, 1), R(a, 2), 1, 1, 0, 0, RoomWidth(),
                       RoomHeight(), 1);
}
QR_HANDLER(draw_surface_tiled_ext) {
    int32_t tex = SurfaceArg(a);
    if (tex < 0) return;
    draw_texture_tiled(tex, true, true, I(a, 5), 0, 0, R(a, 1), R(a, 2), R(a, 3), R(a, 4), 0, 0,
                       RoomWidth(), RoomHeight(), R(a, 6));
}

QR_HANDLER(surface_save) {
    Save(a, 0, 0, surface_width(I(a, 0)), surface_height(I(a, 0)));
}
QR_HANDLER(surface_save_part) {
    Save(a, I(a, 2), I(a, 3), I(a, 4), I(a, 5));
}

QR_HANDLER(surface_getpixel) {
    if (SurfaceArg(a) < 0) return;
    std::optional<TBitmap32> bmp = grab_surface(I(a, 0), I(a, 1), I(a, 2), 1, 1);
    if (!bmp) return;
    const uint8_t* px = bmp->pixels.data();
    Ret(result, px[2] | (px[1] << 8) | (px[0] << 16));
}

QR_HANDLER(surface_copy) {
    if (SurfaceArg(a) < 0 || SurfaceArg(a + 3) < 0) return;
    qr::surface_copy_part(I(a, 0), I(a, 1), I(a, 2), I(a, 3), 0, 0, surface_width(I(a, 3)),
                          surface_height(I(a, 3)));
}
QR_HANDLER(surface_copy_part) {
    if (SurfaceArg(a) < 0 || SurfaceArg(a + 3) < 0) return;
    qr::surface_copy_part(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), I(a, 6), I(a, 7));
}

}  // namespace qr::fn
