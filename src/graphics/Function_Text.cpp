// The graphics family: fonts, alignment, measuring and drawing text.
#include <cmath>
#include <cstdio>
#include <string>

#include "graphics/Function_Graphics.h"
#include "graphics/Graphics_Font.h"
#include "lang/Function_Args.h"

namespace qr {

namespace {

// Gives scripts the font and alignment settings, text measuring and text drawing. The handlers
// that take text turn it into a string through TextArg, so numbers can be measured and drawn
// directly and both agree on their form. The many drawing variants come down to four engine
// functions: the simple ones call the same function as their ext form, with -1 for the two layout
// numbers the script left out.
#define QR_HANDLER(name) \
    void name(CInstance* self, CInstance* other, int argc, RValue* a, RValue& result)

// A string as it is; a real as an integer when it is whole, else with two decimals.
std::string TextArg(const RValue* a, int i) {
    if (a[i].IsString()) return std::string(ArgText(a[i]));
    double v = ArgReal(a[i]);
    // 3.0 gives "3" and 2.5 gives "2.50", but 2.999 is not whole and rounds to "3.00". NaN never
    // equals itself, so it takes the formatting path.
    if (v == std::nearbyint(v)) return std::to_string(RealToInt64(v));
    // Ample room: a double with a fraction is below 2^52 in magnitude, so it has at most 16 digits
    // before the point.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

QR_HANDLER(draw_set_font) {
    qr::DrawSetFont(ArgInt(a[0]));
}
QR_HANDLER(draw_set_halign) {
    qr::DrawSetHalign(ArgInt(a[0]));
}
QR_HANDLER(draw_set_valign) {
    qr::DrawSetValign(ArgInt(a[0]));
}
QR_HANDLER(string_width) {
    // The pair -1, -1 replaces the integers that string_width_ext reads from a[1] and a[2].
    ResultReal(result, qr::StringWidthExt(TextArg(a, 0), -1, -1));
}
QR_HANDLER(string_height) {
    ResultReal(result, qr::StringHeightExt(TextArg(a, 0), -1, -1));
}
QR_HANDLER(string_width_ext) {
    ResultReal(result, qr::StringWidthExt(TextArg(a, 0), ArgInt(a[1]), ArgInt(a[2])));
}
QR_HANDLER(string_height_ext) {
    ResultReal(result, qr::StringHeightExt(TextArg(a, 0), ArgInt(a[1]), ArgInt(a[2])));
}
QR_HANDLER(draw_text) {
    qr::DrawTextExt(ArgReal(a[0]), ArgReal(a[1]), TextArg(a, 2), -1, -1);
}
QR_HANDLER(draw_text_ext) {
    qr::DrawTextExt(ArgReal(a[0]), ArgReal(a[1]), TextArg(a, 2), ArgInt(a[3]), ArgInt(a[4]));
}
QR_HANDLER(draw_text_transformed) {
    qr::DrawTextExtTransformed(ArgReal(a[0]), ArgReal(a[1]), TextArg(a, 2), -1, -1, ArgReal(a[3]),
                               ArgReal(a[4]), ArgReal(a[5]));
}
QR_HANDLER(draw_text_ext_transformed) {
    qr::DrawTextExtTransformed(ArgReal(a[0]), ArgReal(a[1]), TextArg(a, 2), ArgInt(a[3]),
                               ArgInt(a[4]), ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]));
}
QR_HANDLER(draw_text_color) {
    // Without the two layout numbers the colours start at a[3]; in draw_text_ext_color they start
    // at a[5].
    qr::DrawTextExtColor(ArgReal(a[0]), ArgReal(a[1]), TextArg(a, 2), -1, -1, ArgInt(a[3]),
                         ArgInt(a[4]), ArgInt(a[5]), ArgInt(a[6]), ArgReal(a[7]));
}
QR_HANDLER(draw_text_transformed_color) {
    qr::DrawTextExtTransformedColor(ArgReal(a[0]), ArgReal(a[1]), TextArg(a, 2), -1, -1,
                                    ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]), ArgInt(a[6]),
                                    ArgInt(a[7]), ArgInt(a[8]), ArgInt(a[9]), ArgReal(a[10]));
}
QR_HANDLER(draw_text_ext_color) {
    qr::DrawTextExtColor(ArgReal(a[0]), ArgReal(a[1]), TextArg(a, 2), ArgInt(a[3]), ArgInt(a[4]),
                         ArgInt(a[5]), ArgInt(a[6]), ArgInt(a[7]), ArgInt(a[8]), ArgReal(a[9]));
}
QR_HANDLER(draw_text_ext_transformed_color) {
    // Reads thirteen arguments: position, text, two layout integers, three reals, four colours and
    // a closing real at a[12].
    qr::DrawTextExtTransformedColor(ArgReal(a[0]), ArgReal(a[1]), TextArg(a, 2), ArgInt(a[3]),
                                    ArgInt(a[4]), ArgReal(a[5]), ArgReal(a[6]), ArgReal(a[7]),
                                    ArgInt(a[8]), ArgInt(a[9]), ArgInt(a[10]), ArgInt(a[11]),
                                    ArgReal(a[12]));
}

// Script names are matched by these strings, so renaming a handler does not affect scripts, but
// changing a string does.
constexpr RFunctionBinding kBindings[] = {
    {"draw_set_font", draw_set_font},
    {"draw_set_halign", draw_set_halign},
    {"draw_set_valign", draw_set_valign},
    {"string_width", string_width},
    {"string_height", string_height},
    {"string_width_ext", string_width_ext},
    {"string_height_ext", string_height_ext},
    {"draw_text", draw_text},
    {"draw_text_ext", draw_text_ext},
    {"draw_text_transformed", draw_text_transformed},
    {"draw_text_ext_transformed", draw_text_ext_transformed},
    {"draw_text_color", draw_text_color},
    {"draw_text_transformed_color", draw_text_transformed_color},
    {"draw_text_ext_color", draw_text_ext_color},
    {"draw_text_ext_transformed_color", draw_text_ext_transformed_color},
};

}  // namespace

RBindingTable TextBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
