// The machine's limit for the 3D benchmark: a plain SDL2 + OpenGL 3.3 program
// drawing the scenes of bench/d3d/game, headless like the runner, with one
// directional light, a modulated texture, the alpha test and depth testing.
//   scene 0: N blocks of 6 x 6 x 6, computed every frame into one buffer and
//            drawn with one call;
//   scene 1: N triangles in one buffer made once, drawn 20 times a frame at
//            the game's offsets.
// Usage: bench_raw_gl_3d SCENE N FRAMES; prints "raw_gl_3d ... fps=F".
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/draw/Bench_Sprites.h"
#include "bench/raw_gl/Raw_Gl.h"
#include "graphics/Graphics_Matrix.h"

namespace {

// Sets up camera, light and texture once, then times a lambda that clears, draws and swaps one
// frame. Position, normal, packed colour and texture coordinates lie interleaved in one struct
// whose offsets main hands to OpenGL, so a change of fields must be matched there. Block fills a
// caller's array anew in each frame of scene 0; Triangles returns the data scene 1 uploads before
// its first frame. Both scenes use the same vertex buffer and program.
struct Vertex {
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float u, v;
};

// The locations match the attribute indices set in main, not the field order of Vertex: the normal
// is stored second but has location 3. Light scales rgb alone, so a face turned away goes black
// and keeps its alpha.
const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aNormal;
uniform mat4 uTransform;
uniform vec3 uOffset;
uniform vec3 uTowardsLight;
out vec4 vColour;
out vec2 vUv;
void main() {
    gl_Position = uTransform * vec4(aPos + uOffset, 1.0);
    vColour = vec4(aColour.rgb * max(dot(aNormal, uTowardsLight), 0.0), aColour.a);
    vUv = aUv;
})";

// A discarded fragment writes no depth either, so the clear corners of the disc image hide nothing
// drawn later behind them.
const char* kFs = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 oColour;
void main() {
    vec4 c = texture(uTexture, vUv) * vColour;
    if (c.a <= 0.0) discard;
    oColour = c;
})";

// The six faces of a block as two triangles each, normals as the runner's.
void Block(float x1, float y1, float z1, float x2, float y2, float z2, Vertex* out) {
    struct Face {
        float n[3];
        float c[4][3];
    };
    const Face faces[6] = {
        {{0, 0, -1}, {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}}},
        {{0, 0, 1}, {{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}}},
        {{0, 1, 0}, {{x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}}},
        {{1, 0, 0}, {{x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x2, y1, z1}}},
        {{0, -1, 0}, {{x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}}},
        {{-1, 0, 0}, {{x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}}},
    };
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Splits each face along the diagonal from corner 0 to corner 2. Six faces of six vertices
    // make 36, the room that out must have.
    const int order[6] = {1, 2, 0, 2, 3, 0};
    for (const Face& f : faces) {
        for (int k : order) {
            *out++ = {f.c[k][0], f.c[k][1],   f.c[k][2], f.n[0],  f.n[1],
                      f.n[2],    0xFFFFFFFFu, uv[k][0],  uv[k][1]};
        }
    }
}

// The game's scenes from the runner's generator, in the game's order.
std::vector<Vertex> Triangles(int count, uint32_t& seed) {
    std::vector<Vertex> v;
    v.reserve(size_t(count) * 3);
    for (int k = 0; k < count; ++k) {
        // Declarators are evaluated left to right, so x, y and z take three successive random
        // numbers in that order; as arguments of one call their order would not be fixed.
        auto x = float(BenchRandom(seed) * 600), y = float(BenchRandom(seed) * 440),
             z = float(BenchRandom(seed) * 40);
        v.push_back({x, y, z, 0, 0, 1, 0xFFFFFFFFu, 0, 0});
        v.push_back({x + 4, y, z, 0, 0, 1, 0xFFFFFFFFu, 1, 0});
        v.push_back({x, y + 4, z, 0, 0, 1, 0xFFFFFFFFu, 0, 1});
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    const int scene = argc > 1 ? std::atoi(argv[1]) : 0;
    const int count = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 30;
    RawGl gl;
    if (!gl.Open(true)) return 1;
    // Program leaves the new program in use, which the glUniform calls below need, as they act on
    // the current program.
    GLuint prog = gl.Program(kVs, kFs);
    // The game's camera; z from 0..1 to -1..1 for OpenGL.
    const double eye[3] = {320, 700, -400}, at[3] = {320, 240, 0}, up[3] = {0, 0, -1};
    // Row vectors: the new z is 2z - w with w unchanged, so a depth z/w of 0 becomes -1 and 1
    // stays 1. It must come last, after the projection.
    const qr::RMatrix fix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1}};
    const qr::RMatrix transform = qr::MatrixMultiply(
        qr::MatrixMultiply(
            qr::MatrixLookAtLH(eye, at, up),
            qr::MatrixPerspectiveFovLH(60 * 3.14159265358979 / 180, 640.0 / 480, 1, 4000)),
        fix);
    // GL_FALSE is right without a transpose: a row-major matrix for row vectors has the same
    // memory layout as a column-major one for column vectors.
    gl.UniformMatrix4fv(gl.GetUniformLocation(prog, "uTransform"), 1, GL_FALSE, transform.m);
    // The light travels (0.3, 0.5, -1): towards it, normalised.
    const float l = std::sqrt(0.09f + 0.25f + 1.0f);
    // The length is about 1.158, so a normal of (0, 0, 1) is lit at 1 / 1.158 = 0.86 and one of
    // (0, 0, -1) is clamped to 0.
    gl.Uniform3f(gl.GetUniformLocation(prog, "uTowardsLight"), -0.3f / l, -0.5f / l, 1.0f / l);
    const GLint offset = gl.GetUniformLocation(prog, "uOffset");
    GLuint vao = 0, vbo = 0, tex = 0;
    gl.GenVertexArrays(1, &vao);
    gl.BindVertexArray(vao);
    gl.GenBuffers(1, &vbo);
    // Must precede the VertexAttribPointer calls, which record the buffer bound at that moment.
    // Later BufferData calls replace the storage of this same buffer, so the attributes stay
    // valid.
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    auto at_ = [](size_t o) { return reinterpret_cast<void*>(o); };
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl.EnableVertexAttribArray(1);
    // GL_BGRA as the size is allowed for normalised bytes; 0xFFFFFFFF arrives in the shader as 1.0
    // in all four channels.
    gl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                           at_(offsetof(Vertex, colour)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at_(offsetof(Vertex, u)));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), at_(offsetof(Vertex, nx)));
    std::vector<uint8_t> image = BenchImage();
    gl.GenTextures(1, &tex);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_BGRA, GL_UNSIGNED_BYTE, image.data());
    // The default minifying filter wants mipmaps; with level 0 alone the texture would be
    // incomplete.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_DEPTH_TEST);
    // Equal depth passes: in scene 1 each copy overlaps the one before it in the same z plane.
    gl.DepthFunc(GL_LEQUAL);
    gl.Viewport(0, 0, 640, 480);
    uint32_t seed = 12345;
    std::vector<float> blocks;  // x, y, z of each block
    std::vector<Vertex> vertices;
    if (scene == 0) {
        // k % 3 picks the axis: x below 600, y below 440, z below 40.
        for (int k = 0; k < count * 3; ++k)
            blocks.push_back(float(BenchRandom(seed) * (k % 3 == 0 ? 600 : k % 3 == 1 ? 440 : 40)));
    } else {
        vertices = Triangles(count, seed);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)),
                      vertices.data(), GL_STATIC_DRAW);
    }
    auto frame = [&] {
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (scene == 0) {
            // Allocates in the warm-up frame; later frames keep the size and overwrite the
            // contents.
            vertices.resize(size_t(count) * 36);
            for (size_t i = 0; i < size_t(count); ++i) {
                const float* b = &blocks[i * 3];
                // Block i owns vertices i * 36 to i * 36 + 35. Its second z is 6 lower than its
                // first.
                Block(b[0], b[1], b[2], b[0] + 6, b[1] + 6, b[2] - 6, &vertices[i * 36]);
            }
            gl.Uniform3f(offset, 0, 0, 0);
            gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)),
                          vertices.data(), GL_STREAM_DRAW);
            gl.DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        } else {
            for (int i = 0; i < 20; ++i) {
                // Offsets run 0, 2, ... 38 along x, with no new upload of vertices.
                gl.Uniform3f(offset, float(i * 2), 0, 0);
                gl.DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
            }
        }
        SDL_GL_SwapWindow(gl.window);
    };
    uint8_t px[4];
    frame();
    // Reading a pixel back waits for the warm-up frame to finish, so its work stays outside the
    // timed span.
    gl.ReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, px);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    gl.ReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, px);  // waits for the last frame
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // The warm-up is not counted: 30 frames in 0.5 s print 60.00.
    std::printf("raw_gl_3d scene=%d count=%d frames=%d fps=%.2f\n", scene, count, frames,
                frames / took.count());
    gl.Close();
    return 0;
}
