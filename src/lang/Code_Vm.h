// The register engine's instruction set: fixed-size instructions whose
// operands name frame registers, constants or `var` locals, compiled from the
// executable tree (Code_Node) by Code_Compile and run by one dispatch loop in
// Code_Vm. Internal to lang.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lang/Variable_Value.h"

namespace qr {

struct XNode;
struct RCompiled;

/// Operands, as the compiler takes them: a frame register (0 and up) or a
/// `var` local (~slot, negative); constant i is kConstBase + i. Its last pass
/// makes every operand and slot field a byte offset from the frame's register
/// base (FieldKinds says which fields those are): register i at i * 16 (the
/// constants sit in the registers after the working ones, copied there when
/// the unit starts), the value of local s below 0 (LocalOffset), so that the
/// dispatch loop reads any operand with one addition.
constexpr int32_t kConstBase = 1 << 24;
/// A call's destination that is the result holder (or the scratch holder of a
/// `for` header) instead of a register.
constexpr int32_t kHolder = -1;
/// An absent operand (the second index of a one-dimensional element).
constexpr int32_t kNone = INT32_MIN;

// ORDER VOp::Add .. VOp::Ge, AddR .. GeR, AddRR .. GeRR, JumpUnlessEq .. JumpUnlessGe, ForStepEq ..
// ForStepGe,
// JumpUnlessEqR .. JumpUnlessGeR and XOp::Add .. XOp::Ge
#define QR_VM_OPS(X)                                                                               \
    X(End)           /* the unit ends normally */                                                  \
    X(Move)          /* a := V(b); b a register or a constant */                                   \
    X(GetLocal)      /* a := local slot b; an unset local is missing */                            \
    X(GetArg)        /* a := argument b */                                                         \
    X(GetBuiltin)    /* a := self's built-in variable of the node, element at flat register c */   \
    X(GetField)      /* a := user variable b of the owner kind aux (plain, self, other, global) */ \
    X(SetLocal)      /* local slot a := V(b); the holder too with VF_HOLDER */                     \
    X(CompoundLocal) /* local slot a op= V(b) (c: the token); the holder too with VF_HOLDER */     \
    X(SetBuiltin)    /* self's built-in variable of the node := V(b), through the holder */        \
    X(SetField)      /* user variable a of the owner kind aux op= V(b) (c: the token), holder */   \
    X(Owner)  /* register a := the owner V(b) of a variable, as an instance id or owner code */    \
    X(GetVar) /* a := the node's variable of owner register b (kNone: the node's), element at */   \
              /* flat index register c (kNone: 0) */                                               \
    X(SetVar) /* the target's variable of owner register a, element c, op= V(b) (the node's */     \
              /* operator), through the holder */                                                  \
    X(Not)    /* a := op V(b) */                                                                   \
    X(Negate)                                                                                      \
    X(Identity)                                                                                    \
    X(BitNot)                                                                                      \
    X(Add) /* a := V(b) op V(c); a may be a local, assigned as by `=` */                           \
    X(Sub)                                                                                         \
    X(Mul)                                                                                         \
    X(Div)                                                                                         \
    X(IntDiv)                                                                                      \
    X(Mod)                                                                                         \
    X(And)                                                                                         \
    X(Or)                                                                                          \
    X(Xor)                                                                                         \
    X(BitOr)                                                                                       \
    X(BitAnd)                                                                                      \
    X(BitXor)                                                                                      \
    X(Shl)                                                                                         \
    X(Shr)                                                                                         \
    X(Eq)                                                                                          \
    X(Ne)                                                                                          \
    X(Lt)                                                                                          \
    X(Le)                                                                                          \
    X(Gt)                                                                                          \
    X(Ge)                                                                                          \
    X(Jump)         /* go to a */                                                                  \
    X(JumpFalse)    /* go to b unless V(a) is true; a string fails with message c */               \
    X(JumpUnlessEq) /* go to a unless V(b) op V(c) is true; message in the flags */                \
    X(JumpUnlessNe)                                                                                \
    X(JumpUnlessLt)                                                                                \
    X(JumpUnlessLe)                                                                                \
    X(JumpUnlessGt)                                                                                \
    X(JumpUnlessGe)                                                                                \
    X(JumpSame)  /* go to c when V(a) and V(b) are the same value (switch cases) */                \
    X(JumpTable) /* switch on constant real cases: table b, default target c */                    \
    X(ForStepEq) /* a `for` round: local b += V(aux), then while b op V(c) holds go to a, */       \
    X(ForStepNe) /* else past the increment and test that follow, which take anything   */         \
    X(ForStepLt) /* but reals the long way                                              */         \
    X(ForStepLe)                                                                                   \
    X(ForStepGt)                                                                                   \
    X(ForStepGe)                                                                                   \
    X(Index)  /* register a := the flat index of local element [V(b), V(c)] (c = kNone: [V(b)]) */ \
    X(Elem1)  /* a := element V(c) of local slot b; a may be a local, assigned as by `=` */        \
    X(ElemAt) /* a := element at the flat index in register c of local slot b */                   \
    X(Elem2)  /* a := element [V(c), V(aux)] of local slot b (VF_WIDE; else [c, c + 16]) */        \
    X(SetElem1)       /* element V(c) of local slot a := V(b), through the holder */               \
    X(SetElemAt)      /* element at flat index register c of local slot a := V(b) */               \
    X(CompoundElemAt) /* element at flat index register c of local slot a op= V(b) */              \
    X(SetElem2)       /* element [V(c), V(aux)] of local slot a := V(b), through the holder */     \
    X(Step)           /* one loop round of the step budget */                                      \
    X(RepeatInit)     /* register a := the repeat count V(b) */                                    \
    X(RepeatNext)     /* go to b when register a has no rounds left, else take one, and a step */  \
    X(CallBuiltin)    /* a := the node's built-in on registers b .. b + c - 1 */                   \
    X(CallReal)   /* a := built-in aux, which has a real core, of V(b) (and V(c) unless kNone) */  \
    X(CallScript) /* a := the node's script on registers b .. b + c - 1 */                         \
    X(CallExtension) /* a := the node's extension function on registers b .. b + c - 1 */          \
    X(CheckDepth)    /* the node's script call would nest too deeply: fail before its arguments */ \
    X(Return)        /* the holder := V(a); the unit exits */                                      \
    X(Exit)                                                                                        \
    X(Leave)     /* break (a = 0) or continue (a = 1) outside any loop ends the unit */            \
    X(Result)    /* an expression unit's value := V(a); it ends */                                 \
    X(WithBegin) /* self becomes the first instance of the with target V(b); none: go to c */      \
    X(WithNext)  /* self becomes the with's next instance and it goes to a; none: the with ends */ \
    X(WithEnd)   /* the with ends: self and other are again as before it */                        \
    X(Eval)      /* a := the walk's value of the node */                                           \
    X(Run)       /* the walk runs the node; break goes to a, continue to b (-1: the unit's) */     \
    X(AddR)      /* Add .. Ge on operands known to be reals: no type tests */                      \
    X(SubR)                                                                                        \
    X(MulR)                                                                                        \
    X(DivR)                                                                                        \
    X(IntDivR)                                                                                     \
    X(ModR)                                                                                        \
    X(AndR)                                                                                        \
    X(OrR)                                                                                         \
    X(XorR)                                                                                        \
    X(BitOrR)                                                                                      \
    X(BitAndR)                                                                                     \
    X(BitXorR)                                                                                     \
    X(ShlR)                                                                                        \
    X(ShrR)                                                                                        \
    X(EqR)                                                                                         \
    X(NeR)                                                                                         \
    X(LtR)                                                                                         \
    X(LeR)                                                                                         \
    X(GtR)                                                                                         \
    X(GeR)                                                                                         \
    X(JumpUnlessEqR) /* JumpUnlessEq .. Ge on operands known to be reals */                        \
    X(JumpUnlessNeR)                                                                               \
    X(JumpUnlessLtR)                                                                               \
    X(JumpUnlessLeR)                                                                               \
    X(JumpUnlessGtR)                                                                               \
    X(JumpUnlessGeR)                                                                               \
    X(AddRR) /* AddR .. GeR whose destination holds a real for certain: a plain store */           \
    X(SubRR)                                                                                       \
    X(MulRR)                                                                                       \
    X(DivRR)                                                                                       \
    X(IntDivRR)                                                                                    \
    X(ModRR)                                                                                       \
    X(AndRR)                                                                                       \
    X(OrRR)                                                                                        \
    X(XorRR)                                                                                       \
    X(BitOrRR)                                                                                     \
    X(BitAndRR)                                                                                    \
    X(BitXorRR)                                                                                    \
    X(ShlRR)                                                                                       \
    X(ShrRR)                                                                                       \
    X(EqRR)                                                                                        \
    X(NeRR)                                                                                        \
    X(LtRR)                                                                                        \
    X(LeRR)                                                                                        \
    X(GtRR)                                                                                        \
    X(GeRR)

enum class VOp : uint8_t {
#define QR_VM_ENUM(name) name,
    QR_VM_OPS(QR_VM_ENUM)
#undef QR_VM_ENUM
        Count_
};

/// Flags of an instruction.
enum : uint8_t {
    VF_SCRATCH = 1,  // a `for` header statement: the scratch holder stands for the holder
    VF_BOOLEAN = 2,  // a condition failing on a string says "Boolean expression expected"
    VF_INVERT = 4,   // a conditional jump goes when the condition is true
    VF_STEP = 8,     // a loop's compare-and-jump takes the round's step first; its node is
                     // the loop, whose condition is the comparison
    VF_HOLDER = 16,  // an assignment whose value the holder (or scratch holder) takes
    VF_WIDE = 32,    // Elem2: its column is the operand in aux
};
inline bool IsForStep(VOp op) {
    return op >= VOp::ForStepEq && op <= VOp::ForStepGe;
}

struct RVInstr {
    VOp op = VOp::End;
    uint8_t flags = 0;
    int16_t aux = 0;  // the owner kind of GetField and SetField; CallReal's function
    int32_t a = 0, b = 0, c = 0;
};
static_assert(sizeof(RVInstr) == 16);

/// What an instruction's field holds: a number (a target, a count, an id, a
/// token, a table), an operand (a register, a constant or a local; kNone
/// passes), a register (kNone and kHolder pass) or a local's slot.
enum class EField : uint8_t { Number, Operand, Register, Slot };
struct RFieldKinds {
    EField a, b, c;
};
RFieldKinds FieldKinds(VOp op);

/// A jump table of a `switch` whose cases are distinct integral reals: the
/// targets of the values lo .. lo + targets.size() - 1.
struct RVTable {
    int64_t lo = 0;
    std::vector<int32_t> targets;
};

/// Code without calls (instructions from .. to - 1) that runs before a check
/// the walk makes first: an error there becomes the check's when the check fails.
/// `node` is an element whose column that code is (its row in register
/// `row`), or a script call whose arguments it is (the call would nest too
/// deeply). Code that calls runs after a check of its own instead.
struct RVGuard {
    int32_t from = 0, to = 0, row = kNone;  // an operand; kNone: a call's depth
    const XNode* node = nullptr;
    int32_t index = 1;  // the child of `node` that computes `row`
};

/// A unit's compiled form. `nodes[i]` is the tree node instruction i stands
/// for: its position, operator, call target or built-in variable.
struct RVmCode {
    std::vector<RVInstr> code;
    std::vector<const XNode*> nodes;
    std::vector<RValue> constants;
    std::vector<RVTable> tables;
    std::vector<RVGuard> guards;  // inner columns before outer ones
    // Per instruction: where a variable store last had the variable the
    // instruction names (the instances of one object make theirs in one order).
    mutable std::vector<int32_t> hints;
    int32_t registers = 0;  // the working registers; the constants follow them
    int32_t locals = 0;     // the `var` locals, whose slots sit below the registers
    // A new frame's registers as they start: the working ones real 0, then the
    // constants; `strings` lists those that hold a string (counted when copied).
    std::vector<RValue> frame;
    std::vector<int32_t> strings;
    int32_t values = 0;     // frame.size()
    size_t frameBytes = 0;  // the locals' slots and the registers
};

/// Compiles the executable tree of `x`.
std::unique_ptr<RVmCode> CompileVm(const RCompiled& x);

/// Turns arithmetic and comparisons whose operands are reals for certain into
/// their forms without type tests (Code_Facts). Operands as the compiler takes them.
void ChooseRealForms(RVmCode& vm, int32_t locals);
/// Clears VF_HOLDER where no path reads the holder before it is set again.
void DropDeadHolderWrites(RVmCode& vm);

/// The compiled code as text, one instruction a line (tests and debugging).
std::string DumpVm(const RVmCode& vm);

}  // namespace qr
