// Extension packages in the project folder: the package file lists its files
// with their functions and constants; each file's contents lie in a folder
// named after the package.
#include "Pack_Fields.h"
#include "Pack_Kinds.h"
#include "Pack_Text.h"
#include "data/Extension_Class.h"
#include "support/Support_Text.h"

namespace qr::pack {

namespace {

// WritePackage and ReadPackage both walk these rows. A file's contents have no row, because they
// go to a separate file that the `data` key names.
const RField<CExtensionFile> kFileFields[] = {
    Text("file_name", &CExtensionFile::fileName),
    Int("kind", &CExtensionFile::kind),
    Text("init_function", &CExtensionFile::initFunction),
    Text("final_function", &CExtensionFile::finalFunction),
};

// The argument types are a list, which RField cannot describe, so WriteFunction and ReadFunction
// handle them beside these rows.
const RField<CExtensionFunction> kFunctionFields[] = {
    Text("name", &CExtensionFunction::name),
    Text("external_name", &CExtensionFunction::externalName),
    Int("call_convention", &CExtensionFunction::callConvention),
    Int("id", &CExtensionFunction::id),
    Int("argument_count", &CExtensionFunction::argumentCount),
    Int("result_type", &CExtensionFunction::resultType),
};

const RField<CExtensionConstant> kConstantFields[] = {
    Text("name", &CExtensionConstant::name),
    Text("value", &CExtensionConstant::value),
};

// A new package's folder name is random in the runner's editor; a build must
// not be, so the default follows the package's name.
std::string DefaultFolderName(const std::string& name) {
    // A 32-bit FNV-1a hash reduced to 0 to 998: the name "a" hashes to 3826002220 and gives
    // "temp52". The uint8_t cast keeps characters above 127 from being sign-extended where char is
    // signed, which would make the result depend on the platform.
    uint32_t h = 2166136261u;
    for (char ch : name) h = (h ^ uint8_t(ch)) * 16777619u;
    return "temp" + std::to_string(h % 999);
}

// The new table belongs to the last `files` entry written, so this must run after that entry's own
// keys.
void WriteFunction(const CExtensionFunction& f, CTomlWriter& w) {
    w.ArrayTable("files.functions");
    WriteFields(w, f, kFunctionFields);
    std::string types = "[";
    for (size_t i = 0; i < f.argumentTypes.size(); ++i)
        types += (i ? ", " : "") + std::to_string(f.argumentTypes[i]);
    w.Raw("argument_types", types + "]");
}

CExtensionFunction ReadFunction(const CTomlTable& t) {
    CExtensionFunction f;
    ReadFields(t, f, kFunctionFields);
    std::vector<CTomlValue> types = t.Array("argument_types");
    // The length is tested before the loop indexes argumentTypes, which is not resized to fit. A
    // shorter list leaves the remaining types at their defaults.
    if (types.size() > f.argumentTypes.size())
        t.Fail("argument_types", "a function has at most 17 argument types");
    for (size_t i = 0; i < types.size(); ++i) {
        // The range test has to precede the narrowing cast below, which would otherwise alter a
        // large value silently.
        if (types[i].kind != CTomlValue::KIND_INT || types[i].integer < INT32_MIN ||
            types[i].integer > INT32_MAX)
            t.Fail("argument_types", "'argument_types' must list integers");
        f.argumentTypes[i] = int32_t(types[i].integer);
    }
    t.CheckKeys();
    // As the runner reads the record: the game file holds what it will play with,
    // and unpacking it gives back the same fields.
    f.Normalize();
    return f;
}

}  // namespace

void WritePackage(const CExtensionPackage& p, const std::string& base, const RKindContext& c) {
    CTomlWriter w;
    w.Text("folder_name", p.folderName);
    w.Int("scramble_seed", p.scrambleSeed);
    w.Comment("file kinds: 1 library, 2 QSL source, 3 no contents, 4 any other file");
    std::set<std::string> used;
    for (const CExtensionFile& f : p.files) {
        w.ArrayTable("files");
        WriteFields(w, f, kFileFields);
        if (f.kind != EXTENSION_FILE_EMPTY) {
            std::string name = MakeFileName(f.fileName);
            // Names are compared in lower case, so two files cannot overwrite each other on a file
            // system that ignores case. If MakeFileName leaves the names as they are, "A.dll"
            // after "a.dll" becomes "A.dll_2"; the number follows the extension.
            for (int n = 2; used.contains(AsciiLower(name)); ++n)
                name = MakeFileName(f.fileName) + "_" + std::to_string(n);
            used.insert(AsciiLower(name));
            c.folder.WriteBytes(base + "/" + name, f.data);
            // Must be written before the functions and constants: in TOML a key belongs to the
            // latest table header, so further down it would land in one of theirs.
            w.Text("data", base + "/" + name);
        }
        for (const CExtensionFunction& fn : f.functions) WriteFunction(fn, w);
        for (const CExtensionConstant& k : f.constants) {
            w.ArrayTable("files.constants");
            WriteFields(w, k, kConstantFields);
        }
    }
    c.folder.WriteToml(base + ".toml", w);
}

// The caller must have set p.name, since the default folder name is derived from it and nothing
// here reads it from the package file.
void ReadPackage(CExtensionPackage& p, const std::string& base, const RKindContext& c) {
    CTomlTable t = c.folder.ParseToml(base + ".toml");
    p.folderName = t.Text("folder_name", DefaultFolderName(p.name));
    p.scrambleSeed = t.Int("scramble_seed", 0);
    for (const CTomlTable& ft : t.Tables("files")) {
        CExtensionFile f;
        ReadFields(ft, f, kFileFields);
        if (ft.Has("data")) f.data = c.folder.ReadBytes(ft, "data");
        // Only kind 3 together with a `data` key is refused. For other kinds a missing key is
        // accepted and leaves the contents empty.
        if (ft.Has("data") && f.kind == EXTENSION_FILE_EMPTY)
            ft.Fail("data", "a file of kind 3 has no contents");
        for (const CTomlTable& fn : ft.Tables("functions")) f.functions.push_back(ReadFunction(fn));
        for (const CTomlTable& k : ft.Tables("constants")) {
            CExtensionConstant constant;
            ReadFields(k, constant, kConstantFields);
            k.CheckKeys();
            f.constants.push_back(std::move(constant));
        }
        ft.CheckKeys();
        p.files.push_back(std::move(f));
    }
    t.CheckKeys();
}

}  // namespace qr::pack
