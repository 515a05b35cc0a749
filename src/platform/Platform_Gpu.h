// The drawing device, always windowed: textures (some of them render targets),
// one back buffer, render states, blend factors, primitives of 24-byte
// vertices, clearing, reading pixels back and presenting into the game window.
//
// Conventions (those the game's drawing was made for): pixel rows run from the
// top in every target and texture; a pixel's centre lies on whole coordinates;
// texture coordinates (0, 0) are the top-left corner; transforms are row-vector
// matrices whose projection maps to x, y in -1..1 (y up) and z in 0..1.
//
// Backends, chosen once by MakeGpu: OpenGL 3.3 core (one shader pair, built for
// each combination of the switches it honours, stands in for the fixed
// pipeline; primitives are gathered into large vertex buffers and drawn when a
// state changes), and a recording device (a call log, blank read-back) where no
// OpenGL context can be made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qr {

class GameWindow;

/// Position, colour (ARGB: alpha in the top byte, blue in the low byte) and one
/// texture coordinate.
struct GpuVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(GpuVertex) == 24);

/// A vertex of 3D drawing: position, normal, colour (ARGB) and one texture
/// coordinate. Vertices of the 24-byte kind light as if their normal were zero.
struct GpuVertexNormal {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(GpuVertexNormal) == 36);

/// Light slots of the device.
constexpr int32_t kGpuLights = 8;

/// One light, in world coordinates. Lighting (GpuStates::lighting) colours a
/// vertex as the fixed pipeline does with the vertex colour as its diffuse
/// material: rgb = clamp(ambient x colour + sum over enabled lights of
/// colour x light x max(N . L, 0) x attenuation), alpha = the vertex's alpha.
/// Normals go through the inverse transpose of world x view, unnormalised; a
/// point light reaches no farther than `range` and is attenuated by
/// 1 / (a0 + a1 d + a2 d^2).
struct GpuLight {
    bool point = false;         ///< else directional
    float x = 0, y = 0, z = 0;  ///< position, or the direction the light travels
    float range = 0;
    float attenuation[3] = {1, 0, 0};
    uint32_t colour = 0;  ///< ARGB; alpha unused
};

/// Primitive kinds, numbered as the game's pr_ constants.
enum EGpuPrimitive : int32_t {
    GPU_POINT_LIST = 1,
    GPU_LINE_LIST = 2,
    GPU_LINE_STRIP = 3,
    GPU_TRIANGLE_LIST = 4,
    GPU_TRIANGLE_STRIP = 5,
    GPU_TRIANGLE_FAN = 6,
};

/// A primitive as lists of its class (GPU_POINT_LIST, GPU_LINE_LIST or
/// GPU_TRIANGLE_LIST), in the order the device draws it: each triangle starts
/// with the vertex whose colour flat shading takes (in a fan the first after
/// the centre) and keeps its winding. `put(list, n)` gives room for n vertices.
template <typename V, typename PutFn>
void ExpandToLists(EGpuPrimitive kind, const V* v, int32_t count, PutFn&& put) {
    auto tri = [&put](const V& a, const V& b, const V& c) {
        V* out = put(GPU_TRIANGLE_LIST, 3);
        out[0] = a;
        out[1] = b;
        out[2] = c;
    };
    auto line = [&put](const V& a, const V& b) {
        V* out = put(GPU_LINE_LIST, 2);
        out[0] = a;
        out[1] = b;
    };
    switch (kind) {
        case GPU_POINT_LIST:
            for (int32_t i = 0; i < count; ++i) put(GPU_POINT_LIST, 1)[0] = v[i];
            break;
        case GPU_LINE_LIST:
            for (int32_t i = 0; i + 1 < count; i += 2) line(v[i], v[i + 1]);
            break;
        case GPU_LINE_STRIP:
            for (int32_t i = 0; i + 1 < count; ++i) line(v[i], v[i + 1]);
            break;
        case GPU_TRIANGLE_LIST:
            for (int32_t i = 0; i + 2 < count; i += 3) tri(v[i], v[i + 1], v[i + 2]);
            break;
        case GPU_TRIANGLE_STRIP:
            for (int32_t i = 0; i + 2 < count; ++i) {
                if (i & 1)
                    tri(v[i], v[i + 2], v[i + 1]);
                else
                    tri(v[i], v[i + 1], v[i + 2]);
            }
            break;
        case GPU_TRIANGLE_FAN:
            for (int32_t i = 1; i + 1 < count; ++i) tri(v[i], v[i + 1], v[0]);
            break;
    }
}

/// A texture handle of the device; 0 is none (and the back buffer as a target).
using GpuTexture = uint32_t;
/// A mesh handle: vertices with normals kept on the device; 0 is none.
using GpuMesh = uint32_t;

/// The render states. Blend factors are numbered 1 zero .. 11 source alpha saturated.
struct GpuStates {
    int32_t blendSrc = 5;
    int32_t blendDst = 6;
    bool linearFilter = true;
    bool modulate = true;    ///< texture x vertex colour, else texture alone
    bool wrap = false;       ///< texture addressing wraps, else clamps
    bool depthTest = false;  ///< z test and the alpha test (alpha > 0)
    bool culling = false;    ///< counter-clockwise triangles are dropped
    bool gouraud = true;
    bool lighting = false;  ///< the lights and ambient light colour the vertices
    bool fog = false;
    uint32_t fogColour = 0;  ///< ARGB
    float fogStart = 0;
    float fogEnd = 0;

    bool operator==(const GpuStates&) const = default;
};

class Gpu {
public:
    virtual ~Gpu() = default;
    virtual const char* BackendName() const = 0;
    /// Largest texture side.
    virtual int32_t MaxTextureSize() const = 0;

    /// The back buffer: `w` x `h` pixels, opaque (its alpha reads as 255), with a
    /// depth buffer when asked. Its old contents are lost.
    virtual bool ResetBackBuffer(int32_t w, int32_t h, bool depth) = 0;

    /// A w x h texture (sizes as given); 0 on failure.
    virtual GpuTexture CreateTexture(int32_t w, int32_t h, bool renderTarget) = 0;
    virtual void FreeTexture(GpuTexture t) = 0;
    /// Writes w x h BGRA pixels (rows from the top) at the texture's top-left corner.
    virtual bool UploadTexture(GpuTexture t, int32_t w, int32_t h, const uint8_t* bgra) = 0;

    /// Where drawing goes: a render-target texture, or 0 for the back buffer.
    virtual void SetTarget(GpuTexture target) = 0;
    virtual void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
    /// World, view and projection, 16 floats each, row-vector order.
    virtual void SetTransforms(const float* world, const float* view, const float* projection) = 0;
    virtual void SetStates(const GpuStates& states) = 0;
    virtual void SetTexture(GpuTexture t) = 0;
    virtual void Draw(EGpuPrimitive kind, const GpuVertex* vertices, int32_t count) = 0;
    /// Two triangles top-left, top-right, bottom-right / top-left, bottom-right,
    /// bottom-left: the fan of four corners in that order (the hot path).
    virtual void DrawQuad(const GpuVertex corners[4]) = 0;
    /// Vertices with normals (3D primitives). Flat shading takes each
    /// triangle's colour from its first vertex (in a fan, the first after the
    /// centre).
    virtual void DrawLit(EGpuPrimitive kind, const GpuVertexNormal* vertices, int32_t count) = 0;
    /// Keeps `count` vertices of point, line or triangle lists on the device,
    /// to be drawn many times; 0 on failure.
    virtual GpuMesh CreateMesh(const GpuVertexNormal* vertices, int32_t count) = 0;
    virtual void FreeMesh(GpuMesh mesh) = 0;
    /// Draws vertices first .. first + count - 1 of a mesh as a list of `kind`
    /// (GPU_POINT_LIST, GPU_LINE_LIST or GPU_TRIANGLE_LIST) with the states in
    /// force; a range outside the mesh draws nothing.
    virtual void DrawMesh(GpuMesh mesh, EGpuPrimitive kind, int32_t first, int32_t count) = 0;
    /// Light slot `index` (0 .. kGpuLights - 1; others are ignored). Lights start
    /// black and disabled; the ambient light starts black.
    virtual void SetLight(int32_t index, const GpuLight& light) = 0;
    virtual void EnableLight(int32_t index, bool on) = 0;
    virtual void SetAmbient(uint32_t argb) = 0;
    /// Clears the viewport of the current target.
    virtual void Clear(uint32_t argb, bool colour, bool depth) = 0;

    /// w x h BGRA pixels of a target (0: the back buffer), rows from the top.
    virtual bool ReadPixels(GpuTexture target, int32_t x, int32_t y, int32_t w, int32_t h,
                            uint8_t* bgra) = 0;
    /// Copies a rectangle between targets without blending or filtering.
    virtual void CopyRect(GpuTexture src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                          GpuTexture dst, int32_t dx, int32_t dy) = 0;

    /// Shows the back buffer's (0, 0, srcW, srcH) in the window's client area
    /// at (dx, dy, dw, dh), the rest of the client area in `windowArgb`.
    virtual void Present(int32_t srcW, int32_t srcH, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         uint32_t windowArgb) = 0;
    /// Shows the last presented picture again as Present placed it, with the
    /// w x h BGRA pixels (rows from the top) blended over it at (x, y) of the
    /// client area by their alpha (straight, not premultiplied: 255 covers the
    /// picture, 0 leaves it as it is): a dialog drawn inside the full-screen
    /// game window, translucent and see-through where its window would be.
    /// Before the first present, the pixels over the window's colour.
    virtual void PresentOverlay(const uint8_t* bgra, int32_t x, int32_t y, int32_t w,
                                int32_t h) = 0;
    /// The whole client area as the last PresentOverlay composed it, BGRA rows
    /// from the top; false before one (or where nothing is composed).
    virtual bool ReadOverlaid(int32_t& w, int32_t& h, std::vector<uint8_t>& bgra) { return false; }
    /// The last presented picture, srcW x srcH BGRA; false before any present.
    /// Read from the back buffer, which holds it until drawing goes on; when
    /// KeepPresented is on, a copy is made before that (one copy a frame).
    virtual bool ReadPresented(int32_t& w, int32_t& h, std::vector<uint8_t>& bgra) = 0;
    virtual void KeepPresented(bool on) = 0;
    /// Sends gathered primitives on (before timing or reading elsewhere).
    virtual void Flush() = 0;
};

/// The device for the game window: OpenGL, else the recording device. `error`
/// collects the failures met (one line each; "" for OpenGL).
std::unique_ptr<Gpu> MakeGpu(GameWindow* window, std::string& error);
/// The recording device on its own (tests).
std::unique_ptr<Gpu> MakeRecordingGpu();
/// The call log of a recording device, one line per call; empty for others.
const std::vector<std::string>& RecordedGpuCalls(const Gpu& gpu);

}  // namespace qr
