// The drawing device on OpenGL 3.3 core.
//
// Every target is a framebuffer object whose row 0 is the picture's top row, so
// textures, surfaces and read-back share one orientation; the projection is
// followed by a fix-up that flips y, maps z from 0..1 to -1..1 and moves
// positions by half a pixel (pixel centres lie on whole coordinates here).
// Presenting flips into the window. Primitives are expanded to lists and
// gathered in one vertex array, sent when a state, the texture, the target or
// the primitive class changes. Vertices with normals (3D) are gathered the same
// way in a second array (only one of the two holds vertices at a time, so the
// order of drawing is kept), and meshes keep theirs in buffers of their own;
// lighting is computed per vertex in eye space, with the
// lights moved there by the view transform in force when they are used.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Platform_Gpu.h"
#include "platform/gl/Gl_Functions.h"
#include "platform/sdl/Sdl_Backends.h"

namespace qr {

bool LoadGlFunctions(GlFunctions& gl, const char*& missing) {
#define QR_GL_LOAD(type, name)                                           \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!gl.name) {                                                      \
        missing = "gl" #name;                                            \
        return false;                                                    \
    }
    QR_GL_FUNCTIONS(QR_GL_LOAD)
#undef QR_GL_LOAD
    return true;
}

namespace {

constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aNormal;  // (0, 0, 0) for vertices without one
uniform mat4 uTransform;  // world x view x projection x fix-up
uniform vec4 uEyeZ;       // the column of world x view that gives the eye's z
SHADE out vec4 vColour;
out vec2 vUv;
#if FOG
out float vEyeZ;
#endif
#if LIGHTING
// Lighting happens in eye space; the enabled directions come first, then the
// enabled points. A direction
// comes already taken back through the normal matrix, so that N . L needs no
// transformed normal: dot(M n, L) = dot(n, transpose(M) L).
uniform mat4 uWorldView;
uniform mat3 uNormalMatrix;   // inverse transpose of world x view
uniform vec3 uAmbient;
uniform vec4 uLightPos[8];     // w 1: a point's position; w 0: transpose(M) x the direction towards the light
uniform vec3 uLightColour[8];
uniform vec4 uLightRange[8];   // range, then the three attenuation factors
vec3 Lit(vec3 diffuse) {
    vec3 sum = uAmbient * diffuse;
    for (int i = 0; i < DIRECTION_COUNT; ++i)
        sum += diffuse * uLightColour[i] * max(dot(aNormal, uLightPos[i].xyz), 0.0);
#if POINT_COUNT > 0
    vec3 eye = (uWorldView * vec4(aPos, 1.0)).xyz;  // only points need the vertex's place
    vec3 n = uNormalMatrix * aNormal;
    for (int i = DIRECTION_COUNT; i < DIRECTION_COUNT + POINT_COUNT; ++i) {
        vec3 d = uLightPos[i].xyz - eye;
        float dist = length(d);
        vec4 r = uLightRange[i];
        if (dist > r.x) continue;
        float k = max(dot(n, d / max(dist, 1e-6)), 0.0) /
                  max(r.y + r.z * dist + r.w * dist * dist, 1e-6);
        sum += diffuse * uLightColour[i] * k;
    }
#endif
    return clamp(sum, 0.0, 1.0);
}
#endif
void main() {
    vec4 p = vec4(aPos, 1.0);
#if FOG
    vEyeZ = dot(uEyeZ, p);
#endif
    gl_Position = uTransform * p;
#if LIGHTING
    vColour = vec4(Lit(aColour.rgb), aColour.a);
#else
    vColour = aColour;
#endif
    vUv = aUv;
}
)";

constexpr const char* kFragmentShader = R"(
SHADE in vec4 vColour;
in vec2 vUv;
#if FOG
in float vEyeZ;
#endif
uniform sampler2D uTexture;
uniform vec4 uFogColour;
uniform vec2 uFogRange;
out vec4 oColour;
void main() {
    vec4 c = vColour;
#if TEXTURED && MODULATE
    c = texture(uTexture, vUv) * vColour;
#elif TEXTURED
    c = texture(uTexture, vUv);
#endif
#if ALPHA_TEST
    if (c.a <= 0.0) discard;
#endif
#if FOG
    float f = clamp((uFogRange.y - vEyeZ) / max(uFogRange.y - uFogRange.x, 1e-6), 0.0, 1.0);
    c.rgb = mix(uFogColour.rgb, c.rgb, f);
#endif
    oColour = c;
}
)";

// A dialog's pixels over the shown picture: each window pixel takes the
// texel at its place in the dialog, whose alpha blends it (straight alpha).
constexpr const char* kOverlayVertexShader = R"(#version 330 core
uniform vec4 uRect;  // the dialog's corners in clip space
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(mix(uRect.xy, uRect.zw, corner), 0.0, 1.0);
}
)";
constexpr const char* kOverlayFragmentShader = R"(#version 330 core
uniform sampler2D uTexture;
uniform vec2 uOrigin;  // the dialog's top-left corner in window pixels, y from the bottom
out vec4 oColour;
void main() {
    ivec2 texel = ivec2(floor(gl_FragCoord.x - uOrigin.x), floor(uOrigin.y - gl_FragCoord.y));
    oColour = texelFetch(uTexture, texel, 0);
}
)";

// ORDER blend factors 1..11 of GpuStates.
constexpr GLenum kBlendFactors[] = {
    GL_ZERO,
    GL_ONE,
    GL_SRC_COLOR,
    GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA_SATURATE,
};
// BlendFactor indexes the table with f - 1 for 1 to 11, so the table must keep exactly this
// length.
static_assert(std::size(kBlendFactors) == 11);

GLenum BlendFactor(int32_t f) {
    return f >= 1 && f <= 11 ? kBlendFactors[f - 1] : GL_ONE;
}

// What the batch can hold after strips and fans have been broken up. The values index kClassModes,
// so both must keep the same order.
enum EPrimClass { CLASS_POINTS, CLASS_LINES, CLASS_TRIANGLES };

constexpr GLenum kClassModes[] = {GL_POINTS, GL_LINES, GL_TRIANGLES};

// The class of GPU_POINT_LIST, GPU_LINE_LIST or GPU_TRIANGLE_LIST.
constexpr EPrimClass ClassOf(EGpuPrimitive list) {
    return list == GPU_POINT_LIST  ? CLASS_POINTS
           : list == GPU_LINE_LIST ? CLASS_LINES
                                   : CLASS_TRIANGLES;
}

// Row vector (x, y, z, w) x m.
void Transform(const float* m, const float in[4], float out[4]) {
    // out must not be the same array as in, because each result reads all four inputs.
    for (int c = 0; c < 4; ++c) {
        out[c] = in[0] * m[c] + in[1] * m[4 + c] + in[2] * m[8 + c] + in[3] * m[12 + c];
    }
}

// The inverse transpose of the upper 3 x 3 of a row-vector matrix: the
// cofactors over the determinant (zero for a singular matrix).
void NormalMatrix(const float* m, float out[9]) {
    // Taking the next two rows and columns cyclically gives each cofactor its sign without a
    // separate step. For a scale of (2, 1, 1) the cofactors on the diagonal are 1, 2, 2 and the
    // determinant is 2, giving 0.5, 1, 1.
    auto at = [m](int r, int c) { return m[r * 4 + c]; };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            out[r * 3 + c] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    }
    float det = at(0, 0) * out[0] + at(0, 1) * out[1] + at(0, 2) * out[2];
    float inv = det != 0 ? 1.0f / det : 0.0f;
    for (int i = 0; i < 9; ++i) out[i] *= inv;
}

// The alpha byte is ignored: 0xFF8000 gives 1.0, 0.502, 0.0.
void ColourOf(uint32_t argb, float* rgb) {
    rgb[0] = float((argb >> 16) & 0xFF) / 255.0f;
    rgb[1] = float((argb >> 8) & 0xFF) / 255.0f;
    rgb[2] = float(argb & 0xFF) / 255.0f;
}

// Row-vector product a x b of 4 x 4 matrices.
void Multiply(const float* a, const float* b, float* out) {
    // out is written while a and b are still being read, so it must not overlap either.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = s;
        }
    }
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A framebuffer object with its size; fbo 0 means that there is none. The colour texture's name is
// kept by the owner, outside this struct.
struct Target {
    GLuint fbo = 0;
    int32_t w = 0;
    int32_t h = 0;
};

struct Texture {
    GLuint name = 0;
    int32_t w = 0;
    int32_t h = 0;
    Target target;  // fbo 0 unless it is a render target
};

// One program per combination of the fixed pipeline's switches and the numbers
// of enabled directional and point lights, so that each draw runs only the
// work its states ask for (loops of fixed counts without a branch cost the
// software rasteriser far less).
enum EProgramBits : uint32_t {
    PROGRAM_FLAT = 1,
    PROGRAM_TEXTURED = 2,
    PROGRAM_MODULATE = 4,
    PROGRAM_ALPHA_TEST = 8,
    PROGRAM_FOG = 16,
    PROGRAM_LIGHTING = 32,
    PROGRAM_DIRECTION_SHIFT = 6,  // the enabled directions' count, 0 .. kGpuLights
    PROGRAM_POINT_SHIFT = 10,     // the enabled points' count
};

struct Program {
    GLuint id = 0;
    GLint transform = -1, eyeZ = -1, fogColour = -1, fogRange = -1, texture = -1;
    GLint worldView = -1, normalMatrix = -1, ambient = -1, lightPos = -1, lightColour = -1,
          lightRange = -1;  // -1 unless it lights
    bool lights = false;
    bool failed = false;    // did not compile: not tried again
    uint32_t uniforms = 0;  // the generation of the uniforms it holds
};

// The internal format of pictures that are only ever copied into the window
// (a dialog's overlay, the shown copy of a frame): an unsized RGBA whose pixels
// come as BGRA is stored by the driver as B8G8R8A8, the layout of the window's
// own pixels, so that showing it is a plain copy. A picture stored otherwise
// needs a drawing pass for the copy, whose shaders a software renderer compiles
// on the first present (some 30 ms of the start-up).
constexpr GLenum kWindowLayout = GL_RGBA;

// Mesa's renderers that draw with the processor into memory.
bool IsSoftwareRenderer(const GlFunctions& gl) {
    const auto* name = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    if (!name) return false;
    const std::string_view renderer(name);
    for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (renderer.find(soft) != std::string_view::npos) return true;
    }
    return false;
}

constexpr size_t kBatchVertices = size_t(1) << 19;
constexpr size_t kNormalBatchVertices = size_t(1) << 17;

struct Mesh {
    GLuint vao = 0, vbo = 0;
    int32_t count = 0;
};

class GlGpu final : public Gpu {
public:
    GlGpu(SDL_Window* window, SDL_GLContext context, const GlFunctions& gl)
        : m_window(window), m_context(context), m_gl(gl) {
        const char* driver = SDL_GetCurrentVideoDriver();
        m_offscreen = driver && std::string_view(driver) == "offscreen";
        SDL_GL_GetDrawableSize(window, &m_swappedW, &m_swappedH);  // the driver's size so far
    }

    ~GlGpu() override {
        MakeCurrent();
        for (auto& [handle, t] : m_textures) DeleteTexture(t);
        for (auto& [handle, mesh] : m_meshes) DeleteMesh(mesh);
        DeleteTarget(m_back, m_backColour, m_backDepth);
        DeleteTarget(m_front, m_frontColour, 0);
        if (m_overlayColour) m_gl.DeleteTextures(1, &m_overlayColour);
        DeleteTarget(m_composed, m_composedColour, 0);
        if (m_overlayProgram) m_gl.DeleteProgram(m_overlayProgram);
        DeleteTarget(m_shownCopy, m_shownCopyColour, 0);
        for (auto& [key, p] : m_programs) {
            if (p.id) m_gl.DeleteProgram(p.id);
        }
        m_gl.DeleteBuffers(1, &m_vbo);
        m_gl.DeleteVertexArrays(1, &m_vao);
        m_gl.DeleteBuffers(1, &m_litVbo);
        m_gl.DeleteVertexArrays(1, &m_litVao);
        m_gl.DeleteSamplers(1, &m_sampler);
        SDL_GL_DeleteContext(m_context);
    }

    void Init() {
        GLint maxSize = 0;
        m_gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        m_software = IsSoftwareRenderer(m_gl);
        m_maxTexture = maxSize;
        m_gl.GenVertexArrays(1, &m_vao);
        m_gl.BindVertexArray(m_vao);
        m_gl.GenBuffers(1, &m_vbo);
        m_gl.BindBuffer(GL_ARRAY_BUFFER, m_vbo);
        auto stride = GLsizei(sizeof(GpuVertex));
        m_gl.EnableVertexAttribArray(0);
        m_gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        m_gl.EnableVertexAttribArray(1);
        m_gl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                 reinterpret_cast<void*>(offsetof(GpuVertex, colour)));
        m_gl.EnableVertexAttribArray(2);
        m_gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<void*>(offsetof(GpuVertex, u)));
        m_gl.VertexAttrib3f(3, 0, 0, 0);  // the normal of vertices without one
        MakeLitVertexArray();
        m_gl.GenSamplers(1, &m_sampler);
        m_gl.BindSampler(0, m_sampler);
        m_gl.ActiveTexture(GL_TEXTURE0);
        m_gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat shading takes the first corner
        m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        m_gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
        m_gl.FrontFace(GL_CCW);
        m_gl.CullFace(GL_BACK);
        m_batch.reset(new GpuVertex[kBatchVertices]);
        m_normalBatch.reset(new GpuVertexNormal[kNormalBatchVertices]);
        std::memcpy(m_world, kIdentity, sizeof m_world);
        std::memcpy(m_view, kIdentity, sizeof m_view);
        std::memcpy(m_projection, kIdentity, sizeof m_projection);
        ApplyStates();
        m_dirtyTransforms = true;
    }

    const char* BackendName() const override { return "opengl"; }
    int32_t MaxTextureSize() const override { return m_maxTexture; }

    bool ResetBackBuffer(int32_t w, int32_t h, bool depth) override {
        MakeCurrent();
        Flush();
        DeleteTarget(m_back, m_backColour, m_backDepth);
        m_shownCopyStale = true;
        if (!MakeTarget(m_back, m_backColour, w, h, GL_RGB8, depth ? &m_backDepth : nullptr)) {
            return false;
        }
        m_currentTarget = GpuTexture(-1);
        SetTarget(0);
        return true;
    }

    // Handles count up from 1, which keeps 0 free to mean failure, no texture, or the back buffer
    // when used as a target.
    GpuTexture CreateTexture(int32_t w, int32_t h, bool renderTarget) override {
        if (w < 1 || h < 1 || w > m_maxTexture || h > m_maxTexture) return 0;
        MakeCurrent();
        Texture t;
        if (renderTarget) {
            if (!MakeTarget(t.target, t.name, w, h, GL_RGBA8, nullptr)) return 0;
        } else {
            t.name = NewTexture(w, h, GL_RGBA8);
            if (!t.name) return 0;
        }
        t.w = w;
        t.h = h;
        GpuTexture handle = ++m_nextHandle;
        m_textures.emplace(handle, t);
        // MakeTarget leaves its own framebuffer bound, so the current target is put back.
        RebindTarget();
        return handle;
    }

    void FreeTexture(GpuTexture handle) override {
        auto it = m_textures.find(handle);
        if (it == m_textures.end()) return;
        MakeCurrent();
        // Pending vertices may still need this texture or be meant for it, so they are drawn
        // before it goes. Leaving it as target comes next, while the handle can still be found.
        if (m_texture == handle || m_currentTarget == handle) Flush();
        if (m_texture == handle) m_texture = 0;
        if (m_currentTarget == handle) SetTarget(0);
        DeleteTexture(it->second);
        m_textures.erase(it);
    }

    // The pixels go to the top-left w x h part and the rest keeps its contents. The flush comes
    // first so that vertices already queued are drawn with the old pixels.
    bool UploadTexture(GpuTexture handle, int32_t w, int32_t h, const uint8_t* bgra) override {
        const Texture* t = Find(handle);
        if (!t || w < 1 || h < 1 || w > t->w || h > t->h) return false;
        MakeCurrent();
        Flush();
        m_gl.BindTexture(GL_TEXTURE_2D, t->name);
        m_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        m_boundTexture = t->name;
        return true;
    }

    void SetTarget(GpuTexture target) override {
        if (target == m_currentTarget) return;
        Flush();
        m_currentTarget = target;
        RebindTarget();
    }

    void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) override {
        if (x == m_vx && y == m_vy && w == m_vw && h == m_vh) return;
        Flush();
        m_vx = x;
        m_vy = y;
        m_vw = w;
        m_vh = h;
        // GL rejects negative sizes, so they are sent as 0 while the fields keep the values asked
        // for. The half-pixel shift depends on the size, hence the stale transforms.
        m_gl.Viewport(x, y, std::max(w, 0), std::max(h, 0));
        m_dirtyTransforms = true;
    }

    void SetTransforms(const float* world, const float* view, const float* projection) override {
        // Each pointer must give 16 floats. The comparison is by bytes, so 0 and -0 count as
        // different, which costs a flush but changes no result.
        if (!std::memcmp(world, m_world, sizeof m_world) &&
            !std::memcmp(view, m_view, sizeof m_view) &&
            !std::memcmp(projection, m_projection, sizeof m_projection)) {
            return;
        }
        Flush();
        std::memcpy(m_world, world, sizeof m_world);
        std::memcpy(m_view, view, sizeof m_view);
        std::memcpy(m_projection, projection, sizeof m_projection);
        m_dirtyTransforms = true;
    }

    void SetStates(const GpuStates& states) override {
        if (states == m_states) return;
        Flush();
        m_states = states;
        ApplyStates();
    }

    void SetTexture(GpuTexture t) override {
        if (t == m_texture) return;
        Flush();
        // An unknown handle becomes 0, and Prepare then picks a program without texturing.
        m_texture = Find(t) ? t : 0;
    }

    void Draw(EGpuPrimitive kind, const GpuVertex* v, int32_t count) override {
        if (count < 1) return;
        ExpandToLists(kind, v, count,
                      [this](EGpuPrimitive list, size_t n) { return Put(ClassOf(list), n); });
    }

    void DrawLit(EGpuPrimitive kind, const GpuVertexNormal* v, int32_t count) override {
        if (count < 1) return;
        ExpandToLists(kind, v, count,
                      [this](EGpuPrimitive list, size_t n) { return PutNormal(ClassOf(list), n); });
    }

    GpuMesh CreateMesh(const GpuVertexNormal* v, int32_t count) override {
        if (count < 1) return 0;
        MakeCurrent();
        Flush();
        Mesh mesh;
        m_gl.GenVertexArrays(1, &mesh.vao);
        m_gl.BindVertexArray(mesh.vao);
        m_gl.GenBuffers(1, &mesh.vbo);
        m_gl.BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        m_gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(count) * sizeof(GpuVertexNormal)), v,
                        GL_STATIC_DRAW);
        NormalAttributes();
        m_gl.BindVertexArray(m_vao);
        m_gl.BindBuffer(GL_ARRAY_BUFFER, m_vbo);
        if (m_gl.GetError() != GL_NO_ERROR) {
            DeleteMesh(mesh);
            return 0;
        }
        mesh.count = count;
        GpuMesh handle = ++m_nextMesh;
        m_meshes.emplace(handle, mesh);
        return handle;
    }

    void FreeMesh(GpuMesh handle) override {
        auto it = m_meshes.find(handle);
        if (it == m_meshes.end()) return;
        MakeCurrent();
        Flush();
        DeleteMesh(it->second);
        m_meshes.erase(it);
    }

    void DrawMesh(GpuMesh handle, EGpuPrimitive kind, int32_t first, int32_t count) override {
        auto it = m_meshes.find(handle);
        if (it == m_meshes.end() || first < 0 || count < 1 || count > it->second.count - first)
            return;
        GLenum mode = kClassModes[ClassOf(kind)];
        MakeCurrent();
        Flush();
        MarkDrawn();
        Prepare();
        m_gl.BindVertexArray(it->second.vao);
        m_gl.DrawArrays(mode, first, count);
        m_gl.BindVertexArray(m_vao);
    }

    void SetLight(int32_t index, const GpuLight& light) override {
        if (index < 0 || index >= kGpuLights) return;
        Flush();
        m_lights[size_t(index)] = light;
        // ComputeTransforms also recomputes the eye-space lights, so marking the transforms stale
        // is enough.
        m_dirtyTransforms = true;  // the lights are kept in eye space
    }

    void EnableLight(int32_t index, bool on) override {
        if (index < 0 || index >= kGpuLights || m_lightOn[size_t(index)] == on) return;
        Flush();
        m_lightOn[size_t(index)] = on;
        m_dirtyTransforms = true;
    }

    void SetAmbient(uint32_t argb) override {
        Flush();
        ColourOf(argb, m_ambient);
        // No matrix depends on the ambient colour; raising the generation makes each program fetch
        // its uniforms again.
        ++m_uniformGeneration;
    }

    void DrawQuad(const GpuVertex c[4]) override {
        // The corners must follow the outline, as the quad is cut along the diagonal from 0 to 2
        // into 0 1 2 and 0 2 3.
        GpuVertex* out = Put(CLASS_TRIANGLES, 6);
        out[0] = c[0];
        out[1] = c[1];
        out[2] = c[2];
        out[3] = c[0];
        out[4] = c[2];
        out[5] = c[3];
    }

    void Clear(uint32_t argb, bool colour, bool depth) override {
        Flush();
        GLbitfield mask = 0;
        if (colour) {
            m_gl.ClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                            float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        // Only the back buffer can have a depth buffer, so a depth request on a texture target is
        // ignored.
        if (depth && m_currentTarget == 0 && m_backDepth) {
            // GL clears depth only while depth writes are enabled.
            m_gl.DepthMask(GL_TRUE);
            m_gl.ClearDepth(1.0);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (!mask) return;
        MarkDrawn();
        const Target* t = TargetOf(m_currentTarget);
        bool whole = t && m_vx <= 0 && m_vy <= 0 && m_vx + m_vw >= t->w && m_vy + m_vh >= t->h;
        if (whole) {  // a clear of the whole target can skip the pixels' work
            m_gl.Clear(mask);
            return;
        }
        // A GL clear ignores the viewport, so the scissor limits it to that rectangle. The test is
        // switched off again because it would also cut the blits used for copying and presenting.
        m_gl.Enable(GL_SCISSOR_TEST);
        m_gl.Scissor(m_vx, m_vy, std::max(m_vw, 0), std::max(m_vh, 0));
        m_gl.Clear(mask);
        m_gl.Disable(GL_SCISSOR_TEST);
    }

    bool ReadPixels(GpuTexture target, int32_t x, int32_t y, int32_t w, int32_t h,
                    uint8_t* bgra) override {
        const Target* t = TargetOf(target);
        if (!t || w < 1 || h < 1) return false;
        MakeCurrent();
        Flush();
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
        // Row 0 of a target is the top of the picture, so the rows arrive top first without a
        // flip. Four-byte pixels always meet the pack alignment of 4, so rows have no padding.
        m_gl.ReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        return m_gl.GetError() == GL_NO_ERROR;
    }

    void CopyRect(GpuTexture src, int32_t sx, int32_t sy, int32_t w, int32_t h, GpuTexture dst,
                  int32_t dx, int32_t dy) override {
        const Target* s = TargetOf(src);
        const Target* d = TargetOf(dst);
        if (!s || !d || w < 1 || h < 1) return;
        Flush();
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, s->fbo);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, d->fbo);
        m_gl.BlitFramebuffer(sx, sy, sx + w, sy + h, dx, dy, dx + w, dy + h, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
        if (dst == 0) m_shownCopyStale = true;
        RebindTarget();
    }

    void Present(int32_t srcW, int32_t srcH, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                 uint32_t windowArgb) override {
        MakeCurrent();
        Flush();
        srcW = std::clamp(srcW, 1, std::max(m_back.w, 1));
        srcH = std::clamp(srcH, 1, std::max(m_back.h, 1));
        m_drawnSincePresent = false;
        m_presentedW = srcW;
        m_presentedH = srcH;
        m_shown = {dx, dy, dw, dh, windowArgb};
        if (m_offscreen) return;  // no one can see the window: the frame stays in the back buffer
        ShowPresented(m_back.fbo);
        SwapWindow(m_windowW, m_windowH);
        m_gl.Viewport(m_vx, m_vy, std::max(m_vw, 0), std::max(m_vh, 0));
        RebindTarget();
    }

    void PresentOverlay(const uint8_t* bgra, int32_t x, int32_t y, int32_t w, int32_t h) override {
        if (w < 1 || h < 1) return;
        MakeCurrent();
        Flush();
        if (!UploadOverlay(bgra, w, h)) return;
        int winW = 0, winH = 0;
        SDL_GL_GetDrawableSize(m_window, &winW, &winH);
        if (m_composed.w != winW || m_composed.h != winH) {
            DeleteTarget(m_composed, m_composedColour, 0);
            if (!MakeTarget(m_composed, m_composedColour, winW, winH, GL_RGB8, nullptr)) return;
        }
        // Drawing since the last present may have changed the back buffer: its copy holds the
        // frame.
        const bool copy = m_drawnSincePresent && m_front.fbo;
        ShowPresented(copy ? m_front.fbo : m_back.fbo, m_composed.fbo);
        BlendOverlay(x, y, w, h, winW, winH);
        // Composed apart from the window, so that what was shown can be read back.
        if (!m_offscreen) {
            m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_composed.fbo);
            m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            m_gl.BlitFramebuffer(0, 0, winW, winH, 0, 0, winW, winH, GL_COLOR_BUFFER_BIT,
                                 GL_NEAREST);
            SwapWindow(winW, winH);
        }
        m_gl.Viewport(m_vx, m_vy, std::max(m_vw, 0), std::max(m_vh, 0));
        RebindTarget();
    }

    bool ReadOverlaid(int32_t& w, int32_t& h, std::vector<uint8_t>& bgra) override {
        if (!m_composed.fbo) return false;
        MakeCurrent();
        w = m_composed.w;
        h = m_composed.h;
        bgra.resize(size_t(w) * size_t(h) * 4);
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_composed.fbo);
        m_gl.ReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        RebindTarget();
        // Rows of the window run from the bottom; the picture's from the top.
        const size_t row = size_t(w) * 4;
        for (int32_t r = 0; r < h / 2; ++r)
            std::swap_ranges(bgra.begin() + std::ptrdiff_t(size_t(r) * row),
                             bgra.begin() + std::ptrdiff_t(size_t(r + 1) * row),
                             bgra.begin() + std::ptrdiff_t(size_t(h - 1 - r) * row));
        return true;
    }

    bool ReadPresented(int32_t& w, int32_t& h, std::vector<uint8_t>& bgra) override {
        // Nothing has been presented yet, so there is no frame to read.
        if (m_presentedW < 1) return false;
        MakeCurrent();
        Flush();
        w = m_presentedW;
        h = m_presentedH;
        bgra.resize(size_t(w) * size_t(h) * 4);
        // The frame last shown: its copy when the back buffer was drawn on since.
        bool copy = m_drawnSincePresent && m_front.fbo;
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, copy ? m_front.fbo : m_back.fbo);
        m_gl.ReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        RebindTarget();
        return true;
    }

    void KeepPresented(bool on) override { m_keepPresented = on; }

    void Flush() override {
        if (m_count == 0 && m_normalCount == 0) return;
        MakeCurrent();
        Prepare();
        // A fresh store each time: the driver need not wait for the last draw.
        if (m_count) {
            m_gl.BindBuffer(GL_ARRAY_BUFFER, m_vbo);
            m_gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_count * sizeof(GpuVertex)), m_batch.get(),
                            GL_STREAM_DRAW);
            m_gl.DrawArrays(kClassModes[m_class], 0, GLsizei(m_count));
            m_count = 0;
            return;
        }
        m_gl.BindVertexArray(m_litVao);
        m_gl.BindBuffer(GL_ARRAY_BUFFER, m_litVbo);
        m_gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_normalCount * sizeof(GpuVertexNormal)),
                        m_normalBatch.get(), GL_STREAM_DRAW);
        m_gl.DrawArrays(kClassModes[m_normalClass], 0, GLsizei(m_normalCount));
        m_gl.BindVertexArray(m_vao);
        m_gl.BindBuffer(GL_ARRAY_BUFFER, m_vbo);
        m_normalCount = 0;
    }

private:
    // The program of the states in force with its uniforms, and the texture.
    void Prepare() {
        // Comes before UseProgram, because it raises the uniform generation that UseProgram
        // compares.
        if (m_dirtyTransforms) ComputeTransforms();
        const Texture* t = Find(m_texture);
        UseProgram(ProgramKey(t != nullptr));
        // m_boundTexture mirrors GL's binding, so code that binds or deletes a texture has to keep
        // it up to date or a needed bind is skipped here.
        if (t && m_boundTexture != t->name) {
            m_gl.BindTexture(GL_TEXTURE_2D, t->name);
            m_boundTexture = t->name;
        }
    }

    void MakeLitVertexArray() {
        m_gl.GenVertexArrays(1, &m_litVao);
        m_gl.BindVertexArray(m_litVao);
        m_gl.GenBuffers(1, &m_litVbo);
        m_gl.BindBuffer(GL_ARRAY_BUFFER, m_litVbo);
        NormalAttributes();
        m_gl.BindVertexArray(m_vao);
        m_gl.BindBuffer(GL_ARRAY_BUFFER, m_vbo);
    }

    // The attributes of GpuVertexNormal for the bound vertex array and buffer.
    void NormalAttributes() {
        auto stride = GLsizei(sizeof(GpuVertexNormal));
        auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
        m_gl.EnableVertexAttribArray(0);
        m_gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        m_gl.EnableVertexAttribArray(1);
        m_gl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                 at(offsetof(GpuVertexNormal, colour)));
        m_gl.EnableVertexAttribArray(2);
        m_gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                 at(offsetof(GpuVertexNormal, u)));
        m_gl.EnableVertexAttribArray(3);
        m_gl.VertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride,
                                 at(offsetof(GpuVertexNormal, nx)));
    }

    void DeleteMesh(Mesh& mesh) {
        if (mesh.vbo) m_gl.DeleteBuffers(1, &mesh.vbo);
        if (mesh.vao) m_gl.DeleteVertexArrays(1, &mesh.vao);
        mesh = {};
    }

    GpuVertexNormal* PutNormal(EPrimClass cls, size_t n) {
        if (m_count) Flush();
        if (m_normalCount == 0) MarkDrawn();
        if (cls != m_normalClass || m_normalCount + n > kNormalBatchVertices) {
            Flush();
            m_normalClass = cls;
        }
        GpuVertexNormal* at = m_normalBatch.get() + m_normalCount;
        m_normalCount += n;
        return at;
    }

    void MakeCurrent() {
        // Other windows (the error window) have contexts of their own.
        if (SDL_GL_GetCurrentContext() != m_context) SDL_GL_MakeCurrent(m_window, m_context);
    }

    // Draws the last presented picture from `fbo` into the window (or the
    // window-sized target `into`) as Present placed it, without swapping;
    // returns the window's height in pixels.
    int32_t ShowPresented(GLuint fbo, GLuint into = 0) {
        int winW = 0, winH = 0;
        SDL_GL_GetDrawableSize(m_window, &winW, &winH);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        if (m_software && (winW != m_swappedW || winH != m_swappedH)) {
            // A software renderer learns the window's new size at a swap: until
            // then its buffer keeps the old size, which cuts the picture and
            // makes the copy a drawing pass. What the window showed is swapped
            // in once more first (the buffer still holds it).
            SwapWindow(winW, winH);
        }
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
        m_gl.Viewport(0, 0, winW, winH);
        ClearWindow();
        m_windowW = winW;
        m_windowH = winH;
        if (m_presentedW < 1) return winH;  // nothing presented yet: the colour alone
        const RShown& s = m_shown;
        const bool whole = s.w == m_presentedW && s.h == m_presentedH;
        const GLuint from = whole && m_software ? InWindowLayout(fbo) : fbo;
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, into);  // making the copy may bind its own
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
        const GLenum filter = whole ? GL_NEAREST : GL_LINEAR;
        // Rows of the picture run from the top; the window's from the bottom.
        m_gl.BlitFramebuffer(0, 0, m_presentedW, m_presentedH, s.x, winH - s.y, s.x + s.w,
                             winH - s.y - s.h, GL_COLOR_BUFFER_BIT, filter);
        return winH;
    }

    bool UploadOverlay(const uint8_t* bgra, int32_t w, int32_t h) {
        if (m_overlayW != w || m_overlayH != h) {
            if (m_overlayColour) m_gl.DeleteTextures(1, &m_overlayColour);
            if (m_overlayColour == m_boundTexture) m_boundTexture = 0;
            m_overlayColour = NewTexture(w, h, GL_RGBA8);
            m_overlayW = m_overlayColour ? w : 0;
            m_overlayH = m_overlayColour ? h : 0;
            if (!m_overlayColour) return false;
        }
        m_gl.BindTexture(GL_TEXTURE_2D, m_overlayColour);
        m_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        m_boundTexture = m_overlayColour;
        return MakeOverlayProgram();
    }

    bool MakeOverlayProgram() {
        if (m_overlayProgram) return true;
        std::string error;
        m_overlayProgram = Link(kOverlayVertexShader, kOverlayFragmentShader, error);
        if (!m_overlayProgram) return false;
        m_overlayRect = m_gl.GetUniformLocation(m_overlayProgram, "uRect");
        m_overlayOrigin = m_gl.GetUniformLocation(m_overlayProgram, "uOrigin");
        m_overlayTexture = m_gl.GetUniformLocation(m_overlayProgram, "uTexture");
        return true;
    }

    // Blends the uploaded dialog over what the bound draw framebuffer shows;
    // the game's states come back afterwards.
    void BlendOverlay(int32_t x, int32_t y, int32_t w, int32_t h, int32_t winW, int32_t winH) {
        m_gl.UseProgram(m_overlayProgram);
        m_usedProgram = m_overlayProgram;
        m_gl.Uniform1i(m_overlayTexture, 0);
        const float fw = float(std::max(winW, 1)), fh = float(std::max(winH, 1));
        m_gl.Uniform4f(m_overlayRect, 2.0f * float(x) / fw - 1.0f, 1.0f - 2.0f * float(y + h) / fh,
                       2.0f * float(x + w) / fw - 1.0f, 1.0f - 2.0f * float(y) / fh);
        m_gl.Uniform2f(m_overlayOrigin, float(x), float(winH - y));
        // Making the composing target may have bound its own texture since the upload.
        m_gl.BindTexture(GL_TEXTURE_2D, m_overlayColour);
        m_boundTexture = m_overlayColour;
        m_gl.Enable(GL_BLEND);
        m_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_gl.Disable(GL_DEPTH_TEST);
        m_gl.Disable(GL_CULL_FACE);
        m_gl.BindVertexArray(m_vao);
        m_gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ApplyStates();
    }

    // A software renderer's pictures are in memory: the presented one is read
    // in the window's layout and written into a picture of that layout, which
    // the window then takes as a plain copy (no drawing pass, no shader to
    // compile on the first present). Returns that picture's framebuffer. A
    // repaint of the same frame (an exposure) takes the copy as it is.
    GLuint InWindowLayout(GLuint fbo) {
        const int32_t w = m_presentedW, h = m_presentedH;
        if (!m_shownCopyStale && m_shownCopy.w == w && m_shownCopy.h == h) return m_shownCopy.fbo;
        if (m_shownCopy.w != w || m_shownCopy.h != h) {
            DeleteTarget(m_shownCopy, m_shownCopyColour, 0);
            MakeTarget(m_shownCopy, m_shownCopyColour, w, h, kWindowLayout, nullptr);
            m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);  // MakeTarget bound its own
            if (!m_shownCopy.fbo) return fbo;
        }
        m_shownPixels.resize(size_t(w) * size_t(h) * 4);
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        m_gl.ReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, m_shownPixels.data());
        m_gl.BindTexture(GL_TEXTURE_2D, m_shownCopyColour);
        m_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE,
                           m_shownPixels.data());
        m_boundTexture = m_shownCopyColour;
        m_shownCopyStale = false;
        return m_shownCopy.fbo;
    }

    void ClearWindow() {
        const uint32_t argb = m_shown.argb;
        m_gl.ClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                        float(argb & 0xFF) / 255.0f, 1.0f);
        m_gl.Clear(GL_COLOR_BUFFER_BIT);
    }

    void SwapWindow(int32_t w, int32_t h) {
        SDL_GL_SwapWindow(m_window);
        m_swappedW = w;
        m_swappedH = h;
    }

    // The first drawing into the back buffer after a present keeps the shown
    // frame first, when asked to.
    void MarkDrawn() {
        if (m_drawnSincePresent || m_currentTarget != 0) return;
        m_drawnSincePresent = true;
        m_shownCopyStale = true;
        if (!m_keepPresented || m_presentedW < 1) return;
        if (m_front.w != m_back.w || m_front.h != m_back.h) {
            DeleteTarget(m_front, m_frontColour, 0);
            MakeTarget(m_front, m_frontColour, m_back.w, m_back.h, GL_RGB8, nullptr);
        }
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_back.fbo);
        m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_front.fbo);
        m_gl.BlitFramebuffer(0, 0, m_presentedW, m_presentedH, 0, 0, m_presentedW, m_presentedH,
                             GL_COLOR_BUFFER_BIT, GL_NEAREST);
        RebindTarget();
    }

    GpuVertex* Put(EPrimClass cls, size_t n) {
        if (m_normalCount) Flush();
        if (m_count == 0) MarkDrawn();
        if (cls != m_class || m_count + n > kBatchVertices) {
            Flush();
            m_class = cls;
        }
        GpuVertex* at = m_batch.get() + m_count;
        m_count += n;
        return at;
    }

    const Texture* Find(GpuTexture handle) const {
        auto it = m_textures.find(handle);
        // Entries of an unordered_map stay where they are until erased, so the pointer survives
        // the creation of other textures.
        return it == m_textures.end() ? nullptr : &it->second;
    }
    const Target* TargetOf(GpuTexture handle) const {
        if (handle == 0) return m_back.fbo ? &m_back : nullptr;
        const Texture* t = Find(handle);
        // A plain texture has no framebuffer and gives null, so it can serve neither as a copy's
        // source or destination nor for read-back.
        return t && t->target.fbo ? &t->target : nullptr;
    }

    void RebindTarget() {
        const Target* t = TargetOf(m_currentTarget);
        // An unknown or plain texture as target makes drawing go to the back buffer.
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, t ? t->fbo : m_back.fbo);
    }

    GLuint NewTexture(int32_t w, int32_t h, GLenum format) {
        GLuint name = 0;
        m_gl.GenTextures(1, &name);
        m_gl.BindTexture(GL_TEXTURE_2D, name);
        // Only level 0 exists, so GL is told not to expect smaller mipmap levels.
        m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        m_gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                        nullptr);
        m_boundTexture = name;
        // A failed allocation shows only through the error state; the name is then released and 0
        // returned.
        if (m_gl.GetError() != GL_NO_ERROR) {
            m_gl.DeleteTextures(1, &name);
            return 0;
        }
        return name;
    }

    bool MakeTarget(Target& t, GLuint& colour, int32_t w, int32_t h, GLenum format, GLuint* depth) {
        colour = NewTexture(w, h, format);
        if (!colour) return false;
        m_gl.GenFramebuffers(1, &t.fbo);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        // A null depth pointer asks for a colour-only target; otherwise the new renderbuffer's
        // name is stored through it.
        if (depth) {
            m_gl.GenRenderbuffers(1, depth);
            m_gl.BindRenderbuffer(GL_RENDERBUFFER, *depth);
            m_gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                         *depth);
        }
        t.w = w;
        t.h = h;
        // A combination the driver cannot render to is undone completely, so the caller is left
        // with no half-made target.
        if (m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            DeleteTarget(t, colour, depth ? *depth : 0);
            if (depth) *depth = 0;
            return false;
        }
        return true;
    }

    void DeleteTarget(Target& t, GLuint& colour, GLuint depth) {
        if (t.fbo) m_gl.DeleteFramebuffers(1, &t.fbo);
        if (colour) m_gl.DeleteTextures(1, &colour);
        if (depth) m_gl.DeleteRenderbuffers(1, &depth);
        if (&t == &m_back) m_backDepth = 0;
        // GL may hand out a deleted name again; a stale copy here could then make Prepare take a
        // new texture for one already bound.
        if (colour == m_boundTexture) m_boundTexture = 0;
        t = {};
        colour = 0;
    }

    void DeleteTexture(Texture& t) {
        GLuint name = t.name;
        if (t.target.fbo)
            DeleteTarget(t.target, name, 0);
        else
            m_gl.DeleteTextures(1, &name);
        if (t.name == m_boundTexture) m_boundTexture = 0;
    }

    bool MakeProgram(uint32_t key, std::string& error) {
        auto flag = [key](const char* name, uint32_t bit) {
            return std::string("#define ") + name + ((key & bit) ? " 1\n" : " 0\n");
        };
        std::string head = "#version 330 core\n" + flag("FLAT", PROGRAM_FLAT) +
                           flag("TEXTURED", PROGRAM_TEXTURED) + flag("MODULATE", PROGRAM_MODULATE) +
                           flag("ALPHA_TEST", PROGRAM_ALPHA_TEST) + flag("FOG", PROGRAM_FOG) +
                           flag("LIGHTING", PROGRAM_LIGHTING) + "#define DIRECTION_COUNT " +
                           std::to_string((key >> PROGRAM_DIRECTION_SHIFT) & 15) +
                           "\n#define POINT_COUNT " + std::to_string(key >> PROGRAM_POINT_SHIFT) +
                           "\n" + "#if FLAT\n#define SHADE flat\n#else\n#define SHADE\n#endif\n";
        Program& p = m_programs[key];
        p.id = Link(head + kVertexShader, head + kFragmentShader, error);
        if (!p.id) return false;
        p.transform = m_gl.GetUniformLocation(p.id, "uTransform");
        p.eyeZ = m_gl.GetUniformLocation(p.id, "uEyeZ");
        p.fogColour = m_gl.GetUniformLocation(p.id, "uFogColour");
        p.fogRange = m_gl.GetUniformLocation(p.id, "uFogRange");
        p.texture = m_gl.GetUniformLocation(p.id, "uTexture");
        p.lights = (key & PROGRAM_LIGHTING) != 0;
        if (p.lights) {
            p.worldView = m_gl.GetUniformLocation(p.id, "uWorldView");
            p.normalMatrix = m_gl.GetUniformLocation(p.id, "uNormalMatrix");
            p.ambient = m_gl.GetUniformLocation(p.id, "uAmbient");
            p.lightPos = m_gl.GetUniformLocation(p.id, "uLightPos");
            p.lightColour = m_gl.GetUniformLocation(p.id, "uLightColour");
            p.lightRange = m_gl.GetUniformLocation(p.id, "uLightRange");
        }
        p.uniforms = 0;
        return true;
    }

    uint32_t ProgramKey(bool textured) const {
        const GpuStates& s = m_states;
        return (s.gouraud ? 0u : PROGRAM_FLAT) | (textured ? PROGRAM_TEXTURED : 0u) |
               (s.modulate ? PROGRAM_MODULATE : 0u) | (s.depthTest ? PROGRAM_ALPHA_TEST : 0u) |
               (s.fog ? PROGRAM_FOG : 0u) |
               (s.lighting
                    ? PROGRAM_LIGHTING | m_litDirections << PROGRAM_DIRECTION_SHIFT |
                          uint32_t(m_litCount - int32_t(m_litDirections)) << PROGRAM_POINT_SHIFT
                    : 0u);
    }

    // The program of `key`, compiled when first drawn with: starting the shader
    // compiler alone costs a software renderer some 9 ms, which a game that
    // draws nothing before its first frame need not wait for. Null when it does
    // not compile (said once on standard error).
    Program* Built(uint32_t key) {
        Program& p = m_programs[key];
        if (p.id || p.failed) return p.id ? &p : nullptr;
        std::string error;
        if (MakeProgram(key, error)) return &p;
        p.failed = true;
        std::fprintf(stderr, "opengl: %s\n", error.c_str());
        return nullptr;
    }

    // Makes the program of `key` current with the uniforms of now.
    void UseProgram(uint32_t key) {
        Program* p = Built(key);
        if (!p) p = Built(PROGRAM_TEXTURED | PROGRAM_MODULATE);
        if (!p) p = &m_programs[key];  // none compiles: nothing is drawn
        if (p->id != m_usedProgram) {
            m_gl.UseProgram(p->id);
            m_usedProgram = p->id;
        }
        if (p->uniforms == m_uniformGeneration) return;
        const GpuStates& s = m_states;
        // Row-vector matrices read column-major are their transposes: M * v in GLSL.
        m_gl.UniformMatrix4fv(p->transform, 1, GL_FALSE, m_transform);
        m_gl.Uniform4f(p->eyeZ, m_eyeZ[0], m_eyeZ[1], m_eyeZ[2], m_eyeZ[3]);
        m_gl.Uniform4f(p->fogColour, float((s.fogColour >> 16) & 0xFF) / 255.0f,
                       float((s.fogColour >> 8) & 0xFF) / 255.0f,
                       float(s.fogColour & 0xFF) / 255.0f, 1.0f);
        m_gl.Uniform2f(p->fogRange, s.fogStart, s.fogEnd);
        m_gl.Uniform1i(p->texture, 0);
        if (p->lights) SendLighting(*p);
        p->uniforms = m_uniformGeneration;
    }

    // The program of the two shaders; 0 with `error` set when they do not compile or link.
    GLuint Link(const std::string& vertex, const std::string& fragment, std::string& error) {
        GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
        GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
        if (!vs || !fs) {
            if (vs) m_gl.DeleteShader(vs);
            if (fs) m_gl.DeleteShader(fs);
            return 0;
        }
        GLuint id = m_gl.CreateProgram();
        m_gl.AttachShader(id, vs);
        m_gl.AttachShader(id, fs);
        m_gl.LinkProgram(id);
        m_gl.DeleteShader(vs);
        m_gl.DeleteShader(fs);
        GLint ok = 0;
        m_gl.GetProgramiv(id, GL_LINK_STATUS, &ok);
        if (ok) return id;
        char log[512] = {};
        m_gl.GetProgramInfoLog(id, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        m_gl.DeleteProgram(id);
        return 0;
    }

    GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
        GLuint s = m_gl.CreateShader(kind);
        const char* text = source.c_str();
        m_gl.ShaderSource(s, 1, &text, nullptr);
        m_gl.CompileShader(s);
        GLint ok = 0;
        m_gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok) return s;
        char log[512] = {};
        m_gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        m_gl.DeleteShader(s);
        return 0;
    }

    void ApplyStates() {
        const GpuStates& s = m_states;
        m_gl.Enable(GL_BLEND);
        m_gl.BlendFunc(BlendFactor(s.blendSrc), BlendFactor(s.blendDst));
        GLint filter = s.linearFilter ? GL_LINEAR : GL_NEAREST;
        GLint wrap = s.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        m_gl.SamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, filter);
        m_gl.SamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, filter);
        m_gl.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, wrap);
        m_gl.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, wrap);
        if (s.depthTest) {
            m_gl.Enable(GL_DEPTH_TEST);
            m_gl.DepthFunc(GL_LEQUAL);
            m_gl.DepthMask(GL_TRUE);
        } else {
            m_gl.Disable(GL_DEPTH_TEST);
        }
        if (s.culling)
            m_gl.Enable(GL_CULL_FACE);
        else
            m_gl.Disable(GL_CULL_FACE);
        ++m_uniformGeneration;  // the fog's uniforms may have changed
    }

    void SendLighting(const Program& p) {
        m_gl.UniformMatrix4fv(p.worldView, 1, GL_FALSE, m_worldView);
        m_gl.UniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, m_normalMatrix);
        m_gl.Uniform3fv(p.ambient, 1, m_ambient);
        if (m_litCount == 0) return;
        m_gl.Uniform4fv(p.lightPos, m_litCount, m_litPos);
        m_gl.Uniform3fv(p.lightColour, m_litCount, m_litColour);
        m_gl.Uniform4fv(p.lightRange, m_litCount, m_litRange);
    }

    // The enabled lights in eye space, packed from the first slot.
    void ComputeLights() {
        m_litCount = 0;
        for (bool points : {false, true}) {
            for (size_t i = 0; i < size_t(kGpuLights); ++i) {
                if (m_lightOn[i] && m_lights[i].point == points) PackLight(m_lights[i]);
            }
            if (!points) m_litDirections = uint32_t(m_litCount);
        }
    }

    void PackLight(const GpuLight& l) {
        auto n = size_t(m_litCount++);
        float in[4] = {l.x, l.y, l.z, l.point ? 1.0f : 0.0f};
        float* pos = m_litPos + n * 4;
        Transform(m_view, in, pos);
        pos[3] = in[3];
        if (!l.point) {  // towards the light, then back through the normal matrix
            float len = std::sqrt(pos[0] * pos[0] + pos[1] * pos[1] + pos[2] * pos[2]);
            float k = len > 0 ? -1.0f / len : 0.0f;
            float eye[3] = {pos[0] * k, pos[1] * k, pos[2] * k};
            for (int c = 0; c < 3; ++c) {
                pos[c] = m_normalMatrix[c * 3] * eye[0] + m_normalMatrix[c * 3 + 1] * eye[1] +
                         m_normalMatrix[c * 3 + 2] * eye[2];
            }
        }
        ColourOf(l.colour, m_litColour + n * 3);
        float* range = m_litRange + n * 4;
        range[0] = l.range;
        std::copy(l.attenuation, l.attenuation + 3, range + 1);
    }

    void ComputeTransforms() {
        float* worldView = m_worldView;
        Multiply(m_world, m_view, worldView);
        NormalMatrix(worldView, m_normalMatrix);
        ComputeLights();
        // Flip y, z from 0..1 to -1..1, and half a pixel so that pixel centres
        // fall on whole coordinates.
        float fix[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
        // Clip space is 2 units wide, so 1 / width is half a pixel: at 640 pixels, 1/640 out of
        // 2/640 per pixel. It sits in the row multiplied by w, so it survives the perspective
        // divide.
        fix[12] = m_vw > 0 ? 1.0f / float(m_vw) : 0;
        fix[13] = m_vh > 0 ? 1.0f / float(m_vh) : 0;
        float projection[16];
        Multiply(m_projection, fix, projection);
        // The order is world, view, projection, fix-up, as vectors are rows multiplied from the
        // left.
        Multiply(worldView, projection, m_transform);
        // The third column of world x view, which the shader multiplies with the position to get
        // the depth for fog.
        const float eyeZ[4] = {worldView[2], worldView[6], worldView[10], worldView[14]};
        std::memcpy(m_eyeZ, eyeZ, sizeof m_eyeZ);
        ++m_uniformGeneration;
        m_dirtyTransforms = false;
    }

    SDL_Window* m_window;
    SDL_GLContext m_context;
    GlFunctions m_gl;
    int32_t m_maxTexture = 0;
    std::unordered_map<uint32_t, Program> m_programs;  // by EProgramBits; made when first used
    GLuint m_usedProgram = 0;
    uint32_t m_uniformGeneration = 1;
    float m_transform[16] = {};
    float m_eyeZ[4] = {};
    float m_worldView[16] = {};
    float m_normalMatrix[9] = {};
    std::array<GpuLight, kGpuLights> m_lights{};
    std::array<bool, kGpuLights> m_lightOn{};
    float m_ambient[3] = {};
    int32_t m_litCount = 0;        // the enabled lights as the shader takes them
    uint32_t m_litDirections = 0;  // how many of them (the first) are directions
    float m_litPos[kGpuLights * 4] = {};
    float m_litColour[kGpuLights * 3] = {};
    float m_litRange[kGpuLights * 4] = {};
    GLuint m_litVao = 0, m_litVbo = 0;
    GLuint m_vao = 0, m_vbo = 0, m_sampler = 0;
    std::unique_ptr<GpuVertex[]> m_batch;
    size_t m_count = 0;
    EPrimClass m_class = CLASS_TRIANGLES;
    std::unique_ptr<GpuVertexNormal[]> m_normalBatch;
    size_t m_normalCount = 0;
    EPrimClass m_normalClass = CLASS_TRIANGLES;
    std::unordered_map<GpuMesh, Mesh> m_meshes;
    GpuMesh m_nextMesh = 0;
    std::unordered_map<GpuTexture, Texture> m_textures;
    GpuTexture m_nextHandle = 0;
    GpuTexture m_texture = 0;
    GLuint m_boundTexture = 0;
    GpuTexture m_currentTarget = 0;
    Target m_back, m_front;
    GLuint m_backColour = 0, m_backDepth = 0, m_frontColour = 0;
    int32_t m_presentedW = 0, m_presentedH = 0;
    // Where the last present placed the picture, and the colour around it.
    struct RShown {
        int32_t x = 0, y = 0, w = 0, h = 0;
        uint32_t argb = 0;
    } m_shown;
    // A dialog's pixels, and the window as they were last blended over the shown picture.
    GLuint m_overlayColour = 0;
    int32_t m_overlayW = 0, m_overlayH = 0;
    Target m_composed;
    GLuint m_composedColour = 0;
    GLuint m_overlayProgram = 0;
    GLint m_overlayRect = -1, m_overlayOrigin = -1, m_overlayTexture = -1;
    bool m_drawnSincePresent = false;
    bool m_software = false;  // the renderer draws in memory (Mesa's software rasterizers)
    Target m_shownCopy;       // the presented picture in the window's layout (m_software)
    GLuint m_shownCopyColour = 0;
    bool m_shownCopyStale = true;  // the back buffer changed since the copy was made
    std::vector<uint8_t> m_shownPixels;
    int m_windowW = 0, m_windowH = 0;    // the window's size when last drawn into
    int m_swappedW = 0, m_swappedH = 0;  // and at the last swap: the size its driver knows
    bool m_keepPresented = false;
    bool m_offscreen = false;  // SDL's offscreen driver: windows are never seen
    int32_t m_vx = 0, m_vy = 0, m_vw = 0, m_vh = 0;
    float m_world[16], m_view[16], m_projection[16];
    bool m_dirtyTransforms = true;
    GpuStates m_states;
};

// Sanitizer builds: keeps every library loaded so far (the driver's among
// them) to the end of the process, so that a leak report can name the
// library a leak comes from instead of an unloaded module.
void PinLoadedLibraries() {
#if defined(__SANITIZE_ADDRESS__)
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // The path starts at the first slash of a line; lines without one, or without .so after
        // it, are skipped.
        size_t slash = line.find('/');
        if (slash == std::string::npos || line.find(".so", slash) == std::string::npos) continue;
        // RTLD_NOLOAD takes only libraries that are already loaded, and RTLD_NODELETE keeps them
        // from being unloaded later.
        dlopen(line.c_str() + slash, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
#endif
}

}  // namespace

std::unique_ptr<Gpu> MakeGlGpu(GameWindow* window, std::string& error) {
    SDL_Window* native = NativeSdlWindow(window);
    if (!native) {
        error = "no OpenGL window";
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(native);
    if (!context) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(native, context);
    PinLoadedLibraries();
    GlFunctions gl;
    const char* missing = nullptr;
    if (!LoadGlFunctions(gl, missing)) {
        error = std::string("OpenGL lacks ") + missing;
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);  // the runner waits for the blank itself
    auto gpu = std::make_unique<GlGpu>(native, context, gl);
    gpu->Init();
    return gpu;
}

}  // namespace qr
