// The register engine: one dispatch loop over a unit's register code. Reals
// take the short arms; strings, unset locals and every error go to the slow
// helpers, which share the walk's variable access, operators and messages.
#include <emmintrin.h>
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "lang/Code_Walk.h"

namespace qr {

namespace exec {

namespace {

// Frames of register code in stack order: a unit's local slots, then its
// registers and constants. Chunks never move, so a frame stays put while its
// unit calls others; once the stack has grown, running a unit allocates nothing.
class CFrameStack {
public:
    struct RMark {
        char *top, *end;
        size_t chunk;
    };

    /// A fresh frame for `vm`: its locals unset, its working registers real 0,
    /// its constants in place. Returns its registers. A frame that does not
    /// fit starts the next chunk, before the mark: giving it back leaves that
    /// chunk in use, for the frames after it.
    [[gnu::always_inline]] RValue* Take(const RVmCode& vm, RMark& mark) {
        if (size_t(m_end - m_top) < vm.frameBytes) [[unlikely]]
            NextChunk(vm.frameBytes);
        mark = {m_top, m_end, m_chunk};
        char* base = m_top;
        m_top += vm.frameBytes;
        // counts read once: the stores below could alias them
        const int32_t nLocals = vm.locals, nValues = vm.values;
        auto* locals = reinterpret_cast<RLocalSlot*>(base);
        for (int32_t i = 0; i < nLocals; ++i) new (locals + i) RLocalSlot();
        auto* regs = reinterpret_cast<RValue*>(locals + nLocals);
        // A value is two words: the frame's reals copy as bytes, its strings
        // by their copy, which counts them.
        const RValue* from = vm.frame.data();
        int32_t i = 0;
        for (; i + 2 <= nValues; i += 2)
            std::memcpy(static_cast<void*>(regs + i), from + i, 2 * sizeof(RValue));
        if (i < nValues) std::memcpy(static_cast<void*>(regs + i), from + i, sizeof(RValue));
        if (!vm.strings.empty()) [[unlikely]]
            for (int32_t k : vm.strings) new (regs + k) RValue(vm.frame[size_t(k)]);
        return regs;
    }
    /// Ends the frame of `regs` and every frame taken after `mark`.
    [[gnu::always_inline]] void Give(RValue* regs, const RVmCode& vm, const RMark& mark) {
        // no instruction writes a constant: only its strings hold counts
        const int32_t nLocals = vm.locals;
        std::destroy_n(regs, vm.registers);
        if (!vm.strings.empty()) [[unlikely]]
            for (int32_t k : vm.strings) regs[k].~RValue();
        RLocalSlot* locals = reinterpret_cast<RLocalSlot*>(regs) - nLocals;
        for (int32_t i = 0; i < nLocals; ++i) locals[i].~RLocalSlot();
        m_top = mark.top;
        m_end = mark.end;
        m_chunk = mark.chunk;
    }
    static RLocalSlot* Locals(RValue* regs, const RVmCode& vm) {
        return reinterpret_cast<RLocalSlot*>(regs) - vm.locals;
    }

private:
    static constexpr size_t kChunkBytes = 256 * 1024;

    // The chunk after the one in use (made on first use, or made again when
    // too small: no frame lives in it) becomes the one in use, empty.
    [[gnu::noinline]] void NextChunk(size_t bytes) {
        const size_t next = m_top ? m_chunk + 1 : 0;  // none in use yet: the first
        if (next == m_chunks.size() || m_sizes[next] < bytes) {
            const size_t size = std::max(bytes, kChunkBytes);
            if (next == m_chunks.size()) {
                m_chunks.emplace_back();
                m_sizes.push_back(0);
            }
            m_chunks[next] =
                std::make_unique_for_overwrite<char[]>(size);  // frames construct what they use
            m_sizes[next] = size;
        }
        m_chunk = next;
        m_top = m_chunks[next].get();
        m_end = m_top + m_sizes[next];
    }

    // Chunks never move; the one in use is m_chunk, from m_top to m_end free.
    std::vector<std::unique_ptr<char[]>> m_chunks;  // aligned as operator new aligns
    std::vector<size_t> m_sizes;
    size_t m_chunk = 0;
    char* m_top = nullptr;
    char* m_end = nullptr;
};

CFrameStack g_frameStack;

// The holder of `for` header statements: written, never read as a unit's
// value, so one serves every running unit.
RValue g_scratch;

}  // namespace

class CVm {
public:
    CVm(CExec& x, const RVmCode& vm, RValue* regs) : m_x(x), m_vm(vm), m_r(regs) {}

    EResult Run();
    // Runs the unit of `exec` by its register code in a frame of its own.
    [[gnu::always_inline]] static EResult RunFrame(CExec& exec);

private:
    const XNode* Node(const RVInstr* p) const { return m_vm.nodes[size_t(p - m_vm.code.data())]; }
    // The node of an instruction's own expression: for a loop's fused test, its condition.
    const XNode* Condition(const RVInstr* p) const {
        const XNode* n = Node(p);
        if (!(p->flags & VF_STEP)) return n;
        return n->op == XOp::While ? n->c[0] : n->c[1];
    }
    RValue& Holder(const RVInstr* p) { return p->flags & VF_SCRATCH ? g_scratch : *m_x.m_holder; }
    RValue& Dest(const RVInstr* p) { return p->a == kHolder ? Holder(p) : R(p->a); }

public:
    // The one operand decoder: an operand is a byte offset from the
    // registers, below them for a local's value (Code_Vm.h).
    [[gnu::always_inline]] static RValue& At(RValue* r, int32_t o) {
        return *reinterpret_cast<RValue*>(reinterpret_cast<char*>(r) + o);
    }
    [[gnu::always_inline]] static RLocalSlot& SlotAt(RValue* r, int32_t o) {
        return *reinterpret_cast<RLocalSlot*>(
            reinterpret_cast<char*>(&At(r, o)) -
            (offsetof(RLocalSlot, var) + offsetof(RVariable, value)));
    }

private:
    RValue& R(int32_t o) const { return At(m_r, o); }
    RLocalSlot& Slot(int32_t o) const { return SlotAt(m_r, o); }
    const RValue& V(int32_t o) const { return R(o); }
    bool IsTemporary(int32_t o) const { return o >= 0 && o < RegisterOffset(m_vm.registers); }

public:
    // A copy that takes the short way for reals.
    [[gnu::always_inline]] static void Copy(RValue& to, const RValue& from) {
        if (from.IsReal())
            to.SetReal(from.Real());
        else
            to = from;
    }

private:
    // A whole real in 0 .. 31999 as an index, without the rounding
    // conversion; anything else (a string, a fraction) takes the long way.
    // The processor's truncation gives INT64_MIN for NaN and reals out of
    // range (no undefined conversion), which the unsigned test refuses.
    [[gnu::always_inline]] static bool WholeIndex(const RValue& v, size_t& out) {
        const double d = v.Real();
        const int64_t k = _mm_cvttsd_si64(_mm_set_sd(d));
        out = size_t(k);
        return v.IsReal() && uint64_t(k) < uint64_t(kArrayRowSize) && double(k) == d;
    }

    // V, except that a local never set is missing (an error, or 0 where the
    // game reads those as 0). Null after an error.
    const RValue* In(int32_t o, const XNode* at, RValue& tmp) {
        if (o >= 0 || Slot(o).IsSet()) return &V(o);
        return m_x.Missing(at, 0, tmp) ? &tmp : nullptr;
    }

    bool IndexValue(int32_t o, const XNode* at, int64_t& out);
    void GuardedFailure(int32_t pc);
    bool Fails(const RVGuard& g) const;
    bool Index(const RVInstr* p);
    bool Element(const RVInstr* p, int64_t flat);
    bool Element2(const RVInstr* p);
    bool SetElement(const RVInstr* p, int64_t flat);
    bool CompoundElement(const RVInstr* p);
    bool BinaryInto(const RVInstr* p, RValue& out);
    bool Binary(const RVInstr* p);
    bool Unary(const RVInstr* p);
    int Truth(const RVInstr* p, int32_t o, const XNode* at);
    int Compare(const RVInstr* p);
    bool SetLocal(const RVInstr* p);
    bool CompoundLocal(const RVInstr* p);
    bool SetVariable(const RVInstr* p);
    // The store of a field's owner kind: self's, or the global one.
    [[gnu::always_inline]] CVariableList& FieldStore(int16_t owner, int32_t id) {
        if (owner == kOwnerGlobal || (owner == kOwnerPlain && IsGlobalVar(id))) return Globals();
        if (owner == kOwnerOther) [[unlikely]]
            return m_x.m_world.Variables(m_x.m_other);
        return m_x.SelfVars();
    }
    bool GetField(const RVInstr* p);
    int CompoundBuiltin(const RVInstr* p, double& d);
    // User variable `id` of the live instance whose id is `owner` (as the
    // Owner instruction leaves it), or null: the walk's way then.
    RVariable* InstanceVariable(double owner, int32_t id, int32_t& hint) {
        if (!(owner >= 100000)) return nullptr;
        IInstanceWorld& world = m_x.m_world;
        CInstance* inst = world.FindById(int32_t(owner));
        if (!inst || world.IsDestroyed(inst)) return nullptr;
        return world.Variables(inst).FindForWrite(id, hint);
    }
    bool SetField(const RVInstr* p);
    bool Owner(const RVInstr* p);
    CExec::RRef Reference(const XNode* t, int32_t owner, int32_t flat) const;
    bool SetVar(const RVInstr* p);
    bool GetLocal(const RVInstr* p);
    bool RepeatInit(const RVInstr* p);
    bool CallBuiltin(const RVInstr* p);
    bool CallReal(const RVInstr* p);
    bool CallScript(const RVInstr* p);
    bool CheckDepth(const RVInstr* p);
    bool CallExtension(const RVInstr* p);
    bool Return(const RVInstr* p);
    int32_t Table(const RVInstr* p) const;
    int32_t JumpSame(const RVInstr* p) const;
    EResult RunNode(const RVInstr* p, int32_t& next);
    static void Release(RValue* args, int32_t argc);

    // A running with: its instances, the next one's index, and self, other
    // and self's store as they were before it.
    struct RWith {
        std::vector<CInstance*> targets;
        size_t next = 0;
        CInstance *self = nullptr, *other = nullptr;
        CVariableList* vars = nullptr;
    };
    int WithBegin(const RVInstr* p);
    bool WithNext();
    void WithEnd();
    void Enter(const RWith& w);

    CExec& m_x;
    const RVmCode& m_vm;
    std::vector<RWith> m_with;  // the running withs are the first m_withTop
    size_t m_withTop = 0;
    RValue* m_r;
};

// Each arm ends in a dispatch of its own, so that each is predicted on its own.
EResult CVm::Run() {
#define QR_VM_LABEL(name) &&L_##name,
    static const void* const kLabels[] = {QR_VM_OPS(QR_VM_LABEL)};
#undef QR_VM_LABEL
    static_assert(std::size(kLabels) == size_t(VOp::Count_));
    // A script this unit calls runs in a loop of its own (CallScript).
    CVm* const f = this;
    const RVInstr* code;
    const RVInstr* p;
    size_t row, column;  // the element a store instruction writes
    // Kept in registers of the machine: stores through values cannot change them.
    RValue* r;
    RValue* holders[2];
    static_assert(VF_SCRATCH == 1);
#define QR_LOAD()                     \
    do {                              \
        code = f->m_vm.code.data();   \
        r = f->m_r;                   \
        holders[0] = f->m_x.m_holder; \
        holders[1] = &g_scratch;      \
    } while (0)
#define QR_LEAVE(RES) return (RES)
    QR_LOAD();
    p = code;
#define V(o) At(r, (o))
#define SLOT(o) SlotAt(r, (o))
#define QR_HOLDER() (*holders[p->flags & VF_SCRATCH])
// An arithmetic result into its register, or into the local it is assigned to.
#define QR_PUT(EXPR)                           \
    do {                                       \
        const double d_ = (EXPR);              \
        V(p->a).SetReal(d_);                   \
        if (p->flags & VF_HOLDER) [[unlikely]] \
            QR_HOLDER().SetReal(d_);           \
    } while (0)
#define QR_NEXT() goto* kLabels[size_t(p->op)]
#define QR_STEP()  \
    do {           \
        ++p;       \
        QR_NEXT(); \
    } while (0)
#define QR_GO(PC)        \
    do {                 \
        p = code + (PC); \
        QR_NEXT();       \
    } while (0)
#define QR_SLOW(CALL)           \
    if (!(CALL)) goto L_Failed; \
    QR_STEP()
// The arms of QR_REAL_OPS: an operator whose message for a zero divisor is
// not null leaves a zero divisor to the slow path, which reports it.
#define QR_NONZERO(zero) (static_cast<const char*>(zero) == nullptr || b != 0)
#define QR_ARITH(token, kind, result, zero)          \
    L_##kind : {                                     \
        const RValue& x = V(p->b);                   \
        const RValue& y = V(p->c);                   \
        if (x.IsReal() && y.IsReal()) [[likely]] {   \
            const double a = x.Real(), b = y.Real(); \
            if (QR_NONZERO(zero)) [[likely]] {       \
                QR_PUT(result);                      \
                QR_STEP();                           \
            }                                        \
        }                                            \
        QR_SLOW(f->Binary(p));                       \
    }
// Operands known to be reals (Code_Facts): no type tests.
#define QR_ARITH_R(token, kind, result, zero)                \
    L_##kind##R : {                                          \
        const double a = V(p->b).Real(), b = V(p->c).Real(); \
        if (QR_NONZERO(zero)) [[likely]] {                   \
            QR_PUT(result);                                  \
            QR_STEP();                                       \
        }                                                    \
        QR_SLOW(f->Binary(p));                               \
    }
// ... whose destination holds a real too: a plain store.
#define QR_PUT_RR(EXPR)                        \
    do {                                       \
        const double d_ = (EXPR);              \
        V(p->a).OverwriteReal(d_);             \
        if (p->flags & VF_HOLDER) [[unlikely]] \
            QR_HOLDER().SetReal(d_);           \
    } while (0)
#define QR_ARITH_RR(token, kind, result, zero)               \
    L_##kind##RR : {                                         \
        const double a = V(p->b).Real(), b = V(p->c).Real(); \
        if (QR_NONZERO(zero)) [[likely]] {                   \
            QR_PUT_RR(result);                               \
            QR_STEP();                                       \
        }                                                    \
        QR_SLOW(f->Binary(p));                               \
    }
#define QR_JUMP_UNLESS_R(token, kind, TEST, zero)               \
    L_JumpUnless##kind##R : {                                   \
        if ((p->flags & VF_STEP) && --g_steps < 0) [[unlikely]] \
            goto L_StepLimit;                                   \
        const double a = V(p->b).Real(), b = V(p->c).Real();    \
        if ((TEST) != ((p->flags & VF_INVERT) != 0)) QR_STEP(); \
        QR_GO(p->a);                                            \
    }
#define QR_JUMP_UNLESS(token, kind, TEST, zero)                 \
    L_JumpUnless##kind : {                                      \
        if ((p->flags & VF_STEP) && --g_steps < 0) [[unlikely]] \
            goto L_StepLimit;                                   \
        const RValue& x = V(p->b);                              \
        const RValue& y = V(p->c);                              \
        int c;                                                  \
        if (x.IsReal() && y.IsReal()) [[likely]] {              \
            const double a = x.Real(), b = y.Real();            \
            c = (TEST);                                         \
        } else if ((c = f->Compare(p)) < 0) {                   \
            goto L_Failed;                                      \
        }                                                       \
        if (c != ((p->flags & VF_INVERT) != 0)) QR_STEP();      \
        QR_GO(p->a);                                            \
    }
    QR_NEXT();
L_End:
    QR_LEAVE(EResult::Normal);
L_Move:
    Copy(V(p->a), V(p->b));
    QR_STEP();
L_GetLocal : {
    const RValue& v = V(p->b);
    if (v.IsReal()) [[likely]] {
        V(p->a).SetReal(v.Real());
        QR_STEP();
    }
    QR_SLOW(f->GetLocal(p));
}
L_GetArg:
    Copy(V(p->a), Arguments().Get(p->b));
    QR_STEP();
L_GetBuiltin:
    QR_SLOW(
        f->Node(p)->getter(f->m_x.m_self, p->c == kNone ? 0 : int64_t(V(p->c).Real()), V(p->a)));
L_Owner : {
    const RValue& v = V(p->b);
    if (v.IsReal()) [[likely]] {
        V(p->a).SetReal(RealToInt32(v.Real()));
        QR_STEP();
    }
    QR_SLOW(f->Owner(p));
}
L_GetVar : {
    // a real in a user variable, without indices, of an instance named by id
    const XNode* n = f->Node(p);
    if (p->b != kNone && p->c == kNone && n->a >= kFirstUserVariable) {
        int32_t& hint = f->m_vm.hints[size_t(p - code)];
        const RVariable* var = f->InstanceVariable(V(p->b).Real(), n->a, hint);
        if (var && var->value.IsReal()) [[likely]] {
            V(p->a).SetReal(var->value.Real());
            QR_STEP();
        }
    }
    QR_SLOW(f->m_x.ReadRef(n, f->Reference(n, p->b, p->c), V(p->a)));
}
L_SetVar : {
    // a real into such a variable that exists, by `=` or a real operator
    const XNode* n = f->Node(p);
    const XNode* t = n->c[0];
    const RValue& v = V(p->b);
    if (p->a != kNone && p->c == kNone && t->a >= kFirstUserVariable && v.IsReal()) {
        int32_t& hint = f->m_vm.hints[size_t(p - code)];
        RVariable* var = f->InstanceVariable(V(p->a).Real(), t->a, hint);
        double d = v.Real();
        if (var && (n->b == TK_ASSIGN ||
                    (var->value.IsReal() && RealCompound(n->b, var->value.Real(), d)))) [[likely]] {
            var->value.SetReal(d);
            if (p->flags & VF_HOLDER) QR_HOLDER().SetReal(d);
            QR_STEP();
        }
    }
    QR_SLOW(f->SetVar(p));
}
L_GetField : {
    // a real in a variable that exists goes the short way
    int32_t& hint = f->m_vm.hints[size_t(p - code)];
    const RVariable* v = f->FieldStore(p->aux, p->b).Find(p->b, hint);
    if (v && v->value.IsReal()) [[likely]] {
        V(p->a).SetReal(v->value.Real());
        QR_STEP();
    }
    QR_SLOW(f->GetField(p));
}
L_SetField : {
    // a real into a variable that exists, which `=` or a real operand takes
    const RValue& v = V(p->b);
    if (v.IsReal()) [[likely]] {
        int32_t& hint = f->m_vm.hints[size_t(p - code)];
        RVariable* var = f->FieldStore(p->aux, p->a).FindForWrite(p->a, hint);
        double d = v.Real();
        if (var && (p->c == TK_ASSIGN ||
                    (var->value.IsReal() && RealCompound(p->c, var->value.Real(), d)))) [[likely]] {
            var->value.SetReal(d);
            if (p->flags & VF_HOLDER) QR_HOLDER().SetReal(d);
            QR_STEP();
        }
    }
    QR_SLOW(f->SetField(p));
}
L_SetLocal : {
    RValue& local = V(p->a);
    const RValue& v = V(p->b);
    if (v.IsReal()) [[likely]] {
        const double d = v.Real();
        local.SetReal(d);
        if (p->flags & VF_HOLDER) QR_HOLDER().SetReal(d);
        QR_STEP();
    }
    QR_SLOW(f->SetLocal(p));
}
L_CompoundLocal : {
    RValue& cur = V(p->a);
    const RValue& v = V(p->b);
    if (cur.IsReal() && v.IsReal()) [[likely]] {
        // c: the operator, as the compiler found it (+= and -= inline)
        double d = v.Real();
        if (p->c == TK_ADD_ASSIGN)
            d = cur.Real() + d;
        else if (p->c == TK_SUB_ASSIGN)
            d = cur.Real() - d;
        else if (!RealCompound(p->c, cur.Real(), d)) {
            QR_SLOW(f->CompoundLocal(p));
        }
        cur.SetReal(d);
        if (p->flags & VF_HOLDER) QR_HOLDER().SetReal(d);
        QR_STEP();
    }
    QR_SLOW(f->CompoundLocal(p));
}
L_SetBuiltin : {
    // a real operator on a real of self's built-in variable: getter, setter
    const RValue& v = V(p->b);
    if (p->c != TK_ASSIGN && v.IsReal()) {
        double d = v.Real();
        const int set = f->CompoundBuiltin(p, d);
        if (set > 0) [[likely]] {
            if (p->flags & VF_HOLDER) QR_HOLDER().SetReal(d);
            QR_STEP();
        }
        if (set < 0) goto L_Failed;
    }
    QR_SLOW(f->SetVariable(p));
}
L_Not:
L_Negate:
L_Identity:
L_BitNot:
    QR_SLOW(f->Unary(p));
    QR_REAL_OPS(QR_ARITH)
    QR_REAL_OPS(QR_ARITH_R)
    QR_REAL_OPS(QR_ARITH_RR)
L_Jump:
    QR_GO(p->a);
L_JumpFalse : {
    const RValue& v = V(p->a);
    int c;
    if (v.IsReal()) [[likely]]
        c = qr::Truth(v.Real());
    else if ((c = f->Truth(p, p->a, f->Node(p))) < 0)
        goto L_Failed;
    if (c != ((p->flags & VF_INVERT) != 0)) QR_STEP();
    QR_GO(p->b);
}
    QR_REAL_COMPARISONS(QR_JUMP_UNLESS)
    QR_REAL_COMPARISONS(QR_JUMP_UNLESS_R)
#define QR_FOR_STEP(token, kind, TEST, zero)                          \
    L_ForStep##kind : {                                               \
        RValue& i = V(p->b);                                          \
        const RValue& limit = V(p->c);                                \
        if (i.IsReal() && limit.IsReal() && g_steps > 0) [[likely]] { \
            const double a = i.Real() + V(p->aux).Real();             \
            const double b = limit.Real();                            \
            i.OverwriteReal(a);                                       \
            --g_steps;                                                \
            if (TEST) QR_GO(p->a);                                    \
            p += 3;                                                   \
            QR_NEXT();                                                \
        }                                                             \
        QR_STEP();                                                    \
    }
    QR_REAL_COMPARISONS(QR_FOR_STEP)
#undef QR_FOR_STEP
L_JumpSame:
    QR_GO(f->JumpSame(p));
L_JumpTable:
    QR_GO(f->Table(p));
L_Index : {
    const RValue& x = V(p->b);
    if (p->c == kNone) {
        // one dimension: one conversion
        const int64_t i = RealToInt64(x.Real());
        if (x.IsReal() && uint64_t(i) < uint64_t(kArrayRowSize)) [[likely]] {
            V(p->a).SetReal(double(i));
            QR_STEP();
        }
        QR_SLOW(f->Index(p));
    }
    const RValue& y = V(p->c);
    if (x.IsReal() && y.IsReal()) [[likely]] {
        const int64_t i = RealToInt64(x.Real()), j = RealToInt64(y.Real());
        if (std::max(uint64_t(i), uint64_t(j)) < uint64_t(kArrayRowSize)) {
            V(p->a).SetReal(double(i * kArrayRowSize + j));
            QR_STEP();
        }
    }
    QR_SLOW(f->Index(p));
}
L_Elem1 : {
    // a whole index and a real element go the short way (an unset local's
    // value is the marker, no real)
    size_t j;
    if (WholeIndex(V(p->c), j)) [[likely]] {
        const RValue* e = SLOT(p->b).var.InRow0(j);
        if (e && e->IsReal()) [[likely]] {
            V(p->a).SetReal(e->Real());
            if (p->flags & VF_HOLDER) QR_HOLDER().SetReal(e->Real());
            QR_STEP();
        }
    }
    int64_t k;
    if (!f->IndexValue(p->c, f->Node(p)->c[1], k)) goto L_Failed;
    QR_SLOW(f->Element(p, k));
}
L_Elem2 : {
    size_t i, j;
    if (WholeIndex(V(p->c), i) &&
        WholeIndex(V(p->flags & VF_WIDE ? p->aux : p->c + RegisterOffset(1)), j)) [[likely]] {
        const RValue* e = SLOT(p->b).var.At(i, j);
        if (e && e->IsReal()) [[likely]] {
            V(p->a).SetReal(e->Real());
            QR_STEP();
        }
    }
    QR_SLOW(f->Element2(p));
}
L_ElemAt:
    QR_SLOW(f->Element(p, int64_t(V(p->c).Real())));
L_SetElem1 : {
    row = 0;
    if (!WholeIndex(V(p->c), column)) [[unlikely]] {
        int64_t j;
        if (!f->IndexValue(p->c, f->Node(p)->c[0]->c[1], j)) goto L_Failed;
        column = size_t(j);
    }
    goto L_PutElement;
}
L_SetElem2 : {
    if (!WholeIndex(V(p->c), row) || !WholeIndex(V(p->aux), column)) [[unlikely]] {
        const XNode* t = f->Node(p)->c[0];
        int64_t i, j;
        if (!f->IndexValue(p->c, t->c[1], i) || !f->IndexValue(p->aux, t->c[2], j)) goto L_Failed;
        row = size_t(i);
        column = size_t(j);
    }
    goto L_PutElement;
}
L_SetElemAt : {
    const int64_t flat = int64_t(V(p->c).Real());
    row = size_t(flat / kArrayRowSize);
    column = size_t(flat % kArrayRowSize);
}
L_PutElement : {
    // A real into a local that is set goes the short way; anything else as
    // the walk does it.
    const RValue& v = V(p->b);
    RLocalSlot& slot = SLOT(p->a);
    if (v.IsReal() && slot.IsSet()) [[likely]] {
        const double d = v.Real();
        slot.var.AtForWrite(row, column).SetReal(d);
        if (p->flags & VF_HOLDER) QR_HOLDER().SetReal(d);
        QR_STEP();
    }
    QR_SLOW(f->SetElement(p, int64_t(row) * kArrayRowSize + int64_t(column)));
}
L_CompoundElemAt : {
    // a real element of a set local and a real value go the short way
    RLocalSlot& slot = SLOT(p->a);
    const RValue& v = V(p->b);
    RValue* e =
        slot.IsSet() ? const_cast<RValue*>(slot.var.Element(int64_t(V(p->c).Real()))) : nullptr;
    if (e && e->IsReal() && v.IsReal()) [[likely]] {
        double d = v.Real();
        if (RealCompound(f->Node(p)->b, e->Real(), d)) {
            e->SetReal(d);
            if (p->flags & VF_HOLDER) QR_HOLDER().SetReal(d);
            QR_STEP();
        }
    }
    QR_SLOW(f->CompoundElement(p));
}
L_Step:
    if (--g_steps >= 0) [[likely]]
        QR_STEP();
L_StepLimit:
    f->m_x.Fail(f->Node(p)->pos, kStepLimit);
    goto L_Failed;
L_RepeatInit:
    QR_SLOW(f->RepeatInit(p));
L_RepeatNext:
    if (V(p->a).Real() <= 0) QR_GO(p->b);
    V(p->a).SetReal(V(p->a).Real() - 1);
    if (--g_steps < 0) [[unlikely]]
        goto L_StepLimit;
    QR_STEP();
L_CallBuiltin:
    QR_SLOW(f->CallBuiltin(p));
L_CallReal : {
    // reals the core takes go the short way; anything else to the handler
    const RValue& x = V(p->b);
    const bool two = p->c != kNone;
    const RValue& y = two ? V(p->c) : x;
    double d;
    if (x.IsReal() && y.IsReal() && RealCoreAt(p->aux)(x.Real(), two ? y.Real() : 0, d))
        [[likely]] {
        V(p->a).SetReal(d);
        QR_STEP();
    }
    QR_SLOW(f->CallReal(p));
}
L_CallScript:
    QR_SLOW(f->CallScript(p));
L_CallExtension:
    QR_SLOW(f->CallExtension(p));
L_CheckDepth:
    QR_SLOW(f->CheckDepth(p));
L_Return:
    if (V(p->a).IsReal()) [[likely]] {
        f->m_x.m_holder->SetReal(V(p->a).Real());
        QR_LEAVE(EResult::Exit);
    }
    if (!f->Return(p)) goto L_Failed;
    QR_LEAVE(EResult::Exit);
L_Exit:
    QR_LEAVE(EResult::Exit);
L_Leave:
    QR_LEAVE(p->a == 0 ? EResult::Break : EResult::Continue);
L_Result:
    if (!f->Return(p)) goto L_Failed;
    QR_LEAVE(EResult::Normal);
L_WithBegin : {
    int c = f->WithBegin(p);
    if (c < 0) goto L_Failed;
    if (c) QR_STEP();
    QR_GO(p->c);
}
L_WithNext:
    if (f->WithNext()) QR_GO(p->a);
    QR_STEP();
L_WithEnd:
    f->WithEnd();
    QR_STEP();
L_Eval:
    QR_SLOW(f->m_x.Eval(f->Node(p), V(p->a)));
L_Run : {
    int32_t next = int32_t(p - code) + 1;
    EResult res = f->RunNode(p, next);
    if (res == EResult::Error) goto L_Error;
    if (res != EResult::Normal) QR_LEAVE(res);
    QR_GO(next);
}
L_Failed:
    f->GuardedFailure(int32_t(p - code));
L_Error:
    return EResult::Error;
#undef QR_JUMP_UNLESS
#undef QR_JUMP_UNLESS_R
#undef QR_ARITH_RR
#undef QR_PUT_RR
#undef QR_ARITH_R
#undef QR_NONZERO
#undef QR_ARITH
#undef QR_SLOW
#undef QR_GO
#undef QR_STEP
#undef QR_NEXT
#undef QR_HOLDER
#undef QR_PUT
#undef QR_LEAVE
#undef QR_LOAD
#undef SLOT
#undef V
}

bool CVm::GetLocal(const RVInstr* p) {
    if (Slot(p->b).IsSet()) {
        R(p->a) = R(p->b);
        return true;
    }
    return m_x.Missing(Node(p), 0, R(p->a));
}

// The walk's Binary once both operands are known: a string or an operator
// with an error of its own goes to the operators of Code_Operator.
bool CVm::BinaryInto(const RVInstr* p, RValue& out) {
    const XNode* n = Condition(p);
    RValue lt, rt;
    const RValue* l = In(p->b, n->c[0], lt);
    if (!l) return false;
    const RValue* rv = In(p->c, n->c[1], rt);
    if (!rv) return false;
    if (l->IsReal() && rv->IsReal()) {
        double d;
        if (RealBinary(n->b, l->Real(), rv->Real(), d)) {
            out.SetReal(d);
            return true;
        }
    }
    out = *l;
    return BinaryOp(m_x.m_code, n->pos, n->b, out, *rv);
}

bool CVm::Binary(const RVInstr* p) {
    RValue out;
    if (!BinaryInto(p, out)) return false;
    R(p->a) = std::move(out);
    if (p->flags & VF_HOLDER) Holder(p) = R(p->a);
    return true;
}

bool CVm::Unary(const RVInstr* p) {
    const XNode* n = Node(p);
    RValue tmp;
    const RValue* v = In(p->b, n->c[0], tmp);
    if (!v) return false;
    RValue out = *v;
    if (!m_x.Unary(n, out)) return false;
    R(p->a) = std::move(out);
    return true;
}

// The walk's index checks and messages, at the index expression `at`.
bool CVm::IndexValue(int32_t o, const XNode* at, int64_t& out) {
    RValue tmp;
    const RValue* v = In(o, at, tmp);
    if (!v) return false;
    if (v->IsString()) return m_x.FailB(at->pos, "Wrong type of array index");
    int64_t i = RealToInt64(v->Real());
    if (i < 0) return m_x.FailB(at->pos, "Negative array index");
    if (i >= kArrayRowSize) return m_x.FailB(at->pos, "Array index >= 32000");
    out = i;
    return true;
}

// A failure in guarded code is the outermost failing check's, as the walk
// makes the checks before it runs that code.
void CVm::GuardedFailure(int32_t pc) {
    const RVGuard* found = nullptr;
    for (const RVGuard& g : m_vm.guards)
        if (pc >= g.from && pc < g.to && (!found || g.from < found->from) && Fails(g)) found = &g;
    if (!found) return;
    ClearCodeError();
    if (found->row == kNone) {
        m_x.Fail(found->node->pos, kTooDeep);
        return;
    }
    int64_t ignored;
    IndexValue(found->row, found->node->c[size_t(found->index)], ignored);
}

bool CVm::Fails(const RVGuard& g) const {
    if (g.row == kNone) {
        const CCode* script = ScriptCode(g.node->a);
        return script && TooDeep(script->Executable()->depth + kCallUnits);
    }
    const RValue& row = R(g.row);
    int64_t i = RealToInt64(row.Real());
    return !row.IsReal() || i < 0 || i >= kArrayRowSize;
}

bool CVm::Index(const RVInstr* p) {
    const XNode* n = Node(p);
    int64_t i, j = 0;
    if (!IndexValue(p->b, n->c[1], i)) return false;
    if (p->c != kNone && !IndexValue(p->c, n->c[2], j)) return false;
    R(p->a).SetReal(double(p->c == kNone ? i : i * kArrayRowSize + j));
    return true;
}

// An element into its register, or into the local (a < 0) it is assigned to.
bool CVm::Element(const RVInstr* p, int64_t flat) {
    const RLocalSlot& slot = Slot(p->b);
    const RValue* e = slot.IsSet() ? slot.var.Element(flat) : nullptr;
    RValue v;
    if (e)
        v = *e;
    else if (!m_x.Missing(Node(p), flat, v))
        return false;
    R(p->a) = v;
    if (p->flags & VF_HOLDER) Holder(p) = std::move(v);
    return true;
}

bool CVm::Element2(const RVInstr* p) {
    const XNode* n = Node(p);
    int64_t i, j;
    const int32_t column = p->flags & VF_WIDE ? p->aux : p->c + RegisterOffset(1);
    if (!IndexValue(p->c, n->c[1], i) || !IndexValue(column, n->c[2], j)) return false;
    return Element(p, i * kArrayRowSize + j);
}

// The walk's AssignElement for `=`: the value through the holder.
bool CVm::SetElement(const RVInstr* p, int64_t flat) {
    const XNode* n = Node(p);
    RValue tmp;
    const RValue* v = In(p->b, n->c[1], tmp);
    if (!v) return false;
    RValue& h = Holder(p);
    h = *v;
    CExec::MarkSet(Slot(p->a)).ElementForWrite(flat) = h;
    return true;
}

bool CVm::CompoundElement(const RVInstr* p) {
    const XNode* n = Node(p);
    const int64_t flat = int64_t(R(p->c).Real());
    RValue tmp;
    const RValue* v = In(p->b, n->c[1], tmp);
    if (!v) return false;
    RLocalSlot& slot = Slot(p->a);
    const RValue* e = slot.IsSet() ? slot.var.Element(flat) : nullptr;
    RValue current;
    if (e)
        current = *e;
    else if (!m_x.Missing(n->c[0], flat, current))
        return false;
    double d = v->Real();
    RValue& h = Holder(p);
    if (current.IsReal() && v->IsReal() && RealCompound(n->b, current.Real(), d))
        h.SetReal(d);
    else if (m_x.Compound(n, current, *v))
        h = std::move(current);
    else
        return false;
    CExec::MarkSet(slot).ElementForWrite(flat) = h;
    return true;
}

// A condition that is no real: 1 true, 0 false, -1 failed.
int CVm::Truth(const RVInstr* p, int32_t o, const XNode* at) {
    RValue tmp;
    const RValue* v = In(o, at, tmp);
    if (!v) return -1;
    if (v->IsString()) {
        m_x.Fail(Node(p)->pos,
                 p->flags & VF_BOOLEAN ? "Boolean expression expected" : "Expression expected");
        return -1;
    }
    return qr::Truth(v->Real()) ? 1 : 0;
}

// A comparison condition whose operands are not both reals: 1 true, 0 false, -1 failed.
int CVm::Compare(const RVInstr* p) {
    RValue out;
    if (!BinaryInto(p, out)) return -1;
    return qr::Truth(out.Real()) ? 1 : 0;  // comparisons give reals
}

// `local = value` for a string or an unset local value. A temporary's string
// moves, so that the local holds the only count but the holder's.
bool CVm::SetLocal(const RVInstr* p) {
    RLocalSlot& slot = Slot(p->a);
    RValue tmp;
    const RValue* v = In(p->b, Node(p)->c[1], tmp);
    if (!v) return false;
    RValue& h = Holder(p);
    if (IsTemporary(p->b))
        slot.var.value = std::move(R(p->b));
    else
        slot.var.value = *v;
    h = slot.var.value;
    return true;
}

// The walk's AssignLocal for compound operators, on the value at hand.
bool CVm::CompoundLocal(const RVInstr* p) {
    const XNode* n = Node(p);
    RLocalSlot& slot = Slot(p->a);
    RValue tmp;
    const RValue* v = In(p->b, n->c[1], tmp);
    if (!v) return false;
    RValue right = *v;  // the local itself may be the value (s += s)
    if (!slot.IsSet()) {
        RValue zero;
        if (!m_x.Missing(n->c[0], 0, zero)) return false;
        slot.var.value = zero;
    }
    RValue& h = Holder(p);
    RValue& cur = slot.var.value;
    if (cur.IsReal() && right.IsReal() && n->b == TK_ADD_ASSIGN)
        cur.SetReal(cur.Real() + right.Real());
    else if (!m_x.CompoundInPlace(n, cur, right, h))
        return false;
    h = cur;
    return true;
}

// A built-in variable of self or a plain user variable := value, through the holder.
bool CVm::SetVariable(const RVInstr* p) {
    const XNode* n = Node(p);
    RValue tmp;
    const RValue* v = In(p->b, n->c[1], tmp);
    if (!v) return false;
    RValue& h = Holder(p);
    const XNode* t = n->c[0];
    if (p->c == TK_ASSIGN) {
        h = *v;
    } else {  // the walk's AssignGeneral: the current value, the operator
        RValue current;
        if (!m_x.ReadRef(t, {kOwnerSelf, t->a, 0}, current) || !m_x.Compound(n, current, *v))
            return false;
        h = std::move(current);
    }
    bool ok = t->setter && t->setter(m_x.m_self, 0, h);
    if (!ok) m_x.Fail(n->pos, "Cannot assign to the variable");
    return ok;
}

// `builtin op= d` on reals through the getter and setter, d becoming the
// result: 1 done, 0 when a string or a failing operator takes the long way,
// -1 after the setter refused.
int CVm::CompoundBuiltin(const RVInstr* p, double& d) {
    const XNode* t = Node(p)->c[0];
    RValue current;
    if (!t->getter || !t->setter || !t->getter(m_x.m_self, 0, current) || !current.IsReal() ||
        !RealCompound(p->c, current.Real(), d))
        return 0;
    current.SetReal(d);
    if (t->setter(m_x.m_self, 0, current)) return 1;
    m_x.Fail(Node(p)->pos, "Cannot assign to the variable");
    return -1;
}

bool CVm::GetField(const RVInstr* p) {
    return m_x.ReadRef(Node(p), {p->aux, p->b, 0}, R(p->a));
}

// The walk's AssignGeneral for a field: the value, then the current value
// for a compound operator.
bool CVm::SetField(const RVInstr* p) {
    const XNode* n = Node(p);
    const CExec::RRef ref{p->aux, p->a, 0};
    RValue tmp;
    const RValue* v = In(p->b, n->c[1], tmp);
    if (!v) return false;
    RValue& h = Holder(p);
    if (p->c == TK_ASSIGN) {
        h = *v;
    } else {
        RValue current;
        if (!m_x.ReadRef(n->c[0], ref, current) || !m_x.Compound(n, current, *v)) return false;
        h = std::move(current);
    }
    return m_x.WriteRef(ref, h) || m_x.FailB(n->pos, "Cannot assign to the variable");
}

bool CVm::Owner(const RVInstr* p) {
    RValue tmp;
    const RValue* v = In(p->b, Node(p)->c[0], tmp);
    if (!v) return false;
    if (v->IsString()) return m_x.FailB(Node(p)->c[0]->pos, "Wrong type of variable index");
    R(p->a).SetReal(RealToInt32(v->Real()));
    return true;
}

// The walk's reference to variable `t`: its owner (register `owner`, or the
// node's own), its id and its element (flat index register `flat`, or 0).
CExec::RRef CVm::Reference(const XNode* t, int32_t owner, int32_t flat) const {
    CExec::RRef ref{t->op == XOp::Arg ? kOwnerSelf : t->b, t->a, 0};
    if (owner != kNone) ref.owner = int32_t(R(owner).Real());
    if (flat != kNone) ref.flat = int64_t(R(flat).Real());
    return ref;
}

// The walk's AssignGeneral once the owner, the indices and the value are known.
bool CVm::SetVar(const RVInstr* p) {
    const XNode* n = Node(p);
    const XNode* t = n->c[0];
    const CExec::RRef ref = Reference(t, p->a, p->c);
    RValue tmp;
    const RValue* v = In(p->b, n->c[1], tmp);
    if (!v) return false;
    RValue& h = Holder(p);
    if (n->b == TK_ASSIGN) {
        h = *v;
    } else {
        RValue current;
        if (!m_x.ReadRef(t, ref, current) || !m_x.Compound(n, current, *v)) return false;
        h = std::move(current);
    }
    return m_x.WriteRef(ref, h) || m_x.FailB(n->pos, "Cannot assign to the variable");
}

// The walk's With: 1 when the body runs for a first instance, 0 when there
// is none, -1 after an error.
int CVm::WithBegin(const RVInstr* p) {
    const XNode* at = Node(p);
    RValue tmp;
    const RValue* v = In(p->b, at, tmp);
    if (!v) return -1;
    if (v->IsString()) return m_x.Fail(at->pos, "Object id expected"), -1;
    int32_t target = RealToInt32(v->Real());
    // A with's lists are kept for the next with at its depth: no allocation
    // once they have grown.
    if (m_withTop == m_with.size()) m_with.emplace_back();
    RWith& w = m_with[m_withTop];
    w.targets.clear();
    w.next = 0;
    w.self = m_x.m_self;
    w.other = m_x.m_other;
    w.vars = m_x.m_selfVars;
    IInstanceWorld& world = m_x.m_world;
    switch (target) {
        case kOwnerSelf:
        case kOwnerPlain:
            w.targets.push_back(m_x.m_self);
            break;
        case kOwnerOther:
            w.targets.push_back(m_x.m_other);
            break;
        case kOwnerNoone:
            return 0;
        case kOwnerGlobal:
            return m_x.Fail(at->pos, "Cannot use global in with statement."), -1;
        case kOwnerLocal:
            return m_x.Fail(at->pos, "Cannot use local in with statement."), -1;
        default:
            if (target >= 100000) {
                CInstance* inst = world.FindById(target);
                if (!inst || world.IsDestroyed(inst)) return 0;
                w.targets.push_back(inst);
            } else if (target >= kOwnerAll) {
                world.Collect(target, w.targets);
                // the one instance of self or other runs even when destroyed; these do not
                w.next = 0;
                while (w.next < w.targets.size() && world.IsDestroyed(w.targets[w.next])) ++w.next;
                if (w.next == w.targets.size()) return 0;
            }
            break;
    }
    if (w.targets.empty()) return 0;
    ++m_withTop;
    Enter(w);
    return 1;
}

void CVm::Enter(const RWith& w) {
    m_x.m_other = w.self;
    m_x.m_self = w.targets[w.next];
    m_x.m_selfVars = nullptr;
}

// The with's next instance that is not destroyed, or its end.
bool CVm::WithNext() {
    RWith& w = m_with[m_withTop - 1];
    IInstanceWorld& world = m_x.m_world;
    while (++w.next < w.targets.size())
        if (!world.IsDestroyed(w.targets[w.next])) {
            Enter(w);
            return true;
        }
    WithEnd();
    return false;
}

void CVm::WithEnd() {
    RWith& w = m_with[--m_withTop];
    m_x.m_self = w.self;
    m_x.m_other = w.other;
    m_x.m_selfVars = w.vars;
}

bool CVm::RepeatInit(const RVInstr* p) {
    RValue tmp;
    const RValue* v = In(p->b, Node(p), tmp);
    if (!v) return false;
    if (v->IsString()) return m_x.FailB(Node(p)->pos, "Repeat count must be a number");
    R(p->a).SetReal(RealToInt32(v->Real()));
    return true;
}

// Strings left in argument registers would keep a second count on a text
// that a later `s += t` could otherwise grow in place.
void CVm::Release(RValue* args, int32_t argc) {
    for (int32_t i = 0; i < argc; ++i)
        if (args[i].IsString()) args[i].SetReal(0);
}

bool CVm::CallBuiltin(const RVInstr* p) {
    const XNode* n = Node(p);
    RValue* args = &R(p->b);
    RValue& out = Dest(p);
    out.SetReal(0);
    if (TFunctionHandler fn = n->fn) {
        SetCurrentFunctionIndex(n->a);
        fn(m_x.m_self, m_x.m_other, p->c, args, out);
    }
    Release(args, p->c);
    return true;
}

// The handler on copies of the operands, as CallBuiltin calls it.
bool CVm::CallReal(const RVInstr* p) {
    const XNode* n = Node(p);
    RValue args[2];
    for (int i = 0; i < 2; ++i) {
        const int32_t o = i == 0 ? p->b : p->c;
        if (o == kNone) break;
        RValue tmp;
        const RValue* v = In(o, n->list[size_t(i)], tmp);
        if (!v) return false;
        args[i] = *v;
    }
    RValue& out = R(p->a);
    out.SetReal(0);
    SetCurrentFunctionIndex(p->aux);
    FunctionAt(p->aux).handler(m_x.m_self, m_x.m_other, p->c != kNone ? 2 : 1, args, out);
    return true;
}

bool CVm::CallExtension(const RVInstr* p) {
    RValue* args = &R(p->b);
    RValue& out = Dest(p);
    out.SetReal(0);
    bool ok = CallExtensionFunction(Node(p)->a, m_x.m_self, m_x.m_other, p->c, args, out);
    Release(args, p->c);
    return ok;
}

bool CVm::CheckDepth(const RVInstr* p) {
    const CCode* script = ScriptCode(Node(p)->a);
    if (script && TooDeep(script->Executable()->depth + kCallUnits))
        return m_x.FailB(Node(p)->pos, kTooDeep);
    return true;
}

// The callee runs in a loop of its own and reads its arguments from the
// caller's registers.
bool CVm::CallScript(const RVInstr* p) {
    // the script's index is in aux when it fits: one load less on every call
    const int32_t index = p->aux >= 0 ? p->aux : Node(p)->a;
    const CCode* script = ScriptCode(index);
    if (!script) return false;
    const int32_t units = script->Executable()->depth + kCallUnits;
    if (TooDeep(units)) return m_x.FailB(Node(p)->pos, kTooDeep);
    RValue& out = Dest(p);
    RValue* args = &R(p->b);
    bool ok;
    {
        CArgumentScope scope(args, p->c);
        ok = m_x.RunScriptWith(*script, units, out, [](CExec& callee) {
            return callee.m_x.vm ? RunFrame(callee) : callee.RunProgram();
        });
    }
    if (!ok) CExec::ScriptFailed(index, out);
    Release(args, p->c);
    return ok;
}

bool CVm::Return(const RVInstr* p) {
    RValue tmp;
    const RValue* v = In(p->a, Node(p)->op == XOp::Return ? Node(p)->c[0] : Node(p), tmp);
    if (!v) return false;
    if (IsTemporary(p->a))
        *m_x.m_holder = std::move(R(p->a));
    else
        *m_x.m_holder = *v;
    return true;
}

int32_t CVm::JumpSame(const RVInstr* p) const {
    return CExec::SameValue(V(p->a), V(p->b)) ? p->c : int32_t(p - m_vm.code.data()) + 1;
}

int32_t CVm::Table(const RVInstr* p) const {
    const RValue& v = V(p->a);
    const RVTable& t = m_vm.tables[size_t(p->b)];
    if (v.IsString()) return p->c;
    double d = v.Real();
    if (!(d >= double(t.lo) && d < double(t.lo) + double(t.targets.size()))) return p->c;
    int64_t i = int64_t(d);
    if (double(i) != d) return p->c;
    return t.targets[size_t(i - t.lo)];
}

// The walk's turn: Break and Continue go where the compiler said (-1: up).
EResult CVm::RunNode(const RVInstr* p, int32_t& next) {
    EResult res = p->flags & VF_SCRATCH ? m_x.RunScratch(Node(p)) : m_x.Run(Node(p));
    if (res == EResult::Normal) return res;
    int32_t to = res == EResult::Break ? p->a : res == EResult::Continue ? p->b : -1;
    if (to < 0) return res;
    next = to;
    return EResult::Normal;
}

inline EResult CVm::RunFrame(CExec& exec) {
    const RVmCode& vm = *exec.m_x.vm;
    CFrameStack::RMark mark;
    RValue* regs = g_frameStack.Take(vm, mark);
    exec.m_locals = CFrameStack::Locals(regs, vm);
    EResult res = CVm(exec, vm, regs).Run();
    g_frameStack.Give(regs, vm, mark);
    exec.m_locals = nullptr;
    return res;
}

EResult RunRegisterCode(CExec& exec) {
    return CVm::RunFrame(exec);
}

}  // namespace exec

}  // namespace qr
