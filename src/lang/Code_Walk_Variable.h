// Members of the walk's executor CExec: variables (locals, instances' variables, built-in
// variables) and assignment.
// A piece of the class body: Code_Walk.h includes it inside `class CExec`;
// nothing else includes it.

// ---- variables

CVariableList& SelfVars() {
    // The list is looked up on first use and the pointer kept. Nothing here ties it to m_self, so
    // code that points m_self at another instance must clear m_selfVars, or reads and writes go on
    // reaching the former instance's variables.
    if (!m_selfVars) m_selfVars = &m_world.Variables(m_self);
    return *m_selfVars;
}

// A variable already resolved to a place: whose it is, which one, and which element. Compound
// assignment reads and writes through the same RRef, so owner and index expressions run once per
// statement.
struct RRef {
    int32_t owner;
    int32_t id;
    int64_t flat;
};

// Yields one index in 0..31999, or false with the error raised. The short way through Operand
// reports nothing: a value out of range falls through to the general evaluation below, which picks
// the message.
bool Index(const XNode* n, int64_t& out) {
    double d;
    if (Operand(n, d)) {
        int64_t i = RealToInt64(d);
        if (i >= 0 && i < kArrayRowSize) {
            out = i;
            return true;
        }
    }
    RValue tmp;
    const RValue* v = EvalRef(n, tmp);
    if (!v) return false;
    if (v->IsString()) return FailB(n->pos, "Wrong type of array index");
    int64_t i = RealToInt64(v->Real());
    if (i < 0) return FailB(n->pos, "Negative array index");
    if (i >= kArrayRowSize) return FailB(n->pos, "Array index >= 32000");
    out = i;
    return true;
}

// Folds up to two indices into one number, row first: `a[2, 5]` gives 2 * 32000 + 5 = 64005. A
// plain `a` is element 0, and `a[5]` is the same element as `a[0, 5]`. Index keeps the second
// index below the row size, so rows cannot overlap.
bool Flat(const XNode* n, int64_t& flat) {
    flat = 0;
    if (n->indices == 0) return true;
    if (!Index(n->c[1], flat)) return false;
    if (n->indices == 1) return true;
    int64_t j;
    if (!Index(n->c[2], j)) return false;
    flat = flat * kArrayRowSize + j;
    return true;
}

bool Reference(const XNode* n, RRef& ref) {
    ref.id = n->a;
    ref.owner = n->b;
    // An owner known only at run time is evaluated here, before the indices, and must be a real.
    // Any other node carries its owner in n->b.
    if (n->op == XOp::Var && n->b == kDynamicOwner) {
        RValue tmp;
        const RValue* v = EvalRef(n->c[0], tmp);
        if (!v) return false;
        if (v->IsString()) return FailB(n->c[0]->pos, "Wrong type of variable index");
        ref.owner = RealToInt32(v->Real());
    }
    return Flat(n, ref.flat);
}

// Decides what an absent variable means: real 0 and true under the setting, otherwise an error and
// false. Element 0 gets the short message, since flat alone cannot tell `a` from `a[0]`.
bool Missing(const XNode* n, int64_t flat, RValue& out) {
    if (GameSettings().UninitializedAsZero) {
        out.SetReal(0);
        return true;
    }
    std::string message = "Unknown variable " + VariableName(n->a);
    if (flat != 0) message += " or array index out of bounds";
    return FailB(n->pos, message);
}

// False means "not found" and raises no message of its own; ReadRef passes that on to Missing. Ids
// below kBuiltinVariableLimit never reach the instance's list, even those past the last built-in.
bool ReadInstance(CInstance* inst, int32_t id, int64_t flat, RValue& out) {
    if (!inst) return false;
    if (id < kBuiltinVariableLimit) {
        if (id >= BuiltinVarCount()) return false;
        return BuiltinVarGetter(id)(inst, flat, out);
    }
    return m_world.Variables(inst).GetVar(id, flat, out);
}

// A read through an owner takes the first instance not destroyed, while WriteMany writes to every
// such one. From 100000 up the number is a single instance's id; lower ones are collected.
CInstance* FirstOf(int32_t owner) {
    if (owner >= 100000) {
        CInstance* inst = m_world.FindById(owner);
        return inst && !m_world.IsDestroyed(inst) ? inst : nullptr;
    }
    if (owner < kOwnerAll) return nullptr;
    std::vector<CInstance*> all;
    m_world.Collect(owner, all);
    for (CInstance* inst : all)
        if (!m_world.IsDestroyed(inst)) return inst;
    return nullptr;
}

// Finds a local by id: first among the code's own slots, then in m_extraLocals, which exists only
// after the first write to a local without a slot. With create false, an unset slot counts as
// absent, so a read never brings a variable into being.
RVariable* LocalById(int32_t id, bool create) {
    for (size_t s = 0; s < m_x.localIds.size(); ++s) {
        if (m_x.localIds[s] != id) continue;
        if (!m_locals[s].IsSet() && !create) return nullptr;
        return &MarkSet(m_locals[s]);
    }
    if (!m_extraLocals) {
        if (!create) return nullptr;
        m_extraLocals = std::make_unique<CVariableList>();
    }
    return create ? &m_extraLocals->FindOrAdd(id) : m_extraLocals->Find(id);
}

bool ReadRef(const XNode* n, const RRef& r, RValue& out) {
    bool found = false;
    switch (r.owner) {
        case kOwnerPlain:
            found = IsGlobalVar(r.id) ? GetGlobal(r.id, r.flat, out)
                                      : ReadInstance(m_self, r.id, r.flat, out);
            break;
        case kOwnerSelf:
            found = ReadInstance(m_self, r.id, r.flat, out);
            break;
        case kOwnerOther:
            found = ReadInstance(m_other, r.id, r.flat, out);
            break;
        case kOwnerGlobal:
            found = GetGlobal(r.id, r.flat, out);
            break;
        case kOwnerLocal: {
            RVariable* v = LocalById(r.id, false);
            const RValue* e = v ? v->Element(r.flat) : nullptr;
            if (e) out = *e;
            found = e != nullptr;
            break;
        }
        case kOwnerNoone:
            break;
        default:
            found = ReadInstance(FirstOf(r.owner), r.id, r.flat, out);
            break;
    }
    return found || Missing(n, r.flat, out);
}

bool ReadVar(const XNode* n, RValue& out) {
    RRef r;
    return Reference(n, r) && ReadRef(n, r, out);
}

bool WriteInstance(CInstance* inst, int32_t id, int64_t flat, const RValue& v) {
    if (id < kBuiltinVariableLimit) {
        TVarSetter set = id < BuiltinVarCount() ? BuiltinVarSetter(id) : nullptr;
        return set && set(inst, flat, v);
    }
    m_world.Variables(inst).SetVar(id, flat, v);
    return true;
}

// Finding no instance to write to counts as success, so assigning through an owner without live
// instances raises no error.
bool WriteMany(int32_t owner, int32_t id, int64_t flat, const RValue& v) {
    if (owner >= 100000) {
        CInstance* inst = m_world.FindById(owner);
        if (!inst || m_world.IsDestroyed(inst)) return true;
        return WriteInstance(inst, id, flat, v);
    }
    if (owner < kOwnerAll) return true;
    std::vector<CInstance*> all;
    m_world.Collect(owner, all);
    bool ok = true;
    for (CInstance* inst : all)
        if (!m_world.IsDestroyed(inst)) ok = WriteInstance(inst, id, flat, v);
    return ok;
}

bool WriteRef(const RRef& r, const RValue& v) {
    switch (r.owner) {
        case kOwnerPlain:
            if (IsGlobalVar(r.id)) {
                SetGlobal(r.id, r.flat, v);
                return true;
            }
            return WriteInstance(m_self, r.id, r.flat, v);
        case kOwnerSelf:
            return WriteInstance(m_self, r.id, r.flat, v);
        case kOwnerOther:
            return WriteInstance(m_other, r.id, r.flat, v);
        case kOwnerLocal:
            LocalById(r.id, true)->ElementForWrite(r.flat) = v;
            return true;
        case kOwnerGlobal:
            SetGlobal(r.id, r.flat, v);
            return true;
        case kOwnerNoone:
            return false;
        default:
            return WriteMany(r.owner, r.id, r.flat, v);
    }
}

// ---- assignment

EResult Assign(const XNode* n) {
    const XNode* t = n->c[0];
    // For a local, t->b is its slot number. This test must precede the one for array locals below,
    // which no longer looks at the indices.
    if (t->op == XOp::Local && t->indices == 0) return AssignLocal(n, m_locals[size_t(t->b)]);
    if (t->op == XOp::Builtin && t->indices == 0) return AssignBuiltin(n, t);
    if (t->op == XOp::Local) return AssignElement(n, m_locals[size_t(t->b)]);
    return AssignGeneral(n, t);
}

EResult AssignGeneral(const XNode* n, const XNode* t) {
    RRef r;
    if (t->op == XOp::Arg) {
        r = {kOwnerSelf, t->a, 0};
    } else if (!Reference(t, r)) {
        return EResult::Error;
    }
    RValue& h = *m_holder;
    if (n->b == TK_ASSIGN) {
        if (!EvalInto(n->c[1], h)) return EResult::Error;
    } else {
        RValue tmp;
        const RValue* v = EvalRef(n->c[1], tmp);
        if (!v) return EResult::Error;
        RValue current;
        // The current value is read only after the right side has run. If x is 1 and `x += f()`
        // calls an f that sets x to 5 and returns 2, the result is 7.
        if (!ReadRef(t, r, current)) return EResult::Error;
        if (!Compound(n, current, *v)) return EResult::Error;
        h = std::move(current);
    }
    if (!WriteRef(r, h)) return Fail(n->pos, "Cannot assign to the variable");
    return EResult::Normal;
}

// `x op= value` on one of self's built-in variables: getter and setter are
// known. Reals take the short way; anything else the general one. A value
// that is itself a built-in variable of self (`x += hspeed`) is read at once.
EResult AssignBuiltin(const XNode* n, const XNode* t) {
    RValue& h = *m_holder;
    if (n->b == TK_ASSIGN) {
        if (!EvalInto(n->c[1], h)) return EResult::Error;
    } else {
        double d;
        RValue current;
        const XNode* v = n->c[1];
        // d goes in as the right operand and comes out of RealCompound as the result. Nothing is
        // stored until every test has passed, so the general way can start over from the untouched
        // variable.
        if (!(v->op == XOp::Builtin && v->indices == 0 ? BuiltinReal(v->a, d) : Operand(v, d)) ||
            !t->getter(m_self, 0, current) || current.IsString() ||
            !RealCompound(n->b, current.Real(), d))
            return AssignGeneral(n, t);
        h.SetReal(d);
    }
    if (!t->setter || !t->setter(m_self, 0, h))
        return Fail(n->pos, "Cannot assign to the variable");
    return EResult::Normal;
}

// `a[i] op= value` on a local array: the slot is known, only the element is found.
EResult AssignElement(const XNode* n, RLocalSlot& slot) {
    const XNode* t = n->c[0];
    int64_t flat;
    if (!Flat(t, flat)) return EResult::Error;
    RValue& h = *m_holder;
    double d;
    if (n->b == TK_ASSIGN && Operand(n->c[1], d)) {
        h.SetReal(d);
    } else if (n->b == TK_ASSIGN) {
        if (!EvalInto(n->c[1], h)) return EResult::Error;
    } else {
        RValue tmp;
        const RValue* v = EvalRef(n->c[1], tmp);
        if (!v) return EResult::Error;
        // An unset slot and a missing element are treated alike: Missing supplies 0 or fails.
        const RValue* e = slot.IsSet() ? slot.var.Element(flat) : nullptr;
        RValue current;
        if (e)
            current = *e;
        else if (!Missing(t, flat, current))
            return EResult::Error;
        if (!Compound(n, current, *v)) return EResult::Error;
        h = std::move(current);
    }
    // The slot is marked set only here, after all that can fail, so a failed statement does not
    // create the array.
    MarkSet(slot).ElementForWrite(flat) = h;
    return EResult::Normal;
}

EResult AssignLocal(const XNode* n, RLocalSlot& slot) {
    RValue& h = *m_holder;
    double d;
    const XNode* value = n->c[1];
    if (Operand(value, d)) {
        if (n->b == TK_ASSIGN) {
            slot.var.value.SetReal(d);
            h.SetReal(d);
            return EResult::Normal;
        }
        RValue& cur = slot.var.value;
        // An unset local does not qualify, because Missing below must decide whether it may start
        // from 0.
        if (slot.IsSet() && cur.IsReal() && RealCompound(n->b, cur.Real(), d)) {
            cur.SetReal(d);
            h.SetReal(d);
            return EResult::Normal;
        }
    }
    if (n->b == TK_ASSIGN) {
        // Evaluating into the holder first lets the right side still read the old value, and a
        // failure leaves the variable as it was.
        if (!Eval(n->c[1], h)) return EResult::Error;
    } else {
        RValue tmp;
        const RValue* v = EvalRef(n->c[1], tmp);
        if (!v) return EResult::Error;
        // Under the setting, `x += 3` on an unset x starts from 0 and gives 3; otherwise it stops
        // with "Unknown variable".
        if (!slot.IsSet()) {
            RValue zero;
            if (!Missing(n->c[0], 0, zero)) return EResult::Error;
            slot.var.value = zero;
        }
        RValue& cur = slot.var.value;
        d = v->Real();
        // A string's Real() is no usable operand, so both sides must be reals before d counts; all
        // other cases go to CompoundInPlace, which takes *v itself.
        if (cur.IsReal() && v->IsReal() && RealCompound(n->b, cur.Real(), d)) {
            cur.SetReal(d);
        } else if (!CompoundInPlace(n, cur, *v, h)) {
            return EResult::Error;
        }
        h = cur;
        return EResult::Normal;
    }
    slot.var.value = h;
    return EResult::Normal;
}

// Compound on the variable's own value, which an operator leaves as it was
// when it fails. The holder lets go of a text it shares with the value
// first (and takes it back on failure), so `s += t` can grow s in place.
bool CompoundInPlace(const XNode* n, RValue& value, const RValue& right, RValue& holder) {
    // The holder may still share the text after an earlier `h = cur` in AssignLocal. When it
    // doesn't, there is nothing to release.
    if (!holder.SameText(value)) return Compound(n, value, right);
    holder.SetReal(0);
    if (Compound(n, value, right)) return true;
    holder = value;
    return false;
}

// left is both the first operand and the place of the result; the operator comes from the
// assignment token in n->b.
bool Compound(const XNode* n, RValue& left, const RValue& right) {
    return BinaryOp(m_code, n->pos, CompoundOperator(n->b), left, right);
}
