/*
 * Finds the event an object uses for a type and number, searching its own table and then its
 * ancestors', and runs that event's actions for instances. BuildEventListeners turns the object
 * tables into listener lists and collision pairs; until it has run, dispatching by listener
 * reaches no instance. Control passes from a listener list to the instances, then through
 * FindEvent to RunEvent, where CEventScope limits nesting and records the running event for error
 * reports. Once a room request is pending, no further event is started, though the instance loops
 * still run to their end. The name functions at the top only build readable labels.
 */
#include "world/Event_Main.h"

#include <algorithm>
#include <array>

#include "data/Game_Data.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Script_Main.h"
#include "world/Action_Main.h"
#include "world/World_State.h"

namespace qr {

namespace {

// ORDER EEventType
const char* const kTypeNames[] = {"Create Event",
                                  "Destroy Event",
                                  "Alarm Event for alarm ",
                                  " Step Event",
                                  "Collision Event with object ",
                                  "Keyboard Event for ",
                                  "Mouse Event for ",
                                  "Other Event: ",
                                  "Draw Event",
                                  "Key Press Event for ",
                                  "Key Release Event for ",
                                  "Trigger Event: "};
// EventName indexes the table with the event type, so a type added without a label must stop the
// build.
static_assert(std::size(kTypeNames) == size_t(kEventTypeCount));

std::string KeyName(int32_t k) {
    switch (k) {
        case 0:
            return "<no key>";
        case 1:
            return "<any key>";
        case 8:
            return "<Backspace>";
        case 9:
            return "<Tab>";
        case 13:
            return "<Enter>";
        case 16:
            return "<Shift>";
        case 17:
            return "<Ctrl>";
        case 18:
            return "<Alt>";
        case 27:
            return "<Escape>";
        case 32:
            return "<Space>";
        case 33:
            return "<Page Up>";
        case 34:
            return "<Page Down>";
        case 35:
            return "<End>";
        case 36:
            return "<Home>";
        case 37:
            return "<Left>";
        case 38:
            return "<Up>";
        case 39:
            return "<Right>";
        case 40:
            return "<Down>";
        case 45:
            return "<Insert>";
        case 46:
            return "<Delete>";
        case 106:
            return "Keypad *";
        case 107:
            return "Keypad +";
        case 109:
            return "Keypad -";
        case 110:
            return "Keypad .";
        case 111:
            return "Keypad /";
        default:
            break;
    }
    // These codes equal the characters they stand for, so the cast gives the letter or digit: 65
    // becomes "A-key". Suffix then adds " Key" to whatever is returned here.
    if ((k >= 48 && k <= 57) || (k >= 65 && k <= 90)) return std::string(1, char(k)) + "-key";
    if (k >= 96 && k <= 105) return "Keypad " + std::to_string(k - 96);
    if (k >= 112 && k <= 123) return "F" + std::to_string(k - 111);
    return "<unknown>";
}

std::string MouseName(int32_t n) {
    static const char* const kButtons[] = {"Left Button",     "Right Button",  "Middle Button",
                                           "No Button",       "Left Pressed",  "Right Pressed",
                                           "Middle Pressed",  "Left Released", "Right Released",
                                           "Middle Released", "Mouse Enter",   "Mouse Leave"};
    static const char* const kDirs[] = {"Left", "Right", "Up", "Down"};
    static const char* const kGlobal[] = {
        "Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
        "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
        "Glob Left Released", "Glob Right Released", "Glob Middle Released"};
    if (n >= 0 && n < 12) return kButtons[n];
    // Each joystick takes a block of 15 numbers, from 16 and from 31: four directions, a gap of
    // one, then eight buttons. For 38 the second pass has base 31, and 38 - 31 - 4 gives "Joystick
    // 2 Button 3". The gaps 20 and 35 fall through to "<unknown>".
    for (int j = 0; j < 2; ++j) {
        const int base = 16 + 15 * j;
        const std::string stick = "Joystick " + std::to_string(j + 1) + " ";
        if (n >= base && n < base + 4) return stick + kDirs[n - base];
        if (n >= base + 5 && n < base + 13) return stick + "Button " + std::to_string(n - base - 4);
    }
    if (n >= 50 && n <= 58) return kGlobal[n - 50];
    if (n == 60) return "Mouse Wheel Up";
    if (n == 61) return "Mouse Wheel Down";
    return "<unknown>";
}

std::string OtherName(int32_t n) {
    static const char* const kNames[] = {
        "Outside Room", "Intersect Boundary", "Game Start",    "Game End",    "Room Start",
        "Room End",     "No More Lives",      "Animation End", "End Of Path", "No More Health"};
    if (n >= 0 && n < 10) return kNames[n];
    if (n >= 10 && n <= 25) return "User Defined " + std::to_string(n - 10);
    if (n == 30) return "Close Button";
    if (n >= 40 && n <= 47) return "Outside View " + std::to_string(n - 40);
    if (n >= 50 && n <= 57) return "Boundary View " + std::to_string(n - 50);
    return "<unknown>";
}

// Gives the part of the label that follows the type's text. Step events are absent because their
// word goes in front; EventName handles them through StepName.
std::string Suffix(int32_t type, int32_t number) {
    switch (type) {
        case EV_ALARM:
            return std::to_string(number);
        case EV_COLLISION:
            return Game().objects.Exists(number) ? Game().objects.Name(number) : "<undefined>";
        case EV_KEYBOARD:
        case EV_KEYPRESS:
        case EV_KEYRELEASE:
            return KeyName(number) + " Key";
        case EV_MOUSE:
            return MouseName(number);
        case EV_OTHER:
            return OtherName(number);
        case EV_TRIGGER: {
            // A trigger slot can be null as well as out of range, so both are tested before the
            // name is read.
            const auto& t = Game().triggers;
            return number >= 0 && size_t(number) < t.size() && t[size_t(number)]
                       ? t[size_t(number)]->name
                       : "<Deleted>";
        }
        default:
            return "";
    }
}

std::string StepName(int32_t number) {
    return number == 0 ? "" : number == 1 ? "Begin" : number == 2 ? "End" : "<unknown>";
}

// The event directly in `object`'s table, when it has actions.
const CEvent* OwnEvent(const CObject& o, int32_t type, int32_t number) {
    // An event without actions counts as absent, so the search goes on to the parent instead of
    // stopping at an empty entry. The result points into the object's own table and is valid only
    // while that table is unchanged.
    if (type < 0 || type >= kEventTypeCount || number < 0) return nullptr;
    const auto& list = o.events[size_t(type)];
    if (size_t(number) >= list.size()) return nullptr;
    const CEvent& e = list[size_t(number)];
    return e.Count() > 0 ? &e : nullptr;
}

// The nearest object in the parent chain that has the event wins. `owner` receives the object
// whose table holds it, which may be an ancestor of the one asked for, and is left untouched when
// nothing is found.
const CEvent* SearchChain(int32_t object, int32_t type, int32_t number, int32_t& owner) {
    const auto& objects = Game().objects;
    // A chain without a loop visits an object at most once, so Count() + 1 rounds are enough to
    // reach its end.
    for (int guard = 0; guard <= objects.Count(); ++guard) {
        const CObject* o = objects.Get(object);
        if (!o) return nullptr;
        if (const CEvent* e = OwnEvent(*o, type, number)) {
            owner = object;
            return e;
        }
        object = o->parent;
    }
    return nullptr;  // a parent loop in damaged data
}

// ORDER EEventType: the numbers each listener list covers (one past the last).
constexpr std::array<int32_t, kEventTypeCount> kListenerRange = {1,   1,   13, 17,  0,   129,
                                                                 129, 129, 1,  129, 129, 0};

// Indexed by type, then number; the inner lists hold object indices in ascending order. Collision
// events have no lists here and use g_pairs instead.
std::array<std::vector<std::vector<int32_t>>, kEventTypeCount> g_listeners;
// Object pairs with the smaller index first, including an object paired with itself.
std::vector<std::pair<int32_t, int32_t>> g_pairs;
// How many events are running inside one another at this moment; changed only by CEventScope.
int32_t g_nesting = 0;

// Nesting guard and current-event bookkeeping of one running event; both are
// undone even when a fault unwinds through the event.
class CEventScope {
public:
    CEventScope(int32_t owner, int32_t type, int32_t number)
        : m_context(ErrorContext()), m_saved(m_context) {
        if (g_nesting >= kMaxEventNesting) {
            // Nothing has been changed yet, so the context still describes the enclosing event,
            // and there is nothing to undo if the report throws.
            ReportRuntimeError("Events are nested too deeply.", false);
            return;
        }
        m_entered = true;
        ++g_nesting;
        m_context.objectIndex = owner;
        m_context.eventType = type;
        m_context.eventNumber = number;
    }
    ~CEventScope() {
        // A refused scope did not raise the counter, so lowering it here would let later events
        // nest too deep.
        if (!m_entered) return;
        --g_nesting;
        // Only the three fields set by the constructor go back; other changes made to the context
        // during the event remain.
        m_context.objectIndex = m_saved.objectIndex;
        m_context.eventType = m_saved.eventType;
        m_context.eventNumber = m_saved.eventNumber;
    }
    CEventScope(const CEventScope&) = delete;
    CEventScope& operator=(const CEventScope&) = delete;
    bool Entered() const { return m_entered; }

private:
    RErrorContext& m_context;  // the one context of the error routine
    // Must stay declared after m_context, because members are initialised in declaration order and
    // this copy is read through that reference.
    RErrorContext m_saved;
    bool m_entered = false;
};

}  // namespace

std::string EventName(int32_t type, int32_t number) {
    if (type < 0 || type >= kEventTypeCount) return "<Unknown Event>";
    // The number's word comes first here: step number 1 gives "Begin" + " Step Event".
    if (type == EV_STEP) return StepName(number) + kTypeNames[type];
    return kTypeNames[type] + Suffix(type, number);
}

// For collisions the object's whole parent chain is searched for the exact other object first, and
// only then for the other object's ancestors, nearest first. So an inherited event for the exact
// object beats the object's own event for that object's parent.
const CEvent* FindEvent(int32_t object, int32_t type, int32_t number, int32_t& owner) {
    if (const CEvent* e = SearchChain(object, type, number, owner)) return e;
    if (type != EV_COLLISION) return nullptr;
    const auto& objects = Game().objects;
    const CObject* other = objects.Get(number);
    for (int guard = 0; other && guard <= objects.Count(); ++guard) {
        const int32_t p = other->parent;
        if (!objects.Exists(p)) break;
        if (const CEvent* e = SearchChain(object, type, p, owner)) return e;
        other = objects.Get(p);
    }
    return nullptr;
}

bool HasEvent(int32_t object, int32_t type, int32_t number) {
    int32_t owner = -1;
    return FindEvent(object, type, number, owner) != nullptr;
}

// Does not look at pending room requests; the callers here test for one first. At the nesting
// limit the actions are skipped after the error report.
void RunEvent(CInstance* self, CInstance* other, const CEvent& event, int32_t owner, int32_t type,
              int32_t number) {
    const CEventScope scope(owner, type, number);
    if (scope.Entered()) RunActionList(self, other, event);
}

void PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t number) {
    if (RequestPending() || !self) return;
    PerformEventForObject(self, other, self->object_index, type, number);
}

// `object` need not be the object of `self`, so an instance can run an event as another object
// defines it. PerformEvent passes the instance's current object.
void PerformEventForObject(CInstance* self, CInstance* other, int32_t object, int32_t type,
                           int32_t number) {
    if (RequestPending()) return;
    int32_t owner = -1;
    const CEvent* e = FindEvent(object, type, number, owner);
    if (e) RunEvent(self, other, *e, owner, type, number);
}

void PerformEventForAll(int32_t type, int32_t number) {
    if (RequestPending()) return;
    CRoomState& room = RunningRoom();
    // Read once, so the loop does not go past the starting count when events create instances.
    const int32_t count = room.InstanceCount();
    for (int32_t i = 0; i < count; ++i) {
        CInstance* inst = room.InstanceAt(i);
        if (inst && !inst->destroyed) PerformEvent(inst, inst, type, number);
    }
}

namespace {

// `lines` (EInstanceLines): the cache lines of each instance that `fn` reads.
template <class Fn>
void EachListenerInstance(int32_t type, int32_t number, uint32_t lines, Fn&& fn) {
    // Objects that inherit the event are listeners in their own right, because HasEvent searches
    // parents, so visiting each listener's instances covers descendants too. The instance count is
    // read when its object is reached, not at the start.
    CRoomState& room = RunningRoom();
    for (int32_t obj : EventListeners(type, number)) {
        const int32_t count = room.ObjectInstanceCount(obj);
        for (int32_t k = 0; k < count; ++k) {
            // Only a speed hint for an instance some places ahead; near the end of the list the
            // index runs past `count`.
            PrefetchInstance(room.ObjectInstanceAt(obj, k + kPrefetchAhead), lines);
            CInstance* inst = room.ObjectInstanceAt(obj, k);
            if (inst && !inst->destroyed) fn(obj, *inst);
        }
    }
}

}  // namespace

// Does not test for a pending room request; `fn` has to do so itself or call something that does.
void ForEachListenerInstance(int32_t type, int32_t number,
                             const std::function<void(CInstance&)>& fn) {
    EachListenerInstance(type, number, kLinePosition | kLineImage,
                         [&](int32_t, CInstance& i) { fn(i); });
}

// Alarm n is handled for all its listeners before alarm n + 1. An event that sets a higher alarm
// therefore does so before that alarm's countdown in the same pass, while a lower one waits for
// the next pass. Instances of objects without an event for an alarm do not have it counted down
// here.
void AlarmEvents() {
    for (int32_t n = 0; n < kAlarmCount; ++n)
        EachListenerInstance(EV_ALARM, n, kLinePosition | kLineAlarms, [n](int32_t, CInstance& i) {
            // The countdown goes on even when a room request is pending; only the event is then
            // held back by PerformEvent.
            if (i.CountDownAlarm(n)) PerformEvent(&i, &i, EV_ALARM, n);
        });
}

void DispatchToListeners(int32_t type, int32_t number) {
    // The listener objects' instances all find the same event: look it up once
    // per object (game code cannot change objects' events or parents).
    int32_t object = -1, owner = -1;
    // Kept across calls of the lambda together with `object` and `owner`. The starting -1 matches
    // no listener, so the first instance forces a lookup.
    const CEvent* event = nullptr;
    EachListenerInstance(type, number, kLinePosition | kLineImage, [&](int32_t obj, CInstance& i) {
        // Tested for each instance, since an earlier event may have made the request and RunEvent
        // does not check it. The return leaves only this call; the walk continues without effect.
        if (RequestPending()) return;
        // The cached event belongs to `obj`, so an instance that has since become another object
        // needs its own lookup.
        if (i.object_index != obj) return PerformEvent(&i, &i, type, number);  // changed meanwhile
        if (obj != object) {
            object = obj;
            event = FindEvent(obj, type, number, owner);
        }
        if (event) RunEvent(&i, &i, *event, owner, type, number);
    });
}

void BuildEventListeners() {
    const auto& objects = Game().objects;
    const int32_t triggers = int32_t(Game().triggers.size());
    for (int32_t type = 0; type < kEventTypeCount; ++type) {
        // The number of triggers depends on the game, so the table's 0 for that type is replaced
        // by their count.
        const int32_t range = type == EV_TRIGGER ? triggers : kListenerRange[size_t(type)];
        auto& lists = g_listeners[size_t(type)];
        // Replaces the old lists, so the function can run again after the data changes; references
        // returned by EventListeners do not survive that.
        lists.assign(size_t(range), {});
        // Objects are added in ascending order, which the binary search in ObjectListens relies
        // on.
        for (int32_t n = 0; n < range; ++n)
            for (int32_t o = 0; o < objects.Count(); ++o)
                if (HasEvent(o, type, n)) lists[size_t(n)].push_back(o);
    }
    g_pairs.clear();
    for (int32_t i = 0; i < objects.Count(); ++i) {
        if (!objects.Exists(i)) continue;
        // Starting at i stores a pair once and lets an object meet itself. An event on either side
        // is enough: if only object 5 has one for object 2, the entry is (2, 5).
        for (int32_t j = i; j < objects.Count(); ++j)
            if (objects.Exists(j) && (HasEvent(i, EV_COLLISION, j) || HasEvent(j, EV_COLLISION, i)))
                g_pairs.emplace_back(i, j);
    }
}

const std::vector<int32_t>& EventListeners(int32_t type, int32_t number) {
    // Static, so that the reference returned for an unknown type or number outlives the call.
    static const std::vector<int32_t> none;
    if (type < 0 || type >= kEventTypeCount || number < 0) return none;
    const auto& lists = g_listeners[size_t(type)];
    return size_t(number) < lists.size() ? lists[size_t(number)] : none;
}

// Inherited events count too. Collision events give false here, as their listener range is empty.
bool ObjectListens(int32_t object, int32_t type, int32_t number) {
    const std::vector<int32_t>& objects = EventListeners(type, number);
    return std::binary_search(objects.begin(), objects.end(), object);
}

const std::vector<std::pair<int32_t, int32_t>>& CollisionPairs() {
    return g_pairs;
}

namespace {

void CheckTrigger(int32_t t, const CCode& condition, const std::string& name) {
    ForEachListenerInstance(EV_TRIGGER, t, [&](CInstance& inst) {
        RValue result;
        if (!ExecuteCode(&inst, &inst, condition, result)) {
            // The message is read before the error is cleared. A failing condition ends only this
            // instance's turn; the next instance is still tested.
            ShowError("ERROR in trigger " + name + "\r\n" + CodeErrorMessage(), false);
            ClearCodeError();
            return;
        }
        // Only a number of at least 0.5 counts as true: 0.4 does not fire the trigger, nor does a
        // string.
        if (result.IsReal() && result.Real() >= 0.5) PerformEvent(&inst, &inst, EV_TRIGGER, t);
    });
}

}  // namespace

// `moment` serves both as the triggers' moment and as the step event number, so the two numberings
// must agree.
void CheckTriggers(int32_t moment) {
    const auto& triggers = Game().triggers;
    for (size_t t = 0; t < triggers.size(); ++t) {
        const CTrigger* trig = triggers[t].get();
        const CCode* condition = TriggerCondition(int32_t(t));
        // Without listeners the condition is not run at all, so any effects its code has do not
        // occur either.
        if (!trig || !condition || trig->moment != moment ||
            EventListeners(EV_TRIGGER, int32_t(t)).empty())
            continue;
        CheckTrigger(int32_t(t), *condition, trig->name);
    }
    // Comes after the triggers, so step events see what the trigger events changed. It also runs
    // when no trigger matched.
    DispatchToListeners(EV_STEP, moment);
}

}  // namespace qr
