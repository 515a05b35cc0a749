// The monotonic clock and sleeping.
#include <time.h>

#include <cerrno>

#include "platform/Platform_Clock.h"

namespace qr {

// Reads the monotonic clock and sleeps for a given span, going on with the remaining time when a
// signal interrupts; spans of zero or less return at once.
int64_t ClockMicroseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t ClockMilliseconds() {
    return ClockMicroseconds() / 1000;
}

void SleepMicroseconds(int64_t us) {
    if (us <= 0) return;
    // 1500000 microseconds become 1 second and 500000000 nanoseconds.
    timespec ts{time_t(us / 1000000), long(us % 1000000) * 1000};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void SleepMilliseconds(int32_t ms) {
    SleepMicroseconds(int64_t(ms) * 1000);
}

}  // namespace qr
