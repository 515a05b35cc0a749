// The executable form of a checked tree: nodes with pre-resolved slots, ids and
// handlers, walked by one hot switch in Code_Exec. Internal to lang.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "lang/Code_Function.h"
#include "lang/Code_Vm.h"
#include "lang/Variable_BuiltIn.h"
#include "lang/Variable_Class.h"
#include "lang/Variable_Value.h"

namespace qr {

enum class XOp : uint8_t {
    // statements
    Block,
    Assign,
    If,
    While,
    Do,
    For,
    Repeat,
    Exit,
    Break,
    Continue,
    With,
    Return,
    Switch,
    Case,
    Default,
    Nop,
    GlobalVar,
    BadStatement,
    NumGroup,  // consecutive local assignments run as one numeric run; list = the statements
    Region,    // a loop compiled whole into numeric code with jumps (numStart, numCount);
               // its frame's locals are regionLocals[a .. a + b)
    // expressions
    Const,
    Local,    // a = slot; c[1], c[2] optional indices
    Plain,    // a = user id, owner -6 (the global store when declared, else self)
    Arg,      // a = argument number, read straight from the argument array
    Builtin,  // a = built-in id, b = owner -6 or -1: self's getter, pre-resolved in `getter`
    Var,      // a = id; b = constant owner, or kDynamicOwner with c[0] the owner
    CallBuiltin,
    CallScript,
    CallExtension,
    Not,
    Negate,
    Identity,
    BitNot,
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    And,
    Or,
    Xor,
    BitOr,
    BitAnd,
    BitXor,
    Shl,
    Shr,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    BadExpression,
};

constexpr int32_t kDynamicOwner = INT32_MIN;

/// The numeric form of a pure expression: a straight run of three-address
/// instructions over a file of real registers. Operands are a register, a
/// plain local slot, an argument or a constant. Any string, missing variable, bad index or
/// zero divisor abandons the run and the caller evaluates the tree instead.
///
/// Regions (whole loops) use one operand form instead: a cell of the region's
/// frame (a register, the constant cell or the copy of a plain local) plus k.
/// Their plain locals live in the frame as reals while the region runs; a local
/// that is not a real is the sentinel there, and every read of the sentinel
/// hands the statement to the walk. `dst` is a cell, so arithmetic writes a
/// local at once.
enum class NOp : uint8_t {
    Move,
    Not,
    Negate,
    BitNot,
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    And,
    Or,
    Xor,
    BitOr,
    BitAnd,
    BitXor,
    Shl,
    Shr,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    LoadVar,      // a = user id of self, or with pos = kOwnerPlain of the global store when
                  // declared; operands l, r: the indices (absent for none, r absent for one)
    LoadBuiltin,  // a = built-in id read through self's getter (flat index 0)
    LoadElem,     // a = local slot; operands l, r: the indices (r absent for one; regions: [0, i])
    LoadArg,      // a = argument number, plus l.k (regions only)
    CallReal,     // the real core of built-in a (RealCoreAt) on l, r; abandons where the core does
    // Runs of one instruction outside regions (`x > room_width`): operator pos
    // (Add .. Ge) on l and r, each self's built-in variable x read through its
    // getter when bit 0 (l) or bit 1 (r) of a is set, else the constant k.
    BuiltinOp,
    Flat,   // dst = the flat index of indices l, r (r absent for one); abandons when out of range
    Store,  // local slot a := l; dst holds the compound operator (an NOp) or Move
    StoreElem,  // element r (a flat index) of local slot a := l, compound as for Store
    PutElem,    // regions: element [l, r] of local slot a := cell dst (a[i] is a[0, i] there)
    AddElem,    // regions: dst := cell pos + element [l, r] of local slot a
    // Region control: `a` is a target relative to the region's first instruction.
    Jump,       // go to a
    JumpStep,   // one loop round of the step budget (error at pos), then go to a
    JumpFalse,  // go to a unless l is true (at least 0.5)
    // go to a unless l compares so with r (the order of Eq .. Ge)
    JumpUnlessEq,
    JumpUnlessNe,
    JumpUnlessLt,
    JumpUnlessLe,
    JumpUnlessGt,
    JumpUnlessGe,
    LoopStep,    // one loop round of the step budget (error at pos)
    RepeatNext,  // register dst counts the rounds left: none left goes to a, else one is taken
    // The step and test of a counted `for` at the end of its round: cell dst += r.k,
    // one round of the step budget (error at pos), then to a (the body) while dst
    // compares so with l, else past the next instruction. A dst that is no real
    // hands the step statement to the walk (fb); a limit that is none goes to
    // r.x, the loop's test.
    ForLt,
    ForLe,
    ForGt,
    ForGe,
    ForNe,
    Tree,  // the walk runs the fallback's statement, condition or repeat count
    End,   // the region's last instruction
    // Region forms chosen once a region is compiled. Whole-cell forms: both
    // operands are cells read as they are (k is -0), so nothing is added.
    MoveC,
    AddC,
    SubC,
    MulC,
    DivC,
    IntDivC,
    ModC,
    EqC,
    NeC,
    LtC,
    LeC,
    GtC,
    GeC,
    JumpUnlessEqC,
    JumpUnlessNeC,
    JumpUnlessLtC,
    JumpUnlessLeC,
    JumpUnlessGtC,
    JumpUnlessGeC,
    // LoadElem, AddElem and PutElem on row 0 (`a[i]`): r is the column, l unused.
    LoadRow0,
    AddRow0,
    PutRow0,
    Count_
};
/// Operand modes; the _OFS ones add k to the local or argument (`i - 1`, `j + 1`).
enum NMode : uint8_t { NM_NONE, NM_REG, NM_LOCAL, NM_CONST, NM_ARG, NM_LOCAL_OFS, NM_ARG_OFS };

struct NOperand {
    NMode mode = NM_NONE;
    int32_t x = 0;  // register, slot or argument number
    double k = 0;   // constant
};

struct NInstr {
    NOp op;
    uint16_t dst;
    int32_t a = 0;
    NOperand l, r;
    bool scratch = false;  // stores of a `for` header: they leave the result holder alone
    bool hold = false;     // regions: dst is a local whose value the result holder takes
    int32_t fb = -1;       // in regions: the fallback that takes over when the instruction abandons
    int32_t pos = 0;  // JumpStep, LoopStep, For*: the loop's position, for the step budget's error
    // LoadVar: where the variable was found last; a region's element instructions:
    // their row cache (below kRowCaches)
    mutable int32_t hint = 0;
    // Regions: where the executor's code for `op` is, set when the region first runs.
    mutable const void* handler = nullptr;
};

/// Region frames: the registers, then the constant cell (-0, which added to k
/// gives k exactly, as adding -0 leaves every real as it is), then the locals,
/// then the region's constants (the operand k is then -0).
constexpr int kZeroCell = 64;
constexpr int kMaxRegionLocals = 64;  // at most 64: fallbacks name them in a 64-bit mask
constexpr int kFirstConstCell = kZeroCell + 1 + kMaxRegionLocals;
constexpr int kMaxRegionConsts = 64;  // further constants stay in k on the constant cell
constexpr int kRegionCells = kFirstConstCell + kMaxRegionConsts;
/// Row caches of a region's element instructions; more instructions share them.
constexpr uint32_t kRowCaches = 32;
/// A signalling NaN no arithmetic makes: a region local that is not a real.
constexpr uint64_t kNotRealBits = 0x7FF0DEAD0000BEEFull;

struct XNode;

/// What the walk does when a region's instruction abandons (or is a Tree).
enum EFallback : uint8_t {
    FB_STATEMENT,  // run `node`; Normal goes on at `next`, Break and Continue at brk and cont
    FB_CONDITION,  // Condition(node, message): true goes on at `next`, false at `alt`
    FB_REPEAT,     // the count `node` into register `alt`, then `next`
};

/// Targets of -1 leave the region with the statement's result instead.
struct RFallback {
    EFallback kind = FB_STATEMENT;
    bool scratch = false;  // a `for` header statement: run with a scratch holder
    const XNode* node = nullptr;
    const char* message = nullptr;
    int32_t next = -1, alt = -1, brk = -1, cont = -1;
    // The region's frame locals `node` names (bit i: cell kZeroCell + 1 + i): only
    // they go to their slots before the walk's turn and come back after it.
    uint64_t locals = ~uint64_t(0);
};

/// Registers a numeric run may use; deeper expressions keep the tree walk.
constexpr int kNumRegisters = 64;
static_assert(kZeroCell == kNumRegisters);

struct XNode {
    XOp op = XOp::BadStatement;
    uint8_t indices = 0;    // variables: number of index expressions (in c[1], c[2])
    bool pure = false;      // an expression without calls: evaluating it changes nothing
    uint32_t numStart = 0;  // its numeric form in RCompiled::num, when numCount > 0
    uint32_t numCount = 0;
    NInstr single{};  // a copy of the numeric form when it is one instruction, read in place
    uint32_t constStart = 0;  // Region: its constants in RCompiled::regionConsts
    uint32_t constCount = 0;
    uint32_t rowCaches = 0;  // Region: the row caches its element instructions use
    int32_t pos = 0;
    int32_t a = 0;
    int32_t b = 0;
    const XNode* c[4] = {};
    TFunctionHandler fn = nullptr;
    /// CallExtension: the package function's QSL code, run as a script (null: a
    /// library function, or none; the extension's call then does it).
    const CCode* code = nullptr;
    TVarGetter getter = nullptr;
    TVarSetter setter = nullptr;  // Builtin: self's setter, null for read-only variables
    RValue k;
    std::vector<const XNode*> list;
};

/// A compiled code unit's executable form.
struct RCompiled {
    std::vector<std::unique_ptr<XNode>> nodes;
    const XNode* root = nullptr;
    bool program = true;
    int32_t depth = 1;                  // deepest nesting of the tree
    std::vector<int32_t> localIds;      // slot -> variable id of the `var` locals
    std::vector<NInstr> num;            // numeric forms of the outermost pure expressions
    std::vector<uint32_t> groupEnds;    // NumGroup: run index after each statement
    std::vector<RFallback> fallbacks;   // of the regions' instructions
    std::vector<int32_t> regionLocals;  // Region: slots a .. a + b - 1 are its frame's locals
    std::vector<double> regionConsts;   // Region: its constant cells' values, from constStart
    std::unique_ptr<RVmCode> vm;        // the register code, when the unit is compiled so
};

/// A shared string that marks a local never written: numeric runs then only
/// test the value's kind. Its count never reaches 0.
namespace detail {
extern RString* const g_unsetLocalMarker;
}
inline RString* UnsetLocalMarker() {
    return detail::g_unsetLocalMarker;
}

/// One local variable of an execution. It is set once it holds anything but
/// the marker: every write of a local writes its value (element 0).
struct RLocalSlot {
    RLocalSlot() { var.value = RValue::Shared(UnsetLocalMarker()); }
    bool IsSet() const { return !var.value.Holds(UnsetLocalMarker()); }
    RVariable var;
};

/// A register code frame: the unit's local slots, then its registers. A
/// local's operand is the offset of its value from the first register.
inline int32_t LocalOffset(int32_t slot, int32_t locals) {
    return (slot - locals) * int32_t(sizeof(RLocalSlot)) +
           int32_t(offsetof(RLocalSlot, var) + offsetof(RVariable, value));
}
inline constexpr int32_t RegisterOffset(int32_t i) {
    return i * int32_t(sizeof(RValue));
}

}  // namespace qr
