/*
 * Applies the language's operators to RValues and records a located error when one cannot be
 * applied. BinaryOp tries two reals first, then joining, repeating and comparing strings; whatever
 * is left is an error. Real pairs go through RealBinary, which only answers false on failure, so
 * the message is looked up afterwards. An operand is overwritten only once the operation has
 * succeeded.
 */
#include "lang/Code_Operator.h"

#include <string>

#include "lang/Code_Error.h"
#include "lang/Code_Token.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

bool Fail(const CCode& code, int32_t position, const char* message) {
    RecordCodeError(code, position, message);
    return false;
}

// Message for operands of the wrong kind. ORDER token kinds 201..222.
const char* KindMessage(int32_t op) {
    switch (op) {
        case TK_PLUS:
            return "Wrong type of arguments to +.";
        case TK_MINUS:
            return "Wrong type of arguments to -.";
        case TK_STAR:
            return "Wrong type of arguments to *.";
        case TK_SLASH:
            return "Wrong type of arguments to /.";
        case TK_DIV:
            return "Wrong type of arguments to div.";
        case TK_MOD:
            return "Wrong type of arguments to mod.";
        case TK_AND:
            return "Wrong type of arguments for &&.";
        case TK_OR:
            return "Wrong type of arguments for ||.";
        case TK_XOR:
            return "Wrong type of arguments for ^^.";
        case TK_BITOR:
            return "Wrong type of arguments for |.";
        case TK_BITAND:
            return "Wrong type of arguments for &.";
        case TK_BITXOR:
            return "Wrong type of arguments for ^.";
        case TK_SHL:
            return "Wrong type of arguments for <<.";
        case TK_SHR:
            return "Wrong type of arguments for >>.";
        default:
            return "Cannot compare arguments.";
    }
}

// Comparison of a difference (or ordinal string order) against the tolerance.
bool Compare(int32_t op, double d) {
    // BinaryOp passes only -1, 0 or 1, so the tolerance cannot change the outcome: "a" < "b"
    // arrives as -1 and RealLt(-1, 0) is true.
    switch (op) {
        case TK_ASSIGN:
        case TK_EQ:
            return RealEq(d, 0);
        case TK_NE:
            return RealNe(d, 0);
        case TK_LT:
            return RealLt(d, 0);
        case TK_LE:
            return RealLe(d, 0);
        case TK_GT:
            return RealGt(d, 0);
        default:
            return RealGe(d, 0);  // TK_GE
    }
}

bool IsComparison(int32_t op) {
    // The range test relies on the token order: the remaining comparison tokens must be numbered
    // between TK_LT and TK_GT.
    return op == TK_ASSIGN || (op >= TK_LT && op <= TK_GT);
}

std::string Repeat(std::string_view s, int32_t n) {
    std::string out;
    if (n <= 0 || s.empty()) return out;  // an empty text repeats in no time
    out.reserve(s.size() * size_t(n));
    for (int32_t i = 0; i < n; ++i) out += s;
    return out;
}

// A zero divisor's message, or nullptr.
const char* ZeroMessage(int32_t op) {
    switch (op) {
#define QR_ZERO_CASE(token, kind, result, zero) \
    case token:                                 \
        return zero;
        QR_REAL_OPS(QR_ZERO_CASE)
#undef QR_ZERO_CASE
        default:
            return nullptr;
    }
}

// RealBinary fails for a zero divisor or for an unknown operator. An operator that has a zero
// message must have met the first case.
bool RealOp(const CCode& code, int32_t position, int32_t op, double a, double b, double& r) {
    if (RealBinary(op, a, b, r)) return true;
    const char* zero = ZeroMessage(op);
    return Fail(code, position, zero ? zero : "Internal error: unknown binary operator.");
}

// The shift count as the low byte, signed: 64..127 clear, negative counts use 5 bits.
int ShiftCount(double b, bool& clear) {
    // Examples: 70 clears the result, 256 has low byte 0 and shifts by 0, -1 shifts by 31, and 200
    // reads as -56 and shifts by 8.
    int8_t n = int8_t(uint8_t(uint32_t(RealToInt32(b))));
    clear = n >= 64;
    return n < 0 ? (n & 31) : n;
}

}  // namespace

double ShiftLeft(double a, double b) {
    bool clear;
    int n = ShiftCount(b, clear);
    // Must come before the shift, since C++ leaves shifting a 64-bit value by 64 or more
    // undefined.
    if (clear) return 0;
    return double(int64_t(uint64_t(RealToInt64(a)) << n));
}

double ShiftRight(double a, double b) {
    bool clear;
    int n = ShiftCount(b, clear);
    if (clear) return 0;
    // The unsigned type makes this a logical shift: zeros enter at the top, so a negative `a`
    // turns into a large positive number for any count above 0.
    return double(int64_t(uint64_t(RealToInt64(a)) >> n));
}

bool UnaryOp(const CCode& code, int32_t position, int32_t op, RValue& value) {
    if (op != TK_NOT && op != TK_MINUS && op != TK_PLUS && op != TK_BITNOT)
        return Fail(code, position, "Internal error: unknown unary operator.");
    if (value.IsString()) return Fail(code, position, "Wrong type of arguments to unary operator.");
    double x = value.Real();
    switch (op) {
        // The complement of Truth for ordinary numbers: 0.4 gives 1 and 0.5 gives 0.
        case TK_NOT:
            value.SetReal(x < 0.5 ? 1 : 0);
            break;
        case TK_MINUS:
            value.SetReal(-x);
            break;
        case TK_BITNOT:
            value.SetReal(double(~RealToInt64(x)));
            break;
        default:
            break;
    }
    return true;
}

bool BinaryOp(const CCode& code, int32_t position, int32_t op, RValue& left, const RValue& right) {
    if (left.IsReal() && right.IsReal()) {
        double r;
        if (!RealOp(code, position, op, left.Real(), right.Real(), r)) return false;
        left.SetReal(r);
        return true;
    }
    if (op == TK_PLUS && left.IsString() && right.IsString()) {
        if (left.Str().size() + right.Str().size() > kMaxStringLength)
            return Fail(code, position, "String too long.");
        left.Append(right.Str());  // in place when `left` owns its text alone
        return true;
    }
    if (op == TK_STAR && left.IsReal() && right.IsString()) {
        // Only real times string repeats, not the reverse order. The count is a 32-bit integer,
        // and one of 0 or less gives an empty string. `n > 0` is tested first because a negative
        // count would become huge as size_t.
        int32_t n = RealToInt32(left.Real());
        if (n > 0 && right.Str().size() * size_t(n) > kMaxStringLength)
            return Fail(code, position, "String too long.");
        left.SetString(Repeat(right.Str(), n));
        return true;
    }
    if (IsComparison(op) && left.IsString() && right.IsString()) {
        // Only the sign of compare() is specified, so it is reduced to -1, 0 or 1 first.
        int c = left.Str().compare(right.Str());
        left.SetReal(Compare(op, c < 0 ? -1.0 : c > 0 ? 1.0 : 0.0) ? 1 : 0);
        return true;
    }
    // Separates tokens that are no binary operator from real operators given the wrong kinds.
    // TK_NOT and TK_BITNOT are excluded by name because they are unary only.
    if (!IsComparison(op) && (op < TK_AND || op > TK_SHR || op == TK_NOT || op == TK_BITNOT))
        return Fail(code, position, "Internal error: unknown binary operator.");
    return Fail(code, position, KindMessage(op));
}

}  // namespace qr
