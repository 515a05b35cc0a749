/*
 * Compiles the actions of events into prepared lists and runs those lists for an instance.
 * PrepareEvent stores a list in g_prepared under the event's address; RunActionList fetches it,
 * preparing it on demand, and walks it by index. RunActionAt picks a runner for the action at an
 * index, and the runner returns the index to go on with, or kStopIndex to end the walk. Questions,
 * blocks and repeats call back into RunActionAt for their bodies. As the keys are addresses, the
 * lists have to be cleared before the events are freed or moved.
 */
#include "world/Action_Main.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/Game_Data.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Code_Function.h"
#include "lang/Code_Main.h"
#include "lang/Script_Main.h"
#include "lang/Variable_BuiltIn.h"
#include "support/Support_Real.h"
#include "world/Action_Call.h"
#include "world/World_Instances.h"
#include "world/World_State.h"

namespace qr {

namespace {

// The two values argKinds holds after preparation, which are not the kinds of the action record: a
// constant is read from constants, an expression is run from argCode.
constexpr int32_t kArgConstant = -1;
constexpr int32_t kArgExpression = 0;

// An action as it runs: the record's fields with its code compiled and its
// constant arguments evaluated.
struct RPreparedAction {
    int32_t kind = ACTION_NORMAL;
    int32_t execution = EXECUTION_NOTHING;
    // CallFunction splits this by range into extension functions, scripts and rows of the function
    // registry; a negative index calls nothing.
    int32_t function = -1;
    bool question = false;
    bool usesAppliesTo = false;
    bool usesRelative = false;
    bool relative = false;
    bool notFlag = false;
    // -1 is self, -2 is other, and 0 or more is an object whose instances are walked. It counts
    // only when usesAppliesTo is set.
    int32_t appliesTo = -1;
    /// A code action without arguments that runs for self: most events hold
    /// just one, and it runs without the general walk's steps.
    bool plainCode = false;
    int32_t argc = 0;
    std::array<int32_t, kActionArgumentSlots> argKinds{};
    std::array<RValue, kActionArgumentSlots> constants;
    // Slot i is filled only when argKinds[i] is kArgExpression, so check the kind before
    // dereferencing.
    std::array<std::unique_ptr<CCode>, kActionArgumentSlots> argCode;
    // Made only for EXECUTION_CODE; RunCode and RunCodeAlone dereference it unchecked.
    std::unique_ptr<CCode> code;
};

using TPreparedList = std::vector<RPreparedAction>;
std::unordered_map<const CEvent*, TPreparedList> g_prepared;

// Returns false every time, so a caller can report and give up in one statement. The error is
// cleared once shown, so that it is not left behind for a later check.
bool FailCompile(const std::string& what) {
    ShowError(what + "\r" + CodeErrorMessage(), true);
    ClearCodeError();
    return false;
}

std::string CodeText(const CAction& a) {
    const auto& t = a.argumentTexts;
    // The action becomes an assignment in source form: the texts "score" and "5" give "score = 5",
    // or "score += 5" when relative.
    if (a.kind == ACTION_VARIABLE) return t[0] + (a.relative ? " += " : " = ") + t[1];
    // Code actions carry their code in argument 0; records that keep it in the
    // code field instead (and have no argument) use that.
    if (a.kind == ACTION_CODE && a.argumentTextCount > 0) return t[0];
    return a.code;
}

bool PrepareArgument(RPreparedAction& p, const CAction& a, int i) {
    const std::string& text = a.argumentTexts[size_t(i)];
    int32_t kind = a.argumentKinds[size_t(i)];
    // Kind 2 is settled by the first character: text opening with a quote is compiled as an
    // expression, and other text, empty text included, is taken literally.
    if (kind == 2) kind = !text.empty() && (text[0] == '\'' || text[0] == '"') ? 0 : 1;
    if (kind == 1 || kind == 15) {
        p.argKinds[size_t(i)] = kArgConstant;
        p.constants[size_t(i)] = RValue(text);
        return true;
    }
    p.argKinds[size_t(i)] = kArgExpression;
    auto code = std::make_unique<CCode>(text, true);
    if (!code->Compile()) return FailCompile("COMPILATION ERROR in argument " + std::to_string(i));
    // A constant expression keeps just its value; the compiled code is dropped, and running the
    // action later reads the value without executing anything.
    if (code->Kind() == CODE_CONSTANT) {
        p.constants[size_t(i)] = code->Constant();
        p.argKinds[size_t(i)] = kArgConstant;
    } else {
        p.argCode[size_t(i)] = std::move(code);
    }
    return true;
}

bool PrepareAction(const CAction& a, RPreparedAction& p) {
    const bool rewritten = a.kind == ACTION_VARIABLE || a.kind == ACTION_CODE;
    // CodeText reads the argument texts of these two kinds directly, so they run as normal actions
    // with argc 0; otherwise the same texts would also be compiled as arguments.
    p.kind = rewritten ? ACTION_NORMAL : a.kind;
    p.execution = a.executionType;
    p.function = a.functionIndex;
    p.question = a.isQuestion;
    p.usesAppliesTo = a.usesAppliesTo;
    p.usesRelative = a.usesRelative;
    p.relative = a.relative;
    p.notFlag = a.notFlag;
    p.appliesTo = a.appliesTo;
    // The cap keeps every later slot index inside the fixed arrays here and in CArgumentScope.
    p.argc = rewritten ? 0 : std::min(a.argumentCount, kActionArgumentSlots);
    if (p.execution == EXECUTION_CODE) {
        p.code = std::make_unique<CCode>(CodeText(a), false);
        if (!p.code->Compile()) return FailCompile("COMPILATION ERROR in code action");
    }
    for (int i = 0; i < p.argc; ++i)
        if (!PrepareArgument(p, a, i)) return false;
    // RunActionAt tests this flag before the kind, so whatever needs another runner, such as a
    // question or a target other than self, must be ruled out here.
    p.plainCode = p.kind == ACTION_NORMAL && !p.question && p.execution == EXECUTION_CODE &&
                  p.argc == 0 && (!p.usesAppliesTo || p.appliesTo == -1);
    return true;
}

// The list last looked up: the step runs one event for many instances in a
// row. The map's values stay in place until it is cleared.
const CEvent* g_lastEvent = nullptr;
const TPreparedList* g_lastList = nullptr;

// Gives the event's list, preparing it at first use. If that fails, an empty list is stored: the
// event then does nothing, and the compilation error is not shown again at each run.
const TPreparedList& PreparedFor(const CEvent& event) {
    if (&event == g_lastEvent) return *g_lastList;
    auto it = g_prepared.find(&event);
    if (it == g_prepared.end()) {
        PrepareEvent(event);
        it = g_prepared.find(&event);
        if (it == g_prepared.end()) it = g_prepared.emplace(&event, TPreparedList()).first;
    }
    g_lastEvent = &event;
    g_lastList = &it->second;
    return it->second;
}

// --- running

using RArgs = CArgumentBuffer;

// Pushes exactly argc values in slot order. Expressions run for the self and other given here, so
// an action applied to an object evaluates them anew for each instance.
void GatherArguments(CInstance* self, CInstance* other, const RPreparedAction& p, RArgs& out) {
    for (int i = 0; i < p.argc; ++i) {
        if (p.argKinds[size_t(i)] == kArgConstant) {
            out.Push(p.constants[size_t(i)]);
        } else {
            RValue v;
            ExecuteCodeReporting(self, other, *p.argCode[size_t(i)], v);
            // Pushed whatever the run left in v, so that later arguments keep their positions.
            out.Push(v);
        }
    }
}

void CallFunction(CInstance* self, CInstance* other, const RPreparedAction& p, RArgs& args,
                  RValue& result) {
    // The ranges are tested from the top down, because an extension index also lies above
    // kScriptIndexBase and would otherwise be taken for a script.
    if (p.function >= kExtensionIndexBase) {
        CallExtensionFunction(p.function - kExtensionIndexBase, self, other, args.Count(),
                              args.Data(), result);
    } else if (p.function >= kScriptIndexBase) {
        if (!CallScript(p.function - kScriptIndexBase, self, other, result, args.Data(),
                        args.Count())) {
            // A false return without the error flag passes silently; a reported error is cleared
            // so that it does not surface a second time.
            if (CodeErrorFlag()) {
                ReportRuntimeError(CodeErrorMessage(), false);
                ClearCodeError();
            }
        }
    } else if (p.function >= 0 && p.function < FunctionCount()) {
        // An action record may carry fewer arguments than the function takes:
        // the missing ones are real 0, never unmade values.
        const RFunctionRow& row = FunctionAt(p.function);
        while (args.Count() < row.argc) args.Push(RValue());
        SetCurrentFunctionIndex(p.function);
        row.handler(self, other, args.Count(), args.Data(), result);
    }
}

// argument_relative while an action runs with its own; put back when the
// action ends, however it ends.
class CRelativeScope {
public:
    explicit CRelativeScope(bool relative) : m_relative(ArgumentRelative()) {
        SetArgumentRelative(relative);
    }
    ~CRelativeScope() { SetArgumentRelative(m_relative); }
    CRelativeScope(const CRelativeScope&) = delete;
    CRelativeScope& operator=(const CRelativeScope&) = delete;

private:
    bool m_relative;
};

// The caller's argument0.. and argument_relative while a code action runs with
// its own; put back when the action ends, however it ends.
class CArgumentScope {
public:
    CArgumentScope(RArgs& args, bool relative) : m_relative(relative), m_count(args.Count()) {
        // Only as many values as the action has arguments are exchanged; higher ones stay as the
        // caller had them.
        for (int i = 0; i < m_count; ++i) m_saved[size_t(i)] = ArgumentValue(i);
        for (int i = 0; i < m_count; ++i) SetArgumentValue(i, args[i]);
    }
    ~CArgumentScope() {
        for (int i = 0; i < m_count; ++i) SetArgumentValue(i, m_saved[size_t(i)]);
    }
    CArgumentScope(const CArgumentScope&) = delete;
    CArgumentScope& operator=(const CArgumentScope&) = delete;

private:
    CRelativeScope m_relative;  // put back after the values
    // Indexed without a check: the count comes from GatherArguments, which pushes no more than the
    // capped argc.
    std::array<RValue, kActionArgumentSlots> m_saved;
    int m_count;
};

void RunCode(CInstance* self, CInstance* other, const RPreparedAction& p, RArgs& args,
             RValue& result) {
    const CArgumentScope scope(args, p.usesRelative && p.relative);
    ExecuteCodeReporting(self, other, *p.code, result);
}

// Code actions without arguments have none to gather, save or put back.
void RunCodeAlone(CInstance* self, CInstance* other, const RPreparedAction& p, RValue& result) {
    const CRelativeScope scope(p.usesRelative && p.relative);
    ExecuteCodeReporting(self, other, *p.code, result);
}

// Runs one action once; false when it does nothing (execution type 0).
bool Execute(CInstance* self, CInstance* other, const RPreparedAction& p, RValue& result) {
    if (p.execution != EXECUTION_FUNCTION && p.execution != EXECUTION_CODE) return false;
    if (p.execution == EXECUTION_CODE && p.argc == 0) {
        RunCodeAlone(self, other, p, result);
        return true;
    }
    RArgs args;
    if (p.execution == EXECUTION_FUNCTION) {
        // Set before the gathering, so that argument expressions already see this action's flag.
        SetArgumentRelative(p.usesRelative && p.relative);
        GatherArguments(self, other, p, args);
        CallFunction(self, other, p, args, result);
    } else {
        // Gathered before RunCode puts in the new values: an argument such as argument0 + 1 has to
        // read the caller's argument0.
        GatherArguments(self, other, p, args);
        RunCode(self, other, p, args, result);
    }
    return true;
}

void ExecuteAction(CInstance* self, CInstance* other, const RPreparedAction& p) {
    RValue ignored;
    Execute(self, other, p, ignored);
}

bool EvaluateQuestion(CInstance* self, CInstance* other, const RPreparedAction& p) {
    // A function that was not found answers false, whatever the NOT flag says.
    if (p.execution == EXECUTION_FUNCTION && p.function < 0) return false;
    RValue result;
    // An action with nothing to run answers false before the NOT flag is looked at.
    if (!Execute(self, other, p, result)) return false;
    // 0.5 counts as yes and 0.4 as no; the NOT flag then turns the answer round.
    const bool yes = result.Real() >= 0.5;
    return p.notFlag ? !yes : yes;
}

int32_t RunActionAt(CInstance* self, CInstance* other, const TPreparedList& list, int32_t i);

// Returns the index after the whole statement at i without running any of it. Inner blocks are
// skipped by recursion, so an end is matched to its own begin: for begin, A, begin, B, end, end at
// 0 to 5, skipping from 0 gives 6.
int32_t SkipAction(const TPreparedList& list, int32_t i) {
    const int32_t count = int32_t(list.size());
    if (i >= count) return kStopIndex;
    const RPreparedAction& p = list[size_t(i)];
    if (p.kind == ACTION_BEGIN_BLOCK) {
        int32_t j = i + 1;
        while (j < count && list[size_t(j)].kind != ACTION_END_BLOCK) j = SkipAction(list, j);
        return j + 1;
    }
    // A question or repeat takes the statement after it along. An else behind that is left in
    // place, which is where RunQuestion looks for it.
    if (p.question || p.kind == ACTION_REPEAT) return SkipAction(list, i + 1);
    return i + 1;
}

int32_t RunPlain(CInstance* self, CInstance* other, const TPreparedList& list, int32_t i) {
    // Set before anything runs, so that the error context points at this action and not at an
    // earlier one.
    ErrorContext().actionIndex = i;
    const RPreparedAction& p = list[size_t(i)];
    // Ends the whole list, not just the enclosing block: RunBlock and RunRepeat hand kStopIndex
    // up, and RunQuestion treats it as an index beyond the list.
    if (p.kind == ACTION_EXIT) return kStopIndex;
    if (!p.usesAppliesTo || p.appliesTo == -1) {
        ExecuteAction(self, other, p);
    } else if (p.appliesTo == -2) {
        // The two change places, so "other" within the action is the instance the event runs for.
        ExecuteAction(other, self, p);
    } else if (p.appliesTo >= 0) {
        CRoomState& room = RunningRoom();
        // The count is taken once, so instances the action creates cannot prolong the walk.
        // Entries may be null or destroyed by the time they are reached, hence the test on each.
        const int32_t n = room.FamilyInstanceCount(p.appliesTo);
        for (int32_t k = 0; k < n; ++k) {
            CInstance* inst = room.FamilyInstanceAt(p.appliesTo, k);
            if (inst && !inst->destroyed) ExecuteAction(inst, other, p);
            if (RequestPending()) return kStopIndex;
        }
    }
    return i + 1;
}

// The answer of a question for its applies-to choice; false in `stop` when a
// request ended the walk over an object's instances.
bool Answer(CInstance* self, CInstance* other, const RPreparedAction& p, bool& stop) {
    // When stop is set to true, the returned answer has no meaning and the caller has to test stop
    // first.
    if (!p.usesAppliesTo || p.appliesTo == -1) return EvaluateQuestion(self, other, p);
    if (p.appliesTo == -2) return EvaluateQuestion(other, self, p);
    // Any other negative target names no instance and answers yes, just as an object without
    // instances does.
    if (p.appliesTo < 0) return true;
    CRoomState& room = RunningRoom();
    const int32_t n = room.FamilyInstanceCount(p.appliesTo);
    for (int32_t k = 0; k < n; ++k) {
        CInstance* inst = room.FamilyInstanceAt(p.appliesTo, k);
        // The object answers yes only if all its living instances do; the first no ends the walk.
        // The NOT flag is applied per instance, not to the combined answer.
        if (inst && !inst->destroyed && !EvaluateQuestion(inst, other, p)) return false;
        if (RequestPending()) {
            stop = true;
            return false;
        }
    }
    return true;
}

int32_t RunQuestion(CInstance* self, CInstance* other, const TPreparedList& list, int32_t i) {
    ErrorContext().actionIndex = i;
    bool stop = false;
    const bool yes = Answer(self, other, list[size_t(i)], stop);
    if (stop) return kStopIndex;
    // One branch runs and the other is skipped, and both ways end at the same index. For question,
    // A, else, B, C at 0 to 4, yes runs 1, finds the else at 2 and skips 3; no skips 1 and runs 3;
    // both go on at 4.
    int32_t j = yes ? RunActionAt(self, other, list, i + 1) : SkipAction(list, i + 1);
    if (j < int32_t(list.size()) && list[size_t(j)].kind == ACTION_ELSE)
        j = yes ? SkipAction(list, j + 1) : RunActionAt(self, other, list, j + 1);
    return RequestPending() ? kStopIndex : j;
}

// Runs up to the block's own end, since inner blocks are consumed whole by RunActionAt. Without an
// end the block reaches to the end of the list, and the index returned past it finishes the walk.
int32_t RunBlock(CInstance* self, CInstance* other, const TPreparedList& list, int32_t i) {
    int32_t j = i + 1;
    while (j < int32_t(list.size()) && list[size_t(j)].kind != ACTION_END_BLOCK) {
        j = RunActionAt(self, other, list, j);
        if (j == kStopIndex || RequestPending()) return kStopIndex;
    }
    return j + 1;
}

int32_t RunRepeat(CInstance* self, CInstance* other, const TPreparedList& list, int32_t i) {
    if (i >= int32_t(list.size()) || RequestPending()) return kStopIndex;
    ErrorContext().actionIndex = i;
    const RPreparedAction& p = list[size_t(i)];
    RValue countValue;
    if (p.argc > 0 && p.argKinds[0] == kArgConstant)
        countValue = p.constants[0];
    else if (p.argc > 0)
        ExecuteCodeReporting(self, other, *p.argCode[0], countValue);
    if (RequestPending()) return kStopIndex;
    // Fixed before the first pass, so the body cannot change the number of passes. A count of 0 or
    // less runs none.
    const int64_t count = RealToInt64(countValue.Real());
    for (int64_t n = 0; n < count; ++n) {
        // The index returned by a pass is checked only for a stop. Where to go on comes from
        // SkipAction below, which holds for zero passes too.
        const int32_t j = RunActionAt(self, other, list, i + 1);
        if (j == kStopIndex || RequestPending()) return kStopIndex;
    }
    return SkipAction(list, i + 1);
}

int32_t RunActionAt(CInstance* self, CInstance* other, const TPreparedList& list, int32_t i) {
    // This also covers a question or else that is the last action and has no statement after it.
    if (i >= int32_t(list.size()) || RequestPending()) return kStopIndex;
    const RPreparedAction& p = list[size_t(i)];
    int32_t next;
    if (p.plainCode) {
        ErrorContext().actionIndex = i;
        RValue ignored;
        RunCodeAlone(self, other, p, ignored);
        next = i + 1;
    } else if (p.kind == ACTION_BEGIN_BLOCK)
        next = RunBlock(self, other, list, i);
    else if (p.kind == ACTION_REPEAT)
        next = RunRepeat(self, other, list, i);
    else if (p.question)
        next = RunQuestion(self, other, list, i);
    else
        next = RunPlain(self, other, list, i);
    // Tested again because the action just run may have raised the request.
    return RequestPending() ? kStopIndex : next;
}

}  // namespace

// Stores the list only when all its actions compiled; on failure an earlier list for the event
// stays as it was.
bool PrepareEvent(const CEvent& event) {
    TPreparedList list(event.actions.size());
    for (size_t i = 0; i < list.size(); ++i)
        if (!PrepareAction(event.actions[i], list[i])) return false;
    // Replaces the contents of an existing entry, so an event must not be prepared again while its
    // list is being walked: the runners hold references into it.
    g_prepared[&event] = std::move(list);
    return true;
}

bool PrepareObjectActions() {
    const auto& objects = Game().objects;
    for (int32_t o = 0; o < objects.Count(); ++o) {
        const CObject* obj = objects.Get(o);
        if (!obj) continue;
        for (const auto& list : obj->events)
            for (const CEvent& e : list)
                if (!PrepareEvent(e)) return false;
    }
    return true;
}

// The key is the address of the event inside its moment, so moments must not be moved once they
// are prepared.
bool PrepareTimeLineActions() {
    const auto& lines = Game().timelines;
    for (int32_t t = 0; t < lines.Count(); ++t) {
        const CTimeLine* line = lines.Get(t);
        if (!line) continue;
        for (const RMoment& m : line->moments)
            if (!PrepareEvent(m.event)) return false;
    }
    return true;
}

// The last lookup goes together with the map, or PreparedFor could return a list that no longer
// exists. It must not be called during a walk.
void ClearPreparedActions() {
    g_prepared.clear();
    g_lastEvent = nullptr;
    g_lastList = nullptr;
}

// The loop ends when the index reaches the list's size, so kStopIndex must never be smaller than a
// list can be long.
void RunActionList(CInstance* self, CInstance* other, const CEvent& event) {
    const TPreparedList& list = PreparedFor(event);
    int32_t i = 0;
    while (i < int32_t(list.size())) i = RunActionAt(self, other, list, i);
}

// Returns -1 when the name is unknown; such an action calls nothing, and as a question it answers
// false. The message is shown only for actions that would call the function.
int32_t ResolveActionFunction(const CAction& action) {
    int32_t index = -1;
    if (FindFunction(action.functionName, index)) return index;
    if (action.executionType == EXECUTION_FUNCTION)
        ShowPlainMessage("Failed to locate action function " + action.functionName);
    return -1;
}

// Each text runs on its own, with a temporary instance as both self and other. One that fails to
// compile is reported and passed over, and the rest still run.
void RunLibraryInitCode() {
    for (const std::string& text : Game().libraryInitCode) {
        if (text.empty()) continue;
        CCode code(text, false);
        if (!code.Compile()) {
            FailCompile("COMPILATION ERROR in library initialization code");
            continue;
        }
        // Made only after compiling succeeded, so the early continue leaves no instance to free.
        CInstance* temp = MakeTemporaryInstance();
        RValue ignored;
        ExecuteCodeReporting(temp, temp, code, ignored);
        FreeTemporaryInstance(temp);
    }
}

}  // namespace qr
