// The plain SDL2 + OpenGL 3.3 programs that stand for the machine's limit:
// their OpenGL entry points, a hidden 640 x 480 window on the offscreen
// driver, and one program from two shader texts.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

// clang-format off
#define RAW_GL(X) \
    X(PFNGLGENBUFFERSPROC, GenBuffers) \
    X(PFNGLBINDBUFFERPROC, BindBuffer) \
    X(PFNGLBUFFERDATAPROC, BufferData) \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) \
    X(PFNGLCREATESHADERPROC, CreateShader) \
    X(PFNGLSHADERSOURCEPROC, ShaderSource) \
    X(PFNGLCOMPILESHADERPROC, CompileShader) \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) \
    X(PFNGLATTACHSHADERPROC, AttachShader) \
    X(PFNGLLINKPROGRAMPROC, LinkProgram) \
    X(PFNGLUSEPROGRAMPROC, UseProgram) \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) \
    X(PFNGLUNIFORM2FPROC, Uniform2f) \
    X(PFNGLUNIFORM3FPROC, Uniform3f) \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) \
    X(decltype(&::glGenTextures), GenTextures) \
    X(decltype(&::glBindTexture), BindTexture) \
    X(decltype(&::glTexImage2D), TexImage2D) \
    X(decltype(&::glTexParameteri), TexParameteri) \
    X(decltype(&::glEnable), Enable) \
    X(decltype(&::glDepthFunc), DepthFunc) \
    X(decltype(&::glBlendFunc), BlendFunc) \
    X(decltype(&::glClear), Clear) \
    X(decltype(&::glClearColor), ClearColor) \
    X(decltype(&::glDrawArrays), DrawArrays) \
    X(decltype(&::glReadPixels), ReadPixels) \
    X(decltype(&::glViewport), Viewport)
// clang-format on

struct RawGl {
// Turns each row of RAW_GL into a function pointer member, null until Open fills it. A function
// added to the list is thereby declared and loaded.
#define RAW_MEMBER(type, name) type name = nullptr;
    RAW_GL(RAW_MEMBER)
#undef RAW_MEMBER
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    /// The window, its context (with a depth buffer when asked) and the entry points.
    bool Open(bool depth) {
        // Must come before SDL_Init, which chooses the video driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        // The attributes act on windows and contexts created after them, so they are set before
        // both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        if (depth) SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // A new context also becomes current on this thread, as the lookups below and later OpenGL
        // calls need. Without a window none is tried, and the test below covers both failures.
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context) return false;
// The member name is the OpenGL name without its prefix: GenBuffers is looked up as
// "glGenBuffers".
#define RAW_LOAD(type, name) name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
        RAW_GL(RAW_LOAD)
#undef RAW_LOAD
        return true;
    }

    /// Compiles, links and uses the program.
    GLuint Program(const char* vertex, const char* fragment) {
        // Needs the entry points and the current context, so Open must have succeeded first.
        GLuint vs = CreateShader(GL_VERTEX_SHADER), fs = CreateShader(GL_FRAGMENT_SHADER);
        // The null length array means that each text ends at its terminating zero.
        ShaderSource(vs, 1, &vertex, nullptr);
        ShaderSource(fs, 1, &fragment, nullptr);
        CompileShader(vs);
        CompileShader(fs);
        GLuint prog = CreateProgram();
        AttachShader(prog, vs);
        AttachShader(prog, fs);
        LinkProgram(prog);
        // The program stays in use after the return, so the caller can set uniforms at once.
        UseProgram(prog);
        return prog;
    }

    void Close() {
        // Undoes Open in reverse: the context goes before its window, and SDL last. The loaded
        // pointers must not be called afterwards.
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
};
