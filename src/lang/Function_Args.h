// The one set of argument accessors and result setters of built-in handlers.
// A handler reads `args[i]` through these (never by hand) and reports argument
// errors through ReportRuntimeError (lang/Code_Error.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "lang/Code_Function.h"
#include "support/Support_Real.h"

namespace qr {

/// An argument as a real (a string reads as 0).
inline double ArgReal(const RValue& v) {
    return v.Real();
}
/// A whole-number argument: rounded, ties to even, the low 32 bits as the
/// original's conversion gives them (RealToInt32).
inline int32_t ArgInt(const RValue& v) {
    return RealToInt32(v.Real());
}
/// A flag argument: true from 0.5 up.
inline bool ArgFlag(const RValue& v) {
    return v.Real() >= 0.5;
}
/// An argument as text (a real reads as ""); valid while the argument lives.
inline std::string_view ArgText(const RValue& v) {
    return v.Str();
}

inline void ResultReal(RValue& result, double v) {
    result.SetReal(v);
}
inline void ResultFlag(RValue& result, bool v) {
    result.SetReal(v ? 1.0 : 0.0);
}
inline void ResultText(RValue& result, std::string_view text) {
    result.SetString(text);
}

}  // namespace qr
