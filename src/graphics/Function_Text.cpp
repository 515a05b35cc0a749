// The graphics family: fonts, alignment, measuring and drawing text.
#include <cmath>
#include <cstdio>
#include <string>

#include "graphics/Function_Args.h"
#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_Font.h"

namespace qr::fn {

#define QR_HANDLER(name) \
    void name(CInstance* self, CInstance* other, int argc, RValue* a, RValue& result)

namespace {

// A string as it is; a real as an integer when it is whole, else with two decimals.
std::string TextArg(const RValue* a, int i) {
    if (a[i].IsString()) return std::string(a[i].Str());
    double v = a[i].Real();
    if (v == std::nearbyint(v)) return std::to_string(RealToInt64(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

QR_HANDLER(draw_set_font) {
    qr::DrawSetFont(I(a, 0));
}
QR_HANDLER(draw_set_halign) {
    qr::DrawSetHalign(I(a, 0));
}
QR_HANDLER(draw_set_valign) {
    qr::DrawSetValign(I(a, 0));
}
QR_HANDLER(string_width) {
    Ret(result, qr::StringWidthExt(TextArg(a, 0), -1, -1));
}
QR_HANDLER(string_height) {
    Ret(result, qr::StringHeightExt(TextArg(a, 0), -1, -1));
}
QR_HANDLER(string_width_ext) {
    Ret(result, qr::StringWidthExt(TextArg(a, 0), I(a, 1), I(a, 2)));
}
QR_HANDLER(string_height_ext) {
    Ret(result, qr::StringHeightExt(TextArg(a, 0), I(a, 1), I(a, 2)));
}
QR_HANDLER(draw_text) {
    qr::DrawTextExt(R(a, 0), R(a, 1), TextArg(a, 2), -1, -1);
}
QR_HANDLER(draw_text_ext) {
    qr::DrawTextExt(R(a, 0), R(a, 1), TextArg(a, 2), I(a, 3), I(a, 4));
}
QR_HANDLER(draw_text_transformed) {
    qr::DrawTextExtTransformed(R(a, 0), R(a, 1), TextArg(a, 2), -1, -1, R(a, 3), R(a, 4), R(a, 5));
}
QR_HANDLER(draw_text_ext_transformed) {
    qr::DrawTextExtTransformed(R(a, 0), R(a, 1), TextArg(a, 2), I(a, 3), I(a, 4), R(a, 5), R(a, 6),
                               R(a, 7));
}
QR_HANDLER(draw_text_color) {
    qr::DrawTextExtColor(R(a, 0), R(a, 1), TextArg(a, 2), -1, -1, I(a, 3), I(a, 4), I(a, 5),
                         I(a, 6), R(a, 7));
}
QR_HANDLER(draw_text_transformed_color) {
    qr::DrawTextExtTransformedColor(R(a, 0), R(a, 1), TextArg(a, 2), -1, -1, R(a, 3), R(a, 4),
                                    R(a, 5), I(a, 6), I(a, 7), I(a, 8), I(a, 9), R(a, 10));
}
QR_HANDLER(draw_text_ext_color) {
    qr::DrawTextExtColor(R(a, 0), R(a, 1), TextArg(a, 2), I(a, 3), I(a, 4), I(a, 5), I(a, 6),
                         I(a, 7), I(a, 8), R(a, 9));
}
QR_HANDLER(draw_text_ext_transformed_color) {
    qr::DrawTextExtTransformedColor(R(a, 0), R(a, 1), TextArg(a, 2), I(a, 3), I(a, 4), R(a, 5),
                                    R(a, 6), R(a, 7), I(a, 8), I(a, 9), I(a, 10), I(a, 11),
                                    R(a, 12));
}

}  // namespace qr::fn
