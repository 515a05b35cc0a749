// Game information and splash screens over the dialogs backend's text window.
#include "library/Help_Main.h"

#include <algorithm>
#include <cmath>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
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
    w.left = left < 0 ? (screen.width - w.width) / 2 : left;
    w.top = top < 0 ? (screen.height - w.height) / 2 : top;
}

std::string ReadText(std::string_view fileName, bool& found) {
    std::optional<std::vector<uint8_t>> bytes = files::ReadWholeFile(fileName);
    found = bytes.has_value();
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The splash panel's size: the screen's when full screen, else the setting's.
void SplashPanel(const RSplashSettings& s, int32_t& w, int32_t& h) {
    const ScreenMode screen = TheWindow().GetScreenMode();
    w = s.fullscreen ? screen.width : s.width;
    h = s.fullscreen ? screen.height : s.height;
}

void ShowSplashLine(std::string_view what) {
    RTextWindow w;
    w.kind = "splash";
    w.caption = SplashSettings().caption;
    w.plainText = what;
    TheDialogs().ShowTextWindow(w);
}

}  // namespace

void ShowGameInfo() {
    const RGameInfo& info = Game().gameInfo;
    RTextWindow w;
    w.kind = "info";
    w.caption = info.Caption;
    w.plainText = RichPlainText(ReadRichText(info.Text));
    w.backColor = uint32_t(info.BackgroundColor) & 0xFFFFFF;
    PlaceWindow(w, info.Left, info.Top, info.Width, info.Height);
    TheDialogs().ShowTextWindow(w);
    ClearInput();
}

bool LoadGameInfo(std::string_view fileName) {
    bool found = false;
    std::string text = ReadText(fileName, found);
    if (!found) return false;
    Game().gameInfo.Text = std::move(text);
    return true;
}

RSplashSettings& SplashSettings() {
    static RSplashSettings settings;
    return settings;
}

RSplashPlace PlaceSplashPicture(int32_t w, int32_t h, int32_t pw, int32_t ph, double scale) {
    if (w <= 0 || h <= 0) return {};
    const double s = scale > 0 ? scale : std::min(double(pw) / w, double(ph) / h);
    RSplashPlace p;
    p.w = RealToInt32(w * s);
    p.h = RealToInt32(h * s);
    p.x = (pw - p.w) / 2;
    p.y = (ph - p.h) / 2;
    return p;
}

void SplashImage(std::string_view fileName, int32_t delay) {
    if (!files::FileExists(fileName)) {
        ReportRuntimeError("Image file not found.", false);
        return;
    }
    int32_t pw = 0, ph = 0;
    SplashPanel(SplashSettings(), pw, ph);
    // A damaged picture shows an empty splash, and the game goes on.
    std::optional<TBitmap32> image = LoadImageFile(fileName);
    const RSplashPlace p =
        image ? PlaceSplashPicture(image->width, image->height, pw, ph, SplashSettings().scale)
              : RSplashPlace{};
    ShowSplashLine("image " + std::string(fileName) + " " + std::to_string(p.w) + "x" +
                   std::to_string(p.h) + " at " + std::to_string(p.x) + "," +
                   std::to_string(p.y) + " delay " + std::to_string(delay));
    ClearInput();
}

void SplashText(std::string_view fileName, int32_t delay) {
    bool found = false;
    std::string text = ReadText(fileName, found);
    if (!found) {
        ReportRuntimeError("Text file not found.", false);
        return;
    }
    (void)delay;
    ShowSplashLine(RichPlainText(ReadRichText(text)));
    ClearInput();
}

void SplashVideo(std::string_view fileName, bool loop) {
    if (fileName.size() >= 127 || !files::FileExists(fileName)) {
        ReportRuntimeError("Video file not found (or name too long).", false);
        return;
    }
    ShowSplashLine("video " + std::string(fileName) + (loop ? " looping" : ""));
    ClearInput();
}

void SplashWeb(std::string_view url, int32_t delay) {
    (void)delay;
    if (Session().secureMode) {
        ReportRuntimeError("In secure mode you cannot open webpages.", false);
        return;
    }
    ShowSplashLine("web " + std::string(url));
    ClearInput();
}

}  // namespace qr
