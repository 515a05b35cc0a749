// QSL's unary and binary operators on RValues: accepted kinds, results, the
// comparison tolerance and every error message. The executor and the constant
// folding of the compiler share these routines.
#pragma once

#include <cmath>
#include <cstdint>

#include "lang/Variable_Value.h"
#include "support/Support_Real.h"

namespace qr {

class CCode;

/// Longest string `+` and `*` make; longer results fail with "String too long."
/// instead of exhausting memory.
constexpr size_t kMaxStringLength = size_t(1) << 28;

/// Reals closer than this compare equal.
constexpr double kCompareEpsilon = 1e-13;

/// A real as a condition: true from 0.5 up.
inline bool Truth(double v) {
    return v >= 0.5;
}
/// The comparisons of two reals, under the tolerance; NaN makes every one false.
inline bool RealEq(double a, double b) {
    return std::fabs(a - b) < kCompareEpsilon;
}
inline bool RealNe(double a, double b) {
    return std::fabs(a - b) > kCompareEpsilon;
}
inline bool RealLt(double a, double b) {
    return a - b < -kCompareEpsilon;
}
inline bool RealLe(double a, double b) {
    return a - b <= kCompareEpsilon;
}
inline bool RealGt(double a, double b) {
    return a - b > kCompareEpsilon;
}
inline bool RealGe(double a, double b) {
    return a - b >= -kCompareEpsilon;
}

/// Replaces `value` by `op value`; false after reporting at `position` of `code`.
bool UnaryOp(const CCode& code, int32_t position, int32_t op, RValue& value);
/// Replaces `left` by `left op right` (`right` may be `left` itself); false after
/// reporting at `position`, with `left` as it was.
bool BinaryOp(const CCode& code, int32_t position, int32_t op, RValue& left, const RValue& right);

/// The real-real cases, for callers that have checked the kinds.
double ShiftLeft(double a, double b);
double ShiftRight(double a, double b);
/// `div` and `mod` with a non-zero divisor: the quotient truncated, low 32 bits.
/// A quotient within the 32-bit range truncates in one conversion (the same
/// integer RealTrunc64 and Wrap32 give it); NaN and the rest take the guarded way.
[[gnu::always_inline]] inline double IntDiv(double a, double b) {
    double q = a / b;
    if (q > -2147483649.0 && q < 2147483648.0) [[likely]]
        return double(int32_t(q));
    return double(Wrap32(RealTrunc64(q)));
}
[[gnu::always_inline]] inline double IntMod(double a, double b) {
    return a - IntDiv(a, b) * b;
}

}  // namespace qr
