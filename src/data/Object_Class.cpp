/*
 * Reads and writes object records, whose events are stored sparsely: for each type, pairs of
 * number and event, closed by a negative number. Read places them through GetEvent, which fills
 * the gaps with empty events, and Write leaves those gaps out again.
 */
#include "data/Object_Class.h"

namespace qr {

namespace {
constexpr int32_t kObjectVersion = 430;
constexpr int32_t kEndOfEvents = -1;
}  // namespace

CEvent* CObject::GetEvent(int32_t type, int32_t number) {
    if (type < 0 || type >= kEventTypeCount || number < 0 || number >= kEventNumberLimit)
        return nullptr;
    auto& list = events[size_t(type)];
    // Asking for number 3 in an empty list makes events 0 to 3. Growing the list can move its
    // events, so a pointer from an earlier call for the same type may no longer be valid.
    if (size_t(number) >= list.size()) list.resize(size_t(number) + 1);
    return &list[size_t(number)];
}

bool CObject::Read(CStream& s) {
    *this = CObject{};
    if (s.ReadInt() != kObjectVersion) return false;
    sprite = s.ReadInt();
    solid = s.ReadBool();
    visible = s.ReadBool();
    depth = s.ReadInt();
    persistent = s.ReadBool();
    parent = s.ReadInt();
    mask = s.ReadInt();
    int32_t highestType = s.ReadInt();
    // Rejects types that have no list. A negative value passes and means that no event lists
    // follow.
    if (highestType >= kEventTypeCount) return false;
    for (int32_t t = 0; t <= highestType; ++t) {
        for (int32_t number = s.ReadInt(); number >= 0; number = s.ReadInt()) {
            CEvent* event = GetEvent(t, number);
            // GetEvent gives null for a number at or above the limit, which fails the record
            // before the list could grow to that size.
            if (!event || !event->Read(s)) return false;
        }
    }
    return true;
}

void CObject::Write(CStream& s) const {
    s.WriteInt(kObjectVersion);
    s.WriteInt(sprite);
    s.WriteBool(solid);
    s.WriteBool(visible);
    s.WriteInt(depth);
    s.WriteBool(persistent);
    s.WriteInt(parent);
    s.WriteInt(mask);
    // This is the highest type, not the number of types, because the reader's loop includes it.
    s.WriteInt(kEventTypeCount - 1);
    for (const auto& list : events) {
        for (size_t number = 0; number < list.size(); ++number) {
            const CEvent& event = list[number];
            if (!event.stored && event.actions.empty()) continue;
            s.WriteInt(int32_t(number));
            event.Write(s);
        }
        // An empty list needs its end mark too, or the reader would take the next type's events
        // for this one.
        s.WriteInt(kEndOfEvents);
    }
}

}  // namespace qr
