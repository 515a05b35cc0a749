/*
 * Holds one piece of source text and compiles it at most once. The constructor stores the text
 * permuted and Source() applies the inverse factor. Compile() runs tokenizing, classifying,
 * parsing, checking and lowering in that order and stops at the first phase that fails; m_compiled
 * is set only after the last one.
 */
#include "lang/Code_Main.h"

#include <array>

#include "lang/Code_Error.h"
#include "lang/Code_Node.h"
#include "lang/Code_Token.h"

namespace qr {

namespace {

// The in-memory source is kept through a fixed byte permutation (0 stays 0):
// multiplication by an odd number modulo 256 and its inverse.
constexpr uint8_t kScramble = 167;
constexpr uint8_t kUnscramble = 23;  // 167 * 23 = 3841 = 15 * 256 + 1
static_assert(uint8_t(kScramble * kUnscramble) == 1);

std::string Permute(std::string_view s, uint8_t factor) {
    std::string out(s);
    for (char& c : out) c = char(uint8_t(uint8_t(c) * factor));
    return out;
}

}  // namespace

CCode::CCode(std::string_view source, bool isExpression)
    : m_kind(isExpression ? CODE_EXPRESSION : CODE_PROGRAM),
      m_scrambled(Permute(source, kScramble)) {}

CCode::~CCode() = default;

std::string CCode::Source() const {
    return Permute(m_scrambled, kUnscramble);
}

bool CCode::Compile() {
    if (m_compiled) {
        ClearCodeError();
        RecordCodeError(*this, 0, "Internal Error: Recompiling compiled code.");
        return false;
    }
    std::vector<RToken1> tokens1;
    if (!Tokenize(*this, Source(), tokens1)) return false;
    std::vector<RToken2> tokens2;
    if (!Classify(*this, tokens1, tokens2)) return false;
    tokens1 = {};
    RToken root;
    bool program = m_kind == CODE_PROGRAM;
    if (!(program ? ParseProgram(*this, tokens2, root) : ParseExpression(*this, tokens2, root)))
        return false;
    if (!CheckTree(*this, root)) return false;
#ifdef QR_TEST_BUILD
    m_dump = DumpTree(root);
#endif
    // An expression whose checked tree is a single value, such as `5`, becomes kind 3. `program`
    // was read earlier, so the unit is still lowered as an expression and Executable() works for
    // it too.
    if (!program && root.kind == TK_VALUE) {
        m_kind = CODE_CONSTANT;
        m_constant = root.value;
    }
    m_exec = LowerTree(root, program);
    m_compiled = true;
    return true;
}

}  // namespace qr
