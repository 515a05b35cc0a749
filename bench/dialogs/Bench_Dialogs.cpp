// How soon a dialog of the game is on screen: the time from the call to the
// first frame of its window, for the message form, an input box and the score
// window, against the limit of 50 ms; and the system's file chooser, the first
// time apart from later ones. The first chooser is measured as a game meets it:
// "cold" when nothing got the toolkit ready (it starts at the call), "prepared"
// when the toolkit was got ready as the game started (PrepareChoosers) and the
// other dialogs ran meanwhile, "immediate" when the chooser is asked for right
// after that; then a web page splash, where the embedded view is installed.
// Needs a display: run.sh starts a virtual one and interleaves the modes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Window.h"

using namespace qr;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 20;
constexpr double kLimitMs = 50.0;

// Milliseconds from each call to its first frame, the probe closing the dialog there.
template <class Show>
std::vector<double> Measure(Show show) {
    std::vector<double> ms;
    Clock::time_point start;
    SetDialogProbe([&] {
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return true;
    });
    for (int i = 0; i < kRounds; ++i) {
        start = Clock::now();
        show();
    }
    SetDialogProbe(nullptr);
    return ms;
}

void Report(const char* name, std::vector<double> ms) {
    if (ms.empty()) {
        std::printf("%-14s no window was shown\n", name);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2], worst = ms.back();
    std::printf("%-14s median %6.2f ms, worst %6.2f ms, limit %.0f ms: %s\n", name, median, worst,
                kLimitMs, worst <= kLimitMs ? "within" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "prepared";
    StartWindow(WindowOptions{false});
    std::fputs(StartDialogs(false).c_str(), stderr);
    // A game's dialogs open while its window is up.
    std::string error;
    std::unique_ptr<GameWindow> game = TheWindow().OpenGameWindow({100, 100, 640, 480}, error);
    if (!game) std::fprintf(stderr, "no game window: %s\n", error.c_str());
    Dialogs& d = TheDialogs();
    std::printf("dialogs backend: %s, first chooser %s\n", d.BackendName(), mode.c_str());
    if (mode != "cold") d.PrepareChoosers();
    RMessageRequest message;
    message.text = "A message of the game.";
    message.buttons[1] = "OK";
    RMessageRequest input = message;
    input.kind = "input";
    input.input = true;
    input.inputText = "player";
    RScoreWindow scores;
    scores.newRank = 1;
    // Interleaved rounds, so that each kind meets the same machine load.
    std::vector<double> a, b, c;
    for (int round = 0; mode != "immediate" && round < 3; ++round) {
        auto add = [](std::vector<double>& to, std::vector<double> from) {
            to.insert(to.end(), from.begin(), from.end());
        };
        add(a, Measure([&] { d.ShowMessageForm(message); }));
        add(b, Measure([&] { d.ShowMessageForm(input); }));
        add(c, Measure([&] { d.ShowScoreWindow(scores); }));
    }
    // The first chooser, measured on its own.
    RChooserRequest open{CHOOSER_OPEN, "Text|*.txt", ""};
    std::vector<double> first, later;
    Clock::time_point start = Clock::now();
    SetDialogProbe([&] {
        first.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return true;
    });
    d.Choose(open);
    SetDialogProbe(nullptr);
    for (int round = 0; round < 3; ++round) {
        std::vector<double> ms = Measure([&] { d.Choose(open); });
        later.insert(later.end(), ms.begin(), ms.end());
    }
    // A web page splash in the embedded view, where there is one; it runs on
    // the toolkit's thread, and the process must still end cleanly after it.
    std::vector<double> web;
    RSplashWindow page;
    page.window = {100, 100, 320, 240};
    bool failed = false;
    start = Clock::now();
    SetDialogProbe([&] {
        web.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return true;
    });
    const bool viewed = d.ShowWebSplash(page, "about:blank", failed);
    SetDialogProbe(nullptr);
    Report("message form", a);
    Report("input box", b);
    Report("score window", c);
    Report("chooser, first", first);
    Report("chooser, later", later);
    if (viewed) Report("web page", web);
    StopDialogs();
    game.reset();
    StopWindow();
    return 0;
}
