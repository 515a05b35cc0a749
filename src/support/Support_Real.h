// The one conversion from QSL reals to integers, and 32-bit wrap-around.
#pragma once

#include <cmath>
#include <cstdint>

namespace qr {

/// RealToInt64's way for NaN and reals too large to round by addition.
[[gnu::noinline]] inline int64_t RealToInt64Large(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return int64_t(v);
}

/// Rounds to nearest with ties to even into a 64-bit integer. NaN gives 0;
/// values beyond the int64 range saturate (no undefined behaviour). Always
/// inline: the executor converts indices with it on its hot paths.
[[gnu::always_inline]] inline int64_t RealToInt64(double v) {
    // Below 2^52 in size, adding and taking away 2^52 rounds in the default
    // mode (ties to even) without a library call; larger reals are whole.
    constexpr double kTwo52 = 4503599627370496.0;
    if (std::fabs(v) < kTwo52) [[likely]]  // false for NaN
        return int64_t(v >= 0 ? (v + kTwo52) - kTwo52 : (v - kTwo52) + kTwo52);
    return RealToInt64Large(v);
}

/// The low 32 bits of RealToInt64, as a signed integer.
inline int32_t RealToInt32(double v) {
    return int32_t(uint32_t(uint64_t(RealToInt64(v))));
}

/// Truncation towards zero with the same guards (for the places that truncate).
inline int64_t RealTrunc64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return int64_t(v);
}

/// Floor with the same guards.
inline int64_t RealFloor64(double v) {
    return RealTrunc64(std::floor(v));
}

/// A 64-bit integer saturated to the int32 range.
inline int32_t Clamp32(int64_t v) {
    return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

/// Rounds like RealToInt64 and saturates to the int32 range: for positions on
/// the screen, where wrapping around would jump to the other side.
inline int32_t RealToInt32Clamped(double v) {
    return Clamp32(RealToInt64(v));
}

/// 32-bit two's-complement wrap-around of a 64-bit integer.
inline int32_t Wrap32(int64_t v) {
    return int32_t(uint32_t(uint64_t(v)));
}

}  // namespace qr
