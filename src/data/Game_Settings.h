// The game settings: the author's choices for window, display, keys, loading
// screen and error handling, read once from the header of the game data.
#pragma once

#include <cstdint>
#include <optional>

#include "support/Support_Bitmap.h"
#include "support/Support_Stream.h"

namespace qr {

struct RGameSettings {
    bool FullScreen = false;
    bool Interpolate = false;
    bool NoBorder = false;
    bool ShowCursor = true;
    int32_t Scaling = 100;
    bool AllowResize = false;
    bool StayOnTop = false;
    int32_t ColorOutsideRoom = 0x00FFFFFF;
    bool SetResolution = false;
    int32_t ColorDepth = 0;
    int32_t Resolution = 0;
    int32_t Frequency = 0;
    bool NoButtons = false;
    bool VSync = false;
    bool DisableScreenSaver = true;
    bool KeyF4FullScreen = true;
    bool KeyF1Help = true;
    bool KeyEscEnds = true;
    bool KeyF5F6SaveLoad = true;
    bool KeyF9Screenshot = true;
    bool CloseAsEscape = true;
    int32_t Priority = 0;
    bool FreezeWhenInactive = false;
    bool ShowProgressBar = true;
    std::optional<TBitmap32> BarBackImage;
    std::optional<TBitmap32> BarFrontImage;
    std::optional<TBitmap32> LoadingImage;
    bool LoadingTransparent = false;
    int32_t LoadingAlpha = 255;
    bool ScaleProgressBar = true;
    bool DisplayErrors = true;
    bool WriteErrors = false;
    bool AbortOnErrors = false;
    bool UninitializedAsZero = false;
};

constexpr int32_t kSettingsVersion = 800;

/// Resets `out` to the defaults, reads the version and the compressed block.
/// False when the version is not 800 (the settings then hold their defaults).
/// A short or damaged block throws StreamError.
bool ReadSettings(CStream& s, RGameSettings& out);
/// Writes the version and the block, in the same order (images only when the
/// progress bar is shown).
void WriteSettings(CStream& s, const RGameSettings& in);

/// The process-wide settings of the running game (those of `Game()`).
RGameSettings& GameSettings();

}  // namespace qr
