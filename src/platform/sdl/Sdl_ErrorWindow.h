// The error window in its own SDL window, drawn with Dear ImGui.
#pragma once

#include <optional>
#include <string>

#include "platform/Platform_Dialogs.h"
#include "platform/common/Error_Memo.h"

namespace qr {

/// Shows the memo modally until a button or the close box ends it; Clear
/// empties `memo`. None with `error` set when the window cannot be opened.
std::optional<EErrorAnswer> RunSdlErrorWindow(ErrorMemo& memo, bool fatal, std::string& error);

}  // namespace qr
