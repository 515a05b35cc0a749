// Game information and splash screens over the dialogs backend's text window.
#include "library/Help_Main.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
#include "library/Rich_Text.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Image.h"
#include "platform/Platform_Window.h"
#include "support/Support_Real.h"
#include "world/World_State.h"

namespace qr {

namespace {

// The window's place: the size limited to the screen, a negative left or top centred.
void PlaceWindow(RTextWindow& w, int32_t left, int32_t top, int32_t width, int32_t height) {
    const ScreenMode screen = TheWindow().GetScreenMode();
    w.width = screen.width > 0 ? std::min(width, screen.width) : width;
    w.height = screen.height > 0 ? std::min(height, screen.height) : height;
    // Centring works on the size already limited above, so the order matters: on a screen 1920
    // wide, a width of 600 with a left of -1 gives (1920 - 600) / 2 = 660.
    w.left = left < 0 ? (screen.width - w.width) / 2 : left;
    w.top = top < 0 ? (screen.height - w.height) / 2 : top;
}

// An empty file and a failed read both return an empty string; only found tells them apart.
std::string ReadText(std::string_view fileName, bool& found) {
    std::optional<std::vector<uint8_t>> bytes = files::ReadWholeFile(fileName);
    found = bytes.has_value();
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The splash's request, with its headless line: what it shows, where, and how it closes.
RSplashWindow MakeSplash(const std::string& what, std::optional<TBitmap32> image,
                         const RRichText* text, int32_t delay,
                         std::shared_ptr<VideoReader> video = nullptr, bool loop = false) {
    const RSplashSettings& s = SplashSettings();
    const ScreenMode screen = TheWindow().GetScreenMode();
    const RRect game = ClientRect();
    // The natural size comes from the image, else from the video. Text, web pages and pictures
    // that did not load give 0, which PlaceSplash takes as no picture to fit.
    const int32_t pw = image ? image->width : video ? video->Width() : 0;
    const int32_t ph = image ? image->height : video ? video->Height() : 0;
    const RSplashGeometry g = PlaceSplash(s, pw, ph, game.w, game.h, screen.width, screen.height);
    auto rect = [](const RSplashPlace& p) {
        return std::to_string(p.w) + "x" + std::to_string(p.h) + " at " + std::to_string(p.x) +
               "," + std::to_string(p.y);
    };
    // The line uses the places before the game window's origin is added below, so an in-game
    // splash is described relative to the client area, wherever the game window stands.
    std::string line =
        what + (g.inGame ? " in the game window " : " in a window ") + rect(g.window);
    if (pw > 0) line += ", picture " + rect(g.picture);
    RSplashWindow w;
    w.caption = s.caption;
    w.description = line + "\nclosing: " + SplashClosing(s, delay);
    w.inGame = g.inGame;
    // An in-game panel starts at 0,0 of the client area, so the area's own origin is added. A
    // separate window keeps its coordinates as they are, -1 included.
    w.window = {g.window.x + (g.inGame ? game.x : 0), g.window.y + (g.inGame ? game.y : 0),
                g.window.w, g.window.h};
    w.picture = {g.picture.x, g.picture.y, g.picture.w, g.picture.h};
    w.image = std::move(image);
    w.video = std::move(video);
    w.loop = loop;
    // Keeps the low 24 bits, so a setting of -1 becomes 0xFFFFFF.
    w.color = uint32_t(s.color) & 0xFFFFFF;
    w.border = s.border && !s.fullscreen;
    w.top = s.top;
    w.cursor = s.cursor;
    w.stopKey = s.stopKey;
    w.stopMouse = s.stopMouse;
    w.closeButton = s.closeButton;
    w.delay = delay;
    // The margin comes off both sides, so the text is wrapped to the room left inside the panel.
    if (text && std::string_view(TheDialogs().BackendName()) != "headless")
        w.lines = LayoutRichText(*text, w.window.w - 2 * TEXT_WINDOW_MARGIN);
    return w;
}

// The input is cleared after the backend call, so key and mouse state from before or during it
// does not carry over into the game.
void ShowSplash(const std::string& what, std::optional<TBitmap32> image, const RRichText* text,
                int32_t delay, std::shared_ptr<VideoReader> video = nullptr, bool loop = false) {
    TheDialogs().ShowSplash(
        MakeSplash(what, std::move(image), text, delay, std::move(video), loop));
    ClearInput();
}

// Line breaking and piece placing in LayoutRichText must share this tab stop, or the widths used
// for wrapping would not match the positions of the pieces.
constexpr int32_t kTabPixels = 48;

RDialogFont FontOf(const RRichText& text, const RRichStyle& style) {
    RDialogFont f;
    const size_t i = size_t(style.font);
    // An index past the end of the font table, or an entry with no name, falls back to Arial.
    f.name = i < text.fonts.size() && !text.fonts[i].empty() ? text.fonts[i] : "Arial";
    // The division drops an odd half point, and the lower limit keeps the size above 0: 25 half
    // points give 12, and 1 gives 1.
    f.size = std::max(style.halfPoints / 2, 1);
    f.color = style.color;
    // Bit 1 is bold and bit 2 italic, as CFaceCache::Get reads them back. Underlining is not part
    // of the font and travels with each styled piece.
    f.style = (style.bold ? 1 : 0) | (style.italic ? 2 : 0);
    return f;
}

// The faces of one layout, opened once each.
class CFaceCache {
public:
    // Only references are kept, so the text and the opener must outlive the cache.
    CFaceCache(const RRichText& text, const FFaceOpener& open) : m_text(text), m_open(open) {}

    const FontFace& Get(const RRichStyle& style) {
        const RDialogFont f = FontOf(m_text, style);
        // The key leaves out the colour, which does not change the measurements: a red and a black
        // run in the same font share one face. A new key starts with a null pointer, filled just
        // below.
        std::unique_ptr<FontFace>& face = m_faces[{f.name, f.size, f.style}];
        if (!face)
            face = m_open ? m_open(f)
                          : OpenFontFace(f.name, f.size, (f.style & 1) != 0, (f.style & 2) != 0);
        return *face;
    }

private:
    const RRichText& m_text;
    const FFaceOpener& m_open;
    std::map<std::tuple<std::string, int32_t, int32_t>, std::unique_ptr<FontFace>> m_faces;
};

}  // namespace

std::vector<RStyledLine> LayoutRichText(const RRichText& text, int32_t width,
                                        const FFaceOpener& open) {
    // Breaking and placing measure through this one cache, so both see the same widths.
    CFaceCache faces(text, open);
    auto measure = [&](std::string_view s, const RRichStyle& st) {
        return FaceTextWidth(faces.Get(st), s);
    };
    std::vector<RStyledLine> out;
    for (const RRichLine& line : BreakRichLines(text, width, kTabPixels, measure)) {
        RStyledLine l;
        // Justified text gets 0, the same as left-aligned text.
        l.align = line.align == RICH_CENTER ? 1 : line.align == RICH_RIGHT ? 2 : 0;
        l.width = line.width;
        // A line without text pieces keeps the default style's height, so an empty paragraph still
        // takes up room.
        l.height = faces.Get(RRichStyle{}).Height();
        int32_t x = 0;
        bool first = true;
        for (const RRichRun& piece : line.pieces) {
            if (piece.text == "\t") {
                // Moves to the next multiple of 48, even from an exact one: 50 and 48 both give
                // 96. The tab adds no piece; it only shifts those after it.
                x = (x / kTabPixels + 1) * kTabPixels;
                continue;
            }
            const FontFace& face = faces.Get(piece.style);
            // The first piece replaces the default height instead of competing with it, so a line
            // of small print can be lower than the default face.
            l.height = first ? face.Height() : std::max(l.height, face.Height());
            first = false;
            l.pieces.push_back({piece.text, FontOf(text, piece.style), piece.style.underline, x});
            x += FaceTextWidth(face, piece.text);
        }
        out.push_back(std::move(l));
    }
    return out;
}

void ShowGameInfo() {
    const RGameInfo& info = Game().gameInfo;
    RTextWindow w;
    w.kind = "info";
    w.caption = info.Caption;
    const RRichText text = ReadRichText(info.Text);
    w.plainText = RichPlainText(text);
    w.backColor = uint32_t(info.BackgroundColor) & 0xFFFFFF;
    w.border = info.ShowBorder;
    PlaceWindow(w, info.Left, info.Top, info.Width, info.Height);
    w.wait = info.StopGame || info.ShowInGameWindow;  // else beside the running game
    if (info.ShowInGameWindow) {
        // Over the game window's client area, without a border of its own.
        const RRect game = ClientRect();
        // Overrides the place PlaceWindow gave. This must come before the layout below, which
        // wraps to the final width.
        w.left = game.x, w.top = game.y, w.width = game.w, w.height = game.h;
        w.border = false;
    }
    // Headless backends show no lines: laying out would only open faces.
    if (std::string_view(TheDialogs().BackendName()) != "headless")
        w.lines = LayoutRichText(text, w.width - 2 * TEXT_WINDOW_MARGIN);
    TheDialogs().ShowTextWindow(w);
    ClearInput();
}

// The text is stored as read and parsed at each ShowGameInfo. The old text is touched only after
// the read has succeeded.
bool LoadGameInfo(std::string_view fileName) {
    bool found = false;
    std::string text = ReadText(fileName, found);
    if (!found) return false;
    Game().gameInfo.Text = std::move(text);
    return true;
}

// One instance, created on the first call. Changes made through the reference apply to the
// splashes shown afterwards.
RSplashSettings& SplashSettings() {
    static RSplashSettings settings;
    return settings;
}

RSplashGeometry PlaceSplash(const RSplashSettings& s, int32_t pw, int32_t ph, int32_t gameW,
                            int32_t gameH, int32_t screenW, int32_t screenH) {
    RSplashGeometry g;
    g.inGame = s.main;
    // The in-game setting wins over full screen, and full screen over the set place. In the last
    // case any negative coordinate becomes -1.
    if (s.main)
        g.window = {0, 0, gameW, gameH};
    else if (s.fullscreen)
        g.window = {0, 0, screenW, screenH};
    else
        g.window = {s.x >= 0 ? s.x : -1, s.y >= 0 ? s.y : -1, s.width, s.height};
    g.picture = PlaceSplashPicture(pw, ph, g.window.w, g.window.h, s.scale);
    // The picture is scaled against the set size first, then the window shrinks or grows to it. A
    // picture of 800 x 600 at scale 0.5 in a 640 x 480 window lies at 120,90; adapting makes the
    // window 400 x 300 and moves the picture to 0,0.
    if (pw > 0 && s.adapt && !s.main && !s.fullscreen) {
        g.window.w = g.picture.w;
        g.window.h = g.picture.h;
        g.picture.x = g.picture.y = 0;
    }
    return g;
}

std::string SplashClosing(const RSplashSettings& s, int32_t delay) {
    std::string out;
    // Puts a blank before each part but the first: the default settings with a delay of 2000 give
    // "escape click button after 2000 ms".
    auto add = [&](const std::string& what) { out += (out.empty() ? "" : " ") + what; };
    if (s.stopKey) add("escape");
    if (s.stopMouse) add("click");
    if (s.closeButton) add("button");
    if (delay >= 1) add("after " + std::to_string(delay) + " ms");
    return out.empty() ? "never" : out;
}

RSplashPlace PlaceSplashPicture(int32_t w, int32_t h, int32_t pw, int32_t ph, double scale) {
    // Also keeps the divisions below from dividing by zero.
    if (w <= 0 || h <= 0) return {};
    // The smaller ratio lets the whole picture fit: 100 x 50 in a panel of 300 x 300 gives min(3,
    // 6) = 3, so 300 x 150 at 0,75.
    const double s = scale > 0 ? scale : std::min(double(pw) / w, double(ph) / h);
    RSplashPlace p;
    p.w = RealToInt32(w * s);
    p.h = RealToInt32(h * s);
    // A picture larger than the panel gets a negative offset, which keeps its middle in view: 800
    // in 640 gives -80.
    p.x = (pw - p.w) / 2;
    p.y = (ph - p.h) / 2;
    return p;
}

void SplashImage(std::string_view fileName, int32_t delay) {
    if (!files::FileExists(fileName)) return ReportRuntimeError("Image file not found.", false);
    // A damaged picture shows an empty splash, and the game goes on.
    std::optional<TBitmap32> image = LoadImageFile(fileName);
    ShowSplash("image " + std::string(fileName), std::move(image), nullptr, delay);
}

void SplashText(std::string_view fileName, int32_t delay) {
    bool found = false;
    std::string text = ReadText(fileName, found);
    if (!found) return ReportRuntimeError("Text file not found.", false);
    const RRichText rich = ReadRichText(text);
    // The splash takes the parsed text by pointer, so rich has to live until this call returns.
    // The plain text goes into the headless line.
    ShowSplash("text " + std::string(fileName) + ": " + RichPlainText(rich), std::nullopt, &rich,
               delay);
}

// A video that cannot be decoded shows an empty panel of the set size, and
// the game goes on; its sound is not played.
void SplashVideo(std::string_view fileName, bool loop) {
    // A name of 127 characters or more is refused with the same error as a missing file, before
    // anything is opened.
    if (fileName.size() >= 127 || !files::FileExists(fileName))
        return ReportRuntimeError("Video file not found (or name too long).", false);
    std::string error;
    std::shared_ptr<VideoReader> video = OpenVideo(fileName, error);
    // A delay of 0 means that no time limit closes the video.
    ShowSplash("video " + std::string(fileName) + (loop ? " looping" : ""), std::nullopt, nullptr,
               0, std::move(video), loop);
}

// A windowed run shows the page in the splash's place in an embedded web view
// where the system has one, else opens it in the system's browser; a headless
// one only prints its line.
void SplashWeb(std::string_view url, int32_t delay) {
    // Checked first, so in secure mode neither the web view nor the browser is reached.
    if (Session().secureMode)
        return ReportRuntimeError("In secure mode you cannot open webpages.", false);
    const std::string what = "web " + std::string(url);
    if (std::string_view(TheDialogs().BackendName()) == "headless" || HasDialogAnswers())
        return ShowSplash(what, std::nullopt, nullptr, delay);
    bool failed = false;
    const bool shown =
        TheDialogs().ShowWebSplash(MakeSplash(what, std::nullopt, nullptr, delay), url, failed);
    // The failure flag counts only when the web view took the page; otherwise the result of
    // opening the browser decides. One message serves both.
    if (shown ? failed : !files::TheLauncher().OpenDocument(url))
        TheDialogs().ShowMessage("Failed to display the webpage");
    ClearInput();
}

}  // namespace qr
