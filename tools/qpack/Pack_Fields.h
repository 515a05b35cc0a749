// Records laid out as tables of fields: one row per field names its key and its
// member, so reading and writing a record walk the same rows and cannot drift.
#pragma once

#include <cstdint>
#include <string>

#include "Pack_Toml.h"

namespace qr::pack {

// One row of a record's table. Of the four member pointers just one is set, the one `kind` calls
// for, and the rest stay null, so code may choose the member by `kind` or by testing the pointers.
template <class R>
struct RField {
    enum EKind { FIELD_BOOL, FIELD_INT, FIELD_HEX, FIELD_REAL, FIELD_TEXT };
    const char* key;
    EKind kind;
    bool R::*b = nullptr;
    int32_t R::*i = nullptr;
    double R::*d = nullptr;
    std::string R::*s = nullptr;
};

template <class R>
constexpr RField<R> Bool(const char* k, bool R::*m) {
    return {k, RField<R>::FIELD_BOOL, m};
}
template <class R>
constexpr RField<R> Int(const char* k, int32_t R::*m) {
    return {k, RField<R>::FIELD_INT, nullptr, m};
}
template <class R>
constexpr RField<R> Hex(const char* k, int32_t R::*m) {
    // Shares the int32_t slot with Int. The kind matters to WriteFields alone, which calls another
    // writer method for it; ReadFields handles both alike.
    return {k, RField<R>::FIELD_HEX, nullptr, m};
}
template <class R>
constexpr RField<R> Real(const char* k, double R::*m) {
    return {k, RField<R>::FIELD_REAL, nullptr, nullptr, m};
}
template <class R>
constexpr RField<R> Text(const char* k, std::string R::*m) {
    // The nulls fill b, i and d so that the pointer lands in s. These helpers initialise by
    // position, so the order of RField's members must not change without them.
    return {k, RField<R>::FIELD_TEXT, nullptr, nullptr, nullptr, m};
}

template <class R, size_t N>
void WriteFields(CTomlWriter& w, const R& r, const RField<R> (&rows)[N]) {
    // Each row is written in table order, even when the member still holds its default.
    for (const RField<R>& f : rows) {
        switch (f.kind) {
            case RField<R>::FIELD_BOOL:
                w.Bool(f.key, r.*f.b);
                break;
            case RField<R>::FIELD_INT:
                w.Int(f.key, r.*f.i);
                break;
            case RField<R>::FIELD_HEX:
                w.Hex(f.key, r.*f.i);
                break;
            case RField<R>::FIELD_REAL:
                w.Real(f.key, r.*f.d);
                break;
            case RField<R>::FIELD_TEXT:
                w.Text(f.key, r.*f.s);
                break;
        }
    }
}

/// The same, leaving out every field that equals `defaults`' (what reading
/// gives for an absent key), so that a file holds what differs from a new record.
template <class R, size_t N>
void WriteChangedFields(CTomlWriter& w, const R& r, const RField<R> (&rows)[N], const R& defaults) {
    for (const RField<R>& f : rows) {
        const bool same = f.b   ? r.*f.b == defaults.*f.b
                          : f.i ? r.*f.i == defaults.*f.i
                          : f.d ? r.*f.d == defaults.*f.d
                                : r.*f.s == defaults.*f.s;
        if (same) continue;
        const RField<R> one[] = {f};
        WriteFields(w, r, one);
    }
}

/// Fields absent from the table keep the value `r` holds (its default).
template <class R, size_t N>
void ReadFields(const CTomlTable& t, R& r, const RField<R> (&rows)[N]) {
    for (const RField<R>& f : rows) {
        switch (f.kind) {
            case RField<R>::FIELD_BOOL:
                r.*f.b = t.Bool(f.key, r.*f.b);
                break;
            case RField<R>::FIELD_INT:
                r.*f.i = t.Int(f.key, r.*f.i);
                break;
            case RField<R>::FIELD_HEX:
                r.*f.i = t.Colour(f.key, r.*f.i);
                break;
            case RField<R>::FIELD_REAL:
                r.*f.d = t.Real(f.key, r.*f.d);
                break;
            case RField<R>::FIELD_TEXT:
                r.*f.s = t.Text(f.key, r.*f.s);
                break;
        }
    }
}

}  // namespace qr::pack
