// Members of the walk's executor CExec: loops compiled whole (regions), with their
// frame cells and row caches.
// A piece of the class body: Code_Walk.h includes it inside `class CExec`;
// nothing else includes it.

// A loop compiled whole. Any instruction that cannot go on with reals hands
// its statement or condition to the walk, which decides what happens next;
// assignment values reach the holder as the walk would leave them. The
// region's plain locals live in its frame while it runs, and go back to
// their slots whenever the walk takes a turn or the region ends.
// Each instruction kind ends in a dispatch of its own: the compiler must not
// merge those tails into one shared indirect jump.
[[gnu::optimize("no-crossjumping", "no-gcse")]] EResult Region(const XNode* n) {
    // ORDER NOp: one indirect jump per instruction kind, so that each is
    // predicted on its own.
    static const void* const kLabels[] = {&&Move,
                                          &&Other,
                                          &&Other,
                                          &&Other,  // Move .. BitNot
                                          &&Add,
                                          &&Sub,
                                          &&Mul,
                                          &&Div,
                                          &&IntDiv,
                                          &&Mod,
                                          &&And,
                                          &&Or,  // Add .. Or
                                          &&Other,
                                          &&Other,
                                          &&Other,
                                          &&Other,
                                          &&Other,
                                          &&Other,  // Xor .. Shr
                                          &&Eq,
                                          &&Ne,
                                          &&Lt,
                                          &&Le,
                                          &&Gt,
                                          &&Ge,  // comparisons
                                          &&Other,
                                          &&Other,
                                          &&LoadElem,
                                          &&Other,
                                          &&CallReal,
                                          &&Other,  // LoadVar .. BuiltinOp
                                          &&Stores,
                                          &&Stores,
                                          &&Stores,
                                          &&PutElem,
                                          &&AddElem,  // Flat .. AddElem
                                          &&Jump,
                                          &&JumpStep,
                                          &&JumpFalse,  // jumps
                                          &&JumpUnlessEq,
                                          &&JumpUnlessNe,
                                          &&JumpUnlessLt,
                                          &&JumpUnlessLe,
                                          &&JumpUnlessGt,
                                          &&JumpUnlessGe,
                                          &&LoopStep,
                                          &&RepeatNext,
                                          &&ForLt,
                                          &&ForLe,
                                          &&ForGt,
                                          &&ForGe,
                                          &&ForNe,
                                          &&Walk,
                                          &&End,
                                          &&MoveC,
                                          &&AddC,
                                          &&SubC,
                                          &&MulC,
                                          &&DivC,
                                          &&IntDivC,
                                          &&ModC,  // whole cells
                                          &&EqC,
                                          &&NeC,
                                          &&LtC,
                                          &&LeC,
                                          &&GtC,
                                          &&GeC,
                                          &&JumpUnlessEqC,
                                          &&JumpUnlessNeC,
                                          &&JumpUnlessLtC,
                                          &&JumpUnlessLeC,
                                          &&JumpUnlessGtC,
                                          &&JumpUnlessGeC,
                                          &&LoadRow0,
                                          &&AddRow0,
                                          &&PutRow0};
    static_assert(std::size(kLabels) == size_t(NOp::Count_));
    const NInstr* const code = &m_x.num[n->numStart];
    const RFrameLocals locals{m_x.regionLocals.data() + n->a, n->b};
    double f[kRegionCells];
    f[kZeroCell] = -0.0;
    LoadLocals(f, locals, kAllLocals);
    std::copy_n(m_x.regionConsts.data() + n->constStart, n->constCount, f + kFirstConstCell);
    RRowCache rows[kRowCaches];
    ForgetRows(rows, n->rowCaches);
    // held[1]: the value the holder takes, the sentinel while there is none;
    // held[0] takes the values of the instructions that are not held.
    double held[2] = {0, std::bit_cast<double>(kNotRealBits)};
    double scratch = 0, a, b, v;
    double w;  // what helpers give back: `v` stays out of memory
    // The step budget lives in a register while the region runs; the walk's
    // turns and the exits see it in g_steps.
    int64_t steps = g_steps;
    if (!code->handler)
        for (uint32_t i = 0; i < n->numCount; ++i) code[i].handler = kLabels[size_t(code[i].op)];
    const NInstr* p = code;
#define QR_NEXT() goto * p->handler
#define QR_GO(PC)        \
    do {                 \
        p = code + (PC); \
        QR_NEXT();       \
    } while (0)
#define QR_FETCH(O, V)         \
    V = f[(O).x];              \
    if (NotReal(V)) goto Walk; \
    V += (O).k
#define QR_OPERANDS()  \
    QR_FETCH(p->l, a); \
    QR_FETCH(p->r, b)
// The whole-cell forms: the cells as they are.
#define QR_WHOLE() \
    a = f[p->l.x]; \
    b = f[p->r.x]; \
    if (NotReal(a) || NotReal(b)) goto Walk
#define QR_ARITH_WITH(OP, FETCH, OK, VALUE) \
    OP:                                     \
    FETCH;                                  \
    if (!(OK)) goto Walk;                   \
    v = (VALUE);                            \
    f[p->dst] = v;                          \
    held[p->hold] = v;                      \
    ++p;                                    \
    QR_NEXT();
#define QR_ARITH(OP, OK, VALUE) QR_ARITH_WITH(OP, QR_OPERANDS(), OK, VALUE)
#define QR_JUMP_UNLESS_WITH(OP, FETCH, TEST) \
    OP:                                      \
    FETCH;                                   \
    if (TEST) {                              \
        ++p;                                 \
        QR_NEXT();                           \
    }                                        \
    QR_GO(p->a);
#define QR_JUMP_UNLESS(OP, TEST) QR_JUMP_UNLESS_WITH(OP, QR_OPERANDS(), TEST)
#define QR_FOR(OP, TEST)             \
    OP:                              \
    a = f[p->dst];                   \
    if (NotReal(a)) goto Walk;       \
    a += p->r.k;                     \
    f[p->dst] = a;                   \
    if (--steps < 0) goto StepLimit; \
    b = f[p->l.x];                   \
    if (NotReal(b)) QR_GO(p->r.x);   \
    b += p->l.k;                     \
    if (TEST) QR_GO(p->a);           \
    p += 2;                          \
    QR_NEXT();
    QR_NEXT();
    QR_ARITH(Move, true, a)
    QR_ARITH(Add, true, a + b)
    QR_ARITH(Sub, true, a - b)
    QR_ARITH(Mul, true, a * b)
    QR_ARITH(Div, b != 0, a / b)
    QR_ARITH(Mod, b != 0, IntMod(a, b))
    QR_ARITH(IntDiv, b != 0, IntDiv(a, b))
    QR_ARITH(And, true, Truth(a) && Truth(b))
    QR_ARITH(Or, true, Truth(a) || Truth(b))
    QR_ARITH(Eq, true, RealEq(a, b))
    QR_ARITH(Ne, true, RealNe(a, b))
    QR_ARITH(Lt, true, RealLt(a, b))
    QR_ARITH(Le, true, RealLe(a, b))
    QR_ARITH(Gt, true, RealGt(a, b))
    QR_ARITH(Ge, true, RealGe(a, b))
    QR_ARITH(Other, Compute(*p, a, b, w), w)
    QR_ARITH(CallReal, CallCore(*p, a, b, w), w)
    QR_ARITH(LoadElem, ElementAt(p, a, b, rows, w), w)
    QR_ARITH(AddElem, ElementAt(p, a, b, rows, w) && !NotReal(f[p->pos]), f[p->pos] + w)
    QR_JUMP_UNLESS(JumpUnlessEq, RealEq(a, b))
    QR_JUMP_UNLESS(JumpUnlessNe, RealNe(a, b))
    QR_JUMP_UNLESS(JumpUnlessLt, RealLt(a, b))
    QR_JUMP_UNLESS(JumpUnlessLe, RealLe(a, b))
    QR_JUMP_UNLESS(JumpUnlessGt, RealGt(a, b))
    QR_JUMP_UNLESS(JumpUnlessGe, RealGe(a, b))
    QR_JUMP_UNLESS(JumpFalse, Truth(a))
    QR_FOR(ForLt, RealLt(a, b))
    QR_FOR(ForLe, RealLe(a, b))
    QR_FOR(ForGt, RealGt(a, b))
    QR_FOR(ForGe, RealGe(a, b))
    QR_FOR(ForNe, RealNe(a, b))
    QR_ARITH_WITH(MoveC, QR_WHOLE(), true, a)
    QR_ARITH_WITH(AddC, QR_WHOLE(), true, a + b)
    QR_ARITH_WITH(SubC, QR_WHOLE(), true, a - b)
    QR_ARITH_WITH(MulC, QR_WHOLE(), true, a * b)
    QR_ARITH_WITH(DivC, QR_WHOLE(), b != 0, a / b)
    QR_ARITH_WITH(ModC, QR_WHOLE(), b != 0, IntMod(a, b))
    QR_ARITH_WITH(IntDivC, QR_WHOLE(), b != 0, IntDiv(a, b))
    QR_ARITH_WITH(EqC, QR_WHOLE(), true, RealEq(a, b))
    QR_ARITH_WITH(NeC, QR_WHOLE(), true, RealNe(a, b))
    QR_ARITH_WITH(LtC, QR_WHOLE(), true, RealLt(a, b))
    QR_ARITH_WITH(LeC, QR_WHOLE(), true, RealLe(a, b))
    QR_ARITH_WITH(GtC, QR_WHOLE(), true, RealGt(a, b))
    QR_ARITH_WITH(GeC, QR_WHOLE(), true, RealGe(a, b))
    QR_JUMP_UNLESS_WITH(JumpUnlessEqC, QR_WHOLE(), RealEq(a, b))
    QR_JUMP_UNLESS_WITH(JumpUnlessNeC, QR_WHOLE(), RealNe(a, b))
    QR_JUMP_UNLESS_WITH(JumpUnlessLtC, QR_WHOLE(), RealLt(a, b))
    QR_JUMP_UNLESS_WITH(JumpUnlessLeC, QR_WHOLE(), RealLe(a, b))
    QR_JUMP_UNLESS_WITH(JumpUnlessGtC, QR_WHOLE(), RealGt(a, b))
    QR_JUMP_UNLESS_WITH(JumpUnlessGeC, QR_WHOLE(), RealGe(a, b))
    // Row 0: only the column (operand r) is converted; the row is at hand
    // (and never cached: growing it forgets nothing).
    QR_ARITH_WITH(LoadRow0, QR_FETCH(p->r, b), Row0At(m_locals[size_t(p->a)].var, b, w), w)
    QR_ARITH_WITH(AddRow0, QR_FETCH(p->r, b),
                  Row0At(m_locals[size_t(p->a)].var, b, w) && !NotReal(f[p->pos]), f[p->pos] + w)
PutRow0 : {
    v = f[p->dst];
    if (NotReal(v)) goto Walk;
    QR_FETCH(p->r, b);
    int64_t j = RealToInt64(b);
    if (uint64_t(j) >= uint64_t(kArrayRowSize)) goto Walk;
    MarkSet(m_locals[size_t(p->a)]).AtForWrite(0, size_t(j)).SetReal(v);
    held[p->hold] = v;
    ++p;
    QR_NEXT();
}
Stores:  // Flat, Store and StoreElem: the forms of runs, which regions no longer emit
    QR_OPERANDS();
    if (!Store(p, a, b, f, p->scratch ? scratch : held[1])) goto Walk;
    ++p;
    QR_NEXT();
PutElem : {
    v = f[p->dst];
    if (NotReal(v)) goto Walk;
    QR_OPERANDS();
    if (!PutElement(p, a, b, v, rows)) goto Walk;
    held[p->hold] = v;
    ++p;
    QR_NEXT();
}
Jump:
    QR_GO(p->a);
JumpStep:
    if (--steps < 0) goto StepLimit;
    QR_GO(p->a);
LoopStep:
    if (--steps < 0) goto StepLimit;
    ++p;
    QR_NEXT();
RepeatNext:
    if (f[p->dst] <= 0) QR_GO(p->a);
    f[p->dst] -= 1;
    ++p;
    QR_NEXT();
Walk : {
    const RFallback& fallback = m_x.fallbacks[size_t(p->fb)];
    StoreLocals(f, locals, fallback.locals);
    Flush(held[1]);
    ForgetRows(rows, n->rowCaches);
    uint32_t pc = uint32_t(p - code);
    g_steps = steps;
    EResult res = Fallback(fallback, f, pc);
    steps = g_steps;
    if (res != EResult::Normal) {
        StoreLocals(f, locals, ~fallback.locals);
        return res;
    }
    LoadLocals(f, locals, fallback.locals);
    QR_GO(pc);
}
StepLimit:
    g_steps = steps;
    StoreLocals(f, locals, kAllLocals);
    Flush(held[1]);
    return Fail(p->pos, kStepLimit);
End:
    g_steps = steps;
    StoreLocals(f, locals, kAllLocals);
    Flush(held[1]);
    return EResult::Normal;
#undef QR_FOR
#undef QR_JUMP_UNLESS
#undef QR_JUMP_UNLESS_WITH
#undef QR_ARITH
#undef QR_ARITH_WITH
#undef QR_WHOLE
#undef QR_OPERANDS
#undef QR_FETCH
#undef QR_GO
#undef QR_NEXT
}

// The slots of a region's frame locals, in cell order.
struct RFrameLocals {
    const int32_t* slots;
    int32_t count;
    uint64_t Mask() const { return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1; }
};

// A row other than 0 (whose column 0 is the plain value) of a region's
// array local, as an element instruction (its `hint`) last found it. A row
// keeps its elements in place until it grows: a write that grows one, and
// every turn of the walk, forget them all.
struct RRowCache {
    double key;  // the row operand's value; NaN for none
    const RVariable* var;
    RValue* data;
    uint64_t size;
};

static void ForgetRows(RRowCache* rows, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        rows[i] = {std::bit_cast<double>(kNotRealBits), nullptr, nullptr, 0};
}

// The element [row, column] of the instruction's array local when its row
// is the one cached, else null. An equal row operand is the same row.
[[gnu::always_inline]] inline RValue* CachedElement(const NInstr* p, double row, double column,
                                                    RRowCache* rows) {
    const RRowCache& c = rows[p->hint];
    if (row != c.key || c.var != &m_locals[size_t(p->a)].var) return nullptr;
    const uint64_t j = uint64_t(RealToInt64(column));
    return j < c.size ? c.data + j : nullptr;
}

void CacheRow(const NInstr* p, double row, int64_t i, RRowCache* rows) {
    RVariable& var = m_locals[size_t(p->a)].var;
    if (i == 0 || !var.HasRow(size_t(i))) return;
    std::vector<RValue>& r = var.rows[size_t(i)];
    rows[p->hint] = {row, &var, r.data(), r.size()};
}

// ElementAt(var, 0, j, d) without a cache: row 0 is found as fast.
[[gnu::always_inline]] static inline bool Row0At(const RVariable& var, double j, double& d) {
    int64_t jj = RealToInt64(j);
    if (uint64_t(jj) >= uint64_t(kArrayRowSize)) return false;
    const RValue* e = var.InRow0(size_t(jj));
    return e && NumValue(*e, d);
}

// The real at [i, j] of a region's array local; false when there is none.
[[gnu::always_inline]] inline bool ElementAt(const NInstr* p, double i, double j, RRowCache* rows,
                                             double& d) {
    if (const RValue* e = CachedElement(p, i, j, rows)) [[likely]]
        return NumValue(*e, d);
    return ElementFound(p, i, j, rows, d);
}

[[gnu::noinline]] bool ElementFound(const NInstr* p, double i, double j, RRowCache* rows,
                                    double& d) {
    int64_t ii = RealToInt64(i), jj = RealToInt64(j);
    if (!InRange(ii, jj)) return false;
    const RValue* e = m_locals[size_t(p->a)].var.At(size_t(ii), size_t(jj));
    if (!e) return false;
    CacheRow(p, i, ii, rows);
    return NumValue(*e, d);
}

// Element [i, j] of a region's array local := v; false when an index is out of range.
[[gnu::always_inline]] inline bool PutElement(const NInstr* p, double i, double j, double v,
                                              RRowCache* rows) {
    if (RValue* e = CachedElement(p, i, j, rows)) [[likely]] {
        e->SetReal(v);
        return true;
    }
    return PutFound(p, i, j, v, rows);
}

[[gnu::noinline]] bool PutFound(const NInstr* p, double i, double j, double v, RRowCache* rows) {
    int64_t ii = RealToInt64(i), jj = RealToInt64(j);
    if (!InRange(ii, jj)) return false;
    RVariable& var = MarkSet(m_locals[size_t(p->a)]);
    if (!var.At(size_t(ii), size_t(jj))) ForgetRows(rows, kRowCaches);  // the write grows a row
    var.AtForWrite(size_t(ii), size_t(jj)).SetReal(v);
    CacheRow(p, i, ii, rows);
    return true;
}

// Both indices within 0 .. kArrayRowSize - 1: negatives are huge unsigned.
static bool InRange(int64_t i, int64_t j) {
    return std::max(uint64_t(i), uint64_t(j)) < uint64_t(kArrayRowSize);
}

static bool NotReal(double d) {
    return std::bit_cast<uint64_t>(d) == kNotRealBits;
}

static constexpr uint64_t kAllLocals = ~uint64_t(0);

// The frame locals of `mask` (bit i: cell kZeroCell + 1 + i) from their slots.
void LoadLocals(double* f, const RFrameLocals& l, uint64_t mask) const {
    for (mask &= l.Mask(); mask; mask &= mask - 1) {
        int i = std::countr_zero(mask);
        const RValue& v = m_locals[size_t(l.slots[i])].var.value;
        f[kZeroCell + 1 + i] = v.IsReal() ? v.Real() : std::bit_cast<double>(kNotRealBits);
    }
}

// A cell still holding the sentinel was never written: its slot is as it was.
void StoreLocals(const double* f, const RFrameLocals& l, uint64_t mask) {
    for (mask &= l.Mask(); mask; mask &= mask - 1) {
        int i = std::countr_zero(mask);
        double d = f[kZeroCell + 1 + i];
        if (NotReal(d)) continue;
        RLocalSlot& slot = m_locals[size_t(l.slots[i])];
        slot.var.value.SetReal(d);
    }
}

void Flush(double& last) {
    if (NotReal(last)) return;
    m_holder->SetReal(last);
    last = std::bit_cast<double>(kNotRealBits);
}

// The walk's turn in a region: sets `pc` to where the region goes on.
EResult Fallback(const RFallback& f, double* r, uint32_t& pc) {
    if (f.kind == FB_CONDITION) {
        int c = Condition(f.node, f.message);
        if (c < 0) return EResult::Error;
        pc = uint32_t(c ? f.next : f.alt);
        return EResult::Normal;
    }
    if (f.kind == FB_REPEAT) {
        RValue tmp;
        const RValue* v = EvalRef(f.node, tmp);
        if (!v) return EResult::Error;
        if (v->IsString()) return Fail(f.node->pos, "Repeat count must be a number");
        r[f.alt] = RealToInt32(v->Real());
        pc = uint32_t(f.next);
        return EResult::Normal;
    }
    EResult res = f.scratch ? RunScratch(f.node) : Run(f.node);
    int32_t to = res == EResult::Normal     ? f.next
                 : res == EResult::Break    ? f.brk
                 : res == EResult::Continue ? f.cont
                                            : -1;
    if (to < 0) return res;
    pc = uint32_t(to);
    return EResult::Normal;
}

// A built-in's real core, out of line as Compute is.
[[gnu::noinline]] static bool CallCore(const NInstr& p, double a, double b, double& d) {
    return RealCoreAt(p.a)(a, b, d);
}

// One arithmetic or load instruction; false abandons.
bool Compute(const NInstr& p, double a, double b, double& d) {
    switch (p.op) {
        case NOp::Move:
            d = a;
            return true;
        case NOp::Not:
            d = a < 0.5 ? 1 : 0;
            return true;
        case NOp::Negate:
            d = -a;
            return true;
        case NOp::BitNot:
            d = double(~RealToInt64(a));
            return true;
        case NOp::LoadVar:
            return VarReal(p, a, b, d);
        case NOp::LoadBuiltin:
            return BuiltinReal(p.a, d);
        case NOp::LoadElem:
            return ElementReal(&p, a, b, d);
        case NOp::LoadArg: {
            bool ok = NumValue(Arguments().Get(p.a), d);
            d += a;
            return ok;
        }
        case NOp::CallReal:
            return RealCoreAt(p.a)(a, b, d);
        case NOp::BuiltinOp:
            return BuiltinOp(p, d);
        default:
            return NumBinary(p.op, a, b, d);
    }
}
