// The graphics family: surfaces.
#include <cmath>
#include <numbers>

#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Hooks.h"
#include "lang/Code_Error.h"
#include "lang/Code_Secure.h"
#include "lang/Function_Args.h"

namespace qr {

namespace {

// Gives scripts surfaces: creating and freeing them, choosing the drawing target, drawing them as
// textures, saving them and copying between them. The drawing, saving, pixel and copying handlers
// go through SurfaceArg, which reports a missing surface and yields -1, and they stop on that.
// Drawing then works on the texture index, while saving and reading a pixel go through a bitmap
// grabbed from the surface. The plain getters pass the index on without a report.
#define QR_HANDLER(name) \
    void name(CInstance* self, CInstance* other, int argc, RValue* a, RValue& result)

// Scripts give angles in degrees while the texture functions get radians: 90 becomes about 1.5708.
constexpr double kRadians = std::numbers::pi / 180.0;

// The texture of the surface in argument 0, or -1 after reporting.
int32_t SurfaceArg(const RValue* a) {
    if (!qr::SurfaceExists(ArgInt(a[0]))) {
        ReportRuntimeError("Trying to use non-existing surface.", false);
        // Callers test for a value below 0, so 0 remains a usable texture index.
        return -1;
    }
    return qr::SurfaceTexture(ArgInt(a[0]));
}

// Shared by both save handlers. The checks run in a fixed order, secure mode, surface, then empty
// name, so at most one of them speaks up for a call.
void Save(const RValue* a, int32_t x, int32_t y, int32_t w, int32_t h) {
    const std::string name = a[1].String();
    if (SecureModeRefuses(name, "In secure mode you cannot save surface to file " + name)) return;
    if (SurfaceArg(a) < 0) return;
    if (name.empty()) {
        ReportRuntimeError("Trying to save surface to empty image file name.", false);
        return;
    }
    // When the grab yields no bitmap, no file is written and nothing is reported here.
    if (std::optional<TBitmap32> bmp = GrabSurface(ArgInt(a[0]), x, y, w, h)) {
        SaveGrabbed(ArgText(a[1]), std::move(*bmp));
    }
}

// Turns a wanted size into scale factors: a surface 64 wide drawn at width 160 is scaled by 2.5.
void Stretched(const RValue* a, int32_t colour, double alpha) {
    int32_t tex = SurfaceArg(a);
    int32_t sw = SurfaceWidth(ArgInt(a[0])), sh = SurfaceHeight(ArgInt(a[0]));
    double w = ArgReal(a[3]), h = ArgReal(a[4]);
    // Ends the call for a missing surface and keeps the divisions below away from zero. A zero or
    // negative wanted size draws nothing rather than a mirrored image.
    if (tex < 0 || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    DrawTextureExt(tex, colour, 0, 0, ArgReal(a[1]), ArgReal(a[2]), w / sw, h / sh, 0, alpha);
}

QR_HANDLER(surface_create) {
    ResultReal(result, qr::SurfaceCreate(ArgInt(a[0]), ArgInt(a[1])));
}
QR_HANDLER(surface_free) {
    qr::SurfaceFree(ArgInt(a[0]));
}
QR_HANDLER(surface_exists) {
    ResultReal(result, qr::SurfaceExists(ArgInt(a[0])));
}
QR_HANDLER(surface_get_width) {
    ResultReal(result, SurfaceWidth(ArgInt(a[0])));
}
QR_HANDLER(surface_get_height) {
    ResultReal(result, SurfaceHeight(ArgInt(a[0])));
}
QR_HANDLER(surface_get_texture) {
    ResultReal(result, SurfaceTexture(ArgInt(a[0])));
}
QR_HANDLER(surface_set_target) {
    ResultReal(result, qr::SurfaceSetTarget(ArgInt(a[0])));
}
QR_HANDLER(surface_reset_target) {
    ResultReal(result, qr::SurfaceResetTarget());
}

QR_HANDLER(draw_surface) {
    int32_t tex = SurfaceArg(a);
    if (tex >= 0) DrawTexture(tex, ArgReal(a[1]), ArgReal(a[2]));
}
QR_HANDLER(draw_surface_ext) {
    int32_t tex = SurfaceArg(a);
    if (tex < 0) return;
    // The engine takes the colour second although the script passes it at a[6], so the indexes do
    // not run in order.
    DrawTextureExt(tex, ArgInt(a[6]), 0, 0, ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]),
                   ArgReal(a[4]), ArgReal(a[5]) * kRadians, ArgReal(a[7]));
}
QR_HANDLER(draw_surface_stretched) {
    // White at full alpha leaves the surface's own colours unchanged.
    Stretched(a, 0xFFFFFF, 1);
}
QR_HANDLER(draw_surface_stretched_ext) {
    Stretched(a, ArgInt(a[5]), ArgReal(a[6]));
}
QR_HANDLER(draw_surface_part) {
    int32_t tex = SurfaceArg(a);
    if (tex < 0) return;
    DrawTexturePart(tex, 0xFFFFFF, ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
                    ArgReal(a[5]), ArgReal(a[6]), 1, 1, 0, 1);
}
QR_HANDLER(draw_surface_part_ext) {
    int32_t tex = SurfaceArg(a);
    if (tex < 0) return;
    DrawTexturePart(tex, ArgInt(a[9]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
                    ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]), ArgReal(a[8]), 0, ArgReal(a[10]));
}
QR_HANDLER(draw_surface_general) {
    int32_t tex = SurfaceArg(a);
    if (tex < 0) return;
    // The four corner colours move from a[10] to a[13] up to the front; the angle at a[9] is in
    // degrees.
    DrawTextureGeneral(tex, ArgInt(a[10]), ArgInt(a[11]), ArgInt(a[12]), ArgInt(a[13]),
                       ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]),
                       ArgReal(a[6]), ArgReal(a[7]), ArgReal(a[8]), ArgReal(a[9]) * kRadians,
                       ArgReal(a[14]));
}
QR_HANDLER(draw_surface_tiled) {
    int32_t tex = SurfaceArg(a);
    if (tex < 0) return;
    // The room size bounds the tiling and is fetched on each call.
    DrawTextureTiled(tex, true, true, 0xFFFFFF, 0, 0, ArgReal(a[1]), ArgReal(a[2]), 1, 1, 0, 0,
                     HookRoomWidth(), HookRoomHeight(), 1);
}
QR_HANDLER(draw_surface_tiled_ext) {
    int32_t tex = SurfaceArg(a);
    if (tex < 0) return;
    DrawTextureTiled(tex, true, true, ArgInt(a[5]), 0, 0, ArgReal(a[1]), ArgReal(a[2]),
                     ArgReal(a[3]), ArgReal(a[4]), 0, 0, HookRoomWidth(), HookRoomHeight(),
                     ArgReal(a[6]));
}

QR_HANDLER(surface_save) {
    // The size is read before Save checks the surface, but Save returns before using it if the
    // surface is missing.
    Save(a, 0, 0, SurfaceWidth(ArgInt(a[0])), SurfaceHeight(ArgInt(a[0])));
}
QR_HANDLER(surface_save_part) {
    Save(a, ArgInt(a[2]), ArgInt(a[3]), ArgInt(a[4]), ArgInt(a[5]));
}

QR_HANDLER(surface_getpixel) {
    // For a missing surface or a failed grab, result is left unwritten.
    if (SurfaceArg(a) < 0) return;
    std::optional<TBitmap32> bmp = GrabSurface(ArgInt(a[0]), ArgInt(a[1]), ArgInt(a[2]), 1, 1);
    if (!bmp) return;
    const uint8_t* px = bmp->pixels.data();
    // Reverses the byte order, so byte 2 ends up lowest: bytes 0, 128, 255 give 255 + 128 * 256 =
    // 33023. Only these three bytes count.
    ResultReal(result, px[2] | (px[1] << 8) | (px[0] << 16));
}

QR_HANDLER(surface_copy) {
    // Shifting by 3 makes SurfaceArg check the source index in a[3]. If the destination is already
    // missing, the source is not checked.
    if (SurfaceArg(a) < 0 || SurfaceArg(a + 3) < 0) return;
    // Copies the whole source, from its corner at 0, 0 to its full size.
    qr::SurfaceCopyPart(ArgInt(a[0]), ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3]), 0, 0,
                        SurfaceWidth(ArgInt(a[3])), SurfaceHeight(ArgInt(a[3])));
}
QR_HANDLER(surface_copy_part) {
    if (SurfaceArg(a) < 0 || SurfaceArg(a + 3) < 0) return;
    qr::SurfaceCopyPart(ArgInt(a[0]), ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3]), ArgInt(a[4]),
                        ArgInt(a[5]), ArgInt(a[6]), ArgInt(a[7]));
}

constexpr RFunctionBinding kBindings[] = {
    {"surface_create", surface_create},
    {"surface_free", surface_free},
    {"surface_exists", surface_exists},
    {"surface_get_width", surface_get_width},
    {"surface_get_height", surface_get_height},
    {"surface_get_texture", surface_get_texture},
    {"surface_set_target", surface_set_target},
    {"surface_reset_target", surface_reset_target},
    {"draw_surface", draw_surface},
    {"draw_surface_ext", draw_surface_ext},
    {"draw_surface_stretched", draw_surface_stretched},
    {"draw_surface_stretched_ext", draw_surface_stretched_ext},
    {"draw_surface_part", draw_surface_part},
    {"draw_surface_part_ext", draw_surface_part_ext},
    {"draw_surface_general", draw_surface_general},
    {"draw_surface_tiled", draw_surface_tiled},
    {"draw_surface_tiled_ext", draw_surface_tiled_ext},
    {"surface_save", surface_save},
    {"surface_save_part", surface_save_part},
    {"surface_getpixel", surface_getpixel},
    {"surface_copy", surface_copy},
    {"surface_copy_part", surface_copy_part},
};

}  // namespace

RBindingTable SurfaceBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
