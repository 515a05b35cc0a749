// Colours as QSL sees them: integers 0x00BBGGRR (red in the low byte), built and
// taken apart in 64-bit arithmetic without clamping, and their hue, saturation
// and value, each on a scale of 0 to 255.
#pragma once

#include <cstdint>

namespace qr {

/// round(r) + 256 × round(g) + 65536 × round(b).
int64_t MakeColor(double r, double g, double b);

/// The channels of round(c): bits 0-7, 8-15 and 16-23, read as c mod 256,
/// (c div 256) mod 256 and (c div 65536) mod 256 with remainders that keep the
/// sign of the dividend (so a negative colour gives channels of 0 or less).
int64_t ColorRed(double c);
int64_t ColorGreen(double c);
int64_t ColorBlue(double c);

/// The colour of hue h, saturation s and value v (each 0 to 255; hue 255 is hue 0).
int64_t MakeColorHsv(double h, double s, double v);
int64_t ColorHue(double c);
int64_t ColorSaturation(double c);
int64_t ColorValue(double c);

/// Per channel round((1 - amount) × channel of c1 + amount × channel of c2).
int64_t MergeColor(double c1, double c2, double amount);

}  // namespace qr
