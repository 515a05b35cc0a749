// Compiling the executable tree into register code. Registers are taken in
// stack order: a statement's temporaries are free again when it ends, and a
// call's arguments sit in consecutive registers that become its argument array.
#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <unordered_map>

#include "lang/Code_Function.h"
#include "lang/Code_Node.h"
#include "lang/Code_Operator.h"
#include "lang/Code_Token.h"
#include "lang/Code_Vm.h"
#include "lang/Variable_Main.h"

namespace qr {

namespace {

constexpr int32_t kNoTarget = -1;

class CVmCompiler {
public:
    CVmCompiler(RVmCode& out, int32_t locals) : m_out(out) { m_out.locals = locals; }

    void Program(const XNode* root) {
        if (root) Statement(root, 0);
        Emit(VOp::End, nullptr);
        PlaceConstants();
    }
    void Expression(const XNode* root) {
        int32_t v = Expr(root);
        Emit(VOp::Result, root, v);
        PlaceConstants();
    }

private:
    // Every operand and slot field becomes its byte offset in the frame;
    // constants move to the registers after the working ones.
    void PlaceConstants() {
        ChooseRealForms(m_out, m_out.locals);
        DropDeadHolderWrites(m_out);
        m_out.hints.assign(m_out.code.size(), 0);
        const int32_t locals = m_out.locals;
        auto reg = [&](int32_t o) {
            return RegisterOffset(o >= kConstBase ? m_out.registers + (o - kConstBase) : o);
        };
        auto place = [&](EField kind, int32_t& f) {
            if (f == kNone || kind == EField::Number) return;
            if (kind == EField::Slot)
                f = LocalOffset(f, locals);
            else if (kind == EField::Operand && f < 0)
                f = LocalOffset(~f, locals);
            else if (f != kHolder)
                f = reg(f);
        };
        for (RVInstr& i : m_out.code) {
            const RFieldKinds k = FieldKinds(i.op);
            place(k.a, i.a), place(k.b, i.b), place(k.c, i.c);
            if (!IsForStep(i.op) && i.op != VOp::SetElem2 && !(i.flags & VF_WIDE)) continue;
            int32_t o = m_wides[size_t(i.aux)];
            place(EField::Operand, o);
            if (o < INT16_MIN || o > INT16_MAX) m_overflow = true;
            i.aux = int16_t(o);
        }
        for (RVGuard& g : m_out.guards) place(EField::Operand, g.row);
        m_out.frame.assign(size_t(m_out.registers), RValue());
        for (const RValue& k : m_out.constants) {
            if (k.IsString()) m_out.strings.push_back(int32_t(m_out.frame.size()));
            m_out.frame.push_back(k);
        }
        m_out.values = int32_t(m_out.frame.size());
        // never empty: a call without arguments still names a register of it
        m_out.frameBytes = size_t(locals) * sizeof(RLocalSlot) +
                           std::max<size_t>(m_out.frame.size(), 1) * sizeof(RValue);
    }

    // Loops and switches that break and continue may leave.
    struct RLoop {
        bool isSwitch = false;
        std::vector<int32_t> breaks, continues;  // jumps to patch
    };

    int32_t Here() const { return int32_t(m_out.code.size()); }
    int32_t Emit(VOp op, const XNode* n, int32_t a = 0, int32_t b = 0, int32_t c = 0,
                 uint8_t flags = 0) {
        m_out.code.push_back({op, flags, 0, a, b, c});
        m_out.nodes.push_back(n);
        return Here() - 1;
    }
    int32_t Temp() {
        int32_t r = m_top++;
        m_out.registers = std::max(m_out.registers, m_top);
        return r;
    }
    int32_t Constant(const RValue& k) {
        if (k.IsReal()) {
            double d = k.Real();
            auto [it, added] = m_reals.emplace(std::bit_cast<uint64_t>(d), 0);
            if (!added) return it->second;
            it->second = kConstBase + int32_t(m_out.constants.size());
            m_out.constants.push_back(k);
            return it->second;
        }
        m_out.constants.push_back(k);
        return kConstBase + int32_t(m_out.constants.size()) - 1;
    }
    static bool IsRegister(int32_t o) { return o >= 0 && o < kConstBase; }
    static bool IsPlainLocal(const XNode* n) { return n->op == XOp::Local && n->indices == 0; }
    static bool IsElement1(const XNode* n) { return n->op == XOp::Local && n->indices == 1; }
    // Leaves read nothing that evaluating another operand could change first.
    static bool IsLeaf(const XNode* n) { return n->op == XOp::Const || IsPlainLocal(n); }

    // `o` in register `dst` (dst >= 0), or as it is.
    int32_t Place(int32_t o, int32_t dst, const XNode* n) {
        if (dst < 0 || o == dst) return o;
        if (o < 0)
            Emit(VOp::GetLocal, n, dst, ~o);
        else
            Emit(VOp::Move, n, dst, o);
        return dst;
    }
    int32_t Target(int32_t dst) { return dst >= 0 ? dst : Temp(); }
    // An operand kept in aux until its offset is known (m_wides[i] for aux i).
    int16_t Wide(int32_t o) {
        m_wides.push_back(o);
        return int16_t(m_wides.size() - 1);
    }

    // The operand holding the value of `n`: in `dst` when dst >= 0.
    int32_t Expr(const XNode* n, int32_t dst = -1) {
        switch (n->op) {
            case XOp::Const:
                return Place(Constant(n->k), dst, n);
            case XOp::Local:
                if (n->indices) return Element(n, dst);
                return Place(~n->b, dst, n);
            case XOp::Arg: {
                int32_t r = Target(dst);
                Emit(VOp::GetArg, n, r, n->b);
                return r;
            }
            case XOp::Builtin:
                return Variable(VOp::GetBuiltin, n, dst);
            case XOp::Plain:
                return Field(n, dst);
            case XOp::Var:
                if (IsField(n)) return Field(n, dst);
                return Variable(VOp::GetVar, n, dst);
            case XOp::CallBuiltin:
            case XOp::CallScript:
            case XOp::CallExtension:
                if (HasRealCore(n)) return RealCall(n, dst);
                return Call(n, Target(dst));
            case XOp::Not:
            case XOp::Negate:
            case XOp::Identity:
            case XOp::BitNot:
                return Unary(n, dst);
            default:
                if (n->op >= XOp::Add && n->op <= XOp::Ge) return Binary(n, dst);
                break;
        }
        int32_t r = Target(dst);
        Emit(VOp::Eval, n, r);
        return r;
    }
    // A local array's element: one instruction for a[i], the flat index and the
    // element for a[i, j].
    int32_t Element(const XNode* n, int32_t dst) {
        int32_t base = m_top;
        if (n->indices == 1) {
            int32_t i = Expr(n->c[1]);
            m_top = base;
            int32_t d = Target(dst);
            Emit(VOp::Elem1, n, d, n->b, i);
            return d;
        }
        if (m_wide && !Calls(n->c[1]) && !Calls(n->c[2])) {
            // The indices as operands; an error in the column's code is the
            // row's when the row is wrong too.
            int32_t row = Expr(n->c[1]);
            int32_t from = Here();
            int32_t column = Expr(n->c[2]);
            m_out.guards.push_back({from, Here(), row, n});
            m_top = base;
            int32_t d = Target(dst);
            Emit(VOp::Elem2, n, d, n->b, row, VF_WIDE);
            m_out.code.back().aux = Wide(column);
            return d;
        }
        // The indices in a pair of registers; a column that calls code runs
        // after the row is checked.
        int32_t pair = Temp();
        Temp();
        Expr(n->c[1], pair);
        Column(n, pair, pair + 1);
        m_top = base;
        int32_t d = Target(dst);
        Emit(VOp::Elem2, n, d, n->b, pair);
        return d;
    }
    // A register holding the checked flat index of the local element `n`. The
    // row is checked before a column that runs code of its own.
    int32_t FlatIndex(const XNode* n) {
        int32_t flat = Temp();
        if (n->indices == 1) {
            Emit(VOp::Index, n, flat, Expr(n->c[1]), kNone);
            return flat;
        }
        int32_t row = Temp();
        Expr(n->c[1], row);
        int32_t column = Temp();
        Column(n, row, column);
        Emit(VOp::Index, n, flat, row, column);
        return flat;
    }
    // The column of element `n` into register `column`, the row being in
    // register `row`: guarded, or after a check of the row when it calls code.
    void Column(const XNode* n, int32_t row, int32_t column) {
        const bool guarded = !Calls(n->c[2]);
        if (!guarded) Emit(VOp::Index, n, row, row, kNone);
        int32_t from = Here();
        Expr(n->c[2], column);
        if (guarded && Here() > from) m_out.guards.push_back({from, Here(), row, n});
    }
    // A variable read: its owner first (when it is computed), then its indices.
    int32_t Variable(VOp op, const XNode* n, int32_t dst) {
        int32_t base = m_top;
        int32_t owner = Owner(n);
        int32_t flat = n->indices ? FlatIndex(n) : kNone;
        m_top = base;
        int32_t d = Target(dst);
        Emit(op, n, d, owner, flat);
        return d;
    }
    // A register holding a computed owner, checked as the walk does; kNone
    // for an owner known at compile time.
    int32_t Owner(const XNode* n) {
        if (n->op != XOp::Var || n->b != kDynamicOwner) return kNone;
        int32_t owner = Temp();
        Emit(VOp::Owner, n, owner, Expr(n->c[0]));
        return owner;
    }
    // A user variable without indices whose store is known but for a
    // globalvar mark: self's, the global store, or either for a plain name.
    static bool IsField(const XNode* n) {
        if (n->indices || n->a < kFirstUserVariable) return false;
        return n->op == XOp::Plain ||
               (n->op == XOp::Var &&
                (n->b == kOwnerSelf || n->b == kOwnerOther || n->b == kOwnerGlobal));
    }
    static int16_t FieldOwner(const XNode* n) {
        return int16_t(n->op == XOp::Plain ? kOwnerPlain : n->b);
    }
    int32_t Field(const XNode* n, int32_t dst) {
        int32_t r = Target(dst);
        int32_t at = Emit(VOp::GetField, n, r, n->a);
        m_out.code[size_t(at)].aux = FieldOwner(n);
        return r;
    }
    int32_t Unary(const XNode* n, int32_t dst) {
        int32_t base = m_top;
        int32_t v = Expr(n->c[0]);
        m_top = base;
        int32_t r = Target(dst);
        Emit(VOp(int(VOp::Not) + (int(n->op) - int(XOp::Not))), n, r, v);
        return r;
    }
    // A local left operand is read before a right operand that runs code.
    // `local`: the destination is that local's operand, assigned as by `=`.
    int32_t Binary(const XNode* n, int32_t dst, int32_t local = 0, uint8_t flags = 0) {
        int32_t base = m_top;
        int32_t l = Expr(n->c[0]);
        if (l < 0 && !IsLeaf(n->c[1])) l = Place(l, Temp(), n->c[0]);
        int32_t r = Expr(n->c[1]);
        m_top = base;
        int32_t d = local < 0 ? local : Target(dst);
        Emit(VOp(int(VOp::Add) + (int(n->op) - int(XOp::Add))), n, d, l, r, flags);
        return d;
    }
    static bool IsBinary(const XNode* n) { return n->op >= XOp::Add && n->op <= XOp::Ge; }
    // Whether evaluating `n` calls anything: even a call without state may
    // report an error of its own, which guarded code must not show first.
    static bool Calls(const XNode* n) {
        if (n->op == XOp::CallBuiltin || n->op == XOp::CallScript || n->op == XOp::CallExtension ||
            n->op == XOp::BadExpression)
            return true;
        for (const XNode* c : n->c)
            if (c && Calls(c)) return true;
        return false;
    }

    // A built-in of one or two arguments with a real core, called for a value.
    static bool HasRealCore(const XNode* n) {
        if (n->op != XOp::CallBuiltin || !n->fn || n->list.empty() || n->list.size() > 2)
            return false;
        const RFunctionRow& row = FunctionAt(n->a);
        return row.handler == n->fn && row.real && n->a <= INT16_MAX;
    }
    // Its arguments stay operands; a local first argument is read before a
    // second that runs code, as for a binary operator.
    int32_t RealCall(const XNode* n, int32_t dst) {
        int32_t base = m_top;
        int32_t x = Expr(n->list[0]);
        int32_t y = kNone;
        if (n->list.size() == 2) {
            if (x < 0 && !IsLeaf(n->list[1])) x = Place(x, Temp(), n->list[0]);
            y = Expr(n->list[1]);
        }
        m_top = base;
        int32_t d = Target(dst);
        int32_t at = Emit(VOp::CallReal, n, d, x, y);
        m_out.code[size_t(at)].aux = int16_t(n->a);
        return d;
    }

    // The arguments go to consecutive registers above every live one.
    int32_t Call(const XNode* n, int32_t dst, uint8_t flags = 0) {
        bool pure = std::none_of(n->list.begin(), n->list.end(), Calls);
        if (n->op == XOp::CallScript && !pure) Emit(VOp::CheckDepth, n);
        int32_t from = Here();
        int32_t base = m_top;
        int32_t first = m_top;
        int32_t argc = int32_t(n->list.size());
        for (int32_t i = 0; i < argc; ++i) Temp();
        for (int32_t i = 0; i < argc; ++i) Expr(n->list[size_t(i)], first + i);
        if (n->op == XOp::CallScript && pure && Here() > from)
            m_out.guards.push_back({from, Here(), kNone, n});
        m_top = base;
        VOp op = n->op == XOp::CallScript      ? VOp::CallScript
                 : n->op == XOp::CallExtension ? VOp::CallExtension
                                               : VOp::CallBuiltin;
        Emit(op, n, dst, first, argc, flags);
        if (op == VOp::CallScript) m_out.code.back().aux = n->a <= INT16_MAX ? int16_t(n->a) : -1;
        return dst;
    }

    // ---- statements

    void Statement(const XNode* n, uint8_t flags) {
        int32_t base = m_top;
        StatementBody(n, flags);
        m_top = base;
    }

    void StatementBody(const XNode* n, uint8_t flags) {
        switch (n->op) {
            case XOp::Block:
                for (const XNode* s : n->list) Statement(s, 0);
                return;
            case XOp::Assign:
                return Assign(n, flags);
            case XOp::CallBuiltin:
            case XOp::CallScript:
            case XOp::CallExtension:
                Call(n, kHolder, flags);
                return;
            case XOp::If:
                return If(n);
            case XOp::While:
                return While(n);
            case XOp::Do:
                return Do(n);
            case XOp::For:
                return For(n);
            case XOp::Repeat:
                return Repeat(n);
            case XOp::Switch:
                return Switch(n);
            case XOp::Exit:
                Emit(VOp::Exit, n);
                return;
            case XOp::Break:
            case XOp::Continue:
                return BreakOrContinue(n);
            case XOp::Return:
                Emit(VOp::Return, n, Expr(n->c[0]));
                return;
            case XOp::Nop:
                return;
            case XOp::With:
                return With(n);
            default:
                break;
        }
        // The walk runs the rest (with, globalvar, extension calls, misplaced
        // labels); a break or continue it passes up goes where ours would.
        int32_t at = Emit(VOp::Run, n, kNoTarget, kNoTarget, 0, flags);
        if (!m_loops.empty()) {
            RLoop& loop = m_loops.back();
            loop.breaks.push_back(~at);
            Continues().push_back(~at);
        }
    }

    // The innermost loop's continue list, or null-like: a switch passes continue up.
    std::vector<int32_t>& Continues() {
        for (auto it = m_loops.rbegin(); it != m_loops.rend(); ++it)
            if (!it->isSwitch) return it->continues;
        return m_orphanContinues;
    }

    void BreakOrContinue(const XNode* n) {
        bool isBreak = n->op == XOp::Break;
        if (m_loops.empty() || (!isBreak && &Continues() == &m_orphanContinues)) {
            Emit(VOp::Leave, n, isBreak ? 0 : 1);
            return;
        }
        int32_t at = Emit(VOp::Jump, n, kNoTarget);
        (isBreak ? m_loops.back().breaks : Continues()).push_back(at);
    }

    void Assign(const XNode* n, uint8_t flags) {
        if (!(flags & VF_SCRATCH)) flags |= VF_HOLDER;
        const XNode* t = n->c[0];
        bool plainAssign = n->b == TK_ASSIGN;
        if (IsPlainLocal(t) && plainAssign && IsBinary(n->c[1])) {
            Binary(n->c[1], -1, ~t->b, flags);
            return;
        }
        if (IsPlainLocal(t) && plainAssign && IsElement1(n->c[1])) {
            // the element straight into the local
            const XNode* e = n->c[1];
            int32_t base = m_top;
            int32_t i = Expr(e->c[1]);
            m_top = base;
            Emit(VOp::Elem1, e, ~t->b, e->b, i, flags);
            return;
        }
        if (IsPlainLocal(t)) {
            int32_t v = Expr(n->c[1]);
            Emit(plainAssign ? VOp::SetLocal : VOp::CompoundLocal, n, t->b, v, n->b, flags);
            return;
        }
        if (t->op == XOp::Local) {
            // The indices are checked before the value runs.
            if (t->indices == 1 && plainAssign && IsLeaf(n->c[1])) {
                int32_t i = Expr(t->c[1]);
                Emit(VOp::SetElem1, n, t->b, Expr(n->c[1]), i, flags);
                return;
            }
            // A value without calls runs first; a failure in it is the
            // index's when the index is wrong too.
            if (t->indices == 1 && plainAssign && !Calls(t->c[1]) && !Calls(n->c[1])) {
                int32_t i = Expr(t->c[1]);
                int32_t from = Here();
                int32_t v = Expr(n->c[1]);
                m_out.guards.push_back({from, Here(), i, t});
                Emit(VOp::SetElem1, n, t->b, v, i, flags);
                return;
            }
            if (t->indices == 2 && plainAssign && m_wide && !Calls(t->c[1]) && !Calls(t->c[2]) &&
                !Calls(n->c[1])) {
                // Indices and value as operands, each later one's code guarded
                // by the indices before it, as the walk checks them first.
                int32_t row = Expr(t->c[1]);
                int32_t from = Here();
                int32_t column = Expr(t->c[2]);
                m_out.guards.push_back({from, Here(), row, t});
                from = Here();
                int32_t v = Expr(n->c[1]);
                m_out.guards.push_back({from, Here(), row, t});
                m_out.guards.push_back({from, Here(), column, t, 2});
                Emit(VOp::SetElem2, n, t->b, v, row, flags);
                m_out.code.back().aux = Wide(column);
                return;
            }
            int32_t flat = FlatIndex(t);
            int32_t v = Expr(n->c[1]);
            Emit(plainAssign ? VOp::SetElemAt : VOp::CompoundElemAt, n, t->b, v, flat, flags);
            return;
        }
        if (IsField(t)) {
            int32_t v = Expr(n->c[1]);
            int32_t at = Emit(VOp::SetField, n, t->a, v, n->b, flags);
            m_out.code[size_t(at)].aux = FieldOwner(t);
            return;
        }
        if (t->op == XOp::Builtin && t->indices == 0) {
            int32_t v = Expr(n->c[1]);
            Emit(VOp::SetBuiltin, n, 0, v, n->b, flags);
            return;
        }
        if (t->op == XOp::Var || t->op == XOp::Plain || t->op == XOp::Builtin ||
            t->op == XOp::Arg) {
            // The owner, then the indices, then the value, as the walk has them.
            int32_t owner = Owner(t);
            int32_t flat = t->indices ? FlatIndex(t) : kNone;
            int32_t v = Expr(n->c[1]);
            Emit(VOp::SetVar, n, owner, v, flat, flags);
            return;
        }
        Emit(VOp::Run, n, kNoTarget, kNoTarget, 0, flags);
    }

    // Jumps to a patched target unless `cond` is true.
    // A loop's closing test: a comparison of leaves takes the round's step
    // itself, anything else after a Step of its own.
    int32_t LoopTest(const XNode* loop, const XNode* cond, uint8_t flags) {
        if (cond->op == XOp::Const && cond->k.IsReal() && Truth(cond->k.Real())) {
            // `while (true)`: the round's step, and back
            Emit(VOp::Step, loop);
            return Emit(VOp::Jump, cond, kNoTarget);
        }
        if (cond->op >= XOp::Eq && cond->op <= XOp::Ge && IsLeaf(cond->c[0]) &&
            IsLeaf(cond->c[1])) {
            int32_t at = JumpUnless(cond, flags | VF_INVERT | VF_STEP);
            m_out.nodes[size_t(at)] = loop;
            return at;
        }
        Emit(VOp::Step, loop);
        return JumpUnless(cond, flags | VF_INVERT);
    }
    int32_t JumpUnless(const XNode* cond, uint8_t flags) {
        int32_t base = m_top;
        int32_t at;
        if (cond->op >= XOp::Eq && cond->op <= XOp::Ge) {
            int32_t l = Expr(cond->c[0]);
            if (l < 0 && !IsLeaf(cond->c[1])) l = Place(l, Temp(), cond->c[0]);
            int32_t r = Expr(cond->c[1]);
            VOp op = VOp(int(VOp::JumpUnlessEq) + (int(cond->op) - int(XOp::Eq)));
            at = Emit(op, cond, kNoTarget, l, r, flags);
        } else {
            at = Emit(VOp::JumpFalse, cond, Expr(cond), kNoTarget, 0, flags);
        }
        m_top = base;
        return at;
    }
    void Patch(int32_t at, int32_t to) {
        RVInstr& i = m_out.code[size_t(at)];
        (i.op == VOp::JumpFalse ? i.b : i.a) = to;
    }

    void If(const XNode* n) {
        int32_t skip = JumpUnless(n->c[0], 0);
        Statement(n->c[1], 0);
        if (!n->c[2]) {
            Patch(skip, Here());
            return;
        }
        int32_t over = Emit(VOp::Jump, n, kNoTarget);
        Patch(skip, Here());
        Statement(n->c[2], 0);
        Patch(over, Here());
    }

    void EndLoop(int32_t continueAt) {
        RLoop loop = std::move(m_loops.back());
        m_loops.pop_back();
        for (int32_t at : loop.continues) PatchContinue(at, continueAt);
        for (int32_t at : loop.breaks) PatchBreak(at, Here());
    }
    void PatchBreak(int32_t at, int32_t to) {
        if (at < 0)
            m_out.code[size_t(~at)].a = to;
        else
            m_out.code[size_t(at)].a = to;
    }
    void PatchContinue(int32_t at, int32_t to) {
        if (at < 0)
            m_out.code[size_t(~at)].b = to;
        else
            m_out.code[size_t(at)].a = to;
    }

    // Loops test at their end: the round's step and test, then back to the body.
    void While(const XNode* n) {
        int32_t enter = Emit(VOp::Jump, n, kNoTarget);
        m_loops.push_back({});
        int32_t body = Here();
        Statement(n->c[1], 0);
        int32_t test = Here();
        Patch(enter, test);
        Patch(LoopTest(n, n->c[0], VF_BOOLEAN), body);
        EndLoop(test);
    }

    void Do(const XNode* n) {
        int32_t top = Emit(VOp::Step, n);
        m_loops.push_back({});
        Statement(n->c[0], 0);
        int32_t test = Here();
        Patch(JumpUnless(n->c[1], VF_BOOLEAN), top);
        EndLoop(test);
    }

    void For(const XNode* n) {
        Statement(n->c[0], VF_SCRATCH);
        int32_t enter = Emit(VOp::Jump, n, kNoTarget);
        m_loops.push_back({});
        int32_t body = Here();
        Statement(n->c[3], 0);
        // A break or continue in the header statements leaves the loop that holds this one.
        RLoop loop = std::move(m_loops.back());
        m_loops.pop_back();
        int32_t next = Here();
        const int32_t step = m_wide ? ForStepConstant(n) : kNone;
        if (step != kNone) {
            const XNode* cond = n->c[1];
            const VOp op = VOp(int(VOp::ForStepEq) + (int(cond->op) - int(XOp::Eq)));
            Emit(op, n, body, ~cond->c[0]->b, Expr(cond->c[1]));
            m_out.code.back().aux = Wide(step);
        }
        Statement(n->c[2], VF_SCRATCH);
        Patch(enter, Here());
        Patch(LoopTest(n, n->c[1], 0), body);
        for (int32_t at : loop.continues) PatchContinue(at, next);
        for (int32_t at : loop.breaks) PatchBreak(at, Here());
    }

    // The constant a `for` adds to its local each round, when the loop is
    // `for (...; local CMP leaf; local += constant)` (or -=), else kNone.
    int32_t ForStepConstant(const XNode* n) {
        const XNode* cond = n->c[1];
        const XNode* inc = n->c[2];
        if (!cond || !inc || !(cond->op >= XOp::Eq && cond->op <= XOp::Ge)) return kNone;
        if (!IsPlainLocal(cond->c[0]) || !IsLeaf(cond->c[1])) return kNone;
        if (inc->op != XOp::Assign || !IsPlainLocal(inc->c[0]) || inc->c[0]->b != cond->c[0]->b)
            return kNone;
        const XNode* k = inc->c[1];
        if (k->op != XOp::Const || !k->k.IsReal()) return kNone;
        if (inc->b != TK_ADD_ASSIGN && inc->b != TK_SUB_ASSIGN) return kNone;
        return Constant(RValue(inc->b == TK_ADD_ASSIGN ? k->k.Real() : -k->k.Real()));
    }

    // The body runs once for each instance; continue goes to the next one,
    // break ends the with.
    void With(const XNode* n) {
        int32_t base = m_top;
        int32_t begin = Emit(VOp::WithBegin, n->c[0], 0, Expr(n->c[0]), kNoTarget);
        m_top = base;
        m_loops.push_back({});
        int32_t body = Here();
        Statement(n->c[1], 0);
        int32_t next = Emit(VOp::WithNext, n, body);
        int32_t over = Emit(VOp::Jump, n, kNoTarget);
        int32_t end = Emit(VOp::WithEnd, n);
        RLoop loop = std::move(m_loops.back());
        m_loops.pop_back();
        for (int32_t at : loop.continues) PatchContinue(at, next);
        for (int32_t at : loop.breaks) PatchBreak(at, end);
        m_out.code[size_t(over)].a = Here();
        m_out.code[size_t(begin)].c = Here();
    }

    void Repeat(const XNode* n) {
        int32_t base = m_top;
        int32_t count = Temp();
        int32_t v = Expr(n->c[0]);
        m_top = count + 1;
        Emit(VOp::RepeatInit, n->c[0], count, v);
        int32_t top = Emit(VOp::RepeatNext, n, count, kNoTarget);
        m_loops.push_back({});
        Statement(n->c[1], 0);
        Emit(VOp::Jump, n, top);
        m_out.code[size_t(top)].b = Here();
        EndLoop(top);
        m_top = base;
    }

    // Cases are tested in order up to a default; the first that matches, or
    // the default, is where the body starts. Cases after a default are never tested.
    void Switch(const XNode* n) {
        int32_t value = Place(Expr(n->c[0]), Temp(), n->c[0]);
        size_t defaultAt = n->list.size();
        for (size_t i = 0; i < n->list.size() && defaultAt == n->list.size(); ++i)
            if (n->list[i]->op == XOp::Default) defaultAt = i;
        std::vector<std::pair<size_t, int64_t>> cases;
        bool table = TableCases(n, defaultAt, cases);
        std::vector<std::pair<size_t, int32_t>> jumps;  // list index, jump to patch
        int32_t dispatch = -1;
        if (table) {
            m_out.tables.push_back({});
            dispatch = Emit(VOp::JumpTable, n, value, int32_t(m_out.tables.size()) - 1, kNoTarget);
        } else {
            for (size_t i = 0; i < defaultAt; ++i) {
                const XNode* s = n->list[i];
                if (s->op != XOp::Case) continue;
                int32_t base = m_top;
                int32_t label = Expr(s->c[0]);
                if (label < 0) label = Place(label, Temp(), s->c[0]);
                m_top = base;
                jumps.push_back({i, Emit(VOp::JumpSame, s, value, label, kNoTarget)});
            }
            dispatch = Emit(VOp::Jump, n, kNoTarget);
        }
        m_loops.push_back({true, {}, {}});
        std::vector<int32_t> starts(n->list.size() + 1);
        for (size_t i = 0; i < n->list.size(); ++i) {
            starts[i] = Here();
            const XNode* s = n->list[i];
            if (s->op != XOp::Case && s->op != XOp::Default) Statement(s, 0);
        }
        int32_t end = starts[n->list.size()] = Here();
        int32_t otherwise = defaultAt < n->list.size() ? starts[defaultAt + 1] : end;
        if (table) {
            RVTable& t = m_out.tables.back();
            t.lo = cases.front().second;
            for (auto& c : cases) t.lo = std::min(t.lo, c.second);
            int64_t hi = t.lo;
            for (auto& c : cases) hi = std::max(hi, c.second);
            t.targets.assign(size_t(hi - t.lo + 1), otherwise);
            for (auto& [i, v] : cases) t.targets[size_t(v - t.lo)] = starts[i + 1];
            m_out.code[size_t(dispatch)].c = otherwise;
        } else {
            for (auto [i, at] : jumps) m_out.code[size_t(at)].c = starts[i + 1];
            m_out.code[size_t(dispatch)].a = otherwise;
        }
        RLoop loop = std::move(m_loops.back());
        m_loops.pop_back();
        for (int32_t at : loop.breaks) PatchBreak(at, end);
    }

    // Cases before the default that are at least three distinct integral real
    // constants, not too sparse, make a jump table. A value that is a string
    // or no integer matches none of them, as in the tests one by one.
    static bool TableCases(const XNode* n, size_t defaultAt,
                           std::vector<std::pair<size_t, int64_t>>& cases) {
        for (size_t i = 0; i < defaultAt; ++i) {
            const XNode* s = n->list[i];
            if (s->op != XOp::Case) continue;
            const XNode* k = s->c[0];
            if (k->op != XOp::Const || !k->k.IsReal()) return false;
            double d = k->k.Real();
            if (!(std::abs(d) < 1e9) || double(int64_t(d)) != d) return false;
            cases.push_back({i, int64_t(d)});
        }
        if (cases.size() < 3) return false;
        std::vector<int64_t> values;
        for (auto& c : cases) values.push_back(c.second);
        std::sort(values.begin(), values.end());
        if (std::adjacent_find(values.begin(), values.end()) != values.end()) return false;
        return values.back() - values.front() < int64_t(values.size()) * 4 + 8;
    }

private:
    RVmCode& m_out;
    int32_t m_top = 0;
    std::vector<RLoop> m_loops;
    std::vector<int32_t> m_orphanContinues;
    std::unordered_map<uint64_t, int32_t> m_reals;
    std::vector<int32_t> m_wides;  // operands in aux fields, as the compiler took them

public:
    bool m_wide = true;       // aux may hold an operand (VF_WIDE, SetElem2, ForStep)
    bool m_overflow = false;  // an operand in aux did not fit: compile again without
};

}  // namespace

std::unique_ptr<RVmCode> CompileVm(const RCompiled& x) {
    std::unique_ptr<RVmCode> vm;
    for (bool wide : {true, false}) {
        vm = std::make_unique<RVmCode>();
        CVmCompiler c(*vm, int32_t(x.localIds.size()));
        c.m_wide = wide;
        if (x.program)
            c.Program(x.root);
        else
            c.Expression(x.root);
        if (!c.m_overflow) break;
    }
    return vm;
}

RFieldKinds FieldKinds(VOp op) {
    using enum EField;
    if (IsForStep(op)) return {Number, Operand, Operand};
    switch (op) {
        case VOp::Move:
        case VOp::Owner:
        case VOp::RepeatInit:
        case VOp::Not:
        case VOp::Negate:
        case VOp::Identity:
        case VOp::BitNot:
            return {Register, Operand, Number};
        case VOp::GetLocal:
            return {Register, Slot, Number};
        case VOp::GetArg:
        case VOp::GetField:
        case VOp::RepeatNext:
        case VOp::Eval:
            return {Register, Number, Number};
        case VOp::GetBuiltin:
        case VOp::GetVar:
            return {Register, Register, Register};
        case VOp::SetLocal:
        case VOp::CompoundLocal:
            return {Slot, Operand, Number};
        case VOp::SetBuiltin:
        case VOp::SetField:
        case VOp::WithBegin:
            return {Number, Operand, Number};
        case VOp::SetVar:
            return {Register, Operand, Register};
        case VOp::JumpFalse:
        case VOp::JumpTable:
        case VOp::Return:
        case VOp::Result:
            return {Operand, Number, Number};
        case VOp::JumpSame:
            return {Operand, Operand, Number};
        case VOp::Index:
            return {Register, Operand, Operand};
        case VOp::CallReal:
            return {Register, Operand, Operand};
        case VOp::Elem1:
            return {Operand, Slot, Operand};
        case VOp::ElemAt:
            return {Register, Slot, Register};
        case VOp::Elem2:
            return {Register, Slot, Operand};
        case VOp::SetElem2:
            return {Slot, Operand, Operand};
        case VOp::SetElem1:
            return {Slot, Operand, Operand};
        case VOp::SetElemAt:
        case VOp::CompoundElemAt:
            return {Slot, Operand, Register};
        case VOp::CallBuiltin:
        case VOp::CallScript:
        case VOp::CallExtension:
            return {Register, Register, Number};
        default:
            if ((op >= VOp::Add && op <= VOp::Ge) || (op >= VOp::AddR && op <= VOp::GeR) ||
                (op >= VOp::AddRR && op <= VOp::GeRR))
                return {Operand, Operand, Operand};
            if ((op >= VOp::JumpUnlessEq && op <= VOp::JumpUnlessGe) ||
                (op >= VOp::JumpUnlessEqR && op <= VOp::JumpUnlessGeR))
                return {Number, Operand, Operand};
            return {Number, Number, Number};
    }
}

namespace {

const char* const kOpNames[] = {
#define QR_VM_NAME(name) #name,
    QR_VM_OPS(QR_VM_NAME)
#undef QR_VM_NAME
};

std::string OperandText(const RVmCode& vm, int32_t o) {
    if (o < 0) {
        const int32_t slot = vm.locals + (o - LocalOffset(0, 0)) / int32_t(sizeof(RLocalSlot));
        return "L" + std::to_string(slot);
    }
    o /= RegisterOffset(1);
    if (o < vm.registers) return "R" + std::to_string(o);
    const RValue& k = vm.constants[size_t(o - vm.registers)];
    if (k.IsString()) return "'" + k.String() + "'";
    std::string t = std::to_string(k.Real());
    t.erase(t.find_last_not_of('0') + 1);
    if (t.back() == '.') t.pop_back();
    return t;
}

}  // namespace

// Operands by kind: which fields hold operands, which targets or numbers.
std::string DumpVm(const RVmCode& vm) {
    std::string out;
    for (size_t pc = 0; pc < vm.code.size(); ++pc) {
        const RVInstr& i = vm.code[pc];
        std::string name = kOpNames[size_t(i.op)];
        if (i.flags & VF_INVERT)  // jumps that go when the condition holds
            name = name == "JumpFalse" ? "JumpTrue" : "JumpIf" + name.substr(10);
        if (i.flags & VF_STEP) name = "Step" + name;
        out += std::to_string(pc) + " " + name;
        if (IsForStep(i.op)) {
            out += " " + std::to_string(i.a) + " " + OperandText(vm, i.b) + " " +
                   OperandText(vm, i.aux) + " " + OperandText(vm, i.c) + "\n";
            continue;
        }
        auto operand = [&](int32_t o) { out += " " + OperandText(vm, o); };
        auto number = [&](int32_t v) { out += " " + std::to_string(v); };
        auto field = [&](int16_t owner, int32_t id) {
            out += owner == kOwnerGlobal  ? " global."
                   : owner == kOwnerSelf  ? " self."
                   : owner == kOwnerOther ? " other."
                                          : " ";
            out += VariableName(id);
        };
        switch (i.op) {
            case VOp::Move:
            case VOp::SetBuiltin:
            case VOp::RepeatInit:
            case VOp::Not:
            case VOp::Negate:
            case VOp::Identity:
            case VOp::BitNot:
                operand(i.a), operand(i.b);
                break;
            case VOp::SetLocal:
            case VOp::CompoundLocal:
            case VOp::GetLocal:
                operand(i.a), operand(i.b);
                break;
            case VOp::GetVar:
            case VOp::SetVar:
                for (int32_t f : {i.a, i.b, i.c})
                    if (f == kNone)
                        out += " -";
                    else
                        operand(f);
                break;
            case VOp::Owner:
                operand(i.a), operand(i.b);
                break;
            case VOp::Index:
            case VOp::CallReal:
                operand(i.a), operand(i.b);
                if (i.c != kNone) operand(i.c);
                break;
            case VOp::Elem2:
            case VOp::SetElem2:
                operand(i.a), operand(i.b), operand(i.c);
                if (i.op == VOp::SetElem2 || (i.flags & VF_WIDE)) operand(i.aux);
                break;
            case VOp::Elem1:
            case VOp::ElemAt:
            case VOp::SetElem1:
            case VOp::SetElemAt:
            case VOp::CompoundElemAt:
                operand(i.a), operand(i.b), operand(i.c);
                break;
            case VOp::GetArg:
            case VOp::RepeatNext:
                operand(i.a), number(i.b);
                break;
            case VOp::JumpFalse:
                operand(i.a), number(i.b);
                break;
            case VOp::JumpSame:
            case VOp::JumpTable:
                operand(i.a), operand(i.b), number(i.c);
                break;
            case VOp::CallBuiltin:
            case VOp::CallScript:
            case VOp::CallExtension:
                out += i.a == kHolder ? " holder" : " " + OperandText(vm, i.a);
                operand(i.b), number(i.c);
                break;
            case VOp::GetBuiltin:
                operand(i.a);
                if (i.c != kNone) operand(i.c);
                break;
            case VOp::Return:
            case VOp::Result:
            case VOp::Eval:
                operand(i.a);
                break;
            case VOp::GetField:
                operand(i.a), field(i.aux, i.b);
                break;
            case VOp::SetField:
                field(i.aux, i.a), operand(i.b), number(i.c);
                break;
            case VOp::WithBegin:
                operand(i.b), number(i.c);
                break;
            case VOp::WithNext:
            case VOp::Jump:
            case VOp::Leave:
                number(i.a);
                break;
            case VOp::Run:
                number(i.a), number(i.b);
                break;
            default:
                if (FieldKinds(i.op).a == EField::Operand)
                    operand(i.a), operand(i.b), operand(i.c);
                else if (FieldKinds(i.op).b == EField::Operand)
                    number(i.a), operand(i.b), operand(i.c);
                break;
        }
        out += "\n";
    }
    return out;
}

}  // namespace qr
