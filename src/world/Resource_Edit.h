// Changing objects' events and time lines' moments while the game runs.
//
// An action list that runs holds its event (and the world holds the prepared
// form of that event by its address), and the code it runs may change the
// very list it belongs to. So a change never edits an event list in place: it
// builds the new list beside the old one and retires the old one, which stays
// alive until the start of the next step, when no list runs. Then the prepared
// forms are dropped (they are prepared again as their events next run) and the
// event listeners are built again, so step, alarm, key and collision events
// added at run time are dispatched from that step on; events performed
// directly (create, destroy, user events) are found at once.
#pragma once

#include <memory>
#include <vector>

#include "data/Event_Class.h"
#include "data/Object_Class.h"
#include "data/TimeLine_Class.h"

namespace qr {

/// Keeps the old list alive until ApplyResourceEdits.
void RetireEvents(std::vector<CEvent>&& old);
void RetireMoments(std::vector<RMoment>&& old);
/// Deleted objects and time lines stay alive to the end of the run: instances
/// keep pointers to their objects, and the time-line phase to its time line.
void RetireForever(std::unique_ptr<CObject> object);
void RetireForever(std::unique_ptr<CTimeLine> line);

/// An object's parent changed: the rooms' family lists follow at the start of
/// the next step, with the listeners.
void NoteFamiliesChanged();

/// The start of a step: frees the retired lists and prepares anew (see above).
/// Nothing to do when nothing changed.
void ApplyResourceEdits();

/// A code action running `code` for self (the code is compiled when it runs).
CAction CodeAction(std::string code);
/// Compiles `code` as a program; on failure shows the compile error under
/// `heading` (not fatal) and answers false.
bool CodeCompiles(const std::string& code, const char* heading);

}  // namespace qr
