// Saved games (version 540) and screen shots.
#include <algorithm>
#include <cctype>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
#include "lang/Code_Secure.h"
#include "lang/Variable_Main.h"
#include "platform/Platform_Files.h"
#include "support/Support_Assert.h"
#include "world/Room_Draw.h"
#include "world/Room_Main.h"
#include "world/World_State.h"

namespace qr {

namespace {

// Stands at the head of the file and again at the head of each room state, and both readers accept
// nothing but an equal value. The fields carry no tags or lengths, so a change in their order or
// type needs a new number, or older files would be read out of step.
constexpr int32_t kSaveVersion = 540;

// The instance is settled (SaveGame settles them all): its previous values are
// the ones the game sees.
void WriteInstance(CStream& s, const CInstance& i) {
    QASSERT(i.Settled());
    // ReadInstance must take these values in the same order and with the same types.
    s.WriteInt(i.id);
    s.WriteInt(i.sprite_index);
    for (double v : {i.image_index, i.image_speed, i.image_xscale, i.image_yscale, i.image_angle,
                     i.image_alpha})
        s.WriteReal(v);
    s.WriteInt(i.image_blend);
    s.WriteInt(i.mask_index);
    for (double v : {i.depth, i.x, i.y, i.xstart, i.ystart, i.xprevious, i.yprevious, i.direction,
                     i.speed, i.friction, i.gravity_direction, i.gravity, i.hspeed, i.vspeed})
        s.WriteReal(v);
    for (int32_t v : {i.bbox_left, i.bbox_right, i.bbox_top, i.bbox_bottom}) s.WriteInt(v);
    s.WriteBool(i.visible);
    s.WriteBool(i.solid);
    s.WriteBool(i.persistent);
    s.WriteInt(i.object_index);
    for (int32_t a : i.alarm) s.WriteInt(a);
    // A destroyed instance that is still in the list is saved too, with its flag, so the count
    // written before the list holds.
    s.WriteBool(i.destroyed);
    s.WriteBool(i.deactivated);
    s.WriteInt(i.path_index);
    for (double v :
         {i.path_position, i.path_positionprevious, i.path_speed, i.path_scale, i.path_orientation})
        s.WriteReal(v);
    s.WriteInt(i.path_endaction);
    s.WriteReal(i.path_origin_x);
    s.WriteReal(i.path_origin_y);
    s.WriteInt(i.timeline_index);
    s.WriteReal(i.timeline_position);
    s.WriteReal(i.timeline_speed);
    s.WriteBool(i.timeline_running);
    s.WriteBool(i.timeline_loop);
    s.WriteString(i.creation_code);
    i.locals.SaveToStream(s);
}

// Builds a new instance that the caller owns, mirroring WriteInstance read for write. One read too
// many or too few shifts all that follows, in this instance and in the rest of the file.
std::unique_ptr<CInstance> ReadInstance(CStream& s) {
    auto p = std::make_unique<CInstance>();
    CInstance& i = *p;
    i.id = s.ReadInt();
    i.sprite_index = s.ReadInt();
    for (double* v : {&i.image_index, &i.image_speed, &i.image_xscale, &i.image_yscale,
                      &i.image_angle, &i.image_alpha})
        *v = s.ReadReal();
    i.image_blend = s.ReadInt();
    i.mask_index = s.ReadInt();
    for (double* v :
         {&i.depth, &i.x, &i.y, &i.xstart, &i.ystart, &i.xprevious, &i.yprevious, &i.direction,
          &i.speed, &i.friction, &i.gravity_direction, &i.gravity, &i.hspeed, &i.vspeed})
        *v = s.ReadReal();
    for (int32_t* v : {&i.bbox_left, &i.bbox_right, &i.bbox_top, &i.bbox_bottom}) *v = s.ReadInt();
    i.visible = s.ReadBool();
    i.solid = s.ReadBool();
    i.persistent = s.ReadBool();
    i.object_index = s.ReadInt();
    // The file holds just the object's index; the pointer is looked up again in the game that is
    // loading, so object_index has to be read first.
    i.object = Game().objects.Get(i.object_index);
    for (int32_t& a : i.alarm) a = s.ReadInt();
    if (s.ReadBool()) i.MarkDestroyed();  // a fresh instance: not destroyed yet
    i.deactivated = s.ReadBool();
    i.path_index = s.ReadInt();
    for (double* v : {&i.path_position, &i.path_positionprevious, &i.path_speed, &i.path_scale,
                      &i.path_orientation})
        *v = s.ReadReal();
    i.path_endaction = s.ReadInt();
    i.path_origin_x = s.ReadReal();
    i.path_origin_y = s.ReadReal();
    i.timeline_index = s.ReadInt();
    i.timeline_position = s.ReadReal();
    i.timeline_speed = s.ReadReal();
    // Goes through the setter, unlike the plain assignments around it, after the timeline's index,
    // position and speed have been filled in.
    i.SetTimeLineRunning(s.ReadBool());
    i.timeline_loop = s.ReadBool();
    i.creation_code = s.ReadString();
    i.locals.LoadFromStream(s);
    return p;
}

void WriteLayer(CStream& s, const CBack& b) {
    s.WriteBool(b.visible);
    s.WriteBool(b.foreground);
    s.WriteInt(b.index);
    s.WriteReal(b.x);
    s.WriteReal(b.y);
    s.WriteBool(b.htiled);
    s.WriteBool(b.vtiled);
    for (double v : {b.xscale, b.yscale, b.hspeed, b.vspeed}) s.WriteReal(v);
    s.WriteInt(b.blend);
    s.WriteReal(b.alpha);
}

// Fills a layer the room already has, so the number of layers stays as it is. The order is that of
// WriteLayer.
void ReadLayer(CStream& s, CBack& b) {
    b.visible = s.ReadBool();
    b.foreground = s.ReadBool();
    b.index = s.ReadInt();
    b.x = s.ReadReal();
    b.y = s.ReadReal();
    b.htiled = s.ReadBool();
    b.vtiled = s.ReadBool();
    for (double* v : {&b.xscale, &b.yscale, &b.hspeed, &b.vspeed}) *v = s.ReadReal();
    b.blend = s.ReadInt();
    b.alpha = s.ReadReal();
}

void WriteView(CStream& s, const CView& v) {
    s.WriteBool(v.visible);
    for (int32_t n : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport})
        s.WriteInt(n);
    s.WriteReal(v.angle);
    for (int32_t n : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object}) s.WriteInt(n);
}

void ReadView(CStream& s, CView& v) {
    v.visible = s.ReadBool();
    // The order of the pointers in the list is the order in the file, so it has to match the list
    // in WriteView name for name.
    for (int32_t* n :
         {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport, &v.hport})
        *n = s.ReadInt();
    v.angle = s.ReadReal();
    for (int32_t* n : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object}) *n = s.ReadInt();
}

void WriteTile(CStream& s, const RTile& t) {
    s.WriteReal(t.x);
    s.WriteReal(t.y);
    for (int32_t n : {t.background, t.left, t.top, t.width, t.height}) s.WriteInt(n);
    s.WriteReal(t.depth);
    s.WriteInt(t.id);
    s.WriteReal(t.xscale);
    s.WriteReal(t.yscale);
    s.WriteInt(t.blend);
    s.WriteReal(t.alpha);
    s.WriteBool(t.visible);
}

RTile ReadTile(CStream& s) {
    RTile t;
    t.x = s.ReadReal();
    t.y = s.ReadReal();
    for (int32_t* n : {&t.background, &t.left, &t.top, &t.width, &t.height}) *n = s.ReadInt();
    t.depth = s.ReadReal();
    t.id = s.ReadInt();
    t.xscale = s.ReadReal();
    t.yscale = s.ReadReal();
    t.blend = s.ReadInt();
    t.alpha = s.ReadReal();
    t.visible = s.ReadBool();
    return t;
}

void WriteRoomState(CStream& s, const CRoomState& state) {
    const CRoom& r = state.room;
    s.WriteInt(kSaveVersion);
    s.WriteString(r.caption);
    s.WriteInt(r.width);
    s.WriteInt(r.height);
    s.WriteInt(r.speed);
    s.WriteBool(r.persistent);
    s.WriteInt(r.color);
    s.WriteBool(r.showColor);
    s.WriteString(r.creationCode);
    // The number of layers is a constant, yet it is written so that the reader can refuse a file
    // with another number instead of taking layer data for what comes next. The view count serves
    // the same way.
    s.WriteInt(kRoomLayerCount);
    for (const CBack& b : r.backgrounds) WriteLayer(s, b);
    s.WriteBool(r.enableViews);
    s.WriteInt(kRoomViewCount);
    for (const CView& v : r.views) WriteView(s, v);
    s.WriteInt(state.InstanceCount());
    for (int32_t i = 0; i < state.InstanceCount(); ++i) WriteInstance(s, *state.InstanceAt(i));
    // Inactive instances form a second counted list, which lets the reader hand them to
    // AdoptInactive rather than Adopt.
    s.WriteInt(state.InactiveCount());
    for (int32_t i = 0; i < state.InactiveCount(); ++i) WriteInstance(s, *state.InactiveAt(i));
    s.WriteInt(int32_t(r.tiles.size()));
    for (const RTile& t : r.tiles) WriteTile(s, t);
}

// A count read from the file: never negative and never more than the bytes left
// could hold, so a damaged count cannot make the reader allocate without end.
int32_t ReadCount(CStream& s, size_t smallestItem) {
    const int32_t n = s.ReadInt();
    // With 800 bytes left and a smallest item of 8, a count of 100 passes and 101 throws. Dividing
    // the bytes left, rather than multiplying the count, cannot overflow. The test for a negative
    // count comes first because the cast would turn -1 into a huge number. smallestItem must not
    // be 0.
    if (n < 0 || size_t(n) > s.Remaining() / smallestItem) throw StreamError("damaged count");
    return n;
}

// Mirrors WriteRoomState. Each mismatch throws, which frees the half-built state through its
// unique_ptr and ends up in the handler of LoadGame.
std::unique_ptr<CRoomState> ReadRoomState(CStream& s) {
    if (s.ReadInt() != kSaveVersion) throw StreamError("room state version");
    auto state = std::make_unique<CRoomState>();
    CRoom& r = state->room;
    r.caption = s.ReadString();
    r.width = s.ReadInt();
    r.height = s.ReadInt();
    r.speed = s.ReadInt();
    r.persistent = s.ReadBool();
    r.color = s.ReadInt();
    r.showColor = s.ReadBool();
    r.creationCode = s.ReadString();
    if (s.ReadInt() != kRoomLayerCount) throw StreamError("layer count");
    for (CBack& b : r.backgrounds) ReadLayer(s, b);
    r.enableViews = s.ReadBool();
    if (s.ReadInt() != kRoomViewCount) throw StreamError("view count");
    for (CView& v : r.views) ReadView(s, v);
    // The count is read once, in the loop's initialiser, and the items follow it directly. The 8
    // is a loose lower bound, since an instance takes up dozens of values, so it does not turn
    // away a true count.
    for (int32_t n = ReadCount(s, 8), i = 0; i < n; ++i) state->Adopt(ReadInstance(s));
    for (int32_t n = ReadCount(s, 8), i = 0; i < n; ++i) state->AdoptInactive(ReadInstance(s));
    for (int32_t n = ReadCount(s, 8), i = 0; i < n; ++i) r.tiles.push_back(ReadTile(s));
    return state;
}

// Everything a saved game restores, read in full before any of it is used.
struct RLoaded {
    int32_t room = 0, transition = 0, score = 0, lives = 0, cursor = 0, steps = 0;
    double health = 0;
    bool automaticDraw = true;
    // Indexed by room number. An empty entry is a room without a saved state, and the entry at
    // `room` becomes the running one.
    std::vector<std::unique_ptr<CRoomState>> states;
    int32_t lastInstanceId = 0, lastTileId = 0;
};

// Reads what follows the version and the game id, in the order SaveGame wrote it. The results wait
// in `l` until Commit, except for the globals.
void ReadBody(CStream& s, RLoaded& l) {
    l.room = s.ReadInt();
    l.transition = s.ReadInt();
    l.score = s.ReadInt();
    l.lives = s.ReadInt();
    l.health = s.ReadReal();
    l.cursor = s.ReadInt();
    l.steps = s.ReadInt();
    l.automaticDraw = s.ReadBool();
    // This changes the live globals at once, not a copy in `l`. That is why LoadGame keeps the old
    // ones and why a throw from here on needs them put back.
    if (!LoadGlobals(s)) throw StreamError("globals version");
    // An empty slot is just its flag in the file, so the smallest item is set lower than for
    // instances.
    const int32_t slots = ReadCount(s, 4);
    l.states.resize(size_t(slots));
    for (auto& slot : l.states)
        if (s.ReadBool()) slot = ReadRoomState(s);
    l.lastInstanceId = s.ReadInt();
    l.lastTileId = s.ReadInt();
    // The range tests must come before the indexing: with 3 slots, room 3 is refused before
    // states[3] is touched. Commit relies on this check, as it uses the running state without
    // testing it for null.
    if (l.room < 0 || l.room >= slots || !l.states[size_t(l.room)] || !Game().rooms.Exists(l.room))
        throw StreamError("no running room");
}

// Puts the loaded values into the world. It has no way to report a failure, so it may run only
// after ReadBody has returned normally. It moves the states out of `l`, which is spent afterwards.
void Commit(RLoaded& l) {
    RWorldState& w = World();
    w.room = l.room;
    w.transitionKind = l.transition;
    w.score = l.score;
    w.lives = l.lives;
    w.health = l.health;
    w.cursorSprite = l.cursor;
    w.stepCounter = l.steps;
    SetAutomaticDraw(l.automaticDraw);
    // The move frees the previous room states, so the old `running` points at nothing valid until
    // the next line sets it. roomStates owns the states; `running` merely points into them.
    w.roomStates = std::move(l.states);
    w.running = w.roomStates[size_t(w.room)].get();
    // What was read is settled for this step; the rooms that do not run keep it.
    for (const auto& state : w.roomStates)
        if (state && state.get() != w.running) state->PinInstances();
    // Needs the new running state, so it has to come after `running` is set.
    RoomPainter().AdaptToRoom(w.running->room);
    // The id counters are put back together with the instances and tiles they belong to, so both
    // match the saved moment.
    Game().lastInstanceId = l.lastInstanceId;
    Game().lastTileId = l.lastTileId;
}

}  // namespace

void SaveGame(const std::string& fileName) {
    // A refusal leaves before any instance is settled or anything is written.
    if (SecureModeRefuses(fileName, "In secure mode you cannot save game to file " + fileName))
        return;
    const RWorldState& w = World();
    // Has to come before the writing, because WriteInstance asserts that its instance is settled.
    // The world is const here, but the room state it points to is not, so saving does change the
    // running room's instances.
    if (w.running) w.running->SettleInstances();
    CStream s;
    // The version and the game id come first so that LoadGame can turn down a foreign file before
    // it touches the globals.
    s.WriteInt(kSaveVersion);
    s.WriteInt(Game().gameId);
    for (int32_t v : {w.room, w.transitionKind, w.score, w.lives}) s.WriteInt(v);
    s.WriteReal(w.health);
    s.WriteInt(w.cursorSprite);
    s.WriteInt(w.stepCounter);
    s.WriteBool(AutomaticDraw());
    SaveGlobals(s);
    s.WriteInt(int32_t(w.roomStates.size()));
    // Empty slots are written as a bare false flag instead of being left out, since the position
    // in the list is the room number.
    for (const auto& state : w.roomStates) {
        s.WriteBool(state != nullptr);
        if (state) WriteRoomState(s, *state);
    }
    s.WriteInt(Game().lastInstanceId);
    s.WriteInt(Game().lastTileId);
    // Never in place: a save that fails half-way leaves the previous one whole.
    if (!files::ReplaceWholeFile(fileName, s.Bytes()))
        ReportRuntimeError("Failed to save game to file " + fileName, false);
}

void LoadGame(const std::string& fileName) {
    // A missing file is passed over without a message; one that exists but cannot be read is
    // reported below.
    if (!files::FileExists(fileName)) return;
    auto bytes = files::ReadWholeFile(fileName);
    if (!bytes) {
        ReportRuntimeError("Failed to load game from file " + fileName, false);
        return;
    }
    CStream s(std::move(*bytes));
    // A copy of the globals in memory, taken before ReadBody can overwrite them.
    CStream oldGlobals;
    SaveGlobals(oldGlobals);
    RLoaded loaded;
    try {
        // This return and the next need not restore the globals, as nothing has changed them yet.
        if (s.ReadInt() != kSaveVersion) {
            ReportRuntimeError("Cannot load game saved with other version.", false);
            return;
        }
        if (s.ReadInt() != Game().gameId) {
            ReportRuntimeError("This is a save file for a different game!", false);
            return;
        }
        ReadBody(s, loaded);
    } catch (const StreamError&) {
        // A damaged file changes nothing: the globals read so far are put back.
        oldGlobals.SetPosition(0);
        LoadGlobals(oldGlobals);
        ReportRuntimeError("Failed to load game from file " + fileName, false);
        return;
    }
    // Reached only when the whole file was read and checked, so a bad file leaves the world as it
    // was.
    Commit(loaded);
}

void SaveScreen(const std::string& fileName) {
    // The empty name is turned down here with a message of its own, so the painter gets a name of
    // at least one character.
    if (fileName.empty()) {
        ReportRuntimeError("Trying to save screen to empty image file name.", false);
        return;
    }
    RoomPainter().SaveScreen(fileName);
}

}  // namespace qr
