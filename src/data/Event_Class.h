// CAction and CEvent: the drag-and-drop action lists that objects' events and
// time lines' moments hold. The world layer prepares and runs them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/Support_Stream.h"

namespace qr {

/// An object has one list of events per type, 0 (create) to 11 (trigger).
constexpr int32_t kEventTypeCount = 12;
/// Event numbers are key codes, alarm and user numbers, or object and trigger
/// indexes; an object index is below 100000, so a number at or above it can
/// only come from damaged data.
constexpr int32_t kEventNumberLimit = 100000;
/// An action has 8 argument slots.
constexpr int32_t kActionArgumentSlots = 8;

enum EActionKind : int32_t {
    ACTION_NORMAL = 0,
    ACTION_BEGIN_BLOCK = 1,
    ACTION_END_BLOCK = 2,
    ACTION_ELSE = 3,
    ACTION_EXIT = 4,
    ACTION_REPEAT = 5,
    ACTION_VARIABLE = 6,
    ACTION_CODE = 7,
};

enum EActionExecution : int32_t {
    EXECUTION_NOTHING = 0,
    EXECUTION_FUNCTION = 1,
    EXECUTION_CODE = 2,
};

/// One drag-and-drop action.
class CAction {
public:
    int32_t libraryId = 0;
    int32_t actionId = 0;
    int32_t kind = ACTION_NORMAL;
    bool usesRelative = false;
    bool isQuestion = false;
    bool usesAppliesTo = false;
    int32_t executionType = EXECUTION_NOTHING;
    /// The stored function name, kept so that the record can be written back.
    std::string functionName;
    /// Resolved from `functionName` while reading; -1 when none is found.
    int32_t functionIndex = -1;
    /// QSL code of a code action.
    std::string code;
    /// Number of arguments used (0 to 8).
    int32_t argumentCount = 0;
    /// How many argument kinds the record carries (0 to 8).
    int32_t argumentKindCount = 0;
    std::array<int32_t, kActionArgumentSlots> argumentKinds{};
    /// -1 self, -2 other, 0 or more an object index.
    int32_t appliesTo = -1;
    bool relative = false;
    /// How many argument texts the record carries (0 to 8).
    int32_t argumentTextCount = 0;
    std::array<std::string, kActionArgumentSlots> argumentTexts;
    /// Inverts a question.
    bool notFlag = false;

    /// Reads an action record (version 440). False on a wrong version or an
    /// argument count outside 0..8, which could not fit the 8 slots.
    bool Read(CStream& s);
    void Write(CStream& s) const;
};

/// An ordered list of actions.
class CEvent {
public:
    std::vector<CAction> actions;
    /// The game data holds this event (possibly without actions); events that
    /// only fill the gap below a higher number are not stored.
    bool stored = false;

    int32_t Count() const { return int32_t(actions.size()); }

    /// Reads an event record (version 400) and marks the event stored; the
    /// actions held before are released. False when the version or any action
    /// record is wrong.
    bool Read(CStream& s);
    void Write(CStream& s) const;
};

/// Resolves an action's function name while actions are read: scripts first,
/// then extension functions, then built-in functions; -1 when none is found
/// (the resolver also tells the player when a function action's name is
/// unknown). It sees the action read up to its function name. The runner
/// installs it before loading; without one every function index stays -1.
using ActionFunctionResolver = int32_t (*)(const CAction& action);
void SetActionFunctionResolver(ActionFunctionResolver resolver);

}  // namespace qr
