/*
 * Streams one value as three fields, read back in the same order whatever its kind, and bounds a
 * count before its items are read.
 */
#include "library/DS_Value.h"

namespace qr {

void WriteDSValue(CStream& s, const RValue& v) {
    s.WriteInt(v.Kind());
    s.WriteReal(v.Real());
    s.WriteString(v.Str());
}

RValue ReadDSValue(CStream& s) {
    const int32_t kind = s.ReadInt();
    const double real = s.ReadReal();
    std::string text = s.ReadString();
    if (kind == VALUE_STRING) return RValue(text);
    return RValue(real);
}

size_t ReadDSCount(CStream& s, size_t itemBytes) {
    const int32_t n = s.ReadInt();
    // Multiplied in 64 bits so that a large count cannot wrap: with 1600 bytes left and 16 per
    // item, 100 passes and 101 is refused.
    if (n < 0 || uint64_t(n) * itemBytes > s.Remaining())
        throw StreamError("Data structure count does not fit its string");
    return size_t(n);
}

}  // namespace qr
