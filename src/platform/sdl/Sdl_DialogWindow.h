// The message form, the score window, text windows, the pop-up menu and
// splashes in SDL windows of their own, drawn by our composition code, each
// run modally until the player closes it. While the game window is full
// screen (DialogOverlayActive) they open no window: their frames are drawn
// over the game's last frame and the game window's keys and mouse answer them.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform_Dialogs.h"

namespace qr {

/// True while one of these windows is open: a dialog asked for meanwhile (from
/// a probe or a callback) answers as headless does instead of stacking windows.
bool SdlDialogWindowOpen();

/// The form until a button, Escape or the close button ends it. None when no
/// window could be made (the caller then answers as headless does).
std::optional<RMessageAnswer> RunSdlMessageForm(const RMessageRequest& request);
/// The text window, scrolled by the wheel and the arrow, page, Home and End
/// keys, until Escape or its close button; false when no window could be made.
bool RunSdlTextWindow(const RTextWindow& window);
/// Opens a text window beside the running game (replacing the last such one)
/// and returns at once; false when it cannot open.
bool OpenSdlTextWindowBeside(const RTextWindow& window);
/// Closes it (the dialogs stop).
void CloseSdlTextWindowBeside();
/// The pop-up menu at x, y: the chosen command's number or -1; none when no
/// window could be made.
std::optional<int32_t> RunSdlPopupMenu(int32_t x, int32_t y, const std::vector<std::string>& items);
/// The splash until its closing rules close it; false when no window could be made.
bool RunSdlSplash(const RSplashWindow& splash);
/// The score window; the typed name, or none when no window could be made.
std::optional<std::string> RunSdlScoreWindow(const RScoreWindow& window);

}  // namespace qr
