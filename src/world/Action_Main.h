// Action lists: preparing every action once (compiling its code and argument
// expressions) and running lists with their questions, blocks, else branches,
// repeats, exits and applies-to choices.
#pragma once

#include <cstdint>

namespace qr {

class CAction;
class CEvent;
class CInstance;

/// Returned by RunActionAt when the list stops.
constexpr int32_t kStopIndex = 10000000;

/// Prepares every action of `event`; false after a compile error (shown as fatal).
bool PrepareEvent(const CEvent& event);
/// Prepares the actions of every object event / every time line moment.
bool PrepareObjectActions();
bool PrepareTimeLineActions();
/// Drops every prepared list (a new game data, or a test).
void ClearPreparedActions();

/// Runs the whole list for (self, other). An unprepared list is prepared first.
void RunActionList(CInstance* self, CInstance* other, const CEvent& event);

/// Resolves an action's function name: a script, an extension function, then a
/// built-in; -1 with "Failed to locate action function NAME" for a function action.
int32_t ResolveActionFunction(const CAction& action);

/// Compiles and runs each library initialization string with a temporary instance.
void RunLibraryInitCode();

}  // namespace qr
