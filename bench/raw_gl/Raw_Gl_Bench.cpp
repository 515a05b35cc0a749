// The machine's limit for the sprite benchmark: a plain SDL2 + OpenGL 3.3
// program that computes the same quads, puts them in one buffer per frame and
// draws them with one call, headless like the runner.
#include <chrono>
#include <cmath>
#include <numbers>

#include "bench/draw/Bench_Sprites.h"
#include "bench/raw_gl/Raw_Gl.h"

namespace {

// Attribute 0 is bound at offset 0 and reads three floats, so x, y and z must stay first and
// adjacent; v must likewise follow u. Colour and u are located with offsetof.
struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Maps pixels to clip space with y pointing down: with uScale.x = 2/640, x = 0 gives -1 and x =
// 640 gives 1, while y = 0 lands on the top edge. The vertex's own z is ignored in favour of 0.5.
const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform vec2 uScale;
out vec4 vColour;
out vec2 vUv;
void main() {
    gl_Position = vec4(aPos.x * uScale.x - 1.0, 1.0 - aPos.y * uScale.y, 0.5, 1.0);
    vColour = aColour;
    vUv = aUv;
})";

const char* kFs = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 oColour;
void main() { oColour = texture(uTexture, vUv) * vColour; })";

// The corners of one sprite turned about its origin, as two triangles.
void Quad(const BenchSprite& s, Vertex* out) {
    double a = s.angle * std::numbers::pi / 180, sn = std::sin(a), cs = std::cos(a);
    // The half pixel is subtracted after scaling, so it doesn't grow with the sprite: scale 1
    // spans -16.5 to 15.5, scale 2 spans -32.5 to 31.5.
    double dx1 = -s.xscale * 16 - 0.5, dy1 = -s.yscale * 16 - 0.5;
    double dx2 = 32 * s.xscale + dx1, dy2 = 32 * s.yscale + dy1;
    const double dx[4] = {dx1, dx2, dx2, dx1}, dy[4] = {dy1, dy1, dy2, dy2};
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    auto c = uint32_t(s.colour);
    // Swaps the low and third bytes and forces full alpha: 0x0000FF becomes 0xFFFF0000. On a
    // little-endian machine the bytes then lie in memory as blue, green, red, alpha, the order the
    // GL_BGRA attribute expects.
    uint32_t argb = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    Vertex q[4];
    for (int i = 0; i < 4; ++i) {
        // Since y grows downwards, a positive angle turns counter-clockwise on screen: at 90
        // degrees the offset (1, 0) becomes (0, -1), straight up.
        q[i] = {float(s.x + dx[i] * cs + dy[i] * sn),
                float(s.y - dx[i] * sn + dy[i] * cs),
                0,
                argb,
                u[i],
                v[i]};
    }
    // Both triangles share the diagonal from corner 0 to corner 2. The caller must provide room
    // for six vertices.
    out[0] = q[0];
    out[1] = q[1];
    out[2] = q[2];
    out[3] = q[0];
    out[4] = q[2];
    out[5] = q[3];
}

}  // namespace

int main(int argc, char** argv) {
    BenchOptions o = ParseBenchOptions(argc, argv);
    RawGl gl;
    if (!gl.Open(false)) return 1;
    GLuint prog = gl.Program(kVs, kFs);
    gl.Uniform2f(gl.GetUniformLocation(prog, "uScale"), 2.0f / 640, 2.0f / 480);
    GLuint vao = 0, vbo = 0, tex = 0;
    gl.GenVertexArrays(1, &vao);
    gl.BindVertexArray(vao);
    gl.GenBuffers(1, &vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl.EnableVertexAttribArray(1);
    // OpenGL accepts GL_BGRA as a size only with normalised data; normalising also turns byte 255
    // into 1.0 for the shader.
    gl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                           reinterpret_cast<void*>(offsetof(Vertex, colour)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<void*>(offsetof(Vertex, u)));
    std::vector<uint8_t> image = BenchImage();
    gl.GenTextures(1, &tex);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_BGRA, GL_UNSIGNED_BYTE, image.data());
    // The default minifying filter needs mipmaps, and only level 0 is uploaded, so without this
    // line the texture would be incomplete.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Viewport(0, 0, 640, 480);
    std::vector<BenchSprite> sprites;
    std::vector<Vertex> vertices;
    uint32_t seed = 12345;
    MakeBenchSprites(sprites, o.count, o.outside, seed);
    auto frame = [&] {
        vertices.resize(sprites.size() * 6);
        for (size_t i = 0; i < sprites.size(); ++i) Quad(sprites[i], &vertices[i * 6]);
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        // Respecifying the whole store each frame lets the driver hand out fresh memory instead of
        // waiting for the previous draw to finish with it.
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)),
                      vertices.data(), GL_STREAM_DRAW);
        gl.DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        SDL_GL_SwapWindow(gl.window);
    };
    uint8_t px[4];
    // One untimed frame sizes the vertex vector and the buffer; reading a pixel back then makes
    // the GPU finish it before the clock starts.
    frame();
    gl.ReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, px);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < o.frames; ++i) frame();
    gl.ReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, px);  // waits for the last frame
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    PrintBenchResult("raw_gl", o, took.count());
    gl.Close();
    return 0;
}
