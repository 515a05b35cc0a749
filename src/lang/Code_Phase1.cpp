// Phase 1: cutting the source text into tokens.
#include <array>
#include <string_view>

#include "lang/Code_Error.h"
#include "lang/Code_Token.h"

namespace qr {

namespace {

struct RWord {
    std::string_view text;
    int32_t kind;
};

// Matching is exact, so keywords are lower case only and `If` is read as a name. The word forms
// share kinds with symbols: `begin` with `{`, `and` with `&&`.
constexpr RWord kKeywords[] = {
    {"begin", TK_BEGIN},
    {"end", TK_END_BLOCK},
    {"if", TK_IF},
    {"then", TK_THEN},
    {"else", TK_ELSE},
    {"while", TK_WHILE},
    {"do", TK_DO},
    {"for", TK_FOR},
    {"with", TK_WITH},
    {"until", TK_UNTIL},
    {"repeat", TK_REPEAT},
    {"exit", TK_EXIT},
    {"return", TK_RETURN},
    {"break", TK_BREAK},
    {"continue", TK_CONTINUE},
    {"switch", TK_SWITCH},
    {"case", TK_CASE},
    {"default", TK_DEFAULT},
    {"and", TK_AND},
    {"or", TK_OR},
    {"not", TK_NOT},
    {"div", TK_DIV},
    {"mod", TK_MOD},
    {"xor", TK_XOR},
    {"var", TK_VAR},
    {"globalvar", TK_GLOBALVAR},
};
static_assert(std::size(kKeywords) == 26);

// Next() tries these before the single characters; otherwise `<=` would come out as `<` followed
// by `=`.
constexpr RWord kPairs[] = {
    {":=", TK_ASSIGN},     {"+=", TK_ADD_ASSIGN}, {"-=", TK_SUB_ASSIGN}, {"*=", TK_MUL_ASSIGN},
    {"/=", TK_DIV_ASSIGN}, {"&&", TK_AND},        {"||", TK_OR},         {"<=", TK_LE},
    {"==", TK_EQ},         {"!=", TK_NE},         {"<>", TK_NE},         {">=", TK_GE},
    {"|=", TK_OR_ASSIGN},  {"&=", TK_AND_ASSIGN}, {"^=", TK_XOR_ASSIGN}, {"<<", TK_SHL},
    {">>", TK_SHR},        {"^^", TK_XOR},
};

constexpr RWord kSingles[] = {
    {"{", TK_BEGIN},  {"}", TK_END_BLOCK},  {"=", TK_ASSIGN},      {"(", TK_OPEN},
    {")", TK_CLOSE},  {"[", TK_OPEN_INDEX}, {"]", TK_CLOSE_INDEX}, {";", TK_SEMICOLON},
    {":", TK_COLON},  {",", TK_COMMA},      {"<", TK_LT},          {">", TK_GT},
    {"+", TK_PLUS},   {"-", TK_MINUS},      {"*", TK_STAR},        {"/", TK_SLASH},
    {"!", TK_NOT},    {".", TK_DOT},        {"|", TK_BITOR},       {"&", TK_BITAND},
    {"^", TK_BITXOR}, {"~", TK_BITNOT},
};

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// TK_BAD means "not found", so no table entry may use it as its kind.
int32_t Lookup(const RWord* table, size_t n, std::string_view s) {
    for (size_t i = 0; i < n; ++i)
        if (table[i].text == s) return table[i].kind;
    return TK_BAD;
}

// Reads the text once from front to back. Each call of Next() skips blanks and comments, picks the
// token type from the first character and leaves the cursor just behind the token.
class CLexer {
public:
    explicit CLexer(const std::string& source) : m_text(source + "   ") {}

    // Reads one token at the cursor (0-based internally; positions are 1-based).
    RToken1 Next() {
        SkipBlanksAndComments();
        size_t n = m_text.size();
        if (m_p >= n) return {TK_END, "", int32_t(m_p + 1)};
        char c = m_text[m_p];
        size_t start = m_p;
        if (IsLetter(c)) return Word(start);
        // A dot starts a number only when a digit follows, so `.5` is a number while the dot in
        // `a.b` becomes TK_DOT.
        if (IsDigit(c) || c == '$' || (c == '.' && m_p + 1 < n && IsDigit(m_text[m_p + 1])))
            return Number(start);
        if (c == '\'' || c == '"') return String(start);
        if (m_p + 1 < n) {
            int32_t k = Lookup(kPairs, std::size(kPairs), std::string_view(m_text).substr(m_p, 2));
            if (k != TK_BAD) return Advance(k, 2);
        }
        int32_t k = Lookup(kSingles, std::size(kSingles), std::string_view(m_text).substr(m_p, 1));
        if (k != TK_BAD) return Advance(k, 1);
        // The cursor stays where it is, so the caller has to stop at TK_BAD, as Tokenize does.
        return {TK_BAD, "", int32_t(start + 1)};
    }

private:
    void SkipBlanksAndComments() {
        size_t n = m_text.size();
        // Repeats because blanks and comments may follow each other in any order.
        for (;;) {
            while (m_p < n && static_cast<unsigned char>(m_text[m_p]) <= 32) ++m_p;
            if (m_p + 1 >= n || m_text[m_p] != '/') return;
            if (m_text[m_p + 1] == '/') {
                while (m_p < n && m_text[m_p] != '\r' && m_text[m_p] != '\n') ++m_p;
                // Steps over the line break; after "\r" a following "\n" is skipped as a blank. At
                // the end of the text this puts the cursor past the size, which is why Next()
                // tests with >=.
                ++m_p;
            } else if (m_text[m_p + 1] == '*') {
                size_t q = m_p;
                while (q + 1 < n && !(m_text[q] == '*' && m_text[q + 1] == '/')) ++q;
                m_p = q + 2;
            } else {
                return;
            }
        }
    }
    RToken1 Advance(int32_t kind, size_t length) {
        RToken1 t{kind, "", int32_t(m_p + 1)};
        m_p += length;
        return t;
    }
    // Keyword tokens carry no text, as their kind says everything; only names keep their spelling.
    RToken1 Word(size_t start) {
        while (m_p < m_text.size() && (IsLetter(m_text[m_p]) || IsDigit(m_text[m_p]))) ++m_p;
        std::string word = m_text.substr(start, m_p - start);
        int32_t k = Lookup(kKeywords, std::size(kKeywords), word);
        if (k != TK_BAD) return {k, "", int32_t(start + 1)};
        return {TK_NAME, std::move(word), int32_t(start + 1)};
    }
    // Collects characters without checking their form: `1.2.3` is one token. NumberValue gives it
    // its value.
    RToken1 Number(size_t start) {
        if (m_text[m_p] == '$') {
            ++m_p;
            while (m_p < m_text.size() && IsHex(m_text[m_p])) ++m_p;
        } else {
            while (m_p < m_text.size() && (IsDigit(m_text[m_p]) || m_text[m_p] == '.')) ++m_p;
        }
        return {TK_NUMBER, m_text.substr(start, m_p - start), int32_t(start + 1)};
    }
    // There are no escape sequences: the text runs to the next quote of the same sort, so the
    // other sort may appear inside it. The quotes are left out of the token, but its position is
    // that of the opening one.
    RToken1 String(size_t start) {
        char quote = m_text[m_p++];
        size_t close = m_text.find(quote, m_p);
        size_t end = close == std::string::npos ? m_text.size() : close;
        RToken1 t{TK_STRING, m_text.substr(m_p, end - m_p), int32_t(start + 1)};
        m_p = close == std::string::npos ? end : close + 1;
        return t;
    }

    std::string m_text;
    size_t m_p = 0;
};

}  // namespace

// On success `out` ends with a TK_END token, even for empty source, so later phases can rely on
// finding an end mark.
bool Tokenize(const CCode& code, const std::string& text, std::vector<RToken1>& out) {
    ClearCodeError();
    CLexer lexer(text);
    out.clear();
    for (;;) {
        out.push_back(lexer.Next());
        const RToken1& t = out.back();
        if (t.kind == TK_BAD) {
            RecordCodeError(code, t.position, "Unexpected symbol.");
            return false;
        }
        if (t.kind == TK_END) return true;
    }
}

// Works digit by digit: `$1F` goes 1, then 1 * 16 + 15 = 31. For `2.5`, v is 2, s drops to 0.1 and
// 5 * 0.1 is added. Further dots change nothing, so `1.2.3` gives about 1.23.
double NumberValue(const std::string& text) {
    double v = 0, s = 1;
    bool hex = false, fraction = false;
    for (char c : text) {
        if (c == '$') {
            hex = true;
        } else if (c == '.') {
            fraction = true;
        } else if (hex) {
            // Letters are tested from the highest character code down: 'a' is 97 and 'A' is 65, so
            // both give 10.
            int d = c >= 'a' ? c - 87 : c >= 'A' ? c - 55 : c - 48;
            v = v * 16 + d;
        } else if (fraction) {
            s = s / 10;
            v = v + (c - 48) * s;
        } else {
            v = v * 10 + (c - 48);
        }
    }
    return v;
}

}  // namespace qr
