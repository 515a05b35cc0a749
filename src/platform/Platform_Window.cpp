// The choice of the window backend.
#include "platform/Platform_Window.h"

#include "platform/sdl/Sdl_Backends.h"

namespace qr {

namespace {

std::unique_ptr<Window>& Active() {
    static std::unique_ptr<Window> active;
    return active;
}

}  // namespace

std::string StartWindow(const WindowOptions& options) {
    std::string error;
    Active().reset();  // a running SDL backend quits SDL as it goes
    Active() = MakeSdlWindow(options, error);
    if (Active()) return {};
    Active() = MakeNullWindow();
    return "video: " + error + "\n";
}

Window& TheWindow() {
    if (!Active()) Active() = MakeNullWindow();
    return *Active();
}

void StopWindow() {
    Active() = MakeNullWindow();
}

}  // namespace qr

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: no library is ever unloaded, so that a leak report at exit
// names the system library a leak comes from (tests/lsan.supp lists those)
// instead of an unloaded module.
extern "C" int dlclose(void*);
extern "C" int dlclose(void*) {
    return 0;
}
#endif
