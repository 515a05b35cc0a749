// The executable form of a checked tree: nodes with pre-resolved slots, ids and
// handlers, walked by one hot switch in Code_Exec. Internal to lang.
#pragma once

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
    bool pure = false;    // an expression without calls: evaluating it changes nothing
    int32_t pos = 0;
    int32_t a = 0;
    int32_t b = 0;
    const XNode* c[4] = {};
    TFunctionHandler fn = nullptr;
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
    std::unique_ptr<RVmCode> vm;    // the register code, unless the walk runs the unit
};

/// A shared string that marks a local never written: numeric runs then only
/// test the value's kind. Its count never reaches 0.
RString* UnsetLocalMarker();

/// One local variable of an execution.
struct RLocalSlot {
    RLocalSlot() { var.value = RValue::Shared(UnsetLocalMarker()); }
    bool set = false;
    RVariable var;
};

}  // namespace qr
