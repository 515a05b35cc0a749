// CObject: an object resource, its properties and its events.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/Event_Class.h"
#include "support/Support_Stream.h"

namespace qr {

class CObject {
public:
    int32_t sprite = -1;  // -1 for none
    bool solid = false;
    bool visible = true;
    int32_t depth = 0;
    /// Instances survive a change of room.
    bool persistent = false;
    int32_t parent = -1;  // parent object index, -1 for none
    /// Sprite whose mask is used for collisions, -1 for the object's own sprite.
    int32_t mask = -1;
    /// One list per event type, indexed by event number; every index below the
    /// highest number holds an event (an empty one where none was stored).
    std::array<std::vector<CEvent>, kEventTypeCount> events;

    /// The event of that type and number, created (with every missing lower
    /// number of the type) when absent. None for a type outside 0..11 or a
    /// number outside 0..99999.
    CEvent* GetEvent(int32_t type, int32_t number);

    /// Reads an object record (version 430) after its name; resets first. False
    /// on a wrong version here or in any event or action, an event type above
    /// 11, or an event number that no event can have.
    bool Read(CStream& s);
    /// The exact inverse of Read: writes every stored or non-empty event.
    void Write(CStream& s) const;
};

}  // namespace qr
