// Phase 3: the recursive-descent parser over classified tokens. Each rule notes
// its production; `[x]` is optional, `{x}` repeats. Every rule returns false once
// an error is recorded, and the first error wins.
#include "lang/Code_Error.h"
#include "lang/Code_Function.h"
#include "lang/Code_Token.h"
#include "lang/Variable_Main.h"

namespace qr {

namespace {

// Binary operators by binding level, loosest first. ORDER token kinds.
int32_t BinaryLevel(int32_t kind) {
    // Level 0 means "not a binary operator". Binary never asks for a level below 1, so such a
    // token ends its loop.
    switch (kind) {
        case TK_AND:
        case TK_OR:
        case TK_XOR:
            return 1;
        // An `=` met inside an expression ranks with the comparisons. The `=` of an assignment
        // never gets here, because Assignment consumes it before it calls Expression.
        case TK_ASSIGN:
        case TK_LT:
        case TK_LE:
        case TK_EQ:
        case TK_NE:
        case TK_GE:
        case TK_GT:
            return 2;
        case TK_BITOR:
        case TK_BITAND:
        case TK_BITXOR:
            return 3;
        case TK_SHL:
        case TK_SHR:
            return 4;
        case TK_PLUS:
        case TK_MINUS:
            return 5;
        case TK_STAR:
        case TK_SLASH:
        case TK_DIV:
        case TK_MOD:
            return 6;
        default:
            return 0;
    }
}

bool IsAssignOp(int32_t k) {
    // Two ranges are needed because the punctuation kinds TK_OPEN to TK_COLON (106 to 113) lie
    // between TK_DIV_ASSIGN (105) and TK_OR_ASSIGN (114). Reordering the enum breaks this test.
    return (k >= TK_ASSIGN && k <= TK_DIV_ASSIGN) || (k >= TK_OR_ASSIGN && k <= TK_XOR_ASSIGN);
}
// Plus and minus are binary operators too. Position decides: Primary asks this only where an
// operand must start, Binary looks for its operators only after one.
bool IsUnaryOp(int32_t k) {
    return k == TK_NOT || k == TK_PLUS || k == TK_MINUS || k == TK_BITNOT;
}

RToken Leaf(int32_t kind, int32_t position) {
    RToken t;
    t.kind = kind;
    t.position = position;
    return t;
}

// A cursor over the token list: each rule starts with m_p on its first token and, on success,
// leaves it just past its last. Kind() and Pos() read without a bounds check, so the list must end
// in TK_END, which no rule steps over. After a failure the output node may be half built.
class CParser {
public:
    CParser(const CCode& code, const std::vector<RToken2>& tokens) : m_code(code), m_t(tokens) {}

    // program := <empty> | block <end> | { statement } <end>
    bool Program(RToken& root) {
        if (Kind() == TK_END) {
            root = Leaf(TK_EMPTY_PROGRAM, Pos());
            return true;
        }
        // A program that opens with a brace must be that one block: in `{ a = 1 } b = 2` the `b`
        // is an error.
        if (Kind() == TK_BEGIN) {
            if (!Block(root)) return false;
            if (Kind() != TK_END) return Fail("Program ends before end of the code.");
            return true;
        }
        root = Leaf(TK_BLOCK, Pos());
        // Bare statements get a TK_BLOCK root, so they yield the same shape as a braced program.
        // The reference from emplace_back stays valid during the call, since Statement adds
        // children only below its own node.
        while (Kind() != TK_END)
            if (!Statement(root.children.emplace_back())) return false;
        return true;
    }

    // expression-code := <empty> | expression {any token}
    bool ExpressionCode(RToken& root) {
        // An empty expression is the constant 0, not an error.
        if (Kind() == TK_END) {
            root = Leaf(TK_VALUE, Pos());
            root.value = RValue(0.0);
            return true;
        }
        return Expression(root);
    }

private:
    int32_t Kind() const { return m_t[m_p].kind; }
    int32_t Pos() const { return m_t[m_p].position; }
    // Gives false so that a rule can end with `return Fail(...)`. The error is placed at the
    // current token, so where a rule has moved m_p to decides what is reported.
    bool Fail(const char* message) {
        RecordCodeError(m_code, Pos(), message);
        return false;
    }
    bool Expect(int32_t kind, const char* message) {
        if (Kind() != kind) return Fail(message);
        ++m_p;
        return true;
    }
    // Nesting guard: deep sources are rejected before they can exhaust the stack.
    struct CDepth {
        explicit CDepth(int& d) : m_d(d) { ++m_d; }
        ~CDepth() { --m_d; }
        int& m_d;
    };
    // Counts levels added by a loop rather than by recursion, and takes them all back when the
    // loop's rule returns. Grow gives true only so that it can be joined to TooDeep with `&&`.
    struct CChain {
        explicit CChain(int& d) : m_d(d) {}
        ~CChain() { m_d -= m_added; }
        bool Grow() {
            ++m_d;
            ++m_added;
            return true;
        }
        int& m_d;
        int m_added = 0;
    };
    // Fail gives false, so the negation makes this true exactly when the limit is passed, and the
    // error is recorded by then. A depth equal to kMaxNesting is still accepted.
    bool TooDeep() { return m_depth > kMaxNesting && !Fail("Code is nested too deeply."); }

    // statement := (see StatementBody) { ";" }
    bool Statement(RToken& out) {
        CDepth guard(m_depth);
        if (TooDeep() || !StatementBody(out)) return false;
        while (Kind() == TK_SEMICOLON) ++m_p;
        return true;
    }

    bool StatementBody(RToken& out) {
        switch (Kind()) {
            case TK_END:
                return Fail("Unexpected end of code reached.");
            case TK_FUNCTION:
                return Call(out);
            case TK_BEGIN:
                return Block(out);
            case TK_IF:
                return If(out);
            case TK_WHILE:
                return Loop(out, TK_WHILE);
            case TK_WITH:
                return Loop(out, TK_WITH);
            case TK_DO:
                return DoUntil(out);
            case TK_FOR:
                return For(out);
            case TK_REPEAT:
                return Repeat(out);
            case TK_EXIT:
            case TK_BREAK:
            case TK_CONTINUE:
                out = Leaf(Kind(), Pos());
                ++m_p;
                return true;
            case TK_RETURN:
                return Return(out);
            case TK_SWITCH:
                return Switch(out);
            // Labels are statements of their own, so a switch body is a flat list of labels and
            // statements, with no node that groups a case with its code.
            case TK_CASE:
                return Case(out);
            case TK_DEFAULT:
                return Default(out);
            case TK_VAR:
            case TK_GLOBALVAR:
                return Declaration(out);
            // A semicolon where a statement must start yields a node, so `while (a);` still has a
            // body child.
            case TK_SEMICOLON:
                out = Leaf(TK_EMPTY_STATEMENT, Pos());
                ++m_p;
                return true;
            default:
                return Assignment(out);
        }
    }

    // block := "{" { statement } "}"
    bool Block(RToken& out) {
        out = Leaf(TK_BLOCK, Pos());
        // Skips the "{" unchecked: both callers have already seen TK_BEGIN.
        ++m_p;
        while (Kind() != TK_END_BLOCK) {
            // Tested before Statement, which would report the end of the code with a less precise
            // message.
            if (Kind() == TK_END) return Fail("Symbol } expected.");
            if (!Statement(out.children.emplace_back())) return false;
        }
        ++m_p;
        return true;
    }

    // if := "if" expression ["then"] statement ["else" statement]
    bool If(RToken& out) {
        out = Leaf(TK_IF, Pos());
        ++m_p;
        if (!Expression(out.children.emplace_back())) return false;
        if (Kind() == TK_THEN) ++m_p;
        if (!Statement(out.children.emplace_back())) return false;
        // An `else` goes to the nearest open `if`, since the inner call sees it first. The node
        // has two children without `else` and three with it.
        if (Kind() != TK_ELSE) return true;
        ++m_p;
        return Statement(out.children.emplace_back());
    }

    // while := "while" expression ["do"] statement
    // with  := "with" expression ["do"] statement
    bool Loop(RToken& out, int32_t kind) {
        out = Leaf(kind, Pos());
        ++m_p;
        if (!Expression(out.children.emplace_back())) return false;
        if (Kind() == TK_DO) ++m_p;
        return Statement(out.children.emplace_back());
    }

    // do := "do" statement "until" expression
    bool DoUntil(RToken& out) {
        out = Leaf(TK_DO, Pos());
        ++m_p;
        if (!Statement(out.children.emplace_back())) return false;
        if (!Expect(TK_UNTIL, "Keyword until expected.")) return false;
        return Expression(out.children.emplace_back());
    }

    // for := "for" "(" statement [";"] expression [";"] statement ")" statement
    bool For(RToken& out) {
        out = Leaf(TK_FOR, Pos());
        ++m_p;
        if (!Expect(TK_OPEN, "Symbol ( expected.")) return false;
        if (!Statement(out.children.emplace_back())) return false;
        if (!Expression(out.children.emplace_back())) return false;
        if (Kind() == TK_SEMICOLON) ++m_p;
        if (!Statement(out.children.emplace_back())) return false;
        if (!Expect(TK_CLOSE, "Symbol ) expected.")) return false;
        return Statement(out.children.emplace_back());
    }

    // repeat := "repeat" expression statement
    bool Repeat(RToken& out) {
        out = Leaf(TK_REPEAT, Pos());
        ++m_p;
        if (!Expression(out.children.emplace_back())) return false;
        return Statement(out.children.emplace_back());
    }

    // return := "return" expression
    bool Return(RToken& out) {
        out = Leaf(TK_RETURN, Pos());
        ++m_p;
        // The value is required: `return;` fails in Primary with "Unexpected symbol in
        // expression."
        return Expression(out.children.emplace_back());
    }

    // switch := "switch" expression "{" { statement } "}"
    bool Switch(RToken& out) {
        out = Leaf(TK_SWITCH, Pos());
        ++m_p;
        // Child 0 is the value switched on; the labels and statements follow from child 1.
        if (!Expression(out.children.emplace_back())) return false;
        if (!Expect(TK_BEGIN, "Symbol { expected.")) return false;
        while (Kind() != TK_END_BLOCK) {
            if (Kind() == TK_END) return Fail("Symbol } expected.");
            if (!Statement(out.children.emplace_back())) return false;
        }
        ++m_p;
        return true;
    }

    // case := "case" expression ":"
    bool Case(RToken& out) {
        out = Leaf(TK_CASE, Pos());
        ++m_p;
        if (!Expression(out.children.emplace_back())) return false;
        return Expect(TK_COLON, "Symbol : expected.");
    }

    // default := "default" ":"
    bool Default(RToken& out) {
        out = Leaf(TK_DEFAULT, Pos());
        ++m_p;
        return Expect(TK_COLON, "Symbol : expected.");
    }

    // declaration := ("var" | "globalvar") { variable-name [","] }
    bool Declaration(RToken& out) {
        out = Leaf(Kind(), Pos());
        ++m_p;
        // Commas are optional, so `var a b, c` declares three names, and a bare `var` declares
        // none and succeeds.
        while (Kind() == TK_VARIABLE) {
            const RToken2& t = m_t[m_p];
            if (t.index < kFirstUserVariable) return Fail("Cannot redeclare a builtin variable.");
            // The name is a TK_VALUE leaf that carries the variable's id in index. As a
            // TK_VARIABLE it would be treated by the phase 4 walk as a read of the variable.
            RToken& name = out.children.emplace_back(Leaf(TK_VALUE, t.position));
            name.index = t.index;
            ++m_p;
            if (Kind() == TK_COMMA) ++m_p;
        }
        return true;
    }

    // assignment := postfix assign-op expression
    // assign-op  := "=" | ":=" | "+=" | "-=" | "*=" | "/=" | "|=" | "&=" | "^="
    bool Assignment(RToken& out) {
        out = Leaf(TK_ASSIGN, Pos());
        // This reference dies at the second emplace_back below, which may move the children, so
        // the target must not be used after that.
        RToken& target = out.children.emplace_back();
        // Postfix, not Expression: Expression would take the `=` as a comparison and swallow the
        // whole statement.
        if (!Postfix(target)) return false;
        if (target.kind != TK_VARIABLE) return Fail("Variable name expected.");
        if (!IsAssignOp(Kind())) return Fail("Assignment operator expected.");
        out.index = Kind();
        ++m_p;
        return Expression(out.children.emplace_back());
    }

    // expression := operand { binary-op operand }, left-associative, by BinaryLevel
    bool Expression(RToken& out) { return Binary(out, 1); }

    // Parses operators of minLevel or tighter. The right operand is parsed one level higher, which
    // makes equal levels group to the left: in `a - b - c` the right side of the first minus
    // (level 5) is read with minLevel 6, stops at the second minus, and the loop builds `(a - b) -
    // c`. In `1 + 2 * 3` the star has level 6, so `2 * 3` becomes the right operand.
    bool Binary(RToken& out, int32_t minLevel) {
        CDepth guard(m_depth);
        if (TooDeep() || !Postfix(out)) return false;
        CChain chain(m_depth);  // a left-deep chain nests as deep as it is long
        for (int32_t level; (level = BinaryLevel(Kind())) >= minLevel;) {
            if (chain.Grow() && TooDeep()) return false;
            RToken node = Leaf(TK_BINARY, out.position);
            node.index = Kind();
            ++m_p;
            // The tree so far becomes the left child of the new node, which then takes its place
            // in `out`.
            node.children.push_back(std::move(out));
            if (!Binary(node.children.emplace_back(), level + 1)) return false;
            out = std::move(node);
        }
        return true;
    }

    // postfix := primary { "." variable }
    bool Postfix(RToken& out) {
        if (!Primary(out)) return false;
        CChain chain(m_depth);
        while (Kind() == TK_DOT) {
            if (chain.Grow() && TooDeep()) return false;
            ++m_p;
            if (Kind() != TK_VARIABLE) return Fail("Variable name expected.");
            // The owner is moved aside first because Variable overwrites `out` before it attaches
            // the owner. For `a.b.c` the result is `c`, owned by `b`, owned by `a`.
            RToken owner = std::move(out);
            if (!Variable(out, &owner)) return false;
        }
        return true;
    }

    // primary := unary-op postfix | "(" expression ")" | value | call | variable
    bool Primary(RToken& out) {
        int32_t k = Kind();
        if (IsUnaryOp(k)) {
            // A run such as `- - - x` recurses through Postfix and Primary without passing Binary,
            // so it needs a count of its own.
            CDepth guard(m_depth);
            if (TooDeep()) return false;
            out = Leaf(TK_UNARY, Pos());
            out.index = k;
            ++m_p;
            // The operand is a postfix, so a sign binds tighter than any binary operator but
            // looser than a dot: `-a * b` is `(-a) * b`, and `-a.b` is `-(a.b)`.
            return Postfix(out.children.emplace_back());
        }
        switch (k) {
            // Parentheses leave no node; the shape of the tree alone keeps the grouping.
            case TK_OPEN:
                ++m_p;
                if (!Expression(out)) return false;
                return Expect(TK_CLOSE, "Symbol ) expected.");
            case TK_VALUE:
                out = Leaf(TK_VALUE, Pos());
                out.value = m_t[m_p].value;
                ++m_p;
                return true;
            case TK_FUNCTION:
                return Call(out);
            case TK_VARIABLE:
                return Variable(out, nullptr);
            default:
                return Fail("Unexpected symbol in expression.");
        }
    }

    // call := function "(" [ expression { "," expression } [","] ] ")"
    bool Call(RToken& out) {
        if (Kind() != TK_FUNCTION) return Fail("Function name expected.");
        out = Leaf(TK_FUNCTION, Pos());
        out.index = m_t[m_p].index;
        m_p += 2;  // the name and "("
        for (;;) {
            // Testing for ")" at the top of the loop admits both `f()` and a trailing comma:
            // `f(1,)` has one argument.
            if (Kind() == TK_CLOSE) break;
            if (Kind() == TK_END) return Fail("Symbol ) expected.");
            if (!Expression(out.children.emplace_back())) return false;
            if (Kind() == TK_COMMA)
                ++m_p;
            else if (Kind() == TK_END)
                return Fail("Symbol ) expected.");
            else if (Kind() != TK_CLOSE)
                return Fail("Symbol , or ) expected.");
        }
        // A negative count means any number of arguments, still capped at kMaxArguments. The check
        // comes before the ")" is skipped, so the error points at it.
        int32_t wanted = FunctionArgCount(out.index);
        int32_t given = int32_t(out.children.size());
        if (given > kMaxArguments || (wanted >= 0 && wanted != given))
            return Fail("Wrong number of arguments to function or script.");
        ++m_p;
        return true;
    }

    // variable := name [ "[" [ expression { "," expression } ] "]" ]
    bool Variable(RToken& out, RToken* owner) {
        out = Leaf(TK_VARIABLE, owner ? owner->position : Pos());
        out.index = m_t[m_p].index;
        if (owner) {
            out.children.push_back(std::move(*owner));
        } else {
            RToken& plain = out.children.emplace_back(Leaf(TK_VALUE, Pos()));
            // A name without a dot gets the constant kOwnerPlain as its owner; phase 4 changes it
            // to kOwnerLocal for names declared with `var`.
            plain.value = RValue(double(kOwnerPlain));
        }
        ++m_p;
        if (Kind() != TK_OPEN_INDEX) return true;
        ++m_p;
        // Counted apart from the children because those include the owner. `a[]` has no index and
        // gives the same tree as `a`.
        size_t indices = 0;
        while (Kind() != TK_CLOSE_INDEX) {
            if (Kind() == TK_END) return Fail("Symbol ] expected.");
            if (!Expression(out.children.emplace_back())) return false;
            ++indices;
            if (Kind() == TK_COMMA)
                ++m_p;
            else if (Kind() == TK_END)
                return Fail("Symbol ] expected.");
            else if (Kind() != TK_CLOSE_INDEX)
                return Fail("Symbol , or ] expected.");
        }
        ++m_p;
        if (indices > 2) return Fail("Only 1- and 2-dimensional arrays are supported.");
        return true;
    }

    // Both are references, so the code and the tokens must outlive the parser.
    const CCode& m_code;
    const std::vector<RToken2>& m_t;
    size_t m_p = 0;
    int m_depth = 0;
};

}  // namespace

bool ParseProgram(const CCode& code, const std::vector<RToken2>& tokens, RToken& root) {
    // The record keeps the first error, so one left from an earlier compile has to go before
    // parsing starts.
    ClearCodeError();
    return CParser(code, tokens).Program(root);
}

bool ParseExpression(const CCode& code, const std::vector<RToken2>& tokens, RToken& root) {
    ClearCodeError();
    return CParser(code, tokens).ExpressionCode(root);
}

}  // namespace qr
