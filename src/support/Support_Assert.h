// QASSERT checks a contract that a comment would otherwise only state. It is on
// in the checked builds (the sanitizer build and every Debug build define
// QR_ASSERTS) and compiles to nothing in release, where its condition is not
// evaluated at all.
#pragma once

#if defined(QR_ASSERTS) && QR_ASSERTS

namespace qr {
/// Prints the failed condition with its place and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);
}  // namespace qr

#define QASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::qr::AssertFailed(#condition, __FILE__, __LINE__))

#else

#define QASSERT(condition) static_cast<void>(0)

#endif
