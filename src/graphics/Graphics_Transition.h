// Room transitions: the last frame of the old room and the first frame of the
// new one are drawn into two surfaces, and for a number of frames a mixture of
// the two is shown. Kinds 1 to 21 are built in; a game adds its own kinds,
// drawn by a script or function.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace qr {

inline constexpr int32_t kBuiltInTransitions = 21;

/// A kind that is built in or defined by the game.
bool TransitionExists(int32_t kind);
/// Defines kind 1 <= kind < 1,000,000 as a call of function `code`, a function
/// index of the language (built-ins from 0, scripts from 100000, extension
/// functions from 500000); other kinds are ignored. `name` is for messages.
void TransitionDefine(int32_t kind, int32_t code, std::string_view name);
/// Forgets every defined kind (a new game).
void TransitionClearDefined();

/// Draws the frame of kind `kind` for fraction p (0..1) from surface `from`
/// to surface `to` into the current target of w x h pixels. `steps` is the
/// number of steps of the whole transition (the interlaced kinds use it).
/// A defined kind calls its function with (from, to, w, h, p).
void TransitionDrawFrame(int32_t kind, int32_t from, int32_t to, int32_t w, int32_t h, double p,
                         int32_t steps);

/// When the old room ends: draws its last frame (`redraw`, which must let draw
/// events run although a room change is pending) into a surface and directs
/// drawing into a second one for the new room's first frame. Nothing for a
/// kind that does not exist or when the surfaces cannot be made.
void TransitionCapture(int32_t kind, const std::function<void()>& redraw);
/// After the new room has drawn its first frame: shows steps + 1 frames of the
/// captured transition (one final frame when steps is 0), or presents the
/// frame as usual when nothing was captured. The caller begins the next scene.
void TransitionRun(int32_t steps);

}  // namespace qr
