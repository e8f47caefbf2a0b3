/*
 * One macro list generates both a struct of function pointers and the loader that fills it, so a
 * member and its lookup cannot drift apart. The scene renderer's init calls load() before it
 * builds any shader, mesh or texture, and gives up with an error if a name comes back. Until
 * load() has succeeded a pointer may still be null, and calling through it is undefined. The
 * renderer's destructor relies on those null defaults: a null DeleteBuffers tells it there is
 * nothing to free.
 */
#pragma once
// The GL 2.0+ entry points the 3D pass uses, fetched at start-up through
// the context (OpenGL 1.1 calls link directly).

#include <SDL_opengl.h>

namespace rw {

// To use another entry point, add one X(type, name) row here, with a backslash on every row but
// the last. The name goes without its gl prefix, because the loader puts it back: CreateShader is
// looked up as "glCreateShader".
#define RW_GL_FUNCTIONS(X)                                                  \
    X(PFNGLCREATESHADERPROC, CreateShader)                                  \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                  \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                    \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                          \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                  \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                  \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                    \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                  \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                        \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                      \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                      \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                          \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                          \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                        \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                        \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                        \
    X(PFNGLUNIFORM2IPROC, Uniform2i)                                        \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                        \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                        \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                            \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                            \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                      \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                      \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                      \
    X(PFNGLBUFFERDATAPROC, BufferData)                                      \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)            \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                    \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                        \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                              \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                            \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                            \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                      \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                  \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)            \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)              \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                          \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                          \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                    \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

struct GlFunctions {
// Gives each row a null pointer member: X(PFNGLUSEPROGRAMPROC, UseProgram) becomes
// PFNGLUSEPROGRAMPROC UseProgram = nullptr;
#define RW_GL_MEMBER(type, name) type name = nullptr;
    RW_GL_FUNCTIONS(RW_GL_MEMBER)
#undef RW_GL_MEMBER

    // Fetches every entry point; returns "" or the name of the missing one.
    const char* load(void* (*getProc)(const char*)) {
// The return leaves load() itself, not just the macro. What it returns is a string literal, so the
// caller may keep the pointer for as long as it likes.
#define RW_GL_LOAD(type, name)                                 \
    name = reinterpret_cast<type>(getProc("gl" #name));        \
    if (!name) return "gl" #name;
        // Lookups run in list order and stop at the first failure: the members before it stay set,
        // those after it stay null.
        RW_GL_FUNCTIONS(RW_GL_LOAD)
#undef RW_GL_LOAD
        return "";
    }
};

}  // namespace rw
