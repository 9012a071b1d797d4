// The OpenGL entry points scripts reach (the "gl" table), resolved from the
// driver when the context is made. Fixed-width types only, so that code above
// the engine calls OpenGL without including a GL header. An entry the driver
// does not offer stays null; callers test it before the call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cocos2d {

// X(name, result, parameters): name is the OpenGL name without "gl".
#define CC_GL_SCRIPT_ENTRIES(X)                                                                                     \
    X(GetString, const uint8_t*, (uint32_t))                                                                        \
    X(GetIntegerv, void, (uint32_t, int32_t*))                                                                      \
    X(ActiveTexture, void, (uint32_t))                                                                              \
    X(AttachShader, void, (uint32_t, uint32_t))                                                                     \
    X(BindAttribLocation, void, (uint32_t, uint32_t, const char*))                                                  \
    X(BindBuffer, void, (uint32_t, uint32_t))                                                                       \
    X(BindFramebuffer, void, (uint32_t, uint32_t))                                                                  \
    X(BindRenderbuffer, void, (uint32_t, uint32_t))                                                                 \
    X(BindTexture, void, (uint32_t, uint32_t))                                                                      \
    X(BlendColor, void, (float, float, float, float))                                                               \
    X(BlendEquation, void, (uint32_t))                                                                              \
    X(BlendEquationSeparate, void, (uint32_t, uint32_t))                                                            \
    X(BlendFunc, void, (uint32_t, uint32_t))                                                                        \
    X(BlendFuncSeparate, void, (uint32_t, uint32_t, uint32_t, uint32_t))                                            \
    X(BufferData, void, (uint32_t, intptr_t, const void*, uint32_t))                                                \
    X(BufferSubData, void, (uint32_t, intptr_t, intptr_t, const void*))                                             \
    X(CheckFramebufferStatus, uint32_t, (uint32_t))                                                                 \
    X(Clear, void, (uint32_t))                                                                                      \
    X(ClearColor, void, (float, float, float, float))                                                               \
    X(ClearDepth, void, (double))                                                                                   \
    X(ClearStencil, void, (int32_t))                                                                                \
    X(ColorMask, void, (uint8_t, uint8_t, uint8_t, uint8_t))                                                        \
    X(CompileShader, void, (uint32_t))                                                                              \
    X(CompressedTexImage2D, void, (uint32_t, int32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, const void*))   \
    X(CompressedTexSubImage2D, void,                                                                                \
      (uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t, const void*))                      \
    X(CopyTexImage2D, void, (uint32_t, int32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t))             \
    X(CopyTexSubImage2D, void, (uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t))           \
    X(CreateProgram, uint32_t, ())                                                                                  \
    X(CreateShader, uint32_t, (uint32_t))                                                                           \
    X(CullFace, void, (uint32_t))                                                                                   \
    X(DeleteBuffers, void, (int32_t, const uint32_t*))                                                              \
    X(DeleteFramebuffers, void, (int32_t, const uint32_t*))                                                         \
    X(DeleteProgram, void, (uint32_t))                                                                              \
    X(DeleteRenderbuffers, void, (int32_t, const uint32_t*))                                                        \
    X(DeleteShader, void, (uint32_t))                                                                               \
    X(DeleteTextures, void, (int32_t, const uint32_t*))                                                             \
    X(DepthFunc, void, (uint32_t))                                                                                  \
    X(DepthMask, void, (uint8_t))                                                                                   \
    X(DepthRange, void, (double, double))                                                                           \
    X(DetachShader, void, (uint32_t, uint32_t))                                                                     \
    X(Disable, void, (uint32_t))                                                                                    \
    X(DisableVertexAttribArray, void, (uint32_t))                                                                   \
    X(DrawArrays, void, (uint32_t, int32_t, int32_t))                                                               \
    X(DrawElements, void, (uint32_t, int32_t, uint32_t, const void*))                                               \
    X(Enable, void, (uint32_t))                                                                                     \
    X(EnableVertexAttribArray, void, (uint32_t))                                                                    \
    X(Finish, void, ())                                                                                             \
    X(Flush, void, ())                                                                                              \
    X(FramebufferRenderbuffer, void, (uint32_t, uint32_t, uint32_t, uint32_t))                                      \
    X(FramebufferTexture2D, void, (uint32_t, uint32_t, uint32_t, uint32_t, int32_t))                                \
    X(FrontFace, void, (uint32_t))                                                                                  \
    X(GenBuffers, void, (int32_t, uint32_t*))                                                                       \
    X(GenFramebuffers, void, (int32_t, uint32_t*))                                                                  \
    X(GenRenderbuffers, void, (int32_t, uint32_t*))                                                                 \
    X(GenTextures, void, (int32_t, uint32_t*))                                                                      \
    X(GenerateMipmap, void, (uint32_t))                                                                             \
    X(GetActiveAttrib, void, (uint32_t, uint32_t, int32_t, int32_t*, int32_t*, uint32_t*, char*))                   \
    X(GetActiveUniform, void, (uint32_t, uint32_t, int32_t, int32_t*, int32_t*, uint32_t*, char*))                  \
    X(GetAttachedShaders, void, (uint32_t, int32_t, int32_t*, uint32_t*))                                           \
    X(GetAttribLocation, int32_t, (uint32_t, const char*))                                                          \
    X(GetError, uint32_t, ())                                                                                       \
    X(GetProgramInfoLog, void, (uint32_t, int32_t, int32_t*, char*))                                                \
    X(GetProgramiv, void, (uint32_t, uint32_t, int32_t*))                                                           \
    X(GetShaderInfoLog, void, (uint32_t, int32_t, int32_t*, char*))                                                 \
    X(GetShaderSource, void, (uint32_t, int32_t, int32_t*, char*))                                                  \
    X(GetShaderiv, void, (uint32_t, uint32_t, int32_t*))                                                            \
    X(GetTexParameterfv, void, (uint32_t, uint32_t, float*))                                                        \
    X(GetUniformLocation, int32_t, (uint32_t, const char*))                                                         \
    X(GetUniformfv, void, (uint32_t, int32_t, float*))                                                              \
    X(GetUniformiv, void, (uint32_t, int32_t, int32_t*))                                                            \
    X(GetVertexAttribiv, void, (uint32_t, uint32_t, int32_t*))                                                      \
    X(Hint, void, (uint32_t, uint32_t))                                                                             \
    X(IsBuffer, uint8_t, (uint32_t))                                                                                \
    X(IsEnabled, uint8_t, (uint32_t))                                                                               \
    X(IsFramebuffer, uint8_t, (uint32_t))                                                                           \
    X(IsProgram, uint8_t, (uint32_t))                                                                               \
    X(IsRenderbuffer, uint8_t, (uint32_t))                                                                          \
    X(IsShader, uint8_t, (uint32_t))                                                                                \
    X(IsTexture, uint8_t, (uint32_t))                                                                               \
    X(LineWidth, void, (float))                                                                                     \
    X(LinkProgram, void, (uint32_t))                                                                                \
    X(PixelStorei, void, (uint32_t, int32_t))                                                                       \
    X(PolygonOffset, void, (float, float))                                                                          \
    X(ReadPixels, void, (int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, void*))                            \
    X(ReleaseShaderCompiler, void, ())                                                                              \
    X(RenderbufferStorage, void, (uint32_t, uint32_t, int32_t, int32_t))                                            \
    X(SampleCoverage, void, (float, uint8_t))                                                                       \
    X(Scissor, void, (int32_t, int32_t, int32_t, int32_t))                                                          \
    X(ShaderSource, void, (uint32_t, int32_t, const char* const*, const int32_t*))                                  \
    X(StencilFunc, void, (uint32_t, int32_t, uint32_t))                                                             \
    X(StencilFuncSeparate, void, (uint32_t, uint32_t, int32_t, uint32_t))                                           \
    X(StencilMask, void, (uint32_t))                                                                                \
    X(StencilMaskSeparate, void, (uint32_t, uint32_t))                                                              \
    X(StencilOp, void, (uint32_t, uint32_t, uint32_t))                                                              \
    X(StencilOpSeparate, void, (uint32_t, uint32_t, uint32_t, uint32_t))                                            \
    X(TexImage2D, void, (uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, const void*))   \
    X(TexParameterf, void, (uint32_t, uint32_t, float))                                                             \
    X(TexParameteri, void, (uint32_t, uint32_t, int32_t))                                                           \
    X(TexSubImage2D, void,                                                                                          \
      (uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, const void*))                     \
    X(Uniform1f, void, (int32_t, float))                                                                            \
    X(Uniform1fv, void, (int32_t, int32_t, const float*))                                                           \
    X(Uniform1i, void, (int32_t, int32_t))                                                                          \
    X(Uniform1iv, void, (int32_t, int32_t, const int32_t*))                                                         \
    X(Uniform2f, void, (int32_t, float, float))                                                                     \
    X(Uniform2fv, void, (int32_t, int32_t, const float*))                                                           \
    X(Uniform2i, void, (int32_t, int32_t, int32_t))                                                                 \
    X(Uniform2iv, void, (int32_t, int32_t, const int32_t*))                                                         \
    X(Uniform3f, void, (int32_t, float, float, float))                                                              \
    X(Uniform3fv, void, (int32_t, int32_t, const float*))                                                           \
    X(Uniform3i, void, (int32_t, int32_t, int32_t, int32_t))                                                        \
    X(Uniform3iv, void, (int32_t, int32_t, const int32_t*))                                                         \
    X(Uniform4f, void, (int32_t, float, float, float, float))                                                       \
    X(Uniform4fv, void, (int32_t, int32_t, const float*))                                                           \
    X(Uniform4i, void, (int32_t, int32_t, int32_t, int32_t, int32_t))                                               \
    X(Uniform4iv, void, (int32_t, int32_t, const int32_t*))                                                         \
    X(UniformMatrix2fv, void, (int32_t, int32_t, uint8_t, const float*))                                            \
    X(UniformMatrix3fv, void, (int32_t, int32_t, uint8_t, const float*))                                            \
    X(UniformMatrix4fv, void, (int32_t, int32_t, uint8_t, const float*))                                            \
    X(UseProgram, void, (uint32_t))                                                                                 \
    X(ValidateProgram, void, (uint32_t))                                                                            \
    X(VertexAttrib1f, void, (uint32_t, float))                                                                      \
    X(VertexAttrib1fv, void, (uint32_t, const float*))                                                              \
    X(VertexAttrib2f, void, (uint32_t, float, float))                                                               \
    X(VertexAttrib2fv, void, (uint32_t, const float*))                                                              \
    X(VertexAttrib3f, void, (uint32_t, float, float, float))                                                        \
    X(VertexAttrib3fv, void, (uint32_t, const float*))                                                              \
    X(VertexAttrib4f, void, (uint32_t, float, float, float, float))                                                 \
    X(VertexAttrib4fv, void, (uint32_t, const float*))                                                              \
    X(VertexAttribPointer, void, (uint32_t, int32_t, uint32_t, uint8_t, int32_t, const void*))                      \
    X(Viewport, void, (int32_t, int32_t, int32_t, int32_t))

// One function pointer for each entry of the list above, named without the "gl" prefix: the member
// Clear holds glClear. Each starts as null, so a default-constructed table is the empty state, and
// assigning one over an old table is enough to drop all its pointers. It is a plain value that
// owns nothing; a copy keeps its pointers even after the shared table is emptied, so read entries
// through ScriptGLEntries and do not keep copies across a change of context.
struct GLEntryTable {
// Turns a list entry into a member declaration: X(Clear, void, (uint32_t)) becomes void(*Clear)
// (uint32_t) = nullptr. The parameter list carries its own parentheses in the list, which lets its
// commas pass through as a single macro argument and makes it fit directly behind the pointer
// name.
#define CC_GL_ENTRY_FIELD(name, result, params) result(*name) params = nullptr;
    // ResolveScriptGLEntries walks the same list to fill these members, so a new line in the list
    // adds both the member and its lookup, and the two cannot drift apart. The types in the list
    // need care: the looked-up address is cast to whatever signature stands there, so the compiler
    // does not notice a wrong width or a missing parameter, and the call would pass its arguments
    // wrongly. Use the fixed-width type that matches OpenGL's own, such as uint32_t for GLenum,
    // uint8_t for GLboolean and intptr_t for GLsizeiptr.
    CC_GL_SCRIPT_ENTRIES(CC_GL_ENTRY_FIELD)
#undef CC_GL_ENTRY_FIELD
    // True once every entry but ReleaseShaderCompiler was found.
    bool complete = false;
};

// The table of the current context (all null before the first context).
const GLEntryTable& ScriptGLEntries();
// Resolves the table with the context current; GLViewImpl calls it when it
// makes its context. The ES-only calls are mapped on the desktop ones
// (glClearDepthf on glClearDepth, glDepthRangef on glDepthRange);
// glReleaseShaderCompiler stays null where the driver lacks it.
bool ResolveScriptGLEntries();
// Empties the table (the context went).
void ForgetScriptGLEntries();

// Byte sizes of what OpenGL reads or writes for a pixel rectangle, with the
// current pack (glReadPixels) or unpack (texture uploads) store settings:
// alignment, row length and skipped rows and pixels. -1 for a format or type
// the check does not know (the caller then refuses the call).
int64_t ScriptGLPixelBytes(uint32_t format, uint32_t type, int32_t width, int32_t height, bool pack);
// Components of a uniform type (GL_FLOAT .. GL_FLOAT_MAT4, GL_INT ..
// GL_INT_VEC4) and whether they are integers; 0 for the other types.
int ScriptGLUniformComponents(uint32_t type, bool* integer);
// A bound buffer of the target's binding query (GL_ARRAY_BUFFER_BINDING...).
uint32_t ScriptGLBoundName(uint32_t bindingQuery);
// Whether every enabled vertex attribute's buffer holds `vertices` vertices from
// its offset on (stride, components and type as set). False for an enabled
// attribute without a buffer and for sizes that overflow.
bool ScriptGLAttributesCover(int64_t vertices);
// The highest of `count` indices of `type` (GL_UNSIGNED_BYTE/SHORT/INT) in the
// bound element buffer from its start; -1 when the buffer is shorter than that.
int64_t ScriptGLHighestElement(int32_t count, uint32_t type);

namespace GL {
// Enables the vertex attributes whose bits are set (bit i = attribute i) and
// disables the ones an earlier call enabled that are not set any more.
void enableVertexAttribs(uint32_t flags);
// Forgets what the cache knows (after code that enabled attributes itself).
void resetVertexAttribCache();
}  // namespace GL

}  // namespace cocos2d
