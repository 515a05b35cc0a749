/*
 * Finds functions in shared libraries and calls them by their index in one table. DefineExternal
 * gets a library handle, shared or freshly loaded, looks up the function and prepares its
 * signature; CallExternal later checks the call against that signature and runs it. Entries whose
 * library names match without case share one handle. Freeing a library only empties the handles
 * and leaves the entries in place, so an index keeps its meaning until ClearExternals empties the
 * table.
 */
#include "library/External_Call.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "data/Game_Session.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Library.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

struct RExternal {
    std::string library;  // as the game named it
    // Null after FreeExternal; CallExternal then does nothing beyond setting the result to 0.
    lib::TLibrary handle = nullptr;
    std::string name;
    void* address = nullptr;
    int32_t convention = 0;
    lib::CExternalSignature signature;
};

// Each entry is allocated on its own, so a pointer from FindEntry stays good while the vector
// grows.
std::vector<std::unique_ptr<RExternal>>& Table() {
    static std::vector<std::unique_ptr<RExternal>> table;
    return table;
}

bool EndsWithDll(std::string_view name) {
    // The name must be longer than the ending, so ".dll" alone does not count and the stem used
    // for ".so" is never empty.
    return name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".dll");
}

std::string Beside(const std::string& folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "\\" + std::string(name);
}

// The host paths a library name may stand for, in the order they are tried: as
// given (relative to the working folder), beside the game file, in the temporary
// folder where package files are unpacked; a name ending in ".dll" then also as
// the same stem with ".so" beside the game, so that a Linux build can ship under
// the name the game uses. Last, the bare name for the system's own search.
std::vector<std::string> Candidates(std::string_view library) {
    const RSession& s = Session();
    std::vector<std::string> paths;
    for (const std::string& game :
         {std::string(library), Beside(s.programFolder, library), Beside(s.tempFolder, library)}) {
        const std::string host = files::MapPath(game);
        // Only files that exist are listed, which keeps the reasons collected in LoadLibrary about
        // real files. For "fx.dll" the order is fx.dll in the working, game and temporary folders,
        // then fx.so in the working and game folders, then plain "fx.dll".
        if (files::FileExists(game)) paths.push_back(host);
    }
    if (EndsWithDll(library)) {
        const std::string so = std::string(library.substr(0, library.size() - 4)) + ".so";
        for (const std::string& game : {so, Beside(s.programFolder, so)})
            if (files::FileExists(game)) paths.push_back(files::MapPath(game));
    }
    // A name with a folder or drive part means one particular place, so it is not handed to the
    // system's search.
    if (library.find_first_of("/\\:") == std::string_view::npos)
        paths.push_back(std::string(library));
    return paths;
}

// Loads the library, telling the player on standard error why it could not load.
lib::TLibrary LoadLibrary(std::string_view library) {
    std::string why;
    for (const std::string& path : Candidates(library)) {
        std::string reason;
        if (lib::TLibrary h = lib::Load(path, reason)) return h;
        // The first reason is kept, so that the final try with the bare name does not hide why a
        // file that was found failed. The reason for a Windows binary replaces an earlier one.
        if (why.empty() || lib::IsWindowsBinary(path)) why = reason;
    }
    if (why.empty()) why = "there is no such library file";
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole name is
    // printed.
    const std::string_view file = library.substr(library.find_last_of("\\/") + 1);
    std::fprintf(stderr, "qrunner: the library %.*s cannot be loaded: %s\n", int(file.size()),
                 file.data(), why.c_str());
    return nullptr;
}

lib::TLibrary SharedHandle(std::string_view library) {
    for (const auto& e : Table())
        if (EqualsNoCase(e->library, library) && e->handle) return e->handle;
    return nullptr;
}

RExternal* FindEntry(std::string_view library, std::string_view name) {
    for (const auto& e : Table())
        if (EqualsNoCase(e->library, library) && EqualsNoCase(e->name, name)) return e.get();
    return nullptr;
}

}  // namespace

int32_t DefineExternal(std::string_view library, std::string_view name, int32_t convention,
                       int32_t argc, const int32_t* argTypes, int32_t resultType) {
    // This bound also keeps the writes to `kinds` inside the array.
    if (argc < 0 || argc > lib::kMaxExternalArguments) return -1;
    lib::EExternalKind kinds[lib::kMaxExternalArguments];
    for (int32_t i = 0; i < argc; ++i) {
        kinds[i] = argTypes[i] == kExternalString ? lib::EXTERNAL_STRING : lib::EXTERNAL_REAL;
        if (argc > 4 && kinds[i] == lib::EXTERNAL_STRING) return -1;
    }
    lib::TLibrary handle = SharedHandle(library);
    if (!handle) handle = LoadLibrary(library);
    if (!handle) return -1;
    RExternal* entry = FindEntry(library, name);
    if (!entry) {
        void* address = lib::Symbol(handle, std::string(name));
        if (!address) {
            const std::string_view file = library.substr(library.find_last_of("\\/") + 1);
            std::fprintf(stderr, "qrunner: the library %.*s has no function %.*s\n",
                         int(file.size()), file.data(), int(name.size()), name.data());
            return -1;
        }
        auto e = std::make_unique<RExternal>();
        e->library = std::string(library);
        e->handle = handle;
        e->name = std::string(name);
        e->address = address;
        Table().push_back(std::move(e));
        entry = Table().back().get();
    }
    // An entry whose library was freed takes the library loaded for it afresh.
    if (!entry->handle) entry->handle = handle;
    // Defining a function again changes its one entry in place, and every holder of the index gets
    // the new form. If it had one argument and now has two, calls with one argument give 0 from
    // then on.
    entry->convention = convention;
    const lib::EExternalKind result =
        resultType == kExternalString ? lib::EXTERNAL_STRING : lib::EXTERNAL_REAL;
    if (!entry->signature.Prepare(argc, kinds, result)) return -1;
    // The index is the entry's position, which stays fixed because entries are only ever added at
    // the end.
    for (size_t i = 0; i < Table().size(); ++i)
        if (Table()[i].get() == entry) return int32_t(i);
    return -1;
}

void CallExternal(int32_t index, int32_t argc, const RValue* args, RValue& result) {
    result.SetReal(0);
    if (index < 0 || size_t(index) >= Table().size()) return;
    const RExternal& e = *Table()[size_t(index)];
    // The count equals the prepared one, which DefineExternal limited, so the two arrays below are
    // large enough.
    if (!e.handle || argc != e.signature.ArgumentCount()) return;
    double reals[lib::kMaxExternalArguments];
    const char* texts[lib::kMaxExternalArguments];
    for (int32_t i = 0; i < argc; ++i) {
        // Both forms are filled for every argument at the same position, and the signature knows
        // the kinds.
        reals[i] = args[i].Real();
        texts[i] = args[i].CStr();
    }
    double real = 0;
    std::string text;
    e.signature.Call(e.address, reals, texts, real, text);
    if (e.signature.ResultKind() == lib::EXTERNAL_STRING)
        result.SetString(text);
    else
        result.SetReal(real);
}

void FreeExternal(std::string_view library) {
    for (const auto& e : Table())
        if (EqualsNoCase(e->library, library) && e->handle) {
            lib::Free(e->handle);
            // Entries share the handle, so it is freed through the first one found; going on would
            // unload the same library again.
            break;
        }
    for (const auto& e : Table())
        if (EqualsNoCase(e->library, library)) e->handle = nullptr;
}

void ClearExternals() {
    std::vector<lib::TLibrary> freed;
    for (const auto& e : Table())
        if (e->handle) {
            bool seen = false;
            // One handle can stand in many entries. Three functions of one library add it to the
            // list once, so it is freed once.
            for (lib::TLibrary h : freed) seen = seen || h == e->handle;
            if (!seen) freed.push_back(e->handle);
        }
    for (lib::TLibrary h : freed) lib::Free(h);
    // Indexes start again from 0 after this, so those handed out earlier must not be used any
    // more.
    Table().clear();
}

}  // namespace qr
