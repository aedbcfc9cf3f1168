// The OpenGL ES 2 entry points the GL renderer calls, looked up through SDL at context creation so
// one build runs on GLES 2 and on desktop GL 2.1 alike. Internal to the render back end.
#pragma once
// Defines a table of OpenGL function pointers from a single list, so the renderer calls through
// the table and needs no GL library at link time. Each list entry gives a name, a return type and
// a parenthesised parameter list, and the macro passed in as X decides what the entry becomes,
// here a null pointer member. The table must be loaded while a context is current, before any call
// goes through it. Prototypes are switched off ahead of the SDL header, because the GL header it
// brings in reads that switch and would otherwise declare functions that need linking.
#define GL_GLES_PROTOTYPES 0
#include <SDL_opengles2.h>

#include <string>

namespace ww::gl {

// name, return type, parameters
#define WW_GL_FUNCTIONS(X)                                                                                      \
    X(ActiveTexture, void, (GLenum))                                                                           \
    X(AttachShader, void, (GLuint, GLuint))                                                                    \
    X(BindAttribLocation, void, (GLuint, GLuint, const GLchar*))                                               \
    X(BindBuffer, void, (GLenum, GLuint))                                                                      \
    X(BindFramebuffer, void, (GLenum, GLuint))                                                                 \
    X(BindTexture, void, (GLenum, GLuint))                                                                     \
    X(BlendFuncSeparate, void, (GLenum, GLenum, GLenum, GLenum))                                               \
    X(BufferData, void, (GLenum, GLsizeiptr, const void*, GLenum))                                             \
    X(BufferSubData, void, (GLenum, GLintptr, GLsizeiptr, const void*))                                        \
    X(CheckFramebufferStatus, GLenum, (GLenum))                                                                \
    X(Clear, void, (GLbitfield))                                                                               \
    X(ClearColor, void, (GLfloat, GLfloat, GLfloat, GLfloat))                                                  \
    X(CompileShader, void, (GLuint))                                                                           \
    X(CreateProgram, GLuint, (void))                                                                           \
    X(CreateShader, GLuint, (GLenum))                                                                          \
    X(DeleteBuffers, void, (GLsizei, const GLuint*))                                                           \
    X(DeleteFramebuffers, void, (GLsizei, const GLuint*))                                                      \
    X(DeleteProgram, void, (GLuint))                                                                           \
    X(DeleteShader, void, (GLuint))                                                                            \
    X(DeleteTextures, void, (GLsizei, const GLuint*))                                                          \
    X(Disable, void, (GLenum))                                                                                 \
    X(DrawArrays, void, (GLenum, GLint, GLsizei))                                                              \
    X(DrawElements, void, (GLenum, GLsizei, GLenum, const void*))                                              \
    X(Enable, void, (GLenum))                                                                                  \
    X(DisableVertexAttribArray, void, (GLuint))                                                                \
    X(EnableVertexAttribArray, void, (GLuint))                                                                 \
    X(Finish, void, (void))                                                                                    \
    X(Flush, void, (void))                                                                                     \
    X(FramebufferTexture2D, void, (GLenum, GLenum, GLenum, GLuint, GLint))                                     \
    X(GenBuffers, void, (GLsizei, GLuint*))                                                                    \
    X(GenFramebuffers, void, (GLsizei, GLuint*))                                                               \
    X(GenTextures, void, (GLsizei, GLuint*))                                                                   \
    X(GetError, GLenum, (void))                                                                                \
    X(GetFloatv, void, (GLenum, GLfloat*))                                                                     \
    X(GetIntegerv, void, (GLenum, GLint*))                                                                     \
    X(GetProgramInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                                           \
    X(GetProgramiv, void, (GLuint, GLenum, GLint*))                                                            \
    X(GetShaderInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                                            \
    X(GetShaderiv, void, (GLuint, GLenum, GLint*))                                                             \
    X(GetString, const GLubyte*, (GLenum))                                                                     \
    X(GetUniformLocation, GLint, (GLuint, const GLchar*))                                                      \
    X(LinkProgram, void, (GLuint))                                                                             \
    X(PixelStorei, void, (GLenum, GLint))                                                                      \
    X(ReadPixels, void, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                               \
    X(Scissor, void, (GLint, GLint, GLsizei, GLsizei))                                                         \
    X(ShaderSource, void, (GLuint, GLsizei, const GLchar* const*, const GLint*))                               \
    X(TexImage2D, void, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))          \
    X(TexParameteri, void, (GLenum, GLenum, GLint))                                                            \
    X(TexSubImage2D, void, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))       \
    X(Uniform1i, void, (GLint, GLint))                                                                         \
    X(Uniform2f, void, (GLint, GLfloat, GLfloat))                                                              \
    X(Uniform4f, void, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                                            \
    X(UseProgram, void, (GLuint))                                                                              \
    X(VertexAttribPointer, void, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                     \
    X(Viewport, void, (GLint, GLint, GLsizei, GLsizei))

// Entries are named as in GL but without the gl prefix, so a call through an object named gl reads
// gl.DrawArrays where plain C would have glDrawArrays. The pointers start null, and using one
// before a successful load is a call through null. Addresses belong to the context that was
// current at the load; on some platforms another context may have different ones, so a new context
// calls for a new load. Signatures in the list must match GL exactly, since a looked-up address
// carries no type for the compiler to check.
struct Api {
// The parameter list brings its own parentheses, so it travels as one macro argument and its
// commas do not split it. The entry for BindBuffer becomes void(GL_APIENTRY* BindBuffer)(GLenum,
// GLuint) = nullptr; with the semicolon supplied here, as the list puts nothing between entries.
// GL_APIENTRY is the calling convention of GL on the platform: without it, calls would upset the
// stack where it differs from the compiler's default, as on 32-bit Windows.
#define WW_GL_MEMBER(name, ret, args) ret(GL_APIENTRY* name) args = nullptr;
    // Every entry of the list turns into one member, so a function the renderer newly needs is
    // added to the list and not here. Expanding the same list with another macro visits the same
    // functions in the same order, which keeps code built that way in step with the table. The
    // helper macro is undefined right after, so it does not leak into files that include this
    // header.
    WW_GL_FUNCTIONS(WW_GL_MEMBER)
#undef WW_GL_MEMBER
    // Looks every entry point up in the current context; false, naming the first one missing.
    bool load(std::string* why);
};

}  // namespace ww::gl
