// The one error routine of game code (compile and run time).
#pragma once

#include <string_view>

namespace qr {

/// Builds the heading from the current error context and shows the error
/// (window, log, error_last); a fatal error ends the game.
void ReportRuntimeError(std::string_view message, bool fatal);
/// Shows, logs and stores a finished text that carries its own heading.
void ShowError(std::string_view text, bool fatal);

}  // namespace qr

namespace qr {
/// The full text of the last shown error (what `error_last` reads).
std::string_view LastErrorText();
}  // namespace qr
