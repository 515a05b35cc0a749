// The colour functions of the Graphics family: values only, no drawing, so
// they stay with the library's colour conversions.
#include "lang/Function_Args.h"
#include "library/Color_Convert.h"
#include "library/Function_Families.h"

namespace qr {

namespace {

template <int64_t (*F)(double)>
void Color1(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ResultReal(result, double(F(ArgReal(args[0]))));
}

template <int64_t (*F)(double, double, double)>
void Color3(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ResultReal(result, double(F(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]))));
}

// Registered under two names.
constexpr TFunctionHandler kMakeColor = Color3<MakeColor>;

constexpr RFunctionBinding kBindings[] = {
    {"make_color", kMakeColor},
    {"make_color_rgb", kMakeColor},
    {"make_color_hsv", Color3<MakeColorHsv>},
    {"color_get_red", Color1<ColorRed>},
    {"color_get_green", Color1<ColorGreen>},
    {"color_get_blue", Color1<ColorBlue>},
    {"color_get_hue", Color1<ColorHue>},
    {"color_get_saturation", Color1<ColorSaturation>},
    {"color_get_value", Color1<ColorValue>},
    {"merge_color", Color3<MergeColor>},
};

}  // namespace

RBindingTable ColorBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
