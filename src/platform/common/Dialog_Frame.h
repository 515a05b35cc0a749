// The message form and the score window composed in plain code, as bitmaps
// that a backend only has to show; and the message form's keys.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Font.h"

namespace qr {

/// The runner's own pictures: the form's backdrop and a button (normal,
/// mouse over, pressed).
inline constexpr int32_t MESSAGE_DEFAULT_WIDTH = 360;
inline constexpr int32_t MESSAGE_DEFAULT_HEIGHT = 160;
inline constexpr int32_t MESSAGE_BUTTON_WIDTH = 88;
inline constexpr int32_t MESSAGE_BUTTON_HEIGHT = 26;

/// Where everything of the message form goes.
struct RMessageLayout {
    LoadRect window;                 ///< client area on the screen
    LoadRect text;                   ///< the label
    LoadRect buttons[3];             ///< hidden buttons have width 0
    LoadRect input;                  ///< width 0 without an input box
    std::vector<std::string> lines;  ///< the label's text, word-wrapped
};

/// The layout before showing: the client width from the set width (when 1 or
/// more) or the backdrop's; the label at 24, 16, client width - 48 wide with a
/// blank appended and wrapped; the height from the set height or text height +
/// button height + 48 (+ input box height + 16); button 1 at 24, button 2
/// centred (truncating), button 3 at 24 from the right, all 16 above the
/// bottom; the input box 16 above the buttons; the window at the set position
/// or centred.
RMessageLayout ComputeMessageLayout(const RMessageRequest& request, const FontFace& textFace,
                                    const FontFace& inputFace, int32_t screenWidth,
                                    int32_t screenHeight);

/// The form as shown: backdrop, label, input box with its text and caret, and
/// the buttons (`hover` and `pressed` are 1..3 or 0).
TBitmap32 ComposeMessageFrame(const RMessageRequest& request, const RMessageLayout& layout,
                              const FontFace& textFace, const FontFace& buttonFace,
                              const FontFace& inputFace, std::string_view typed, int32_t hover,
                              int32_t pressed);

/// The form's see-through colour, 0xRRGGBB: the bottom-left pixel of the
/// game's background; none with the runner's own backdrop.
std::optional<uint32_t> MessageKeyColour(const RMessageStyle& style);
/// Gives the frame the alpha its window would have: 0 where a pixel has the
/// key colour, `alpha` (0 .. 255) elsewhere; the colours stay.
void ApplyWindowAlpha(TBitmap32& frame, int32_t alpha, std::optional<uint32_t> key);

/// What an event means to a modal dialog, whatever its window system.
struct RDialogEvent {
    int32_t key = 0;  ///< virtual-key code of a key down
    bool alt = false;
    std::string text;  ///< typed text, game text
    int32_t mouseX = -1, mouseY = -1;
    bool mouseDown = false, mouseUp = false, close = false;
    int32_t wheel = 0;  ///< notches away from the player
    bool lostFocus = false;
};

/// The message form's state between events.
struct RFormState {
    std::string typed;
    bool selected = true;  ///< the starting text is all selected: typing replaces it
    int32_t hover = 0, pressed = 0;
};
/// Applies one event to the open form: the chosen button, 0 for Escape or a
/// close, or -1 while it stays open. A click chooses the button it was
/// pressed and released on.
int32_t MessageFormEvent(const RMessageRequest& request, const RMessageLayout& layout,
                         const RDialogEvent& event, RFormState& state);

/// Applies one event to the score window's typed name (Backspace, characters
/// from 32 up); true when the event closes the window (Escape, Enter, close).
bool ScoreWindowEvent(const RDialogEvent& event, bool naming, std::string& typed);

/// A key while the form is open: the chosen button 1..3, 0 for Escape, or -1
/// when the form stays open. `key` is a virtual-key code, `alt` the Alt key.
int32_t MessageFormKey(const RMessageRequest& request, int32_t key, bool alt);
/// A button's caption as drawn ("&" marks the shortcut and is not drawn) and
/// its shortcut: the marked character, else the first, upper-cased.
std::string ButtonCaption(std::string_view caption);
char ButtonShortcut(std::string_view caption);

/// The score window's client area (360 x 400): background colour, the stretched
/// background picture, ten rows of rank, name and score, and the escape string;
/// the row being named shows `typed` and "|" in the new colour.
inline constexpr int32_t SCORE_WIDTH = 360;
inline constexpr int32_t SCORE_HEIGHT = 400;
TBitmap32 ComposeScoreFrame(const RScoreWindow& window, const FontFace& face,
                            std::string_view typed);

/// The pop-up menu: rows of items ("-" a thin separator), as wide as the
/// widest item plus 24, at x, y on the screen.
struct RMenuLayout {
    LoadRect window;
    std::vector<LoadRect> rows;  ///< one per item, in the window
};
RMenuLayout ComputeMenuLayout(const std::vector<std::string>& items, const FontFace& face,
                              int32_t x, int32_t y);
/// The menu with row `highlight` (or -1) lit.
TBitmap32 ComposeMenuFrame(const std::vector<std::string>& items, const RMenuLayout& layout,
                           const FontFace& face, int32_t highlight);
/// The command number of row `row` (separators not counted), -1 for a separator.
int32_t MenuCommandOf(const std::vector<std::string>& items, int32_t row);
/// The next row from `row` in direction `step` (+1 or -1) that is not a
/// separator, wrapping around; -1 when there is none.
int32_t NextMenuRow(const std::vector<std::string>& items, int32_t row, int32_t step);

/// The text window's client area with the laid-out lines scrolled up by
/// `scroll` pixels; `face` gives the face of each piece's font.
TBitmap32 ComposeTextFrame(const RTextWindow& window, int32_t scroll,
                           const std::function<const FontFace&(const RDialogFont&)>& face);
/// The height of all lines of the window.
int32_t TextContentHeight(const RTextWindow& window);

/// The splash's client area: its colour, the picture stretched into its
/// rectangle or the text lines, and the 24 x 24 close button at the top right.
inline constexpr int32_t SPLASH_CLOSE_SIZE = 24;
TBitmap32 ComposeSplashFrame(const RSplashWindow& splash,
                             const std::function<const FontFace&(const RDialogFont&)>& face);
/// True when a click at x, y in the client area hits the close button.
bool SplashCloseButtonAt(const RSplashWindow& splash, int32_t x, int32_t y);

/// Text in an opaque colour (0xBBGGRR) with its line's top-left at x, y,
/// clipped to the rectangle; returns the pen's end.
int32_t DrawDialogText(TBitmap32& bmp, const FontFace& face, int32_t x, int32_t y,
                       std::string_view text, uint32_t color, const LoadRect& clip);

}  // namespace qr
