// Inside the graphics family's handlers: argument conversions and the few
// values of the running game they read.
#pragma once

#include <cstdint>

#include "lang/Code_Function.h"
#include "support/Support_Real.h"

namespace qr::fn {

inline double R(const RValue* a, int i) {
    return a[i].Real();
}
inline int32_t I(const RValue* a, int i) {
    return RealToInt32(a[i].Real());
}
inline bool B(const RValue* a, int i) {
    return a[i].Real() >= 0.5;
}
inline void Ret(RValue& result, double v) {
    result.SetReal(v);
}

/// Built-in variables of the running game as reals, 0 while one is not
/// registered: an instance's image_index, room_width, room_height, view_current.
double ImageIndex(CInstance* inst);
double RoomWidth();
double RoomHeight();
double ViewCurrent();

}  // namespace qr::fn
