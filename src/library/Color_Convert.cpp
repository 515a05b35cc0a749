/*
 * Converts colours between packed integers, channels, and hue, saturation and value. Packing goes
 * through MakeColor and unpacking through the three channel readers. The hue, saturation and value
 * readers scale the channels by 1/255 in UnitRgb, work in floating point and truncate back to the
 * 255 scale; MakeColorHsv goes the other way and ends in FromUnit. No state is kept between calls.
 */
#include "library/Color_Convert.h"

#include <algorithm>
#include <cmath>

#include "support/Support_Real.h"

namespace qr {

namespace {

// Integer division and remainder of C++ truncate toward zero: the remainder keeps
// the sign of the dividend, as the colour channels want.
int64_t Channel(double c, int64_t divisor) {
    return RealToInt64(c) / divisor % 256;
}

// Truncates before MakeColor can round, so 0.5 gives 127.5 and then 127.
int64_t FromUnit(double r, double g, double b) {
    return MakeColor(std::trunc(255 * r), std::trunc(255 * g), std::trunc(255 * b));
}

struct RUnitRgb {
    double r, g, b, max, min;
};

RUnitRgb UnitRgb(double c) {
    RUnitRgb u{double(ColorRed(c)) / 255, double(ColorGreen(c)) / 255, double(ColorBlue(c)) / 255,
               0, 0};
    u.max = std::max({u.r, u.g, u.b});
    u.min = std::min({u.r, u.g, u.b});
    return u;
}

}  // namespace

int64_t MakeColor(double r, double g, double b) {
    // Wrapping arithmetic: no clamping, and no overflow for absurd arguments.
    const uint64_t sum = uint64_t(RealToInt64(r)) + 256 * uint64_t(RealToInt64(g)) +
                         65536 * uint64_t(RealToInt64(b));
    return int64_t(sum);
}

int64_t ColorRed(double c) {
    return Channel(c, 1);
}
int64_t ColorGreen(double c) {
    return Channel(c, 256);
}
int64_t ColorBlue(double c) {
    return Channel(c, 65536);
}

int64_t MakeColorHsv(double h, double s, double v) {
    double hue = h * 360 / 255;
    const double sat = s / 255, val = v / 255;
    if (sat == 0) return FromUnit(val, val, val);
    if (hue == 360) hue = 0;
    // Each sector spans 60 degrees: i is its number and f the way through it. With h = 85 and s =
    // v = 255 the hue is 120, so i = 2, f = 0, p = t = 0, and the result is pure green, 65280.
    hue /= 60;
    const double i = std::trunc(hue), f = hue - i;
    const double p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
    switch (std::clamp<int64_t>(RealTrunc64(i), -1, 6)) {
        case 0:
            return FromUnit(val, t, p);
        case 1:
            return FromUnit(q, val, p);
        case 2:
            return FromUnit(p, val, t);
        case 3:
            return FromUnit(p, q, val);
        case 4:
            return FromUnit(t, p, val);
        default:
            return FromUnit(val, p, q);
    }
}

int64_t ColorValue(double c) {
    return int64_t(std::trunc(255 * UnitRgb(c).max));
}

int64_t ColorSaturation(double c) {
    const RUnitRgb u = UnitRgb(c);
    return u.max == 0 ? 0 : int64_t(std::trunc(255 * (u.max - u.min) / u.max));
}

int64_t ColorHue(double c) {
    // Greys leave here, so d below cannot be zero.
    if (ColorSaturation(c) == 0) return 0;
    const RUnitRgb u = UnitRgb(c);
    const double d = u.max - u.min;
    double hue = u.r == u.max   ? (u.g - u.b) * 60 / d
                 : u.g == u.max ? (u.b - u.r) * 60 / d + 120
                                : (u.r - u.g) * 60 / d + 240;
    // Full red and blue without green give -60, which becomes 300 and then 212 on the 255 scale.
    if (hue < 0) hue += 360;
    return int64_t(std::trunc(hue * 255 / 360));
}

int64_t MergeColor(double c1, double c2, double amount) {
    const auto mix = [amount](int64_t a, int64_t b) {
        // Halves go to the even neighbour in the default rounding mode: 0 and 255 mixed at 0.5
        // give 127.5, then 128.
        return std::nearbyint((1 - amount) * double(a) + amount * double(b));
    };
    return MakeColor(mix(ColorRed(c1), ColorRed(c2)), mix(ColorGreen(c1), ColorGreen(c2)),
                     mix(ColorBlue(c1), ColorBlue(c2)));
}

}  // namespace qr
