// The graphics family: drawing state, shapes, user primitives, textures,
// sprites and backgrounds.
#include <cmath>
#include <vector>

#include "data/Game_Data.h"
#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Draw.h"
#include "graphics/Graphics_Hooks.h"
#include "lang/Code_Error.h"
#include "lang/Function_Args.h"

namespace qr {

namespace {

// Connects script calls to the drawing engine. Each handler unpacks its arguments by position,
// converts them and passes them to a qr:: function, writing result only when there is a value to
// hand back. Handlers that name a sprite, background or path first look the index up in Game(),
// and report and stop when nothing is there. Most sprite and background handlers are generated by
// two macros around that lookup. The handlers do not consult argc, so the caller has to supply as
// many arguments as the highest index read. kBindings pairs script names with handlers, and
// DrawBindings hands the table out.
#define QR_HANDLER(name) \
    void name(CInstance* self, CInstance* other, int argc, RValue* a, RValue& result)

// Kept out of line and marked cold, so the compiler treats branches leading here as unlikely and
// the lookups inlined into many handlers stay small. It returns normally, so callers still have to
// deal with the null pointer.
[[gnu::noinline, gnu::cold]] void ReportMissing(const char* message) {
    ReportRuntimeError(message, false);
}

// Inline: every sprite handler starts here; only the report is out of line.
inline const CSprite* SpriteArg(const RValue* a, const char* message) {
    // The pointer is borrowed from the game's sprite list and is used only for the length of the
    // call. It comes back null after the report, and each caller must test it before
    // dereferencing.
    const CSprite* spr = Game().sprites.Get(ArgInt(a[0]));
    if (!spr) ReportMissing(message);
    return spr;
}

// Follows the same contract as SpriteArg for the background list: only a[0] is read, and null
// comes back once the message has been reported.
const CBackground* BackgroundArg(const RValue* a, const char* message) {
    const CBackground* back = Game().backgrounds.Get(ArgInt(a[0]));
    if (!back) ReportMissing(message);
    return back;
}

// Shared by the handlers that the two macros generate; the texture getters pass their own wording
// instead.
constexpr const char* kNoSprite = "Trying to draw non-existing sprite.";
constexpr const char* kNoBackground = "Trying to draw non-existing background.";

// Floors before narrowing, so an image_index of 2.75 selects sub-image 2. The value is not limited
// to the sprite's number of sub-images here.
[[gnu::noinline]] int32_t CurrentImage(CInstance* self) {
    return int32_t(RealFloor64(HookImageIndex(self)));
}

// A sub-image below 0 is the calling instance's current one.
inline int32_t SubImage(CInstance* self, const RValue* a) {
    // Zero counts as an explicit choice; only negative values fall back. With an image_index of
    // 3.6, passing -1 gives 3, while passing 0 gives 0. Large values go on to the engine function
    // as they are.
    int32_t k = ArgInt(a[1]);
    return k >= 0 ? k : CurrentImage(self);
}

// Leaves result untouched, as do the other handlers that only act. What the script then receives
// is whatever the caller put into result beforehand.
QR_HANDLER(draw_set_color) {
    qr::DrawSetColor(ArgInt(a[0]));
}
QR_HANDLER(draw_set_alpha) {
    qr::DrawSetAlpha(ArgReal(a[0]));
}
QR_HANDLER(draw_get_color) {
    ResultReal(result, qr::DrawGetColor());
}
QR_HANDLER(draw_get_alpha) {
    ResultReal(result, qr::DrawGetAlpha());
}
QR_HANDLER(draw_set_blend_mode) {
    qr::DrawSetBlendMode(ArgInt(a[0]));
}
QR_HANDLER(draw_set_blend_mode_ext) {
    qr::DrawSetBlendModeExt(ArgInt(a[0]), ArgInt(a[1]));
}
QR_HANDLER(draw_clear) {
    qr::DrawClear(ArgInt(a[0]));
}
QR_HANDLER(draw_clear_alpha) {
    qr::DrawClearAlpha(ArgInt(a[0]), ArgReal(a[1]));
}
QR_HANDLER(draw_set_circle_precision) {
    qr::DrawSetCirclePrecision(ArgInt(a[0]));
}

QR_HANDLER(draw_point) {
    qr::DrawPoint(ArgReal(a[0]), ArgReal(a[1]));
}
QR_HANDLER(draw_line) {
    qr::DrawLine(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]));
}
QR_HANDLER(draw_line_width) {
    qr::DrawLineWidth(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]));
}
QR_HANDLER(draw_rectangle) {
    qr::DrawRectangle(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgFlag(a[4]));
}
QR_HANDLER(draw_roundrect) {
    qr::DrawRoundrect(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgFlag(a[4]));
}
// Six reals form three x, y pairs, with the flag behind them at a[6]. The order must match the
// engine function's parameters, because neighbouring reals could be swapped without a compile
// error.
QR_HANDLER(draw_triangle) {
    qr::DrawTriangle(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
                     ArgReal(a[5]), ArgFlag(a[6]));
}
QR_HANDLER(draw_circle) {
    qr::DrawCircle(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgFlag(a[3]));
}
QR_HANDLER(draw_ellipse) {
    qr::DrawEllipse(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgFlag(a[4]));
}
QR_HANDLER(draw_arrow) {
    qr::DrawArrow(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]));
}
QR_HANDLER(draw_button) {
    qr::DrawButton(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgFlag(a[4]));
}
// The arguments fall into three groups by conversion: five reals, four integers from a[5], then
// two flags from a[9]. Using the wrong conversion at an index would still compile, so check
// indexes and conversions together when changing this.
QR_HANDLER(draw_healthbar) {
    qr::DrawHealthbar(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
                      ArgInt(a[5]), ArgInt(a[6]), ArgInt(a[7]), ArgInt(a[8]), ArgFlag(a[9]),
                      ArgFlag(a[10]));
}
// The colour variants keep the leading coordinates of their plain counterparts and take integer
// colours after them as arguments of the call.
QR_HANDLER(draw_point_color) {
    qr::DrawPointColor(ArgReal(a[0]), ArgReal(a[1]), ArgInt(a[2]));
}
QR_HANDLER(draw_line_color) {
    qr::DrawLineColor(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgInt(a[4]),
                      ArgInt(a[5]));
}
QR_HANDLER(draw_line_width_color) {
    qr::DrawLineWidthColor(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]),
                           ArgReal(a[4]), ArgInt(a[5]), ArgInt(a[6]));
}
// Four colours sit between the coordinates and the flag, which therefore moves from a[4] in
// draw_rectangle to a[8] here. The rounded and elliptic variants take two colours, so their flag
// is at a[6].
QR_HANDLER(draw_rectangle_color) {
    qr::DrawRectangleColor(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgInt(a[4]),
                           ArgInt(a[5]), ArgInt(a[6]), ArgInt(a[7]), ArgFlag(a[8]));
}
QR_HANDLER(draw_roundrect_color) {
    qr::DrawRoundrectColor(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgInt(a[4]),
                           ArgInt(a[5]), ArgFlag(a[6]));
}
QR_HANDLER(draw_triangle_color) {
    qr::DrawTriangleColor(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
                          ArgReal(a[5]), ArgInt(a[6]), ArgInt(a[7]), ArgInt(a[8]), ArgFlag(a[9]));
}
QR_HANDLER(draw_circle_color) {
    qr::DrawCircleColor(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgInt(a[3]), ArgInt(a[4]),
                        ArgFlag(a[5]));
}
QR_HANDLER(draw_ellipse_color) {
    qr::DrawEllipseColor(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]), ArgInt(a[4]),
                         ArgInt(a[5]), ArgFlag(a[6]));
}

// Approximates the path by a polyline through evenly spaced samples. With a[3] set the path is
// drawn where it lies; otherwise it is shifted so that its start lands on (a[1], a[2]).
QR_HANDLER(draw_path) {
    const CPath* path = Game().paths.Get(ArgInt(a[0]));
    if (!path) {
        ReportRuntimeError("Trying to drawn non-existing path.", false);
        return;
    }
    // One segment for about every 4 units of length: a path of length 100 gives 25 segments and so
    // 26 points.
    int64_t n = RealToInt64(path->length / 4);
    // The sampler is a hook that may be unset, in which case nothing is drawn.
    const auto sample = GraphicsHooks().samplePath;
    // This must come before the buffer and the loop: n is the divisor of the sample position, and
    // a negative count would give a nonsensical buffer size. A path too short for one segment
    // draws nothing, without a report.
    if (n <= 0 || !sample) return;
    // Holds x and y interleaved, with one point more than there are segments because both ends are
    // included. For n = 25 that is 52 doubles.
    std::vector<double> xy(size_t(n + 1) * 2);
    double x0 = 0, y0 = 0;
    // The start has to be known before the loop, since the offset applied to every point is
    // derived from it.
    sample(*path, 0, x0, y0);
    // For a path starting at (32, 64) and arguments (100, 100), the offset is (68, 36). With the
    // flag set, both offsets are 0 and a[1] and a[2] have no effect.
    double dx = ArgFlag(a[3]) ? 0 : ArgReal(a[1]) - x0, dy = ArgFlag(a[3]) ? 0 : ArgReal(a[2]) - y0;
    for (int64_t i = 0; i <= n; ++i) {
        // Dividing as doubles makes the position run from 0 to exactly 1. Integer division would
        // give 0 for every point but the last. The sampler writes straight into the two slots of
        // point i, so the offset is added afterwards.
        sample(*path, double(i) / double(n), xy[size_t(i) * 2], xy[size_t(i) * 2 + 1]);
        xy[size_t(i) * 2] += dx;
        xy[size_t(i) * 2 + 1] += dy;
    }
    // The count is in points, not doubles, and so is half the size of xy.
    DrawPolyline(xy.data(), int32_t(n + 1));
}

// Begin, vertex and end calls arrive as separate handlers, and none of them keeps a vertex list
// here. Whatever joins them into one primitive lives behind the qr:: functions.
QR_HANDLER(draw_primitive_begin) {
    qr::DrawPrimitiveBegin(ArgInt(a[0]));
}
QR_HANDLER(draw_primitive_begin_texture) {
    qr::DrawPrimitiveBeginTexture(ArgInt(a[0]), ArgInt(a[1]));
}
QR_HANDLER(draw_primitive_end) {
    qr::DrawPrimitiveEnd();
}
QR_HANDLER(draw_vertex) {
    qr::DrawVertex(ArgReal(a[0]), ArgReal(a[1]));
}
QR_HANDLER(draw_vertex_color) {
    qr::DrawVertexColor(ArgReal(a[0]), ArgReal(a[1]), ArgInt(a[2]), ArgReal(a[3]));
}
QR_HANDLER(draw_vertex_texture) {
    qr::DrawVertexTexture(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]));
}
// The two extra reals come between the position and the colour, so the colour moves from a[2] in
// draw_vertex_color to a[4], and the closing real from a[3] to a[5].
QR_HANDLER(draw_vertex_texture_color) {
    qr::DrawVertexTextureColor(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]),
                               ArgInt(a[4]), ArgReal(a[5]));
}

// The sub-image follows the same rule as in the drawing handlers, so a negative a[1] asks for the
// calling instance's current one. For a missing sprite the error is reported and result is not
// written.
QR_HANDLER(sprite_get_texture) {
    if (const CSprite* spr = SpriteArg(a, "Trying to get texture from non-existing sprite.")) {
        ResultReal(result, SpriteTexture(*spr, SubImage(self, a)));
    }
}
QR_HANDLER(background_get_texture) {
    if (const CBackground* b =
            BackgroundArg(a, "Trying to get texture from non-existing background.")) {
        // A background has no sub-images, so the id stored in the resource is the answer and only
        // a[0] is read.
        ResultReal(result, b->textureId);
    }
}
QR_HANDLER(texture_exists) {
    ResultReal(result, qr::TextureExists(ArgInt(a[0])));
}
QR_HANDLER(texture_set_interpolation) {
    SetInterpolation(ArgFlag(a[0]));
}
QR_HANDLER(texture_set_blending) {
    SetTextureBlending(ArgFlag(a[0]));
}
QR_HANDLER(texture_set_repeat) {
    SetTextureRepeat(ArgFlag(a[0]));
}
// The texture handlers take a texture index rather than a sprite or background index, such as the
// one sprite_get_texture returns. Judging that index is left to the function called.
QR_HANDLER(texture_get_width) {
    ResultReal(result, TextureWidthFraction(ArgInt(a[0])));
}
QR_HANDLER(texture_get_height) {
    ResultReal(result, TextureHeightFraction(ArgInt(a[0])));
}
QR_HANDLER(texture_preload) {
    qr::TexturePreload(ArgInt(a[0]));
}
QR_HANDLER(texture_set_priority) {
    qr::TextureSetPriority(ArgInt(a[0]), ArgInt(a[1]));
}

// Sprites: (spr, subimg, ...), the arguments after the sub-image from index 2.
#define QR_SPRITE_HANDLER(name, engine, ...)          \
    QR_HANDLER(name) {                                \
        const CSprite* spr = SpriteArg(a, kNoSprite); \
        if (!spr) return;                             \
        int32_t sub = SubImage(self, a);              \
        qr::engine(*spr, sub, __VA_ARGS__);           \
    }

// The macro pastes the trailing arguments into the handler's body, where a is the handler's own
// parameter. They are evaluated only after the sprite was found, so a missing one is reported and
// nothing else is read. The list must not be empty, or the expansion would end in a stray comma.
// The tiled variants append the room size, fetched anew on every call, which the script does not
// pass.
QR_SPRITE_HANDLER(draw_sprite, DrawSprite, ArgReal(a[2]), ArgReal(a[3]))
QR_SPRITE_HANDLER(draw_sprite_ext, DrawSpriteExt, ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
                  ArgReal(a[5]), ArgReal(a[6]), ArgInt(a[7]), ArgReal(a[8]))
QR_SPRITE_HANDLER(draw_sprite_stretched, DrawSpriteStretched, ArgReal(a[2]), ArgReal(a[3]),
                  ArgReal(a[4]), ArgReal(a[5]))
QR_SPRITE_HANDLER(draw_sprite_stretched_ext, DrawSpriteStretchedExt, ArgReal(a[2]), ArgReal(a[3]),
                  ArgReal(a[4]), ArgReal(a[5]), ArgInt(a[6]), ArgReal(a[7]))
QR_SPRITE_HANDLER(draw_sprite_part, DrawSpritePart, ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]),
                  ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]))
QR_SPRITE_HANDLER(draw_sprite_part_ext, DrawSpritePartExt, ArgReal(a[2]), ArgReal(a[3]),
                  ArgReal(a[4]), ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]), ArgReal(a[8]),
                  ArgReal(a[9]), ArgInt(a[10]), ArgReal(a[11]))
QR_SPRITE_HANDLER(draw_sprite_general, DrawSpriteGeneral, ArgReal(a[2]), ArgReal(a[3]),
                  ArgReal(a[4]), ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]), ArgReal(a[8]),
                  ArgReal(a[9]), ArgReal(a[10]), ArgInt(a[11]), ArgInt(a[12]), ArgInt(a[13]),
                  ArgInt(a[14]), ArgReal(a[15]))
QR_SPRITE_HANDLER(draw_sprite_tiled, DrawSpriteTiled, ArgReal(a[2]), ArgReal(a[3]), HookRoomWidth(),
                  HookRoomHeight())
QR_SPRITE_HANDLER(draw_sprite_tiled_ext, DrawSpriteTiledExt, ArgReal(a[2]), ArgReal(a[3]),
                  ArgReal(a[4]), ArgReal(a[5]), ArgInt(a[6]), ArgReal(a[7]), HookRoomWidth(),
                  HookRoomHeight())

// Backgrounds: (back, ...), the arguments after the background from index 1.
#define QR_BACKGROUND_HANDLER(name, engine, ...)                   \
    QR_HANDLER(name) {                                             \
        const CBackground* back = BackgroundArg(a, kNoBackground); \
        if (back) qr::engine(*back, __VA_ARGS__);                  \
    }

QR_BACKGROUND_HANDLER(draw_background, DrawBackground, ArgReal(a[1]), ArgReal(a[2]))
QR_BACKGROUND_HANDLER(draw_background_ext, DrawBackgroundExt, ArgReal(a[1]), ArgReal(a[2]),
                      ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), ArgInt(a[6]), ArgReal(a[7]))
QR_BACKGROUND_HANDLER(draw_background_stretched, DrawBackgroundStretched, ArgReal(a[1]),
                      ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]))
QR_BACKGROUND_HANDLER(draw_background_stretched_ext, DrawBackgroundStretchedExt, ArgReal(a[1]),
                      ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), ArgInt(a[5]), ArgReal(a[6]))
QR_BACKGROUND_HANDLER(draw_background_part, DrawBackgroundPart, ArgReal(a[1]), ArgReal(a[2]),
                      ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), ArgReal(a[6]))
QR_BACKGROUND_HANDLER(draw_background_part_ext, DrawBackgroundPartExt, ArgReal(a[1]), ArgReal(a[2]),
                      ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]),
                      ArgReal(a[8]), ArgInt(a[9]), ArgReal(a[10]))
QR_BACKGROUND_HANDLER(draw_background_general, DrawBackgroundGeneral, ArgReal(a[1]), ArgReal(a[2]),
                      ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]),
                      ArgReal(a[8]), ArgReal(a[9]), ArgInt(a[10]), ArgInt(a[11]), ArgInt(a[12]),
                      ArgInt(a[13]), ArgReal(a[14]))
QR_BACKGROUND_HANDLER(draw_background_tiled, DrawBackgroundTiled, ArgReal(a[1]), ArgReal(a[2]),
                      HookRoomWidth(), HookRoomHeight())
QR_BACKGROUND_HANDLER(draw_background_tiled_ext, DrawBackgroundTiledExt, ArgReal(a[1]),
                      ArgReal(a[2]), ArgReal(a[3]), ArgReal(a[4]), ArgInt(a[5]), ArgReal(a[6]),
                      HookRoomWidth(), HookRoomHeight())

constexpr RFunctionBinding kBindings[] = {
    {"draw_set_color", draw_set_color},
    {"draw_set_alpha", draw_set_alpha},
    {"draw_get_color", draw_get_color},
    {"draw_get_alpha", draw_get_alpha},
    {"draw_set_blend_mode", draw_set_blend_mode},
    {"draw_set_blend_mode_ext", draw_set_blend_mode_ext},
    {"draw_clear", draw_clear},
    {"draw_clear_alpha", draw_clear_alpha},
    {"draw_point", draw_point},
    {"draw_line", draw_line},
    {"draw_line_width", draw_line_width},
    {"draw_rectangle", draw_rectangle},
    {"draw_roundrect", draw_roundrect},
    {"draw_triangle", draw_triangle},
    {"draw_circle", draw_circle},
    {"draw_ellipse", draw_ellipse},
    {"draw_arrow", draw_arrow},
    {"draw_button", draw_button},
    {"draw_healthbar", draw_healthbar},
    {"draw_path", draw_path},
    {"draw_point_color", draw_point_color},
    {"draw_line_color", draw_line_color},
    {"draw_line_width_color", draw_line_width_color},
    {"draw_rectangle_color", draw_rectangle_color},
    {"draw_roundrect_color", draw_roundrect_color},
    {"draw_triangle_color", draw_triangle_color},
    {"draw_circle_color", draw_circle_color},
    {"draw_ellipse_color", draw_ellipse_color},
    {"draw_set_circle_precision", draw_set_circle_precision},
    {"draw_primitive_begin", draw_primitive_begin},
    {"draw_primitive_begin_texture", draw_primitive_begin_texture},
    {"draw_primitive_end", draw_primitive_end},
    {"draw_vertex", draw_vertex},
    {"draw_vertex_color", draw_vertex_color},
    {"draw_vertex_texture", draw_vertex_texture},
    {"draw_vertex_texture_color", draw_vertex_texture_color},
    {"sprite_get_texture", sprite_get_texture},
    {"background_get_texture", background_get_texture},
    {"texture_exists", texture_exists},
    {"texture_set_interpolation", texture_set_interpolation},
    {"texture_set_blending", texture_set_blending},
    {"texture_set_repeat", texture_set_repeat},
    {"texture_get_width", texture_get_width},
    {"texture_get_height", texture_get_height},
    {"texture_preload", texture_preload},
    {"texture_set_priority", texture_set_priority},
    {"draw_sprite", draw_sprite},
    {"draw_sprite_ext", draw_sprite_ext},
    {"draw_sprite_stretched", draw_sprite_stretched},
    {"draw_sprite_stretched_ext", draw_sprite_stretched_ext},
    {"draw_sprite_part", draw_sprite_part},
    {"draw_sprite_part_ext", draw_sprite_part_ext},
    {"draw_sprite_general", draw_sprite_general},
    {"draw_sprite_tiled", draw_sprite_tiled},
    {"draw_sprite_tiled_ext", draw_sprite_tiled_ext},
    {"draw_background", draw_background},
    {"draw_background_ext", draw_background_ext},
    {"draw_background_stretched", draw_background_stretched},
    {"draw_background_stretched_ext", draw_background_stretched_ext},
    {"draw_background_part", draw_background_part},
    {"draw_background_part_ext", draw_background_part_ext},
    {"draw_background_general", draw_background_general},
    {"draw_background_tiled", draw_background_tiled},
    {"draw_background_tiled_ext", draw_background_tiled_ext},
};

}  // namespace

// The handlers have internal linkage, so this table is how code outside reaches them: a new
// handler needs a row in kBindings as well as a definition. The array has static storage and
// outlives the call.
RBindingTable DrawBindings() {
    // __FILE__ labels the table with the source file it came from, since each family file supplies
    // its own.
    return {__FILE__, kBindings};
}

}  // namespace qr
