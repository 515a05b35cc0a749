// What the action functions share: calling a built-in function by its
// catalogue name (so an action works as soon as the function it stands for is
// bound), the relative check box of the running action, and the three
// comparisons of the question actions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <new>

#include "lang/Code_Function.h"
#include "lang/Variable_BuiltIn.h"
#include "support/Support_Assert.h"

namespace qr {

/// Room for kMaxArguments argument values of which only the first `Count()`
/// are made: an action's call makes just the arguments it passes (handlers
/// never read past their count).
class CArgumentBuffer {
public:
    CArgumentBuffer() = default;
    ~CArgumentBuffer() { Clear(); }
    CArgumentBuffer(const CArgumentBuffer&) = delete;
    CArgumentBuffer& operator=(const CArgumentBuffer&) = delete;

    void Push(const RValue& v) {
        QASSERT(m_count < kMaxArguments);
        new (&Data()[m_count++]) RValue(v);
    }
    void Clear() {
        for (int i = 0; i < m_count; ++i) Data()[i].~RValue();
        m_count = 0;
    }
    RValue* Data() { return std::launder(reinterpret_cast<RValue*>(m_bytes)); }
    const RValue& operator[](int i) { return Data()[i]; }
    int Count() const { return m_count; }

private:
    alignas(RValue) unsigned char m_bytes[sizeof(RValue) * kMaxArguments];
    int m_count = 0;
};

/// A built-in function named by its catalogue name, found in the registry on
/// the first call and kept. Scripts and extension functions of the same name
/// never hide it.
class CBuiltin {
public:
    explicit constexpr CBuiltin(const char* name) : m_name(name) {}
    /// Calls it for (self, other) with `args` as QSL would; its result in `result`.
    void Call(CInstance* self, CInstance* other, std::initializer_list<RValue> args,
              RValue& result) const;
    void Call(CInstance* self, CInstance* other, std::initializer_list<RValue> args) const {
        RValue ignored;
        Call(self, other, args, ignored);
    }
    /// Whether a binding file gives it (not "not yet available").
    bool Available() const;

private:
    int32_t Index() const;
    const char* m_name;
    mutable int32_t m_index = -1;
    mutable const char* m_rowName = nullptr;  // the row's own name, when found
};

/// The relative check box of the running action (`argument_relative`).
inline bool Relative() {
    return ArgumentRelative();
}
/// A coordinate with the calling instance's x or y added when relative.
double RelativeX(const CInstance* self, double x);
double RelativeY(const CInstance* self, double y);
/// A value with `current` added when relative.
inline double RelativeTo(double current, double v) {
    return Relative() ? current + v : v;
}

/// The question actions' comparison of a difference `d`: choice 1 smaller
/// than, 2 larger than, anything else equal to.
inline bool Compared(double d, int32_t choice) {
    return choice == 1 ? d < 0 : choice == 2 ? d > 0 : d == 0;
}

}  // namespace qr
