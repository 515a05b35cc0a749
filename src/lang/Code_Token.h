// Tokens and the parse tree shared by the compile phases (internal to lang).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lang/Code_Main.h"
#include "lang/Variable_Value.h"

namespace qr {

/// Token kinds; shared with the parse tree's node kinds and the operator codes.
enum ETokenKind : int32_t {
    TK_END = -2,
    TK_BAD = -1,
    TK_NAME = 0,
    TK_NUMBER = 1,
    TK_STRING = 2,
    TK_VALUE = 5,
    TK_FUNCTION = 6,
    TK_VARIABLE = 7,
    TK_FIXEDVAR = 8,  // tree only: variable with constant owner and no index
    TK_BEGIN = 11,
    TK_END_BLOCK,
    TK_IF,
    TK_THEN,
    TK_ELSE,
    TK_WHILE,
    TK_DO,
    TK_FOR,
    TK_UNTIL,
    TK_REPEAT,
    TK_EXIT,
    TK_BREAK,
    TK_CONTINUE,
    TK_WITH,
    TK_RETURN,
    TK_SWITCH,
    TK_CASE,
    TK_DEFAULT,
    TK_VAR,
    TK_GLOBALVAR,
    TK_ASSIGN = 101,
    TK_ADD_ASSIGN,
    TK_SUB_ASSIGN,
    TK_MUL_ASSIGN,
    TK_DIV_ASSIGN,
    TK_OPEN,
    TK_CLOSE,
    TK_SEMICOLON,
    TK_COMMA,
    TK_OPEN_INDEX,
    TK_CLOSE_INDEX,
    TK_DOT,
    TK_COLON,
    TK_OR_ASSIGN,
    TK_AND_ASSIGN,
    TK_XOR_ASSIGN,
    TK_AND = 201,
    TK_OR,
    TK_NOT,
    TK_LT,
    TK_LE,
    TK_EQ,
    TK_NE,
    TK_GE,
    TK_GT,
    TK_PLUS,
    TK_MINUS,
    TK_STAR,
    TK_SLASH,
    TK_DIV,
    TK_MOD,
    TK_XOR,
    TK_BITOR,
    TK_BITAND,
    TK_BITXOR,
    TK_BITNOT,
    TK_SHL,
    TK_SHR,
    TK_EMPTY_PROGRAM = -2,  // tree node kinds that reuse token numbers
    TK_EMPTY_STATEMENT = -1,
    TK_BLOCK = 1000,
    TK_UNARY = 1010,
    TK_BINARY = 1011,
};

/// Owner of an unqualified name.
constexpr int32_t kOwnerPlain = -6;
constexpr int32_t kOwnerSelf = -1, kOwnerOther = -2, kOwnerAll = -3, kOwnerNoone = -4,
                  kOwnerGlobal = -5, kOwnerLocal = -7;

struct RToken1 {
    int32_t kind;
    std::string text;
    int32_t position;
};

struct RToken2 {
    int32_t kind;
    int32_t index = 0;
    RValue value;
    int32_t position;
};

/// A parse-tree node; children are owned by their parent.
struct RToken {
    int32_t kind = 0;
    int32_t index = 0;
    int32_t owner = 0;
    int32_t position = 0;
    RValue value;
    std::vector<RToken> children;
};

bool Tokenize(const CCode& code, const std::string& text, std::vector<RToken1>& out);
bool Classify(const CCode& code, const std::vector<RToken1>& in, std::vector<RToken2>& out);
bool ParseProgram(const CCode& code, const std::vector<RToken2>& tokens, RToken& root);
bool ParseExpression(const CCode& code, const std::vector<RToken2>& tokens, RToken& root);
bool CheckTree(const CCode& code, RToken& root);
/// The number value of a number literal's text.
double NumberValue(const std::string& text);
/// Compact text of a tree, for tests: (kind index ... children).
std::string DumpTree(const RToken& t);
/// Builds the executable form of a checked program or expression tree.
std::unique_ptr<RCompiled> LowerTree(const RToken& root, bool program);

}  // namespace qr
