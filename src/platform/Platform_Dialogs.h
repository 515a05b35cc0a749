// Dialogs the player sees outside the game window: plain message boxes, Yes/No
// questions, the loading window and the error window.
//
// Two backends, chosen once at start: the real one (SDL windows drawn by our own
// code; Dear ImGui for the error window; on a visible display the system's GTK
// file, folder and colour choosers and a WebKitGTK web view, each opened when
// first asked for, GTK started ahead for a game that calls a chooser) and the headless one, which
// shows nothing, writes one line per dialog on standard error and takes the default answer, so
// nothing ever waits for a person. All texts are game text (Windows-1252); they become UTF-8 only
// when shown.
//
// Headless lines: "message: TEXT", "question: TEXT", "error: TEXT" and, while
// the loading label would be visible, "loading: PERCENT TEXT"; the game's own
// dialogs (message form, menu, choosers, score window, game information) print
// the lines listed with their requests below. A line break in TEXT (CR LF, a
// lone CR or a lone LF) is written as the two characters "\n".
//
// Answer script (--answers FILE): every dialog of the game's own (not the
// plain message box, the question of the runner, the error or the loading
// window) takes the next line of the script as its answer, in every backend,
// and shows nothing; when the script has run out, the dialog shows as usual
// (headless: takes its default answer).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform_Video.h"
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
    /// Shown at once; otherwise only when the loading is still going on after
    /// kLoadWindowDelayMicroseconds, as a quick load would make it flicker.
    bool atOnce = true;
};

/// How long a loading window that is not shown at once waits to appear.
constexpr int64_t kLoadWindowDelayMicroseconds = 100000;

// ---------------------------------------------------------------- dialogs

enum EErrorAnswer : int32_t { ERROR_ABORT = 0, ERROR_IGNORE = 1 };

/// The message form: a text, up to three buttons and an optional input box.
/// Headless line: "PREFIX: TEXT" where PREFIX is `kind`, followed by
/// " [B1|B2|B3]" when the captions are other than the kind's usual ones, and
/// by " {DEFAULT}" for an input box. Default answer: the first visible button
/// (Enter), the input box's text unchanged. Scripted answer: for an input box
/// the line is the typed text and the first visible button is chosen; else a
/// button number 0 .. 3 (0: Escape) or a visible button's caption (ignoring case).
/// A font of the dialogs: a system face by name, in points, 0xBBGGRR.
struct RDialogFont {
    std::string name = "Arial";
    int32_t size = 10;
    uint32_t color = 0xFFFFFF;
    int32_t style = 0;  ///< 0 plain, 1 bold, 2 italic, 3 both
};

/// How the message form looks (message_...); empty pictures mean our own.
struct RMessageStyle {
    std::optional<TBitmap32> background;  ///< its bottom-left colour is see-through
    std::optional<TBitmap32> buttons[3];  ///< normal, mouse over, pressed
    int32_t alpha = 255;
    int32_t x = -1, y = -1;         ///< -1: centred on the screen
    int32_t width = 0, height = 0;  ///< below 1: automatic
    bool showCaption = false;
    std::string caption;
    RDialogFont textFont{"Arial", 10, 0xFFFFFF, 0};
    RDialogFont buttonFont{"Arial", 10, 0x000000, 1};
    RDialogFont inputFont{"Arial", 10, 0xFFFFFF, 0};
    uint32_t mouseColor = 0x800000;  ///< caption colour of the button under the mouse
    uint32_t inputColor = 0x302010;  ///< the input box's background
};

struct RMessageRequest {
    std::string kind = "message";  ///< "message", "question" or "input"
    std::string text;              ///< with its line breaks already made
    std::string buttons[3];        ///< captions; empty hides a button
    bool input = false;
    std::string inputText;  ///< the input box's starting text
    RMessageStyle style;
};
struct RMessageAnswer {
    int32_t button = 0;  ///< 1 .. 3, or 0 when closed without a choice
    std::string input;   ///< the input box's final text
};

/// The file, folder and colour choosers. Headless line: "KIND: PROMPT {VALUE}"
/// with KIND "open", "save", "directory" or "color" (PROMPT the filter or
/// caption). Default answer: `value` accepted as it stands (the preset file or
/// folder name, the starting colour as a decimal number). A scripted line is
/// the chosen name, or the colour as a decimal number; an empty line cancels.
enum EChooserKind : int32_t {
    CHOOSER_OPEN = 0,
    CHOOSER_SAVE = 1,
    CHOOSER_DIRECTORY = 2,
    CHOOSER_COLOR = 3,
    CHOOSER_COUNT
};
struct RChooserRequest {
    EChooserKind kind = CHOOSER_OPEN;
    std::string prompt;  ///< filter ("Text|*.txt|All|*.*") or caption
    std::string value;   ///< preset name, or the starting colour in decimal
};

/// The high-score window: ten rows, one of them perhaps being named.
/// Headless line: "highscore: CAPTION" and, on lines of their own, each row
/// as "RANK. NAME SCORE" (the row being named shows its typed name and "|"),
/// then the escape string. Default answer: nothing typed. A scripted line is
/// the typed name.
struct RScoreRow {
    std::string name;
    int32_t score = 0;
};
struct RScoreStyle {
    bool border = true;
    uint32_t backColor = 0xF0FBFF, newColor = 0x0000FF, otherColor = 0;  ///< 0xBBGGRR
    std::string fontName = "Times New Roman";
    int32_t fontSize = 12;
    int32_t fontStyle = 0;  ///< 0 plain, 1 bold, 2 italic, 3 both
};
struct RScoreWindow {
    std::string caption, escape;
    RScoreRow rows[10];
    int32_t newRank = -1;           ///< 1 .. 10 while a new entry is named
    std::optional<TBitmap32> back;  ///< stretched over the client area
    RScoreStyle style;
};

/// A text window: the game information or a text splash. Headless line:
/// "KIND: CAPTION" and the plain text on the lines that follow. It waits for
/// Escape (scripted: one line, whatever it holds), unless it is shown beside
/// the running game (`wait` false in a window: it returns at once and the
/// window stays until Escape or its close button).
/// Laid-out styled text: pieces placed on lines by their x within the line.
struct RStyledPiece {
    std::string text;
    RDialogFont font;
    bool underline = false;
    int32_t x = 0;
};
struct RStyledLine {
    int32_t align = 0;  ///< 0 left, 1 centred, 2 right (justified lines show left)
    int32_t width = 0, height = 0;
    std::vector<RStyledPiece> pieces;
};
/// The margin around laid-out text in a text window.
inline constexpr int32_t TEXT_WINDOW_MARGIN = 8;

struct RTextWindow {
    std::string kind = "info";
    std::string caption;
    std::string plainText;  ///< what the styled text reads as, lines split by LF
    /// The text laid out for the client width less twice the margin; without
    /// lines a windowed backend shows the plain text in its own face.
    std::vector<RStyledLine> lines;
    int32_t left = -1, top = -1, width = 600, height = 400;
    bool border = true;
    uint32_t backColor = 0xFFFFFF;
    bool wait = true;  ///< false: beside the running game
};

/// A splash: a picture or laid-out text in a panel of the splash colour,
/// inside the game window (over its client area) or in a window of its own.
/// Headless line: "splash: CAPTION" and `description` on the lines that
/// follow; it closes at once (scripted: takes one line).
struct RSplashWindow {
    std::string caption;
    std::string description;  ///< what, where and how it closes, for the headless line
    bool inGame = true;
    LoadRect window;   ///< client area on the screen; a negative x or y is centred
    LoadRect picture;  ///< in the client area
    std::optional<TBitmap32> image;
    /// A video splash: its frames replace `image` at the video's rate; at its
    /// end it starts again when `loop`, else the splash closes.
    std::shared_ptr<VideoReader> video;
    bool loop = false;
    std::vector<RStyledLine> lines;  ///< a text splash
    uint32_t color = 0;              ///< 0xBBGGRR
    bool border = true, top = true, cursor = true;
    bool stopKey = true, stopMouse = true, closeButton = true;
    int32_t delay = 0;  ///< milliseconds until it closes itself; 0 or less: never
};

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
    /// say, then progress 0 with "Loading". Without `atOnce` the window opens
    /// at the first progress after the delay, showing that progress.
    virtual void ShowLoadWindow(LoadOptions options) = 0;
    /// Sets the filled bar to LoadBarWidth(percent) and the label to `text`,
    /// then lets pending window events run so that the window repaints.
    virtual void SetLoadProgress(int32_t percent, std::string_view text) = 0;
    /// Hides the loading window and drops its pictures.
    virtual void HideLoadWindow() = 0;

    /// The game's message form (show_message, show_question, get_string ...).
    virtual RMessageAnswer ShowMessageForm(const RMessageRequest& request) = 0;
    /// The pop-up menu at screen position x, y; an item "-" is a separator.
    /// The chosen command's number among the other items (from 0), or -1.
    /// Headless line "menu: A|-|B"; default answer -1; a scripted line is the number.
    virtual int32_t ShowPopupMenu(int32_t x, int32_t y, const std::vector<std::string>& items) = 0;
    /// A chooser: the chosen name or colour, none when cancelled.
    virtual std::optional<std::string> Choose(const RChooserRequest& request) = 0;
    /// The score window; returns the name typed for the row being named.
    virtual std::string ShowScoreWindow(const RScoreWindow& window) = 0;
    /// A text window, until the player closes it (or at once when beside the game).
    virtual void ShowTextWindow(const RTextWindow& window) = 0;
    /// A splash, until its closing rules close it.
    virtual void ShowSplash(const RSplashWindow& splash) = 0;
    /// A web page splash in an embedded web view: false when there is none
    /// here (the caller opens the system's browser); true once shown and
    /// closed, with `failed` set when the page could not be loaded.
    virtual bool ShowWebSplash(const RSplashWindow& splash, std::string_view url, bool& failed) {
        return false;
    }

    /// The game may ask for the system's choosers (it calls them): where they
    /// would show, their toolkit gets ready in the background now, so that the
    /// first one opens as fast as later ones. Returns at once.
    virtual void PrepareChoosers() {}

    /// The clipboard's text (game text); headless an in-process clipboard.
    virtual bool ClipboardHasText() = 0;
    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(std::string_view text) = 0;
};

/// The answer script: its lines, in order (a CR before the LF is dropped).
/// False with `error` set when the file cannot be read.
bool LoadDialogAnswers(const std::string& hostPath, std::string& error);
void SetDialogAnswers(std::vector<std::string> lines);
/// The next scripted answer, none when the script has run out or there is none.
std::optional<std::string> NextDialogAnswer();
/// True while scripted answers remain.
bool HasDialogAnswers();

/// Called about every 100 ms while a dialog window waits for the player, so
/// that the game window shows its last frame again instead of a frozen or
/// damaged picture (the runner presents the game's render area again).
void SetDialogWaitHook(std::function<void()> hook);
/// Calls the hook when 100 ms have passed since its last call (the backends' wait loops).
void DialogWaiting();

/// While `active` says the game window is full screen, the message form, the
/// pop-up menu, splash screens, the score window and the game information
/// open no window of their own: each of their frames goes to `show`, which
/// presents it at (x, y) of the game window over the game's last frame,
/// blended by the frame's alpha (the message form's alpha, 0 where its
/// background is see-through; other frames are opaque), and their keys and
/// mouse come from the game window (mouse positions taken relative to the
/// frame). Game information that would show beside the game shows there too,
/// and the game waits until it is closed. Null hooks: never.
void SetDialogOverlay(std::function<bool()> active,
                      std::function<void(const TBitmap32& frame, int32_t x, int32_t y)> show);
/// True when dialogs are to be drawn inside the game window now.
bool DialogOverlayActive();
/// Presents a dialog's frame inside the game window (nothing without a hook).
void ShowDialogOverlay(const TBitmap32& frame, int32_t x, int32_t y);

/// Called each time a window of the game's own dialogs has a frame on screen;
/// true closes that dialog as Escape would (benchmarks and window tests).
void SetDialogProbe(std::function<bool()> probe);
/// The probe's answer; false without one.
bool ProbeDialogShown();

/// The headless lines of the game's own dialogs, as described with their requests.
std::string MessageFormLine(const RMessageRequest& request);
std::string ChooserLine(const RChooserRequest& request);
std::string ScoreWindowLine(const RScoreWindow& window);
/// A scripted or default answer for each (no window shown).
RMessageAnswer AnswerMessageForm(const RMessageRequest& request,
                                 const std::optional<std::string>& line);
std::optional<std::string> AnswerChooser(const RChooserRequest& request,
                                         const std::optional<std::string>& line);
int32_t AnswerPopupMenu(const std::vector<std::string>& items,
                        const std::optional<std::string>& line);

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
