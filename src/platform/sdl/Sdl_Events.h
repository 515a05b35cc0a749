// Window events for the SDL windows of the platform layer: the event pump hands
// each event to the listeners that asked for it (the loading window repaints on
// exposure; the game window will take its input here).
#pragma once

#include <SDL.h>

#include <functional>

namespace qr {

using SdlEventListener = std::function<void(const SDL_Event&)>;

/// Adds a listener; returns its id for RemoveSdlListener.
int AddSdlListener(SdlEventListener listener);
void RemoveSdlListener(int id);

}  // namespace qr
