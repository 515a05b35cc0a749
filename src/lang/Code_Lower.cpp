// Lowering a checked parse tree into the executable form: owners, local slots,
// argument variables and call targets are decided here once.
#include <algorithm>
#include <bit>
#include <unordered_map>

#include "lang/Code_Exec.h"
#include "lang/Code_Node.h"
#include "lang/Code_Token.h"
#include "lang/Lang_Hooks.h"
#include "lang/Variable_BuiltIn.h"
#include "lang/Variable_Main.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

bool g_fastForms = true;
bool g_registerEngine = true;

// ORDER token kinds 201..222 (203 and 220 are unary only).
XOp BinaryXOp(int32_t op) {
    switch (op) {
        case TK_PLUS:
            return XOp::Add;
        case TK_MINUS:
            return XOp::Sub;
        case TK_STAR:
            return XOp::Mul;
        case TK_SLASH:
            return XOp::Div;
        case TK_DIV:
            return XOp::IntDiv;
        case TK_MOD:
            return XOp::Mod;
        case TK_AND:
            return XOp::And;
        case TK_OR:
            return XOp::Or;
        case TK_XOR:
            return XOp::Xor;
        case TK_BITOR:
            return XOp::BitOr;
        case TK_BITAND:
            return XOp::BitAnd;
        case TK_BITXOR:
            return XOp::BitXor;
        case TK_SHL:
            return XOp::Shl;
        case TK_SHR:
            return XOp::Shr;
        case TK_ASSIGN:
        case TK_EQ:
            return XOp::Eq;
        case TK_NE:
            return XOp::Ne;
        case TK_LT:
            return XOp::Lt;
        case TK_LE:
            return XOp::Le;
        case TK_GT:
            return XOp::Gt;
        case TK_GE:
            return XOp::Ge;
        default:
            return XOp::BadExpression;
    }
}

XOp UnaryXOp(int32_t op) {
    switch (op) {
        case TK_NOT:
            return XOp::Not;
        case TK_MINUS:
            return XOp::Negate;
        case TK_PLUS:
            return XOp::Identity;
        case TK_BITNOT:
            return XOp::BitNot;
        default:
            return XOp::BadExpression;
    }
}

XOp StatementXOp(int32_t kind) {
    switch (kind) {
        case TK_BLOCK:
            return XOp::Block;
        case TK_ASSIGN:
            return XOp::Assign;
        case TK_IF:
            return XOp::If;
        case TK_WHILE:
            return XOp::While;
        case TK_DO:
            return XOp::Do;
        case TK_FOR:
            return XOp::For;
        case TK_REPEAT:
            return XOp::Repeat;
        case TK_EXIT:
            return XOp::Exit;
        case TK_BREAK:
            return XOp::Break;
        case TK_CONTINUE:
            return XOp::Continue;
        case TK_WITH:
            return XOp::With;
        case TK_RETURN:
            return XOp::Return;
        case TK_SWITCH:
            return XOp::Switch;
        case TK_CASE:
            return XOp::Case;
        case TK_DEFAULT:
            return XOp::Default;
        case TK_VAR:
            return XOp::Nop;
        case TK_GLOBALVAR:
            return XOp::GlobalVar;
        default:
            return XOp::BadStatement;
    }
}

int ArgumentNumber(int32_t id) {
    for (int i = 0; i < kMaxArguments; ++i)
        if (ArgumentVariableId(i) == id) return i;
    return -1;
}

// The registry row of a built-in call node that has a real core, or null
// (the numeric form takes one or two arguments).
const RFunctionRow* RealCoreRow(const XNode* n) {
    if (n->op != XOp::CallBuiltin || !n->fn || n->list.empty() || n->list.size() > 2)
        return nullptr;
    const RFunctionRow& row = FunctionAt(n->a);
    return row.handler == n->fn && row.real ? &row : nullptr;
}
bool ArgumentsPure(const XNode* n) {
    for (const XNode* c : n->list)
        if (!c->pure) return false;
    return true;
}

// A call of a built-in with a real core on pure arguments changes nothing.
bool IsRealCall(const XNode* n) {
    const RFunctionRow* row = RealCoreRow(n);
    return row && !row->changesState && ArgumentsPure(n);
}

// A call whose core changes state (a random draw) on pure arguments.
bool IsStatefulRealCall(const XNode* n) {
    const RFunctionRow* row = RealCoreRow(n);
    return row && row->changesState && ArgumentsPure(n);
}

// `local = f(...)` with such a call: its arguments run first, and the call,
// which never declines, is the statement's last step that could hand it to
// the walk, so the numeric form may make it. Anywhere else (a condition, an
// operand, an element target) the walk keeps the call and makes it once.
bool IsStatefulAssignment(const XNode* s) {
    const XNode* t = s->c[0];
    return s->b == TK_ASSIGN && t->op == XOp::Local && t->indices == 0 &&
           IsStatefulRealCall(s->c[1]);
}

class CLowerer {
public:
    explicit CLowerer(RCompiled& out) : m_out(out) {}

    const XNode* Statement(const RToken& t, int depth) {
        Track(depth);
        if (t.kind == TK_FUNCTION) return Expression(t, depth);
        XNode* n = New(StatementXOp(t.kind), t.position);
        switch (n->op) {
            case XOp::Block:
            case XOp::GlobalVar:
                for (const RToken& c : t.children)
                    n->list.push_back(n->op == XOp::Block ? Statement(c, depth + 1) : Id(c));
                break;
            case XOp::Assign:
                n->b = t.index;
                n->c[0] = Expression(t.children[0], depth + 1);
                n->c[1] = Expression(t.children[1], depth + 1);
                break;
            case XOp::Switch:
                n->c[0] = Expression(t.children[0], depth + 1);
                for (size_t i = 1; i < t.children.size(); ++i)
                    n->list.push_back(Statement(t.children[i], depth + 1));
                break;
            case XOp::Case:
            case XOp::Return:
                n->c[0] = Expression(t.children[0], depth + 1);
                break;
            default:
                Children(t, n, depth);
                if (n->op == XOp::For && g_fastForms) MarkCounted(n);
                break;
        }
        return n;
    }

    // `for (...; i < limit; i += k)` over a plain local with a leaf limit and a
    // constant step: the executor steps and tests it without running the header
    // statements (a = 1, b = the slot, k = the signed step).
    static void MarkCounted(XNode* n) {
        const XNode* cond = n->c[1];
        const XNode* step = n->c[2];
        bool compare = cond->op == XOp::Lt || cond->op == XOp::Le || cond->op == XOp::Gt ||
                       cond->op == XOp::Ge || cond->op == XOp::Ne;
        if (!compare || !IsPlainLocal(cond->c[0]) || !IsLeaf(cond->c[1])) return;
        if (step->op != XOp::Assign || !IsPlainLocal(step->c[0]) ||
            step->c[0]->b != cond->c[0]->b || step->c[1]->op != XOp::Const ||
            step->c[1]->k.IsString())
            return;
        if (step->b != TK_ADD_ASSIGN && step->b != TK_SUB_ASSIGN) return;
        double k = step->c[1]->k.Real();
        n->a = 1;
        n->b = cond->c[0]->b;
        n->k = RValue(step->b == TK_ADD_ASSIGN ? k : -k);
    }
    static bool IsPlainLocal(const XNode* n) { return n->op == XOp::Local && n->indices == 0; }
    static bool IsLeaf(const XNode* n) {
        return IsPlainLocal(n) || n->op == XOp::Arg || (n->op == XOp::Const && n->k.IsReal());
    }

    const XNode* Expression(const RToken& t, int depth) {
        XNode* n = ExpressionNode(t, depth);
        n->pure = IsPure(n);
        return n;
    }

private:
    static bool IsPure(const XNode* n) {
        switch (n->op) {
            case XOp::CallBuiltin:
                return IsRealCall(n);
            case XOp::CallScript:
            case XOp::CallExtension:
            case XOp::BadExpression:
                return false;
            default:
                for (const XNode* c : n->c)
                    if (c && !c->pure) return false;
                return true;
        }
    }

    XNode* ExpressionNode(const RToken& t, int depth) {
        Track(depth);
        switch (t.kind) {
            case TK_VALUE: {
                XNode* n = New(XOp::Const, t.position);
                n->k = t.value;
                return n;
            }
            case TK_FIXEDVAR:
                return FixedVariable(t);
            case TK_VARIABLE:
                return Variable(t, depth);
            case TK_FUNCTION:
                return Call(t, depth);
            case TK_UNARY: {
                XNode* n = New(UnaryXOp(t.index), t.children[0].position);
                n->b = t.index;
                n->c[0] = Expression(t.children[0], depth + 1);
                return n;
            }
            case TK_BINARY: {
                XNode* n = New(BinaryXOp(t.index), t.children[1].position);
                n->b = t.index;
                n->c[0] = Expression(t.children[0], depth + 1);
                n->c[1] = Expression(t.children[1], depth + 1);
                return n;
            }
            default:
                return New(XOp::BadExpression, t.position);
        }
    }

    XNode* New(XOp op, int32_t pos) {
        m_out.nodes.push_back(std::make_unique<XNode>());
        XNode* n = m_out.nodes.back().get();
        n->op = op;
        n->pos = pos;
        return n;
    }
    void Track(int depth) { m_out.depth = std::max(m_out.depth, depth); }

    // Statements with fixed children: expressions first where the kind has them.
    void Children(const RToken& t, XNode* n, int depth) {
        for (size_t i = 0; i < t.children.size() && i < 4; ++i) {
            bool isExpression = IsExpressionChild(t.kind, i);
            n->c[i] = isExpression ? Expression(t.children[i], depth + 1)
                                   : Statement(t.children[i], depth + 1);
        }
    }
    static bool IsExpressionChild(int32_t kind, size_t i) {
        switch (kind) {
            case TK_IF:
            case TK_WHILE:
            case TK_REPEAT:
            case TK_WITH:
                return i == 0;
            case TK_DO:
                return i == 1;
            case TK_FOR:
                return i == 1;
            default:
                return false;
        }
    }

    const XNode* Id(const RToken& t) {
        XNode* n = New(XOp::Const, t.position);
        n->a = t.index;
        return n;
    }

    int32_t Slot(int32_t id) {
        auto [it, added] = m_slots.emplace(id, int32_t(m_out.localIds.size()));
        if (added) m_out.localIds.push_back(id);
        return it->second;
    }

    XNode* FixedVariable(const RToken& t) {
        XNode* n = New(XOp::Var, t.position);
        n->a = t.index;
        n->b = t.owner;
        Specialise(n);
        return n;
    }

    XNode* Variable(const RToken& t, int depth) {
        XNode* n = New(XOp::Var, t.position);
        n->a = t.index;
        const RToken& owner = t.children[0];
        if (owner.kind == TK_VALUE && owner.value.IsReal()) {
            n->b = RealToInt32(owner.value.Real());
        } else {
            n->b = kDynamicOwner;
            n->c[0] = Expression(owner, depth + 1);
        }
        n->indices = uint8_t(t.children.size() - 1);
        for (size_t i = 1; i < t.children.size(); ++i)
            n->c[i] = Expression(t.children[i], depth + 1);
        Specialise(n);
        return n;
    }

    // Owners known at compile time get their own node kinds.
    void Specialise(XNode* n) {
        if (n->b == kOwnerLocal) {
            n->op = XOp::Local;
            n->b = Slot(n->a);
            return;
        }
        if (n->b != kOwnerPlain && n->b != kOwnerSelf) return;
        int arg = n->indices == 0 ? ArgumentNumber(n->a) : -1;
        if (arg >= 0) {
            n->op = XOp::Arg;
            n->b = arg;
        } else if (n->b == kOwnerPlain && n->a >= kFirstUserVariable && n->indices == 0) {
            n->op = XOp::Plain;
        } else if (n->a >= 0 && n->a < BuiltinVarCount()) {
            n->op = XOp::Builtin;  // built-in ids are never globalvar-marked
            n->getter = BuiltinVarGetter(n->a);
            n->setter = BuiltinVarSetter(n->a);
        }
    }

    XNode* Call(const RToken& t, int depth) {
        XOp op = t.index >= 500000   ? XOp::CallExtension
                 : t.index >= 100000 ? XOp::CallScript
                                     : XOp::CallBuiltin;
        XNode* n = New(op, t.position);
        n->a = op == XOp::CallExtension ? t.index - 500000
               : op == XOp::CallScript  ? t.index - 100000
                                        : t.index;
        if (op == XOp::CallBuiltin)
            n->fn = t.index < FunctionCount() ? FunctionAt(t.index).handler : nullptr;
        // The packages are prepared (and secure mode decided) before any code
        // that calls them compiles, so their code is found once, here.
        if (const auto code = LanguageHooks().extensions.code; op == XOp::CallExtension && code)
            n->code = code(n->a);
        for (const RToken& c : t.children) n->list.push_back(Expression(c, depth + 1));
        return n;
    }

    RCompiled& m_out;
    std::unordered_map<int32_t, int32_t> m_slots;
};

// Compiles the outermost pure expressions into numeric runs.
class CNumCompiler {
public:
    explicit CNumCompiler(RCompiled& out) : m_out(out) {}

    void Walk(const XNode* n, bool insidePure) {
        if (!n) return;
        bool pure = n->pure && n->op >= XOp::Const;
        if (pure && !insidePure) Compile(const_cast<XNode*>(n));
        // Indices get their own runs too: assignment targets compute them alone.
        bool variable = n->op == XOp::Local || n->op == XOp::Var;
        for (const XNode* c : n->c) Walk(c, pure && !variable);
        for (const XNode* c : n->list) Walk(c, pure);
        if (n->op < XOp::Const) Group(const_cast<XNode*>(n));  // children first
    }

private:
    // Statement positions: runs of numeric local assignments become NumGroup nodes.
    void Group(XNode* n) {
        if (n->op == XOp::Block) {
            std::vector<const XNode*> out;
            for (size_t i = 0; i < n->list.size();) {
                XNode* g = nullptr;
                while (i < n->list.size() && Append(g, n->list[i])) ++i;
                out.push_back(g ? g : n->list[i++]);
            }
            n->list = std::move(out);
            return;
        }
        bool body = n->op == XOp::If || n->op == XOp::While || n->op == XOp::Repeat ||
                    n->op == XOp::For || n->op == XOp::Do || n->op == XOp::With;
        if (!body) return;
        for (const XNode*& c : n->c) {
            XNode* g = nullptr;
            if (c && c->op < XOp::Const && Append(g, c)) c = g;
            // A block of one statement is that statement.
            while (c && c->op == XOp::Block && c->list.size() == 1) c = c->list[0];
        }
    }

    static bool Groupable(const XNode* s) {
        if (s->op != XOp::Assign || !(s->c[1]->pure || IsStatefulAssignment(s))) return false;
        const XNode* t = s->c[0];
        return t->op == XOp::Local && (t->indices == 0 || t->pure);
    }

    // Adds statement `s` to group `g` (made on first use); false leaves both as they were.
    bool Append(XNode*& g, const XNode* s) {
        if (!Groupable(s)) return false;
        size_t mark = m_out.num.size();
        if (!StatementRun(s)) {
            m_out.num.resize(mark);
            return false;
        }
        if (!g) {
            m_out.nodes.push_back(std::make_unique<XNode>());
            g = m_out.nodes.back().get();
            g->op = XOp::NumGroup;
            g->pos = s->pos;
            g->numStart = uint32_t(mark);
            g->a = int32_t(m_out.groupEnds.size());
        }
        g->list.push_back(s);
        m_out.groupEnds.push_back(uint32_t(m_out.num.size()));
        g->numCount = uint32_t(m_out.num.size()) - g->numStart;
        return true;
    }

    // value; [flat]; store
    bool StatementRun(const XNode* s) {
        m_ok = true;
        const XNode* t = s->c[0];
        if (m_cells) return t->indices ? CellElementAssignment(s) : CellAssignment(s);
        NOperand value = Operand(s->c[1], 0);
        NOperand flat;
        if (t->indices) {
            NOperand i = Operand(t->c[1], 1);
            NOperand j = t->indices == 2 ? Operand(t->c[2], 2) : NOperand{};
            Emit(NOp::Flat, 1, i, j);
            flat = Reg(1);
        }
        NOp combine = CompoundNOp(s->b);
        NInstr store{t->indices ? NOp::StoreElem : NOp::Store, uint16_t(combine), t->b, value,
                     flat};
        m_out.num.push_back(store);
        return m_ok;
    }

    // In a region the value's last instruction writes the local's cell (or one
    // instruction combines the cell with the value); the holder takes it.
    bool CellAssignment(const XNode* s) {
        NOperand target = LocalCell(s->c[0]->b, -0.0);
        size_t mark = m_out.num.size();
        NOperand value = Operand(s->c[1], 0);
        if (!m_ok) return false;
        NOp combine = CompoundNOp(s->b);
        bool computed = value.mode == NM_REG && value.x == 0 && m_out.num.size() > mark;
        if (combine == NOp::Move && computed)
            m_out.num.back().dst = uint16_t(target.x);
        else if (combine == NOp::Add && computed && m_out.num.back().op == NOp::LoadElem)
            ToAddElem(m_out.num.back(), target.x, target.x);  // `sum += a[i]`
        else if (combine == NOp::Move)
            Emit(NOp::Move, target.x, value, {});
        else
            Emit(combine, target.x, target, value);
        m_out.num.back().hold = true;
        return true;
    }

    // A region's `a[i, j] op= value`: the value in a cell of its own (a compound
    // operator reads the element first), then PutElem.
    bool CellElementAssignment(const XNode* s) {
        const XNode* t = s->c[0];
        NOperand value = Operand(s->c[1], 0);
        NOperand i = Operand(t->c[1], 1);
        NOperand j = t->indices == 2 ? Operand(t->c[2], 2) : NOperand{};
        if (t->indices == 1) RowZero(i, j);
        NOp combine = CompoundNOp(s->b);
        if (combine != NOp::Move) {
            Emit(NOp::LoadElem, 3, i, j, t->b);
            Emit(combine, 0, Reg(3), value);
            value = Reg(0);
        } else if (!Whole(value)) {
            Emit(NOp::Move, 3, value, {});
            value = Reg(3);
        }
        Emit(NOp::PutElem, value.x, i, j, t->b);
        m_out.num.back().hold = true;
        return m_ok;
    }

    // In a region `a[i]` is `a[0, i]`, the same element.
    static void RowZero(NOperand& i, NOperand& j) {
        j = i;
        i = {NM_CONST, kZeroCell, 0.0};
    }

    // ORDER assignment token kinds 101..105, 114..116
    static NOp CompoundNOp(int32_t op) {
        switch (op) {
            case TK_ADD_ASSIGN:
                return NOp::Add;
            case TK_SUB_ASSIGN:
                return NOp::Sub;
            case TK_MUL_ASSIGN:
                return NOp::Mul;
            case TK_DIV_ASSIGN:
                return NOp::Div;
            case TK_OR_ASSIGN:
                return NOp::BitOr;
            case TK_AND_ASSIGN:
                return NOp::BitAnd;
            case TK_XOR_ASSIGN:
                return NOp::BitXor;
            default:
                return NOp::Move;
        }
    }

    void Compile(XNode* n) {
        size_t start = m_out.num.size();
        m_ok = true;
        NOperand o = Operand(n, 0);
        if (o.mode != NM_REG) Emit(NOp::Move, 0, o, {});
        if (!m_ok) {
            m_out.num.resize(start);
            return;
        }
        FoldBuiltins(start);
        n->numStart = uint32_t(start);
        n->numCount = uint32_t(m_out.num.size() - start);
        if (n->numCount == 1) n->single = m_out.num[start];
    }

    // `x > room_width`: an operator whose operands are built-in reads of self
    // (loaded just before it, in operand order) and constants becomes one
    // BuiltinOp. The getters run in the same order, and the run abandons at the
    // same read, as before: no constant can fail.
    void FoldBuiltins(size_t start) {
        const size_t count = m_out.num.size() - start;
        if (m_cells || count < 2 || count > 3) return;
        NInstr op = m_out.num.back();
        if (op.op < NOp::Add || op.op > NOp::Ge) return;
        NInstr fold{NOp::BuiltinOp, 0, 0, {NM_CONST, 0, op.l.k}, {NM_CONST, 0, op.r.k}};
        fold.pos = int32_t(op.op);
        size_t next = start;
        for (int side = 0; side < 2; ++side) {
            const NOperand& o = side ? op.r : op.l;
            if (o.mode == NM_CONST) continue;
            const NInstr& load = m_out.num[next];
            if (o.mode != NM_REG || next + 1 == m_out.num.size() || load.op != NOp::LoadBuiltin ||
                load.dst != o.x)
                return;
            (side ? fold.r : fold.l).x = load.a;
            fold.a |= 1 << side;
            ++next;
        }
        if (next + 1 != m_out.num.size()) return;
        m_out.num.resize(start);
        m_out.num.push_back(fold);
    }

    void Emit(NOp op, int dst, NOperand l, NOperand r, int32_t a = 0) {
        if (dst >= m_regLimit && dst < kZeroCell) m_ok = false;
        m_out.num.push_back(NInstr{op, uint16_t(dst), a, l, r});
    }

    // k = -0 adds nothing in a region's cell form.
    static NOperand Reg(int r) { return {NM_REG, r, -0.0}; }

    // Leaves become operands; everything else is computed into register `dst`.
    NOperand Operand(const XNode* n, int dst) {
        if (n->op == XOp::Const) {
            if (n->k.IsString()) m_ok = false;
            return Leaf({NM_CONST, 0, n->k.Real()}, dst);
        }
        if (n->op == XOp::Local && n->indices == 0) return Leaf({NM_LOCAL, n->b, 0}, dst);
        if (n->op == XOp::Arg) return Leaf({NM_ARG, n->b, 0}, dst);
        if (!m_ok) return Reg(dst);
        NOperand offset;
        if (OffsetOperand(n, offset)) return Leaf(offset, dst);
        switch (n->op) {
            case XOp::Plain:
                Emit(NOp::LoadVar, dst, {}, {}, n->a);
                m_out.num.back().pos = kOwnerPlain;
                break;
            case XOp::Var: {
                if ((n->b != kOwnerPlain && n->b != kOwnerSelf) || n->a < kFirstUserVariable) {
                    m_ok = false;
                    break;
                }
                NOperand i = n->indices ? Operand(n->c[1], dst) : NOperand{};
                NOperand j = n->indices == 2 ? Operand(n->c[2], dst + 1) : NOperand{};
                Emit(NOp::LoadVar, dst, i, j, n->a);
                m_out.num.back().pos = n->b;
                break;
            }
            case XOp::Builtin:
                if (n->indices)
                    m_ok = false;
                else
                    Emit(NOp::LoadBuiltin, dst, {}, {}, n->a);
                break;
            case XOp::Local: {
                NOperand i = Operand(n->c[1], dst);
                NOperand j = n->indices == 2 ? Operand(n->c[2], dst + 1) : NOperand{};
                if (m_cells && n->indices == 1) RowZero(i, j);
                Emit(NOp::LoadElem, dst, i, j, n->b);
                break;
            }
            case XOp::CallBuiltin:
                RealCall(n, dst);
                break;
            case XOp::Not:
            case XOp::Negate:
            case XOp::Identity:
            case XOp::BitNot: {
                NOperand x = Operand(n->c[0], dst);
                if (n->op == XOp::Identity)
                    Emit(NOp::Move, dst, x, {});
                else
                    Emit(UnaryNOp(n->op), dst, x, {});
                break;
            }
            default:
                if (n->op < XOp::Add || n->op > XOp::Ge) {
                    m_ok = false;
                    break;
                }
                {
                    NOperand l = Operand(n->c[0], dst);
                    NOperand r = Operand(n->c[1], dst + 1);
                    if (!AddElement(n, l, r, dst))
                        Emit(NOp(int(NOp::Add) + (int(n->op) - int(XOp::Add))), dst, l, r);
                }
                break;
        }
        return Reg(dst);
    }

    // A built-in's real core on its one or two arguments: pure calls, and the
    // value of a stateful assignment (Groupable lets no other impure node here).
    void RealCall(const XNode* n, int dst) {
        if (!n->pure && !IsStatefulRealCall(n)) {
            m_ok = false;
            return;
        }
        NOperand l = Operand(n->list[0], dst);
        NOperand r = n->list.size() == 2 ? Operand(n->list[1], dst + 1) : NOperand{};
        Emit(NOp::CallReal, dst, l, r, n->a);
    }

    // `local + k`, `k + local`, `local - k` (and the same for arguments) as one
    // operand: x - k and x + (-k) are the same real.
    static bool OffsetOperand(const XNode* n, NOperand& out) {
        if (n->op != XOp::Add && n->op != XOp::Sub) return false;
        const XNode* var = n->c[0];
        const XNode* k = n->c[1];
        if (n->op == XOp::Add && var->op == XOp::Const) std::swap(var, k);
        if (k->op != XOp::Const || k->k.IsString()) return false;
        double offset = n->op == XOp::Sub ? -k->k.Real() : k->k.Real();
        if (var->op == XOp::Local && var->indices == 0)
            out = {NM_LOCAL_OFS, var->b, offset};
        else if (var->op == XOp::Arg)
            out = {NM_ARG_OFS, var->b, offset};
        else
            return false;
        return true;
    }

    // In a region `x + a[i, j]`, with x in a cell as it is, adds the element
    // where it loads it (the sums of neighbours in grids).
    bool AddElement(const XNode* n, NOperand l, NOperand r, int dst) {
        if (!m_cells || !m_ok || n->op != XOp::Add || r.mode != NM_REG || r.x != dst + 1)
            return false;
        if (!Whole(l)) return false;
        NInstr& load = m_out.num.back();
        if (load.op != NOp::LoadElem || load.dst != dst + 1) return false;
        ToAddElem(load, dst, l.x);
        return true;
    }

    static void ToAddElem(NInstr& load, int dst, int cell) {
        load.op = NOp::AddElem;
        load.dst = uint16_t(dst);
        load.pos = cell;
    }

    // A leaf operand; in a region, its cell form (arguments are loaded into `dst`).
    NOperand Leaf(NOperand o, int dst) {
        if (!m_cells) return o;
        switch (o.mode) {
            case NM_CONST:
                return ConstCell(o.k);
            case NM_LOCAL:
                return LocalCell(o.x, -0.0);
            case NM_LOCAL_OFS:
                return LocalCell(o.x, o.k);
            default:
                Emit(NOp::LoadArg, dst, {NM_CONST, kZeroCell, o.mode == NM_ARG ? -0.0 : o.k}, {},
                     o.x);
                return Reg(dst);
        }
    }

    // The frame cell of a plain local, given on its first use. Locals used with
    // indices anywhere in the loop have none: their statements go to the walk.
    NOperand LocalCell(int32_t slot, double k) {
        int32_t& cell = m_cellOf[size_t(slot)];
        if (cell < 0 && !m_arrays[size_t(slot)] && m_regionLocalCount < kMaxRegionLocals) {
            cell = kZeroCell + 1 + m_regionLocalCount++;
            m_out.regionLocals.push_back(slot);
        }
        if (cell < 0) m_ok = false;
        return {NM_LOCAL, cell < 0 ? kZeroCell : cell, k};
    }

    // The region's cell holding constant k (reals compared bit for bit, so -0
    // and 0 keep cells of their own); past the last cell, k on the constant cell.
    NOperand ConstCell(double k) {
        const uint64_t bits = std::bit_cast<uint64_t>(k);
        for (size_t i = m_constStart; i < m_out.regionConsts.size(); ++i)
            if (std::bit_cast<uint64_t>(m_out.regionConsts[i]) == bits)
                return {NM_CONST, kFirstConstCell + int32_t(i - m_constStart), -0.0};
        size_t count = m_out.regionConsts.size() - m_constStart;
        if (count >= size_t(kMaxRegionConsts)) return {NM_CONST, kZeroCell, k};
        m_out.regionConsts.push_back(k);
        return {NM_CONST, kFirstConstCell + int32_t(count), -0.0};
    }

    static NOp UnaryNOp(XOp op) {
        return op == XOp::Not ? NOp::Not : op == XOp::Negate ? NOp::Negate : NOp::BitNot;
    }

    RCompiled& m_out;
    bool m_ok = true;
    int m_regLimit = kNumRegisters;  // registers above it count the rounds of repeats
    // The region being compiled: operands are cells of its frame.
    bool m_cells = false;
    std::vector<int32_t> m_cellOf;  // slot -> cell, -1 while it has none
    std::vector<bool> m_arrays;     // slots used with indices in the loop
    int32_t m_regionLocalCount = 0;
    size_t m_constStart = 0;              // the region's first constant in regionConsts
    std::vector<const XNode*> m_pending;  // statements left to the walk, searched for loops after

public:
    // Makes the outermost loops under `slot` regions (and the loops inside the
    // statements a region leaves to the walk).
    void FindRegions(const XNode*& slot) {
        XNode* n = const_cast<XNode*>(slot);
        if (!n || n->op >= XOp::Const) return;
        if (IsLoop(n->op)) {
            slot = MakeRegion(n);
            return;
        }
        Inside(n);
    }

private:
    void Inside(XNode* n) {
        for (const XNode*& c : n->c) FindRegions(c);
        for (const XNode*& c : n->list) FindRegions(c);
    }

    static bool IsLoop(XOp op) {
        return op == XOp::While || op == XOp::Do || op == XOp::For || op == XOp::Repeat;
    }

    // A pending target: an instruction's `a` or a fallback's brk or cont.
    struct RPatch {
        int kind;  // 0 instruction, 1 fallback brk, 2 fallback cont, 3 condition's false target
        size_t index;
    };
    struct RLoop {
        std::vector<RPatch> brk, cont;
    };

    // Regions are compiled one at a time: the loops inside the statements a
    // region leaves to the walk become regions after it.
    const XNode* MakeRegion(XNode* loop) {
        m_out.nodes.push_back(std::make_unique<XNode>());
        XNode* region = m_out.nodes.back().get();
        region->op = XOp::Region;
        region->pos = loop->pos;
        region->c[0] = loop;
        m_cells = true;
        m_cellOf.assign(m_out.localIds.size(), -1);
        m_arrays.assign(m_out.localIds.size(), false);
        m_regionLocalCount = 0;
        m_constStart = m_out.regionConsts.size();
        region->constStart = uint32_t(m_constStart);
        MarkArrays(loop);
        const size_t firstFallback = m_out.fallbacks.size();
        region->a = int32_t(m_out.regionLocals.size());
        m_base = m_out.num.size();
        region->numStart = uint32_t(m_base);
        Statement(loop, nullptr, false);
        Emit(NOp::End);
        region->numCount = uint32_t(m_out.num.size() - m_base);
        region->b = m_regionLocalCount;
        // Absent operands read the constant cell.
        for (size_t i = m_base; i < m_out.num.size(); ++i)
            for (NOperand* o : {&m_out.num[i].l, &m_out.num[i].r})
                if (o->mode == NM_NONE) *o = {NM_NONE, kZeroCell, -0.0};
        for (size_t i = m_base; i < m_out.num.size(); ++i) Specialise(m_out.num[i]);
        // Element instructions on rows other than 0 take turns at the row caches.
        uint32_t elements = 0;
        for (size_t i = m_base; i < m_out.num.size(); ++i) {
            NInstr& p = m_out.num[i];
            if (p.op == NOp::LoadElem || p.op == NOp::AddElem || p.op == NOp::PutElem)
                p.hint = int32_t(elements++ % kRowCaches);
        }
        region->rowCaches = std::min(elements, kRowCaches);
        region->constCount = uint32_t(m_out.regionConsts.size() - m_constStart);
        for (size_t i = firstFallback; i < m_out.fallbacks.size(); ++i)
            m_out.fallbacks[i].locals = LocalsNamed(m_out.fallbacks[i].node);
        m_cells = false;
        std::vector<const XNode*> pending = std::move(m_pending);
        m_pending.clear();
        for (const XNode* s : pending) Inside(const_cast<XNode*>(s));
        return region;
    }

    // An operand that is its cell as it is: k is -0, which adds nothing.
    static bool Whole(const NOperand& o) {
        return std::bit_cast<uint64_t>(o.k) == std::bit_cast<uint64_t>(-0.0);
    }

    // The region forms of an instruction: element access on row 0, and
    // operations on whole cells.
    static void Specialise(NInstr& p) {
        const bool row0 = p.l.mode == NM_CONST && p.l.x == kZeroCell && p.l.k == 0;
        auto shift = [&p](NOp from, NOp to) { p.op = NOp(int(to) + (int(p.op) - int(from))); };
        switch (p.op) {
            case NOp::LoadElem:
                if (row0) p.op = NOp::LoadRow0;
                return;
            case NOp::AddElem:
                if (row0) p.op = NOp::AddRow0;
                return;
            case NOp::PutElem:
                if (row0) p.op = NOp::PutRow0;
                return;
            default:
                break;
        }
        if (!Whole(p.l) || !Whole(p.r)) return;
        if (p.op == NOp::Move)
            p.op = NOp::MoveC;
        else if (p.op >= NOp::Add && p.op <= NOp::Mod)
            shift(NOp::Add, NOp::AddC);
        else if (p.op >= NOp::Eq && p.op <= NOp::Ge)
            shift(NOp::Eq, NOp::EqC);
        else if (p.op >= NOp::JumpUnlessEq && p.op <= NOp::JumpUnlessGe)
            shift(NOp::JumpUnlessEq, NOp::JumpUnlessEqC);
    }

    // The frame locals a tree names; a variable of a computed owner may be any
    // local. Other code units (scripts, executed strings) have locals of their own.
    uint64_t LocalsNamed(const XNode* n) const {
        if (!n) return 0;
        if (n->op == XOp::Var && n->b == kDynamicOwner) return ~uint64_t(0);
        uint64_t named = 0;
        if (n->op == XOp::Local && m_cellOf[size_t(n->b)] >= 0)
            named = uint64_t(1) << (m_cellOf[size_t(n->b)] - kZeroCell - 1);
        for (const XNode* c : n->c) named |= LocalsNamed(c);
        for (const XNode* c : n->list) named |= LocalsNamed(c);
        return named;
    }

    void MarkArrays(const XNode* n) {
        if (!n) return;
        if (n->op == XOp::Local && n->indices) m_arrays[size_t(n->b)] = true;
        for (const XNode* c : n->c) MarkArrays(c);
        for (const XNode* c : n->list) MarkArrays(c);
    }

    int32_t Pc() const { return int32_t(m_out.num.size() - m_base); }

    size_t Emit(NOp op, int32_t a = 0) {
        m_out.num.push_back(NInstr{op, 0, a, {}, {}});
        return m_out.num.size() - 1;
    }

    void Set(const RPatch& p, int32_t pc) {
        if (p.kind == 0)
            m_out.num[p.index].a = pc;
        else if (p.kind == 1)
            m_out.fallbacks[p.index].brk = pc;
        else if (p.kind == 2)
            m_out.fallbacks[p.index].cont = pc;
        else
            m_out.fallbacks[p.index].alt = pc;
    }
    void SetAll(const std::vector<RPatch>& list, int32_t pc) {
        for (const RPatch& p : list) Set(p, pc);
    }

    size_t Fallback(EFallback kind, const XNode* node, bool scratch) {
        RFallback f;
        f.kind = kind;
        f.node = node;
        f.scratch = scratch;
        m_out.fallbacks.push_back(f);
        return m_out.fallbacks.size() - 1;
    }

    // The statement is left to the walk: its Break and Continue reach the loop.
    void Tree(const XNode* s, RLoop* loop, bool scratch) {
        size_t fb = Fallback(FB_STATEMENT, s, scratch);
        m_out.num[Emit(NOp::Tree)].fb = int32_t(fb);
        m_out.fallbacks[fb].next = Pc();
        if (s->op != XOp::Nop) m_pending.push_back(s);
        if (!loop) return;
        loop->brk.push_back({1, fb});
        loop->cont.push_back({2, fb});
    }

    // A condition: falls through when true; returns the patch of the false target.
    std::vector<RPatch> Condition(const XNode* e, const char* message) {
        if (e->op == XOp::Const && e->k.IsReal() && e->k.Real() >= 0.5)
            return {};  // `while (true)`
        size_t fb = Fallback(FB_CONDITION, e, false);
        m_out.fallbacks[fb].message = message;
        size_t mark = m_out.num.size();
        size_t jump;
        m_ok = e->pure;
        bool compare = e->op >= XOp::Eq && e->op <= XOp::Ge;
        NOperand l, r;
        if (m_ok && compare) {
            l = Operand(e->c[0], 0);
            r = Operand(e->c[1], 1);
        } else if (m_ok) {
            l = Operand(e, 0);
        }
        if (m_ok) {
            jump = Emit(compare ? NOp(int(NOp::JumpUnlessEq) + (int(e->op) - int(XOp::Eq)))
                                : NOp::JumpFalse);
            m_out.num[jump].l = l;
            m_out.num[jump].r = r;
        } else {
            m_out.num.resize(mark);
            jump = Emit(NOp::Tree);
        }
        for (size_t i = mark; i < m_out.num.size(); ++i) m_out.num[i].fb = int32_t(fb);
        m_out.fallbacks[fb].next = Pc();
        return {{0, jump}, {3, fb}};
    }

    void Statement(const XNode* s, RLoop* loop, bool scratch) {
        if (!s) return;  // checked trees have every part; nothing to compile otherwise
        switch (s->op) {
            case XOp::Block:
            case XOp::NumGroup:
                for (const XNode* c : s->list) Statement(c, loop, scratch);
                return;
            case XOp::Assign:
                return Assignment(s, loop, scratch);
            case XOp::If: {
                std::vector<RPatch> otherwise = Condition(s->c[0], "Expression expected");
                Statement(s->c[1], loop, false);
                if (s->c[2]) {
                    size_t skip = Emit(NOp::Jump);
                    SetAll(otherwise, Pc());
                    Statement(s->c[2], loop, false);
                    m_out.num[skip].a = Pc();
                } else {
                    SetAll(otherwise, Pc());
                }
                return;
            }
            case XOp::Break:
            case XOp::Continue:
                if (!loop) return Tree(s, loop, scratch);
                (s->op == XOp::Break ? loop->brk : loop->cont).push_back({0, Emit(NOp::Jump)});
                return;
            case XOp::While:
                return While(s);
            case XOp::Do:
                return Do(s);
            case XOp::For:
                return For(s, loop);
            case XOp::Repeat:
                return Repeat(s);
            default:
                return Tree(s, loop, scratch);
        }
    }

    void Assignment(const XNode* s, RLoop* loop, bool scratch) {
        size_t mark = m_out.num.size();
        if (!Groupable(s) || !StatementRun(s)) {
            m_out.num.resize(mark);
            return Tree(s, loop, scratch);
        }
        size_t fb = Fallback(FB_STATEMENT, s, scratch);
        for (size_t i = mark; i < m_out.num.size(); ++i) m_out.num[i].fb = int32_t(fb);
        m_out.num.back().scratch = scratch;
        if (scratch) m_out.num.back().hold = false;
        m_out.fallbacks[fb].next = Pc();
        // An assignment yields neither Break nor Continue: no loop targets needed.
    }

    void LoopStep(const XNode* n) { m_out.num[Emit(NOp::LoopStep)].pos = n->pos; }
    // The jump to the next round takes that round's step: the budget is spent
    // between the end of a round and the next test, as the walk spends it.
    void Back(const XNode* n, int32_t top) { m_out.num[Emit(NOp::JumpStep, top)].pos = n->pos; }

    void While(const XNode* n) {
        RLoop inner;
        LoopStep(n);
        int32_t top = Pc();
        std::vector<RPatch> exit = Condition(n->c[0], "Boolean expression expected");
        Statement(n->c[1], &inner, false);
        int32_t back = Pc();
        Back(n, top);
        SetAll(exit, Pc());
        SetAll(inner.brk, Pc());
        SetAll(inner.cont, back);
    }

    void Do(const XNode* n) {
        RLoop inner;
        int32_t top = Pc();
        LoopStep(n);
        Statement(n->c[0], &inner, false);
        int32_t test = Pc();
        // `until`: a true condition ends the loop, a false one goes round again.
        std::vector<RPatch> again = Condition(n->c[1], "Boolean expression expected");
        size_t leave = Emit(NOp::Jump);
        SetAll(again, top);
        // the condition's true target is the jump out
        m_out.num[leave].a = Pc();
        SetAll(inner.brk, Pc());
        SetAll(inner.cont, test);
    }

    void For(const XNode* n, RLoop* outer) {
        RLoop inner;
        Statement(n->c[0], outer, true);
        LoopStep(n);
        int32_t top = Pc();
        std::vector<RPatch> exit = Condition(n->c[1], "Expression expected");
        int32_t body = Pc();
        Statement(n->c[3], &inner, false);
        int32_t step = Pc();
        if (!CountedStep(n, top, body)) Statement(n->c[2], outer, true);
        Back(n, top);
        SetAll(exit, Pc());
        SetAll(inner.brk, Pc());
        SetAll(inner.cont, step);
    }

    // A counted header's step and test as one instruction (NOp::ForLt); the
    // Back that follows is where the walk goes on after running the step.
    bool CountedStep(const XNode* n, int32_t top, int32_t body) {
        const XNode* limit = n->c[1]->c[1];
        if (!n->a || limit->op == XOp::Arg) return false;
        m_ok = true;
        NOperand counter = LocalCell(n->b, -0.0);
        NOperand l = Operand(limit, 0);
        if (!m_ok) return false;
        XOp cmp = n->c[1]->op;
        NOp op = cmp == XOp::Lt   ? NOp::ForLt
                 : cmp == XOp::Le ? NOp::ForLe
                 : cmp == XOp::Gt ? NOp::ForGt
                 : cmp == XOp::Ge ? NOp::ForGe
                                  : NOp::ForNe;
        NInstr& p = m_out.num[Emit(op, body)];
        p.dst = uint16_t(counter.x);
        p.l = l;
        p.r = {NM_CONST, top, n->k.Real()};
        p.pos = n->pos;
        size_t fb = Fallback(FB_STATEMENT, n->c[2], true);
        p.fb = int32_t(fb);
        m_out.fallbacks[fb].next = Pc();
        return true;
    }

    void Repeat(const XNode* n) {
        RLoop inner;
        const int reg = --m_regLimit;
        size_t fb = Fallback(FB_REPEAT, n->c[0], false);
        m_out.fallbacks[fb].alt = reg;
        m_out.num[Emit(NOp::Tree)].fb = int32_t(fb);
        int32_t top = Pc();
        m_out.fallbacks[fb].next = top;
        size_t next = Emit(NOp::RepeatNext);
        m_out.num[next].dst = uint16_t(reg);
        LoopStep(n);
        Statement(n->c[1], &inner, false);
        Emit(NOp::Jump, top);
        m_out.num[next].a = Pc();
        SetAll(inner.brk, Pc());
        SetAll(inner.cont, top);
        ++m_regLimit;
    }

    size_t m_base = 0;
};

// ORDER XOp::Add .. XOp::Ge and NOp::Add .. NOp::Ge
static_assert(int(XOp::Ge) - int(XOp::Add) == int(NOp::Ge) - int(NOp::Add));
// ORDER NOp::Add .. NOp::Mod, Eq .. Ge, JumpUnlessEq .. JumpUnlessGe and their whole-cell forms
static_assert(int(NOp::Mod) - int(NOp::Add) == int(NOp::ModC) - int(NOp::AddC));
static_assert(int(NOp::Ge) - int(NOp::Eq) == int(NOp::GeC) - int(NOp::EqC));
static_assert(int(NOp::JumpUnlessGe) - int(NOp::JumpUnlessEq) ==
              int(NOp::JumpUnlessGeC) - int(NOp::JumpUnlessEqC));
// ORDER XOp::Eq .. XOp::Ge and NOp::JumpUnlessEq .. NOp::JumpUnlessGe
static_assert(int(XOp::Ge) - int(XOp::Eq) == int(NOp::JumpUnlessGe) - int(NOp::JumpUnlessEq));

}  // namespace

void SetFastForms(bool on) {
    g_fastForms = on;
}

void SetRegisterEngine(bool on) {
    g_registerEngine = on;
}

std::unique_ptr<RCompiled> LowerTree(const RToken& root, bool program) {
    auto out = std::make_unique<RCompiled>();
    out->program = program;
    CLowerer lower(*out);
    if (!program)
        out->root = lower.Expression(root, 1);
    else if (root.kind == TK_EMPTY_PROGRAM)
        out->root = nullptr;
    else
        out->root = lower.Statement(root, 1);
    if (g_registerEngine) {
        out->vm = CompileVm(*out);
        return out;
    }
    if (!g_fastForms) return out;
    CNumCompiler num(*out);
    num.Walk(out->root, false);
    if (out->root && out->root->op == XOp::Block)
        for (const XNode*& s : const_cast<XNode*>(out->root)->list) num.FindRegions(s);
    return out;
}

}  // namespace qr
