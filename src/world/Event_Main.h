// Events: their names, the search through the parent chain, performing an
// event with the current-event bookkeeping, the listener lists the step walks,
// and the user-defined trigger events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qr {

class CEvent;
class CInstance;

enum EEventType : int32_t {
    EV_CREATE = 0,
    EV_DESTROY = 1,
    EV_ALARM = 2,
    EV_STEP = 3,
    EV_COLLISION = 4,
    EV_KEYBOARD = 5,
    EV_MOUSE = 6,
    EV_OTHER = 7,
    EV_DRAW = 8,
    EV_KEYPRESS = 9,
    EV_KEYRELEASE = 10,
    EV_TRIGGER = 11,
};

enum EOtherEvent : int32_t {
    EV_OUTSIDE = 0,
    EV_BOUNDARY = 1,
    EV_GAME_START = 2,
    EV_GAME_END = 3,
    EV_ROOM_START = 4,
    EV_ROOM_END = 5,
    EV_NO_MORE_LIVES = 6,
    EV_ANIMATION_END = 7,
    EV_END_OF_PATH = 8,
    EV_NO_MORE_HEALTH = 9,
    EV_USER0 = 10,
    EV_CLOSE_BUTTON = 30,
    EV_OUTSIDE_VIEW0 = 40,
    EV_BOUNDARY_VIEW0 = 50,
};

/// Events nest at most this deep; a deeper event reports
/// "Events are nested too deeply." and does not run.
constexpr int32_t kMaxEventNesting = 1000;

/// The name an error heading uses for the event ("Create Event", ...).
std::string EventName(int32_t type, int32_t number);

/// The event of `object` or its nearest ancestor that has it (with actions);
/// collision events also match ancestors of the other object. `owner` gets the
/// object whose table held it. Null when none.
const CEvent* FindEvent(int32_t object, int32_t type, int32_t number, int32_t& owner);
bool HasEvent(int32_t object, int32_t type, int32_t number);

void PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t number);
void PerformEventForObject(CInstance* self, CInstance* other, int32_t object, int32_t type,
                           int32_t number);
/// Every active instance of the running room (count read once) performs its own event.
void PerformEventForAll(int32_t type, int32_t number);
/// The instances of every listener object, object by object.
void DispatchToListeners(int32_t type, int32_t number);
/// Calls `fn` for each non-destroyed instance of exactly each listener object
/// of (type, number), in listener order (each object's count read once).
void ForEachListenerInstance(int32_t type, int32_t number,
                             const std::function<void(CInstance&)>& fn);

/// The alarm phase of the step: for each alarm number in turn, each listener
/// instance counts that alarm down and performs its alarm event when it reaches 0.
void AlarmEvents();

/// Builds the listener lists and the collision pairs from the objects' events.
void BuildEventListeners();
/// The objects listening to (type, number), ascending; empty outside the built ranges.
const std::vector<int32_t>& EventListeners(int32_t type, int32_t number);
/// Whether instances of `object` find the event (type, number) through its
/// parent chain: the listener lists' answer, cheaper than FindEvent.
bool ObjectListens(int32_t object, int32_t type, int32_t number);
/// Pairs (i, j), i <= j, of objects with a collision event between them.
const std::vector<std::pair<int32_t, int32_t>>& CollisionPairs();

/// Evaluates the triggers of `moment` for their listeners, then dispatches the
/// step event of the same number.
void CheckTriggers(int32_t moment);

/// Runs `event`'s action list with the current-event variables set to
/// (owner, type, number) and restored afterwards.
void RunEvent(CInstance* self, CInstance* other, const CEvent& event, int32_t owner, int32_t type,
              int32_t number);

}  // namespace qr
