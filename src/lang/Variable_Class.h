// A variable store: the variables of one instance, of the global scope or of
// one execution's `var` locals. Each variable is at once a plain value, a
// one-dimensional and a two-dimensional array addressed by a flat index.
#pragma once

#include <cstdint>
#include <vector>

#include "lang/Variable_Value.h"
#include "support/Support_Stream.h"

namespace qr {

/// Flat index of `a[i,j]` is i * kArrayRowSize + j; `a[j]` is j; `a` is 0.
constexpr int32_t kArrayRowSize = 32000;
/// Format version of a saved store.
constexpr int32_t kStoreVersion = 440;

/// One variable: its id, its plain value (also element 0) and its rows.
struct RVariable {
    int32_t id = 0;
    RValue value;
    std::vector<std::vector<RValue>> rows;

    /// The element at a flat index, or null when it does not exist.
    const RValue* Element(int64_t flat) const {
        return At(size_t(flat / kArrayRowSize), size_t(flat % kArrayRowSize));
    }
    /// The element at a flat index, growing its row as needed (new elements real 0).
    RValue& ElementForWrite(int64_t flat) {
        return AtForWrite(size_t(flat / kArrayRowSize), size_t(flat % kArrayRowSize));
    }
    /// Element(row * kArrayRowSize + column), for indices already in range.
    const RValue* At(size_t row, size_t column) const {
        if ((row | column) == 0) return &value;
        if (!HasRow(row) || column >= rows[row].size()) return nullptr;
        return &rows[row][column];
    }
    /// row < rows.size(), compared in bytes: no division by a row's size.
    bool HasRow(size_t row) const {
        auto bytes = [](const auto* p) { return reinterpret_cast<uintptr_t>(p); };
        return row * sizeof(rows[0]) < bytes(rows.data() + rows.size()) - bytes(rows.data());
    }
    /// At(0, column).
    const RValue* InRow0(size_t column) const {
        if (column == 0) return &value;
        if (rows.empty() || column >= rows[0].size()) return nullptr;
        return &rows[0][column];
    }
    RValue& AtForWrite(size_t row, size_t column) {
        if ((row | column) == 0) return value;
        if (HasRow(row) && column < rows[row].size()) return rows[row][column];
        return GrowTo(row, column);
    }
    /// ElementForWrite's slow path: grows row `row` to hold `column`.
    RValue& GrowTo(size_t row, size_t column);
};

class CVariableList {
public:
    void Clear() { m_items.clear(); }
    /// Deep copy of `source`, in its order.
    void Assign(const CVariableList& source) { m_items = source.m_items; }
    int32_t Count() const { return int32_t(m_items.size()); }
    const RVariable& At(int i) const { return m_items[size_t(i)]; }

    /// The variable with `id`, or null. Searched from the newest variable back.
    RVariable* Find(int32_t id) {
        for (size_t i = m_items.size(); i-- > 0;)
            if (m_items[i].id == id) return &m_items[i];
        return nullptr;
    }
    const RVariable* Find(int32_t id) const { return const_cast<CVariableList*>(this)->Find(id); }
    /// Find, looking first at position `hint`, which becomes the variable's position.
    const RVariable* Find(int32_t id, int32_t& hint) const {
        size_t h = size_t(uint32_t(hint));
        // h < size, compared in bytes: no division by a variable's size
        auto bytes = [](const RVariable* p) { return reinterpret_cast<uintptr_t>(p); };
        if (h * sizeof(RVariable) <
                bytes(m_items.data() + m_items.size()) - bytes(m_items.data()) &&
            m_items[h].id == id)
            return &m_items[h];
        const RVariable* v = Find(id);
        if (v) hint = int32_t(v - m_items.data());
        return v;
    }
    RVariable* FindForWrite(int32_t id, int32_t& hint) {
        return const_cast<RVariable*>(Find(id, hint));
    }
    /// The variable with `id`, appended (real 0, no rows) when missing.
    RVariable& FindOrAdd(int32_t id);

    /// Copies the element out and returns true. A missing variable or element
    /// reads as real 0 (and counts as found) when the game treats uninitialized
    /// variables as 0; otherwise false with `out` untouched.
    bool GetVar(int32_t id, int64_t flat, RValue& out) const;
    /// Sets the element, creating the variable and growing its row as needed.
    void SetVar(int32_t id, int64_t flat, const RValue& value) {
        FindOrAdd(id).ElementForWrite(flat) = value;
    }
    /// Appends the variable (real 0, no rows) unless it exists.
    void Declare(int32_t id) { FindOrAdd(id); }

    void SaveToStream(CStream& s) const;
    /// Clears the store, then reads it; another format version leaves it empty.
    void LoadFromStream(CStream& s);

private:
    std::vector<RVariable> m_items;
};

/// Reads/writes one value in the store format: kind, real, string.
void WriteValue(CStream& s, const RValue& v);
RValue ReadValue(CStream& s);

}  // namespace qr
