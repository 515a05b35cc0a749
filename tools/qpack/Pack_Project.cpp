/*
 * Turns a project folder into game data and back, with game.toml as the root of both directions.
 * Tables of fields, shared by the reader and the writer, pair each key with a member, so that the
 * two sides agree on names. ReadProject runs the section readers in an order that matters, as the
 * room order looks up rooms by name, and it gathers the code sources noted on the way.
 * WriteProject sends bulky contents to files of their own while one writer collects the manifest,
 * which is saved last. Sprites, rooms and the other resources are handed to ReadResources and
 * WriteResources.
 */
#include "Pack_Project.h"

#include <cstdio>
#include <set>
#include <stdexcept>

#include "Pack_Fields.h"
#include "Pack_Folder.h"
#include "Pack_Resource.h"
#include "Pack_Text.h"
#include "support/Support_Text.h"

namespace qr::pack {

namespace fs = std::filesystem;

namespace {

// Read, written and also named as the source of the code in constants, whose values stand in the
// manifest itself.
constexpr const char* kManifest = "game.toml";
constexpr const char* kGameInfoFile = "game_info.rtf";

// Stands in for the graphics helper library when the project brings none: the
// runner only needs a file of that name, it draws through its own device.
constexpr std::string_view kLibraryPlaceholder = "qrunner graphics library placeholder\n";

// ORDER settings block: the rows follow the fields of the block.
const RField<RGameSettings> kSettingsFields[] = {
    Bool("FullScreen", &RGameSettings::FullScreen),
    Bool("Interpolate", &RGameSettings::Interpolate),
    Bool("NoBorder", &RGameSettings::NoBorder),
    Bool("ShowCursor", &RGameSettings::ShowCursor),
    Int("Scaling", &RGameSettings::Scaling),
    Bool("AllowResize", &RGameSettings::AllowResize),
    Bool("StayOnTop", &RGameSettings::StayOnTop),
    Hex("ColorOutsideRoom", &RGameSettings::ColorOutsideRoom),
    Bool("SetResolution", &RGameSettings::SetResolution),
    Int("ColorDepth", &RGameSettings::ColorDepth),
    Int("Resolution", &RGameSettings::Resolution),
    Int("Frequency", &RGameSettings::Frequency),
    Bool("NoButtons", &RGameSettings::NoButtons),
    Bool("VSync", &RGameSettings::VSync),
    Bool("DisableScreenSaver", &RGameSettings::DisableScreenSaver),
    Bool("KeyF4FullScreen", &RGameSettings::KeyF4FullScreen),
    Bool("KeyF1Help", &RGameSettings::KeyF1Help),
    Bool("KeyEscEnds", &RGameSettings::KeyEscEnds),
    Bool("KeyF5F6SaveLoad", &RGameSettings::KeyF5F6SaveLoad),
    Bool("KeyF9Screenshot", &RGameSettings::KeyF9Screenshot),
    Bool("CloseAsEscape", &RGameSettings::CloseAsEscape),
    Int("Priority", &RGameSettings::Priority),
    Bool("FreezeWhenInactive", &RGameSettings::FreezeWhenInactive),
    Bool("ShowProgressBar", &RGameSettings::ShowProgressBar),
    Bool("LoadingTransparent", &RGameSettings::LoadingTransparent),
    Int("LoadingAlpha", &RGameSettings::LoadingAlpha),
    Bool("ScaleProgressBar", &RGameSettings::ScaleProgressBar),
    Bool("DisplayErrors", &RGameSettings::DisplayErrors),
    Bool("WriteErrors", &RGameSettings::WriteErrors),
    Bool("AbortOnErrors", &RGameSettings::AbortOnErrors),
    Bool("UninitializedAsZero", &RGameSettings::UninitializedAsZero),
};
// Adding or dropping a row stops the build until this number is changed as well, a reminder to
// compare the table with the settings block.
static_assert(std::size(kSettingsFields) == 31);  // 34 settings, 3 of them images

// Pairs a key with an optional image in the settings. The key serves as the name of the PNG file
// too.
struct RImageSetting {
    const char* key;
    std::optional<TBitmap32> RGameSettings::*image;
};
const RImageSetting kSettingsImages[] = {
    {"BarBackImage", &RGameSettings::BarBackImage},
    {"BarFrontImage", &RGameSettings::BarFrontImage},
    {"LoadingImage", &RGameSettings::LoadingImage},
};

// The help text itself is missing here on purpose: WriteInfoTable and ReadInfoTable keep it in a
// file of its own.
const RField<RGameInfo> kInfoFields[] = {
    Hex("BackgroundColor", &RGameInfo::BackgroundColor),
    Bool("ShowInGameWindow", &RGameInfo::ShowInGameWindow),
    Text("Caption", &RGameInfo::Caption),
    Int("Left", &RGameInfo::Left),
    Int("Top", &RGameInfo::Top),
    Int("Width", &RGameInfo::Width),
    Int("Height", &RGameInfo::Height),
    Bool("ShowBorder", &RGameInfo::ShowBorder),
    Bool("AllowResize", &RGameInfo::AllowResize),
    Bool("StayOnTop", &RGameInfo::StayOnTop),
    Bool("StopGame", &RGameInfo::StopGame),
};

// The contents aren't a row, as they go to a file under included/. WriteIncluded writes these
// fields in full, not just the changed ones, because the defaults ReadIncluded starts from depend
// on whether contents are given.
const RField<CDataFile> kIncludedFields[] = {
    Text("FileName", &CDataFile::FileName),
    Text("SourcePath", &CDataFile::SourcePath),
    Bool("Stored", &CDataFile::Stored),
    Int("SourceSize", &CDataFile::SourceSize),
    Bool("HasData", &CDataFile::HasData),
    Int("ExportKind", &CDataFile::ExportKind),
    Text("ExportFolder", &CDataFile::ExportFolder),
    Bool("Overwrite", &CDataFile::Overwrite),
    Bool("FreeAfterExport", &CDataFile::FreeAfterExport),
    Bool("RemoveAtEnd", &CDataFile::RemoveAtEnd),
};

std::string GuidText(const std::array<uint8_t, 16>& guid) {
    std::string s;
    // Two digits and the terminating zero that snprintf adds.
    char buf[3];
    for (uint8_t b : guid) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        s += buf;
    }
    return s;
}

// Reads the form GuidText writes and also takes capital letters. An absent key stands for 32 zero
// digits, which pass the same checks as a written value.
std::array<uint8_t, 16> ParseGuid(const CTomlTable& t) {
    std::array<uint8_t, 16> guid{};
    std::string s = t.Text("guid", std::string(32, '0'));
    auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    // Must come before the loop, which reads 32 characters without looking at the length.
    if (s.size() != 32) t.Fail("guid", "'guid' must be 32 hexadecimal digits");
    for (size_t i = 0; i < 16; ++i) {
        int hi = hex(s[2 * i]), lo = hex(s[2 * i + 1]);
        if (hi < 0 || lo < 0) t.Fail("guid", "'guid' must be 32 hexadecimal digits");
        // The first digit is the high half: `7f` gives 7 * 16 + 15 = 127.
        guid[i] = uint8_t(hi * 16 + lo);
    }
    return guid;
}

// Builds a TOML array of strings, `["a", "b"]` for two items and `[]` for none. Quote takes care
// of each item, so the result can go to Raw.
std::string QuotedList(const std::vector<std::string>& items) {
    std::string s = "[";
    for (size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + CTomlWriter::Quote(items[i]);
    return s + "]";
}

// --- writing

std::string RoomOrderText(const RGameData& g) {
    std::string s = "[";
    for (size_t i = 0; i < g.roomOrder.size(); ++i) {
        int32_t r = g.roomOrder[i];
        // A name is used only if looking it up leads back to the same room. Should rooms 2 and 5
        // share a name and Find give 2, room 5 is written as the number 5; so is an index without
        // a room. ReadRoomOrder accepts both forms.
        bool byName = g.rooms.Exists(r) && g.rooms.Find(g.rooms.Name(r)) == r;
        s += (i ? ", " : "") + (byName ? CTomlWriter::Quote(g.rooms.Name(r)) : std::to_string(r));
    }
    return s + "]";
}

// Everything here must be written before the next table header, as the keys belong to [game]. The
// library and the initialisation code become files, with their paths in the manifest.
void WriteGameTable(const RGameData& g, const CProjectFolder& folder, CTomlWriter& w) {
    w.Comment("Game project. Build it with: qpack build FOLDER -o GAME");
    w.Table("game");
    w.Int("id", g.gameId);
    w.Text("guid", GuidText(g.guid));
    w.Bool("debug_mode", g.debugMode);
    w.Text("graphics_library", g.libraryName);
    std::string_view lib(reinterpret_cast<const char*>(g.library.data()), g.library.size());
    // The placeholder is left out of the folder, and ReadGameTable puts it back when the key is
    // missing. A library that differs from it in any byte is saved.
    if (lib != kLibraryPlaceholder) {
        folder.WriteBytes("graphics_library.bin", g.library);
        w.Text("graphics_library_file", "graphics_library.bin");
    }
    w.Int("last_instance_id", g.lastInstanceId);
    w.Int("last_tile_id", g.lastTileId);
    w.Raw("room_order", RoomOrderText(g));
    std::vector<std::string> init;
    for (size_t i = 0; i < g.libraryInitCode.size(); ++i) {
        // The number keeps the pieces in order and their file names distinct; the manifest lists
        // them in the same order.
        init.push_back("library_init/" + std::to_string(i) + ".qsl");
        folder.WriteText(init.back(), g.libraryInitCode[i]);
    }
    w.Raw("library_init_code", QuotedList(init));
}

void WriteSettingsTable(const RGameSettings& s, const CProjectFolder& folder, CTomlWriter& w) {
    w.Table("settings");
    // Compares with default settings, so a project file shows just what its game changes.
    WriteChangedFields(w, s, kSettingsFields, RGameSettings{});
    for (const RImageSetting& img : kSettingsImages) {
        // An unset image gets neither a file nor a key, which ReadSettingsTable turns back into an
        // unset one.
        if (!(s.*img.image)) continue;
        std::string rel = std::string("settings/") + img.key + ".png";
        folder.WriteImage(rel, *(s.*img.image));
        w.Text(img.key, rel);
    }
}

void WriteInfoTable(const RGameInfo& info, const CProjectFolder& folder, CTomlWriter& w) {
    w.Table("info");
    WriteChangedFields(w, info, kInfoFields, RGameInfo{});
    // Goes out as bytes and comes back as bytes in ReadInfoTable, so the RTF text isn't altered on
    // the way. It is written even when it is empty.
    folder.WriteBytes(kGameInfoFile, std::vector<uint8_t>(info.Text.begin(), info.Text.end()));
    w.Text("Text", kGameInfoFile);
}

void WriteConstants(const RGameData& g, CTomlWriter& w) {
    for (const RUserConstant& c : g.constants) {
        w.ArrayTable("constants");
        w.Text("name", c.name);
        w.Text("value", c.value);
    }
}

// Every included file gets an entry, with or without contents, so the list keeps its length and
// order. Only entries that are both stored and have data get a file on disk.
void WriteIncluded(const RGameData& g, const CProjectFolder& folder, CTomlWriter& w) {
    // Holds the names in lower case, so that `Read.txt` and `read.txt` don't overwrite each other
    // on a file system that ignores case.
    std::set<std::string> used;
    for (const auto& f : g.includedFiles) {
        w.ArrayTable("included");
        WriteFields(w, *f, kIncludedFields);
        if (!f->Stored || !f->HasData) continue;
        std::string stem = MakeFileName(f->FileName);
        // Counts up from 2 until the name is free. If MakeFileName leaves `a.txt` as it is, the
        // second such file becomes `a.txt_2` and the third `a.txt_3`; the real name is kept in the
        // FileName field.
        for (int n = 2; used.contains(AsciiLower(stem)); ++n)
            stem = MakeFileName(f->FileName) + "_" + std::to_string(n);
        used.insert(AsciiLower(stem));
        folder.WriteBytes("included/" + stem, f->Data);
        w.Text("Data", "included/" + stem);
    }
}

// --- reading

void ReadGameTable(const CTomlTable& t, const CProjectFolder& folder, RGameData& g) {
    g.gameId = t.Int("id", 0);
    g.guid = ParseGuid(t);
    g.debugMode = t.Bool("debug_mode", false);
    g.libraryName = t.Text("graphics_library", kGraphicsLibraryName);
    if (t.Has("graphics_library_file"))
        g.library = folder.ReadBytes(t, "graphics_library_file");
    else
        g.library.assign(kLibraryPlaceholder.begin(), kLibraryPlaceholder.end());
    g.lastInstanceId = t.Int("last_instance_id", 100000);
    g.lastTileId = t.Int("last_tile_id", 10000000);
    for (const CTomlValue& v : t.Array("library_init_code")) {
        if (v.kind != CTomlValue::KIND_STRING)
            throw ProjectError(t.FileName(), v.line, "'library_init_code' must list .qsl files");
        g.libraryInitCode.push_back(folder.ReadTextAt(t, v.line, v.text));
        folder.NoteCode({v.text, 1, "library initialisation code", g.libraryInitCode.back()});
    }
}

// Runs after ReadResources, as the names are looked up in the finished room list. A number is
// taken as it stands, provided it fits 32 bits; an unknown name is an error at the line of that
// entry.
void ReadRoomOrder(const CTomlTable& t, RGameData& g) {
    for (const CTomlValue& v : t.Array("room_order")) {
        if (v.kind == CTomlValue::KIND_INT && v.integer >= INT32_MIN && v.integer <= INT32_MAX) {
            g.roomOrder.push_back(int32_t(v.integer));
        } else if (v.kind == CTomlValue::KIND_STRING) {
            int r = g.rooms.Find(v.text);
            if (r < 0)
                throw ProjectError(t.FileName(), v.line,
                                   "room '" + v.text + "' is not in the room list");
            g.roomOrder.push_back(r);
        } else {
            throw ProjectError(t.FileName(), v.line,
                               "'room_order' must list room names or indexes");
        }
    }
    // Without an order the game plays its rooms in index order.
    for (int r = 0; !t.Has("room_order") && r < g.rooms.Count(); ++r)
        if (g.rooms.Exists(r)) g.roomOrder.push_back(r);
    // Catches a project without rooms as well as a `room_order` that is present but empty: an
    // empty list doesn't fall back to index order.
    if (g.roomOrder.empty()) t.Fail("room_order", "the room order needs at least one room");
}

void ReadSettingsTable(const CTomlTable& t, const CProjectFolder& folder, RGameSettings& s) {
    ReadFields(t, s, kSettingsFields);
    for (const RImageSetting& img : kSettingsImages)
        if (t.Has(img.key)) s.*img.image = folder.ReadImage(t, img.key);
    t.CheckKeys();
}

void ReadInfoTable(const CTomlTable& t, const CProjectFolder& folder, RGameInfo& info) {
    ReadFields(t, info, kInfoFields);
    // Without the key the text keeps its default, so a hand-made project needs no help file.
    if (t.Has("Text")) {
        std::vector<uint8_t> text = folder.ReadBytes(t, "Text");
        info.Text.assign(text.begin(), text.end());
    }
    t.CheckKeys();
}

void ReadConstants(const CTomlTable& manifest, const CProjectFolder& folder, RGameData& g) {
    for (const CTomlTable& c : manifest.Tables("constants")) {
        if (!c.Has("name")) c.Fail("", "a constant needs a 'name'");
        g.constants.push_back({c.Text("name"), c.Text("value")});
        // A constant's value is an expression in the manifest, so it is noted with the manifest's
        // name and the line of the value.
        folder.NoteCode(
            {kManifest, c.Line("value"), "constant " + c.Text("name"), c.Text("value"), true});
        c.CheckKeys();
    }
}

// With `Data`, the entry starts out as stored, with data, and with the size of the file; the
// fields read afterwards may override each of these. Without it, the defaults of CDataFile apply.
void ReadIncluded(const CTomlTable& manifest, const CProjectFolder& folder, RGameData& g) {
    for (const CTomlTable& t : manifest.Tables("included")) {
        auto f = std::make_unique<CDataFile>();
        if (t.Has("Data")) {
            f->Data = folder.ReadBytes(t, "Data");
            f->Stored = f->HasData = true;  // the defaults when contents are given
            // The size field has 32 bits, so a larger file is recorded as INT32_MAX.
            f->SourceSize = int32_t(std::min<size_t>(f->Data.size(), INT32_MAX));
        }
        ReadFields(t, *f, kIncludedFields);
        // Checked after ReadFields, since the manifest may have set one of the flags to false
        // again, which would contradict the contents it gives.
        if (t.Has("Data") && !(f->Stored && f->HasData))
            t.Fail("Data", "'Data' needs 'Stored' and 'HasData' to be true");
        t.CheckKeys();
        g.includedFiles.push_back(std::move(f));
    }
}

}  // namespace

// Replaces all of `g`. If a reader throws, `g` is left partly filled and should be dropped. `code`
// may be null when the caller has no use for the sources; otherwise it is set at the very end,
// after everything was read.
void ReadProject(const fs::path& dir, RGameData& g, std::vector<RCodeSource>* code) {
    g = RGameData{};
    CProjectFolder folder(dir);
    CTomlTable manifest = folder.ParseToml(kManifest);
    CTomlTable game = manifest.Table("game");
    ReadGameTable(game, folder, g);
    ReadSettingsTable(manifest.Table("settings"), folder, g.settings);
    ReadInfoTable(manifest.Table("info"), folder, g.gameInfo);
    ReadConstants(manifest, folder, g);
    ReadIncluded(manifest, folder, g);
    ReadResources(manifest.Table("resources"), folder, g);
    // Returns to the [game] table now that the rooms exist. The key checks follow this call, when
    // all keys of that table and of the manifest have been asked for.
    ReadRoomOrder(game, g);
    game.CheckKeys();
    manifest.CheckKeys();
    if (code) *code = folder.CodeSources();
}

// The folder must be new or empty, so existing work is never mixed with or replaced by the
// unpacked files. The check comes before anything is created.
void WriteProject(const RGameData& g, const fs::path& dir) {
    if (fs::exists(dir) && !(fs::is_directory(dir) && fs::is_empty(dir)))
        throw std::runtime_error(dir.string() + ": the folder exists and is not empty");
    fs::create_directories(dir);
    CProjectFolder folder(dir);
    // Collects the manifest in memory through all the steps below, which write their own files as
    // they go. Each of them opens its own table first, so keys don't slip into the one before.
    CTomlWriter w;
    WriteGameTable(g, folder, w);
    WriteSettingsTable(g.settings, folder, w);
    WriteInfoTable(g.gameInfo, folder, w);
    WriteResources(g, folder, w);
    WriteConstants(g, w);
    WriteIncluded(g, folder, w);
    // Saved last, when the files it refers to have been written.
    folder.WriteToml(kManifest, w);
}

}  // namespace qr::pack
