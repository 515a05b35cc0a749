// The SDL backends' constructors, for the start-up choice in Platform_*.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Gpu.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Window.h"

struct SDL_Window;

namespace qr {

/// SDL video started as the options say; null with `error` set on failure.
std::unique_ptr<Window> MakeSdlWindow(const WindowOptions& options, std::string& error);
/// The SDL window behind a game window of this backend; null for others.
SDL_Window* NativeSdlWindow(GameWindow* window);
/// The OpenGL device on a game window of this backend; null with `error` set
/// when no OpenGL 3.3 core context can be made.
std::unique_ptr<Gpu> MakeGlGpu(GameWindow* window, std::string& error);
/// Input from the game window's events; joysticks only when asked.
std::unique_ptr<InputDevice> MakeSdlInput(bool joysticks);
/// Dialogs in SDL windows; needs SDL video started. Null with `error` set on failure.
std::unique_ptr<Dialogs> MakeSdlDialogs(std::string& error);

}  // namespace qr
