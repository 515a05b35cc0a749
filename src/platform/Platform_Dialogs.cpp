// Loading-window geometry, headless lines, and the choice of the dialogs backend.
#include "platform/Platform_Dialogs.h"

#include "platform/Platform_Window.h"
#include "platform/sdl/Sdl_Backends.h"
#include "support/Support_Real.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

std::unique_ptr<Dialogs>& Active() {
    static std::unique_ptr<Dialogs> active;
    return active;
}

}  // namespace

LoadLayout ComputeLoadLayout(int32_t pictureWidth, int32_t pictureHeight, int32_t screenWidth,
                             int32_t screenHeight, bool showBar, bool debugMode) {
    LoadLayout l;
    l.window = {(screenWidth - pictureWidth) / 2, (screenHeight - pictureHeight) / 2, pictureWidth,
                pictureHeight};
    int32_t barTop = pictureHeight - LOAD_BAR_FROM_BOTTOM;
    l.empty = {LOAD_BAR_LEFT, barTop, pictureWidth - 2 * LOAD_BAR_LEFT, LOAD_BAR_HEIGHT};
    l.full = {LOAD_BAR_LEFT, barTop, 0, LOAD_BAR_HEIGHT};
    l.label = {LOAD_LABEL_LEFT, barTop, LOAD_LABEL_WIDTH, LOAD_LABEL_HEIGHT};
    l.barVisible = showBar;
    l.labelVisible = showBar && debugMode;
    return l;
}

int32_t LoadBarWidth(int32_t emptyWidth, int32_t percent) {
    // Exact halves are representable, so the real division rounds like the integers.
    return RealToInt32(double(emptyWidth) * double(percent) / 100.0);
}

std::string HeadlessLine(std::string_view prefix, std::string_view text) {
    std::string line(prefix);
    line += ": ";
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            line += "\\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    std::string out = CodePageToUtf8(line);
    out += '\n';
    return out;
}

std::string StartDialogs(bool headless) {
    std::string failures, error;
    std::unique_ptr<Dialogs> dialogs;
    if (!headless && TheWindow().HasVideo()) {
        dialogs = MakeSdlDialogs(error);
        if (!dialogs) failures += "dialogs: " + error + "\n";
    }
    Active() = dialogs ? std::move(dialogs) : MakeHeadlessDialogs();
    return failures;
}

Dialogs& TheDialogs() {
    if (!Active()) Active() = MakeHeadlessDialogs();
    return *Active();
}

void SetDialogs(std::unique_ptr<Dialogs> dialogs) {
    Active() = std::move(dialogs);
}

void StopDialogs() {
    Active().reset();
}

}  // namespace qr
