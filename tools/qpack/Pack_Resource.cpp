#include "Pack_Resource.h"

#include <algorithm>
#include <set>

#include "Pack_Kinds.h"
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
    void (*write)(const T& r, const std::string& base, const RKindContext& c);
    void (*read)(T& r, const std::string& base, const RKindContext& c);
};

// --- order lists

std::vector<REntry> PlanEntries(const std::vector<std::string>& names,
                                const std::vector<bool>& present) {
    std::vector<REntry> entries(names.size());
    std::set<std::string> used;
    for (size_t i = 0; i < names.size(); ++i) {
        REntry& e = entries[i];
        e.present = present[i];
        if (!e.present) continue;
        e.name = names[i];
        e.stem = IsPlainStem(e.name) ? e.name : MakeStem(e.name);
        for (int n = 2; used.contains(AsciiLower(e.stem)); ++n)
            e.stem = MakeStem(e.name) + "_" + std::to_string(n);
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
            s += "{ name = " + CTomlWriter::Quote(e.name) +
                 ", file = " + CTomlWriter::Quote(e.stem) + " }";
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
        fail(std::string("'") + key +
             "' must list names, \"\" for empty slots, or { name, file } tables");
    }
    return e;
}

std::vector<REntry> ReadEntries(const CTomlTable& res, const CProjectFolder& folder,
                                const char* key, const char* extension) {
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
        if (!stems.contains(AsciiLower(f.path().stem().string())))
            unlisted.push_back(f.path().filename().string());
    }
    if (!unlisted.empty()) {
        std::sort(unlisted.begin(), unlisted.end());
        throw ProjectError(std::string(key) + "/" + unlisted[0], 0,
                           std::string("not listed in game.toml [resources] ") + key);
    }
    return entries;
}

template <class T>
void WriteEntries(const std::vector<std::unique_ptr<T>>& items,
                  const std::vector<std::string>& names, const RKind<T>& kind,
                  const RKindContext& c, CTomlWriter& w) {
    std::vector<bool> present;
    for (const auto& p : items) present.push_back(p != nullptr);
    std::vector<REntry> entries = PlanEntries(names, present);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].present)
            kind.write(*items[i], std::string(kind.key) + "/" + entries[i].stem, c);
    w.Raw(kind.key, EntriesText(entries));
}

// Every present entry gets its (empty) resource and its name first, so that
// resources can name others of their own kind, in any order.
template <class T>
std::vector<REntry> ReadEntries(std::vector<std::unique_ptr<T>>& items,
                                std::vector<std::string>& names, const RKind<T>& kind,
                                const CTomlTable& res, const RKindContext& c) {
    std::vector<REntry> entries = ReadEntries(res, c.folder, kind.key, kind.extension);
    items.clear();
    items.resize(entries.size());
    names.assign(entries.size(), std::string());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].present) continue;
        std::string file = std::string(kind.key) + "/" + entries[i].stem + kind.extension;
        if (!c.folder.Exists(file))
            throw ProjectError(res.FileName(), entries[i].line, "file '" + file + "' not found");
        names[i] = entries[i].name;
        items[i] = std::make_unique<T>();
    }
    return entries;
}

template <class T>
void ReadFiles(std::vector<std::unique_ptr<T>>& items, const std::vector<REntry>& entries,
               const RKind<T>& kind, const RKindContext& c) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (items[i]) kind.read(*items[i], std::string(kind.key) + "/" + entries[i].stem, c);
}

const RKind<CSound> kSounds = {"sounds", ".toml", WriteSound, ReadSound};
const RKind<CSprite> kSprites = {"sprites", ".toml", WriteSprite, ReadSprite};
const RKind<CBackground> kBackgrounds = {"backgrounds", ".toml", WriteBackground, ReadBackground};
const RKind<CPath> kPaths = {"paths", ".toml", WritePath, ReadPath};
const RKind<CScript> kScripts = {"scripts", ".qsl", WriteScript, ReadScript};
const RKind<CFont> kFonts = {"fonts", ".toml", WriteFont, ReadFont};
const RKind<CTimeLine> kTimeLines = {"timelines", ".toml", WriteTimeLine, ReadTimeLine};
const RKind<CObject> kObjects = {"objects", ".toml", WriteObject, ReadObject};
const RKind<CRoom> kRooms = {"rooms", ".toml", WriteRoom, ReadRoom};
const RKind<CTrigger> kTriggers = {"triggers", ".toml", WriteTrigger, ReadTrigger};
const RKind<CExtensionPackage> kPackages = {"extensions", ".toml", WritePackage, ReadPackage};

// Triggers and extension packages are plain lists whose records carry their own
// names; they are listed like the others, by that name.
template <class T>
void WriteOwnList(const std::vector<std::unique_ptr<T>>& items, const RKind<T>& kind,
                  const RKindContext& c, CTomlWriter& w) {
    std::vector<std::string> names;
    for (const auto& p : items) names.push_back(p ? p->name : std::string());
    WriteEntries(items, names, kind, c, w);
}

template <class T>
void ReadOwnList(std::vector<std::unique_ptr<T>>& items, const RKind<T>& kind,
                 const CTomlTable& res, const RKindContext& c) {
    std::vector<std::string> names;
    std::vector<REntry> entries = ReadEntries(items, names, kind, res, c);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]) items[i]->name = names[i];
    ReadFiles(items, entries, kind, c);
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
    const RKindContext c{folder, g};
    w.Table("resources");
    w.Comment("Each list gives the resources of a kind in index order: a name (its files are");
    w.Comment("FOLDER/NAME.*), \"\" for an empty slot, or { name = \"...\", file = \"...\" }.");
    WriteOwnList(g.packages, kPackages, c, w);
    WriteOwnList(g.triggers, kTriggers, c, w);
    VisitLists(g, [&](const auto& list, const auto& kind) {
        WriteEntries(list.items, list.names, kind, c, w);
    });
}

void ReadResources(const CTomlTable& res, const CProjectFolder& folder, RGameData& g) {
    RIdCounters ids{g.lastInstanceId, g.lastTileId};
    const RKindContext c{folder, g, &ids};
    ReadOwnList(g.packages, kPackages, res, c);
    ReadOwnList(g.triggers, kTriggers, res, c);
    // Every kind's names first: objects name sprites and other objects, rooms
    // name backgrounds and objects.
    std::vector<std::vector<REntry>> entries;
    VisitLists(g, [&](auto& list, const auto& kind) {
        entries.push_back(ReadEntries(list.items, list.names, kind, res, c));
    });
    size_t k = 0;
    VisitLists(g,
               [&](auto& list, const auto& kind) { ReadFiles(list.items, entries[k++], kind, c); });
    res.CheckKeys();
    // The counters never stay below an id a room gives: instances and tiles made
    // while the game runs must not take a placed one's id.
    g.lastInstanceId = ids.instance;
    g.lastTileId = ids.tile;
}

}  // namespace qr::pack
