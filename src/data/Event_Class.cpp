/*
 * Turns actions and events into versioned stream records and back. An event record holds its
 * version, an action count and then that many action records, each starting with a version of its
 * own. The fields carry no tags, so each Write must keep exactly the order of its Read. Reading an
 * action also looks up its function through one resolver shared by the whole program, which
 * therefore has to be set before loading.
 */
#include "data/Event_Class.h"

#include <algorithm>

#include "data/Record_Stream.h"

namespace qr {

namespace {

constexpr int32_t kActionVersion = 440;
constexpr int32_t kEventVersion = 400;
// The smallest action record: 14 int32 fields and 2 empty strings.
constexpr size_t kMinActionBytes = 16 * 4;

ActionFunctionResolver& Resolver() {
    static ActionFunctionResolver resolver = nullptr;
    return resolver;
}

// The upper bound is inclusive because this tests a count, not an index: 8 fills every slot.
bool InSlots(int32_t n) {
    return n >= 0 && n <= kActionArgumentSlots;
}
// How many slots a count covers; a count outside the slots (a damaged record)
// is written as it is, never read past the 8 slots.
size_t SlotsOf(int32_t n) {
    // Negative counts are caught before the cast, which would turn -1 into a huge size; 12 gives
    // 8.
    return n <= 0 ? 0 : size_t(std::min(n, kActionArgumentSlots));
}

}  // namespace

void SetActionFunctionResolver(ActionFunctionResolver resolver) {
    Resolver() = resolver;
}

bool CAction::Read(CStream& s) {
    *this = CAction{};
    if (s.ReadInt() != kActionVersion) return false;
    libraryId = s.ReadInt();
    actionId = s.ReadInt();
    kind = s.ReadInt();
    usesRelative = s.ReadBool();
    isQuestion = s.ReadBool();
    usesAppliesTo = s.ReadBool();
    executionType = s.ReadInt();
    functionName = s.ReadString();
    // Code and arguments still hold their defaults here, so the resolver can't judge by them.
    if (Resolver()) functionIndex = Resolver()(*this);
    code = s.ReadString();
    argumentCount = s.ReadInt();
    argumentKindCount = s.ReadInt();
    // Must come before the loop, which would write past the array for a count of 9.
    if (!InSlots(argumentCount) || !InSlots(argumentKindCount)) return false;
    for (int32_t i = 0; i < argumentKindCount; ++i) argumentKinds[size_t(i)] = s.ReadInt();
    appliesTo = s.ReadInt();
    relative = s.ReadBool();
    argumentTextCount = s.ReadInt();
    if (!InSlots(argumentTextCount)) return false;
    for (int32_t i = 0; i < argumentTextCount; ++i) argumentTexts[size_t(i)] = s.ReadString();
    notFlag = s.ReadBool();
    return true;
}

void CAction::Write(CStream& s) const {
    s.WriteInt(kActionVersion);
    s.WriteInt(libraryId);
    s.WriteInt(actionId);
    s.WriteInt(kind);
    s.WriteBool(usesRelative);
    s.WriteBool(isQuestion);
    s.WriteBool(usesAppliesTo);
    s.WriteInt(executionType);
    s.WriteString(functionName);
    s.WriteString(code);
    s.WriteInt(argumentCount);
    s.WriteInt(argumentKindCount);
    for (size_t i = 0; i < SlotsOf(argumentKindCount); ++i) s.WriteInt(argumentKinds[i]);
    s.WriteInt(appliesTo);
    s.WriteBool(relative);
    s.WriteInt(argumentTextCount);
    for (size_t i = 0; i < SlotsOf(argumentTextCount); ++i) s.WriteString(argumentTexts[i]);
    s.WriteBool(notFlag);
}

bool CEvent::Read(CStream& s) {
    actions.clear();
    if (s.ReadInt() != kEventVersion) return false;
    // Set before the actions are read, so it stays true even if one of them fails; a wrong version
    // leaves the earlier value.
    stored = true;
    int32_t n = ReadCount(s, kMinActionBytes);
    actions.resize(size_t(n));
    for (CAction& a : actions)
        if (!a.Read(s)) return false;
    return true;
}

// The stored flag is not part of the record.
void CEvent::Write(CStream& s) const {
    s.WriteInt(kEventVersion);
    s.WriteInt(Count());
    for (const CAction& a : actions) a.Write(s);
}

}  // namespace qr
