// The error window in its own SDL window, drawn with Dear ImGui.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/Platform_Dialogs.h"
#include "platform/common/Error_Memo.h"

namespace qr {

/// Shows the memo modally until a button or the close box ends it; Clear
/// empties `memo`. None with `error` set when the window cannot be opened.
std::optional<EErrorAnswer> RunSdlErrorWindow(ErrorMemo& memo, bool fatal, std::string& error);

/// A message box or question in the same kind of window, for when the system's
/// message box cannot show (an X server without its core fonts): `caption` and
/// `text` in UTF-8, the buttons' captions left to right. Returns the index of the
/// button pressed (Enter the first; Escape or the close box the last); none with
/// `error` set when the window cannot be opened.
std::optional<int> RunSdlMessageWindow(const std::string& caption, const std::string& text,
                                       std::span<const char* const> buttons, std::string& error);

}  // namespace qr
