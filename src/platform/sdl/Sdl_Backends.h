// The SDL backends' constructors, for the start-up choice in Platform_*.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Window.h"

namespace qr {

/// SDL video started as the options say; null with `error` set on failure.
std::unique_ptr<Window> MakeSdlWindow(const WindowOptions& options, std::string& error);
/// Dialogs in SDL windows; needs SDL video started. Null with `error` set on failure.
std::unique_ptr<Dialogs> MakeSdlDialogs(std::string& error);

}  // namespace qr
