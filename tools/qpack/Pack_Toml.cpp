/*
 * Reads TOML files into typed values and writes TOML text, converting strings between the file's
 * UTF-8 and the game's code page on the way. ParseFile parses a whole document, and the tables
 * taken from it share ownership of that document while pointing into it. The typed getters look
 * keys up through Node, which records each key asked for; CheckKeys then reports any key in the
 * table that was never asked for, so it must come after the reads. Faults are thrown as
 * ProjectError with file and line. The writer only appends to one string, so the order of calls is
 * the order in the file.
 */
#include "Pack_Toml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include "Pack_TomlLibrary.h"

#include "Pack_Text.h"

namespace qr::pack {

// A line of 0 means that no line is known: "game.toml:12: message" becomes "game.toml: message".
// The base class is built first, from the still intact strings, and only then are they moved into
// the members.
ProjectError::ProjectError(std::string file, int line, std::string message)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                         message),
      m_file(std::move(file)),
      m_line(line),
      m_message(std::move(message)) {}

namespace {
// The stored pointers are untyped, so each must be cast back to the type it was stored as. Tab
// takes pointers saved as toml::table, as m_table is, and NodeOf takes those saved as toml::node.
// Mixing the two is not checked anywhere.
const toml::table& Tab(const void* p) {
    return *static_cast<const toml::table*>(p);
}
const toml::node* NodeOf(const void* p) {
    return static_cast<const toml::node*>(p);
}
int LineOf(const toml::node& n) {
    return int(n.source().begin.line);
}
}  // namespace

CTomlTable CTomlTable::ParseFile(const std::filesystem::path& path, const std::string& shownName) {
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception&) {
        // The original message is replaced so that the user sees the name relative to the project.
        throw ProjectError(shownName, 0, "cannot read the file");
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    CTomlTable t;
    try {
        // The parsed table keeps its own copies of keys and strings, so `bytes` may go when this
        // function returns. m_doc keeps the document alive and m_table is a bare pointer into it.
        auto doc = std::make_shared<toml::table>(toml::parse(text, shownName));
        t.m_table = doc.get();
        t.m_doc = doc;
    } catch (const toml::parse_error& e) {
        throw ProjectError(shownName, int(e.source().begin.line), std::string(e.description()));
    }
    t.m_file = shownName;
    return t;
}

const void* CTomlTable::Node(std::string_view key) const {
    // The key is recorded even if the table lacks it, so that CheckKeys can offer it in its list
    // of valid keys.
    m_used.insert(std::string(key));
    if (!m_table) return nullptr;
    return Tab(m_table).get(key);
}

bool CTomlTable::Has(std::string_view key) const {
    m_used.insert(std::string(key));  // asked for: a key this table may hold
    return m_table && Tab(m_table).get(key);
}

// Gives the key's line, or the table's own line when the key is empty or missing, and 0 for an
// absent table. The lookup bypasses Node, so asking for a line does not mark the key as known.
int CTomlTable::Line(std::string_view key) const {
    if (!m_table) return 0;
    if (const toml::node* n = key.empty() ? nullptr : Tab(m_table).get(key)) return LineOf(*n);
    return LineOf(Tab(m_table));
}

// Never returns. The getters rely on this: after a failed type test they would otherwise use a
// null pointer.
void CTomlTable::Fail(std::string_view key, const std::string& message) const {
    throw ProjectError(m_file, Line(key), message);
}

int32_t CTomlTable::Int(std::string_view key, int32_t def) const {
    return IntIn(key, def, INT32_MIN, INT32_MAX);
}

// Text is red first, the result has red in the low byte. "#FF8000" is read as 0xFF8000; red 0xFF
// moves down, green 0x80 stays, blue 0 moves up, giving 0x0080FF. Anything but a string goes to
// Int, where a number is taken as it stands and a missing key gives `def`.
int32_t CTomlTable::Colour(std::string_view key, int32_t def) const {
    CTomlValue v = Value(key);
    if (v.kind != CTomlValue::KIND_STRING) return Int(key, def);
    const std::string& t = v.text;
    // This test also guarantees that std::stoul below gets six hex digits and cannot throw.
    const bool digits = t.size() == 7 && t[0] == '#' &&
                        t.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!digits)
        Fail(key, "'" + std::string(key) + "' must be a colour \"#RRGGBB\" or a number 0xBBGGRR");
    const uint32_t rgb = uint32_t(std::stoul(t.substr(1), nullptr, 16));
    return int32_t((rgb >> 16) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// The range is tested on the 64-bit value, before narrowing could wrap it. A missing key returns
// `def` without a range test.
int32_t CTomlTable::IntIn(std::string_view key, int32_t def, int32_t lo, int32_t hi) const {
    const toml::node* n = NodeOf(Node(key));
    if (!n) return def;
    if (!n->is_integer()) Fail(key, "'" + std::string(key) + "' must be an integer");
    int64_t v = n->as_integer()->get();
    if (v < lo || v > hi)
        Fail(key, "'" + std::string(key) + "' must lie between " + std::to_string(lo) + " and " +
                      std::to_string(hi));
    return int32_t(v);
}

bool CTomlTable::Bool(std::string_view key, bool def) const {
    const toml::node* n = NodeOf(Node(key));
    if (!n) return def;
    if (!n->is_boolean()) Fail(key, "'" + std::string(key) + "' must be true or false");
    return n->as_boolean()->get();
}

double CTomlTable::Real(std::string_view key, double def) const {
    const toml::node* n = NodeOf(Node(key));
    if (!n) return def;
    // A whole number written without a point, such as 2, is an integer in TOML and is accepted
    // here as 2.0.
    if (n->is_integer()) return double(n->as_integer()->get());
    if (!n->is_floating_point()) Fail(key, "'" + std::string(key) + "' must be a number");
    return n->as_floating_point()->get();
}

std::string CTomlTable::Text(std::string_view key, std::string_view def) const {
    const toml::node* n = NodeOf(Node(key));
    if (!n) return std::string(def);
    if (!n->is_string()) Fail(key, "'" + std::string(key) + "' must be a string");
    return CodePageFromText(n->as_string()->get());
}

// A missing key gives a table without content instead of an error: its getters return their
// defaults and CheckKeys accepts it. It still carries the file name for messages.
CTomlTable CTomlTable::Table(std::string_view key) const {
    const toml::node* n = NodeOf(Node(key));
    CTomlTable t;
    t.m_doc = m_doc;
    t.m_file = m_file;
    if (!n) return t;
    if (!n->is_table()) Fail(key, "'" + std::string(key) + "' must be a table");
    t.m_table = n->as_table();
    return t;
}

// Floats, booleans, arrays and dates stay KIND_OTHER but keep their line, so the caller can report
// them. A table value holds exactly one element in `table`.
CTomlValue CTomlTable::ValueOf(const void* node) const {
    const toml::node& e = *NodeOf(node);
    CTomlValue v;
    v.kind = CTomlValue::KIND_OTHER;
    v.line = LineOf(e);
    if (e.is_integer()) {
        v.kind = CTomlValue::KIND_INT;
        v.integer = e.as_integer()->get();
    } else if (e.is_string()) {
        v.kind = CTomlValue::KIND_STRING;
        v.text = CodePageFromText(e.as_string()->get());
    } else if (e.is_table()) {
        v.kind = CTomlValue::KIND_TABLE;
        CTomlTable t;
        t.m_doc = m_doc;
        t.m_file = m_file;
        t.m_table = e.as_table();
        v.table.push_back(std::move(t));
    }
    return v;
}

CTomlValue CTomlTable::Value(std::string_view key) const {
    const void* n = Node(key);
    return n ? ValueOf(n) : CTomlValue{};
}

std::vector<CTomlTable> CTomlTable::Tables(std::string_view key) const {
    std::vector<CTomlTable> out;
    for (CTomlValue& v : Array(key)) {
        // The error names the line of the offending element, which in a long array can be far from
        // the key.
        if (v.kind != CTomlValue::KIND_TABLE)
            throw ProjectError(m_file, v.line, "'" + std::string(key) + "' must hold tables");
        out.push_back(std::move(v.table[0]));
    }
    return out;
}

std::vector<CTomlValue> CTomlTable::Array(std::string_view key) const {
    const toml::node* n = NodeOf(Node(key));
    std::vector<CTomlValue> out;
    if (!n) return out;
    // A single [key] header makes a table, not an array, and is refused here; [[key]] makes an
    // array even when it occurs once.
    if (!n->is_array()) Fail(key, "'" + std::string(key) + "' must be an array");
    for (const toml::node& e : *n->as_array()) out.push_back(ValueOf(&e));
    return out;
}

// The parser's table iterates in key order, so sorting by line restores the order of the file;
// keys on one line stay in key order. All keys returned are marked as known, so CheckKeys has
// nothing left to report in this table.
std::vector<std::string> CTomlTable::Keys() const {
    std::vector<std::pair<int, std::string>> keys;
    if (m_table)
        for (const auto& [key, node] : Tab(m_table))
            keys.emplace_back(LineOf(node), std::string(key.str()));
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& k : keys) {
        m_used.insert(k.second);
        out.push_back(std::move(k.second));
    }
    return out;
}

// Covers this table only; nested tables need their own call. It stops at the first unknown key.
void CTomlTable::CheckKeys() const {
    if (!m_table) return;
    for (const auto& [key, node] : Tab(m_table))
        if (!m_used.contains(key.str())) {
            // Every key the reading asked for is a valid one, so that is the list.
            std::string valid;
            for (const std::string& k : m_used)
                if (!k.empty()) valid += (valid.empty() ? "" : ", ") + k;
            throw ProjectError(m_file, LineOf(node),
                               "unknown key '" + std::string(key.str()) + "'" +
                                   (valid.empty() ? " (this table takes no keys)"
                                                  : " (valid keys: " + valid + ")"));
        }
}

// --- writer

void CTomlWriter::Comment(std::string_view text) {
    // The text must be a single line, since only its start gets the '#'. It is not converted from
    // the code page.
    m_out += "# ";
    m_out += text;
    m_out += '\n';
}

void CTomlWriter::Table(std::string_view name) {
    if (!m_out.empty()) m_out += '\n';
    m_out += '[';
    m_out += name;
    m_out += "]\n";
}

void CTomlWriter::ArrayTable(std::string_view name) {
    if (!m_out.empty()) m_out += '\n';
    m_out += "[[";
    m_out += name;
    m_out += "]]\n";
}

// Neither part is quoted or escaped: the key must be valid as a bare key and the value must
// already be TOML.
void CTomlWriter::Raw(std::string_view key, std::string_view value) {
    m_out += key;
    m_out += " = ";
    m_out += value;
    m_out += '\n';
}

void CTomlWriter::Int(std::string_view key, int64_t v) {
    Raw(key, std::to_string(v));
}

// The counterpart of Colour: 0x0080FF has 0xFF in the low byte, 0x80 above it and 0 on top, and is
// written as "#FF8000".
void CTomlWriter::Hex(std::string_view key, int32_t v) {
    // Negative values stay decimal because -1 as 0xFFFFFFFF would read back as 4294967295, beyond
    // the range Int accepts.
    if (v < 0) return Int(key, v);
    if (v <= 0xFFFFFF) {  // a colour as people write it: red, green, blue
        char rgb[8];
        std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, v >> 16);
        return Raw(key, Quote(rgb));
    }
    // Values above 0xFFFFFF do not fit in "#RRGGBB", so they become a plain hexadecimal number:
    // 0x1000000 is written as 0x1000000.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, uint32_t(v), 16);
    std::string digits(buf, r.ptr);
    for (char& c : digits)
        if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    Raw(key, "0x" + digits);
}

void CTomlWriter::Bool(std::string_view key, bool v) {
    Raw(key, v ? "true" : "false");
}
void CTomlWriter::Real(std::string_view key, double v) {
    Raw(key, Number(v));
}
void CTomlWriter::Text(std::string_view key, std::string_view codePage) {
    Raw(key, Quote(codePage));
}

// Conversion comes before escaping. In UTF-8 the bytes of a multi-byte character are all 0x80 or
// higher, so none of them can be mistaken for a quote, a backslash or a control character.
std::string CTomlWriter::Quote(std::string_view codePage) {
    std::string utf8 = TextFromCodePage(codePage);
    std::string out = "\"";
    for (char ch : utf8) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
        // characters below.
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

// std::to_chars gives the shortest digits that read back as the same double. A result like "5"
// would be a TOML integer, so it becomes "5.0", while "0.25" and "1e+22" already count as floats.
std::string CTomlWriter::Number(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    // TOML wants digits on both sides of the point and an explicit exponent sign is fine.
    return s;
}

}  // namespace qr::pack
