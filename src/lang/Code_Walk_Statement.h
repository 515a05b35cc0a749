// Members of the walk's executor CExec: the statements (their dispatch, blocks, calls, `if`,
// `return`).
// A piece of the class body: Code_Walk.h includes it inside `class CExec`;
// nothing else includes it.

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

EResult If(const XNode* n) {
    int c = Condition(n->c[0], "Expression expected");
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
    if (!slot.IsSet()) {
        slot.var.value.SetReal(0);
    }
    return slot.var;
}
