// Scripted input for the SDL backend: key presses and window closes put into
// SDL's own event queue, so that tests drive the real windows (the error window
// on the offscreen driver) exactly as a player's keys would.
#pragma once

#include <cstdint>
#include <string>

namespace qr {

/// Queues a key press given as a Windows virtual-key code (13 Enter, 27
/// Escape, 'A'..'Z', '0'..'9'), with Alt held when `alt`. Alt stays held for
/// later presses until a press without it.
void PushScriptedKey(int32_t virtualKey, bool alt);

/// From `ms` milliseconds on, every half second, queues a close request for
/// each window titled `title` (UTF-8), until StopScriptedCloses.
void StartScriptedCloses(const std::string& title, uint32_t ms);
void StopScriptedCloses();

}  // namespace qr
