// The rich-text reader: one pass over the source with a stack of group states.
#include "library/Rich_Text.h"

#include <algorithm>

#include "support/Support_Text.h"

namespace qr {

namespace {

// Groups nest no deeper than this; deeper ones share the state of the last.
constexpr size_t kMaxDepth = 256;
// FontWord grows the table up to the index written in the source, so this limit keeps a huge \f
// number from asking for that many entries.
constexpr int32_t kMaxFonts = 4096;

// Where a group's characters go: the paragraphs, the font names, the colour entries, or nowhere.
enum EDestination { DEST_TEXT, DEST_FONTS, DEST_COLORS, DEST_SKIP };

// An opening brace copies the state and the closing one drops the copy, so changes made in a group
// end with it. Alignment is not here: it belongs to the paragraph and outlasts the group.
struct RGroup {
    RRichStyle style;
    EDestination dest = DEST_TEXT;
    int32_t skipAfterUnicode = 1;  // \ucN
};

// The word is a view into the source. A missing number leaves value at 0, so hasValue is what
// tells \b from \b0.
struct RControl {
    std::string_view word;
    bool hasValue = false;
    int32_t value = 0;
};

class CRichReader {
public:
    explicit CRichReader(std::string_view source) : m_src(source) {}

    RRichText Read() {
        // Current and Top read the last element of their vectors, so the first paragraph and the
        // base group must exist before the first step.
        m_text.paragraphs.emplace_back();
        m_stack.push_back({});
        while (m_at < m_src.size()) Step();
        return std::move(m_text);
    }

private:
    RGroup& Top() { return m_stack.back(); }

    void Step() {
        const char c = m_src[m_at++];
        if (c == '{') {
            // Beyond the limit a group is only counted. Closing braces use up that count first, so
            // each outer group is still popped by its own brace.
            if (m_stack.size() < kMaxDepth)
                m_stack.push_back(Top());
            else
                ++m_overflow;
        } else if (c == '}') {
            if (m_overflow > 0)
                --m_overflow;
            else if (m_stack.size() > 1)
                m_stack.pop_back();
        } else if (c == '\\') {
            Control();
        } else if (c != '\r' && c != '\n') {
            Char(c);
        }
    }

    void Control() {
        if (m_at >= m_src.size()) return;
        const char c = m_src[m_at];
        if (!IsLetter(c)) return Symbol();
        RControl k = ReadControl();
        Word(k);
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // Reads letters, a sign, digits and one blank: "\fs24 Hi" gives the word "fs" and the value
    // 24, and reading goes on at "H".
    RControl ReadControl() {
        RControl k;
        const size_t start = m_at;
        while (m_at < m_src.size() && IsLetter(m_src[m_at]) && m_at - start < 32) ++m_at;
        k.word = m_src.substr(start, m_at - start);
        bool negative = false;
        if (m_at < m_src.size() && m_src[m_at] == '-') {
            negative = true;
            ++m_at;
        }
        int64_t v = 0;
        while (m_at < m_src.size() && IsDigit(m_src[m_at])) {
            k.hasValue = true;
            // Limiting after each digit keeps the 64-bit product from overflowing however many
            // digits follow, and the result can be negated as an int32_t.
            v = std::min<int64_t>(v * 10 + (m_src[m_at++] - '0'), INT32_MAX);
        }
        k.value = int32_t(negative ? -v : v);
        // Only one blank belongs to the control word; a second one is text.
        if (m_at < m_src.size() && m_src[m_at] == ' ') ++m_at;
        return k;
    }

    // "\'hh", "\\", "\{", "\}", "\~", "\-", "\_", "\*".
    void Symbol() {
        const char c = m_src[m_at++];
        switch (c) {
            case '\'':
                return Char(char(ReadHex()));
            case '~':
                // The no-break space of the code page. Atoms splits only after ' ', so a line does
                // not break here.
                return Char('\xA0');
            case '_':
                return Char('-');
            case '-':
                // An optional hyphen is dropped, since the line breaker does not split words.
                return;
            case '*':
                // Drops the text of the rest of this group and of the groups opened inside it,
                // unless a control word there picks another destination.
                Top().dest = DEST_SKIP;
                return;
            case '\r':
            case '\n':
                return Paragraph();
            default:
                return Char(c);
        }
    }

    // Takes at most two digits and leaves the first character that is not one unread: "e9" gives
    // 0xE9, while "4g" gives 4 and "g" is read next.
    int32_t ReadHex() {
        int32_t v = 0;
        for (int i = 0; i < 2 && m_at < m_src.size(); ++i) {
            const char h = m_src[m_at];
            int32_t d = h >= '0' && h <= '9'   ? h - '0'
                        : h >= 'a' && h <= 'f' ? h - 'a' + 10
                        : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                               : -1;
            if (d < 0) break;
            v = v * 16 + d;
            ++m_at;
        }
        return v;
    }

    void Word(const RControl& k) {
        RGroup& g = Top();
        RRichStyle& s = g.style;
        const std::string_view w = k.word;
        // A switch without a number turns on, and only an explicit 0 turns it off.
        const bool on = !k.hasValue || k.value != 0;
        // Destination words are tested first. Inside a colour table every remaining word goes to
        // ColorWord, so none of them changes the style. A \cf index outside the table gives colour
        // 0, and the named dashes and quotes are bytes of the Windows code page, like the rest of
        // the text.
        if (w == "fonttbl")
            g.dest = DEST_FONTS;
        else if (w == "colortbl")
            g.dest = DEST_COLORS;
        else if (w == "stylesheet" || w == "info" || w == "pict" || w == "object" ||
                 w == "header" || w == "footer" || w == "listtable" || w == "generator")
            g.dest = DEST_SKIP;
        else if (g.dest == DEST_COLORS)
            ColorWord(w, k.value);
        else if (w == "f")
            FontWord(k.value);
        else if (w == "par")
            Paragraph();
        else if (w == "line")
            Char('\n');
        else if (w == "tab")
            Char('\t');
        else if (w == "pard")
            Current().align = RICH_LEFT;
        else if (w == "plain")
            s = RRichStyle{};
        else if (w == "b")
            s.bold = on;
        else if (w == "i")
            s.italic = on;
        else if (w == "ul")
            s.underline = on;
        else if (w == "ulnone")
            s.underline = false;
        else if (w == "fs" && k.value > 0)
            s.halfPoints = std::min(k.value, 3276);
        else if (w == "cf")
            s.color =
                k.value >= 0 && size_t(k.value) < m_colors.size() ? m_colors[size_t(k.value)] : 0;
        else if (w == "ql")
            Current().align = RICH_LEFT;
        else if (w == "qc")
            Current().align = RICH_CENTER;
        else if (w == "qr")
            Current().align = RICH_RIGHT;
        else if (w == "qj")
            Current().align = RICH_JUSTIFY;
        else if (w == "uc")
            g.skipAfterUnicode = std::clamp(k.value, 0, 8);
        else if (w == "u")
            Unicode(k.value);
        else if (w == "emdash")
            Char('\x97');
        else if (w == "endash")
            Char('\x96');
        else if (w == "bullet")
            Char('\x95');
        else if (w == "lquote")
            Char('\x91');
        else if (w == "rquote")
            Char('\x92');
        else if (w == "ldblquote")
            Char('\x93');
        else if (w == "rdblquote")
            Char('\x94');
    }

    void FontWord(int32_t index) {
        // The same word picks the entry to be named inside the font table, and the font of the
        // text that follows everywhere else.
        if (Top().dest == DEST_FONTS) {
            m_font = std::clamp(index, 0, kMaxFonts - 1);
            // The table only grows, so entries may come in any order; indexes skipped on the way
            // keep an empty name.
            if (m_text.fonts.size() <= size_t(m_font)) m_text.fonts.resize(size_t(m_font) + 1);
        } else {
            Top().style.font = std::max(index, 0);
        }
    }

    // Red is the lowest byte: \red255\green128\blue0 gives 0x0080FF. The colour joins the table
    // only when Char meets the ';'.
    void ColorWord(std::string_view w, int32_t v) {
        const uint32_t c = uint32_t(std::clamp(v, 0, 255));
        if (w == "red")
            m_color = (m_color & 0xFFFF00) | c;
        else if (w == "green")
            m_color = (m_color & 0xFF00FF) | (c << 8);
        else if (w == "blue")
            m_color = (m_color & 0x00FFFF) | (c << 16);
    }

    // A \uN character in the code page (N may be written as a negative 16-bit
    // number), then the replacement characters that follow it skipped.
    void Unicode(int32_t n) {
        // Brings a negative number back into 16 bits: -8 becomes 65528, or 0xFFF8.
        uint32_t cp = uint32_t(n < 0 ? n + 65536 : n) & 0xFFFF;
        // Encoded by hand for Utf8ToCodePage: 8364 is 0x20AC and gives the bytes E2 82 AC. A
        // surrogate half leaves the string empty and so adds no character, but its replacement is
        // still skipped.
        std::string utf8;
        if (cp < 0x80)
            utf8 += char(cp);
        else if (cp < 0x800)
            utf8 = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
        else if (cp < 0xD800 || cp > 0xDFFF)
            utf8 = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)),
                    char(0x80 | (cp & 0x3F))};
        for (char c : Utf8ToCodePage(utf8)) Char(c);
        for (int32_t i = 0; i < Top().skipAfterUnicode && m_at < m_src.size(); ++i) {
            const char c = m_src[m_at];
            if (c == '{' || c == '}') break;
            if (c == '\\') {
                ++m_at;
                if (m_at < m_src.size() && m_src[m_at] == '\'') {
                    ++m_at;
                    ReadHex();
                } else if (m_at < m_src.size() && IsLetter(m_src[m_at])) {
                    ReadControl();
                } else if (m_at < m_src.size()) {
                    ++m_at;
                }
            } else {
                ++m_at;
            }
        }
    }

    RRichParagraph& Current() { return m_text.paragraphs.back(); }

    void Paragraph() {
        if (Top().dest != DEST_TEXT) return;
        // Read before the new paragraph is added, since Current then means the new one. The
        // alignment thus carries over until another word sets it.
        const ERichAlign align = Current().align;
        m_text.paragraphs.emplace_back();
        Current().align = align;
    }

    void Char(char c) {
        RGroup& g = Top();
        if (g.dest == DEST_SKIP) return;
        // A name runs up to its ';'. After that m_font is -1, and characters are ignored until the
        // next \f picks an entry.
        if (g.dest == DEST_FONTS) {
            if (c == ';')
                m_font = -1;
            else if (m_font >= 0)
                m_text.fonts[size_t(m_font)] += c;
            return;
        }
        if (g.dest == DEST_COLORS) {
            // Each ';' closes an entry, even one without colour words: "{\colortbl;\red255;}"
            // gives 0 and then 0x0000FF, so \cf1 means red.
            if (c == ';') {
                m_colors.push_back(m_color);
                m_color = 0;
            }
            return;
        }
        std::vector<RRichRun>& runs = Current().runs;
        // A run grows while the style stays equal, so a control word that changes nothing does not
        // split the text.
        if (runs.empty() || !(runs.back().style == g.style)) runs.push_back({{}, g.style});
        runs.back().text += c;
    }

    std::string_view m_src;
    size_t m_at = 0;
    size_t m_overflow = 0;
    std::vector<RGroup> m_stack;
    RRichText m_text;
    std::vector<uint32_t> m_colors;
    uint32_t m_color = 0;
    int32_t m_font = -1;
};

RRichText ReadPlainText(std::string_view source) {
    RRichText t;
    t.paragraphs.emplace_back();
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\r' || c == '\n') {
            // A CR LF pair counts as one break, and a lone CR or LF as one too. A final line end
            // leaves an empty last paragraph, which is kept here.
            if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') ++i;
            t.paragraphs.emplace_back();
            continue;
        }
        auto& runs = t.paragraphs.back().runs;
        if (runs.empty()) runs.emplace_back();
        runs.back().text += c;
    }
    return t;
}

// A word with the blanks after it, a tab or a line break, as pieces of runs.
struct RAtom {
    std::vector<RRichRun> pieces;
    char kind = 'w';  // 'w' word, '\t' tab, '\n' line break
};

std::vector<RAtom> Atoms(const RRichParagraph& p) {
    std::vector<RAtom> atoms;
    // Kept across runs, so a blank that ends one run still separates the word that begins the
    // next.
    bool afterBlank = false;
    for (const RRichRun& run : p.runs) {
        for (char c : run.text) {
            if (c == '\t' || c == '\n') {
                atoms.push_back({{}, c});
                afterBlank = false;
                continue;
            }
            const bool blank = c == ' ';
            // A word begins at the first non-blank after a blank: "ab  cd" gives "ab  " and "cd".
            // A style change alone adds only a piece, so a half-bold word stays whole.
            if (atoms.empty() || atoms.back().kind != 'w' || (afterBlank && !blank))
                atoms.push_back({});
            afterBlank = blank;
            auto& pieces = atoms.back().pieces;
            if (pieces.empty() || !(pieces.back().style == run.style))
                pieces.push_back({{}, run.style});
            pieces.back().text += c;
        }
    }
    return atoms;
}

class CLineBreaker {
public:
    // The tab width is raised to at least 1 because Paragraph divides by it. The measure function
    // is held by reference and must outlive the breaker.
    CLineBreaker(int32_t width, int32_t tabWidth,
                 const std::function<int32_t(std::string_view, const RRichStyle&)>& measure)
        : m_width(width), m_tab(std::max(tabWidth, 1)), m_measure(measure) {}

    void Paragraph(const RRichParagraph& p) {
        // Every paragraph opens a line of its own, so an empty one still yields an empty line.
        m_lines.push_back({p.align, {}, 0});
        for (const RAtom& a : Atoms(p)) {
            if (a.kind == '\n') {
                m_lines.push_back({p.align, {}, 0});
            } else if (a.kind == '\t') {
                RRichLine& line = m_lines.back();
                line.pieces.push_back({"\t", {}});
                // The width moves to the next stop: with stops of 48, 60 becomes 96. A tab does
                // not wrap by itself; the next word does if it no longer fits.
                line.width = (line.width / m_tab + 1) * m_tab;
            } else {
                Word(a, p.align);
            }
        }
    }

    std::vector<RRichLine> Take() { return std::move(m_lines); }

private:
    void Word(const RAtom& a, ERichAlign align) {
        int32_t w = 0, ink = 0;  // with and without the trailing blanks
        for (const RRichRun& piece : a.pieces) {
            const size_t end = piece.text.find_last_not_of(' ');
            if (end != std::string::npos)
                ink = w + m_measure(std::string_view(piece.text).substr(0, end + 1), piece.style);
            w += m_measure(piece.text, piece.style);
        }
        // Trailing blanks may hang over the edge: at a width of 100, a line of 60 still takes a
        // word of 40 plus a blank of 5. A word too wide for any line stays whole on a line of its
        // own.
        if (m_lines.back().width + ink > m_width && !m_lines.back().pieces.empty())
            m_lines.push_back({align, {}, 0});
        RRichLine& line = m_lines.back();
        for (const RRichRun& piece : a.pieces) line.pieces.push_back(piece);
        line.width += w;
    }

    int32_t m_width, m_tab;
    const std::function<int32_t(std::string_view, const RRichStyle&)>& m_measure;
    std::vector<RRichLine> m_lines;
};

}  // namespace

std::vector<RRichLine> BreakRichLines(
    const RRichText& text, int32_t width, int32_t tabWidth,
    const std::function<int32_t(std::string_view, const RRichStyle&)>& measure) {
    CLineBreaker breaker(width, tabWidth, measure);
    for (const RRichParagraph& p : text.paragraphs) breaker.Paragraph(p);
    return breaker.Take();
}

RRichText ReadRichText(std::string_view source) {
    // The prefix must match exactly at the very start; with even a blank before it, the source is
    // shown as plain text.
    if (source.substr(0, 5) != "{\\rtf") return ReadPlainText(source);
    RRichText t = CRichReader(source).Read();
    // The paragraph that the last \par opened holds nothing.
    if (t.paragraphs.size() > 1 && t.paragraphs.back().runs.empty()) t.paragraphs.pop_back();
    return t;
}

std::string RichPlainText(const RRichText& text) {
    std::string out;
    for (size_t p = 0; p < text.paragraphs.size(); ++p) {
        // Line ends go between paragraphs, with none after the last. Tabs and \line breaks are
        // already characters in the runs.
        if (p) out += '\n';
        for (const RRichRun& run : text.paragraphs[p].runs) out += run.text;
    }
    return out;
}

}  // namespace qr
