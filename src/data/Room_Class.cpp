/*
 * Reads and writes room records, fits stretched backgrounds to the room, answers questions about
 * the room order and hands out new instance and tile ids. Each record part has a read and a write
 * helper that must agree on field order. Positions and speeds go through RealToInt32 on writing
 * because the record holds only whole numbers, so fractions do not survive a save.
 */
#include "data/Room_Class.h"

#include "data/Background_Class.h"
#include "data/Game_Data.h"
#include "data/Record_Stream.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

constexpr int32_t kRoomVersion = 541;
// x, y, object, id and an empty creation code.
constexpr size_t kMinInstanceBytes = 20;
// Nine 4-byte integers, as ReadTile takes them.
constexpr size_t kTileBytes = 36;

// The layer's scale is not part of the record; ApplyStretch works it out from the background's
// size.
void ReadLayer(CStream& s, CBack& b) {
    b.visible = s.ReadBool();
    b.foreground = s.ReadBool();
    b.index = s.ReadInt();
    b.x = s.ReadInt();
    b.y = s.ReadInt();
    b.htiled = s.ReadBool();
    b.vtiled = s.ReadBool();
    b.hspeed = s.ReadInt();
    b.vspeed = s.ReadInt();
    b.stretch = s.ReadBool();
}

void WriteLayer(CStream& s, const CBack& b) {
    s.WriteBool(b.visible);
    s.WriteBool(b.foreground);
    s.WriteInt(b.index);
    s.WriteInt(RealToInt32(b.x));
    s.WriteInt(RealToInt32(b.y));
    s.WriteBool(b.htiled);
    s.WriteBool(b.vtiled);
    s.WriteInt(RealToInt32(b.hspeed));
    s.WriteInt(RealToInt32(b.vspeed));
    s.WriteBool(b.stretch);
}

// The view record's int32 fields, in file order.
template <class View>
auto ViewInts(View& v) {
    // Gives pointers into `v`, so they must not outlive it. As a template it serves both the
    // reader's changeable view and the writer's const one, which keeps the two in the same order.
    return std::array{&v.xview, &v.yview,   &v.wview,   &v.hview,  &v.xport,  &v.yport, &v.wport,
                      &v.hport, &v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object};
}

void ReadView(CStream& s, CView& v) {
    v.visible = s.ReadBool();
    for (int32_t* field : ViewInts(v)) *field = s.ReadInt();
    // The record has no angle, so it is set here.
    v.angle = 0;
}

void WriteView(CStream& s, const CView& v) {
    s.WriteBool(v.visible);
    for (const int32_t* field : ViewInts(v)) s.WriteInt(*field);
}

// The creation code has a variable length, which is why the size used to check the instance count
// is only a minimum.
void ReadInstance(CStream& s, RRoomInstance& i) {
    i.x = s.ReadInt();
    i.y = s.ReadInt();
    i.object = s.ReadInt();
    i.id = s.ReadInt();
    i.creationCode = s.ReadString();
}

void WriteInstance(CStream& s, const RRoomInstance& i) {
    s.WriteInt(RealToInt32(i.x));
    s.WriteInt(RealToInt32(i.y));
    s.WriteInt(i.object);
    s.WriteInt(i.id);
    s.WriteString(i.creationCode);
}

void ReadTile(CStream& s, RTile& t) {
    // Tile fields that the record lacks go back to their defaults.
    t = RTile{};
    t.x = s.ReadInt();
    t.y = s.ReadInt();
    t.background = s.ReadInt();
    t.left = s.ReadInt();
    t.top = s.ReadInt();
    t.width = s.ReadInt();
    t.height = s.ReadInt();
    t.depth = s.ReadInt();
    t.id = s.ReadInt();
}

void WriteTile(CStream& s, const RTile& t) {
    s.WriteInt(RealToInt32(t.x));
    s.WriteInt(RealToInt32(t.y));
    s.WriteInt(t.background);
    s.WriteInt(t.left);
    s.WriteInt(t.top);
    s.WriteInt(t.width);
    s.WriteInt(t.height);
    s.WriteInt(RealToInt32(t.depth));
    s.WriteInt(t.id);
}

// Layer and view counts above 8 cannot come from an honest record.
bool ReadSlotCount(CStream& s, int32_t slots, int32_t& n) {
    n = s.ReadInt();
    // A negative count means no entries.
    if (n < 0) n = 0;
    // The slots are arrays of fixed size, so a larger count has to fail the record before the
    // caller's loop indexes past their end.
    return n <= slots;
}

}  // namespace

// Separate from Read because it needs the background table, and it must run once the backgrounds
// it refers to are loaded. It uses the room's current width and height, so a later change of size
// needs another call.
void CRoom::ApplyStretch(const TResourceList<CBackground>& list) {
    for (CBack& b : backgrounds) {
        const CBackground* bg = list.Get(b.index);
        // Get gives null for a negative index, one past the end or an empty slot; such a layer
        // keeps its scale.
        if (!b.stretch || !bg) continue;
        // A room 640 wide with a background 256 wide gets 2.5; the cast to double keeps the
        // fraction. A background without width leaves the scale alone instead of dividing by zero.
        if (bg->Width() > 0) b.xscale = double(width) / bg->Width();
        if (bg->Height() > 0) b.yscale = double(height) / bg->Height();
    }
}

bool CRoom::Read(CStream& s) {
    *this = CRoom{};
    if (s.ReadInt() != kRoomVersion) return false;
    caption = s.ReadString();
    width = s.ReadInt();
    height = s.ReadInt();
    speed = s.ReadInt();
    persistent = s.ReadBool();
    color = s.ReadInt();
    showColor = s.ReadBool();
    creationCode = s.ReadString();
    int32_t n = 0;
    if (!ReadSlotCount(s, kRoomLayerCount, n)) return false;
    // Slots beyond n keep the defaults from the reset above.
    for (int32_t i = 0; i < n; ++i) ReadLayer(s, backgrounds[size_t(i)]);
    enableViews = s.ReadBool();
    if (!ReadSlotCount(s, kRoomViewCount, n)) return false;
    for (int32_t i = 0; i < n; ++i) ReadView(s, views[size_t(i)]);
    // ReadCount rejects a count that cannot fit in the bytes left before the vector grows. The
    // tiles below are handled the same way.
    instances.resize(size_t(ReadCount(s, kMinInstanceBytes)));
    for (RRoomInstance& i : instances) ReadInstance(s, i);
    tiles.resize(size_t(ReadCount(s, kTileBytes)));
    for (RTile& t : tiles) ReadTile(s, t);
    return true;
}

void CRoom::Write(CStream& s) const {
    s.WriteInt(kRoomVersion);
    s.WriteString(caption);
    s.WriteInt(width);
    s.WriteInt(height);
    s.WriteInt(speed);
    s.WriteBool(persistent);
    s.WriteInt(color);
    s.WriteBool(showColor);
    s.WriteString(creationCode);
    // All slots are written, used or not, so a record that was read with fewer layers or views
    // grows to the full number.
    s.WriteInt(kRoomLayerCount);
    for (const CBack& b : backgrounds) WriteLayer(s, b);
    s.WriteBool(enableViews);
    s.WriteInt(kRoomViewCount);
    for (const CView& v : views) WriteView(s, v);
    s.WriteInt(int32_t(instances.size()));
    for (const RRoomInstance& i : instances) WriteInstance(s, i);
    s.WriteInt(int32_t(tiles.size()));
    for (const RTile& t : tiles) WriteTile(s, t);
}

// An empty order gives -1 here and in RoomLast, so callers must test for it before using the
// result as an index.
int32_t RoomFirst(const std::vector<int32_t>& order) {
    return order.empty() ? -1 : order.front();
}
int32_t RoomLast(const std::vector<int32_t>& order) {
    return order.empty() ? -1 : order.back();
}

// Starts at 1 because the first room has none before it; that room and an unknown one both give
// -1. If a room is listed twice, the earliest place that has a predecessor counts.
int32_t RoomPrevious(const std::vector<int32_t>& order, int32_t room) {
    for (size_t i = 1; i < order.size(); ++i)
        if (order[i] == room) return order[i - 1];
    return -1;
}

int32_t RoomNext(const std::vector<int32_t>& order, int32_t room) {
    // Runs from the last index down to 1, and the decrement inside the test keeps the unsigned
    // index from wrapping on an empty order. The latest place with a successor counts: in 4, 7, 4,
    // 9 the room after 4 is 9, while RoomPrevious gives 7 for 4.
    for (size_t i = order.size(); i-- > 1;)
        if (order[i - 1] == room) return order[i];
    return -1;
}

// The counter holds the last id given out, so it is raised first: 100 becomes 101, and 101 is
// returned. It must be no lower than any id already in use, or a new instance would share one.
// NewTileId works the same way with its own counter.
int32_t NewInstanceId(RGameData& game) {
    return ++game.lastInstanceId;
}
int32_t NewTileId(RGameData& game) {
    return ++game.lastTileId;
}

}  // namespace qr
