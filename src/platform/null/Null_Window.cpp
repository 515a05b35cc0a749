// The null window layer: nothing is ever shown; a fixed screen.
#include "platform/Platform_Window.h"

namespace qr {

namespace {

class NullWindow final : public Window {
public:
    const char* BackendName() const override { return "null"; }
    bool HasVideo() const override { return false; }
    void PumpEvents() override {}
    bool QuitRequested() const override { return false; }
    ScreenMode GetScreenMode() const override { return NULL_SCREEN_MODE; }
};

}  // namespace

std::unique_ptr<Window> MakeNullWindow() { return std::make_unique<NullWindow>(); }

}  // namespace qr
