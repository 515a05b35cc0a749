// Members of the walk's executor CExec: loops, `switch` and `with`.
// A piece of the class body: Code_Walk.h includes it inside `class CExec`;
// nothing else includes it.

// Evaluates a loop condition: 1 true, 0 false, -1 failed.
int Condition(const XNode* n, const char* message) {
    double d;
    // A false here is no error yet: the condition is evaluated again below, which yields the value
    // or reports what went wrong.
    if (Operand(n, d)) return Truth(d) ? 1 : 0;
    RValue tmp;
    const RValue* v = EvalRef(n, tmp);
    if (!v) return -1;
    if (v->IsString()) return Fail(n->pos, message), -1;
    return Truth(v->Real()) ? 1 : 0;
}

// Takes one step from g_steps, the budget that nested loops share. With 2 left, two more calls
// pass and the third fails.
bool Step(const XNode* n) {
    return --g_steps >= 0 || (FailB(n->pos, kStepLimit), false);
}

// The step is charged before the test, so three runs of the body cost four steps, and a loop with
// an empty body still runs into the limit.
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

// Runs the body before the first test and stops once the condition is true. A `continue` in the
// body goes on to that test.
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
    // Reached on errors too: `scratch` dies on return, so m_holder must not keep pointing at it.
    m_holder = saved;
    return r;
}

// Children: 0 start, 1 condition, 2 advance, 3 body. A `continue` in the body still runs the
// advance statement.
EResult For(const XNode* n) {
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

EResult Repeat(const XNode* n) {
    RValue tmp;
    const RValue* v = EvalRef(n->c[0], tmp);
    if (!v) return EResult::Error;
    if (v->IsString()) return Fail(n->c[0]->pos, "Repeat count must be a number");
    // Copied before the first turn, since `v` may point at a local that the body changes. Zero or
    // a negative count runs nothing and costs no step.
    int32_t count = RealToInt32(v->Real());
    for (int32_t i = 0; i < count; ++i) {
        if (!Step(n)) return EResult::Error;
        EResult r = Run(n->c[1]);
        if (r == EResult::Break) return EResult::Normal;
        if (r != EResult::Normal && r != EResult::Continue) return r;
    }
    return EResult::Normal;
}

// Labels and statements are siblings in one list. For case 1, A, case 2, B, default, C and the
// value 2, the match at index 2 sets `start` to 3: B runs, the default label is skipped and C
// runs, unless B breaks.
EResult Switch(const XNode* n) {
    RValue value;
    if (!Eval(n->c[0], value)) return EResult::Error;
    // Past the end, so without a match nothing runs.
    size_t start = n->list.size();
    for (size_t i = 0; i < n->list.size(); ++i) {
        const XNode* s = n->list[i];
        // A default ends the search: case labels after it are not compared.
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
        // `continue` leaves here as well, for the loop around the switch.
        if (r != EResult::Normal) return r;
    }
    return EResult::Normal;
}

// Kinds are not converted: real 1 and string "1" differ. Reals must be exactly equal.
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
            // Swaps the two: the body's self is the old other, and its other the old self.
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
        // A missing or destroyed instance is no error; the body is skipped.
        if (!inst || m_world.IsDestroyed(inst)) return EResult::Normal;
        return Once(WithOne(n->c[1], inst));
    }
    // The targets are gathered before the body first runs, so instances it creates are not
    // visited.
    std::vector<CInstance*> targets;
    if (target >= kOwnerAll) m_world.Collect(target, targets);
    for (CInstance* inst : targets) {
        // An earlier turn of the body may have destroyed this one.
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

// Runs the body with `inst` as self and the previous self as other, then restores both whatever
// the result, so nested `with` blocks unwind correctly.
EResult WithOne(const XNode* body, CInstance* inst) {
    CInstance* savedSelf = m_self;
    CInstance* savedOther = m_other;
    CVariableList* savedVars = m_selfVars;
    m_other = m_self;
    m_self = inst;
    // The list belongs to the previous self and must not serve `inst`.
    m_selfVars = nullptr;
    EResult r = Run(body);
    m_self = savedSelf;
    m_other = savedOther;
    m_selfVars = savedVars;
    return r;
}
