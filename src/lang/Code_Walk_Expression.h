// Members of the walk's executor CExec: expressions on values, and calls of built-ins,
// scripts and package functions.
// A piece of the class body: Code_Walk.h includes it inside `class CExec`;
// nothing else includes it.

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

// The value of `n`, in place when it already lives somewhere (a constant or a
// plain local), else evaluated into `tmp`. Null after an error.
const RValue* EvalRef(const XNode* n, RValue& tmp) {
    if (n->op == XOp::Const) return &n->k;
    if (n->op == XOp::Local && n->indices == 0 && m_locals[size_t(n->b)].IsSet())
        return &m_locals[size_t(n->b)].var.value;
    return EvalInto(n, tmp) ? &tmp : nullptr;
}

// Eval, taking a leaf that holds a real without the dispatch.
bool EvalInto(const XNode* n, RValue& out) {
    double d;
    if (Operand(n, d)) {
        out.SetReal(d);
        return true;
    }
    return Eval(n, out);
}

// The real of a leaf (a plain local, a real constant, an argument); false
// for anything else, and for a leaf that holds no real: the caller then
// evaluates `n`, which a leaf's reading leaves unchanged.
inline bool Operand(const XNode* n, double& d) {
    if (n->op == XOp::Local && n->indices == 0) return LocalReal(n->b, d);
    if (n->op == XOp::Const && n->k.IsReal()) {
        d = n->k.Real();
        return true;
    }
    if (n->op == XOp::Arg) return NumValue(Arguments().Get(n->b), d);
    return false;
}

// An unset local holds the marker string, so one kind test covers both.
[[gnu::always_inline]] inline bool LocalReal(int32_t slot, double& d) const {
    const RValue& v = m_locals[size_t(slot)].var.value;
    d = v.Real();
    return v.IsReal();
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
    const RValue* e = slot.IsSet() ? slot.var.Element(flat) : nullptr;
    if (!e) return Missing(n, flat, out);
    out = *e;
    return true;
}

bool Unary(const XNode* n, RValue& v) {
    return UnaryOp(m_code, n->pos, n->b, v);
}

bool Binary(const XNode* n, RValue& out) {
    if (!EvalInto(n->c[0], out)) return false;
    RValue tmp;
    const RValue* rv = EvalRef(n->c[1], tmp);
    if (!rv) return false;
    double r;
    if (out.IsReal() && rv->IsReal() && RealBinary(n->b, out.Real(), rv->Real(), r)) {
        out.SetReal(r);
        return true;
    }
    return BinaryOp(m_code, n->pos, n->b, out, *rv);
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
[[gnu::always_inline]] bool EvalArguments(const XNode* n, RValue* block) {
    for (const XNode *const *a = n->list.data(), *const *end = a + n->list.size(); a != end;
         ++a, ++block) {
        const XNode* e = *a;
        if (e->op == XOp::Const)
            *block = e->k;
        else if (!EvalInto(e, *block))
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

// The script's value starts as real 0 (a script without `return`). `run`
// runs the callee's executor: the register engine, which calls scripts from
// its own file, passes one that it can inline.
template <class TRun>
[[gnu::always_inline]] bool RunScriptWith(const CCode& script, int32_t units, RValue& out,
                                          TRun run) {
    out.SetReal(0);
    ClearCodeError();
    if (!TakeStep(script)) return false;
    CDepthScope depth(units);
    CExec callee(*this, script, &out);
    return run(callee) != EResult::Error;
}
[[gnu::always_inline]] bool RunScript(const CCode& script, int32_t units, RValue& out) {
    return RunScriptWith(script, units, out, [](CExec& callee) { return callee.RunProgram(); });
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
