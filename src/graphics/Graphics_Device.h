// Inside the graphics subsystem: the platform device and game window, and the
// vertex colour used by the quad and shape routines. Not for other subsystems.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Graphics_Matrix.h"
#include "platform/Platform_Gpu.h"
#include "platform/Platform_Window.h"

namespace qr {

/// One entry of the texture table.
struct RTexture {
    GpuTexture texture = 0;
    int32_t imageW = 0, imageH = 0;  ///< the image stored in it
    int32_t texW = 0, texH = 0;      ///< the texture as made (powers of two)
    bool inUse = false;
};

constexpr double kNoCull = 1e300;

/// The device state. One object, reached directly: every quad reads it.
struct RDevice {
    std::unique_ptr<Gpu> gpu = MakeRecordingGpu();
    bool exists = false;
    int32_t generation = 0;  ///< counts the devices made: texture ids of older ones are void
    int32_t presentedGeneration = -1;  ///< the device that last showed a finished frame
    int32_t renderW = 640, renderH = 480;
    bool vsync = false;
    bool mode3d = false;
    bool perspective = true;
    bool zTest = true;
    double currentZ = 0;
    bool interpolation = true;
    bool textureBlending = true;
    bool textureRepeat = false;
    bool wrapNow = false;  ///< addressing in force: quads clamp
    int32_t blendSrc = 5, blendDst = 6;
    bool culling = false, lighting = false, gouraud = true, fog = false;
    int32_t fogColour = 0;
    double fogStart = 0, fogEnd = 0;
    bool statesDirty = true;
    GpuTexture bound = ~0u;  ///< the texture last bound; ~0 when unknown
    /// Room rectangle outside which nothing drawn leaves a pixel, with a margin
    /// (every quad is tested against it); unbounded where the transforms in
    /// force are not the flat view's. Follows SetView and SetViewport.
    double cullLeft = -kNoCull, cullTop = -kNoCull, cullRight = kNoCull, cullBottom = kNoCull;
    double viewX = 0, viewY = 0, viewW = 0, viewH = 0, viewAngle = 0;  ///< the last SetView
    int32_t viewportW = 0, viewportH = 0;
    bool otherTransforms = false;  ///< SetTransforms is in force, not SetView
    /// The world transform (kept across views and frames) and the view and
    /// projection of the last set_view or 3D projection.
    RMatrix world = kIdentityMatrix, view = kIdentityMatrix, projection = kIdentityMatrix;
    std::vector<RTexture> textures;
};

inline RDevice g_device;
inline RDevice& D() {
    return g_device;
}

/// The device in use: the recording device before CreateDevice and after
/// ReleaseDevice, so drawing never has to test for one.
inline Gpu& TheGpu() {
    return *g_device.gpu;
}
/// Installs a device made elsewhere (tests); returns the one it replaced.
std::unique_ptr<Gpu> SwapGpu(std::unique_ptr<Gpu> gpu);
/// The platform's game window; null before InitWindow.
GameWindow* TheGameWindow();

/// Replaces the world transform, keeping the view and projection.
void SetWorld(const RMatrix& world);
/// Replaces view and projection (3D projections); quads are then no longer
/// dropped as outside the view, until the next set_view.
void SetViewProjection(const RMatrix& view, const RMatrix& projection);

/// Binds a device texture (0: none), calling the device only for a change.
inline void BindTexture(GpuTexture t) {
    if (t == g_device.bound) return;
    g_device.bound = t;
    g_device.gpu->SetTexture(t);
}

/// The texture of an id; null for an invalid id.
inline const RTexture* TextureRecord(int32_t id) {
    const auto& t = g_device.textures;
    return uint32_t(id) < t.size() && t[size_t(id)].inUse ? &t[size_t(id)] : nullptr;
}

void SendStates();
/// Sends the render states to the device when they changed since the last call.
inline void ApplyStates() {
    if (g_device.statesDirty) SendStates();
}
/// Whether everything within sqrt(r2) of (x, y) lies outside the view, so
/// that drawing it would change no pixel.
inline bool OutsideView(double x, double y, double r2) {
    const RDevice& d = g_device;
    double ox = x < d.cullLeft ? d.cullLeft - x : (x > d.cullRight ? x - d.cullRight : 0);
    double oy = y < d.cullTop ? d.cullTop - y : (y > d.cullBottom ? y - d.cullBottom : 0);
    return ox * ox + oy * oy > r2;
}

/// Quads always clamp their texture coordinates (texture_set_repeat wraps again).
inline void ClampAddressing() {
    if (g_device.wrapNow) {
        g_device.wrapNow = false;
        g_device.statesDirty = true;
    }
}

/// ARGB of a window colour and an alpha from 0 to 1.
inline uint32_t ArgbOf(int32_t colour, double alpha) {
    double a = alpha >= 0 ? (alpha > 1 ? 1 : alpha) : 0;  // NaN counts as 0
    auto ab = uint32_t(std::nearbyint(a * 255.0));        // ties to even
    auto c = uint32_t(colour);
    return (ab << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace qr
