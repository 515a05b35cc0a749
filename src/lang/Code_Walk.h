// The executor's tree walk, shared by the walk's own file and the register
// engine (Code_Vm), which hands the walk what it does not compile. Internal to lang.
// The class body is kept in pieces by topic (Code_Walk_<Topic>.h), included
// inside the class so that every member stays defined in it, inline as before.
#pragma once

#include "lang/Code_Exec.h"
#include "lang/Lang_Hooks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/Game_Settings.h"
#include "lang/Code_Argument.h"
#include "lang/Code_Error.h"
#include "lang/Code_Instance.h"
#include "lang/Code_Main.h"
#include "lang/Code_Node.h"
#include "lang/Code_Operator.h"
#include "lang/Code_Token.h"
#include "lang/Script_Main.h"
#include "lang/Variable_BuiltIn.h"
#include "lang/Variable_Main.h"
#include "support/Support_Real.h"

#include "lang/Code_Vm.h"

namespace qr {

namespace exec {

inline int32_t g_depthLimit = 10000;
inline int32_t g_depthUsed = 0;
inline int64_t g_steps = INT64_MAX;  // loop rounds left

constexpr const char* kStepLimit = "Execution step limit reached.";

class CDepthScope {
public:
    explicit CDepthScope(int32_t units) : m_units(units) { g_depthUsed += units; }
    ~CDepthScope() { g_depthUsed -= m_units; }
    CDepthScope(const CDepthScope&) = delete;
    CDepthScope& operator=(const CDepthScope&) = delete;

private:
    int32_t m_units;
};

constexpr const char* kTooDeep = "Calls are nested too deeply.";
// What one more running code unit costs beyond its tree: the frames of the call.
constexpr int32_t kCallUnits = 8;

inline bool TooDeep(int32_t units) {
    return g_depthUsed + units > g_depthLimit;
}

// Slots of the running code units (their `var` locals, their registers),
// taken and given back in stack order, so that running a unit allocates
// nothing once the stack has grown. Chunks never move: a unit's slots stay
// put while it calls others. `Reset` makes a given-back slot fresh.
template <class T, void (*Reset)(T&), size_t kChunkSlots>
class CSlotStack {
public:
    struct RMark {
        size_t chunk, used;
    };

    /// `n` fresh slots; `mark` receives what Give needs.
    T* Take(size_t n, RMark& mark) {
        mark = {m_chunk, m_used};
        if (m_chunk < m_chunks.size() && m_used + n <= m_chunks[m_chunk].size) {
            T* first = m_chunks[m_chunk].slots.get() + m_used;
            m_used += n;
            return first;
        }
        return TakeFromNextChunk(n);
    }
    /// Resets the `n` slots from `first` and releases them with every slot taken after `mark`.
    void Give(T* first, size_t n, const RMark& mark) {
        for (size_t i = 0; i < n; ++i) Reset(first[i]);
        m_chunk = mark.chunk;
        m_used = mark.used;
    }

private:
    struct RChunk {
        std::unique_ptr<T[]> slots;
        size_t size;
    };

    [[gnu::noinline]] T* TakeFromNextChunk(size_t n) {
        size_t next = m_chunks.empty() ? 0 : m_chunk + 1;
        if (next == m_chunks.size()) m_chunks.push_back({nullptr, 0});
        RChunk& c = m_chunks[next];
        if (c.size < n)
            c = {std::make_unique<T[]>(std::max(n, kChunkSlots)), std::max(n, kChunkSlots)};
        m_chunk = next;
        m_used = n;
        return c.slots.get();
    }

    std::vector<RChunk> m_chunks;
    size_t m_chunk = 0;  // the chunk in use, and its slots taken
    size_t m_used = 0;
};

inline void ResetLocal(RLocalSlot& slot) {
    if (slot.IsSet()) slot.var.value = RValue::Shared(UnsetLocalMarker());
    slot.var.rows.clear();
}

using CLocalStack = CSlotStack<RLocalSlot, ResetLocal, 256>;
inline CLocalStack g_localStack;

// Every run of a code unit takes one step of the budget.
inline bool TakeStep(const CCode& code) {
    if (--g_steps >= 0) return true;
    RecordCodeError(code, 0, kStepLimit);
    return false;
}

class CExec;
/// Runs the unit of `exec` by its register code (Code_Vm).
EResult RunRegisterCode(CExec& exec);

class CExec {
    friend class CVm;
    friend EResult RunRegisterCode(CExec& exec);

public:
    CExec(CInstance* self, CInstance* other, const CCode& code, RValue* holder,
          IInstanceWorld& world)
        : m_self(self),
          m_other(other),
          m_code(code),
          m_x(*code.Executable()),
          m_holder(holder),
          m_world(world) {
        TakeLocals();
    }
    /// The executor of a script that `caller` calls: same instances and world.
    CExec(const CExec& caller, const CCode& code, RValue* holder)
        : m_self(caller.m_self),
          m_other(caller.m_other),
          m_code(code),
          m_x(*code.Executable()),
          m_holder(holder),
          m_world(caller.m_world),
          m_selfVars(caller.m_selfVars) {
        TakeLocals();
    }
    ~CExec() {
        if (m_locals && !m_x.vm) GiveLocals();
    }
    CExec(const CExec&) = delete;
    CExec& operator=(const CExec&) = delete;

    // Run(root) with the root block's loop taken here: one walk level less per call.
    // The commonest script bodies, `if (...) return ...;` and `return ...;`,
    // are taken here and in If without the dispatch.
    [[gnu::always_inline]] EResult RunProgram() {
        if (m_x.vm) return RunRegisterCode(*this);
        if (!m_x.root) return EResult::Normal;
        if (m_x.root->op != XOp::Block) return Fail(0, "This is not a program.");
        for (const XNode* s : m_x.root->list) {
            EResult r = s->op == XOp::Return ? Return(s) : s->op == XOp::If ? If(s) : Run(s);
            if (r != EResult::Normal) return r;
        }
        return EResult::Normal;
    }
    bool EvalRoot(RValue& out) {
        if (m_x.vm) return RunRegisterCode(*this) != EResult::Error;
        return EvalInto(m_x.root, out);
    }

private:
    // Register code keeps its locals in its frame (RunRegisterCode).
    [[gnu::always_inline]] void TakeLocals() {
        if (!m_x.localIds.empty() && !m_x.vm)
            m_locals = g_localStack.Take(m_x.localIds.size(), m_localMark);
    }
    [[gnu::noinline]] void GiveLocals() {
        g_localStack.Give(m_locals, m_x.localIds.size(), m_localMark);
    }

    EResult Fail(int32_t pos, std::string_view message) {
        RecordCodeError(m_code, pos, message);
        return EResult::Error;
    }
    bool FailB(int32_t pos, std::string_view message) {
        RecordCodeError(m_code, pos, message);
        return false;
    }

    // ---- statements: dispatch, blocks, calls, `if`, `return`
#include "lang/Code_Walk_Statement.h"

    // ---- loops, `switch` and `with`
#include "lang/Code_Walk_Loop.h"

    // ---- variables and assignment
#include "lang/Code_Walk_Variable.h"

    // ---- expressions on values; calls
#include "lang/Code_Walk_Expression.h"

    CInstance* m_self;
    CInstance* m_other;
    const CCode& m_code;
    const RCompiled& m_x;
    RValue* m_holder;
    IInstanceWorld& m_world;
    CVariableList* m_selfVars = nullptr;  // self's store, looked up on first use
    RLocalSlot* m_locals = nullptr;       // taken from g_localStack
    CLocalStack::RMark m_localMark;       // set by Take, read only when m_locals is
    std::unique_ptr<CVariableList> m_extraLocals;
};

}  // namespace exec

}  // namespace qr
