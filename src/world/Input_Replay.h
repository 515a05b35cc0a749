// Input recordings: the text form in which --record writes every input event
// with the step it arrived in and --replay reads them back.
//
//     qrunner input 1
//     # a comment; blank lines are skipped
//     12 key_down 37
//     12 char 97
//     14.2 key_up 37
//     15 joystick_info 1 2 8 0 Pad name
//     15 joystick 1 0 32768 32768 32768 32768 32768 -1 5
//
// Each line is STEP[.PUMP] EVENT ARGUMENTS. STEP is the step the event reaches
// (1 is the first step; events of step n are handled before step n runs; step
// 0 is start-up, before the game starts);
// PUMP, 0 when left out, counts the times input was handled for that step
// before it arrived (io_handle, keyboard_wait and the like handle input inside
// a step). Lines come in order of STEP and PUMP.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform_Input.h"

namespace qr {

/// The first line of every recording.
inline constexpr std::string_view kReplayHeader = "qrunner input 1";

/// What a line holds: a window event, or a joystick's state or description
/// (joysticks are polled, so a recording holds each change of what was read).
enum EReplayKind : int32_t {
    REPLAY_EVENT,
    REPLAY_JOYSTICK,
    REPLAY_JOYSTICK_INFO,
    REPLAY_JOYSTICK_NONE
};

struct RReplayEvent {
    int64_t step = 0;
    int32_t pump = 0;
    EReplayKind kind = REPLAY_EVENT;
    RInputEvent event;
    int32_t joystick = 0;  ///< 0 or 1 (joystick 1 or 2 in the file)
    RJoystickState state;
    RJoystickInfo info;
};

/// Reads a recording; false with `error` set to "line N: what" at the first
/// bad line.
bool ParseReplay(std::string_view text, std::vector<RReplayEvent>& out, std::string& error);
/// One line of a recording, without its line end.
std::string FormatReplayEvent(const RReplayEvent& e);

}  // namespace qr
