// Lowering a checked parse tree into the executable form: owners, local slots,
// argument variables and call targets are decided here once.
#include <algorithm>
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

// LowerTree reads this at the moment a unit is lowered, so a change reaches only units compiled
// afterwards; earlier ones keep the register code they got, or go on without it.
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
        // Inside an expression a single `=` compares, so both tokens give Eq. StatementXOp turns
        // the same TK_ASSIGN into Assign.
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

// TK_MINUS and TK_PLUS are also binary operators, so the kind of the tree node picks the table:
// `-x` becomes Negate here, `a - x` becomes Sub in BinaryXOp.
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
        // A declaration needs no work of its own, because Slot numbers a local when lowering first
        // meets a use of it.
        case TK_VAR:
            return XOp::Nop;
        case TK_GLOBALVAR:
            return XOp::GlobalVar;
        default:
            return XOp::BadStatement;
    }
}

// Inverse of ArgumentVariableId, found by search: 0 to kMaxArguments - 1, or -1 when the id is no
// argument variable.
int ArgumentNumber(int32_t id) {
    for (int i = 0; i < kMaxArguments; ++i)
        if (ArgumentVariableId(i) == id) return i;
    return -1;
}

// Walks the tree recursively. m_out.nodes owns the nodes, while the links between them are plain
// pointers; these stay valid as the vector grows because each node has its own allocation. One
// lowerer serves one unit, since m_slots must agree with that unit's localIds.
class CLowerer {
public:
    explicit CLowerer(RCompiled& out) : m_out(out) {}

    const XNode* Statement(const RToken& t, int depth) {
        Track(depth);
        // A call used as a statement has no statement kind of its own and lowers to the same node
        // as a call inside an expression.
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
                // Child 0 is the tested value. The other children, labels included, become
                // siblings in `list` in source order; a Case node holds only its label value, not
                // the statements after it.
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
                break;
        }
        return n;
    }

    const XNode* Expression(const RToken& t, int depth) { return ExpressionNode(t, depth); }

private:
    XNode* ExpressionNode(const RToken& t, int depth) {
        Track(depth);
        switch (t.kind) {
            case TK_VALUE: {
                XNode* n = New(XOp::Const, t.position);
                // The node keeps its own RValue, because the tree is a local of CCode::Compile and
                // is gone once that returns.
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
                // The node takes the right operand's position, not the operator's: for `a / b`
                // that of `b`. A unary node likewise takes its operand's.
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
        // Four is the size of XNode::c. Child i always lands in c[i], and entries past the last
        // child stay null.
        for (size_t i = 0; i < t.children.size() && i < 4; ++i) {
            bool isExpression = IsExpressionChild(t.kind, i);
            n->c[i] = isExpression ? Expression(t.children[i], depth + 1)
                                   : Statement(t.children[i], depth + 1);
        }
    }
    // True where child i is a value to evaluate and not a statement. `do` has its body at 0 and
    // its condition at 1; `for` has its condition at 1, with statements around it.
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

    // Carries a variable id in `a` for the list of a GlobalVar node. `k` keeps its default, so the
    // id must be read from `a`.
    const XNode* Id(const RToken& t) {
        XNode* n = New(XOp::Const, t.position);
        n->a = t.index;
        return n;
    }

    // Slots are numbered in order of first use: ids X, Y, X give 0, 1, 0 and leave localIds as {X,
    // Y}. For a known id emplace inserts nothing and returns the entry it already has.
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
        // A constant real owner becomes a plain number, which lets Specialise choose a faster
        // node. Any other owner, a constant string included, is lowered into c[0] and evaluated
        // when the code runs.
        if (owner.kind == TK_VALUE && owner.value.IsReal()) {
            n->b = RealToInt32(owner.value.Real());
        } else {
            n->b = kDynamicOwner;
            n->c[0] = Expression(owner, depth + 1);
        }
        // Child 0 is the owner, so the index expressions keep their child numbers and start at
        // c[1], even when a constant owner leaves c[0] null.
        n->indices = uint8_t(t.children.size() - 1);
        for (size_t i = 1; i < t.children.size(); ++i)
            n->c[i] = Expression(t.children[i], depth + 1);
        Specialise(n);
        return n;
    }

    // Owners known at compile time get their own node kinds.
    void Specialise(XNode* n) {
        // A local's slot replaces the owner in `b`, while `a` keeps the variable id.
        if (n->b == kOwnerLocal) {
            n->op = XOp::Local;
            n->b = Slot(n->a);
            return;
        }
        // Another instance, an object or a dynamic owner stays a general Var node, resolved at run
        // time.
        if (n->b != kOwnerPlain && n->b != kOwnerSelf) return;
        // With an index expression the variable is not treated as an argument and falls through to
        // the tests below.
        int arg = n->indices == 0 ? ArgumentNumber(n->a) : -1;
        if (arg >= 0) {
            n->op = XOp::Arg;
            n->b = arg;
        } else if (n->b == kOwnerPlain && n->a >= kFirstUserVariable && n->indices == 0) {
            // Only the unqualified, unindexed form qualifies: Plain may refer to the global store,
            // which an explicit self owner must not reach, so `self.x` stays Var.
            n->op = XOp::Plain;
        } else if (n->a >= 0 && n->a < BuiltinVarCount()) {
            n->op = XOp::Builtin;  // built-in ids are never globalvar-marked
            n->getter = BuiltinVarGetter(n->a);
            n->setter = BuiltinVarSetter(n->a);
        }
    }

    XNode* Call(const RToken& t, int depth) {
        // One index covers three ranges: below 100000 built-in functions, from 100000 scripts,
        // from 500000 extension functions. The base is taken off for `a`, so 100007 is script 7
        // and 500003 is extension function 3.
        XOp op = t.index >= 500000   ? XOp::CallExtension
                 : t.index >= 100000 ? XOp::CallScript
                                     : XOp::CallBuiltin;
        XNode* n = New(op, t.position);
        n->a = op == XOp::CallExtension ? t.index - 500000
               : op == XOp::CallScript  ? t.index - 100000
                                        : t.index;
        // An index at or beyond FunctionCount() leaves `fn` null instead of reading past the
        // function table.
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

}  // namespace

void SetRegisterEngine(bool on) {
    g_registerEngine = on;
}

// Builds the node form of a checked tree, starting at depth 1. An empty program gets a null root,
// so users of the result must test for it.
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
    // This comes last because CompileVm is handed the whole unit and needs its nodes, root and
    // local slots complete.
    if (g_registerEngine) out->vm = CompileVm(*out);
    return out;
}

}  // namespace qr
