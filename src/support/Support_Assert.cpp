/*
 * Reports a broken contract on stderr, flushing before the abort, which need not write out
 * buffered text.
 */
#include "support/Support_Assert.h"

#include <cstdio>
#include <cstdlib>

#if defined(QR_ASSERTS) && QR_ASSERTS

namespace qr {

void AssertFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: contract broken: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace qr

#endif
