// The game information window (F1 and show_info) and the splash screens
// (splash_show_..., show_image, show_text, show_video).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/Rich_Text.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Font.h"

namespace qr {

/// Shows the game information as the game's settings place it, then clears
/// the input state.
void ShowGameInfo();
/// Replaces the game information's text with the file's rich or plain text;
/// false (and nothing changed) when it does not exist or cannot be read.
bool LoadGameInfo(std::string_view fileName);

/// Opens the face of a dialog font (OpenFontFace unless a test gives another).
using FFaceOpener = std::function<std::unique_ptr<FontFace>(const RDialogFont&)>;
/// The rich text laid out in lines no wider than `width`: each run's font from
/// the font table, its size in points (half the half points), colour and style;
/// tabs every half inch (48 pixels); lines as high as their tallest face.
std::vector<RStyledLine> LayoutRichText(const RRichText& text, int32_t width,
                                        const FFaceOpener& open = {});

/// Splash settings, global to the game, with their defaults.
struct RSplashSettings {
    bool main = true;
    double scale = -1;
    int32_t color = 0;
    bool fullscreen = false, border = true, top = true, interrupt = true, cursor = true;
    std::string caption;
    int32_t x = -1, y = -1, width = 640, height = 480;
    bool adapt = true, stopKey = true, stopMouse = true, closeButton = true;
};
RSplashSettings& SplashSettings();

/// Where a picture of w x h goes in a splash panel of pw x ph: the scale
/// setting when above 0, else the one that fits; centred, truncating.
struct RSplashPlace {
    int32_t x = 0, y = 0, w = 0, h = 0;
};
RSplashPlace PlaceSplashPicture(int32_t w, int32_t h, int32_t pw, int32_t ph, double scale);

/// Where a splash goes: inside the game window (its client area is the
/// panel) or in a window of its own (full screen, or at the set position and
/// size, the client adapted to the picture when asked), and its picture.
struct RSplashGeometry {
    bool inGame = false;
    RSplashPlace window;   ///< the splash window's client area; -1 keeps a coordinate
    RSplashPlace picture;  ///< in the panel
};
/// `pw` x `ph` is the picture's natural size (0 for text and web pages);
/// `gameW` x `gameH` the game window's client size, `screenW` x `screenH` the screen's.
RSplashGeometry PlaceSplash(const RSplashSettings& s, int32_t pw, int32_t ph, int32_t gameW,
                            int32_t gameH, int32_t screenW, int32_t screenH);
/// How the splash closes as the settings say, for the headless line:
/// "escape", "click", "button" and "after N ms", blank-separated.
std::string SplashClosing(const RSplashSettings& s, int32_t delay);

/// The splashes; each reports its run-time error when the file is missing and
/// clears the input state afterwards. The delay closes after that many
/// milliseconds when 1 or more.
void SplashImage(std::string_view fileName, int32_t delay);
void SplashText(std::string_view fileName, int32_t delay);
void SplashVideo(std::string_view fileName, bool loop);
void SplashWeb(std::string_view url, int32_t delay);

}  // namespace qr
