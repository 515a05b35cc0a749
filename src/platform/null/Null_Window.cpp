// The null window layer: nothing is ever shown; a fixed screen, a game window
// that only remembers what it was told.
#include <algorithm>

#include "platform/Platform_Window.h"

namespace qr {

namespace {

// Answers the window interfaces from plain member variables, so callers can set a value and read
// it back although nothing is drawn and no events arrive. OpenGameWindow hands out a game window
// that starts hidden and not full screen. ChangeDisplay alters nothing: it only reports, through
// MatchesScreen, whether the wanted mode fits the one fixed mode.
class NullGameWindow final : public GameWindow {
public:
    explicit NullGameWindow(const ScreenRect& r) : m_rect(r) {}
    void SetBorder(EWindowBorder border, bool icons) override {
        // Any border except none gives the same frame, 8 wide and 32 high, which callers read back
        // through FrameSize.
        m_frameW = border == WINDOW_BORDER_NONE ? 0 : 8;
        m_frameH = border == WINDOW_BORDER_NONE ? 0 : 32;
    }
    void SetClientRect(const ScreenRect& r) override {
        m_rect = r;
        // A width of 200 asked for under a minimum of 320 is stored as 320.
        m_rect.w = std::max(r.w, m_minW);
        m_rect.h = std::max(r.h, m_minH);
    }
    ScreenRect ClientRect() const override { return m_rect; }
    void FrameSize(int32_t& w, int32_t& h) const override {
        w = m_frameW;
        h = m_frameH;
    }
    // The current rectangle is left as it is; the new minimum counts from the next SetClientRect.
    void SetMinimumClientSize(int32_t w, int32_t h) override {
        m_minW = w;
        m_minH = h;
    }
    void SetVisible(bool on) override { m_visible = on; }
    bool Visible() const override { return m_visible; }
    void SetStayOnTop(bool) override {}
    void SetFullScreen(bool on) override { m_fullScreen = on; }
    bool FullScreen() const override { return m_fullScreen; }
    void SetCaption(const std::string&) override {}
    void SetCursor(int32_t) override {}
    void SetRepaintHandler(std::function<void()>) override {}

private:
    ScreenRect m_rect;
    bool m_fullScreen = false;
    int32_t m_frameW = 8;
    int32_t m_frameH = 32;
    int32_t m_minW = 0;
    int32_t m_minH = 0;
    bool m_visible = false;
};

class NullWindow final : public Window {
public:
    const char* BackendName() const override { return "null"; }
    bool HasVideo() const override { return false; }
    void PumpEvents() override {}
    bool QuitRequested() const override { return false; }
    ScreenMode GetScreenMode() const override { return NULL_SCREEN_MODE; }
    bool ChangeDisplay(const ScreenMode& mode, bool) override {
        return MatchesScreen(mode, NULL_SCREEN_MODE);
    }
    void ResetDisplay() override {}
    void WaitVerticalBlank() override {}
    void GetMouse(int32_t& x, int32_t& y) const override {
        x = m_mouseX;
        y = m_mouseY;
    }
    void SetMouse(int32_t x, int32_t y) override {
        m_mouseX = x;
        m_mouseY = y;
    }
    std::unique_ptr<GameWindow> OpenGameWindow(const ScreenRect& r, std::string&) override {
        return std::make_unique<NullGameWindow>(r);
    }

private:
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
};

}  // namespace

// A wanted value below 1 means no preference. Depth 24 is compared as 32, and a current frequency
// of 0 accepts any wanted one, so 0 by 0 at 24 bits and 60 Hz matches a 32-bit screen of unknown
// frequency.
bool MatchesScreen(const ScreenMode& wanted, const ScreenMode& current) {
    auto same = [](int32_t want, int32_t have) { return want < 1 || want == have; };
    int32_t bits = wanted.bitsPerPixel == 24 ? 32 : wanted.bitsPerPixel;
    return same(wanted.width, current.width) && same(wanted.height, current.height) &&
           same(bits, current.bitsPerPixel) &&
           (wanted.frequency < 1 || current.frequency == 0 ||
            wanted.frequency == current.frequency);
}

std::unique_ptr<Window> MakeNullWindow() {
    return std::make_unique<NullWindow>();
}

}  // namespace qr
