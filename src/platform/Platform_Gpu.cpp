// The choice of the drawing device.
#include "platform/Platform_Gpu.h"

#include "platform/sdl/Sdl_Backends.h"

namespace qr {

std::unique_ptr<Gpu> MakeGpu(GameWindow* window, std::string& error) {
    std::string glError;
    std::unique_ptr<Gpu> gpu = MakeGlGpu(window, glError);
    if (gpu) {
        error.clear();
        return gpu;
    }
    error = "opengl: " + glError + "\n";
    return MakeRecordingGpu();
}

}  // namespace qr
