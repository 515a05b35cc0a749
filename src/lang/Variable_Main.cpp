/*
 * Gives variable names their numeric ids and holds the global store with its globalvar marks.
 * Names, store and marks are tied together by the user id, which is kFirstUserVariable plus the
 * name's position. Resetting or loading the globals replaces the store and marks but leaves the
 * names alone, so ids already handed out stay valid.
 */
#include "lang/Variable_Main.h"

#include <unordered_map>
#include <vector>

#include "lang/Variable_BuiltIn.h"

namespace qr {

namespace {

// The two members mirror each other: names[index[n]] is n. Entries are only appended, because a
// position is part of an id.
struct RNameTable {
    std::vector<std::string> names;
    std::unordered_map<std::string, int32_t> index;  // name -> position
};

RNameTable& Names() {
    static RNameTable table;
    return table;
}

struct RGlobalState {
    CVariableList store;
};

RGlobalState& GlobalState() {
    static RGlobalState state;
    return state;
}

}  // namespace

std::vector<uint8_t> detail::g_globalMarks(10000, false);

int32_t FindUserVariable(std::string_view name) {
    auto& t = Names();
    auto it = t.index.find(std::string(name));
    return it == t.index.end() ? -1 : kFirstUserVariable + it->second;
}

// Built-in names come first, so a user variable cannot shadow one registered earlier. The third
// new name gets position 2 and id 100002.
int32_t VariableId(std::string_view name) {
    int32_t builtin = FindBuiltinVar(name);
    if (builtin >= 0) return builtin;
    int32_t id = FindUserVariable(name);
    if (id >= 0) return id;
    auto& t = Names();
    t.names.emplace_back(name);
    t.index.emplace(std::string(name), int32_t(t.names.size() - 1));
    return kFirstUserVariable + int32_t(t.names.size() - 1);
}

std::string VariableName(int32_t id) {
    if (id < kFirstUserVariable) {
        if (id >= 0 && id < BuiltinVarCount()) return std::string(BuiltinVarName(id));
        return "<unknown built-in variable>";
    }
    const auto& names = Names().names;
    size_t i = size_t(id - kFirstUserVariable);
    return i < names.size() ? names[i] : "<unknown variable>";
}

void ResetGlobals() {
    GlobalState() = RGlobalState();
    detail::g_globalMarks.assign(10000, false);
}

void DeclareGlobalVar(int32_t id) {
    if (id < kFirstUserVariable) return;
    auto& marks = detail::g_globalMarks;
    size_t i = size_t(id - kFirstUserVariable);
    // Grows with room to spare: position 10000 on the initial 10000 marks resizes to 11000.
    if (i >= marks.size()) marks.resize(i + 1000, false);
    marks[i] = true;
    GlobalState().store.Declare(id);
}

CVariableList& Globals() {
    return GlobalState().store;
}

// LoadGlobals reads in this same order: version, store, number of marks, marks.
void SaveGlobals(CStream& s) {
    s.WriteInt(kGlobalsVersion);
    GlobalState().store.SaveToStream(s);
    const auto& marks = detail::g_globalMarks;
    s.WriteInt(int32_t(marks.size()));
    for (uint8_t m : marks) s.WriteBool(m != 0);
}

bool LoadGlobals(CStream& s) {
    if (s.ReadInt() != kGlobalsVersion) return false;
    // Reads into locals first, so the live globals are replaced only once everything has been
    // read.
    RGlobalState loaded;
    loaded.store.LoadFromStream(s);
    int32_t n = s.ReadInt();
    std::vector<uint8_t> marks;
    for (int32_t i = 0; i < n; ++i) marks.push_back(s.ReadBool());
    GlobalState() = std::move(loaded);
    detail::g_globalMarks = std::move(marks);
    return true;
}

}  // namespace qr
