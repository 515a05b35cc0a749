// The TOML of the project folder: a reader that names the file and line of every
// fault, and a writer that lays keys out in the order a person expects. Strings
// are code-page bytes on the C++ side and UTF-8 in the files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qr::pack {

/// A fault in a project: the file (relative to the project), the line (0 when
/// none applies) and what is wrong. what() is "FILE:LINE: MESSAGE".
class ProjectError : public std::runtime_error {
public:
    ProjectError(std::string file, int line, std::string message);
    const std::string& File() const { return m_file; }
    int Line() const { return m_line; }
    const std::string& Message() const { return m_message; }

private:
    std::string m_file;
    int m_line;
    std::string m_message;
};

class CTomlValue;

/// One table of a parsed TOML file. Every read names its key; a missing key gives
/// the default, a value of the wrong type or range throws ProjectError.
class CTomlTable {
public:
    /// Parses `path`; `shownName` is how errors name it. A syntax error throws.
    static CTomlTable ParseFile(const std::filesystem::path& path, const std::string& shownName);

    bool Has(std::string_view key) const;
    int32_t Int(std::string_view key, int32_t def) const;
    int32_t IntIn(std::string_view key, int32_t def, int32_t lo, int32_t hi) const;
    /// A colour: "#RRGGBB" or a number as the game keeps it, 0xBBGGRR.
    int32_t Colour(std::string_view key, int32_t def) const;
    bool Bool(std::string_view key, bool def) const;
    double Real(std::string_view key, double def) const;
    std::string Text(std::string_view key, std::string_view def = {}) const;
    /// Any value; KIND_NONE when the key is absent.
    CTomlValue Value(std::string_view key) const;
    /// A sub-table; an absent key gives an empty table.
    CTomlTable Table(std::string_view key) const;
    /// An array of tables ([[key]] blocks); absent gives none.
    std::vector<CTomlTable> Tables(std::string_view key) const;
    /// An array of any values; absent gives none.
    std::vector<CTomlValue> Array(std::string_view key) const;

    /// The keys of the table in file order of their lines; each counts as read.
    std::vector<std::string> Keys() const;

    const std::string& FileName() const { return m_file; }
    /// The line of the key's value, or of the table when the key is absent.
    int Line(std::string_view key = {}) const;
    [[noreturn]] void Fail(std::string_view key, const std::string& message) const;
    /// Throws for the first key that no read asked for (a misspelt setting).
    void CheckKeys() const;

private:
    friend class CTomlValue;
    const void* Node(std::string_view key) const;
    CTomlValue ValueOf(const void* node) const;
    std::shared_ptr<const void> m_doc;
    const void* m_table = nullptr;
    std::string m_file;
    mutable std::set<std::string, std::less<>> m_used;
};

/// One element of an array: an integer, a string or a table.
class CTomlValue {
public:
    enum EKind { KIND_NONE, KIND_INT, KIND_STRING, KIND_TABLE, KIND_OTHER };
    EKind kind = KIND_NONE;
    int64_t integer = 0;
    std::string text;               // code page
    std::vector<CTomlTable> table;  // one element when kind is KIND_TABLE
    int line = 0;
};

/// Builds TOML text key by key, in the order written.
class CTomlWriter {
public:
    void Comment(std::string_view text);
    void Blank() { m_out += '\n'; }
    void Table(std::string_view name);       // [name]
    void ArrayTable(std::string_view name);  // [[name]]
    void Int(std::string_view key, int64_t v);
    /// Colours and other bit sets read best in hexadecimal (negative ones stay decimal).
    /// A colour (0xBBGGRR inside) as "#RRGGBB"; values beyond 24 bits as numbers.
    void Hex(std::string_view key, int32_t v);
    void Bool(std::string_view key, bool v);
    void Real(std::string_view key, double v);
    void Text(std::string_view key, std::string_view codePage);
    /// `value` is TOML already (an array or inline table built with the helpers below).
    void Raw(std::string_view key, std::string_view value);
    const std::string& Str() const { return m_out; }

    /// A TOML basic string holding the code-page text.
    static std::string Quote(std::string_view codePage);
    /// The shortest decimal that reads back as exactly `v`, always a TOML float.
    static std::string Number(double v);

private:
    std::string m_out;
};

}  // namespace qr::pack
