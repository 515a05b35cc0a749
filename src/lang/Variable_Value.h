// RValue: the QSL value. A real or an immutable, shared byte string.
//
// Layout (pinned): a double and a pointer to a reference-counted string, 16 bytes.
// The kind is the presence of the string: a real holds no string (its text reads
// as ""), a string always holds real 0. So a handler that reads the field its
// argument's kind does not name sees 0 or "", never a stale value.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace qr {

/// Immutable byte string with an intrusive count. Single-threaded by design
/// (all game code runs on one thread), so the count is a plain integer.
struct RString {
    int32_t refs;
    uint32_t length;
    char text[1];  // `length` bytes, then a NUL for the C-string edges

    static RString* Make(std::string_view s) {
        void* mem = ::operator new(sizeof(RString) + s.size());
        auto* r = static_cast<RString*>(mem);
        r->refs = 1;
        r->length = uint32_t(s.size());
        if (!s.empty()) std::memcpy(r->text, s.data(), s.size());
        r->text[s.size()] = 0;
        return r;
    }
    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) ::operator delete(this);
    }
    std::string_view View() const { return {text, length}; }
};

enum RValueKind : int32_t { VALUE_REAL = 0, VALUE_STRING = 1 };

class RValue {
public:
    RValue() = default;
    RValue(double v) : m_real(v) {}  // NOLINT: reals convert implicitly, as in QSL
    explicit RValue(std::string_view s) : m_str(RString::Make(s)) {}
    explicit RValue(const char* s) : RValue(std::string_view(s)) {}
    explicit RValue(const std::string& s) : RValue(std::string_view(s)) {}

    RValue(const RValue& o) : m_real(o.m_real), m_str(o.m_str) {
        if (m_str) m_str->Retain();
    }
    RValue(RValue&& o) noexcept : m_real(o.m_real), m_str(o.m_str) {
        o.m_str = nullptr;
        o.m_real = 0;
    }
    RValue& operator=(const RValue& o) {
        if (o.m_str) o.m_str->Retain();
        if (m_str) m_str->Release();
        m_real = o.m_real;
        m_str = o.m_str;
        return *this;
    }
    RValue& operator=(RValue&& o) noexcept {
        if (this != &o) {
            if (m_str) m_str->Release();
            m_real = o.m_real;
            m_str = o.m_str;
            o.m_str = nullptr;
            o.m_real = 0;
        }
        return *this;
    }
    ~RValue() {
        if (m_str) m_str->Release();
    }

    /// A string value sharing `s` (retained), for values made once and copied often.
    static RValue Shared(RString* s) {
        RValue v;
        s->Retain();
        v.m_str = s;
        return v;
    }

    int32_t Kind() const { return m_str ? VALUE_STRING : VALUE_REAL; }
    bool IsString() const { return m_str != nullptr; }
    bool IsReal() const { return m_str == nullptr; }
    /// The real field: the number of a real, 0 for a string.
    double Real() const { return m_real; }
    /// The string field: the text of a string, "" for a real.
    std::string_view Str() const { return m_str ? m_str->View() : std::string_view(); }
    std::string String() const { return std::string(Str()); }
    /// NUL-terminated text for C edges ("" for a real).
    const char* CStr() const { return m_str ? m_str->text : ""; }

    void SetReal(double v) {
        if (m_str) {
            m_str->Release();
            m_str = nullptr;
        }
        m_real = v;
    }
    void SetString(std::string_view s) {
        RString* n = RString::Make(s);
        if (m_str) m_str->Release();
        m_str = n;
        m_real = 0;
    }

private:
    double m_real = 0;
    RString* m_str = nullptr;
};

static_assert(sizeof(RValue) <= 16, "RValue is read and written by every operator: keep it small");

}  // namespace qr
