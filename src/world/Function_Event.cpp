// Performing events on request: event_perform, event_perform_object,
// event_user and event_inherited.
#include <cstdint>

#include "data/Game_Data.h"
#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "support/Support_Real.h"
#include "world/Event_Main.h"
#include "world/Function_World.h"

namespace qr {

namespace {

// Lets scripts run events on the calling instance, either by type and number or with the event
// code of a chosen object. The user and inherited forms work out the missing parts themselves and
// then take the same two routes.
void Function_EventPerform(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    PerformEvent(self, other, ArgInt(args[0]), ArgInt(args[1]));
}

void Function_EventPerformObject(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    PerformEventForObject(self, other, ArgInt(args[0]), ArgInt(args[1]), ArgInt(args[2]));
}

void Function_EventUser(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // Numbers far outside the user events name no event; the sum must not overflow.
    const int64_t number = int64_t(ArgInt(args[0])) + EV_USER0;
    // Adding in 64 bits keeps a huge argument from wrapping to another event's number; a sum
    // beyond 32 bits is dropped without a report.
    if (number <= INT32_MAX) PerformEvent(self, other, EV_OTHER, int32_t(number));
}

void Function_EventInherited(CInstance* self, CInstance* other, int, RValue*, RValue&) {
    // The context tells which object's event is running. The parent is taken from that object, not
    // from the instance's own, so inherited code can itself call on to the next parent.
    const RErrorContext c = ErrorContext();
    const CObject* owner = Game().objects.Get(c.objectIndex);
    if (!owner || !Game().objects.Exists(owner->parent)) return;
    PerformEventForObject(self, other, owner->parent, c.eventType, c.eventNumber);
}

constexpr RFunctionBinding kBindings[] = {
    {"event_inherited", Function_EventInherited},
    {"event_perform", Function_EventPerform},
    {"event_user", Function_EventUser},
    {"event_perform_object", Function_EventPerformObject},
};

}  // namespace

RBindingTable EventBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
