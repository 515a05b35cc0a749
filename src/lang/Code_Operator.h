// QSL's unary and binary operators on RValues: accepted kinds, results, the
// comparison tolerance and every error message. The executor and the constant
// folding of the compiler share these routines.
#pragma once

#include <cmath>
#include <cstdint>

#include "lang/Code_Token.h"
#include "lang/Variable_Value.h"
#include "support/Support_Assert.h"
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

/// The binary operators on two reals, the one place their results are
/// spelled: X(token, expression kind, result of reals `a` and `b`, message
/// when `b` is 0 or nullptr). Every executor expands this list; the
/// comparisons, last, are also a list of their own.
#define QR_REAL_OPS(X) QR_REAL_ARITHMETIC(X) QR_REAL_COMPARISONS(X)
#define QR_REAL_ARITHMETIC(X)                                                      \
    X(TK_PLUS, Add, a + b, nullptr)                                                \
    X(TK_MINUS, Sub, a - b, nullptr)                                               \
    X(TK_STAR, Mul, (a * b), nullptr)                                              \
    X(TK_SLASH, Div, a / b, "Division by 0.")                                      \
    X(TK_DIV, IntDiv, qr::IntDiv(a, b), "Division by 0.")                          \
    X(TK_MOD, Mod, qr::IntMod(a, b), "Modulo by 0.")                               \
    X(TK_AND, And, qr::Truth(a) && qr::Truth(b), nullptr)                          \
    X(TK_OR, Or, qr::Truth(a) || qr::Truth(b), nullptr)                            \
    X(TK_XOR, Xor, qr::Truth(a) != qr::Truth(b), nullptr)                          \
    X(TK_BITOR, BitOr, double(qr::RealToInt64(a) | qr::RealToInt64(b)), nullptr)   \
    X(TK_BITAND, BitAnd, double(qr::RealToInt64(a) & qr::RealToInt64(b)), nullptr) \
    X(TK_BITXOR, BitXor, double(qr::RealToInt64(a) ^ qr::RealToInt64(b)), nullptr) \
    X(TK_SHL, Shl, qr::ShiftLeft(a, b), nullptr)                                   \
    X(TK_SHR, Shr, qr::ShiftRight(a, b), nullptr)
#define QR_REAL_COMPARISONS(X)              \
    X(TK_EQ, Eq, qr::RealEq(a, b), nullptr) \
    X(TK_NE, Ne, qr::RealNe(a, b), nullptr) \
    X(TK_LT, Lt, qr::RealLt(a, b), nullptr) \
    X(TK_LE, Le, qr::RealLe(a, b), nullptr) \
    X(TK_GT, Gt, qr::RealGt(a, b), nullptr) \
    X(TK_GE, Ge, qr::RealGe(a, b), nullptr)

/// `a op b` for the binary operator token `op` (`=` compares as `==`).
/// False, with `r` untouched, where the operator would report an error
/// (a zero divisor) or `op` is no binary operator: BinaryOp then reports it.
inline bool RealBinary(int32_t op, double a, double b, double& r) {
    if (op == TK_ASSIGN) op = TK_EQ;
    switch (op) {
#define QR_REAL_CASE(token, kind, result, zero)                     \
    case token:                                                     \
        if (static_cast<const char*>(zero) && b == 0) return false; \
        r = (result);                                               \
        return true;
        QR_REAL_OPS(QR_REAL_CASE)
#undef QR_REAL_CASE
        default:
            return false;
    }
}

/// The compound assignment tokens and their binary operators (`+=` and `+`).
#define QR_COMPOUND_OPS(X)      \
    X(TK_ADD_ASSIGN, TK_PLUS)   \
    X(TK_SUB_ASSIGN, TK_MINUS)  \
    X(TK_MUL_ASSIGN, TK_STAR)   \
    X(TK_DIV_ASSIGN, TK_SLASH)  \
    X(TK_OR_ASSIGN, TK_BITOR)   \
    X(TK_AND_ASSIGN, TK_BITAND) \
    X(TK_XOR_ASSIGN, TK_BITXOR)

/// The binary operator of a compound assignment token `op`.
inline int32_t CompoundOperator(int32_t op) {
    switch (op) {
#define QR_COMPOUND_CASE(compound, binary) \
    case compound:                         \
        return binary;
        QR_COMPOUND_OPS(QR_COMPOUND_CASE)
#undef QR_COMPOUND_CASE
        default:
            QASSERT(false);  // callers pass compound assignment tokens only
            return TK_BAD;
    }
}

/// `x op= d` for reals, into `d`, for a compound assignment token `op`;
/// false where RealBinary is. One dispatch: each arm is RealBinary on its constant operator.
inline bool RealCompound(int32_t op, double x, double& d) {
    switch (op) {
#define QR_COMPOUND_CASE(compound, binary) \
    case compound:                         \
        return RealBinary(binary, x, d, d);
        QR_COMPOUND_OPS(QR_COMPOUND_CASE)
#undef QR_COMPOUND_CASE
        default:
            return false;
    }
}

}  // namespace qr
