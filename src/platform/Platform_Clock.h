// The runner's clock: a monotonic count that stands in for GetTickCount and
// the performance counter, and sleeping.
#pragma once

#include <cstdint>

namespace qr {

/// Milliseconds since an arbitrary fixed point; never goes back.
int64_t ClockMilliseconds();
/// Microseconds since the same point; never goes back.
int64_t ClockMicroseconds();
/// Sleeps at least this long (nothing for 0 or less).
void SleepMilliseconds(int32_t ms);
void SleepMicroseconds(int64_t us);

}  // namespace qr
