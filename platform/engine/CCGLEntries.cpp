#include "engine/CCGLEntries.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include "engine/CCLog.h"

namespace cocos2d {

namespace {

GLEntryTable& EntryTable() {
    static GLEntryTable table;
    return table;
}

uint32_t s_enabledAttribs = 0;

// Bytes of one pixel; 0 when the format or type is unknown.
int64_t PixelSize(uint32_t format, uint32_t type) {
    switch (type) {
        case GL_UNSIGNED_SHORT_5_6_5:
        case GL_UNSIGNED_SHORT_4_4_4_4:
        case GL_UNSIGNED_SHORT_5_5_5_1:
            return 2;
        case GL_UNSIGNED_INT_8_8_8_8:
        case GL_UNSIGNED_INT_8_8_8_8_REV:
        case GL_UNSIGNED_INT_2_10_10_10_REV:
        case GL_UNSIGNED_INT_24_8:
            return 4;
        default:
            break;
    }
    int64_t component = 0;
    switch (type) {
        case GL_UNSIGNED_BYTE:
        case GL_BYTE:
            component = 1;
            break;
        case GL_UNSIGNED_SHORT:
        case GL_SHORT:
        case GL_HALF_FLOAT:
            component = 2;
            break;
        case GL_UNSIGNED_INT:
        case GL_INT:
        case GL_FLOAT:
            component = 4;
            break;
        default:
            return 0;
    }
    switch (format) {
        case GL_ALPHA:
        case GL_LUMINANCE:
        case GL_RED:
        case GL_GREEN:
        case GL_BLUE:
        case GL_DEPTH_COMPONENT:
        case GL_STENCIL_INDEX:
            return component;
        case GL_LUMINANCE_ALPHA:
        case GL_RG:
            return 2 * component;
        case GL_RGB:
        case GL_BGR:
            return 3 * component;
        case GL_RGBA:
        case GL_BGRA:
            return 4 * component;
        default:
            return 0;
    }
}

int32_t Integer(uint32_t query) {
    GLint v = 0;
    glGetIntegerv(query, &v);
    return v;
}

}  // namespace

const GLEntryTable& ScriptGLEntries() { return EntryTable(); }

bool ResolveScriptGLEntries() {
    GLEntryTable& t = EntryTable();
    t = GLEntryTable();
    bool complete = true;
#define CC_GL_ENTRY_RESOLVE(name, result, params)                                                 \
    t.name = reinterpret_cast<result(*) params>(SDL_GL_GetProcAddress("gl" #name));               \
    if (t.name == nullptr && SDL_strcmp(#name, "ReleaseShaderCompiler") != 0) {                  \
        log("OpenGL: the driver offers no gl%s", #name);                                          \
        complete = false;                                                                         \
    }
    CC_GL_SCRIPT_ENTRIES(CC_GL_ENTRY_RESOLVE)
#undef CC_GL_ENTRY_RESOLVE
    t.complete = complete;
    s_enabledAttribs = 0;
    return complete;
}

void ForgetScriptGLEntries() {
    EntryTable() = GLEntryTable();
    s_enabledAttribs = 0;
}

int64_t ScriptGLPixelBytes(uint32_t format, uint32_t type, int32_t width, int32_t height, bool pack) {
    if (width < 0 || height < 0) return -1;
    const int64_t pixel = PixelSize(format, type);
    if (pixel == 0) return -1;
    if (width == 0 || height == 0) return 0;
    const int64_t alignment = Integer(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT);
    const int64_t rowLength = Integer(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH);
    const int64_t skipRows = Integer(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS);
    const int64_t skipPixels = Integer(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS);
    if (alignment <= 0 || rowLength < 0 || skipRows < 0 || skipPixels < 0) return -1;
    const int64_t row = (rowLength > 0 ? rowLength : width) * pixel;
    const int64_t stride = (row + alignment - 1) / alignment * alignment;
    return (skipRows + height - 1) * stride + (skipPixels + width) * pixel;
}

int ScriptGLUniformComponents(uint32_t type, bool* integer) {
    *integer = false;
    switch (type) {
        case GL_FLOAT: return 1;
        case GL_FLOAT_VEC2: return 2;
        case GL_FLOAT_VEC3: return 3;
        case GL_FLOAT_VEC4: return 4;
        case GL_FLOAT_MAT2: return 4;
        case GL_FLOAT_MAT3: return 9;
        case GL_FLOAT_MAT4: return 16;
        default: break;
    }
    *integer = true;
    switch (type) {
        case GL_INT: return 1;
        case GL_INT_VEC2: return 2;
        case GL_INT_VEC3: return 3;
        case GL_INT_VEC4: return 4;
        default: break;
    }
    *integer = false;
    return 0;
}

uint32_t ScriptGLBoundName(uint32_t bindingQuery) { return static_cast<uint32_t>(Integer(bindingQuery)); }

namespace GL {

void enableVertexAttribs(uint32_t flags) {
    const int32_t count = Integer(GL_MAX_VERTEX_ATTRIBS);
    if (count < 32) flags &= (1u << (count > 0 ? count : 0)) - 1u;
    for (uint32_t i = 0; i < 32; ++i) {
        const uint32_t bit = 1u << i;
        const bool want = (flags & bit) != 0;
        if (want == ((s_enabledAttribs & bit) != 0)) continue;
        if (want)
            glEnableVertexAttribArray(i);
        else
            glDisableVertexAttribArray(i);
    }
    s_enabledAttribs = flags;
}

void resetVertexAttribCache() { s_enabledAttribs = 0; }

}  // namespace GL

}  // namespace cocos2d
