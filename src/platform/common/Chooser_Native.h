// The system's own file, folder and colour choosers, and what they need from
// a request: the game's filter string as filters of name patterns, colours
// between the game's 0xBBGGRR and the choosers' RGBA, and the titles.
//
// The native toolkit is loaded when a game may ask for a chooser (or the
// first time one is asked for), so a game that never asks pays nothing;
// without a display or the toolkit the caller shows its own prompt instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform_Dialogs.h"

namespace qr {

/// One entry of a file chooser's filter list.
struct RChooserFilter {
    std::string name;
    std::vector<std::string> patterns;  ///< globs that ignore case
};

/// "Text files|*.txt;*.log|All|*.*" as its filters, in order. Entries pair a
/// name with its patterns (split at ';', spaces around them dropped); an entry
/// without patterns is left out; "*.*" matches every name, also those without a
/// dot. Each pattern ignores case, as the game's file names do: every letter
/// becomes a class of both cases ("*.txt" -> "*.[tT][xX][tT]").
std::vector<RChooserFilter> ParseChooserFilter(std::string_view filter);

/// A colour as the choosers hold it: components 0 .. 1.
struct RChooserRgba {
    double red = 0, green = 0, blue = 0, alpha = 1;
};
/// 0xBBGGRR to opaque RGBA; the bits above the blue byte are dropped.
RChooserRgba ColorToRgba(uint32_t color);
/// RGBA back to 0xBBGGRR: each component clamped to 0 .. 1 and rounded to the
/// nearest of 0 .. 255; alpha is dropped.
uint32_t RgbaToColor(const RChooserRgba& rgba);

/// The chooser's title when the request gives none ("Open a file", ...).
const char* ChooserTitle(EChooserKind kind);

/// Whether the system's windows can show beside the game's on this SDL video
/// driver: only on a display a person sees (X11, Wayland), not offscreen.
bool NativeDialogsFit(const char* videoDriver);

/// What a native chooser did: `shown` false when it could not be shown (no
/// display, toolkit missing or failing to start), else `chosen` is the game's
/// answer (a game path, or a colour in decimal) or none when cancelled.
struct RNativeChoice {
    bool shown = false;
    std::optional<std::string> chosen;
};
/// Shows the system chooser for the request and waits for the player, letting
/// the game window present its last frame meanwhile (DialogWaiting). Each
/// frame the probe (ProbeDialogShown) may close it as Cancel would.
RNativeChoice RunNativeChooser(const RChooserRequest& request);
/// Gets the native toolkit ready in the background (a game that may ask for a
/// chooser), so that the first chooser opens as fast as later ones; returns
/// at once. Call only where the choosers fit (NativeDialogsFit).
void PrepareNativeDialogs();
/// Ends what PrepareNativeDialogs or a chooser started (the dialogs stop).
void StopNativeDialogs();

}  // namespace qr
