/*
 * Implements the growing, reading and streaming of a variable store. Writes create what is missing
 * through FindOrAdd and GrowTo, while GetVar creates nothing. Saving and loading walk the same
 * nested layout, so a change to one must be matched in the other.
 */
#include "lang/Variable_Class.h"

#include "data/Game_Settings.h"

namespace qr {

// Only row r gets columns: flat index 64003 is row 2, column 3, which leaves new rows before it
// empty and gives row 2 four elements.
RValue& RVariable::GrowTo(size_t r, size_t c) {
    if (rows.size() <= r) rows.resize(r + 1);
    std::vector<RValue>& row = rows[r];
    if (row.size() <= c) row.resize(c + 1);
    return row[c];
}

// The reference holds only until the next variable is appended, which may move the items.
RVariable& CVariableList::FindOrAdd(int32_t id) {
    if (RVariable* v = Find(id)) return *v;
    RVariable& v = m_items.emplace_back();
    v.id = id;
    return v;
}

bool CVariableList::GetVar(int32_t id, int64_t flat, RValue& out) const {
    if (const RVariable* v = Find(id))
        if (const RValue* e = v->Element(flat)) {
            out = *e;
            return true;
        }
    if (!GameSettings().UninitializedAsZero) return false;
    out.SetReal(0);
    return true;
}

void WriteValue(CStream& s, const RValue& v) {
    s.WriteInt(v.Kind());
    s.WriteReal(v.Real());
    s.WriteString(v.Str());
}

// Kind, real and text are all consumed whatever the kind is, because WriteValue stores all three.
RValue ReadValue(CStream& s) {
    int32_t kind = s.ReadInt();
    double real = s.ReadReal();
    std::string text = s.ReadString();
    return kind == VALUE_STRING ? RValue(text) : RValue(real);
}

void CVariableList::SaveToStream(CStream& s) const {
    s.WriteInt(kStoreVersion);
    s.WriteInt(Count());
    for (const RVariable& v : m_items) {
        s.WriteInt(v.id);
        WriteValue(s, v.value);
        s.WriteInt(int32_t(v.rows.size()));
        for (const auto& row : v.rows) {
            s.WriteInt(int32_t(row.size()));
            for (const RValue& e : row) WriteValue(s, e);
        }
    }
}

void CVariableList::LoadFromStream(CStream& s) {
    Clear();
    if (s.ReadInt() != kStoreVersion) return;
    int32_t count = s.ReadInt();
    for (int32_t i = 0; i < count; ++i) {
        RVariable& v = m_items.emplace_back();
        v.id = s.ReadInt();
        v.value = ReadValue(s);
        int32_t rows = s.ReadInt();
        for (int32_t r = 0; r < rows; ++r) {
            std::vector<RValue>& row = v.rows.emplace_back();
            int32_t length = s.ReadInt();
            for (int32_t c = 0; c < length; ++c) row.push_back(ReadValue(s));
        }
    }
}

}  // namespace qr
