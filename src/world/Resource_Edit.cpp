/*
 * Collects replaced event and moment lists, deleted objects and deleted time lines, and makes the
 * running game catch up with the edits in one go. The Retire functions and NoteFamiliesChanged
 * only store and set flags in one shared record, which ApplyResourceEdits works off.
 */
#include "world/Resource_Edit.h"

#include <utility>

#include "lang/Code_Error.h"
#include "lang/Code_Main.h"
#include "world/Action_Main.h"
#include "world/Event_Main.h"
#include "world/Room_Run.h"
#include "world/World_State.h"

namespace qr {

namespace {

struct RRetired {
    std::vector<std::vector<CEvent>> events;
    std::vector<std::vector<RMoment>> moments;
    // Never cleared, unlike the two lists above.
    std::vector<std::unique_ptr<CObject>> objects;
    std::vector<std::unique_ptr<CTimeLine>> lines;
    bool changed = false;
    bool families = false;
};

RRetired& Retired() {
    static RRetired r;
    return r;
}

constexpr int32_t kCodeLibrary = 1;
constexpr int32_t kCodeActionId = 603;

}  // namespace

void RetireEvents(std::vector<CEvent>&& old) {
    // Moving a vector hands over its buffer, so the events keep their addresses even when the
    // outer list grows.
    Retired().events.push_back(std::move(old));
    Retired().changed = true;
}

void RetireMoments(std::vector<RMoment>&& old) {
    Retired().moments.push_back(std::move(old));
    Retired().changed = true;
}

void RetireForever(std::unique_ptr<CObject> object) {
    Retired().objects.push_back(std::move(object));
    Retired().changed = true;
}

void RetireForever(std::unique_ptr<CTimeLine> line) {
    Retired().lines.push_back(std::move(line));
    Retired().changed = true;
}

void NoteFamiliesChanged() {
    // Both flags are needed: ApplyResourceEdits returns early unless changed is set.
    Retired().families = true;
    Retired().changed = true;
}

void ApplyResourceEdits() {
    RRetired& r = Retired();
    if (!r.changed) return;
    r.changed = false;
    // Prepared forms are found by event address, so they go before the events are freed.
    ClearPreparedActions();
    r.events.clear();
    r.moments.clear();
    BuildEventListeners();
    if (!std::exchange(r.families, false)) return;
    RWorldState& w = World();
    for (const auto& state : w.roomStates)
        if (state) state->RegroupFamilies();
    if (w.running) w.running->RegroupFamilies();
}

CAction CodeAction(std::string code) {
    CAction a;
    a.libraryId = kCodeLibrary;
    a.actionId = kCodeActionId;
    a.kind = ACTION_CODE;
    a.executionType = EXECUTION_CODE;
    a.usesAppliesTo = true;
    a.appliesTo = -1;
    a.argumentCount = 1;
    a.argumentKindCount = 1;
    a.argumentKinds[0] = 1;
    a.argumentTextCount = 1;
    a.argumentTexts[0] = std::move(code);
    return a;
}

bool CodeCompiles(const std::string& code, const char* heading) {
    // This compiled form is only a test and is dropped on return.
    CCode compiled(code, false);
    if (compiled.Compile()) return true;
    // The message must be read before ClearCodeError.
    ShowError(std::string(heading) + "\r" + CodeErrorMessage(), false);
    ClearCodeError();
    return false;
}

}  // namespace qr
