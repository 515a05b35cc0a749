#include "Pack_Resource.h"

#include <set>

#include "Pack_Text.h"
#include "data/Background_Class.h"
#include "data/Extension_Class.h"
#include "data/Font_Class.h"
#include "data/Object_Class.h"
#include "data/Path_Class.h"
#include "data/Room_Class.h"
#include "data/Script_Class.h"
#include "data/Sound_Class.h"
#include "data/Sprite_Class.h"
#include "data/TimeLine_Class.h"
#include "data/Trigger_Class.h"
#include "support/Support_Text.h"

namespace qr::pack {

namespace fs = std::filesystem;

namespace {

/// One entry of an order list: an empty slot, or a resource with its name and
/// the stem of its file(s) in the kind's folder.
struct REntry {
    bool present = false;
    std::string name;
    std::string stem;
    int line = 0;
};

/// How one kind of resource lives in the project: its key in [resources] (also
/// its folder), the extension of its main file, and its file reader and writer.
/// `base` is the folder-relative path without extension ("sprites/spr_ball").
template <class T>
struct RKind {
    const char* key;
    const char* extension;
    void (*write)(const T& r, const CProjectFolder& folder, const std::string& base);
    void (*read)(T& r, const CProjectFolder& folder, const std::string& base);
};

// --- order lists

std::vector<REntry> PlanEntries(const std::vector<std::string>& names, const std::vector<bool>& present) {
    std::vector<REntry> entries(names.size());
    std::set<std::string> used;
    for (size_t i = 0; i < names.size(); ++i) {
        REntry& e = entries[i];
        e.present = present[i];
        if (!e.present) continue;
        e.name = names[i];
        e.stem = IsPlainStem(e.name) ? e.name : MakeStem(e.name);
        for (int n = 2; used.contains(AsciiLower(e.stem)); ++n) e.stem = MakeStem(e.name) + "_" + std::to_string(n);
        used.insert(AsciiLower(e.stem));
    }
    return entries;
}

std::string EntriesText(const std::vector<REntry>& entries) {
    if (entries.empty()) return "[]";
    std::string s = "[\n";
    for (const REntry& e : entries) {
        s += "    ";
        if (!e.present)
            s += "\"\"";
        else if (e.stem == e.name)
            s += CTomlWriter::Quote(e.name);
        else
            s += "{ name = " + CTomlWriter::Quote(e.name) + ", file = " + CTomlWriter::Quote(e.stem) + " }";
        s += ",\n";
    }
    return s + "]";
}

REntry ReadEntry(const CTomlTable& res, const char* key, const CTomlValue& v) {
    REntry e;
    e.line = v.line;
    auto fail = [&](const std::string& m) { throw ProjectError(res.FileName(), v.line, m); };
    if (v.kind == CTomlValue::KIND_STRING) {
        if (v.text.empty()) return e;  // an empty slot
        if (!IsPlainStem(v.text))
            fail("'" + v.text + "' cannot name a file; write { name = \"...\", file = \"...\" }");
        e.present = true;
        e.name = e.stem = v.text;
    } else if (v.kind == CTomlValue::KIND_TABLE) {
        const CTomlTable& t = v.table[0];
        e.present = true;
        e.name = t.Text("name");
        e.stem = t.Text("file");
        t.CheckKeys();
        if (!IsPlainStem(e.stem)) fail("'file' must be a plain file name without extension");
    } else {
        fail(std::string("'") + key + "' must list names, \"\" for empty slots, or { name, file } tables");
    }
    return e;
}

std::vector<REntry> ReadEntries(const CTomlTable& res, const CProjectFolder& folder, const char* key,
                                const char* extension) {
    std::vector<REntry> entries;
    std::set<std::string> stems;
    for (const CTomlValue& v : res.Array(key)) {
        REntry e = ReadEntry(res, key, v);
        if (e.present && !stems.insert(AsciiLower(e.stem)).second)
            throw ProjectError(res.FileName(), v.line, "file '" + e.stem + "' is listed twice");
        entries.push_back(std::move(e));
    }
    // A resource file that no list names would silently drop out of the game.
    fs::path dir = folder.Root() / key;
    if (!fs::is_directory(dir)) return entries;
    std::vector<std::string> unlisted;
    for (const fs::directory_entry& f : fs::directory_iterator(dir)) {
        if (!f.is_regular_file() || f.path().extension() != extension) continue;
        if (!stems.contains(AsciiLower(f.path().stem().string()))) unlisted.push_back(f.path().filename().string());
    }
    if (!unlisted.empty()) {
        std::sort(unlisted.begin(), unlisted.end());
        throw ProjectError(std::string(key) + "/" + unlisted[0], 0,
                           std::string("not listed in game.toml [resources] ") + key);
    }
    return entries;
}

template <class T>
void WriteList(const TResourceList<T>& list, const RKind<T>& kind, const CProjectFolder& folder, CTomlWriter& w) {
    std::vector<bool> present;
    for (int i = 0; i < list.Count(); ++i) present.push_back(list.Exists(i));
    std::vector<REntry> entries = PlanEntries(list.names, present);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].present) kind.write(*list.items[i], folder, std::string(kind.key) + "/" + entries[i].stem);
    w.Raw(kind.key, EntriesText(entries));
}

template <class T>
void ReadList(TResourceList<T>& list, const RKind<T>& kind, const CTomlTable& res, const CProjectFolder& folder) {
    std::vector<REntry> entries = ReadEntries(res, folder, kind.key, kind.extension);
    list.Resize(int(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].present) continue;
        std::string base = std::string(kind.key) + "/" + entries[i].stem;
        if (!folder.Exists(base + kind.extension))
            throw ProjectError(res.FileName(), entries[i].line, "file '" + base + kind.extension + "' not found");
        list.names[i] = entries[i].name;
        list.items[i] = std::make_unique<T>();
        kind.read(*list.items[i], folder, base);
    }
}

// --- kinds whose records are not in the game data yet

template <class T>
void WriteUnsupported(const T&, const CProjectFolder&, const std::string& base) {
    throw std::runtime_error(base + ": this kind of resource cannot be written yet");
}
template <class T>
void ReadUnsupported(T&, const CProjectFolder&, const std::string& base) {
    throw ProjectError(base, 0, "this kind of resource cannot be read yet");
}
template <class T>
constexpr RKind<T> Pending(const char* key, const char* extension) {
    return {key, extension, WriteUnsupported<T>, ReadUnsupported<T>};
}

const RKind<CSound> kSounds = Pending<CSound>("sounds", ".toml");
const RKind<CSprite> kSprites = Pending<CSprite>("sprites", ".toml");
const RKind<CBackground> kBackgrounds = Pending<CBackground>("backgrounds", ".toml");
const RKind<CPath> kPaths = Pending<CPath>("paths", ".toml");
const RKind<CScript> kScripts = Pending<CScript>("scripts", ".qsl");
const RKind<CFont> kFonts = Pending<CFont>("fonts", ".toml");
const RKind<CTimeLine> kTimeLines = Pending<CTimeLine>("timelines", ".toml");
const RKind<CObject> kObjects = Pending<CObject>("objects", ".toml");
const RKind<CRoom> kRooms = Pending<CRoom>("rooms", ".toml");

// Triggers and extension packages are plain lists whose records carry their own
// names; they are listed like the others, by that name.
template <class T>
void WriteOwnList(const std::vector<std::unique_ptr<T>>& list, const char* key, CTomlWriter& w) {
    if (!list.empty()) throw std::runtime_error(std::string(key) + ": this kind of resource cannot be written yet");
    w.Raw(key, "[]");
}
template <class T>
void ReadOwnList(std::vector<std::unique_ptr<T>>& list, const char* key, const CTomlTable& res,
                 const CProjectFolder& folder) {
    std::vector<REntry> entries = ReadEntries(res, folder, key, ".toml");
    if (!entries.empty()) res.Fail(key, std::string("'") + key + "' cannot be read yet");
    list.clear();
}

// Calls f(list, kind) for each resource list in section order; G is RGameData
// or const RGameData.
template <class G, class F>
void VisitLists(G& g, F&& f) {
    f(g.sounds, kSounds);
    f(g.sprites, kSprites);
    f(g.backgrounds, kBackgrounds);
    f(g.paths, kPaths);
    f(g.scripts, kScripts);
    f(g.fonts, kFonts);
    f(g.timelines, kTimeLines);
    f(g.objects, kObjects);
    f(g.rooms, kRooms);
}

}  // namespace

void WriteResources(const RGameData& g, const CProjectFolder& folder, CTomlWriter& w) {
    w.Table("resources");
    w.Comment("Each list gives the resources of a kind in index order: a name (its files are");
    w.Comment("FOLDER/NAME.*), \"\" for an empty slot, or { name = \"...\", file = \"...\" }.");
    WriteOwnList(g.packages, "extensions", w);
    WriteOwnList(g.triggers, "triggers", w);
    VisitLists(g, [&](const auto& list, const auto& kind) { WriteList(list, kind, folder, w); });
}

void ReadResources(const CTomlTable& res, const CProjectFolder& folder, RGameData& g) {
    ReadOwnList(g.packages, "extensions", res, folder);
    ReadOwnList(g.triggers, "triggers", res, folder);
    VisitLists(g, [&](auto& list, const auto& kind) { ReadList(list, kind, res, folder); });
    res.CheckKeys();
}

}  // namespace qr::pack
