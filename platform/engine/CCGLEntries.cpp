/*
 * Fills the table of OpenGL functions that scripts call, and measures how much memory a script's
 * OpenGL call would touch so that it can be refused beforehand. One table and one bit mask of
 * enabled vertex attributes are shared by the whole file; resolving and forgetting reset both
 * together, because both describe a single context. The size checks keep no state of their own:
 * they ask OpenGL for the current bindings and settings each time, so they need the context
 * current and hold only until those settings change. They call OpenGL directly and not through the
 * table.
 */
#include "engine/CCGLEntries.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include "engine/CCLog.h"

namespace cocos2d {

namespace {

// A function-local static is built on first use, so the table exists, with null entries, even when
// other static initialisers ask for it. Resolving and forgetting assign into this same object, so
// references to it stay valid.
GLEntryTable& EntryTable() {
    static GLEntryTable table;
    return table;
}

// Bit i is set while enableVertexAttribs has attribute i switched on. It mirrors OpenGL state
// without querying it, so attributes switched by other code are not seen here.
uint32_t s_enabledAttribs = 0;

// Bytes of one pixel; 0 when the format or type is unknown.
int64_t PixelSize(uint32_t format, uint32_t type) {
    // Packed types hold a whole pixel in one value, so the type alone gives the size and the
    // format is not looked at.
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
    // For the other types the size is bytes per component times components in the format: GL_RGB
    // with GL_UNSIGNED_BYTE is 3 * 1 = 3, GL_RGBA with GL_FLOAT is 4 * 4 = 16.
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
            // An unknown type gives 0, as an unknown format does below; ScriptGLPixelBytes turns
            // both into -1.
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
    // Starts at 0 because OpenGL leaves the variable untouched when it rejects a query, and the
    // result would otherwise be indeterminate.
    GLint v = 0;
    glGetIntegerv(query, &v);
    return v;
}

}  // namespace

// The reference stays valid for the life of the program, but the pointers behind it change with
// the context. A function pointer copied out of it must not be kept across ForgetScriptGLEntries
// or a new resolve.
const GLEntryTable& ScriptGLEntries() { return EntryTable(); }

// Runs through the whole list even after a miss, so that the log names every absent entry and not
// just the first. The return value equals the table's complete flag; entries that were found stay
// usable when it is false.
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
    // Expands to one lookup per list entry: the entry Clear asks the driver for "glClear" and
    // stores the result in t.Clear. A missing ReleaseShaderCompiler is neither logged nor counted.
    CC_GL_SCRIPT_ENTRIES(CC_GL_ENTRY_RESOLVE)
#undef CC_GL_ENTRY_RESOLVE
    t.complete = complete;
    // A new context starts with its vertex attribute arrays disabled, so bits kept from the
    // previous one would make enableVertexAttribs skip enables that are needed.
    s_enabledAttribs = 0;
    return complete;
}

// Clears the attribute mask along with the table, since both belong to the context that went;
// ScriptGLEntries gives null entries until the next resolve.
void ForgetScriptGLEntries() {
    EntryTable() = GLEntryTable();
    s_enabledAttribs = 0;
}

// Counts from the start of the caller's memory to the end of the last pixel touched, so skipped
// rows and pixels are included. An example: 3 by 2 pixels of GL_RGB bytes with alignment 4 and
// nothing skipped make a row of 9 bytes, a stride of 12, and 12 + 9 = 21 bytes in total.
int64_t ScriptGLPixelBytes(uint32_t format, uint32_t type, int32_t width, int32_t height, bool pack) {
    if (width < 0 || height < 0) return -1;
    // The format is checked before the empty case, so an unknown format is refused with -1 even
    // for a rectangle of no pixels.
    const int64_t pixel = PixelSize(format, type);
    if (pixel == 0) return -1;
    // An empty rectangle touches no memory, whatever the skip settings say. Without this return, a
    // height of 0 would give a row count of -1 below.
    if (width == 0 || height == 0) return 0;
    // Pack and unpack settings are separate in OpenGL; taking the wrong set would measure a read
    // with the layout of an upload.
    const int64_t alignment = Integer(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT);
    const int64_t rowLength = Integer(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH);
    const int64_t skipRows = Integer(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS);
    const int64_t skipPixels = Integer(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS);
    if (alignment <= 0 || rowLength < 0 || skipRows < 0 || skipPixels < 0) return -1;
    // Every step checked: a row length and height a script chose can make the
    // product wrap past 2^63 and look small.
    int64_t row = 0, stride = 0, rows = 0, lastRow = 0, tail = 0, total = 0;
    // A row length of 0 means that rows are as long as the rectangle is wide. A larger one
    // describes a wider image of which the rectangle is a part, so it sets the distance between
    // rows but not the pixels used in the last one.
    if (__builtin_mul_overflow(rowLength > 0 ? rowLength : int64_t(width), pixel, &row)) return -1;
    if (__builtin_add_overflow(row, alignment - 1, &stride)) return -1;
    // Rounds up to a multiple of the alignment: with alignment 4, a row of 9 becomes 12 / 4 * 4 =
    // 12, and a row of 12 becomes 15 / 4 * 4 = 12.
    stride = stride / alignment * alignment;
    // Full strides that lie before the last row: the skipped rows and all rows of the rectangle
    // but one.
    if (__builtin_add_overflow(skipRows, int64_t(height) - 1, &rows)) return -1;
    if (__builtin_mul_overflow(rows, stride, &lastRow)) return -1;
    // The last row counts only up to its last used pixel. Adding its padding would refuse tightly
    // sized buffers that OpenGL accepts.
    if (__builtin_mul_overflow(skipPixels + int64_t(width), pixel, &tail)) return -1;
    if (__builtin_add_overflow(lastRow, tail, &total)) return -1;
    return total;
}

// Writes through integer on every path, so it must not be null. For an unlisted type it ends up
// false beside the result 0, so test the count first. GL_FLOAT_VEC4 and GL_FLOAT_MAT2 both give 4:
// the count tells how many values to hold, not which kind of uniform it is.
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

// OpenGL reports object names through a signed query; the cast gives back the unsigned name. 0
// means that nothing is bound.
uint32_t ScriptGLBoundName(uint32_t bindingQuery) { return static_cast<uint32_t>(Integer(bindingQuery)); }

namespace {

// An unlisted type gives 0, which makes the element size in ScriptGLAttributesCover 0 and so its
// answer false.
int64_t TypeBytes(GLint type) {
    switch (type) {
        case GL_BYTE: case GL_UNSIGNED_BYTE: return 1;
        case GL_SHORT: case GL_UNSIGNED_SHORT: return 2;
        case GL_INT: case GL_UNSIGNED_INT: case GL_FLOAT: return 4;
        case GL_DOUBLE: return 8;
        default: return 0;
    }
}

// The byte size of a buffer object, read through the array binding (put back).
int64_t BufferBytes(GLuint buffer, GLenum target, GLenum binding) {
    // The size can only be asked of a bound buffer, so the script's own binding is saved first and
    // restored at the end. The target and the binding query must belong together, or the wrong
    // buffer would be put back.
    const GLint previous = Integer(binding);
    glBindBuffer(target, buffer);
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    glBindBuffer(target, static_cast<GLuint>(previous));
    return size;
}

}  // namespace

// For each enabled attribute, works out where the last vertex ends and compares that with the size
// of its buffer. An example: 4 vertices of two floats, stride 20 and offset 12, end at 3 * 20 + 12
// + 8 = 80, so the buffer needs at least 80 bytes. The argument is a count: a highest index h from
// ScriptGLHighestElement stands for h + 1 vertices.
bool ScriptGLAttributesCover(int64_t vertices) {
    if (vertices <= 0) return true;
    const int32_t count = std::min(Integer(GL_MAX_VERTEX_ATTRIBS), 64);
    // A negative count is raised to 0 before the cast, as it would otherwise become a huge
    // unsigned limit.
    for (GLuint i = 0; i < static_cast<GLuint>(std::max(count, 0)); ++i) {
        GLint enabled = 0, buffer = 0, size = 0, type = 0, stride = 0;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        if (enabled == 0) continue;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        // Without a buffer the pointer means an address in client memory, whose extent cannot be
        // measured here.
        if (buffer == 0) return false;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        // The size query can report GL_BGRA in place of a number; it means four components, and
        // multiplying by the constant itself would give a far too large element.
        const int64_t element = (size == GL_BGRA ? 4 : int64_t(size)) * TypeBytes(type);
        if (element <= 0) return false;
        // A stride of 0 means tightly packed, so vertices then lie one element apart.
        const int64_t step = stride > 0 ? stride : element;
        // With a buffer bound to the attribute, this pointer is a byte offset into that buffer and
        // not an address.
        const auto offset = static_cast<int64_t>(reinterpret_cast<uintptr_t>(pointer));
        int64_t last = 0, end = 0;
        // The last vertex starts vertices - 1 steps in and needs only its element there, not a
        // full step, so an interleaved buffer need not be padded after it.
        if (offset < 0 || __builtin_mul_overflow(vertices - 1, step, &last) ||
            __builtin_add_overflow(last, offset + element, &end))
            return false;
        if (end > BufferBytes(static_cast<GLuint>(buffer), GL_ARRAY_BUFFER, GL_ARRAY_BUFFER_BINDING)) return false;
    }
    return true;
}

// Reads the indices back from OpenGL and scans them, so the cost grows with count and the read may
// wait for earlier OpenGL work. It gives -1 for an unknown type, a negative count, no element
// buffer or a short one, and also for a count of 0, where there is no index to report.
int64_t ScriptGLHighestElement(int32_t count, uint32_t type) {
    const int64_t width = type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : type == GL_UNSIGNED_INT ? 4 : 0;
    const GLint buffer = Integer(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    if (width == 0 || count < 0 || buffer == 0) return -1;
    // Multiplied in 64 bits, because a large count times 4 does not fit in 32.
    const int64_t bytes = int64_t(count) * width;
    // This check has to come before the allocation and the read: it bounds both by the size of the
    // real buffer, whatever count the script passed.
    if (bytes > BufferBytes(static_cast<GLuint>(buffer), GL_ELEMENT_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER_BINDING))
        return -1;
    std::vector<uint8_t> indices(static_cast<size_t>(bytes));
    if (bytes > 0) glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), indices.data());
    int64_t highest = -1;
    for (int64_t k = 0; k < count; ++k) {
        uint32_t v = 0;
        // Copies 1, 2 or 4 bytes into a zeroed word, so one loop serves the three index types; for
        // the narrow ones this gives the value on little-endian machines. memcpy also avoids
        // reading the byte array through a wider pointer type.
        std::memcpy(&v, &indices[static_cast<size_t>(k * width)], static_cast<size_t>(width));
        highest = std::max<int64_t>(highest, v);
    }
    return highest;
}

namespace GL {

// Compares the wanted bits with the remembered ones and calls OpenGL only where they differ. With
// attributes 0 and 1 on and flags 6 (bits 1 and 2), it disables 0, leaves 1 alone and enables 2.
void enableVertexAttribs(uint32_t flags) {
    const int32_t count = Integer(GL_MAX_VERTEX_ATTRIBS);
    // Drops bits for attributes the driver does not have: a limit of 16 keeps the low bits 0xFFFF,
    // and a limit of 0 keeps none. From 32 on every bit is usable, and shifting a 32-bit value by
    // 32 would be undefined.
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
    // Stores the flags after masking, so the record holds no attribute that was never enabled.
    s_enabledAttribs = flags;
}

// Clears the record only and makes no OpenGL call. The next enableVertexAttribs then enables each
// wanted attribute again, but does not switch off one that is on and not wanted, because its bit
// already reads as off.
void resetVertexAttribCache() { s_enabledAttribs = 0; }

}  // namespace GL

}  // namespace cocos2d
