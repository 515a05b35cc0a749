// Rooms in the project folder: the room's fields, the layers and views that
// differ from a new room's, the instances and the tiles.
#include "Pack_Fields.h"
#include "Pack_Kinds.h"
#include "data/Room_Class.h"
#include "support/Support_Real.h"

namespace qr::pack {

namespace {

// WriteRoom and ReadRoom both work from this one table, so a field added here is saved and loaded
// alike. Creation code, layers, views, instances and tiles are left out because they need code
// files, references or tables of their own.
const RField<CRoom> kRoomFields[] = {
    Text("caption", &CRoom::caption),       Int("width", &CRoom::width),
    Int("height", &CRoom::height),          Int("speed", &CRoom::speed),
    Bool("persistent", &CRoom::persistent), Hex("color", &CRoom::color),
    Bool("show_color", &CRoom::showColor),  Bool("enable_views", &CRoom::enableViews),
};

// The followed object is not in this table: it is a reference, which WriteViews and ReadViews turn
// into a name and back on their own.
const RField<CView> kViewFields[] = {
    Bool("visible", &CView::visible), Int("xview", &CView::xview),
    Int("yview", &CView::yview),      Int("wview", &CView::wview),
    Int("hview", &CView::hview),      Int("xport", &CView::xport),
    Int("yport", &CView::yport),      Int("wport", &CView::wport),
    Int("hport", &CView::hport),      Int("hborder", &CView::hborder),
    Int("vborder", &CView::vborder),  Int("hspeed", &CView::hspeed),
    Int("vspeed", &CView::vspeed),
};

// Only the flags are here. The background goes through RefText and ReadRef, and positions and
// speeds go through LayerInts.
const RField<CBack> kLayerFlags[] = {
    Bool("visible", &CBack::visible), Bool("foreground", &CBack::foreground),
    Bool("htiled", &CBack::htiled),   Bool("vtiled", &CBack::vtiled),
    Bool("stretch", &CBack::stretch),
};

// The layer's fields that the game data stores, positions and speeds as integers.
struct RLayerInts {
    int32_t x, y, hspeed, vspeed;
};
// StoredDefault and WriteLayers both take their numbers from here, so the test for leaving a layer
// out sees exactly the integers that would be written.
RLayerInts LayerInts(const CBack& b) {
    return {RealToInt32(b.x), RealToInt32(b.y), RealToInt32(b.hspeed), RealToInt32(b.vspeed)};
}
// True when writing the layer would add nothing. Positions and speeds are compared after
// conversion, so a value that converts to 0 counts as 0. That matches ReadLayers, which takes 0
// for a missing x, y, hspeed or vspeed.
bool StoredDefault(const CBack& b) {
    CBack d;
    RLayerInts i = LayerInts(b);
    return b.visible == d.visible && b.foreground == d.foreground && b.index == d.index &&
           i.x == 0 && i.y == 0 && b.htiled == d.htiled && b.vtiled == d.vtiled && i.hspeed == 0 &&
           i.vspeed == 0 && b.stretch == d.stretch;
}

void WriteLayers(const CRoom& r, const RKindContext& c, CTomlWriter& w) {
    for (size_t n = 0; n < r.backgrounds.size(); ++n) {
        const CBack& b = r.backgrounds[n];
        if (StoredDefault(b)) continue;
        RLayerInts i = LayerInts(b);
        w.ArrayTable("layers");
        // Skipped layers leave gaps, so each table carries its own index: if only layer 3 differs,
        // the file has a single table with layer = 3.
        w.Int("layer", int64_t(n));
        WriteChangedFields(w, b, kLayerFlags, CBack{});
        w.Raw("background", RefText(c.game.backgrounds, b.index));
        w.Int("x", i.x), w.Int("y", i.y), w.Int("hspeed", i.hspeed), w.Int("vspeed", i.vspeed);
    }
}

void WriteViews(const CRoom& r, const RKindContext& c, CTomlWriter& w) {
    for (size_t n = 0; n < r.views.size(); ++n) {
        if (r.views[n] == CView{}) continue;
        w.ArrayTable("views");
        w.Int("view", int64_t(n));
        WriteChangedFields(w, r.views[n], kViewFields, CView{});
        w.Raw("object", RefText(c.game.objects, r.views[n].object));
    }
}

// The instance's id also names its code file: id 120 hands the name "instance_120" to CCodeFiles.
// The id is written for each instance, so that reading takes it back through ReadId instead of
// counting out a new one.
void WriteInstances(const CRoom& r, CCodeFiles& code, const RKindContext& c, CTomlWriter& w) {
    for (const RRoomInstance& i : r.instances) {
        w.ArrayTable("instances");
        w.Raw("object", RefText(c.game.objects, i.object));
        w.Int("x", RealToInt32(i.x)), w.Int("y", RealToInt32(i.y)), w.Int("id", i.id);
        if (!i.creationCode.empty())
            w.Text("creation_code", code.Write("instance_" + std::to_string(i.id), i.creationCode));
    }
}

void WriteTiles(const CRoom& r, const RKindContext& c, CTomlWriter& w) {
    for (const RTile& t : r.tiles) {
        w.ArrayTable("tiles");
        w.Raw("background", RefText(c.game.backgrounds, t.background));
        w.Int("x", RealToInt32(t.x)), w.Int("y", RealToInt32(t.y));
        w.Int("left", t.left), w.Int("top", t.top), w.Int("width", t.width),
            w.Int("height", t.height);
        w.Int("depth", RealToInt32(t.depth)), w.Int("id", t.id);
    }
}

// Which of the 8 layers or views a [[layers]] or [[views]] table sets.
size_t SlotOf(const CTomlTable& t, const char* key, std::vector<bool>& seen) {
    // IntIn would return 0 for a missing key, and the table would then quietly set slot 0, so
    // presence is tested first.
    if (!t.Has(key)) t.Fail("", std::string("'") + key + "' (0 to 7) is missing");
    // The limit is fixed at 7 while `seen` and the room's list take their size from the room, so
    // that list must hold at least eight entries.
    int32_t n = t.IntIn(key, 0, 0, 7);
    if (seen[size_t(n)])
        t.Fail(key, std::string(key) + " " + std::to_string(n) + " is given twice");
    seen[size_t(n)] = true;
    return size_t(n);
}

// Tables may come in any order and name any subset of the layers. A layer that no table names
// keeps what the room already had.
void ReadLayers(CRoom& r, const CTomlTable& room, const RKindContext& c) {
    std::vector<bool> seen(r.backgrounds.size());
    for (const CTomlTable& t : room.Tables("layers")) {
        CBack& b = r.backgrounds[SlotOf(t, "layer", seen)];
        ReadFields(t, b, kLayerFlags);
        // The name can be resolved here because ReadResources registers the names of every kind
        // before it reads the first room file.
        b.index = ReadRef(t, "background", c.game.backgrounds, "background");
        b.x = t.Int("x", 0), b.y = t.Int("y", 0), b.hspeed = t.Int("hspeed", 0),
        b.vspeed = t.Int("vspeed", 0);
        // CheckKeys accepts the keys asked for so far, so it has to follow the last read from this
        // table.
        t.CheckKeys();
    }
}

void ReadViews(CRoom& r, const CTomlTable& room, const RKindContext& c) {
    std::vector<bool> seen(r.views.size());
    for (const CTomlTable& t : room.Tables("views")) {
        CView& v = r.views[SlotOf(t, "view", seen)];
        ReadFields(t, v, kViewFields);
        v.object = ReadRef(t, "object", c.game.objects, "object");
        t.CheckKeys();
    }
}

// An id from the table, or the next free one when it gives none.
int32_t ReadId(const CTomlTable& t, int32_t& counter) {
    // With the counter at 100, a table without an id gets 101. A given id of 250 then raises the
    // counter to 250 and the next table without one gets 251, while a given id of 90 leaves the
    // counter alone.
    if (!t.Has("id")) return ++counter;
    int32_t id = t.Int("id", 0);
    counter = std::max(counter, id);
    return id;
}

void ReadInstances(CRoom& r, const CTomlTable& room, const RKindContext& c) {
    for (const CTomlTable& t : room.Tables("instances")) {
        RRoomInstance i;
        i.object = ReadRef(t, "object", c.game.objects, "object");
        i.x = t.Int("x", 0), i.y = t.Int("y", 0);
        // The counters belong to ReadResources and are shared by all rooms, so numbering runs on
        // from one room to the next. The id is settled before the code is read because the code's
        // label includes it.
        i.id = ReadId(t, c.ids->instance);
        if (t.Has("creation_code"))
            i.creationCode = c.folder.ReadCode(t, "creation_code",
                                               "creation code of instance " + std::to_string(i.id));
        t.CheckKeys();
        r.instances.push_back(std::move(i));
    }
}

void ReadTiles(CRoom& r, const CTomlTable& room, const RKindContext& c) {
    for (const CTomlTable& t : room.Tables("tiles")) {
        RTile tile;
        tile.background = ReadRef(t, "background", c.game.backgrounds, "background");
        tile.x = t.Int("x", 0), tile.y = t.Int("y", 0);
        tile.left = t.Int("left", 0), tile.top = t.Int("top", 0);
        tile.width = t.Int("width", 0), tile.height = t.Int("height", 0);
        tile.depth = t.Int("depth", 0);
        tile.id = ReadId(t, c.ids->tile);
        t.CheckKeys();
        r.tiles.push_back(tile);
    }
}

}  // namespace

void WriteRoom(const CRoom& r, const std::string& base, const RKindContext& c) {
    CTomlWriter w;
    CCodeFiles code(c.folder, base);
    // The room's plain keys must be written before any layer, view, instance or tile. In TOML a
    // key that follows a [[...]] header belongs to that table, no longer to the room.
    WriteChangedFields(w, r, kRoomFields, CRoom{});
    if (!r.creationCode.empty()) w.Text("creation_code", code.Write("creation", r.creationCode));
    w.Comment("Layers and views are listed only where they differ from a new room's.");
    WriteLayers(r, c, w);
    WriteViews(r, c, w);
    WriteInstances(r, code, c, w);
    WriteTiles(r, c, w);
    c.folder.WriteToml(base + ".toml", w);
}

// Expects a newly made CRoom, as ReadEntries supplies, because layers and views equal to a new
// room's are absent from the file.
void ReadRoom(CRoom& r, const std::string& base, const RKindContext& c) {
    CTomlTable t = c.folder.ParseToml(base + ".toml");
    ReadFields(t, r, kRoomFields);
    if (t.Has("creation_code"))
        r.creationCode =
            c.folder.ReadCode(t, "creation_code", "creation code of room " + StemOf(base));
    ReadLayers(r, t, c);
    ReadViews(r, t, c);
    ReadInstances(r, t, c);
    ReadTiles(r, t, c);
    // The room's own table is checked last: a "tiles" key, for one, counts as known only after
    // ReadTiles has asked for it.
    t.CheckKeys();
}

}  // namespace qr::pack
