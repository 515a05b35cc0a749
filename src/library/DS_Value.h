// The value rules shared by every data structure: one comparison with a real
// tolerance, and the stream form of a value in the ..._write / ..._read strings.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lang/Variable_Value.h"
#include "support/Support_Stream.h"

namespace qr {

namespace ds_detail {
inline double g_precision = 1e-8;
}  // namespace ds_detail

/// The tolerance within which two reals are equal (ds_set_precision; starts at 1e-8).
inline double DSPrecision() {
    return ds_detail::g_precision;
}
/// Sets the tolerance to |p| (ds_set_precision).
inline void SetDSPrecision(double p) {
    ds_detail::g_precision = std::fabs(p);
}

/// Compares two strings by their bytes (ordinal): negative, zero or positive.
inline int CompareBytes(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

/// The one comparison of the data structures: -1, 0 or 1. Reals are equal within
/// the precision; strings compare by bytes; a real is less than any string.
inline int DSCompare(const RValue& a, const RValue& b) {
    if (a.IsReal()) {
        if (!b.IsReal()) return -1;
        const double d = a.Real() - b.Real();
        if (std::fabs(d) <= ds_detail::g_precision) return 0;
        return d < 0 ? -1 : 1;
    }
    if (b.IsReal()) return 1;
    const int c = CompareBytes(a.Str(), b.Str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

/// The fewest bytes one value takes in a stream: kind, real and string length.
inline constexpr size_t kDSValueMinBytes = 16;

/// A value as kind (int32), real and length-prefixed string; both fields always.
void WriteDSValue(CStream& s, const RValue& v);
/// Reads a value written by WriteDSValue; kind 1 is a string, any other a real.
/// Throws StreamError when the bytes run out.
RValue ReadDSValue(CStream& s);
/// Reads a count and checks that `count` items of at least `itemBytes` bytes can
/// still follow; throws StreamError for a negative count or one that cannot fit,
/// so a damaged string never makes a reader allocate more than its own size.
size_t ReadDSCount(CStream& s, size_t itemBytes);

/// The outcome of reading a data-structure string.
enum EDSRead {
    DSREAD_OK,          ///< the container now holds what the string holds
    DSREAD_OTHER_KIND,  ///< a well-formed string of another kind: nothing changed
    DSREAD_DAMAGED,     ///< not hex text, or counts that do not fit: nothing changed
};

/// The hex text of a container: its kind code, then its body.
template <class T>
std::string WriteDSString(const T& container) {
    CStream s;
    s.WriteInt(T::kStreamCode);
    container.WriteBody(s);
    return StreamToHex(s);
}

/// Replaces `container` with what `hex` holds, whole or not at all.
template <class T>
EDSRead ReadDSString(T& container, std::string_view hex) {
    try {
        CStream s;
        HexToStream(s, hex);
        if (s.ReadInt() != T::kStreamCode) return DSREAD_OTHER_KIND;
        T fresh;
        fresh.ReadBody(s);
        container = std::move(fresh);
        return DSREAD_OK;
    } catch (const StreamError&) {
        return DSREAD_DAMAGED;
    }
}

}  // namespace qr
