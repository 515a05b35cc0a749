// The OpenGL 3.3 core entry points the device uses, loaded once through SDL:
// every call goes through this table (the 1.1 prototypes only lend their types).
#pragma once

#include <SDL_opengl.h>

namespace qr {

// Each row pairs a function pointer type with the OpenGL name less its "gl" prefix, and whoever
// expands the list passes a macro as X to say what a row becomes. A new entry point therefore
// needs just one row here. Where the header declares a prototype, decltype copies its type,
// calling convention included; it is never evaluated, so it does not make the program link against
// that function. The others use the PFN types of the OpenGL headers. Every row but the last must
// end in a backslash, and a // comment inside the list would swallow the rows after it.
#define QR_GL_FUNCTIONS(X)                                       \
    X(decltype(&::glGetString), GetString)                       \
    X(decltype(&::glGetIntegerv), GetIntegerv)                   \
    X(decltype(&::glGetError), GetError)                         \
    X(decltype(&::glEnable), Enable)                             \
    X(decltype(&::glDisable), Disable)                           \
    X(decltype(&::glViewport), Viewport)                         \
    X(decltype(&::glScissor), Scissor)                           \
    X(decltype(&::glClearColor), ClearColor)                     \
    X(decltype(&::glClearDepth), ClearDepth)                     \
    X(decltype(&::glClear), Clear)                               \
    X(decltype(&::glBlendFunc), BlendFunc)                       \
    X(decltype(&::glDepthFunc), DepthFunc)                       \
    X(decltype(&::glDepthMask), DepthMask)                       \
    X(decltype(&::glCullFace), CullFace)                         \
    X(decltype(&::glFrontFace), FrontFace)                       \
    X(decltype(&::glPixelStorei), PixelStorei)                   \
    X(decltype(&::glReadPixels), ReadPixels)                     \
    X(decltype(&::glGenTextures), GenTextures)                   \
    X(decltype(&::glDeleteTextures), DeleteTextures)             \
    X(decltype(&::glBindTexture), BindTexture)                   \
    X(decltype(&::glTexImage2D), TexImage2D)                     \
    X(decltype(&::glTexSubImage2D), TexSubImage2D)               \
    X(decltype(&::glTexParameteri), TexParameteri)               \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                         \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                   \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                         \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)             \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                     \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)           \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLVERTEXATTRIB3FPROC, VertexAttrib3f)                   \
    X(decltype(&::glDrawArrays), DrawArrays)                     \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLDELETESHADERPROC, DeleteShader)                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)           \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                             \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                             \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                           \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                           \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)               \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)               \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)           \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                 \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)       \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)   \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)               \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)         \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)               \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)         \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                 \
    X(PFNGLPROVOKINGVERTEXPROC, ProvokingVertex)                 \
    X(decltype(&::glFinish), Finish)

// Holds one pointer per row of the list, so gl.Clear(mask) stands for glClear(mask). All pointers
// start null, and calling one before LoadGlFunctions has filled it is a call through null; a false
// result means the table must not be used for drawing. Loading needs a current context, since the
// entry points are looked up for that one. The table keeps no OpenGL state: a call acts on
// whichever context is current on the calling thread, and copying the struct copies only
// addresses.
struct GlFunctions {
// Turns the row X(PFNGLUSEPROGRAMPROC, UseProgram) into the member "PFNGLUSEPROGRAMPROC UseProgram
// = nullptr;". The type has to be one that can stand wholly before the name, as a typedef or a
// decltype can; a pointer type spelled out as void (*)(int) would not compile here.
#define QR_GL_MEMBER(type, name) type name = nullptr;
    // Members are declared in the order of the rows. No semicolon follows because each expansion
    // brings its own. The helper macro is dropped straight afterwards so that it does not leak
    // into including files, while QR_GL_FUNCTIONS stays defined for further expansions.
    QR_GL_FUNCTIONS(QR_GL_MEMBER)
#undef QR_GL_MEMBER
};

/// Loads every entry point of the current context; false names the first missing one.
bool LoadGlFunctions(GlFunctions& gl, const char*& missing);

}  // namespace qr
