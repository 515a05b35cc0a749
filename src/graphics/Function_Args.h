// Inside the graphics family's handlers: argument conversions and the few
// values of the running game they read.
#pragma once

#include <cstdint>

#include "lang/Code_Function.h"
#include "support/Support_Real.h"

namespace qr::fn {

inline double R(const RValue* a, int i) { return a[i].Real(); }
inline int32_t I(const RValue* a, int i) { return RealToInt32(a[i].Real()); }
inline bool B(const RValue* a, int i) { return a[i].Real() >= 0.5; }
inline void Ret(RValue& result, double v) { result.SetReal(v); }

/// A built-in variable of the running game as a real (0 when it is not
/// registered): image_index of an instance, room_width, view_current...
double BuiltinReal(CInstance* inst, const char* name);

}  // namespace qr::fn
