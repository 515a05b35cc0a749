// Inside the graphics subsystem: the platform device and game window, and the
// vertex colour used by the quad and shape routines. Not for other subsystems.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/Platform_Gpu.h"
#include "platform/Platform_Window.h"

namespace qr {

/// The device in use: the recording device before create_device and after
/// release_device, so drawing never has to test for one.
Gpu& TheGpu();
/// Installs a device made elsewhere (tests); returns the one it replaced.
std::unique_ptr<Gpu> SwapGpu(std::unique_ptr<Gpu> gpu);
/// The platform's game window; null before init_window.
GameWindow* TheGameWindow();

/// One entry of the texture table.
struct RTexture {
    GpuTexture texture = 0;
    int32_t imageW = 0, imageH = 0;  ///< the image stored in it
    int32_t texW = 0, texH = 0;      ///< the texture as made (powers of two)
    bool inUse = false;
};
/// The texture of an id; null for an invalid id.
const RTexture* TextureRecord(int32_t id);

/// Sends the render states to the device when they changed since the last call.
void ApplyStates();
/// Quads always clamp their texture coordinates (texture_set_repeat wraps again).
void ClampAddressing();

/// ARGB of a window colour and an alpha from 0 to 1.
inline uint32_t ArgbOf(int32_t colour, double alpha) {
    double a = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    auto ab = uint32_t(std::nearbyint(a * 255.0));  // ties to even
    auto c = uint32_t(colour);
    return (ab << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace qr
