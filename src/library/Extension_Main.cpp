/*
 * Gathers the functions of all extension packages into one table indexed by function id, and runs
 * calls through it. PrepareExtensions fills the table in steps: constants, then the slots, then
 * for each file either the external indexes of its library functions or its compiled QSL code.
 * Lookups, calls and the initialisation and finalisation functions all read those slots, so
 * preparation has to come first. A call goes on to CallExternal or to RunWithArguments by the kind
 * of the file, and secure mode refuses both. The slots point into Game().packages, so they must be
 * cleared or rebuilt when the packages change.
 */
#include "library/Extension_Main.h"

#include <memory>
#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "lang/Code_Constant.h"
#include "lang/Code_Error.h"
#include "lang/Code_Main.h"
#include "lang/Script_Main.h"
#include "library/External_Call.h"
#include "world/World_Instances.h"

namespace qr {

namespace {

constexpr const char* kSecureMessage = "In secure mode you cannot use extension packages.";

// One function of the table of all extension functions.
struct RExtensionEntry {
    // Not owned. Null marks an id that no function uses; `file` is null then too, so test this
    // before reading `file`.
    const CExtensionFunction* function = nullptr;
    const CExtensionFile* file = nullptr;
    // Stays -1 when the library function could not be defined; CallExternal then gives the real 0.
    int32_t external = -1;        // library functions: the external table's index
    std::unique_ptr<CCode> code;  // QSL functions: compiled at preparation
};

std::vector<RExtensionEntry>& Entries() {
    static std::vector<RExtensionEntry> entries;
    return entries;
}

// Visits packages in order and the files inside each in order. It has no way to stop early, so a
// callback that can fail must keep its own flag, as PrepareExtensions does.
template <typename F>
void ForEachFile(F&& f) {
    for (const auto& package : Game().packages)
        for (const CExtensionFile& file : package->files) f(*package, file);
}

bool DefinePackageConstants() {
    std::vector<RUserConstantText> list;
    ForEachFile([&](const CExtensionPackage&, const CExtensionFile& file) {
        for (const CExtensionConstant& c : file.constants) list.push_back({c.name, c.value});
    });
    return DefineUserConstants(list);
}

void BuildFunctionTable() {
    auto& entries = Entries();
    entries.clear();
    ForEachFile([&](const CExtensionPackage&, const CExtensionFile& file) {
        for (const CExtensionFunction& f : file.functions) {
            if (f.id < 0 || f.id > 1000000) continue;  // no table of a damaged size
            // Ids are used directly as indexes, so gaps are left as empty slots: ids 2 and 5 alone
            // give six slots, four of them empty. When two functions share an id, the later one
            // takes the slot.
            if (entries.size() <= size_t(f.id)) entries.resize(size_t(f.id) + 1);
            entries[size_t(f.id)].function = &f;
            entries[size_t(f.id)].file = &file;
        }
    });
}

void DefineLibraryFunctions(const CExtensionPackage& package, const CExtensionFile& file) {
    const std::string path =
        Session().tempFolder + "\\" + package.folderName + "\\" + file.fileName;
    for (const CExtensionFunction& f : file.functions) {
        int32_t types[kExtensionArgumentSlots];
        // Every type other than string is passed on as a real.
        for (int i = 0; i < kExtensionArgumentSlots; ++i)
            types[i] = f.argumentTypes[size_t(i)] == EXTENSION_TYPE_STRING ? kExternalString
                                                                           : kExternalReal;
        const int32_t result =
            f.resultType == EXTENSION_TYPE_STRING ? kExternalString : kExternalReal;
        const int32_t convention = f.callConvention == kExtensionCdecl ? 0 : 1;
        const int32_t index =
            DefineExternal(path, f.externalName, convention, f.argumentCount, types, result);
        // With a shared id the slot belongs to the last function that claimed it; comparing
        // pointers keeps another function from putting its index there. The slots must therefore
        // be filled before this runs.
        if (f.id >= 0 && size_t(f.id) < Entries().size() && Entries()[size_t(f.id)].function == &f)
            Entries()[size_t(f.id)].external = index;
    }
}

bool CompileQslFunctions(const CExtensionPackage& package, const CExtensionFile& file) {
    for (const CExtensionFunction& f : file.functions) {
        auto code = std::make_unique<CCode>(f.code, false);
        if (!code->Compile()) {
            // The message is read before ClearCodeError wipes it. A function that owns no slot is
            // compiled as well, so an error in its code also stops the preparation.
            ShowError("COMPILATION ERROR in extension package " + package.name + "\r" +
                          CodeErrorMessage(),
                      true);
            ClearCodeError();
            return false;
        }
        if (f.id >= 0 && size_t(f.id) < Entries().size() && Entries()[size_t(f.id)].function == &f)
            Entries()[size_t(f.id)].code = std::move(code);
    }
    return true;
}

// Runs the initialisation or finalisation function `name` of `file`; false after
// reporting its failure as a fatal error.
bool RunFileFunction(const CExtensionFile& file, const std::string& name, const char* missing) {
    // Reached only for files that name such a function, so a package without one does not stop a
    // game in secure mode.
    if (Session().secureMode) {
        ShowError(kSecureMessage, true);
        return false;
    }
    const CExtensionFunction* found = nullptr;
    for (const CExtensionFunction& f : file.functions)
        if (f.name == name) {
            found = &f;
            break;
        }
    if (!found) {
        ShowError(std::string(missing) + name, true);
        return false;
    }
    // No instance is running an event at this point, so a temporary one serves as both self and
    // other. It is freed before the result is looked at, on success and failure alike.
    CInstance* temp = MakeTemporaryInstance();
    RValue result;
    const bool ok = CallExtension(found->id, temp, temp, 0, nullptr, result);
    FreeTemporaryInstance(temp);
    if (!ok) {
        ShowError(CodeErrorMessage(), true);
        ClearCodeError();
    }
    return ok;
}

bool RunFileFunctions(bool init) {
    for (const auto& package : Game().packages)
        for (const CExtensionFile& file : package->files) {
            const std::string& name = init ? file.initFunction : file.finalFunction;
            if (name.empty()) continue;
            const char* missing = init ? "Could not locate initialization function "
                                       : "Could not locate finalization function ";
            if (!RunFileFunction(file, name, missing)) return false;
        }
    return true;
}

}  // namespace

bool PrepareExtensions() {
    if (!DefinePackageConstants()) return false;
    // The table has to exist before the next step, which writes external indexes and compiled code
    // into its slots.
    BuildFunctionTable();
    bool ok = true;
    ForEachFile([&](const CExtensionPackage& package, const CExtensionFile& file) {
        // After the first failure the remaining files are still visited but skipped, so one
        // message is shown and `ok` keeps its false.
        if (!ok) return;
        if (file.kind == EXTENSION_FILE_DLL) DefineLibraryFunctions(package, file);
        if (file.kind == EXTENSION_FILE_QSL) ok = CompileQslFunctions(package, file);
    });
    return ok;
}

bool InitExtensions() {
    return RunFileFunctions(true);
}

bool FinalizeExtensions() {
    return RunFileFunctions(false);
}

int32_t FindExtensionFunction(std::string_view name) {
    const auto& entries = Entries();
    // Names compare with case, and among equal names the lowest id wins.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].function && entries[i].function->name == name) return int32_t(i);
    return -1;
}

int32_t ExtensionArgumentCount(int32_t index) {
    const auto& entries = Entries();
    if (index < 0 || size_t(index) >= entries.size() || !entries[size_t(index)].function) return -1;
    return entries[size_t(index)].function->argumentCount;
}

bool CallExtension(int32_t index, CInstance* self, CInstance* other, int argc, RValue* args,
                   RValue& result) {
    // Set first, so that a refused call or an unknown index leaves the real 0 and not an old
    // value.
    result.SetReal(0);
    if (Session().secureMode) {
        RecordErrorText(kSecureMessage);
        return false;
    }
    const auto& entries = Entries();
    // An unknown index is no error: the call succeeds with 0. The same holds below for a function
    // without compiled code.
    if (index < 0 || size_t(index) >= entries.size() || !entries[size_t(index)].function)
        return true;
    const RExtensionEntry& e = entries[size_t(index)];
    if (e.file->kind == EXTENSION_FILE_DLL) {
        CallExternal(e.external, argc, args, result);
        return true;
    }
    if (!e.code) return true;
    if (RunWithArguments(*e.code, self, other, result, args, argc)) return true;
    // The old message is read before the new one replaces it, so the cause stays behind the
    // function's name.
    SetCodeErrorMessage("In extension function " + e.function->name + ":\r" + CodeErrorMessage());
    return false;
}

const CCode* ExtensionCode(int32_t index) {
    const auto& entries = Entries();
    if (Session().secureMode || index < 0 || size_t(index) >= entries.size()) return nullptr;
    const RExtensionEntry& e = entries[size_t(index)];
    // `function` is tested first because an empty slot has no file either. The table keeps
    // ownership of the code, so the pointer is good only until the table is cleared or rebuilt.
    return e.function && e.file->kind == EXTENSION_FILE_QSL ? e.code.get() : nullptr;
}

void ExtensionCodeFailed(int32_t index) {
    const auto& entries = Entries();
    if (index < 0 || size_t(index) >= entries.size() || !entries[size_t(index)].function) return;
    // Gives the same prefix as CallExtension, for code the executor ran itself. Each call adds the
    // prefix again, so call it once per failure.
    SetCodeErrorMessage("In extension function " + entries[size_t(index)].function->name + ":\r" +
                        CodeErrorMessage());
}

void ClearExtensions() {
    // Destroys the compiled code too. The external table is separate and keeps its entries until
    // ClearExternals.
    Entries().clear();
}

}  // namespace qr
