// Phase 4: one post-order walk that marks `var` locals, fixes constant owners and
// folds constant expressions.
#include <unordered_set>

#include "lang/Code_Error.h"
#include "lang/Code_Operator.h"
#include "lang/Code_Token.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// Rewrites the tree in place. The set of locals fills as the walk goes, so the order of visits
// matters: a `var` affects only names that come after it in the source.
class CChecker {
public:
    explicit CChecker(const CCode& code) : m_code(code) {}

    bool Visit(RToken& t) {
        // Children go first, so constants travel upwards: in `2 * (3 + 4)` the sum becomes 7
        // before the product is folded to 14.
        for (RToken& c : t.children)
            if (!Visit(c)) return false;
        switch (t.kind) {
            case TK_VAR:
                for (const RToken& c : t.children) m_locals.insert(c.index);
                return true;
            case TK_VARIABLE:
                return Variable(t);
            case TK_UNARY:
                return FoldUnary(t);
            case TK_BINARY:
                return FoldBinary(t);
            default:
                return true;
        }
    }

private:
    bool IsLocal(int32_t id) const { return m_locals.count(id) != 0; }

    bool Variable(RToken& t) {
        RToken& owner = t.children[0];
        // An owner that is still an expression is known only at run time.
        if (owner.kind != TK_VALUE) return true;
        // Done before the test for indices, so that an indexed local gets its owner too.
        if (owner.value.IsReal() && owner.value.Real() == kOwnerPlain && IsLocal(t.index))
            owner.value.SetReal(kOwnerLocal);
        // A variable with indices stays TK_VARIABLE, as its index expressions are still needed.
        if (t.children.size() != 1) return true;
        if (owner.value.IsString()) {
            RecordCodeError(m_code, owner.position, "Left hand side must be a real value.");
            return false;
        }
        t.kind = TK_FIXEDVAR;
        t.owner = RealToInt32(owner.value.Real());
        t.children.clear();
        return true;
    }

    bool FoldUnary(RToken& t) {
        RToken& operand = t.children[0];
        if (operand.kind != TK_VALUE) return true;
        RValue v = operand.value;
        // The operator works on a copy. If it fails, the whole check fails, even for code that
        // would never run.
        if (!UnaryOp(m_code, operand.position, t.index, v)) return false;
        MakeConstant(t, std::move(v));
        return true;
    }

    bool FoldBinary(RToken& t) {
        if (t.children[0].kind != TK_VALUE || t.children[1].kind != TK_VALUE) return true;
        RValue v = t.children[0].value;
        if (!BinaryOp(m_code, t.children[1].position, t.index, v, t.children[1].value))
            return false;
        MakeConstant(t, std::move(v));
        return true;
    }

    // Takes the value by copy or move, since clearing the children destroys the operands. The
    // position stays that of the operator's node.
    static void MakeConstant(RToken& t, RValue v) {
        t.kind = TK_VALUE;
        t.index = 0;
        t.value = std::move(v);
        t.children.clear();
    }

    const CCode& m_code;
    std::unordered_set<int32_t> m_locals;  // not scoped to blocks
};

void Dump(const RToken& t, std::string& out) {
    out += '(';
    out += std::to_string(t.kind);
    if (t.kind == TK_VALUE && t.value.IsString()) {
        out.append(" '").append(t.value.Str()).append("'");
    } else if (t.kind == TK_VALUE) {
        out.append(" ").append(std::to_string(t.value.Real()));
    } else if (t.index != 0) {
        out.append(" ").append(std::to_string(t.index));
    }
    // The owner is printed only here, after an @: a plain name shows @-6, a local @-7.
    if (t.kind == TK_FIXEDVAR) out.append(" @").append(std::to_string(t.owner));
    for (const RToken& c : t.children) {
        out += ' ';
        Dump(c, out);
    }
    out += ')';
}

}  // namespace

bool CheckTree(const CCode& code, RToken& root) {
    return CChecker(code).Visit(root);
}

std::string DumpTree(const RToken& t) {
    std::string out;
    Dump(t, out);
    return out;
}

}  // namespace qr
