// The executor's tree walk, shared by the walk's own file and the register
// engine (Code_Vm), which hands the walk what it does not compile. Internal to lang.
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

// Tests the value too: a failed compound assignment can leave one behind
// on a slot it never marked set.
inline void ResetLocal(RLocalSlot& slot) {
    RValue& v = slot.var.value;
    if (slot.set || !v.IsString() || v.Str().data() != UnsetLocalMarker()->text)
        v = RValue::Shared(UnsetLocalMarker());
    slot.set = false;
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
        if (m_locals) GiveLocals();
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
    [[gnu::always_inline]] void TakeLocals() {
        if (!m_x.localIds.empty()) m_locals = g_localStack.Take(m_x.localIds.size(), m_localMark);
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

    // ---- statements

    // Every arm is a constant or one call kept out of line (Arm), so that the
    // dispatch itself saves no registers: each statement of a script passes
    // through it on every call.
    EResult Run(const XNode* n) {
        switch (n->op) {
            case XOp::Block:
                return Arm<&CExec::Block>(n);
            case XOp::Assign:
                return Arm<&CExec::Assign>(n);
            case XOp::CallBuiltin:
            case XOp::CallScript:
            case XOp::CallExtension:
                return Arm<&CExec::CallStatement>(n);
            case XOp::If:
                return Arm<&CExec::If>(n);
            case XOp::While:
                return Arm<&CExec::While>(n);
            case XOp::Do:
                return Arm<&CExec::Do>(n);
            case XOp::For:
                return Arm<&CExec::For>(n);
            case XOp::Repeat:
                return Arm<&CExec::Repeat>(n);
            case XOp::Exit:
                return EResult::Exit;
            case XOp::Break:
                return EResult::Break;
            case XOp::Continue:
                return EResult::Continue;
            case XOp::Return:
                return Arm<&CExec::Return>(n);
            case XOp::With:
                return Arm<&CExec::With>(n);
            case XOp::Switch:
                return Arm<&CExec::Switch>(n);
            case XOp::NumGroup:
                return Arm<&CExec::Group>(n);
            case XOp::Region:
                return Arm<&CExec::Region>(n);
            case XOp::Nop:
                return EResult::Normal;
            case XOp::GlobalVar:
                return Arm<&CExec::GlobalVar>(n);
            default:
                return Arm<&CExec::Misplaced>(n);
        }
    }
    template <EResult (CExec::*F)(const XNode*)>
    [[gnu::noinline]] EResult Arm(const XNode* n) {
        return (this->*F)(n);
    }

    EResult Block(const XNode* n) {
        for (const XNode* s : n->list) {
            EResult r = Run(s);
            if (r != EResult::Normal) return r;
        }
        return EResult::Normal;
    }

    // A call as a statement: its value goes to the result holder.
    EResult CallStatement(const XNode* n) {
        bool ok = n->op == XOp::CallScript    ? CallScriptNode(n, *m_holder)
                  : n->op == XOp::CallBuiltin ? CallBuiltin(n, *m_holder)
                                              : CallExtensionNode(n, *m_holder);
        return ok ? EResult::Normal : EResult::Error;
    }

    // A condition of one numeric instruction (`argument0 < 2`) is taken at once.
    EResult If(const XNode* n) {
        const XNode* e = n->c[0];
        double d;
        int c = e->numCount == 1 && e->pure && Single(e->single, d)
                    ? Truth(d)
                    : Condition(e, "Expression expected");
        if (c < 0) return EResult::Error;
        const XNode* branch = n->c[c ? 1 : 2];
        if (!branch) return EResult::Normal;
        return branch->op == XOp::Return ? Return(branch) : Run(branch);
    }

    EResult Return(const XNode* n) {
        return EvalInto(n->c[0], *m_holder) ? EResult::Exit : EResult::Error;
    }

    EResult GlobalVar(const XNode* n) {
        for (const XNode* id : n->list) DeclareGlobalVar(id->a);
        return EResult::Normal;
    }

    EResult Misplaced(const XNode* n) {
        if (n->op == XOp::Case)
            return Fail(n->pos, "Case statement only allowed inside switch statement.");
        if (n->op == XOp::Default)
            return Fail(n->pos, "Default statement only allowed inside switch statement.");
        return Fail(n->pos, "Statement expected.");
    }

    // A local's first write makes it a variable with the plain value real 0.
    static RVariable& MarkSet(RLocalSlot& slot) {
        if (!slot.set) {
            slot.set = true;
            slot.var.value.SetReal(0);
        }
        return slot.var;
    }

    // A run of local assignments: one numeric run; from a statement it abandons
    // on, the statements run one by one.
    EResult Group(const XNode* n) {
        uint32_t failedAt = n->numCount;
        double last;
        bool stored = false;
        RunNum(&m_x.num[n->numStart], n->numCount, last, &failedAt, &stored);
        size_t next = 0;
        const uint32_t* ends = &m_x.groupEnds[size_t(n->a)];
        while (next < n->list.size() && ends[next] - n->numStart <= failedAt) ++next;
        if (stored) m_holder->SetReal(last);
        for (; next < n->list.size(); ++next) {
            EResult r = Run(n->list[next]);
            if (r != EResult::Normal) return r;
        }
        return EResult::Normal;
    }

    // A loop compiled whole. Any instruction that cannot go on with reals hands
    // its statement or condition to the walk, which decides what happens next;
    // assignment values reach the holder as the walk would leave them. The
    // region's plain locals live in its frame while it runs, and go back to
    // their slots whenever the walk takes a turn or the region ends.
    // Each instruction kind ends in a dispatch of its own: the compiler must not
    // merge those tails into one shared indirect jump.
    [[gnu::optimize("no-crossjumping", "no-gcse")]] EResult Region(const XNode* n) {
        // ORDER NOp: one indirect jump per instruction kind, so that each is
        // predicted on its own.
        static const void* const kLabels[] = {&&Move,
                                              &&Other,
                                              &&Other,
                                              &&Other,  // Move .. BitNot
                                              &&Add,
                                              &&Sub,
                                              &&Mul,
                                              &&Div,
                                              &&IntDiv,
                                              &&Mod,
                                              &&And,
                                              &&Or,  // Add .. Or
                                              &&Other,
                                              &&Other,
                                              &&Other,
                                              &&Other,
                                              &&Other,
                                              &&Other,  // Xor .. Shr
                                              &&Eq,
                                              &&Ne,
                                              &&Lt,
                                              &&Le,
                                              &&Gt,
                                              &&Ge,  // comparisons
                                              &&Other,
                                              &&Other,
                                              &&LoadElem,
                                              &&Other,
                                              &&CallReal,
                                              &&Other,  // LoadVar .. BuiltinOp
                                              &&Stores,
                                              &&Stores,
                                              &&Stores,
                                              &&PutElem,
                                              &&AddElem,  // Flat .. AddElem
                                              &&Jump,
                                              &&JumpStep,
                                              &&JumpFalse,  // jumps
                                              &&JumpUnlessEq,
                                              &&JumpUnlessNe,
                                              &&JumpUnlessLt,
                                              &&JumpUnlessLe,
                                              &&JumpUnlessGt,
                                              &&JumpUnlessGe,
                                              &&LoopStep,
                                              &&RepeatNext,
                                              &&ForLt,
                                              &&ForLe,
                                              &&ForGt,
                                              &&ForGe,
                                              &&ForNe,
                                              &&Walk,
                                              &&End,
                                              &&MoveC,
                                              &&AddC,
                                              &&SubC,
                                              &&MulC,
                                              &&DivC,
                                              &&IntDivC,
                                              &&ModC,  // whole cells
                                              &&EqC,
                                              &&NeC,
                                              &&LtC,
                                              &&LeC,
                                              &&GtC,
                                              &&GeC,
                                              &&JumpUnlessEqC,
                                              &&JumpUnlessNeC,
                                              &&JumpUnlessLtC,
                                              &&JumpUnlessLeC,
                                              &&JumpUnlessGtC,
                                              &&JumpUnlessGeC,
                                              &&LoadRow0,
                                              &&AddRow0,
                                              &&PutRow0};
        static_assert(std::size(kLabels) == size_t(NOp::Count_));
        const NInstr* const code = &m_x.num[n->numStart];
        const RFrameLocals locals{m_x.regionLocals.data() + n->a, n->b};
        double f[kRegionCells];
        f[kZeroCell] = -0.0;
        LoadLocals(f, locals, kAllLocals);
        std::copy_n(m_x.regionConsts.data() + n->constStart, n->constCount, f + kFirstConstCell);
        RRowCache rows[kRowCaches];
        ForgetRows(rows, n->rowCaches);
        // held[1]: the value the holder takes, the sentinel while there is none;
        // held[0] takes the values of the instructions that are not held.
        double held[2] = {0, std::bit_cast<double>(kNotRealBits)};
        double scratch = 0, a, b, v;
        double w;  // what helpers give back: `v` stays out of memory
        // The step budget lives in a register while the region runs; the walk's
        // turns and the exits see it in g_steps.
        int64_t steps = g_steps;
        if (!code->handler)
            for (uint32_t i = 0; i < n->numCount; ++i)
                code[i].handler = kLabels[size_t(code[i].op)];
        const NInstr* p = code;
#define QR_NEXT() goto * p->handler
#define QR_GO(PC)        \
    do {                 \
        p = code + (PC); \
        QR_NEXT();       \
    } while (0)
#define QR_FETCH(O, V)         \
    V = f[(O).x];              \
    if (NotReal(V)) goto Walk; \
    V += (O).k
#define QR_OPERANDS()  \
    QR_FETCH(p->l, a); \
    QR_FETCH(p->r, b)
// The whole-cell forms: the cells as they are.
#define QR_WHOLE() \
    a = f[p->l.x]; \
    b = f[p->r.x]; \
    if (NotReal(a) || NotReal(b)) goto Walk
#define QR_ARITH_WITH(OP, FETCH, OK, VALUE) \
    OP:                                     \
    FETCH;                                  \
    if (!(OK)) goto Walk;                   \
    v = (VALUE);                            \
    f[p->dst] = v;                          \
    held[p->hold] = v;                      \
    ++p;                                    \
    QR_NEXT();
#define QR_ARITH(OP, OK, VALUE) QR_ARITH_WITH(OP, QR_OPERANDS(), OK, VALUE)
#define QR_JUMP_UNLESS_WITH(OP, FETCH, TEST) \
    OP:                                      \
    FETCH;                                   \
    if (TEST) {                              \
        ++p;                                 \
        QR_NEXT();                           \
    }                                        \
    QR_GO(p->a);
#define QR_JUMP_UNLESS(OP, TEST) QR_JUMP_UNLESS_WITH(OP, QR_OPERANDS(), TEST)
#define QR_FOR(OP, TEST)             \
    OP:                              \
    a = f[p->dst];                   \
    if (NotReal(a)) goto Walk;       \
    a += p->r.k;                     \
    f[p->dst] = a;                   \
    if (--steps < 0) goto StepLimit; \
    b = f[p->l.x];                   \
    if (NotReal(b)) QR_GO(p->r.x);   \
    b += p->l.k;                     \
    if (TEST) QR_GO(p->a);           \
    p += 2;                          \
    QR_NEXT();
        QR_NEXT();
        QR_ARITH(Move, true, a)
        QR_ARITH(Add, true, a + b)
        QR_ARITH(Sub, true, a - b)
        QR_ARITH(Mul, true, a * b)
        QR_ARITH(Div, b != 0, a / b)
        QR_ARITH(Mod, b != 0, IntMod(a, b))
        QR_ARITH(IntDiv, b != 0, IntDiv(a, b))
        QR_ARITH(And, true, Truth(a) && Truth(b))
        QR_ARITH(Or, true, Truth(a) || Truth(b))
        QR_ARITH(Eq, true, RealEq(a, b))
        QR_ARITH(Ne, true, RealNe(a, b))
        QR_ARITH(Lt, true, RealLt(a, b))
        QR_ARITH(Le, true, RealLe(a, b))
        QR_ARITH(Gt, true, RealGt(a, b))
        QR_ARITH(Ge, true, RealGe(a, b))
        QR_ARITH(Other, Compute(*p, a, b, w), w)
        QR_ARITH(CallReal, CallCore(*p, a, b, w), w)
        QR_ARITH(LoadElem, ElementAt(p, a, b, rows, w), w)
        QR_ARITH(AddElem, ElementAt(p, a, b, rows, w) && !NotReal(f[p->pos]), f[p->pos] + w)
        QR_JUMP_UNLESS(JumpUnlessEq, RealEq(a, b))
        QR_JUMP_UNLESS(JumpUnlessNe, RealNe(a, b))
        QR_JUMP_UNLESS(JumpUnlessLt, RealLt(a, b))
        QR_JUMP_UNLESS(JumpUnlessLe, RealLe(a, b))
        QR_JUMP_UNLESS(JumpUnlessGt, RealGt(a, b))
        QR_JUMP_UNLESS(JumpUnlessGe, RealGe(a, b))
        QR_JUMP_UNLESS(JumpFalse, Truth(a))
        QR_FOR(ForLt, RealLt(a, b))
        QR_FOR(ForLe, RealLe(a, b))
        QR_FOR(ForGt, RealGt(a, b))
        QR_FOR(ForGe, RealGe(a, b))
        QR_FOR(ForNe, RealNe(a, b))
        QR_ARITH_WITH(MoveC, QR_WHOLE(), true, a)
        QR_ARITH_WITH(AddC, QR_WHOLE(), true, a + b)
        QR_ARITH_WITH(SubC, QR_WHOLE(), true, a - b)
        QR_ARITH_WITH(MulC, QR_WHOLE(), true, a * b)
        QR_ARITH_WITH(DivC, QR_WHOLE(), b != 0, a / b)
        QR_ARITH_WITH(ModC, QR_WHOLE(), b != 0, IntMod(a, b))
        QR_ARITH_WITH(IntDivC, QR_WHOLE(), b != 0, IntDiv(a, b))
        QR_ARITH_WITH(EqC, QR_WHOLE(), true, RealEq(a, b))
        QR_ARITH_WITH(NeC, QR_WHOLE(), true, RealNe(a, b))
        QR_ARITH_WITH(LtC, QR_WHOLE(), true, RealLt(a, b))
        QR_ARITH_WITH(LeC, QR_WHOLE(), true, RealLe(a, b))
        QR_ARITH_WITH(GtC, QR_WHOLE(), true, RealGt(a, b))
        QR_ARITH_WITH(GeC, QR_WHOLE(), true, RealGe(a, b))
        QR_JUMP_UNLESS_WITH(JumpUnlessEqC, QR_WHOLE(), RealEq(a, b))
        QR_JUMP_UNLESS_WITH(JumpUnlessNeC, QR_WHOLE(), RealNe(a, b))
        QR_JUMP_UNLESS_WITH(JumpUnlessLtC, QR_WHOLE(), RealLt(a, b))
        QR_JUMP_UNLESS_WITH(JumpUnlessLeC, QR_WHOLE(), RealLe(a, b))
        QR_JUMP_UNLESS_WITH(JumpUnlessGtC, QR_WHOLE(), RealGt(a, b))
        QR_JUMP_UNLESS_WITH(JumpUnlessGeC, QR_WHOLE(), RealGe(a, b))
        // Row 0: only the column (operand r) is converted; the row is at hand
        // (and never cached: growing it forgets nothing).
        QR_ARITH_WITH(LoadRow0, QR_FETCH(p->r, b), Row0At(m_locals[size_t(p->a)].var, b, w), w)
        QR_ARITH_WITH(AddRow0, QR_FETCH(p->r, b),
                      Row0At(m_locals[size_t(p->a)].var, b, w) && !NotReal(f[p->pos]),
                      f[p->pos] + w)
    PutRow0 : {
        v = f[p->dst];
        if (NotReal(v)) goto Walk;
        QR_FETCH(p->r, b);
        int64_t j = RealToInt64(b);
        if (uint64_t(j) >= uint64_t(kArrayRowSize)) goto Walk;
        MarkSet(m_locals[size_t(p->a)]).AtForWrite(0, size_t(j)).SetReal(v);
        held[p->hold] = v;
        ++p;
        QR_NEXT();
    }
    Stores:  // Flat, Store and StoreElem: the forms of runs, which regions no longer emit
        QR_OPERANDS();
        if (!Store(p, a, b, f, p->scratch ? scratch : held[1])) goto Walk;
        ++p;
        QR_NEXT();
    PutElem : {
        v = f[p->dst];
        if (NotReal(v)) goto Walk;
        QR_OPERANDS();
        if (!PutElement(p, a, b, v, rows)) goto Walk;
        held[p->hold] = v;
        ++p;
        QR_NEXT();
    }
    Jump:
        QR_GO(p->a);
    JumpStep:
        if (--steps < 0) goto StepLimit;
        QR_GO(p->a);
    LoopStep:
        if (--steps < 0) goto StepLimit;
        ++p;
        QR_NEXT();
    RepeatNext:
        if (f[p->dst] <= 0) QR_GO(p->a);
        f[p->dst] -= 1;
        ++p;
        QR_NEXT();
    Walk : {
        const RFallback& fallback = m_x.fallbacks[size_t(p->fb)];
        StoreLocals(f, locals, fallback.locals);
        Flush(held[1]);
        ForgetRows(rows, n->rowCaches);
        uint32_t pc = uint32_t(p - code);
        g_steps = steps;
        EResult res = Fallback(fallback, f, pc);
        steps = g_steps;
        if (res != EResult::Normal) {
            StoreLocals(f, locals, ~fallback.locals);
            return res;
        }
        LoadLocals(f, locals, fallback.locals);
        QR_GO(pc);
    }
    StepLimit:
        g_steps = steps;
        StoreLocals(f, locals, kAllLocals);
        Flush(held[1]);
        return Fail(p->pos, kStepLimit);
    End:
        g_steps = steps;
        StoreLocals(f, locals, kAllLocals);
        Flush(held[1]);
        return EResult::Normal;
#undef QR_FOR
#undef QR_JUMP_UNLESS
#undef QR_JUMP_UNLESS_WITH
#undef QR_ARITH
#undef QR_ARITH_WITH
#undef QR_WHOLE
#undef QR_OPERANDS
#undef QR_FETCH
#undef QR_GO
#undef QR_NEXT
    }

    // The slots of a region's frame locals, in cell order.
    struct RFrameLocals {
        const int32_t* slots;
        int32_t count;
        uint64_t Mask() const { return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1; }
    };

    // A row other than 0 (whose column 0 is the plain value) of a region's
    // array local, as an element instruction (its `hint`) last found it. A row
    // keeps its elements in place until it grows: a write that grows one, and
    // every turn of the walk, forget them all.
    struct RRowCache {
        double key;  // the row operand's value; NaN for none
        const RVariable* var;
        RValue* data;
        uint64_t size;
    };

    static void ForgetRows(RRowCache* rows, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            rows[i] = {std::bit_cast<double>(kNotRealBits), nullptr, nullptr, 0};
    }

    // The element [row, column] of the instruction's array local when its row
    // is the one cached, else null. An equal row operand is the same row.
    [[gnu::always_inline]] inline RValue* CachedElement(const NInstr* p, double row, double column,
                                                        RRowCache* rows) {
        const RRowCache& c = rows[p->hint];
        if (row != c.key || c.var != &m_locals[size_t(p->a)].var) return nullptr;
        const uint64_t j = uint64_t(RealToInt64(column));
        return j < c.size ? c.data + j : nullptr;
    }

    void CacheRow(const NInstr* p, double row, int64_t i, RRowCache* rows) {
        RVariable& var = m_locals[size_t(p->a)].var;
        if (i == 0 || !var.HasRow(size_t(i))) return;
        std::vector<RValue>& r = var.rows[size_t(i)];
        rows[p->hint] = {row, &var, r.data(), r.size()};
    }

    // ElementAt(var, 0, j, d) without a cache: row 0 is found as fast.
    [[gnu::always_inline]] static inline bool Row0At(const RVariable& var, double j, double& d) {
        int64_t jj = RealToInt64(j);
        if (uint64_t(jj) >= uint64_t(kArrayRowSize)) return false;
        const RValue* e = var.InRow0(size_t(jj));
        return e && NumValue(*e, d);
    }

    // The real at [i, j] of a region's array local; false when there is none.
    [[gnu::always_inline]] inline bool ElementAt(const NInstr* p, double i, double j,
                                                 RRowCache* rows, double& d) {
        if (const RValue* e = CachedElement(p, i, j, rows)) [[likely]]
            return NumValue(*e, d);
        return ElementFound(p, i, j, rows, d);
    }

    [[gnu::noinline]] bool ElementFound(const NInstr* p, double i, double j, RRowCache* rows,
                                        double& d) {
        int64_t ii = RealToInt64(i), jj = RealToInt64(j);
        if (!InRange(ii, jj)) return false;
        const RValue* e = m_locals[size_t(p->a)].var.At(size_t(ii), size_t(jj));
        if (!e) return false;
        CacheRow(p, i, ii, rows);
        return NumValue(*e, d);
    }

    // Element [i, j] of a region's array local := v; false when an index is out of range.
    [[gnu::always_inline]] inline bool PutElement(const NInstr* p, double i, double j, double v,
                                                  RRowCache* rows) {
        if (RValue* e = CachedElement(p, i, j, rows)) [[likely]] {
            e->SetReal(v);
            return true;
        }
        return PutFound(p, i, j, v, rows);
    }

    [[gnu::noinline]] bool PutFound(const NInstr* p, double i, double j, double v,
                                    RRowCache* rows) {
        int64_t ii = RealToInt64(i), jj = RealToInt64(j);
        if (!InRange(ii, jj)) return false;
        RVariable& var = MarkSet(m_locals[size_t(p->a)]);
        if (!var.At(size_t(ii), size_t(jj))) ForgetRows(rows, kRowCaches);  // the write grows a row
        var.AtForWrite(size_t(ii), size_t(jj)).SetReal(v);
        CacheRow(p, i, ii, rows);
        return true;
    }

    // Both indices within 0 .. kArrayRowSize - 1: negatives are huge unsigned.
    static bool InRange(int64_t i, int64_t j) {
        return std::max(uint64_t(i), uint64_t(j)) < uint64_t(kArrayRowSize);
    }

    static bool NotReal(double d) {
        return std::bit_cast<uint64_t>(d) == kNotRealBits;
    }

    static constexpr uint64_t kAllLocals = ~uint64_t(0);

    // The frame locals of `mask` (bit i: cell kZeroCell + 1 + i) from their slots.
    void LoadLocals(double* f, const RFrameLocals& l, uint64_t mask) const {
        for (mask &= l.Mask(); mask; mask &= mask - 1) {
            int i = std::countr_zero(mask);
            const RValue& v = m_locals[size_t(l.slots[i])].var.value;
            f[kZeroCell + 1 + i] = v.IsReal() ? v.Real() : std::bit_cast<double>(kNotRealBits);
        }
    }

    // A cell still holding the sentinel was never written: its slot is as it was.
    void StoreLocals(const double* f, const RFrameLocals& l, uint64_t mask) {
        for (mask &= l.Mask(); mask; mask &= mask - 1) {
            int i = std::countr_zero(mask);
            double d = f[kZeroCell + 1 + i];
            if (NotReal(d)) continue;
            RLocalSlot& slot = m_locals[size_t(l.slots[i])];
            slot.var.value.SetReal(d);
            slot.set = true;
        }
    }

    void Flush(double& last) {
        if (NotReal(last)) return;
        m_holder->SetReal(last);
        last = std::bit_cast<double>(kNotRealBits);
    }

    // The walk's turn in a region: sets `pc` to where the region goes on.
    EResult Fallback(const RFallback& f, double* r, uint32_t& pc) {
        if (f.kind == FB_CONDITION) {
            int c = Condition(f.node, f.message);
            if (c < 0) return EResult::Error;
            pc = uint32_t(c ? f.next : f.alt);
            return EResult::Normal;
        }
        if (f.kind == FB_REPEAT) {
            RValue tmp;
            const RValue* v = EvalRef(f.node, tmp);
            if (!v) return EResult::Error;
            if (v->IsString()) return Fail(f.node->pos, "Repeat count must be a number");
            r[f.alt] = RealToInt32(v->Real());
            pc = uint32_t(f.next);
            return EResult::Normal;
        }
        EResult res = f.scratch ? RunScratch(f.node) : Run(f.node);
        int32_t to = res == EResult::Normal     ? f.next
                     : res == EResult::Break    ? f.brk
                     : res == EResult::Continue ? f.cont
                                                : -1;
        if (to < 0) return res;
        pc = uint32_t(to);
        return EResult::Normal;
    }

    // A built-in's real core, out of line as Compute is.
    [[gnu::noinline]] static bool CallCore(const NInstr& p, double a, double b, double& d) {
        return RealCoreAt(p.a)(a, b, d);
    }

    // One arithmetic or load instruction; false abandons.
    bool Compute(const NInstr& p, double a, double b, double& d) {
        switch (p.op) {
            case NOp::Move:
                d = a;
                return true;
            case NOp::Not:
                d = a < 0.5 ? 1 : 0;
                return true;
            case NOp::Negate:
                d = -a;
                return true;
            case NOp::BitNot:
                d = double(~RealToInt64(a));
                return true;
            case NOp::LoadVar:
                return VarReal(p, a, b, d);
            case NOp::LoadBuiltin:
                return BuiltinReal(p.a, d);
            case NOp::LoadElem:
                return ElementReal(&p, a, b, d);
            case NOp::LoadArg: {
                bool ok = NumValue(Arguments().Get(p.a), d);
                d += a;
                return ok;
            }
            case NOp::CallReal:
                return RealCoreAt(p.a)(a, b, d);
            case NOp::BuiltinOp:
                return BuiltinOp(p, d);
            default:
                return NumBinary(p.op, a, b, d);
        }
    }

    // Evaluates a loop condition: 1 true, 0 false, -1 failed.
    int Condition(const XNode* n, const char* message) {
        double d;
        if (n->pure && Operand(n, d)) return Truth(d) ? 1 : 0;
        RValue tmp;
        const RValue* v = EvalRef(n, tmp);
        if (!v) return -1;
        if (v->IsString()) return Fail(n->pos, message), -1;
        return Truth(v->Real()) ? 1 : 0;
    }

    bool Step(const XNode* n) {
        return --g_steps >= 0 || (FailB(n->pos, kStepLimit), false);
    }

    EResult While(const XNode* n) {
        for (;;) {
            if (!Step(n)) return EResult::Error;
            int c = Condition(n->c[0], "Boolean expression expected");
            if (c <= 0) return c < 0 ? EResult::Error : EResult::Normal;
            EResult r = Run(n->c[1]);
            if (r == EResult::Break) return EResult::Normal;
            if (r != EResult::Normal && r != EResult::Continue) return r;
        }
    }

    EResult Do(const XNode* n) {
        for (;;) {
            if (!Step(n)) return EResult::Error;
            EResult r = Run(n->c[0]);
            if (r == EResult::Break) return EResult::Normal;
            if (r != EResult::Normal && r != EResult::Continue) return r;
            int c = Condition(n->c[1], "Boolean expression expected");
            if (c != 0) return c < 0 ? EResult::Error : EResult::Normal;
        }
    }

    // The header statements write their values to a scratch holder.
    EResult RunScratch(const XNode* n) {
        RValue scratch;
        RValue* saved = m_holder;
        m_holder = &scratch;
        EResult r = Run(n);
        m_holder = saved;
        return r;
    }

    EResult For(const XNode* n) {
        if (n->a) return CountedFor(n);
        EResult r = RunScratch(n->c[0]);
        if (r != EResult::Normal) return r;
        for (;;) {
            if (!Step(n)) return EResult::Error;
            int c = Condition(n->c[1], "Expression expected");
            if (c <= 0) return c < 0 ? EResult::Error : EResult::Normal;
            r = Run(n->c[3]);
            if (r == EResult::Break) return EResult::Normal;
            if (r != EResult::Normal && r != EResult::Continue) return r;
            r = RunScratch(n->c[2]);
            if (r != EResult::Normal) return r;
        }
    }

    // The For above for a counted header: the test and the step run inline while
    // the counter and the limit are reals; otherwise the header statements run.
    EResult CountedFor(const XNode* n) {
        EResult r = RunScratch(n->c[0]);
        if (r != EResult::Normal) return r;
        const XNode* cond = n->c[1];
        const double step = n->k.Real();
        RValue& counter = m_locals[size_t(n->b)].var.value;
        for (;;) {
            if (!Step(n)) return EResult::Error;
            double i, limit, test = 0;
            int c;
            if (counter.IsReal() && Operand(cond->c[1], limit)) {
                i = counter.Real();
                NumBinary(NOp(int(NOp::Add) + (int(cond->op) - int(XOp::Add))), i, limit, test);
                c = test != 0;
            } else {
                c = Condition(cond, "Expression expected");
            }
            if (c <= 0) return c < 0 ? EResult::Error : EResult::Normal;
            r = Run(n->c[3]);
            if (r == EResult::Break) return EResult::Normal;
            if (r != EResult::Normal && r != EResult::Continue) return r;
            if (counter.IsReal()) {
                counter.SetReal(counter.Real() + step);
            } else if ((r = RunScratch(n->c[2])) != EResult::Normal) {
                return r;
            }
        }
    }

    EResult Repeat(const XNode* n) {
        RValue tmp;
        const RValue* v = EvalRef(n->c[0], tmp);
        if (!v) return EResult::Error;
        if (v->IsString()) return Fail(n->c[0]->pos, "Repeat count must be a number");
        int32_t count = RealToInt32(v->Real());
        for (int32_t i = 0; i < count; ++i) {
            if (!Step(n)) return EResult::Error;
            EResult r = Run(n->c[1]);
            if (r == EResult::Break) return EResult::Normal;
            if (r != EResult::Normal && r != EResult::Continue) return r;
        }
        return EResult::Normal;
    }

    EResult Switch(const XNode* n) {
        RValue value;
        if (!Eval(n->c[0], value)) return EResult::Error;
        size_t start = n->list.size();
        for (size_t i = 0; i < n->list.size(); ++i) {
            const XNode* s = n->list[i];
            if (s->op == XOp::Default) {
                start = i + 1;
                break;
            }
            if (s->op != XOp::Case) continue;
            RValue label;
            if (!Eval(s->c[0], label)) return EResult::Error;
            if (SameValue(value, label)) {
                start = i + 1;
                break;
            }
        }
        for (size_t i = start; i < n->list.size(); ++i) {
            const XNode* s = n->list[i];
            if (s->op == XOp::Case || s->op == XOp::Default) continue;
            EResult r = Run(s);
            if (r == EResult::Break) return EResult::Normal;
            if (r != EResult::Normal) return r;
        }
        return EResult::Normal;
    }

    static bool SameValue(const RValue& a, const RValue& b) {
        if (a.IsString() != b.IsString()) return false;
        return a.IsString() ? a.Str() == b.Str() : a.Real() == b.Real();
    }

    // ---- with

    EResult With(const XNode* n) {
        RValue tmp;
        const RValue* v = EvalRef(n->c[0], tmp);
        if (!v) return EResult::Error;
        if (v->IsString()) return Fail(n->c[0]->pos, "Object id expected");
        int32_t target = RealToInt32(v->Real());
        switch (target) {
            case kOwnerSelf:
            case kOwnerPlain:
                return Once(WithOne(n->c[1], m_self));
            case kOwnerOther:
                return Once(WithOne(n->c[1], m_other));
            case kOwnerNoone:
                return EResult::Normal;
            case kOwnerGlobal:
                return Fail(n->c[0]->pos, "Cannot use global in with statement.");
            case kOwnerLocal:
                return Fail(n->c[0]->pos, "Cannot use local in with statement.");
            default:
                break;
        }
        if (target >= 100000) {
            CInstance* inst = m_world.FindById(target);
            if (!inst || m_world.IsDestroyed(inst)) return EResult::Normal;
            return Once(WithOne(n->c[1], inst));
        }
        std::vector<CInstance*> targets;
        if (target >= kOwnerAll) m_world.Collect(target, targets);
        for (CInstance* inst : targets) {
            if (m_world.IsDestroyed(inst)) continue;
            EResult r = WithOne(n->c[1], inst);
            if (r == EResult::Break) return EResult::Normal;
            if (r != EResult::Normal && r != EResult::Continue) return r;
        }
        return EResult::Normal;
    }

    // A `with` over one instance: break and continue end it normally.
    static EResult Once(EResult r) {
        return r == EResult::Break || r == EResult::Continue ? EResult::Normal : r;
    }

    EResult WithOne(const XNode* body, CInstance* inst) {
        CInstance* savedSelf = m_self;
        CInstance* savedOther = m_other;
        CVariableList* savedVars = m_selfVars;
        m_other = m_self;
        m_self = inst;
        m_selfVars = nullptr;
        EResult r = Run(body);
        m_self = savedSelf;
        m_other = savedOther;
        m_selfVars = savedVars;
        return r;
    }

    // ---- variables

    CVariableList& SelfVars() {
        if (!m_selfVars) m_selfVars = &m_world.Variables(m_self);
        return *m_selfVars;
    }

    struct RRef {
        int32_t owner;
        int32_t id;
        int64_t flat;
    };

    bool Index(const XNode* n, int64_t& out) {
        double d;
        if (n->pure && Operand(n, d)) {
            int64_t i = RealToInt64(d);
            if (i >= 0 && i < kArrayRowSize) {
                out = i;
                return true;
            }
        }
        RValue tmp;
        const RValue* v = EvalRef(n, tmp);
        if (!v) return false;
        if (v->IsString()) return FailB(n->pos, "Wrong type of array index");
        int64_t i = RealToInt64(v->Real());
        if (i < 0) return FailB(n->pos, "Negative array index");
        if (i >= kArrayRowSize) return FailB(n->pos, "Array index >= 32000");
        out = i;
        return true;
    }

    bool Flat(const XNode* n, int64_t& flat) {
        flat = 0;
        if (n->indices == 0) return true;
        if (!Index(n->c[1], flat)) return false;
        if (n->indices == 1) return true;
        int64_t j;
        if (!Index(n->c[2], j)) return false;
        flat = flat * kArrayRowSize + j;
        return true;
    }

    bool Reference(const XNode* n, RRef& ref) {
        ref.id = n->a;
        ref.owner = n->b;
        if (n->op == XOp::Var && n->b == kDynamicOwner) {
            RValue tmp;
            const RValue* v = EvalRef(n->c[0], tmp);
            if (!v) return false;
            if (v->IsString()) return FailB(n->c[0]->pos, "Wrong type of variable index");
            ref.owner = RealToInt32(v->Real());
        }
        return Flat(n, ref.flat);
    }

    bool Missing(const XNode* n, int64_t flat, RValue& out) {
        if (GameSettings().UninitializedAsZero) {
            out.SetReal(0);
            return true;
        }
        std::string message = "Unknown variable " + VariableName(n->a);
        if (flat != 0) message += " or array index out of bounds";
        return FailB(n->pos, message);
    }

    bool ReadInstance(CInstance* inst, int32_t id, int64_t flat, RValue& out) {
        if (!inst) return false;
        if (id < kBuiltinVariableLimit) {
            if (id >= BuiltinVarCount()) return false;
            return BuiltinVarGetter(id)(inst, flat, out);
        }
        return m_world.Variables(inst).GetVar(id, flat, out);
    }

    CInstance* FirstOf(int32_t owner) {
        if (owner >= 100000) {
            CInstance* inst = m_world.FindById(owner);
            return inst && !m_world.IsDestroyed(inst) ? inst : nullptr;
        }
        if (owner < kOwnerAll) return nullptr;
        std::vector<CInstance*> all;
        m_world.Collect(owner, all);
        for (CInstance* inst : all)
            if (!m_world.IsDestroyed(inst)) return inst;
        return nullptr;
    }

    RVariable* LocalById(int32_t id, bool create) {
        for (size_t s = 0; s < m_x.localIds.size(); ++s) {
            if (m_x.localIds[s] != id) continue;
            if (!m_locals[s].set && !create) return nullptr;
            return &MarkSet(m_locals[s]);
        }
        if (!m_extraLocals) {
            if (!create) return nullptr;
            m_extraLocals = std::make_unique<CVariableList>();
        }
        return create ? &m_extraLocals->FindOrAdd(id) : m_extraLocals->Find(id);
    }

    bool ReadRef(const XNode* n, const RRef& r, RValue& out) {
        bool found = false;
        switch (r.owner) {
            case kOwnerPlain:
                found = IsGlobalVar(r.id) ? GetGlobal(r.id, r.flat, out)
                                          : ReadInstance(m_self, r.id, r.flat, out);
                break;
            case kOwnerSelf:
                found = ReadInstance(m_self, r.id, r.flat, out);
                break;
            case kOwnerOther:
                found = ReadInstance(m_other, r.id, r.flat, out);
                break;
            case kOwnerGlobal:
                found = GetGlobal(r.id, r.flat, out);
                break;
            case kOwnerLocal: {
                RVariable* v = LocalById(r.id, false);
                const RValue* e = v ? v->Element(r.flat) : nullptr;
                if (e) out = *e;
                found = e != nullptr;
                break;
            }
            case kOwnerNoone:
                break;
            default:
                found = ReadInstance(FirstOf(r.owner), r.id, r.flat, out);
                break;
        }
        return found || Missing(n, r.flat, out);
    }

    bool ReadVar(const XNode* n, RValue& out) {
        RRef r;
        return Reference(n, r) && ReadRef(n, r, out);
    }

    bool WriteInstance(CInstance* inst, int32_t id, int64_t flat, const RValue& v) {
        if (id < kBuiltinVariableLimit) {
            TVarSetter set = id < BuiltinVarCount() ? BuiltinVarSetter(id) : nullptr;
            return set && set(inst, flat, v);
        }
        m_world.Variables(inst).SetVar(id, flat, v);
        return true;
    }

    bool WriteMany(int32_t owner, int32_t id, int64_t flat, const RValue& v) {
        if (owner >= 100000) {
            CInstance* inst = m_world.FindById(owner);
            if (!inst || m_world.IsDestroyed(inst)) return true;
            return WriteInstance(inst, id, flat, v);
        }
        if (owner < kOwnerAll) return true;
        std::vector<CInstance*> all;
        m_world.Collect(owner, all);
        bool ok = true;
        for (CInstance* inst : all)
            if (!m_world.IsDestroyed(inst)) ok = WriteInstance(inst, id, flat, v);
        return ok;
    }

    bool WriteRef(const RRef& r, const RValue& v) {
        switch (r.owner) {
            case kOwnerPlain:
                if (IsGlobalVar(r.id)) {
                    SetGlobal(r.id, r.flat, v);
                    return true;
                }
                return WriteInstance(m_self, r.id, r.flat, v);
            case kOwnerSelf:
                return WriteInstance(m_self, r.id, r.flat, v);
            case kOwnerOther:
                return WriteInstance(m_other, r.id, r.flat, v);
            case kOwnerLocal:
                LocalById(r.id, true)->ElementForWrite(r.flat) = v;
                return true;
            case kOwnerGlobal:
                SetGlobal(r.id, r.flat, v);
                return true;
            case kOwnerNoone:
                return false;
            default:
                return WriteMany(r.owner, r.id, r.flat, v);
        }
    }

    // ---- assignment

    EResult Assign(const XNode* n) {
        const XNode* t = n->c[0];
        if (t->op == XOp::Local && t->indices == 0) return AssignLocal(n, m_locals[size_t(t->b)]);
        if (t->op == XOp::Builtin && t->indices == 0) return AssignBuiltin(n, t);
        if (t->op == XOp::Local) return AssignElement(n, m_locals[size_t(t->b)]);
        return AssignGeneral(n, t);
    }

    EResult AssignGeneral(const XNode* n, const XNode* t) {
        RRef r;
        if (t->op == XOp::Arg) {
            r = {kOwnerSelf, t->a, 0};
        } else if (!Reference(t, r)) {
            return EResult::Error;
        }
        RValue& h = *m_holder;
        if (n->b == TK_ASSIGN) {
            if (!EvalInto(n->c[1], h)) return EResult::Error;
        } else {
            RValue tmp;
            const RValue* v = EvalRef(n->c[1], tmp);
            if (!v) return EResult::Error;
            RValue current;
            if (!ReadRef(t, r, current)) return EResult::Error;
            if (!Compound(n, current, *v)) return EResult::Error;
            h = std::move(current);
        }
        if (!WriteRef(r, h)) return Fail(n->pos, "Cannot assign to the variable");
        return EResult::Normal;
    }

    // `x op= value` on one of self's built-in variables: getter and setter are
    // known. Reals take the short way; anything else the general one. A value
    // that is itself a built-in variable of self (`x += hspeed`) is read at once.
    EResult AssignBuiltin(const XNode* n, const XNode* t) {
        RValue& h = *m_holder;
        if (n->b == TK_ASSIGN) {
            if (!EvalInto(n->c[1], h)) return EResult::Error;
        } else {
            double d;
            RValue current;
            const XNode* v = n->c[1];
            if (!(v->op == XOp::Builtin && v->indices == 0 ? BuiltinReal(v->a, d)
                                                           : v->pure && Operand(v, d)) ||
                !t->getter(m_self, 0, current) || current.IsString() ||
                !NumCompound(n->b, current.Real(), d))
                return AssignGeneral(n, t);
            h.SetReal(d);
        }
        if (!t->setter || !t->setter(m_self, 0, h))
            return Fail(n->pos, "Cannot assign to the variable");
        return EResult::Normal;
    }

    // `a[i] op= value` on a local array: the slot is known, only the element is found.
    EResult AssignElement(const XNode* n, RLocalSlot& slot) {
        const XNode* t = n->c[0];
        int64_t flat;
        if (!Flat(t, flat)) return EResult::Error;
        RValue& h = *m_holder;
        double d;
        if (n->b == TK_ASSIGN && n->c[1]->pure && Operand(n->c[1], d)) {
            h.SetReal(d);
        } else if (n->b == TK_ASSIGN) {
            if (!EvalInto(n->c[1], h)) return EResult::Error;
        } else {
            RValue tmp;
            const RValue* v = EvalRef(n->c[1], tmp);
            if (!v) return EResult::Error;
            const RValue* e = slot.set ? slot.var.Element(flat) : nullptr;
            RValue current;
            if (e)
                current = *e;
            else if (!Missing(t, flat, current))
                return EResult::Error;
            if (!Compound(n, current, *v)) return EResult::Error;
            h = std::move(current);
        }
        MarkSet(slot).ElementForWrite(flat) = h;
        return EResult::Normal;
    }

    EResult AssignLocal(const XNode* n, RLocalSlot& slot) {
        RValue& h = *m_holder;
        double d;
        const XNode* value = n->c[1];
        if (value->pure && Operand(value, d)) {
            if (n->b == TK_ASSIGN) {
                slot.var.value.SetReal(d);
                slot.set = true;
                h.SetReal(d);
                return EResult::Normal;
            }
            RValue& cur = slot.var.value;
            if (slot.set && cur.IsReal() && NumCompound(n->b, cur.Real(), d)) {
                cur.SetReal(d);
                h.SetReal(d);
                return EResult::Normal;
            }
        }
        if (n->b == TK_ASSIGN) {
            if (!Eval(n->c[1], h)) return EResult::Error;
        } else {
            RValue tmp;
            const RValue* v = EvalRef(n->c[1], tmp);
            if (!v) return EResult::Error;
            if (!slot.set) {
                RValue zero;
                if (!Missing(n->c[0], 0, zero)) return EResult::Error;
                slot.var.value = zero;
            }
            RValue& cur = slot.var.value;
            if (cur.IsReal() && v->IsReal() && n->b == TK_ADD_ASSIGN) {
                cur.SetReal(cur.Real() + v->Real());
            } else if (!CompoundInPlace(n, cur, *v, h)) {
                return EResult::Error;
            }
            slot.set = true;
            h = cur;
            return EResult::Normal;
        }
        slot.set = true;
        slot.var.value = h;
        return EResult::Normal;
    }

    // Compound on the variable's own value, which an operator leaves as it was
    // when it fails. The holder lets go of a text it shares with the value
    // first (and takes it back on failure), so `s += t` can grow s in place.
    bool CompoundInPlace(const XNode* n, RValue& value, const RValue& right, RValue& holder) {
        if (!holder.SameText(value)) return Compound(n, value, right);
        holder.SetReal(0);
        if (Compound(n, value, right)) return true;
        holder = value;
        return false;
    }

    // ORDER token kinds 102..105, 114..116 -> 210..213, 217..219
    bool Compound(const XNode* n, RValue& left, const RValue& right) {
        static constexpr int32_t kOps[] = {TK_PLUS, TK_MINUS, TK_STAR, TK_SLASH};
        static constexpr int32_t kBitOps[] = {TK_BITOR, TK_BITAND, TK_BITXOR};
        int32_t op =
            n->b <= TK_DIV_ASSIGN ? kOps[n->b - TK_ADD_ASSIGN] : kBitOps[n->b - TK_OR_ASSIGN];
        return BinaryOp(m_code, n->pos, op, left, right);
    }

    // ---- expressions

    // The value of `n`, in place when it already lives somewhere (a constant or a
    // plain local), else evaluated into `tmp`. Null after an error.
    const RValue* EvalRef(const XNode* n, RValue& tmp) {
        if (n->op == XOp::Const) return &n->k;
        if (n->op == XOp::Local && n->indices == 0 && m_locals[size_t(n->b)].set)
            return &m_locals[size_t(n->b)].var.value;
        return EvalInto(n, tmp) ? &tmp : nullptr;
    }

    // Eval, taking the numeric path first for pure expressions.
    bool EvalInto(const XNode* n, RValue& out) {
        double d;
        if (n->pure && Operand(n, d)) {
            out.SetReal(d);
            return true;
        }
        return Eval(n, out);
    }

    // The numeric path of a pure expression: true with the value when every step
    // stayed real and error-free. False sends the caller to Eval, which evaluates
    // again (a pure expression changed nothing) and reports what went wrong.
    bool Num(const XNode* n, double& d) {
        return n->numCount && RunNum(&m_x.num[n->numStart], n->numCount, d);
    }

    // Num with the two commonest leaves, and runs of one instruction, taken
    // without entering RunNum.
    inline bool Operand(const XNode* n, double& d) {
        if (n->op == XOp::Local && n->indices == 0) return LocalReal(n->b, d);
        if (n->op == XOp::Const && n->k.IsReal()) {
            d = n->k.Real();
            return true;
        }
        if (n->op == XOp::Arg) return NumValue(Arguments().Get(n->b), d);
        if (n->numCount == 1) return Single(n->single, d);
        return Num(n, d);
    }

    // Fetch for the operands of a run of one instruction, which are never registers.
    [[gnu::always_inline]] bool Leaf(const NOperand& o, double& d) const {
        const RValue* v;
        switch (o.mode) {
            case NM_LOCAL:
            case NM_LOCAL_OFS:
                v = &m_locals[size_t(o.x)].var.value;
                break;
            case NM_ARG:
            case NM_ARG_OFS:
                v = &Arguments().Get(o.x);
                break;
            default:
                d = o.k;
                return true;  // a constant; an absent operand reads its k, 0
        }
        d = v->Real();
        if (o.mode >= NM_LOCAL_OFS) d += o.k;
        return v->IsReal();
    }

    // A run of one instruction: its operands are leaves, never registers. A
    // lone leaf (`argument0 - 1` is one) is a Move. The commonest operators (a
    // script's `argument0 < 2`) are computed here, and a user variable's element
    // (`xs[r, c]` of self) or a built-in variable is read, without the call into Compute.
    bool Single(const NInstr& p, double& d) {
        if (p.op == NOp::Move) return Leaf(p.l, d);  // a leaf, `argument0 - 1` too
        double a, b;
        if (!Leaf(p.l, a) || !Leaf(p.r, b)) return false;
        switch (p.op) {
            case NOp::Add:
                d = a + b;
                return true;
            case NOp::Sub:
                d = a - b;
                return true;
            case NOp::Mul:
                d = a * b;
                return true;
            case NOp::Lt:
                d = RealLt(a, b);
                return true;
            case NOp::Le:
                d = RealLe(a, b);
                return true;
            case NOp::Gt:
                d = RealGt(a, b);
                return true;
            case NOp::Ge:
                d = RealGe(a, b);
                return true;
            case NOp::LoadVar:
                return VarReal(p, a, b, d);
            case NOp::LoadBuiltin:
                return BuiltinReal(p.a, d);
            case NOp::BuiltinOp:
                return BuiltinOp(p, d);
            default:
                return Compute(p, a, b, d);
        }
    }

    // An unset local holds the marker string, so one kind test covers both.
    [[gnu::always_inline]] inline bool LocalReal(int32_t slot, double& d) const {
        const RValue& v = m_locals[size_t(slot)].var.value;
        d = v.Real();
        return v.IsReal();
    }

    [[gnu::always_inline]] inline bool Fetch(const NOperand& o, const double* r, double& d) const {
        if (o.mode == NM_LOCAL) return LocalReal(o.x, d);
        if (o.mode <= NM_CONST) {
            d = o.mode == NM_REG ? r[o.x] : o.k;  // an absent operand reads its k, 0
            return true;
        }
        bool ok = o.mode == NM_LOCAL_OFS ? LocalReal(o.x, d) : NumValue(Arguments().Get(o.x), d);
        if (o.mode != NM_ARG) d += o.k;
        return ok;
    }

    // Runs `count` instructions; `result` is register 0, or for statement runs the
    // last value stored. On abandoning, `failedAt` gets the instruction's index.
    bool RunNum(const NInstr* first, uint32_t count, double& result, uint32_t* failedAt = nullptr,
                bool* stored = nullptr) {
        double r[kNumRegisters];
        const NInstr* p = first;
        for (const NInstr* end = p + count; p != end; ++p) {
            double a, b;
            if (!Fetch(p->l, r, a) || !Fetch(p->r, r, b)) break;
            if (p->op >= NOp::Flat) {
                if (!Store(p, a, b, r, result)) break;
                *stored = true;
                continue;
            }
            if (!Compute(*p, a, b, r[p->dst])) break;
        }
        if (p != first + count) {
            if (failedAt) *failedAt = uint32_t(p - first);
            return false;
        }
        if (!stored) result = r[0];
        return true;
    }

    // Flat, Store and StoreElem. `value` is the stored real (or the index for Flat).
    bool Store(const NInstr* p, double value, double flat, double* r, double& last) {
        if (p->op == NOp::Flat) {
            int64_t i = RealToInt64(value), j = RealToInt64(flat);
            if (i < 0 || i >= kArrayRowSize || j < 0 || j >= kArrayRowSize) return false;
            r[p->dst] = double(p->r.mode == NM_NONE ? i : i * kArrayRowSize + j);
            return true;
        }
        RLocalSlot& slot = m_locals[size_t(p->a)];
        NOp combine = NOp(p->dst);
        if (p->op == NOp::Store) {
            RValue& v = slot.var.value;
            if (combine != NOp::Move &&
                (!slot.set || v.IsString() || !NumBinary(combine, v.Real(), value, value)))
                return false;
            v.SetReal(value);
        } else {
            int64_t f = int64_t(flat);
            if (combine != NOp::Move) {
                const RValue* e = slot.set ? slot.var.Element(f) : nullptr;
                if (!e || e->IsString() || !NumBinary(combine, e->Real(), value, value))
                    return false;
            }
            MarkSet(slot).ElementForWrite(f).SetReal(value);
        }
        slot.set = true;
        last = value;
        return true;
    }

    // Always sets `d` (a string's real field is 0), so no caller reads it unset.
    static bool NumValue(const RValue& v, double& d) {
        d = v.Real();
        return v.IsReal();
    }

    bool BuiltinReal(int32_t id, double& d) {
        RValue v;
        BuiltinVarGetter(id)(m_self, 0, v);
        return NumValue(v, d);
    }

    // The getters in operand order; a string abandons before the next is read.
    [[gnu::noinline]] bool BuiltinOp(const NInstr& p, double& d) {
        double a = p.l.k, b = p.r.k;
        if ((p.a & 1) && !BuiltinReal(p.l.x, a)) return false;
        if ((p.a & 2) && !BuiltinReal(p.r.x, b)) return false;
        return NumBinary(NOp(p.pos), a, b, d);
    }

    // A user variable's element [a, b] (or [0, a] when r is absent) as LoadVar reads it.
    // Out of line: Compute, on every short run's path, stays small.
    [[gnu::noinline]] bool VarReal(const NInstr& p, double a, double b, double& d) {
        return VarElement(p, a, b, d);
    }
    [[gnu::always_inline]] inline bool VarElement(const NInstr& p, double a, double b, double& d) {
        int64_t i = RealToInt64(a), j = RealToInt64(b);
        if (!InRange(i, j)) return false;
        bool one = p.r.mode == NM_NONE;
        const CVariableList& list =
            p.pos == kOwnerPlain && IsGlobalVar(p.a) ? Globals() : SelfVars();
        const RVariable* v = list.Find(p.a, p.hint);
        const RValue* e = v ? v->At(one ? 0 : size_t(i), size_t(one ? i : j)) : nullptr;
        return e && NumValue(*e, d);
    }

    [[gnu::noinline]] bool ElementReal(const NInstr* p, double i, double j, double& d) const {
        const RLocalSlot& slot = m_locals[size_t(p->a)];
        int64_t ii = RealToInt64(i), jj = RealToInt64(j);
        if (!slot.set || ii < 0 || ii >= kArrayRowSize || jj < 0 || jj >= kArrayRowSize)
            return false;
        const RValue* e = slot.var.Element(p->r.mode == NM_NONE ? ii : ii * kArrayRowSize + jj);
        return e && NumValue(*e, d);
    }

    static bool NumBinary(NOp op, double a, double b, double& d) {
        switch (op) {
            case NOp::Add:
                d = a + b;
                return true;
            case NOp::Sub:
                d = a - b;
                return true;
            case NOp::Mul:
                d = a * b;
                return true;
            case NOp::Div:
                d = a / b;
                return b != 0;
            case NOp::IntDiv:
                if (b == 0) return false;
                d = IntDiv(a, b);
                return true;
            case NOp::Mod:
                if (b == 0) return false;
                d = IntMod(a, b);
                return true;
            case NOp::And:
                d = Truth(a) && Truth(b);
                return true;
            case NOp::Or:
                d = Truth(a) || Truth(b);
                return true;
            case NOp::Xor:
                d = Truth(a) != Truth(b);
                return true;
            case NOp::BitOr:
                d = double(RealToInt64(a) | RealToInt64(b));
                return true;
            case NOp::BitAnd:
                d = double(RealToInt64(a) & RealToInt64(b));
                return true;
            case NOp::BitXor:
                d = double(RealToInt64(a) ^ RealToInt64(b));
                return true;
            case NOp::Shl:
                d = ShiftLeft(a, b);
                return true;
            case NOp::Shr:
                d = ShiftRight(a, b);
                return true;
            case NOp::Eq:
                d = RealEq(a, b);
                return true;
            case NOp::Ne:
                d = RealNe(a, b);
                return true;
            case NOp::Lt:
                d = RealLt(a, b);
                return true;
            case NOp::Le:
                d = RealLe(a, b);
                return true;
            case NOp::Gt:
                d = RealGt(a, b);
                return true;
            default:
                d = RealGe(a, b);
                return true;  // Ge
        }
    }

    // `x op= d` for reals, except where the operator would report an error.
    static bool NumCompound(int32_t op, double x, double& d) {
        switch (op) {
            case TK_ADD_ASSIGN:
                d = x + d;
                return true;
            case TK_SUB_ASSIGN:
                d = x - d;
                return true;
            case TK_MUL_ASSIGN:
                d = x * d;
                return true;
            case TK_DIV_ASSIGN:
                if (d == 0) return false;
                d = x / d;
                return true;
            case TK_OR_ASSIGN:
                d = double(RealToInt64(x) | RealToInt64(d));
                return true;
            case TK_AND_ASSIGN:
                d = double(RealToInt64(x) & RealToInt64(d));
                return true;
            default:
                d = double(RealToInt64(x) ^ RealToInt64(d));
                return true;
        }
    }

    // As Run: every arm is one out-of-line call (ArmE), so that the dispatch
    // saves no registers on the way to a call or an operator.
    bool Eval(const XNode* n, RValue& out) {
        switch (n->op) {
            case XOp::Const:
                return ArmE<&CExec::ReadConst>(n, out);
            case XOp::Local:
                return ArmE<&CExec::ReadLocal>(n, out);
            case XOp::Plain:
                return ArmE<&CExec::ReadPlain>(n, out);
            case XOp::Arg:
                return ArmE<&CExec::ReadArg>(n, out);
            case XOp::Builtin:
                return ArmE<&CExec::ReadBuiltin>(n, out);
            case XOp::Var:
                return ArmE<&CExec::ReadVar>(n, out);
            case XOp::CallBuiltin:
                return ArmE<&CExec::CallBuiltin>(n, out);
            case XOp::CallScript:
                return ArmE<&CExec::CallScriptNode>(n, out);
            case XOp::CallExtension:
                return ArmE<&CExec::CallExtensionNode>(n, out);
            case XOp::Not:
            case XOp::Negate:
            case XOp::Identity:
            case XOp::BitNot:
                return ArmE<&CExec::UnaryNode>(n, out);
            case XOp::Add:
            case XOp::Sub:
            case XOp::Mul:
            case XOp::Div:
            case XOp::IntDiv:
            case XOp::Mod:
            case XOp::And:
            case XOp::Or:
            case XOp::Xor:
            case XOp::BitOr:
            case XOp::BitAnd:
            case XOp::BitXor:
            case XOp::Shl:
            case XOp::Shr:
            case XOp::Eq:
            case XOp::Ne:
            case XOp::Lt:
            case XOp::Le:
            case XOp::Gt:
            case XOp::Ge:
                return ArmE<&CExec::Binary>(n, out);
            default:
                return ArmE<&CExec::BadExpression>(n, out);
        }
    }
    template <bool (CExec::*F)(const XNode*, RValue&)>
    [[gnu::noinline]] bool ArmE(const XNode* n, RValue& out) {
        return (this->*F)(n, out);
    }

    bool ReadConst(const XNode* n, RValue& out) {
        out = n->k;
        return true;
    }
    bool ReadArg(const XNode* n, RValue& out) {
        out = Arguments().Get(n->b);
        return true;
    }
    bool ReadPlain(const XNode* n, RValue& out) {
        if (IsGlobalVar(n->a)) return GetGlobal(n->a, 0, out) || Missing(n, 0, out);
        return SelfVars().GetVar(n->a, 0, out) || Missing(n, 0, out);
    }
    bool ReadBuiltin(const XNode* n, RValue& out) {
        int64_t flat = 0;
        return (n->indices == 0 || Flat(n, flat)) && n->getter(m_self, flat, out);
    }
    bool UnaryNode(const XNode* n, RValue& out) {
        return Eval(n->c[0], out) && Unary(n, out);
    }
    bool BadExpression(const XNode* n, RValue&) {
        return FailB(n->pos, "(Sub-)expression expected.");
    }

    bool ReadLocal(const XNode* n, RValue& out) {
        RLocalSlot& slot = m_locals[size_t(n->b)];
        int64_t flat = 0;
        if (n->indices && !Flat(n, flat)) return false;
        const RValue* e = slot.set ? slot.var.Element(flat) : nullptr;
        if (!e) return Missing(n, flat, out);
        out = *e;
        return true;
    }

    bool Unary(const XNode* n, RValue& v) {
        if (v.IsString()) return UnaryOp(m_code, n->pos, n->b, v);
        double x = v.Real();
        switch (n->op) {
            case XOp::Not:
                v.SetReal(x < 0.5 ? 1 : 0);
                return true;
            case XOp::Negate:
                v.SetReal(-x);
                return true;
            case XOp::BitNot:
                v.SetReal(double(~RealToInt64(x)));
                return true;
            default:
                return true;
        }
    }

    bool Binary(const XNode* n, RValue& out) {
        if (!EvalInto(n->c[0], out)) return false;
        RValue tmp;
        const RValue* rv = EvalRef(n->c[1], tmp);
        if (!rv) return false;
        if (!out.IsReal() || !rv->IsReal()) return BinaryOp(m_code, n->pos, n->b, out, *rv);
        double a = out.Real(), b = rv->Real();
        double r;
        switch (n->op) {
            case XOp::Add:
                r = a + b;
                break;
            case XOp::Sub:
                r = a - b;
                break;
            case XOp::Mul:
                r = a * b;
                break;
            case XOp::Lt:
                r = RealLt(a, b);
                break;
            case XOp::Le:
                r = RealLe(a, b);
                break;
            case XOp::Gt:
                r = RealGt(a, b);
                break;
            case XOp::Ge:
                r = RealGe(a, b);
                break;
            case XOp::Eq:
                r = RealEq(a, b);
                break;
            case XOp::Ne:
                r = RealNe(a, b);
                break;
            case XOp::And:
                r = Truth(a) && Truth(b);
                break;
            case XOp::Or:
                r = Truth(a) || Truth(b);
                break;
            case XOp::Mod:
                if (b == 0) return FailB(n->pos, "Modulo by 0.");
                r = IntMod(a, b);
                break;
            default:
                return BinaryOp(m_code, n->pos, n->b, out, *rv);
        }
        out.SetReal(r);
        return true;
    }

    // ---- calls

    // Reserves an argument block (released by the returned guard) and evaluates
    // the call's arguments into it, left to right; false at the first failure.
    struct CReserved {
        CReserved() : block(qr::Arguments().Reserve()) {}
        ~CReserved() { qr::Arguments().Unreserve(); }
        CReserved(const CReserved&) = delete;
        CReserved& operator=(const CReserved&) = delete;
        RValue* block;
    };
    // The bounds are read once: an argument's evaluation cannot change the list.
    // Most arguments are constants or have a numeric form of one instruction
    // (a local, `a[i]`, `x + 1`): it runs at once, and where it abandons the
    // walk evaluates the argument.
    [[gnu::always_inline]] bool EvalArguments(const XNode* n, RValue* block) {
        for (const XNode *const *a = n->list.data(), *const *end = a + n->list.size(); a != end;
             ++a, ++block) {
            const XNode* e = *a;
            double d;
            if (e->op == XOp::Const)
                *block = e->k;
            else if (e->numCount == 1 && Single(e->single, d))
                block->SetReal(d);
            else if (!(e->numCount == 1 ? Eval(e, *block) : EvalInto(e, *block)))
                return false;
        }
        return true;
    }

    bool CallBuiltin(const XNode* n, RValue& out) {
        CReserved args;
        if (!EvalArguments(n, args.block)) return false;
        out.SetReal(0);
        if (TFunctionHandler fn = n->fn) {
            SetCurrentFunctionIndex(n->a);
            fn(m_self, m_other, int(n->list.size()), args.block, out);
        }
        return true;
    }

    // CallScriptWithBlock without leaving the executor: the depth is checked
    // before the arguments are evaluated, and the script runs on their block.
    bool CallScriptNode(const XNode* n, RValue& out) {
        const CCode* script = ScriptCode(n->a);
        if (!script) return NoScript(n);
        const int32_t units = script->Executable()->depth + kCallUnits;
        if (TooDeep(units)) return FailB(n->pos, kTooDeep);
        RArgumentStack& stack = Arguments();
        RValue* block = stack.Reserve();
        bool ok = EvalArguments(n, block);
        if (ok) {
            {
                CArgumentScope scope(block, int(n->list.size()));
                ok = RunScript(*script, units, out);
            }
            if (!ok) ScriptFailed(n->a, out);
        }
        stack.Unreserve();
        return ok;
    }

    // A call of a script index the game does not have: its arguments still run.
    [[gnu::noinline]] bool NoScript(const XNode* n) {
        CReserved args;
        EvalArguments(n, args.block);
        return false;
    }

    [[gnu::noinline]] static void ExtensionFailed(int32_t index, RValue& out) {
        out = RValue("ERROR");
        if (const auto failed = LanguageHooks().extensions.failed) failed(index);
    }

    [[gnu::noinline]] static void ScriptFailed(int32_t index, RValue& out) {
        out = RValue("ERROR");
        PrefixScriptError(index);
    }

    // The script's value starts as real 0 (a script without `return`).
    [[gnu::always_inline]] bool RunScript(const CCode& script, int32_t units, RValue& out) {
        out.SetReal(0);
        ClearCodeError();
        if (!TakeStep(script)) return false;
        CDepthScope depth(units);
        CExec callee(*this, script, &out);
        return callee.RunProgram() != EResult::Error;
    }

    bool CallExtensionNode(const XNode* n, RValue& out) {
        if (n->code) return CallExtensionCode(n, *n->code, out);
        CReserved args;
        if (!EvalArguments(n, args.block)) return false;
        out.SetReal(0);
        return CallExtensionFunction(n->a, m_self, m_other, int(n->list.size()), args.block, out);
    }

    // A package's QSL function, run as a script is (its depth, its arguments on
    // a block of their own, its value), with the package's error prefix.
    bool CallExtensionCode(const XNode* n, const CCode& code, RValue& out) {
        const int32_t units = code.Executable()->depth + kCallUnits;
        if (TooDeep(units)) return FailB(n->pos, kTooDeep);
        RArgumentStack& stack = Arguments();
        RValue* block = stack.Reserve();
        bool ok = EvalArguments(n, block);
        if (ok) {
            {
                CArgumentScope scope(block, int(n->list.size()));
                ok = RunScript(code, units, out);
            }
            if (!ok) ExtensionFailed(n->a, out);
        }
        stack.Unreserve();
        return ok;
    }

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
