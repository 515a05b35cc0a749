// RValue: the QSL value. A real or a shared byte string that no holder sees change.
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

/// Byte string with an intrusive count. Single-threaded by design (all game
/// code runs on one thread), so the count is a plain integer. A string that more
/// than one holder sees never changes; one that a single value owns may grow in
/// place (RValue::Append), into the room its allocation has past its length.
struct RString {
    int32_t refs;
    uint32_t length;
    uint32_t capacity;  // bytes `text` can hold before its NUL
    char text[1];       // `length` bytes, then a NUL for the C-string edges

    /// A fresh string (count 1) holding `s`, with room for at least `room` bytes.
    static RString* Make(std::string_view s, size_t room = 0) {
        const size_t bytes = AllocationFor(s.size() > room ? s.size() : room);
        auto* r = static_cast<RString*>(::operator new(bytes));
        r->refs = 1;
        r->length = uint32_t(s.size());
        r->capacity = uint32_t(bytes - kHeader - 1);
        if (!s.empty()) std::memcpy(r->text, s.data(), s.size());
        r->text[s.size()] = 0;
        return r;
    }
    /// `s` as a string (counted for the caller): the empty and the one-byte
    /// texts are shared, made once; any other is fresh.
    static RString* Text(std::string_view s);
    static RString* Short(std::string_view s);  // Text of 0 or 1 bytes
    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) ::operator delete(this);
    }
    std::string_view View() const { return {text, length}; }

    static constexpr size_t kHeader = 12;  // the fields before `text`
    // The bytes for `n` text bytes and the NUL, rounded up to a size the common
    // allocators hand out whole (16k + 8, at least 24), so the slack is free room.
    static size_t AllocationFor(size_t n) {
        const size_t need = kHeader + n + 1;
        return need <= 24 ? 24 : ((need - 8 + 15) & ~size_t(15)) + 8;
    }
};

inline RString* RString::Text(std::string_view s) {
    return s.size() > 1 ? Make(s) : Short(s);
}

enum RValueKind : int32_t { VALUE_REAL = 0, VALUE_STRING = 1 };

class RValue {
public:
    RValue() = default;
    RValue(double v) : m_real(v) {}  // NOLINT: reals convert implicitly, as in QSL
    explicit RValue(std::string_view s) : m_str(RString::Text(s)) {}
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

    /// Whether both values hold the very same text (not merely equal ones).
    bool SameText(const RValue& o) const { return m_str && m_str == o.m_str; }
    /// Whether the value is a string sharing the very text `s`.
    bool Holds(const RString* s) const { return m_str == s; }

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
    /// SetReal on a value known to hold a real: a plain store.
    void OverwriteReal(double v) { m_real = v; }
    void SetString(std::string_view s) {
        RString* n = RString::Text(s);
        if (m_str) m_str->Release();
        m_str = n;
        m_real = 0;
    }
    /// Appends `s` (which may view this value's own text) to this string. The
    /// text grows in place when no other value shares it and it has the room;
    /// otherwise the value gets a fresh text, with room to grow further.
    void Append(std::string_view s) {
        RString* r = m_str;
        if (r && r->refs == 1 && s.size() <= r->capacity - r->length) {
            if (!s.empty()) std::memcpy(r->text + r->length, s.data(), s.size());
            r->length += uint32_t(s.size());
            r->text[r->length] = 0;
            return;
        }
        AppendFresh(s);
    }

private:
    void AppendFresh(std::string_view s);

    double m_real = 0;
    RString* m_str = nullptr;
};

static_assert(sizeof(RValue) <= 16, "RValue is read and written by every operator: keep it small");

}  // namespace qr
