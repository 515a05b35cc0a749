// CCode: one compiled piece of QSL (a program, an expression, or an expression
// found constant by compilation).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lang/Variable_Value.h"

namespace qr {

enum ECodeKind : int32_t { CODE_PROGRAM = 1, CODE_EXPRESSION = 2, CODE_CONSTANT = 3 };

struct RCompiled;  // the executable form, private to the executor

class CCode {
public:
    CCode(std::string_view source, bool isExpression);
    ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    /// Phases 1-4 and the executable form. False after the first error, which the
    /// located-error routine has recorded (CodeErrorMessage()).
    bool Compile();

    int32_t Kind() const { return m_kind; }
    bool Compiled() const { return m_compiled; }
    /// The plain source text (kept scrambled in memory).
    std::string Source() const;
    /// Kind 3: the value.
    const RValue& Constant() const { return m_constant; }
    const RCompiled* Executable() const { return m_exec.get(); }
    /// The checked parse tree in a compact text form (tests and the debug build).
    const std::string& TreeDump() const { return m_dump; }

private:
    int32_t m_kind;
    bool m_compiled = false;
    std::string m_scrambled;
    RValue m_constant;
    std::unique_ptr<RCompiled> m_exec;
    std::string m_dump;
};

/// Deepest nesting of statements and expressions the compiler accepts; deeper
/// code is rejected with "Code is nested too deeply." at the token that went deeper.
constexpr int kMaxNesting = 400;

}  // namespace qr
