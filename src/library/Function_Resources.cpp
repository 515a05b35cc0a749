// The Resources family of built-in functions: its binding table.
#include "library/Function_Families.h"
#include "world/Function_World.h"

namespace qr {

namespace {

// Each of these handlers is registered under two names.
constexpr TFunctionHandler kSoundName = FunctionNotYetAvailable;
constexpr TFunctionHandler kFontName = FunctionNotYetAvailable;
constexpr TFunctionHandler kScriptName = FunctionNotYetAvailable;
constexpr TFunctionHandler kTimelineName = Function_TimelineName;
constexpr TFunctionHandler kObjectName = Function_ObjectName;
constexpr TFunctionHandler kRoomName = Function_RoomName;

constexpr RFunctionBinding kBindings[] = {
    {"sound_name", kSoundName},
    {"sound_get_name", kSoundName},
    {"font_name", kFontName},
    {"font_get_name", kFontName},
    {"script_name", kScriptName},
    {"script_get_name", kScriptName},
    {"script_execute", Function_ScriptExecute},
    {"timeline_name", kTimelineName},
    {"timeline_exists", Function_TimelineExists},
    {"timeline_get_name", kTimelineName},
    {"object_name", kObjectName},
    {"object_exists", Function_ObjectExists},
    {"object_get_name", kObjectName},
    {"room_name", kRoomName},
    {"room_exists", Function_RoomExists},
    {"room_get_name", kRoomName},
};

}  // namespace

RBindingTable ResourcesBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
