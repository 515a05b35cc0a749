// Members of the walk's executor CExec: numeric runs, expressions and statements computed on
// reals.
// A piece of the class body: Code_Walk.h includes it inside `class CExec`;
// nothing else includes it.

// ---- expressions

// The value of `n`, in place when it already lives somewhere (a constant or a
// plain local), else evaluated into `tmp`. Null after an error.
const RValue* EvalRef(const XNode* n, RValue& tmp) {
    if (n->op == XOp::Const) return &n->k;
    if (n->op == XOp::Local && n->indices == 0 && m_locals[size_t(n->b)].IsSet())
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
            (!slot.IsSet() || v.IsString() || !NumBinary(combine, v.Real(), value, value)))
            return false;
        v.SetReal(value);
    } else {
        int64_t f = int64_t(flat);
        if (combine != NOp::Move) {
            const RValue* e = slot.IsSet() ? slot.var.Element(f) : nullptr;
            if (!e || e->IsString() || !NumBinary(combine, e->Real(), value, value)) return false;
        }
        MarkSet(slot).ElementForWrite(f).SetReal(value);
    }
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
    const CVariableList& list = p.pos == kOwnerPlain && IsGlobalVar(p.a) ? Globals() : SelfVars();
    const RVariable* v = list.Find(p.a, p.hint);
    const RValue* e = v ? v->At(one ? 0 : size_t(i), size_t(one ? i : j)) : nullptr;
    return e && NumValue(*e, d);
}

[[gnu::noinline]] bool ElementReal(const NInstr* p, double i, double j, double& d) const {
    const RLocalSlot& slot = m_locals[size_t(p->a)];
    int64_t ii = RealToInt64(i), jj = RealToInt64(j);
    if (!slot.IsSet() || ii < 0 || ii >= kArrayRowSize || jj < 0 || jj >= kArrayRowSize)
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
