// docs/functions.md is made from the catalogue and docs/function_notes.txt; this
// test keeps it current. QR_WRITE_DOCS=1 makes it write the file instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "lang/Code_Function.h"
#include "library/Function_Catalogue.h"

namespace qr {
namespace {

// Built from a path fixed at compile time, so the documents are found whatever the current folder
// is.
const std::filesystem::path kDocs = std::filesystem::path(QR_SOURCE_DIR) / "docs";

// Binary mode keeps line endings as they are stored, which matters for an exact comparison. A file
// that cannot be opened yields an empty text instead of an error.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// NAME or PREFIX* -> its line.
std::map<std::string, std::string> ReadNotes() {
    std::map<std::string, std::string> notes;
    std::istringstream in(ReadFile(kDocs / "function_notes.txt"));
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        // Blank lines, lines starting with # and lines without a tab carry no note.
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        // A name listed twice keeps its later line.
        notes[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return notes;
}

// The exact entry, else the longest prefix entry that matches.
std::string NoteFor(const std::string& name, const std::map<std::string, std::string>& notes) {
    // An exact name wins over a prefix entry of any length.
    if (auto it = notes.find(name); it != notes.end()) return it->second;
    std::string best, line;
    // Lengths are compared with the star included, which does not change the order. Given entries
    // string_* and string_replace*, the name string_replace_all matches both and takes the second,
    // 15 characters against 8. Without a match the text stays empty, which the test reports as a
    // missing note.
    for (const auto& [key, text] : notes)
        if (key.back() == '*' && name.starts_with(key.substr(0, key.size() - 1)) &&
            key.size() > best.size())
            best = key, line = text;
    return line;
}

// A function not yet written still has a row, with this shared placeholder as its handler.
bool Available(const RFunctionRow& row) {
    return row.handler != FunctionNotYetAvailable;
}

std::string MakeReference() {
    // Has to come before the first look at the catalogue, since the count and the rows depend on
    // it.
    RegisterAllFunctions();
    const auto notes = ReadNotes();
    std::vector<const RFunctionRow*> rows;
    int available = 0;
    for (int i = 0; i < FunctionCount(); ++i) {
        rows.push_back(&FunctionAt(i));
        available += Available(FunctionAt(i)) ? 1 : 0;
    }
    // Sorts pointers, so the catalogue keeps its own order. The names are wrapped in string_view
    // to compare their text instead of their addresses.
    std::sort(rows.begin(), rows.end(), [](const RFunctionRow* a, const RFunctionRow* b) {
        return std::string_view(a->name) < std::string_view(b->name);
    });
    std::string out =
        "# Built-in functions\n\n"
        "Every function a game can call, in the order of their names: the number of\n"
        "arguments it takes (\"any\": as many as it is given, up to 16), what it does,\n"
        "and whether this runner has it yet. A call of a function it does not have yet\n"
        "is a warning when qpack builds the game and an error message when it runs.\n\n"
        "This file is made from the runner's catalogue and `docs/function_notes.txt`\n"
        "by `tests/library/Function_Reference_test.cpp`; run that test with\n"
        "`QR_WRITE_DOCS=1` to write it again.\n\n" +
        std::to_string(rows.size()) + " functions, " + std::to_string(available) +
        " of them available.\n\n| function | arguments | what it does | here "
        "|\n|---|---|---|---|\n";
    for (const RFunctionRow* r : rows)
        out += std::string("| `") + r->name + "` | " +
               (r->argc == kAnyArguments ? "any" : std::to_string(r->argc)) + " | " +
               NoteFor(r->name, notes) + " | " + (Available(*r) ? "yes" : "not yet") + " |\n";
    return out;
}

TEST(FunctionReference, TheDocumentedListIsTheCatalogue) {
    const std::string made = MakeReference();
    const auto file = kDocs / "functions.md";
    // The temporary stream closes at the end of this statement, so the read below sees the
    // complete new file and the comparison then passes.
    if (std::getenv("QR_WRITE_DOCS")) std::ofstream(file, std::ios::binary) << made;
    // A plain truth check keeps a mismatch from printing both whole documents.
    EXPECT_TRUE(ReadFile(file) == made)
        << "docs/functions.md is out of date: run this test with QR_WRITE_DOCS=1";
    // Every function has its line.
    for (int i = 0; i < FunctionCount(); ++i)
        EXPECT_NE(NoteFor(FunctionAt(i).name, ReadNotes()), "") << FunctionAt(i).name;
}

}  // namespace
}  // namespace qr
