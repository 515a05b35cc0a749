// The world's resources: names and existence of objects, rooms, time lines and
// paths; scripts' texts; time lines, objects and rooms made and changed while
// the game runs.
#include <algorithm>
#include <memory>
#include <string>

#include "data/Game_Data.h"
#include "lang/Function_Args.h"
#include "support/Support_Real.h"
#include "world/Function_World.h"
#include "world/Resource_Edit.h"

namespace qr {

namespace {

// Answers script calls about resources that the game data holds in lists, and adds, changes and
// deletes them by index. A lookup helper turns the index into a pointer; on a missing item,
// getters give a fallback value and setters do nothing. The moments of time lines and the events
// of objects are edited on a copy that is swapped in, with the old ones handed to the retire
// functions, while rooms and plain object fields change in place. Code for moments and events must
// compile before anything is edited. The table at the end binds the functions to script names.
template <class T>
void NameOf(const TResourceList<T>& list, const RValue& index, RValue& result) {
    const int32_t i = RealToInt32(index.Real());
    result = RValue(list.Exists(i) ? list.Name(i) : std::string("<undefined>"));
}

// Reads the index through the same conversion as NameOf, so for one argument the name and the
// existence test speak of the same item.
template <class T>
void ExistsIn(const TResourceList<T>& list, const RValue& index, RValue& result) {
    result = list.Exists(RealToInt32(index.Real())) ? 1.0 : 0.0;
}

}  // namespace

// This function and the name and existence tests that follow stand outside the unnamed namespace,
// so that binding tables in other files can refer to them.
void Function_ObjectName(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    NameOf(Game().objects, args[0], result);
}
void Function_ObjectExists(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ExistsIn(Game().objects, args[0], result);
}
void Function_RoomName(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    NameOf(Game().rooms, args[0], result);
}
void Function_RoomExists(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ExistsIn(Game().rooms, args[0], result);
}
void Function_TimelineName(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    NameOf(Game().timelines, args[0], result);
}
void Function_TimelineExists(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ExistsIn(Game().timelines, args[0], result);
}
// Bound by the path table in Function_Path.cpp, not by the one at the end of this file.
void Function_PathName(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    NameOf(Game().paths, args[0], result);
}
void Function_PathExists(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ExistsIn(Game().paths, args[0], result);
}

}  // namespace qr

// --- scripts, time lines, objects and rooms made and changed at run time

namespace qr {

namespace {

// Gives the bound functions their common signature. A body that does not use one of the named
// parameters casts it to void to keep the compiler quiet.
#define QR_RES(name) void name(CInstance*, CInstance*, int, RValue* args, RValue& result)

// Takes ownership of the item and returns its index. The count is read before the item joins, so
// with four objects in the list the next is "__newobject4".
template <class T>
int32_t AddNamed(TResourceList<T>& list, std::unique_ptr<T> item, const char* prefix) {
    return list.Add(std::move(item), prefix + std::to_string(list.Count()));
}

QR_RES(ScriptName) {
    NameOf(Game().scripts, args[0], result);
}
QR_RES(ScriptExists) {
    ExistsIn(Game().scripts, args[0], result);
}
QR_RES(ScriptGetText) {
    const CScript* s = Game().scripts.Get(ArgInt(args[0]));
    ResultText(result, s ? s->code : "");
}

CTimeLine* LineArg(const RValue& v) {
    return Game().timelines.Get(ArgInt(v));
}
// Replaces the moments by `edit`'s copy of them (see Resource_Edit.h).
template <class Fn>
void EditMoments(CTimeLine& line, Fn edit) {
    // Editing a copy leaves the present moments untouched while `edit` runs, so nothing that reads
    // them sees a half-made list.
    std::vector<RMoment> moments = line.moments;
    edit(moments);
    // The swap exchanges buffers and moves no element, so the old moments keep their addresses on
    // the way to RetireMoments. The line already holds the new list when the old one is handed
    // over.
    std::swap(line.moments, moments);
    RetireMoments(std::move(moments));
}
QR_RES(TimelineAdd) {
    (void)args;
    ResultReal(result, AddNamed(Game().timelines, std::make_unique<CTimeLine>(), "__newtimeline"));
}
QR_RES(TimelineDelete) {
    (void)result;
    auto& list = Game().timelines;
    const int32_t i = ArgInt(args[0]);
    if (!list.Exists(i)) return;
    // The item leaves by move but its slot stays in the list, so the indexes of later time lines
    // do not shift. The check above also ensures that the index is valid for both vectors.
    RetireForever(std::move(list.items[size_t(i)]));
    list.names[size_t(i)].clear();
}
QR_RES(TimelineClear) {
    (void)result;
    if (CTimeLine* t = LineArg(args[0])) EditMoments(*t, [](auto& m) { m.clear(); });
}
QR_RES(TimelineMomentClear) {
    (void)result;
    const int32_t step = ArgInt(args[1]);
    // Every moment of that step is removed, and the order of the others is unchanged. A step
    // without a moment leaves the contents as they were.
    if (CTimeLine* t = LineArg(args[0]))
        EditMoments(*t,
                    [&](auto& m) { std::erase_if(m, [&](auto& x) { return x.time == step; }); });
}
// Moments stay ordered by their step; code for a step that has a moment joins its actions.
QR_RES(TimelineMomentAdd) {
    (void)result;
    CTimeLine* t = LineArg(args[0]);
    const std::string code(ArgText(args[2]));
    // Compiling comes before editing, so failing code leaves the time line as it was. A missing
    // time line returns first, without compiling and thus without showing an error.
    if (!t || !CodeCompiles(code, "COMPILATION ERROR in time line moment")) return;
    const int32_t step = ArgInt(args[1]);
    EditMoments(*t, [&](std::vector<RMoment>& m) {
        // Finds the first moment at or after the step, which is either the one to extend or the
        // place to insert before. With moments at 10 and 30, step 20 goes between them, while step
        // 30 joins the existing one.
        auto at =
            std::find_if(m.begin(), m.end(), [&](const RMoment& x) { return x.time >= step; });
        // The end test must come first, as the end iterator cannot be read.
        if (at == m.end() || at->time != step) {
            // Inserting may move the whole vector, so the old iterator is replaced by the one that
            // insert returns.
            at = m.insert(at, RMoment{});
            at->time = step;
            at->event.stored = true;
        }
        // Added at the end, so code given for the same step in several calls is kept in the order
        // of the calls.
        at->event.actions.push_back(CodeAction(code));
    });
}

CObject* ObjectArg(const RValue& v) {
    return Game().objects.Get(ArgInt(v));
}
// Shared by the object getters: `get` picks the field, and the cast lets flags, indexes and depths
// go out as one kind of number. A missing object gives -1, which is also how a missing parent
// reads.
template <class Fn>
void ObjectValue(const RValue& index, RValue& result, Fn get) {
    const CObject* o = ObjectArg(index);
    ResultReal(result, o ? double(get(*o)) : -1);
}
QR_RES(ObjectGetSprite) {
    ObjectValue(args[0], result, [](const CObject& o) { return o.sprite; });
}
QR_RES(ObjectGetSolid) {
    ObjectValue(args[0], result, [](const CObject& o) { return o.solid ? 1 : 0; });
}
QR_RES(ObjectGetVisible) {
    ObjectValue(args[0], result, [](const CObject& o) { return o.visible ? 1 : 0; });
}
QR_RES(ObjectGetDepth) {
    ObjectValue(args[0], result, [](const CObject& o) { return o.depth; });
}
QR_RES(ObjectGetPersistent) {
    ObjectValue(args[0], result, [](const CObject& o) { return o.persistent ? 1 : 0; });
}
QR_RES(ObjectGetMask) {
    ObjectValue(args[0], result, [](const CObject& o) { return o.mask; });
}
QR_RES(ObjectGetParent) {
    ObjectValue(args[0], result, [](const CObject& o) { return o.parent; });
}
// Whether `ancestor` is the parent of `object`, or its parent's, and so on.
bool IsAncestor(int32_t object, int32_t ancestor) {
    const auto& objects = Game().objects;
    const CObject* o = objects.Get(object);
    // The walk takes at most as many steps as there are objects, so it ends even if the loaded
    // data holds a ring of parents. If object 5 has parent 3 and 3 has parent 1, asking for 1 from
    // 5 succeeds on the second step.
    for (int32_t guard = 0; o && guard < objects.Count(); ++guard) {
        // Negative means no parent. Testing this before the comparison keeps a question about
        // ancestor -1 from being answered with yes.
        if (o->parent < 0) return false;
        if (o->parent == ancestor) return true;
        o = objects.Get(o->parent);
    }
    return false;
}
QR_RES(ObjectIsAncestor) {
    ResultFlag(result, IsAncestor(ArgInt(args[0]), ArgInt(args[1])));
}

// The setters change what instances created afterwards take from the object.
template <class Fn>
void SetObjectField(const RValue& index, Fn set) {
    if (CObject* o = ObjectArg(index)) set(*o);
}
QR_RES(ObjectSetSprite) {
    (void)result;
    SetObjectField(args[0], [&](CObject& o) { o.sprite = ArgInt(args[1]); });
}
QR_RES(ObjectSetSolid) {
    (void)result;
    SetObjectField(args[0], [&](CObject& o) { o.solid = ArgFlag(args[1]); });
}
QR_RES(ObjectSetVisible) {
    (void)result;
    SetObjectField(args[0], [&](CObject& o) { o.visible = ArgFlag(args[1]); });
}
QR_RES(ObjectSetDepth) {
    (void)result;
    SetObjectField(args[0], [&](CObject& o) { o.depth = ArgInt(args[1]); });
}
QR_RES(ObjectSetPersistent) {
    (void)result;
    SetObjectField(args[0], [&](CObject& o) { o.persistent = ArgFlag(args[1]); });
}
QR_RES(ObjectSetMask) {
    (void)result;
    SetObjectField(args[0], [&](CObject& o) { o.mask = ArgInt(args[1]); });
}
// A parent that would make the object its own ancestor is refused, so that
// every walk up the parents ends.
QR_RES(ObjectSetParent) {
    (void)result;
    const int32_t object = ArgInt(args[0]), parent = ArgInt(args[1]);
    CObject* o = ObjectArg(args[0]);
    // The second test catches longer rings: if object 3 has parent 1, giving 1 the parent 3 is
    // refused because 1 is already an ancestor of 3. A negative parent skips both tests, since
    // removing a parent cannot close a ring.
    if (!o || (parent >= 0 && (parent == object || IsAncestor(parent, object)))) return;
    // All negative values are stored as -1, so object_get_parent has one answer for an object
    // without a parent.
    o->parent = parent < 0 ? -1 : parent;
    // Called after the new parent is stored, so whatever it makes to be worked out again starts
    // from the new link. A refused change does not reach it.
    NoteFamiliesChanged();
}
QR_RES(ObjectAdd) {
    (void)args;
    ResultReal(result, AddNamed(Game().objects, std::make_unique<CObject>(), "__newobject"));
}
QR_RES(ObjectDelete) {
    (void)result;
    auto& list = Game().objects;
    const int32_t i = ArgInt(args[0]);
    if (!list.Exists(i)) return;
    // As for time lines, the slot stays and later objects keep their indexes, on which parents and
    // room instances rely.
    RetireForever(std::move(list.items[size_t(i)]));
    list.names[size_t(i)].clear();
}
// Replaces the object's events of one type by `edit`'s copy (see Resource_Edit.h).
template <class Fn>
bool EditEvents(CObject& o, int32_t type, int32_t number, Fn edit) {
    // Both numbers are checked before they are cast and used as indexes. The limit on `number`
    // also bounds how far ObjectEventAdd can make the vector grow.
    if (type < 0 || type >= kEventTypeCount || number < 0 || number >= kEventNumberLimit)
        return false;
    std::vector<CEvent> events = o.events[size_t(type)];
    edit(events);
    std::swap(o.events[size_t(type)], events);
    RetireEvents(std::move(events));
    return true;
}
QR_RES(ObjectEventClear) {
    (void)result;
    const int32_t type = ArgInt(args[1]), number = ArgInt(args[2]);
    if (CObject* o = ObjectArg(args[0]))
        EditEvents(*o, type, number, [&](std::vector<CEvent>& events) {
            // An event's place in the vector is its number, so it is replaced by an empty one;
            // erasing it would renumber those behind it. A number past the end has nothing to
            // clear.
            if (size_t(number) < events.size()) events[size_t(number)] = CEvent{};
        });
}
// (object, type, number, code): the code is compiled now; code that does not
// compile shows its error and adds nothing.
QR_RES(ObjectEventAdd) {
    CObject* o = ObjectArg(args[0]);
    const std::string code(ArgText(args[3]));
    // Set first, so the early return below answers false. Later the outcome of EditEvents replaces
    // it, which is false for a type or number out of range.
    ResultFlag(result, false);
    if (!o || !CodeCompiles(code, "COMPILATION ERROR in code action")) return;
    const int32_t type = ArgInt(args[1]), number = ArgInt(args[2]);
    ResultFlag(result, EditEvents(*o, type, number, [&](std::vector<CEvent>& events) {
                   // Fills the gap with empty events so that the place matches the number: with 2
                   // events, number 4 grows the vector to 5 and leaves 2 and 3 empty.
                   if (events.size() <= size_t(number)) events.resize(size_t(number) + 1);
                   events[size_t(number)].stored = true;
                   // Joins the actions already there, so a script that wants to replace an event
                   // has to clear it first.
                   events[size_t(number)].actions.push_back(CodeAction(code));
               }));
}

#undef QR_RES

}  // namespace

}  // namespace qr

// --- rooms: every change shows when the room is next entered

namespace qr {

namespace {

// The same signature as QR_RES above, which is undefined by now.
#define QR_ROOM(name) void name(CInstance*, CInstance*, int, RValue* args, RValue& result)

CRoom* RoomArg(const RValue& v) {
    return Game().rooms.Get(ArgInt(v));
}
// Changes the room resource directly, without the copy and retirement used for moments and events.
// A missing room makes the call do nothing.
template <class Fn>
void EditRoom(const RValue& index, Fn edit) {
    if (CRoom* r = RoomArg(index)) edit(*r);
}

QR_ROOM(RoomSetWidth) {
    (void)result;
    EditRoom(args[0], [&](CRoom& r) { r.width = ArgInt(args[1]); });
}
QR_ROOM(RoomSetHeight) {
    (void)result;
    EditRoom(args[0], [&](CRoom& r) { r.height = ArgInt(args[1]); });
}
QR_ROOM(RoomSetCaption) {
    (void)result;
    EditRoom(args[0], [&](CRoom& r) { r.caption = std::string(ArgText(args[1])); });
}
QR_ROOM(RoomSetPersistent) {
    (void)result;
    EditRoom(args[0], [&](CRoom& r) { r.persistent = ArgFlag(args[1]); });
}
QR_ROOM(RoomSetCode) {
    (void)result;
    // The text is stored without compiling it, unlike the code given to moments and object events,
    // so this call reports no error in it.
    EditRoom(args[0], [&](CRoom& r) { r.creationCode = std::string(ArgText(args[1])); });
}
QR_ROOM(RoomSetBackgroundColor) {
    (void)result;
    EditRoom(args[0], [&](CRoom& r) {
        r.color = ArgInt(args[1]);
        r.showColor = ArgFlag(args[2]);
    });
}
// (room, layer, visible, foreground, background, x, y, htiled, vtiled, hspeed, vspeed, alpha)
QR_ROOM(RoomSetBackground) {
    (void)result;
    const int32_t layer = ArgInt(args[1]);
    // Checked before the cast, because the layer indexes the room's backgrounds directly. A layer
    // out of range changes nothing.
    if (layer < 0 || layer >= kRoomLayerCount) return;
    EditRoom(args[0], [&](CRoom& r) {
        CBack& b = r.backgrounds[size_t(layer)];
        b.visible = ArgFlag(args[2]);
        b.foreground = ArgFlag(args[3]);
        b.index = ArgInt(args[4]);
        b.x = ArgReal(args[5]);
        b.y = ArgReal(args[6]);
        b.htiled = ArgFlag(args[7]);
        b.vtiled = ArgFlag(args[8]);
        b.hspeed = ArgReal(args[9]);
        b.vspeed = ArgReal(args[10]);
        b.alpha = ArgReal(args[11]);
    });
}
// (room, view, visible, xview, yview, wview, hview, xport, yport, wport, hport,
//  hborder, vborder, hspeed, vspeed, object)
QR_ROOM(RoomSetView) {
    (void)result;
    const int32_t view = ArgInt(args[1]);
    if (view < 0 || view >= kRoomViewCount) return;
    EditRoom(args[0], [&](CRoom& r) {
        CView& v = r.views[size_t(view)];
        v.visible = ArgFlag(args[2]);
        // The array follows the order of the arguments: xview takes argument 3 and object, the
        // thirteenth entry, takes argument 15. A new or moved field must keep both orders in step.
        // The visible flag is set apart because it is not an int32_t.
        int32_t* fields[] = {&v.xview,  &v.yview,  &v.wview, &v.hview,   &v.xport,
                             &v.yport,  &v.wport,  &v.hport, &v.hborder, &v.vborder,
                             &v.hspeed, &v.vspeed, &v.object};
        for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = ArgInt(args[3 + i]);
    });
}
QR_ROOM(RoomSetViewEnabled) {
    (void)result;
    EditRoom(args[0], [&](CRoom& r) { r.enableViews = ArgFlag(args[1]); });
}
// New rooms join the end of the room order, so room_goto_next reaches them.
int32_t AddRoom(std::unique_ptr<CRoom> room) {
    RGameData& g = Game();
    const int32_t i = g.rooms.Add(std::move(room), "__newroom" + std::to_string(g.rooms.Count()));
    // The order stores indexes, so the room must be in the list first. Duplicates pass through
    // here too and get their own place at the end.
    g.roomOrder.push_back(i);
    return i;
}
QR_ROOM(RoomAdd) {
    (void)args;
    ResultReal(result, AddRoom(std::make_unique<CRoom>()));
}
QR_ROOM(RoomDuplicate) {
    const CRoom* r = RoomArg(args[0]);
    ResultReal(result, r ? AddRoom(std::make_unique<CRoom>(*r)) : -1);
}
QR_ROOM(RoomAssign) {
    (void)result;
    CRoom* target = RoomArg(args[0]);
    const CRoom* source = RoomArg(args[1]);
    // Copies the contents only: the target keeps its index, its name and its place in the room
    // order. Assigning a room to itself is skipped.
    if (target && source && target != source) *target = *source;
}
// (room, x, y, object): the new instance's id, -1 when the room or object is missing.
QR_ROOM(RoomInstanceAdd) {
    CRoom* r = RoomArg(args[0]);
    const int32_t object = ArgInt(args[3]);
    if (!r || !Game().objects.Exists(object)) return ResultReal(result, -1);
    RRoomInstance inst;
    inst.x = ArgReal(args[1]);
    inst.y = ArgReal(args[2]);
    inst.object = object;
    // The id is drawn after the checks, so a failed call uses none up. Fields not set here keep
    // the defaults of RRoomInstance.
    inst.id = NewInstanceId(Game());
    r->instances.push_back(inst);
    ResultReal(result, inst.id);
}
QR_ROOM(RoomInstanceClear) {
    (void)result;
    EditRoom(args[0], [](CRoom& r) { r.instances.clear(); });
}
// (room, background, left, top, width, height, x, y, depth[, xscale, yscale, alpha])
void AddTile(const RValue* a, bool ext, RValue& result) {
    CRoom* r = RoomArg(a[0]);
    if (!r) return ResultReal(result, -1);
    RTile t;
    t.background = ArgInt(a[1]);
    t.left = ArgInt(a[2]);
    t.top = ArgInt(a[3]);
    t.width = ArgInt(a[4]);
    t.height = ArgInt(a[5]);
    t.x = ArgReal(a[6]);
    t.y = ArgReal(a[7]);
    t.depth = ArgReal(a[8]);
    // The short form has no arguments past the depth, so these three may be read only for the long
    // form; otherwise the tile keeps its default scale and alpha.
    if (ext) {
        t.xscale = ArgReal(a[9]);
        t.yscale = ArgReal(a[10]);
        t.alpha = ArgReal(a[11]);
    }
    // The id is drawn once the room is known to exist, and set before the tile is copied into the
    // room, so the stored tile and the result agree.
    t.id = NewTileId(Game());
    r->tiles.push_back(t);
    ResultReal(result, t.id);
}
QR_ROOM(RoomTileAdd) {
    AddTile(args, false, result);
}
QR_ROOM(RoomTileAddExt) {
    AddTile(args, true, result);
}
QR_ROOM(RoomTileClear) {
    (void)result;
    EditRoom(args[0], [](CRoom& r) { r.tiles.clear(); });
}

#undef QR_ROOM

// Entries pair a name with a function and carry no argument count, so the functions rely on
// receiving as many arguments as they read. Scripts, time lines, objects and rooms have two names
// for their name function.
constexpr RFunctionBinding kBindings[] = {
    {"script_name", ScriptName},
    {"script_exists", ScriptExists},
    {"script_get_name", ScriptName},
    {"script_get_text", ScriptGetText},
    {"script_execute", Function_ScriptExecute},
    {"timeline_name", Function_TimelineName},
    {"timeline_exists", Function_TimelineExists},
    {"timeline_get_name", Function_TimelineName},
    {"timeline_add", TimelineAdd},
    {"timeline_delete", TimelineDelete},
    {"timeline_clear", TimelineClear},
    {"timeline_moment_clear", TimelineMomentClear},
    {"timeline_moment_add", TimelineMomentAdd},
    {"object_name", Function_ObjectName},
    {"object_exists", Function_ObjectExists},
    {"object_get_name", Function_ObjectName},
    {"object_get_sprite", ObjectGetSprite},
    {"object_get_solid", ObjectGetSolid},
    {"object_get_visible", ObjectGetVisible},
    {"object_get_depth", ObjectGetDepth},
    {"object_get_persistent", ObjectGetPersistent},
    {"object_get_mask", ObjectGetMask},
    {"object_get_parent", ObjectGetParent},
    {"object_is_ancestor", ObjectIsAncestor},
    {"object_set_sprite", ObjectSetSprite},
    {"object_set_solid", ObjectSetSolid},
    {"object_set_visible", ObjectSetVisible},
    {"object_set_depth", ObjectSetDepth},
    {"object_set_persistent", ObjectSetPersistent},
    {"object_set_mask", ObjectSetMask},
    {"object_set_parent", ObjectSetParent},
    {"object_add", ObjectAdd},
    {"object_delete", ObjectDelete},
    {"object_event_clear", ObjectEventClear},
    {"object_event_add", ObjectEventAdd},
    {"room_name", Function_RoomName},
    {"room_exists", Function_RoomExists},
    {"room_get_name", Function_RoomName},
    {"room_set_width", RoomSetWidth},
    {"room_set_height", RoomSetHeight},
    {"room_set_caption", RoomSetCaption},
    {"room_set_persistent", RoomSetPersistent},
    {"room_set_code", RoomSetCode},
    {"room_set_background_color", RoomSetBackgroundColor},
    {"room_set_background", RoomSetBackground},
    {"room_set_view", RoomSetView},
    {"room_set_view_enabled", RoomSetViewEnabled},
    {"room_add", RoomAdd},
    {"room_duplicate", RoomDuplicate},
    {"room_assign", RoomAssign},
    {"room_instance_add", RoomInstanceAdd},
    {"room_instance_clear", RoomInstanceClear},
    {"room_tile_add", RoomTileAdd},
    {"room_tile_add_ext", RoomTileAddExt},
    {"room_tile_clear", RoomTileClear},
};

}  // namespace

// The table has static storage, so it outlives this call, and the file name travels with it to
// show where the bindings come from.
RBindingTable ResourceBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
