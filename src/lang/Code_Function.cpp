/*
 * Keeps the built-in functions in one vector whose row numbers are their call indices, and
 * resolves names to those, to scripts or to extension functions. RegisterCatalogue joins names
 * with handlers and puts the result in front; RegisterFunctions appends. Both can move the
 * storage, so each sets g_functionRows again for the inline readers. Scripts and extension
 * functions share the index space through fixed offsets. FindFunction also marks each built-in it
 * resolves, which FunctionNamed reads later.
 */
#include "lang/Code_Function.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "data/Game_Data.h"
#include "lang/Code_Error.h"
#include "lang/Lang_Hooks.h"
#include "support/Support_Assert.h"

namespace qr {

namespace {
std::vector<RFunctionRow>& Registry() {
    static std::vector<RFunctionRow> rows;
    return rows;
}
// The built-ins that FindFunction has resolved, by row.
std::vector<bool>& Named() {
    static std::vector<bool> named;
    return named;
}
}  // namespace

int g_currentFunction = -1;
const RFunctionRow* g_functionRows = nullptr;

void RegisterFunctions(std::span<const RFunctionRow> rows) {
    Registry().insert(Registry().end(), rows.begin(), rows.end());
    g_functionRows = Registry().data();
}

std::string RegisterCatalogue(std::span<const RCatalogueEntry> catalogue,
                              std::span<const RBindingTable> tables) {
    std::unordered_map<std::string_view, size_t> byName;
    std::vector<RFunctionRow> rows;
    rows.reserve(catalogue.size());
    for (const RCatalogueEntry& e : catalogue) {
        // The size before the push is the entry's own row, so the map leads from a name straight
        // to its place in `rows`.
        byName.emplace(e.name, rows.size());
        rows.push_back({e.name, FunctionNotYetAvailable, e.argc});
    }
    std::string error;
    for (const RBindingTable& table : tables)
        for (const RFunctionBinding& b : table.rows) {
            const auto it = byName.find(b.name);
            if (it == byName.end()) {
                error += std::string(table.file) + ": '" + b.name + "' is not in the catalogue\n";
                continue;
            }
            RFunctionRow& row = rows[it->second];
            // A row's file stays null until a binding fills it, so it doubles as the mark that the
            // name is taken.
            if (row.file) {
                error += std::string(table.file) + ": '" + b.name + "' is bound already in " +
                         row.file + "\n";
                continue;
            }
            QASSERT(b.real == nullptr || row.argc == 1 || row.argc == 2);
            row.handler = b.handler;
            row.real = b.real;
            row.changesState = b.changesState;
            row.file = table.file;
        }
    // Everything so far went into the local `rows`, so one pass can gather all messages and still
    // leave the registry as it was.
    if (!error.empty()) return error;
    Registry().insert(Registry().begin(), rows.begin(), rows.end());
    g_functionRows = Registry().data();
    return {};
}

int FunctionCount() {
    return int(Registry().size());
}

const RFunctionRow& FunctionAt(int index) {
    return Registry()[size_t(index)];
}

bool FindFunction(std::string_view name, int32_t& index) {
    index = Game().scripts.Find(std::string(name));
    if (index >= 0) {
        // The offset tells the kinds apart by range: script 3 becomes 100003, and extension
        // function 2 becomes 500002 below.
        index += kScriptIndexBase;
        return true;
    }
    if (LanguageHooks().extensions.find && (index = LanguageHooks().extensions.find(name)) >= 0) {
        index += kExtensionIndexBase;
        return true;
    }
    const auto& rows = Registry();
    for (size_t i = 0; i < rows.size(); ++i)
        if (name == rows[i].name) {
            index = int32_t(i);
            // Sized for the whole registry at once, so later marks rarely need to grow it.
            if (Named().size() <= i) Named().resize(rows.size());
            Named()[i] = true;
            return true;
        }
    index = -1;
    return false;
}

bool FunctionNamed(std::string_view name) {
    const auto& rows = Registry();
    // The second bound matters while no built-in has been resolved: the marks are then still
    // empty.
    for (size_t i = 0; i < rows.size() && i < Named().size(); ++i)
        if (Named()[i] && name == rows[i].name) return true;
    return false;
}

int32_t FunctionArgCount(int32_t index) {
    // The highest base is tested first, since an extension index also lies above kScriptIndexBase:
    // 500002 asks the hook about 2, while 100003 gives -1.
    if (index >= kExtensionIndexBase)
        return LanguageHooks().extensions.argCount
                   ? LanguageHooks().extensions.argCount(index - kExtensionIndexBase)
                   : -1;
    if (index >= kScriptIndexBase) return -1;
    if (index < 0 || index >= FunctionCount()) return -100;
    return FunctionAt(index).argc;
}

bool CallExtensionFunction(int32_t index, CInstance* self, CInstance* other, int argc, RValue* args,
                           RValue& result) {
    // The index is passed on as given; unlike FunctionArgCount, this takes no base off.
    return LanguageHooks().extensions.call &&
           LanguageHooks().extensions.call(index, self, other, argc, args, result);
}

void FunctionNotYetAvailable(CInstance*, CInstance*, int, RValue*, RValue&) {
    // The shared handler learns its name only from the index the caller set; the range test covers
    // the initial -1.
    int i = g_currentFunction;
    std::string name = i >= 0 && i < FunctionCount() ? FunctionAt(i).name : "<unknown function>";
    ReportRuntimeError("The function " + name + " is not yet available.", false);
}

}  // namespace qr
