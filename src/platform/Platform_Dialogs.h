// Dialogs the player sees outside the game window: plain message boxes, Yes/No
// questions, the loading window and the error window.
//
// Two backends, chosen once at start: the real one (SDL windows drawn by our own
// code; Dear ImGui for the error window) and the headless one, which shows
// nothing, writes one line per dialog on standard error and takes the default
// answer, so nothing ever waits for a person. All texts are game text
// (Windows-1252); they become UTF-8 only when shown.
//
// Headless lines: "message: TEXT", "question: TEXT", "error: TEXT" and, while
// the loading label would be visible, "loading: PERCENT TEXT". A line break in
// TEXT (CR LF, a lone CR or a lone LF) is written as the two characters "\n".
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/Support_Bitmap.h"

namespace qr {

// ---------------------------------------------------------------- loading window geometry

/// Design size of the loading window's client area and its default picture.
inline constexpr int32_t LOAD_DEFAULT_WIDTH = 332;
inline constexpr int32_t LOAD_DEFAULT_HEIGHT = 92;
/// Left offsets of the bar and of the label; bar and label heights.
inline constexpr int32_t LOAD_BAR_LEFT = 24;
inline constexpr int32_t LOAD_LABEL_LEFT = 32;
inline constexpr int32_t LOAD_BAR_HEIGHT = 16;
inline constexpr int32_t LOAD_LABEL_WIDTH = 273;
inline constexpr int32_t LOAD_LABEL_HEIGHT = 17;
/// Distance of bar and label tops from the bottom of the client area.
inline constexpr int32_t LOAD_BAR_FROM_BOTTOM = 32;

struct LoadRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

/// Where everything of the loading window goes, as ShowLoadForm places it.
struct LoadLayout {
    LoadRect window;  ///< client area on the screen: picture size, centred
    LoadRect empty;   ///< LoadEmptyShape: client width minus twice its left offset
    LoadRect full;    ///< LoadFullShape at 0 %: width from LoadBarWidth
    LoadRect label;   ///< LoadLabel
    bool barVisible = false;
    bool labelVisible = false;
};

/// The placement for a picture of this size on a screen of this size: the
/// window takes the picture's size and is centred (left = (screen width -
/// width) div 2, likewise top); bar and label move to LOAD_BAR_FROM_BOTTOM
/// above the bottom; the bar shows when `showBar`, the label when both
/// `showBar` and `debugMode`.
LoadLayout ComputeLoadLayout(int32_t pictureWidth, int32_t pictureHeight, int32_t screenWidth,
                             int32_t screenHeight, bool showBar, bool debugMode);
/// The filled bar's width: emptyWidth x percent / 100 rounded to nearest, ties
/// to even. Percentages beyond 0..100 give widths beyond the empty bar, as asked.
int32_t LoadBarWidth(int32_t emptyWidth, int32_t percent);

/// What ShowLoadWindow needs from the game's loading settings. The images are
/// moved in: the dialogs own them from then on and drop them when hidden.
struct LoadOptions {
    std::optional<TBitmap32> picture;   ///< LoadingImage; none for the default picture
    std::optional<TBitmap32> barBack;   ///< BarBackImage; none for the default empty bar
    std::optional<TBitmap32> barFront;  ///< BarFrontImage; none for the default full bar
    bool transparent =
        false;            ///< LoadingTransparent: the bottom-left pixel's colour is see-through
    int32_t alpha = 255;  ///< LoadingAlpha: below 255 the whole window is blended
    bool showProgressBar = true;   ///< ShowProgressBar
    bool scaleProgressBar = true;  ///< ScaleProgressBar: stretch the full bar's picture
    bool debugMode = false;        ///< show the progress texts (with the bar)
};

// ---------------------------------------------------------------- dialogs

enum EErrorAnswer : int32_t { ERROR_ABORT = 0, ERROR_IGNORE = 1 };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual const char* BackendName() const = 0;

    /// The caption of message boxes and questions (the game's title).
    virtual void SetCaption(std::string_view caption) = 0;

    /// A plain message box with one OK button; returns when it is closed.
    virtual void ShowMessage(std::string_view text) = 0;
    /// A question with Yes (the default, first) and No; true for Yes.
    virtual bool AskQuestion(std::string_view text) = 0;

    /// The error window, caption "Error Messages": adds a blank line, a line of
    /// 43 underscores and the text (split at CR, LF dropped) below what it
    /// holds already, and waits modally. Buttons Abort (default), Ignore (only
    /// when not fatal), Copy (all text to the clipboard) and Clear (empties the
    /// text). Closing the window counts as Abort. Headless: the "error:" line, Abort.
    virtual EErrorAnswer ShowErrorWindow(std::string_view text, bool fatal) = 0;

    /// Shows the loading window (ShowLoadForm): layout by ComputeLoadLayout on
    /// the picture's size, one-colour transparency and alpha as the options
    /// say, then progress 0 with "Loading".
    virtual void ShowLoadWindow(LoadOptions options) = 0;
    /// Sets the filled bar to LoadBarWidth(percent) and the label to `text`,
    /// then lets pending window events run so that the window repaints.
    virtual void SetLoadProgress(int32_t percent, std::string_view text) = 0;
    /// Hides the loading window and drops its pictures.
    virtual void HideLoadWindow() = 0;
};

/// The headless backend: it writes to this stream (standard error when null).
std::unique_ptr<Dialogs> MakeHeadlessDialogs(std::FILE* out = nullptr);

/// Chooses the process-wide dialogs once at start: headless when asked, else
/// the SDL backend, which needs the window layer started (Platform_Window.h);
/// falls back to headless. Returns the failures met, one line each.
std::string StartDialogs(bool headless);
/// The process-wide dialogs; headless when StartDialogs was not called.
Dialogs& TheDialogs();
/// Replaces the process-wide dialogs (tests).
void SetDialogs(std::unique_ptr<Dialogs> dialogs);
/// Closes any dialog windows (shut-down, before the window layer stops).
void StopDialogs();

/// One headless line: `prefix`, ": ", the text in UTF-8 with its line breaks
/// written as "\n", and a line end.
std::string HeadlessLine(std::string_view prefix, std::string_view text);

}  // namespace qr
