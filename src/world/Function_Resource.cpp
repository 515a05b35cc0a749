// Resource queries of the world's resources: names and existence of objects,
// rooms, time lines and paths.
#include "data/Game_Data.h"
#include "support/Support_Real.h"
#include "world/Function_World.h"

namespace qr {

namespace {

// Existence is tested before the name is read, so an index without a resource gives the text
// "<undefined>" instead of a lookup. The handlers below differ only in the list they pass.
template <class T>
void NameOf(const TResourceList<T>& list, const RValue& index, RValue& result) {
    const int32_t i = RealToInt32(index.Real());
    result = RValue(list.Exists(i) ? list.Name(i) : std::string("<undefined>"));
}

// Converts the index just as NameOf does, so both functions agree on which resource a fractional
// number means.
template <class T>
void ExistsIn(const TResourceList<T>& list, const RValue& index, RValue& result) {
    result = list.Exists(RealToInt32(index.Real())) ? 1.0 : 0.0;
}

}  // namespace

// The template parameter is deduced from the list, so a further resource type needs only a handler
// that passes its own list.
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
void Function_PathName(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    NameOf(Game().paths, args[0], result);
}
// Paths are only looked up here; nothing is started or reported for a missing one.
void Function_PathExists(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ExistsIn(Game().paths, args[0], result);
}

}  // namespace qr
