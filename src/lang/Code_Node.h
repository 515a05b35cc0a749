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

struct XNode {
    XOp op = XOp::BadStatement;
    uint8_t indices = 0;  // variables: number of index expressions (in c[1], c[2])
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
    int32_t depth = 1;              // deepest nesting of the tree
    std::vector<int32_t> localIds;  // slot -> variable id of the `var` locals
    std::unique_ptr<RVmCode> vm;    // the register code, when the unit is compiled so
};

/// A shared string that marks a local never written: a read that wants a
/// real then only tests the value's kind. Its count never reaches 0.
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
