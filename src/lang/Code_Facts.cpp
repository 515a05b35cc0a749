// What the compiler knows of register code before it places operands: which
// locals and registers hold a real for certain at each instruction. Arithmetic
// and comparisons whose operands both do take the forms without type tests.
// The facts only ever say "a real for certain"; anything the analysis cannot
// follow (the walk's turns, owners computed at run time, elements, calls'
// values) is "not known", so a wrong fact can only come from a wrong rule here.
#include <cstdint>
#include <vector>

#include "lang/Code_Node.h"
#include "lang/Code_Token.h"
#include "lang/Code_Vm.h"

namespace qr {

namespace {

// Where control may go after instruction pc (errors aside): every target
// an instruction names, and the next one unless it always jumps or ends.
template <class F>
void Successors(const RVmCode& vm, size_t pc, F&& go) {
    const RVInstr& i = vm.code[pc];
    auto to = [&](int32_t t) {
        if (t >= 0 && size_t(t) < vm.code.size()) go(size_t(t));
    };
    switch (i.op) {
        case VOp::End:
        case VOp::Return:
        case VOp::Exit:
        case VOp::Leave:
        case VOp::Result:
            return;
        case VOp::Jump:
            return to(i.a);
        case VOp::JumpFalse:
        case VOp::RepeatNext:
            to(i.b);
            break;
        case VOp::JumpSame:
        case VOp::WithBegin:
            to(i.c);
            break;
        case VOp::JumpTable:
            for (int32_t t : vm.tables[size_t(i.b)].targets) to(t);
            to(i.c);
            break;
        case VOp::WithNext:
            to(i.a);
            break;
        case VOp::Run:
            to(i.a);
            to(i.b);
            break;
        default:
            if (i.op >= VOp::JumpUnlessEq && i.op <= VOp::JumpUnlessGe) to(i.a);
            if (IsForStep(i.op)) to(i.a), to(int32_t(pc) + 3);  // round, past the long way
            break;
    }
    to(int32_t(pc) + 1);
}

// Above this many instructions times locations the facts are not worked out:
// the code stays correct, only untested forms are not chosen.
constexpr size_t kMaxWork = size_t(1) << 22;

class CFacts {
public:
    CFacts(RVmCode& vm, int32_t locals)
        : m_vm(vm), m_locals(locals), m_size(size_t(locals) + size_t(vm.registers)) {}

    void Specialise() {
        const size_t n = m_vm.code.size();
        if (n == 0 || n * (m_size + 1) > kMaxWork) return;
        // in[i]: what holds at instruction i on every path seen so far
        m_in.assign(n, {});
        m_seen.assign(n, false);
        m_seen[0] = true;
        // At the start the locals are unset and the working registers real 0.
        m_in[0].assign(m_size, 1);
        std::fill(m_in[0].begin(), m_in[0].begin() + m_locals, 0);
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t pc = 0; pc < n; ++pc) {
                if (!m_seen[pc]) continue;
                std::vector<uint8_t> out = m_in[pc];
                Transfer(pc, out);
                Successors(m_vm, pc, [&](size_t to) { changed |= Merge(to, out); });
            }
        }
        for (size_t pc = 0; pc < n; ++pc)
            if (m_seen[pc]) Choose(m_vm.code[pc], m_in[pc]);
    }

private:
    // A location: locals 0 .. L - 1, then the registers; -1 for a constant or none.
    int64_t Loc(int32_t o) const {
        if (o == kNone || o >= kConstBase) return -1;
        return o < 0 ? int64_t(~o) : int64_t(m_locals) + o;
    }
    bool IsReal(const std::vector<uint8_t>& s, int32_t o) const {
        if (o == kNone) return false;
        if (o >= kConstBase) return m_vm.constants[size_t(o - kConstBase)].IsReal();
        return s[size_t(Loc(o))] != 0;
    }
    void Put(std::vector<uint8_t>& s, int32_t o, bool real) const {
        const int64_t l = Loc(o);
        if (l >= 0) s[size_t(l)] = real;
    }
    void ForgetLocals(std::vector<uint8_t>& s) const {
        std::fill(s.begin(), s.begin() + m_locals, 0);
    }

    // What instruction pc leaves in `s`.
    void Transfer(size_t pc, std::vector<uint8_t>& s) const {
        const RVInstr& i = m_vm.code[pc];
        const VOp op = i.op;
        if (op >= VOp::Add && op <= VOp::Ge) {
            // An addition is a real when one side is: a string on the other fails.
            const bool real = op != VOp::Add || IsReal(s, i.b) || IsReal(s, i.c);
            Put(s, i.a, real);
            return;
        }
        switch (op) {
            case VOp::Not:
            case VOp::Negate:
            case VOp::BitNot:
            case VOp::Index:
            case VOp::Owner:
            case VOp::RepeatInit:
            case VOp::RepeatNext:
                Put(s, i.a, true);
                return;
            case VOp::Move:
                Put(s, i.a, IsReal(s, i.b));
                return;
            case VOp::GetLocal:
                Put(s, i.a, IsReal(s, ~i.b));
                return;
            case VOp::SetLocal:
                Put(s, ~i.a, IsReal(s, i.b));
                return;
            case VOp::CompoundLocal:
                // only `+=` can make a string, and only from a string
                Put(s, ~i.a, i.c != TK_ADD_ASSIGN || IsReal(s, i.b));
                return;
            case VOp::SetElem1:
            case VOp::SetElemAt:
            case VOp::CompoundElemAt:
            case VOp::SetElem2:
                Put(s, ~i.a, false);  // element 0 is the local's own value
                return;
            case VOp::SetVar:
            case VOp::Run:
                // `local.name` and the walk may write any local
                ForgetLocals(s);
                return;
            case VOp::CallBuiltin:
            case VOp::CallScript:
            case VOp::CallExtension:
                // the callee may write its arguments
                for (int32_t k = 0; k < i.c; ++k) Put(s, i.b + k, false);
                if (i.a != kHolder) Put(s, i.a, false);
                return;
            case VOp::GetArg:
            case VOp::GetBuiltin:
            case VOp::GetField:
            case VOp::GetVar:
            case VOp::Identity:
            case VOp::Elem1:
            case VOp::ElemAt:
            case VOp::Elem2:
            case VOp::CallReal:
            case VOp::Eval:
                Put(s, i.a, false);
                return;
            default:
                // jumps, steps, with, returns: no location written; a `for`
                // step keeps its local real, or the long way after it runs
                return;
        }
    }

    // Meets `s` with what instruction `to` knows; true when that changed.
    bool Merge(size_t to, const std::vector<uint8_t>& s) {
        if (!m_seen[to]) {
            m_seen[to] = true;
            m_in[to] = s;
            return true;
        }
        bool changed = false;
        for (size_t k = 0; k < m_size; ++k)
            if (m_in[to][k] && !s[k]) {
                m_in[to][k] = 0;
                changed = true;
            }
        return changed;
    }

    void Choose(RVInstr& i, const std::vector<uint8_t>& s) const {
        int shift;
        if (i.op >= VOp::Add && i.op <= VOp::Ge)
            shift = int(VOp::AddR) - int(VOp::Add);
        else if (i.op >= VOp::JumpUnlessEq && i.op <= VOp::JumpUnlessGe)
            shift = int(VOp::JumpUnlessEqR) - int(VOp::JumpUnlessEq);
        else
            return;
        if (!IsReal(s, i.b) || !IsReal(s, i.c)) return;
        const bool binary = i.op <= VOp::Ge;
        i.op = VOp(int(i.op) + shift);
        // a destination that holds a real already takes a plain store
        if (binary && IsReal(s, i.a)) i.op = VOp(int(i.op) + (int(VOp::AddRR) - int(VOp::AddR)));
    }

    RVmCode& m_vm;
    const int32_t m_locals;
    const size_t m_size;
    std::vector<std::vector<uint8_t>> m_in;
    std::vector<bool> m_seen;
};

}  // namespace

void ChooseRealForms(RVmCode& vm, int32_t locals) {
    CFacts(vm, locals).Specialise();
}

// The holder is read where the unit may end (its value is the unit's) and
// where the walk takes a turn; an assignment or a call that sets it hides
// what came before. An error discards it.
void DropDeadHolderWrites(RVmCode& vm) {
    const size_t n = vm.code.size();
    auto reads = [&](const RVInstr& i) {
        return i.op == VOp::End || i.op == VOp::Exit || i.op == VOp::Leave || i.op == VOp::Run ||
               i.op == VOp::Eval;
    };
    auto writes = [&](const RVInstr& i) {
        if (i.flags & VF_SCRATCH) return false;
        if (i.flags & VF_HOLDER) return true;
        const bool call =
            i.op == VOp::CallBuiltin || i.op == VOp::CallScript || i.op == VOp::CallExtension;
        return (call && i.a == kHolder) || i.op == VOp::Return || i.op == VOp::Result;
    };
    // live[pc]: the holder may be read at pc or after it before it is set again
    std::vector<uint8_t> live(n, 0);
    auto after = [&](size_t pc) {
        bool any = false;
        Successors(vm, pc, [&](size_t to) { any |= live[to] != 0; });
        return any;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t pc = n; pc-- > 0;) {
            const RVInstr& i = vm.code[pc];
            const uint8_t v = reads(i) || (!writes(i) && after(pc));
            if (v != live[pc]) {
                live[pc] = v;
                changed = true;
            }
        }
    }
    for (size_t pc = 0; pc < n; ++pc) {
        RVInstr& i = vm.code[pc];
        if ((i.flags & VF_HOLDER) && !after(pc)) i.flags &= uint8_t(~VF_HOLDER);
    }
}

}  // namespace qr
