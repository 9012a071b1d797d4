// The global table "gl": OpenGL calls one to one through the engine's entry
// table. Arguments are checked with tolua's type tests; a table of elements
// is read only as far as its count says, and the count must cover what the
// OpenGL call reads, so a script can never make OpenGL read or write past a
// block this file allocated.
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bindings/GlBindings.h"
#include "engine/CCDirector.h"
#include "engine/CCGLEntries.h"
#include "engine/CCRenderer.h"
#include "tolua++.h"

using cocos2d::GLEntryTable;
using cocos2d::ScriptGLEntries;

namespace {

// OpenGL numbers this file needs (no GL header above the engine).
constexpr uint32_t kGlExtensions = 0x1F03;
// The three index types glDrawElements accepts. Each fixes the byte width of an index there: 1, 2
// and 4 bytes in this order.
constexpr uint32_t kGlUnsignedByte = 0x1401;
constexpr uint32_t kGlUnsignedShort = 0x1403;
constexpr uint32_t kGlUnsignedInt = 0x1405;
// The two binding numbers ask which buffer is bound, while kGlElementArrayBuffer is the target
// handed to glBindBuffer. They are different numbers and cannot stand in for each other.
constexpr uint32_t kGlArrayBufferBinding = 0x8894;
constexpr uint32_t kGlElementArrayBufferBinding = 0x8895;
constexpr uint32_t kGlElementArrayBuffer = 0x8893;
// Length queries made before a text or name is fetched. OpenGL counts the terminating zero in
// these lengths, so a log of "ok" reports 3.
constexpr uint32_t kGlInfoLogLength = 0x8B84;
constexpr uint32_t kGlShaderSourceLength = 0x8B88;
constexpr uint32_t kGlActiveUniformMaxLength = 0x8B87;
constexpr uint32_t kGlActiveAttributeMaxLength = 0x8B8A;
constexpr uint32_t kGlAttachedShaders = 0x8B85;
constexpr uint32_t kGlMaxVertexAttribs = 0x8869;
constexpr uint32_t kGlMaxTextureSize = 0x0D33;
constexpr uint32_t kGlVertexAttribArrayEnabled = 0x8622;
constexpr uint32_t kGlVertexAttribArrayBufferBinding = 0x889F;

// Element blocks larger than this are refused.
constexpr int64_t kMaxBlockElements = int64_t(64) * 1024 * 1024;
// Longest name or log text fetched from OpenGL.
constexpr int32_t kMaxText = 1 << 20;

// Checks the arguments from index 1 by kind letters, then that nothing
// follows. False with the failed check's record.
bool GlCheck(lua_State* L, const char* kinds, tolua_Error* err) {
    // The argument index moves in step with the letters, so after the loop it is one past the last
    // kind. For "uit" it ends at 4, and for "" it stays 1, which then demands an empty argument
    // list.
    int lo = 1;
    for (const char* k = kinds; *k != '\0'; ++k, ++lo) {
        bool ok = false;
        // Only b, s and t have a test of their own. Every other letter (u, i, f, z, g, n) lands in
        // the number test, so those letters do not choose the conversion; the body does that
        // through its Arg reader, and the two must be kept in agreement by hand.
        switch (*k) {
            case 'b': ok = tolua_isboolean(L, lo, 0, err) != 0; break;
            case 's': ok = tolua_isstring(L, lo, 0, err) != 0; break;
            case 't': ok = tolua_istable(L, lo, 0, err) != 0; break;
            default: ok = tolua_isnumber(L, lo, 0, err) != 0; break;
        }
        // Stopping at the first failure keeps err describing that argument, because a later check
        // could overwrite the record.
        if (!ok) return false;
    }
    return tolua_isnoobj(L, lo, err) != 0;
}

// Truncation toward zero through 64 bits; NaN and numbers beyond 64 bits read as 0.
int64_t Trunc64(double v) {
    // The condition is written as a negated range so that NaN, which fails both comparisons, takes
    // the 0 branch. The limit lies a little under 2^63 (about 9.223e18), which keeps the cast
    // below within int64_t.
    if (!(v > -9.2e18 && v < 9.2e18)) return 0;
    return static_cast<int64_t>(v);
}
double ArgNum(lua_State* L, int lo) { return lua_tonumber(L, lo); }
// Going through 64 bits makes negative numbers wrap instead of hitting an undefined double to
// unsigned cast: -1 gives 0xFFFFFFFF, the same as 4294967295. A value above 32 bits keeps its low
// 32 bits.
uint32_t ArgU(lua_State* L, int lo) { return static_cast<uint32_t>(Trunc64(ArgNum(L, lo))); }
// The low 32 bits read as signed, so 4294967295 and -1 both arrive as -1. A script may therefore
// pass a 32-bit pattern in either form.
int32_t ArgI(lua_State* L, int lo) { return static_cast<int32_t>(static_cast<uint32_t>(Trunc64(ArgNum(L, lo)))); }
// Keeps the fraction, with no pass through Trunc64, so NaN and infinities also reach OpenGL.
float ArgF(lua_State* L, int lo) { return static_cast<float>(ArgNum(L, lo)); }
// A float argument cut to a whole number first: 0.75 becomes 0.0 and 1.9 becomes 1.0. Rows whose
// kinds carry a z read this way, in contrast to the f rows.
float ArgZ(lua_State* L, int lo) { return static_cast<float>(Trunc64(ArgNum(L, lo))); }
// A GLboolean given as a number, reduced to its low byte: 1 gives 1, 256 gives 0 and -1 gives 255.
// A Lua boolean never gets this far, since the g kind is tested as a number.
uint8_t ArgG(lua_State* L, int lo) { return static_cast<uint8_t>(Trunc64(ArgNum(L, lo)) & 0xFF); }
// Lua truth rules apply: nil and false give 0, and the number 0 would count as true. The b kind
// has already limited the argument to what tolua takes as a boolean.
uint8_t ArgB(lua_State* L, int lo) { return lua_toboolean(L, lo) != 0 ? 1 : 0; }
// The string check lets nil through; the driver never gets a null text, so nil is the empty one.
const char* ArgS(lua_State* L, int lo) {
    const char* text = lua_tostring(L, lo);
    return text != nullptr ? text : "";
}

// Elements t[1] .. t[n] of the table at lo; a missing or non-numeric one is 0.
template <class T>
void ReadBlock(lua_State* L, int lo, int64_t n, std::vector<T>& out) {
    // The whole block is zeroed up front, so entries skipped below keep a defined value and out
    // has exactly n elements. The caller must have put n through BlockFits, or a negative n would
    // turn into a huge size here.
    out.assign(static_cast<size_t>(n), T());
    // With no table at lo the block stays all zero. This matters for glDrawElements, whose table
    // may be left out while n is positive.
    const bool table = lua_istable(L, lo);
    for (int64_t k = 0; table && k < n; ++k) {
        // Raw access skips metamethods, so no script code runs while the block is being filled.
        // Index k + 1 maps the zero-based block onto Lua's one-based table, and the limit on n
        // keeps it within int.
        lua_rawgeti(L, lo, static_cast<int>(k + 1));
        if (lua_isnumber(L, -1)) {
            const double v = lua_tonumber(L, -1);
            // Integer elements are truncated and then narrowed to T: for a byte block 300 becomes
            // 44 and -1 becomes 255. Float elements keep their fraction.
            if constexpr (std::is_same_v<T, float>)
                out[static_cast<size_t>(k)] = static_cast<float>(v);
            else
                out[static_cast<size_t>(k)] = static_cast<T>(Trunc64(v));
        }
        // One pop per element, including those that are not numbers; without it the Lua stack
        // would grow by n slots.
        lua_pop(L, 1);
    }
}

// The error of a call whose element count does not cover what it reads.
int RaiseShort(lua_State* L, const char* message, int countArg) {
    // A tolua error record filled in by hand. The leading #f of the message makes tolua_error add
    // the argument number, its actual type and err.type as the expected one, so the script is
    // pointed at the count rather than at the table. Callers return straight after this.
    tolua_Error err;
    err.index = countArg;
    err.array = 0;
    err.type = "count covering the call";
    tolua_error(L, message, &err);
    return 0;
}

// Every enabled vertex attribute reads from a buffer: an enabled attribute
// without one would make a draw read a client address (a stale one, or 0).
bool AttributesInBuffers(const GLEntryTable& gl) {
    // Without both queries the bindings cannot be established, so the answer is no and the draw is
    // refused.
    if (gl.GetIntegerv == nullptr || gl.GetVertexAttribiv == nullptr) return false;
    int32_t count = 0;
    gl.GetIntegerv(kGlMaxVertexAttribs, &count);
    // The cap of 64 bounds the loop, and with it the driver queries made for every draw, whatever
    // attribute count is reported.
    for (int32_t i = 0; i < count && i < 64; ++i) {
        int32_t enabled = 0, buffer = 0;
        gl.GetVertexAttribiv(static_cast<uint32_t>(i), kGlVertexAttribArrayEnabled, &enabled);
        // A disabled attribute takes its constant value and reads no array, so its missing buffer
        // does not matter.
        if (enabled == 0) continue;
        gl.GetVertexAttribiv(static_cast<uint32_t>(i), kGlVertexAttribArrayBufferBinding, &buffer);
        if (buffer == 0) return false;
    }
    return true;
}

// The counterpart of RaiseShort for a draw that fails AttributesInBuffers. No argument is at fault
// there, so the error is pinned to argument 1.
int RaiseClientArray(lua_State* L, const char* message) {
    tolua_Error err;
    err.index = 1;
    err.array = 0;
    err.type = "draw with every enabled attribute in a buffer";
    tolua_error(L, message, &err);
    return 0;
}

// The limit is inclusive and comes to 67,108,864 elements, which is 268,435,456 bytes at four
// bytes each. Both numbers fit in 32 signed bits, so the int casts for table sizes and Lua indices
// in this file cannot overflow once n has passed here.
bool BlockFits(int64_t n) { return n >= 0 && n <= kMaxBlockElements; }

// A counted block: n elements from the table after the count at countArg.
// Over the limit the call does nothing; when n does not cover what the call
// reads the script gets `message`. True when the block was read.
template <class T>
bool ReadCountedBlock(lua_State* L, int countArg, int64_t n, bool covered, const char* message, std::vector<T>& out) {
    // This test must come before ReadBlock allocates. It also comes before the coverage test, so a
    // negative n ends the call silently even when covered is false.
    if (!BlockFits(n)) return false;
    // The caller works out covered before the call, in 64-bit arithmetic. The message may be null
    // only where covered is always true, as in glBufferData.
    if (!covered) {
        RaiseShort(L, message, countArg);
        return false;
    }
    // The table is expected directly behind its count, so a row with another argument order cannot
    // use this helper.
    ReadBlock(L, countArg + 1, n, out);
    return true;
}

// Leaves one new table on the stack with values[0] at index 1. With n = 0 it pushes an empty table
// and does not touch values, which may then be null.
void PushNumberTable(lua_State* L, const double* values, size_t n) {
    lua_createtable(L, static_cast<int>(n), 0);
    for (size_t k = 0; k < n; ++k) {
        lua_pushnumber(L, values[k]);
        lua_rawseti(L, -2, static_cast<int>(k + 1));
    }
}

// A text OpenGL writes into a buffer of the length it reported.
template <class Getter>
void PushFetchedText(lua_State* L, int32_t length, Getter fetch) {
    // A length of 0 is what OpenGL reports when there is no log or source. It gives an empty
    // string, as do a failed query, which leaves the caller's 0 in place, and a length over the
    // limit.
    if (length <= 0 || length > kMaxText) {
        lua_pushstring(L, "");
        return;
    }
    // One byte more than the driver is told about, filled with zeros. The last byte therefore
    // stays zero whatever the driver writes, which bounds the strlen below; if fetch finds no
    // entry to call, the result is an empty string.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    fetch(length, text.data());
    // Cuts the string at its first zero. A log "ok" reports 3, gets 4 bytes here and shrinks back
    // to 2.
    text.resize(std::strlen(text.c_str()));
    lua_pushlstring(L, text.data(), text.size());
}

// The entries every row calls through. A script's call draws or reads
// straight on the bound target: what the renderer recorded is drawn first,
// so the call lands above it (or reads it), never under the replay.
const GLEntryTable& DrawingEntries() {
    // hasInstance comes first, so getInstance is not called when there is no director. Rows reach
    // this function only after their arguments have passed, so a rejected call does not trigger
    // the pending draw, but accepted queries such as getError do.
    if (cocos2d::Director::hasInstance())
        if (cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer()) renderer->drawPending();
    return ScriptGLEntries();
}

}  // namespace

// One function per row. CHECK raises the row's error; the body sees `gl`.
#define GL_FN(fn, errName, kinds)                                             \
    static int fn##Body(lua_State* L, const GLEntryTable& gl);                \
    static int fn(lua_State* L) {                                             \
        tolua_Error err;                                                      \
        if (!GlCheck(L, kinds, &err)) {                                       \
            tolua_error(L, "#ferror in function '" errName "'.", &err);      \
            return 0;                                                         \
        }                                                                     \
        return fn##Body(L, DrawingEntries());                                 \
    }                                                                         \
    static int fn##Body([[maybe_unused]] lua_State* L, [[maybe_unused]] const GLEntryTable& gl)
// An entry the driver does not offer turns the call into a no-op, and its arguments are then not
// evaluated. The do-while form makes the macro a single statement, which the unbraced if/else in
// ActiveVariable depends on.
#define GLV(entry, ...)                             \
    do {                                            \
        if (gl.entry != nullptr) gl.entry(__VA_ARGS__); \
    } while (0)
// The fallback is what the script sees when the entry is missing, so each row gives the value
// OpenGL itself uses for failure: 0 for a name, -1 for a location. Its type has to combine with
// the entry's return type in the conditional.
#define GLR(entry, fallback, ...) (gl.entry != nullptr ? gl.entry(__VA_ARGS__) : (fallback))
// Joined from adjacent literals at compile time, so errName must be a string literal. The result
// matches the text GL_FN raises for a failed argument check.
#define GL_MSG(errName) "#ferror in function '" errName "'."

// ---------------------------------------------------------------- rows

GL_FN(GlGetSupportedExtensions, "glGetSupportedExtensions", "") {
    // The table is created before the null test, so a script gets an empty table rather than nil
    // when there is no extension string.
    const uint8_t* raw = GLR(GetString, nullptr, kGlExtensions);
    lua_newtable(L);
    if (raw == nullptr) return 1;
    const char* text = reinterpret_cast<const char*>(raw);
    const size_t len = std::strlen(text);
    std::string buffer(text, len);  // holds the terminating zero at len
    int index = 1;
    size_t start = 0;
    // The loop runs one step past the text so that the end acts as a separator and flushes the
    // last name. "a b" stores "a" at i = 1 and "b" at i = 3, while an empty text stores one empty
    // string.
    for (size_t i = 0; i < len + 1; ++i) {
        if (buffer.c_str()[i] == ' ' || buffer.c_str()[i] == ',' || i == len) {
            lua_pushlstring(L, buffer.data() + start, i - start);
            lua_rawseti(L, -2, index++);
            start = i + 1;
            // With the extra step a single trailing separator adds no empty entry: for "a " the
            // name is stored at i = 1, i then moves past len, and the loop ends.
            ++i;  // the character after a separator is not tested
        }
    }
    return 1;
}

// The pattern of the plain rows: convert, call, return nothing. An OpenGL error is not turned into
// a Lua error; it stays recorded until the script calls getError.
GL_FN(GlActiveTexture, "glActiveTexture", "u") { GLV(ActiveTexture, ArgU(L, 1)); return 0; }
GL_FN(GlAttachShader, "glAttachShader", "uu") { GLV(AttachShader, ArgU(L, 1), ArgU(L, 2)); return 0; }
GL_FN(GlBindAttribLocation, "glBindAttribLocation", "uus") {
    GLV(BindAttribLocation, ArgU(L, 1), ArgU(L, 2), ArgS(L, 3));
    return 0;
}
GL_FN(GlBindBuffer, "glBindBuffer", "uu") { GLV(BindBuffer, ArgU(L, 1), ArgU(L, 2)); return 0; }
GL_FN(GlBindFramebuffer, "glBindFramebuffer", "uu") { GLV(BindFramebuffer, ArgU(L, 1), ArgU(L, 2)); return 0; }
GL_FN(GlBindRenderbuffer, "glBindRenderbuffer", "uu") { GLV(BindRenderbuffer, ArgU(L, 1), ArgU(L, 2)); return 0; }
GL_FN(GlBindTexture, "glBindTexture", "uu") { GLV(BindTexture, ArgU(L, 1), ArgU(L, 2)); return 0; }
GL_FN(GlBlendColor, "glBlendColor", "zzzz") { GLV(BlendColor, ArgZ(L, 1), ArgZ(L, 2), ArgZ(L, 3), ArgZ(L, 4)); return 0; }
GL_FN(GlBlendEquation, "glBlendEquation", "u") { GLV(BlendEquation, ArgU(L, 1)); return 0; }
GL_FN(GlBlendEquationSeparate, "glBlendEquationSeparate", "uu") {
    GLV(BlendEquationSeparate, ArgU(L, 1), ArgU(L, 2));
    return 0;
}
GL_FN(GlBlendFunc, "glBlendFunc", "uu") { GLV(BlendFunc, ArgU(L, 1), ArgU(L, 2)); return 0; }
GL_FN(GlBlendFuncSeparate, "glBlendFuncSeparate", "uuuu") {
    GLV(BlendFuncSeparate, ArgU(L, 1), ArgU(L, 2), ArgU(L, 3), ArgU(L, 4));
    return 0;
}

GL_FN(GlBufferData, "glBufferData", "uitu") {
    // Counts floats, not bytes. The table follows at index 3 and the usage at index 4.
    const int64_t n = ArgI(L, 2);
    std::vector<float> block;
    // No coverage test is needed, because the byte size passed to OpenGL is derived from the same
    // n that sizes the block. A table shorter than n is padded with zeros by ReadBlock.
    if (!ReadCountedBlock(L, 2, n, true, nullptr, block)) return 0;
    // n = 3 uploads 12 bytes. With n = 0 the pointer is null and the buffer gets size 0.
    GLV(BufferData, ArgU(L, 1), static_cast<intptr_t>(n * 4), n > 0 ? block.data() : nullptr, ArgU(L, 4));
    return 0;
}

GL_FN(GlBufferSubData, "glBufferSubData", "uiit") {
    const int64_t n = ArgI(L, 3);
    std::vector<float> block;
    if (!ReadCountedBlock(L, 3, n, true, nullptr, block)) return 0;
    // The offset is counted in floats as well: 2 means byte 8. It is widened before the
    // multiplication because a large 32-bit offset times 4 would overflow. A negative offset, or a
    // range past the buffer's end, is left for OpenGL to refuse.
    GLV(BufferSubData, ArgU(L, 1), static_cast<intptr_t>(int64_t(ArgI(L, 2)) * 4), static_cast<intptr_t>(n * 4),
        n > 0 ? block.data() : nullptr);
    return 0;
}

GL_FN(GlCheckFramebufferStatus, "glCheckFramebufferStatus", "u") {
    // 0 is also what OpenGL returns when the status query itself fails, so a missing entry looks
    // like an error and not like a complete framebuffer.
    lua_pushnumber(L, GLR(CheckFramebufferStatus, 0u, ArgU(L, 1)));
    return 1;
}
GL_FN(GlClear, "glClear", "u") { GLV(Clear, ArgU(L, 1)); return 0; }
GL_FN(GlClearColor, "glClearColor", "ffff") { GLV(ClearColor, ArgF(L, 1), ArgF(L, 2), ArgF(L, 3), ArgF(L, 4)); return 0; }
GL_FN(GlClearDepthf, "glClearDepthf", "z") { GLV(ClearDepth, static_cast<double>(ArgZ(L, 1))); return 0; }
GL_FN(GlClearStencil, "glClearStencil", "u") { GLV(ClearStencil, static_cast<int32_t>(ArgU(L, 1))); return 0; }
// The four masks are numbers, so scripts pass 1 or 0; a Lua true fails the number check.
GL_FN(GlColorMask, "glColorMask", "gggg") { GLV(ColorMask, ArgG(L, 1), ArgG(L, 2), ArgG(L, 3), ArgG(L, 4)); return 0; }
GL_FN(GlCompileShader, "glCompileShader", "u") { GLV(CompileShader, ArgU(L, 1)); return 0; }

GL_FN(GlCompressedTexImage2D, "glCompressedTexImage2D", "uiuiiiiit") {
    const int64_t n = ArgI(L, 8);
    // This size is in bytes while n counts floats, hence the factor 4 in the test below. An image
    // of 32 bytes needs n of at least 8; n = 7 supplies 28 bytes and raises an error on argument
    // 8.
    const int32_t imageSize = ArgI(L, 7);
    std::vector<float> block;
    if (!ReadCountedBlock(L, 8, n, imageSize >= 0 && imageSize <= 4 * n, GL_MSG("glCompressedTexImage2D"), block)) return 0;
    GLV(CompressedTexImage2D, ArgU(L, 1), ArgI(L, 2), ArgU(L, 3), ArgI(L, 4), ArgI(L, 5), ArgI(L, 6), imageSize,
        n > 0 ? block.data() : nullptr);
    return 0;
}

GL_FN(GlCompressedTexSubImage2D, "glCompressedTexSubImage2D", "uiiiiiuiit") {
    const int64_t n = ArgI(L, 9);
    // The same byte against float rule as glCompressedTexImage2D, one position further along: the
    // size is argument 8, the count 9 and the table 10.
    const int32_t imageSize = ArgI(L, 8);
    std::vector<float> block;
    if (!ReadCountedBlock(L, 9, n, imageSize >= 0 && imageSize <= 4 * n, GL_MSG("glCompressedTexSubImage2D"), block)) return 0;
    GLV(CompressedTexSubImage2D, ArgU(L, 1), ArgI(L, 2), ArgI(L, 3), ArgI(L, 4), ArgI(L, 5), ArgI(L, 6), ArgU(L, 7), imageSize,
        n > 0 ? block.data() : nullptr);
    return 0;
}

GL_FN(GlCopyTexImage2D, "glCopyTexImage2D", "uiuiiiii") {
    GLV(CopyTexImage2D, ArgU(L, 1), ArgI(L, 2), ArgU(L, 3), ArgI(L, 4), ArgI(L, 5), ArgI(L, 6), ArgI(L, 7), ArgI(L, 8));
    return 0;
}
GL_FN(GlCopyTexSubImage2D, "glCopyTexSubImage2D", "uiiiiiii") {
    GLV(CopyTexSubImage2D, ArgU(L, 1), ArgI(L, 2), ArgI(L, 3), ArgI(L, 4), ArgI(L, 5), ArgI(L, 6), ArgI(L, 7), ArgI(L, 8));
    return 0;
}
GL_FN(GlCreateProgram, "glCreateProgram", "") { lua_pushnumber(L, GLR(CreateProgram, 0u)); return 1; }
GL_FN(GlCreateShader, "glCreateShader", "u") { lua_pushnumber(L, GLR(CreateShader, 0u, ArgU(L, 1))); return 1; }
GL_FN(GlCullFace, "glCullFace", "u") { GLV(CullFace, ArgU(L, 1)); return 0; }
// OpenGL deletes by array, so the name is copied to a local whose address stands for an array of
// one. The name 0 is silently ignored by OpenGL. The other delete rows that take an array work the
// same way.
GL_FN(GlDeleteBuffer, "glDeleteBuffers", "u") { const uint32_t name = ArgU(L, 1); GLV(DeleteBuffers, 1, &name); return 0; }
GL_FN(GlDeleteFramebuffer, "glDeleteFramebuffers", "u") {
    const uint32_t name = ArgU(L, 1);
    GLV(DeleteFramebuffers, 1, &name);
    return 0;
}
GL_FN(GlDeleteProgram, "glDeleteProgram", "u") { GLV(DeleteProgram, ArgU(L, 1)); return 0; }
GL_FN(GlDeleteRenderbuffer, "glDeleteRenderbuffers", "u") {
    const uint32_t name = ArgU(L, 1);
    GLV(DeleteRenderbuffers, 1, &name);
    return 0;
}
GL_FN(GlDeleteShader, "glDeleteShader", "u") { GLV(DeleteShader, ArgU(L, 1)); return 0; }
GL_FN(GlDeleteTexture, "glDeleteTextures", "u") { const uint32_t name = ArgU(L, 1); GLV(DeleteTextures, 1, &name); return 0; }
GL_FN(GlDepthFunc, "glDepthFunc", "u") { GLV(DepthFunc, ArgU(L, 1)); return 0; }
GL_FN(GlDepthMask, "glDepthMask", "g") { GLV(DepthMask, ArgG(L, 1)); return 0; }
GL_FN(GlDepthRangef, "glDepthRangef", "zz") {
    GLV(DepthRange, static_cast<double>(ArgZ(L, 1)), static_cast<double>(ArgZ(L, 2)));
    return 0;
}
GL_FN(GlDetachShader, "glDetachShader", "uu") { GLV(DetachShader, ArgU(L, 1), ArgU(L, 2)); return 0; }
GL_FN(GlDisable, "glDisable", "u") { GLV(Disable, ArgU(L, 1)); return 0; }
GL_FN(GlDisableVertexAttribArray, "glDisableVertexAttribArray", "u") {
    GLV(DisableVertexAttribArray, ArgU(L, 1));
    return 0;
}
GL_FN(GlDrawArrays, "glDrawArrays", "uuu") {
    // Bindings are tested before coverage, so an attribute without a buffer gets its own error
    // message instead of one that blames the count.
    if (!AttributesInBuffers(gl)) return RaiseClientArray(L, GL_MSG("glDrawArrays"));
    const int32_t first = static_cast<int32_t>(ArgU(L, 2));
    const int32_t count = static_cast<int32_t>(ArgU(L, 3));
    // The vertices drawn lie inside every enabled attribute's buffer (OpenGL
    // itself refuses a negative first or count).
    if (first >= 0 && count > 0 && !cocos2d::ScriptGLAttributesCover(int64_t(first) + count))
        return RaiseShort(L, GL_MSG("glDrawArrays"), 3);
    GLV(DrawArrays, ArgU(L, 1), first, count);
    return 0;
}

// (mode, count, type, n [, t]): the table is checked by hand, it may be absent.
static int GlDrawElements(lua_State* L) {
    tolua_Error err;
    // The chain stops at the first failure, so err names that argument. The fifth argument may be
    // left out, but if it is given it must be a table; an explicit nil is refused.
    const bool ok = tolua_isnumber(L, 1, 0, &err) && tolua_isnumber(L, 2, 0, &err) && tolua_isnumber(L, 3, 0, &err) &&
                    tolua_isnumber(L, 4, 0, &err) && (lua_gettop(L) < 5 || tolua_istable(L, 5, 0, &err)) &&
                    tolua_isnoobj(L, 6, &err);
    if (!ok) {
        tolua_error(L, GL_MSG("glDrawElements"), &err);
        return 0;
    }
    // Fetched after the argument checks, in the same order GL_FN uses, because this row does not
    // go through that macro.
    const GLEntryTable& gl = DrawingEntries();
    const uint32_t mode = ArgU(L, 1);
    const int32_t count = ArgI(L, 2);
    const uint32_t type = ArgU(L, 3);
    // Read as unsigned, so -1 becomes 4294967295, which the block limit refuses without an error.
    // n is the number of table elements; count is how many of them are drawn.
    const int64_t n = ArgU(L, 4);
    int64_t width = 0;
    // The width drives the masking and packing of the indices below. Any other type ends the call
    // here with neither a draw nor a Lua error.
    if (type == kGlUnsignedByte) width = 1;
    else if (type == kGlUnsignedShort) width = 2;
    else if (type == kGlUnsignedInt) width = 4;
    else return 0;
    if (!AttributesInBuffers(gl)) return RaiseClientArray(L, GL_MSG("glDrawElements"));
    // Read once before anything is changed: it decides whether n = 0 is allowed and is the name
    // bound again after a draw from client indices.
    const uint32_t elementBuffer = cocos2d::ScriptGLBoundName(kGlElementArrayBufferBinding);
    if (n == 0) {
        // Indices from the bound element buffer (OpenGL checks its size).
        if (elementBuffer == 0) return RaiseShort(L, GL_MSG("glDrawElements"), 4);
        // The indices lie inside the element buffer, the vertices they name inside
        // every enabled attribute's buffer.
        if (count > 0) {
            // A vertex count is one more than the highest index, so indices up to 7 need 8
            // vertices in the buffers. A negative result refuses the draw as well.
            const int64_t highest = cocos2d::ScriptGLHighestElement(count, type);
            if (highest < 0 || !cocos2d::ScriptGLAttributesCover(highest + 1))
                return RaiseShort(L, GL_MSG("glDrawElements"), 2);
        }
        // With an element buffer bound, the pointer argument is a byte offset, so null means the
        // start of that buffer.
        GLV(DrawElements, mode, count, type, nullptr);
        return 0;
    }
    std::vector<uint32_t> values;
    // count must be between 0 and n, so the loop over count below stays inside values. Elements
    // past count are packed but neither drawn nor checked.
    if (!ReadCountedBlock(L, 4, n, count >= 0 && count <= n, GL_MSG("glDrawElements"), values)) return 0;
    // The vertices the drawn indices name lie inside every enabled attribute's buffer.
    int64_t highest = -1;
    // Starts from -1 so that count = 0 leaves it negative and skips the coverage test.
    for (int64_t k = 0; k < count; ++k) {
        const uint32_t v = values[static_cast<size_t>(k)];
        // Masked exactly as the packing below narrows the value, so the check sees the index
        // OpenGL will see. As a byte index 300 is drawn as 44, and 45 vertices are enough; as a
        // short it stays 300 and needs 301.
        highest = std::max<int64_t>(highest, width == 1 ? v & 0xFFu : width == 2 ? v & 0xFFFFu : v);
    }
    if (highest >= 0 && !cocos2d::ScriptGLAttributesCover(highest + 1)) return RaiseShort(L, GL_MSG("glDrawElements"), 5);
    // Sized from n rather than count, as all the elements read are packed. At the block limit with
    // four-byte indices this is 268,435,456 bytes.
    std::vector<uint8_t> indices(static_cast<size_t>(n * width));
    for (int64_t k = 0; k < n; ++k) {
        const uint32_t v = values[static_cast<size_t>(k)];
        // Indices are packed tightly in the machine's own byte order, which is what OpenGL expects
        // from client memory. memcpy is used because the storage is a byte vector.
        if (width == 1) indices[static_cast<size_t>(k)] = static_cast<uint8_t>(v);
        else if (width == 2) { const uint16_t s = static_cast<uint16_t>(v); std::memcpy(&indices[static_cast<size_t>(k * 2)], &s, 2); }
        else std::memcpy(&indices[static_cast<size_t>(k * 4)], &v, 4);
    }
    // Client indices: a bound element buffer would turn the pointer into an offset.
    if (elementBuffer != 0) GLV(BindBuffer, kGlElementArrayBuffer, 0u);
    // The vector has to outlive this call and no longer, since OpenGL reads client indices before
    // glDrawElements returns.
    GLV(DrawElements, mode, count, type, indices.data());
    // Puts the script's binding back, so later calls with n = 0 still find their element buffer.
    if (elementBuffer != 0) GLV(BindBuffer, kGlElementArrayBuffer, elementBuffer);
    return 0;
}

GL_FN(GlEnable, "glEnable", "u") { GLV(Enable, ArgU(L, 1)); return 0; }
GL_FN(GlEnableVertexAttribArray, "glEnableVertexAttribArray", "u") { GLV(EnableVertexAttribArray, ArgU(L, 1)); return 0; }
// DrawingEntries has already drawn what the renderer recorded, so that work is included in what
// glFinish waits for.
GL_FN(GlFinish, "glFinish", "") { GLV(Finish); return 0; }
GL_FN(GlFlush, "glFlush", "") { GLV(Flush); return 0; }
GL_FN(GlFramebufferRenderbuffer, "glFramebufferRenderbuffer", "uuuu") {
    GLV(FramebufferRenderbuffer, ArgU(L, 1), ArgU(L, 2), ArgU(L, 3), ArgU(L, 4));
    return 0;
}
GL_FN(GlFramebufferTexture2D, "glFramebufferTexture2D", "uuuui") {
    GLV(FramebufferTexture2D, ArgU(L, 1), ArgU(L, 2), ArgU(L, 3), ArgU(L, 4), ArgI(L, 5));
    return 0;
}
GL_FN(GlFrontFace, "glFrontFace", "u") { GLV(FrontFace, ArgU(L, 1)); return 0; }
// The local starts at 0, which is never a valid buffer name, so a missing entry or a failed call
// returns 0 to the script.
GL_FN(GlCreateBuffer, "glGenBuffers", "") { uint32_t name = 0; GLV(GenBuffers, 1, &name); lua_pushnumber(L, name); return 1; }
// The check asks for one number, whose value is not read; one framebuffer name is made per call.
// The buffer and texture versions take no argument.
GL_FN(GlCreateFramebuffer, "glGenFramebuffers", "n") {
    uint32_t name = 0;
    GLV(GenFramebuffers, 1, &name);
    lua_pushnumber(L, name);
    return 1;
}
GL_FN(GlCreateRenderbuffer, "glGenRenderbuffers", "n") {
    uint32_t name = 0;
    GLV(GenRenderbuffers, 1, &name);
    lua_pushnumber(L, name);
    return 1;
}
GL_FN(GlCreateTexture, "glGenTextures", "") { uint32_t name = 0; GLV(GenTextures, 1, &name); lua_pushnumber(L, name); return 1; }
GL_FN(GlGenerateMipmap, "glGenerateMipmap", "u") { GLV(GenerateMipmap, ArgU(L, 1)); return 0; }

// size, type, name of an active attribute or uniform.
template <bool Uniform>
static int ActiveVariable(lua_State* L, const GLEntryTable& gl) {
    const uint32_t program = ArgU(L, 1);
    int32_t maxLength = 0;
    // The longest name among the program's variables sizes the buffer. An invalid program leaves
    // the 0 in place, and so does one with no such variables, which skips the lookup below.
    GLV(GetProgramiv, program, Uniform ? kGlActiveUniformMaxLength : kGlActiveAttributeMaxLength, &maxLength);
    // These defaults reach the script when the lookup is skipped or OpenGL rejects the index: size
    // -1, type 4294967295 and an empty name. Size -1 is therefore the sign that nothing was found.
    int32_t size = -1;
    uint32_t type = static_cast<uint32_t>(-1);
    std::string name;
    if (maxLength > 0 && maxLength <= kMaxText) {
        // The extra zero byte bounds the strlen that trims the name, as in PushFetchedText.
        name.assign(static_cast<size_t>(maxLength) + 1, '\0');
        if (Uniform)
            GLV(GetActiveUniform, program, ArgU(L, 2), maxLength, nullptr, &size, &type, name.data());
        else
            GLV(GetActiveAttrib, program, ArgU(L, 2), maxLength, nullptr, &size, &type, name.data());
        name.resize(std::strlen(name.c_str()));
    }
    // The push order is the order in which the script receives the results: size, type, name.
    lua_pushnumber(L, size);
    lua_pushnumber(L, type);
    lua_pushlstring(L, name.data(), name.size());
    return 3;
}
GL_FN(GlGetActiveAttrib, "glGetActiveAttrib", "uu") { return ActiveVariable<false>(L, gl); }
GL_FN(GlGetActiveUniform, "glGetActiveUniform", "uu") { return ActiveVariable<true>(L, gl); }

GL_FN(GlGetAttachedShaders, "glGetAttachedShaders", "u") {
    int32_t count = 0;
    GLV(GetProgramiv, ArgU(L, 1), kGlAttachedShaders, &count);
    // A count that is negative or above 1024 is treated as no shaders, so the script gets an empty
    // table instead of an oversized allocation.
    if (count < 0 || count > 1024) count = 0;
    std::vector<uint32_t> names(static_cast<size_t>(count), 0u);
    // count is passed as the capacity, so the driver cannot write more names than the vector
    // holds.
    if (count > 0) GLV(GetAttachedShaders, ArgU(L, 1), count, nullptr, names.data());
    // The names are widened for PushNumberTable. A double holds every 32-bit name exactly.
    std::vector<double> values(names.begin(), names.end());
    PushNumberTable(L, values.data(), values.size());
    return 1;
}
GL_FN(GlGetAttribLocation, "glGetAttribLocation", "us") {
    // -1 is OpenGL's own answer for a name it does not find, so scripts need no separate case for
    // a missing entry.
    lua_pushnumber(L, GLR(GetAttribLocation, -1, ArgU(L, 1), ArgS(L, 2)));
    return 1;
}
// Reading an error also clears it in OpenGL. Since pending renderer work is drawn first, an error
// from that draw can show up here too.
GL_FN(GlGetError, "glGetError", "") { lua_pushnumber(L, GLR(GetError, 0u)); return 1; }

GL_FN(GlGetProgramInfoLog, "glGetProgramInfoLog", "u") {
    int32_t length = 0;
    GLV(GetProgramiv, ArgU(L, 1), kGlInfoLogLength, &length);
    // The length is passed on as the buffer capacity. The lambda captures by reference, which is
    // fine because PushFetchedText runs it before returning.
    PushFetchedText(L, length, [&](int32_t n, char* out) { GLV(GetProgramInfoLog, ArgU(L, 1), n, nullptr, out); });
    return 1;
}
GL_FN(GlGetProgramParameter, "glGetProgramiv", "uu") {
    // Some parameters write several integers, so the driver gets room for 16 although the script
    // receives just the first. A parameter OpenGL rejects leaves the zeros, and the script then
    // reads 0.
    int32_t values[16] = {};
    GLV(GetProgramiv, ArgU(L, 1), ArgU(L, 2), values);
    lua_pushnumber(L, values[0]);
    return 1;
}
GL_FN(GlGetShaderInfoLog, "glGetShaderInfoLog", "u") {
    int32_t length = 0;
    GLV(GetShaderiv, ArgU(L, 1), kGlInfoLogLength, &length);
    PushFetchedText(L, length, [&](int32_t n, char* out) { GLV(GetShaderInfoLog, ArgU(L, 1), n, nullptr, out); });
    return 1;
}
GL_FN(GlGetShaderSource, "glGetShaderSource", "u") {
    int32_t length = 0;
    GLV(GetShaderiv, ArgU(L, 1), kGlShaderSourceLength, &length);
    PushFetchedText(L, length, [&](int32_t n, char* out) { GLV(GetShaderSource, ArgU(L, 1), n, nullptr, out); });
    return 1;
}
GL_FN(GlGetShaderParameter, "glGetShaderiv", "uu") {
    int32_t values[16] = {};
    GLV(GetShaderiv, ArgU(L, 1), ArgU(L, 2), values);
    lua_pushnumber(L, values[0]);
    return 1;
}
GL_FN(GlGetTexParameter, "glGetTexParameterfv", "uu") {
    // The same spare room as in the parameter rows above: a border colour, for example, writes
    // four floats, of which the first is returned.
    float values[16] = {};
    GLV(GetTexParameterfv, ArgU(L, 1), ArgU(L, 2), values);
    lua_pushnumber(L, values[0]);
    return 1;
}
GL_FN(GlGetUniformLocation, "glGetUniformLocation", "us") {
    lua_pushnumber(L, GLR(GetUniformLocation, -1, ArgU(L, 1), ArgS(L, 2)));
    return 1;
}

GL_FN(GlGetUniform, "glGetUniformfv", "uu") {
    const uint32_t program = ArgU(L, 1);
    const uint32_t location = ArgU(L, 2);
    int32_t maxLength = 0;
    GLV(GetProgramiv, program, kGlActiveUniformMaxLength, &maxLength);
    int32_t size = -1;
    uint32_t type = static_cast<uint32_t>(-1);
    if (maxLength > 0 && maxLength <= kMaxText) {
        std::string name(static_cast<size_t>(maxLength) + 1, '\0');
        GLV(GetActiveUniform, program, location, maxLength, nullptr, &size, &type, name.data());
    }
    bool integer = false;
    // The component count decides how many values go back to the script, and integer decides which
    // OpenGL getter is used.
    const int components = cocos2d::ScriptGLUniformComponents(type, &integer);
    // Zero components means the type has no readable form here, so the script gets an error on
    // argument 2 rather than an empty table.
    if (components == 0) {
        tolua_Error err;
        err.index = 2;
        err.array = 0;
        err.type = "location of a float or integer uniform";
        tolua_error(L, GL_MSG("glGetUniformfv"), &err);
        return 0;
    }
    // Sixteen slots hold the largest case, a 4 x 4 matrix. Both branches below convert into this
    // one array, so the push at the end does not depend on the type.
    double values[16] = {};
    if (integer) {
        int32_t got[16] = {};
        GLV(GetUniformiv, program, static_cast<int32_t>(location), got);
        for (int k = 0; k < components; ++k) values[k] = got[k];
    } else {
        float got[16] = {};
        GLV(GetUniformfv, program, static_cast<int32_t>(location), got);
        for (int k = 0; k < components; ++k) values[k] = got[k];
    }
    PushNumberTable(L, values, static_cast<size_t>(components));
    return 1;
}

GL_FN(GlHint, "glHint", "uu") { GLV(Hint, ArgU(L, 1), ArgU(L, 2)); return 0; }
// The comparison turns OpenGL's byte into a Lua boolean. Pushed as a number, 0 would count as true
// in Lua. A missing entry answers false.
GL_FN(GlIsBuffer, "glIsBuffer", "u") { lua_pushboolean(L, GLR(IsBuffer, 0, ArgU(L, 1)) != 0); return 1; }
GL_FN(GlIsEnabled, "glIsEnabled", "u") { lua_pushboolean(L, GLR(IsEnabled, 0, ArgU(L, 1)) != 0); return 1; }
GL_FN(GlIsFramebuffer, "glIsFramebuffer", "u") { lua_pushboolean(L, GLR(IsFramebuffer, 0, ArgU(L, 1)) != 0); return 1; }
GL_FN(GlIsProgram, "glIsProgram", "u") { lua_pushboolean(L, GLR(IsProgram, 0, ArgU(L, 1)) != 0); return 1; }
GL_FN(GlIsRenderbuffer, "glIsRenderbuffer", "u") { lua_pushboolean(L, GLR(IsRenderbuffer, 0, ArgU(L, 1)) != 0); return 1; }
GL_FN(GlIsShader, "glIsShader", "u") { lua_pushboolean(L, GLR(IsShader, 0, ArgU(L, 1)) != 0); return 1; }
GL_FN(GlIsTexture, "glIsTexture", "u") { lua_pushboolean(L, GLR(IsTexture, 0, ArgU(L, 1)) != 0); return 1; }
GL_FN(GlLineWidth, "glLineWidth", "f") { GLV(LineWidth, ArgF(L, 1)); return 0; }
GL_FN(GlLinkProgram, "glLinkProgram", "u") { GLV(LinkProgram, ArgU(L, 1)); return 0; }
// The alignment set here changes how many bytes a pixel row takes, and so the count a pixel
// transfer needs: three RGB pixels of one byte per channel take 9 bytes at alignment 1 and 12 at
// alignment 4.
GL_FN(GlPixelStorei, "glPixelStorei", "ui") { GLV(PixelStorei, ArgU(L, 1), ArgI(L, 2)); return 0; }
GL_FN(GlPolygonOffset, "glPolygonOffset", "ff") { GLV(PolygonOffset, ArgF(L, 1), ArgF(L, 2)); return 0; }

GL_FN(GlReadPixels, "glReadPixels", "iiiiuui") {
    // The size of the result in bytes, chosen by the script. Outside the block limit the call
    // returns nothing at all, not even an empty table.
    const int64_t n = ArgI(L, 7);
    if (!BlockFits(n)) return 0;
    // Format and type are arguments 5 and 6, width and height 3 and 4. The last flag is true here,
    // where pixels are read back, and false in the texture uploads.
    const int64_t needed = cocos2d::ScriptGLPixelBytes(ArgU(L, 5), ArgU(L, 6), ArgI(L, 3), ArgI(L, 4), true);
    // If 16 bytes are needed, n = 15 raises an error on argument 7, while n = 20 is accepted and
    // the last four entries come back as 0. A negative result is refused too.
    if (needed < 0 || needed > n) return RaiseShort(L, GL_MSG("glReadPixels"), 7);
    std::vector<uint8_t> bytes(static_cast<size_t>(n), 0);
    if (n > 0) GLV(ReadPixels, ArgI(L, 1), ArgI(L, 2), ArgI(L, 3), ArgI(L, 4), ArgU(L, 5), ArgU(L, 6), bytes.data());
    lua_createtable(L, static_cast<int>(n), 0);
    // One table entry per byte, whatever the pixel type, so a script must put wider components
    // together itself.
    for (int64_t k = 0; k < n; ++k) {
        lua_pushnumber(L, bytes[static_cast<size_t>(k)]);
        lua_rawseti(L, -2, static_cast<int>(k + 1));
    }
    return 1;
}

GL_FN(GlReleaseShaderCompiler, "glReleaseShaderCompiler", "") { GLV(ReleaseShaderCompiler); return 0; }
GL_FN(GlRenderbufferStorage, "glRenderbufferStorage", "uuii") {
    GLV(RenderbufferStorage, ArgU(L, 1), ArgU(L, 2), ArgI(L, 3), ArgI(L, 4));
    return 0;
}
GL_FN(GlSampleCoverage, "glSampleCoverage", "zg") { GLV(SampleCoverage, ArgZ(L, 1), ArgG(L, 2)); return 0; }
GL_FN(GlScissor, "glScissor", "iiii") { GLV(Scissor, ArgI(L, 1), ArgI(L, 2), ArgI(L, 3), ArgI(L, 4)); return 0; }
GL_FN(GlShaderSource, "glShaderSource", "is") {
    const char* source = ArgS(L, 2);
    // One string with a null length array, so OpenGL reads up to the first zero byte. The text
    // belongs to Lua and stays valid because the argument is still on the stack; OpenGL copies it
    // before returning.
    GLV(ShaderSource, static_cast<uint32_t>(ArgI(L, 1)), 1, &source, nullptr);
    return 0;
}
GL_FN(GlStencilFunc, "glStencilFunc", "uiu") { GLV(StencilFunc, ArgU(L, 1), ArgI(L, 2), ArgU(L, 3)); return 0; }
GL_FN(GlStencilFuncSeparate, "glStencilFuncSeparate", "uuiu") {
    GLV(StencilFuncSeparate, ArgU(L, 1), ArgU(L, 2), ArgI(L, 3), ArgU(L, 4));
    return 0;
}
// Masks use the wrapping conversion, so a script can pass -1 to set all 32 bits.
GL_FN(GlStencilMask, "glStencilMask", "u") { GLV(StencilMask, ArgU(L, 1)); return 0; }
GL_FN(GlStencilMaskSeparate, "glStencilMaskSeparate", "uu") { GLV(StencilMaskSeparate, ArgU(L, 1), ArgU(L, 2)); return 0; }
GL_FN(GlStencilOp, "glStencilOp", "uuu") { GLV(StencilOp, ArgU(L, 1), ArgU(L, 2), ArgU(L, 3)); return 0; }
GL_FN(GlStencilOpSeparate, "glStencilOpSeparate", "uuuu") {
    GLV(StencilOpSeparate, ArgU(L, 1), ArgU(L, 2), ArgU(L, 3), ArgU(L, 4));
    return 0;
}

// A texture size OpenGL refuses anyway (GL_INVALID_VALUE) never reaches the
// driver: some drivers size their work from it before they check it.
bool TextureSizeAllowed(const GLEntryTable& gl, int32_t width, int32_t height) {
    // Starts at 0, so if the limit cannot be read, nothing larger than 0 x 0 passes.
    int32_t most = 0;
    if (gl.GetIntegerv != nullptr) gl.GetIntegerv(kGlMaxTextureSize, &most);
    return width >= 0 && height >= 0 && width <= most && height <= most;
}

GL_FN(GlTexImage2D, "glTexImage2D", "uiiiiiuuut") {
    // Here n counts bytes, unlike the float blocks of glBufferData: each element becomes one byte.
    // A negative n wraps to a huge number and is stopped by the block limit.
    const int64_t n = ArgU(L, 9);
    const int64_t needed = cocos2d::ScriptGLPixelBytes(ArgU(L, 7), ArgU(L, 8), ArgI(L, 4), ArgI(L, 5), false);
    // No pixels (n = 0) only allocates the texture; OpenGL then reads nothing.
    std::vector<uint8_t> pixels;
    // If the image needs 64 bytes, n = 63 raises an error on argument 9 and n = 64 passes. A
    // negative requirement is refused unless n is 0.
    if (!ReadCountedBlock(L, 9, n, n == 0 || (needed >= 0 && needed <= n), GL_MSG("glTexImage2D"), pixels)) return 0;
    // Tested after the count, so a short count still raises its error. A size that is not allowed
    // ends the call silently, and OpenGL records no error for getError.
    if (!TextureSizeAllowed(gl, ArgI(L, 4), ArgI(L, 5))) return 0;
    GLV(TexImage2D, ArgU(L, 1), ArgI(L, 2), ArgI(L, 3), ArgI(L, 4), ArgI(L, 5), ArgI(L, 6), ArgU(L, 7), ArgU(L, 8),
        n > 0 ? pixels.data() : nullptr);
    return 0;
}
GL_FN(GlTexParameterf, "glTexParameterf", "uuf") { GLV(TexParameterf, ArgU(L, 1), ArgU(L, 2), ArgF(L, 3)); return 0; }
GL_FN(GlTexParameteri, "glTexParameteri", "uui") { GLV(TexParameteri, ArgU(L, 1), ArgU(L, 2), ArgI(L, 3)); return 0; }

GL_FN(GlTexSubImage2D, "glTexSubImage2D", "uiiiiiuuu") {
    const int64_t n = ArgU(L, 9);
    if (!BlockFits(n)) return 0;
    const int64_t needed = cocos2d::ScriptGLPixelBytes(ArgU(L, 7), ArgU(L, 8), ArgI(L, 5), ArgI(L, 6), false);
    // n = 0 gets no exemption here as it does in glTexImage2D. A sub-image call allocates nothing,
    // so OpenGL would read from a null pointer for any area that is not empty.
    if (needed < 0 || needed > n) return RaiseShort(L, GL_MSG("glTexSubImage2D"), 9);
    std::vector<uint8_t> pixels(static_cast<size_t>(n), 0);
    GLV(TexSubImage2D, ArgU(L, 1), ArgI(L, 2), ArgI(L, 3), ArgI(L, 4), ArgI(L, 5), ArgI(L, 6), ArgU(L, 7), ArgU(L, 8),
        n > 0 ? pixels.data() : nullptr);
    lua_createtable(L, static_cast<int>(n), 0);
    for (int64_t k = 0; k < n; ++k) {
        lua_pushnumber(L, 0);
        lua_rawseti(L, -2, static_cast<int>(k + 1));
    }
    return 1;
}

// uniformNfv / uniformNiv (location, count, n, t): count vectors of N.
template <class T, int N>
static int UniformVector(lua_State* L, void (*call)(int32_t, int32_t, const T*), const char* message) {
    // Held in 64 bits so that count * N cannot overflow: a count near 2^31 times 4 would not fit
    // in 32 bits.
    const int64_t count = ArgI(L, 2);
    const int64_t n = ArgI(L, 3);
    std::vector<T> block;
    // glUniform3fv with count = 2 needs n of at least 6; n = 5 raises an error on argument 3.
    // Elements beyond count * N are read from the table but not used by OpenGL.
    if (!ReadCountedBlock(L, 3, n, count >= 0 && count * N <= n, message, block)) return 0;
    // The row passes the entry as a plain pointer, so the null test GLV would make is repeated
    // here. A location of -1 is silently ignored by OpenGL.
    if (call != nullptr) call(ArgI(L, 1), static_cast<int32_t>(count), block.data());
    return 0;
}

GL_FN(GlUniform1f, "glUniform1f", "if") { GLV(Uniform1f, ArgI(L, 1), ArgF(L, 2)); return 0; }
// N must match the vector size in the entry's name, because the coverage test knows how much
// OpenGL reads from N alone.
GL_FN(GlUniform1fv, "glUniform1fv", "iiit") { return UniformVector<float, 1>(L, gl.Uniform1fv, GL_MSG("glUniform1fv")); }
GL_FN(GlUniform1i, "glUniform1i", "ii") { GLV(Uniform1i, ArgI(L, 1), ArgI(L, 2)); return 0; }
GL_FN(GlUniform1iv, "glUniform1iv", "iiit") { return UniformVector<int32_t, 1>(L, gl.Uniform1iv, GL_MSG("glUniform1iv")); }
GL_FN(GlUniform2f, "glUniform2f", "izz") { GLV(Uniform2f, ArgI(L, 1), ArgZ(L, 2), ArgZ(L, 3)); return 0; }
GL_FN(GlUniform2fv, "glUniform2fv", "iiit") { return UniformVector<float, 2>(L, gl.Uniform2fv, GL_MSG("glUniform2fv")); }
GL_FN(GlUniform2i, "glUniform2i", "iii") { GLV(Uniform2i, ArgI(L, 1), ArgI(L, 2), ArgI(L, 3)); return 0; }
GL_FN(GlUniform2iv, "glUniform2iv", "iiit") { return UniformVector<int32_t, 2>(L, gl.Uniform2iv, GL_MSG("glUniform2iv")); }
GL_FN(GlUniform3f, "glUniform3f", "ifff") { GLV(Uniform3f, ArgI(L, 1), ArgF(L, 2), ArgF(L, 3), ArgF(L, 4)); return 0; }
GL_FN(GlUniform3fv, "glUniform3fv", "iiit") { return UniformVector<float, 3>(L, gl.Uniform3fv, GL_MSG("glUniform3fv")); }
GL_FN(GlUniform3i, "glUniform3i", "iiii") { GLV(Uniform3i, ArgI(L, 1), ArgI(L, 2), ArgI(L, 3), ArgI(L, 4)); return 0; }
GL_FN(GlUniform3iv, "glUniform3iv", "iiit") { return UniformVector<int32_t, 3>(L, gl.Uniform3iv, GL_MSG("glUniform3iv")); }
GL_FN(GlUniform4f, "glUniform4f", "iffff") { GLV(Uniform4f, ArgI(L, 1), ArgF(L, 2), ArgF(L, 3), ArgF(L, 4), ArgF(L, 5)); return 0; }
GL_FN(GlUniform4fv, "glUniform4fv", "iiit") { return UniformVector<float, 4>(L, gl.Uniform4fv, GL_MSG("glUniform4fv")); }
GL_FN(GlUniform4i, "glUniform4i", "iiiii") { GLV(Uniform4i, ArgI(L, 1), ArgI(L, 2), ArgI(L, 3), ArgI(L, 4), ArgI(L, 5)); return 0; }
GL_FN(GlUniform4iv, "glUniform4iv", "iiit") { return UniformVector<int32_t, 4>(L, gl.Uniform4iv, GL_MSG("glUniform4iv")); }

// uniformMatrixNfv (location, transpose, n, t): one matrix of N x N.
template <int N>
static int UniformMatrix(lua_State* L, uint8_t transpose, void (*call)(int32_t, int32_t, uint8_t, const float*),
                         const char* message) {
    const int64_t n = ArgI(L, 3);
    std::vector<float> block;
    // A 4 x 4 matrix needs n of at least 16. A longer table is accepted, but the fixed count of 1
    // in the call means the rest goes unused.
    if (!ReadCountedBlock(L, 3, n, n >= N * N, message, block)) return 0;
    if (call != nullptr) call(ArgI(L, 1), 1, transpose, block.data());
    return 0;
}
GL_FN(GlUniformMatrix2fv, "glUniformMatrix2fv", "igit") {
    // The transpose flag is a number for the 2 x 2 and 3 x 3 rows and a boolean for the 4 x 4 row.
    // The kinds letter and the Arg reader have to change together.
    return UniformMatrix<2>(L, ArgG(L, 2), gl.UniformMatrix2fv, GL_MSG("glUniformMatrix2fv"));
}
GL_FN(GlUniformMatrix3fv, "glUniformMatrix3fv", "igit") {
    return UniformMatrix<3>(L, ArgG(L, 2), gl.UniformMatrix3fv, GL_MSG("glUniformMatrix3fv"));
}
GL_FN(GlUniformMatrix4fv, "glUniformMatrix4fv", "ibit") {
    return UniformMatrix<4>(L, ArgB(L, 2), gl.UniformMatrix4fv, GL_MSG("glUniformMatrix4fv"));
}
GL_FN(GlUseProgram, "glUseProgram", "u") { GLV(UseProgram, ArgU(L, 1)); return 0; }
GL_FN(GlValidateProgram, "glValidateProgram", "u") { GLV(ValidateProgram, ArgU(L, 1)); return 0; }

// vertexAttribNfv (index, n, t): one vector of N.
template <int N>
static int VertexAttribVector(lua_State* L, void (*call)(uint32_t, const float*), const char* message) {
    const int64_t n = ArgI(L, 2);
    std::vector<float> block;
    // OpenGL reads N floats and has no count parameter of its own, so this test is what ties the
    // table length to that read. glVertexAttrib3fv needs n of at least 3.
    if (!ReadCountedBlock(L, 2, n, n >= N, message, block)) return 0;
    // The block can be dropped on return, because OpenGL copies the current attribute value during
    // the call.
    if (call != nullptr) call(static_cast<uint32_t>(ArgI(L, 1)), block.data());
    return 0;
}
GL_FN(GlVertexAttrib1f, "glVertexAttrib1f", "uf") { GLV(VertexAttrib1f, ArgU(L, 1), ArgF(L, 2)); return 0; }
GL_FN(GlVertexAttrib1fv, "glVertexAttrib1fv", "iit") {
    return VertexAttribVector<1>(L, gl.VertexAttrib1fv, GL_MSG("glVertexAttrib1fv"));
}
GL_FN(GlVertexAttrib2f, "glVertexAttrib2f", "uff") { GLV(VertexAttrib2f, ArgU(L, 1), ArgF(L, 2), ArgF(L, 3)); return 0; }
GL_FN(GlVertexAttrib2fv, "glVertexAttrib2fv", "iit") {
    return VertexAttribVector<2>(L, gl.VertexAttrib2fv, GL_MSG("glVertexAttrib2fv"));
}
GL_FN(GlVertexAttrib3f, "glVertexAttrib3f", "ufff") {
    GLV(VertexAttrib3f, ArgU(L, 1), ArgF(L, 2), ArgF(L, 3), ArgF(L, 4));
    return 0;
}
GL_FN(GlVertexAttrib3fv, "glVertexAttrib3fv", "iit") {
    return VertexAttribVector<3>(L, gl.VertexAttrib3fv, GL_MSG("glVertexAttrib3fv"));
}
GL_FN(GlVertexAttrib4f, "glVertexAttrib4f", "uffff") {
    GLV(VertexAttrib4f, ArgU(L, 1), ArgF(L, 2), ArgF(L, 3), ArgF(L, 4), ArgF(L, 5));
    return 0;
}
GL_FN(GlVertexAttrib4fv, "glVertexAttrib4fv", "iit") {
    return VertexAttribVector<4>(L, gl.VertexAttrib4fv, GL_MSG("glVertexAttrib4fv"));
}

// The sixth number is the byte offset into the bound array buffer; without
// one the pointer would be a client address, so the call is refused.
GL_FN(GlVertexAttribPointer, "glVertexAttribPointer", "uiubin") {
    // Kept in 64 bits rather than read with ArgI, so an offset beyond 2 GiB neither wraps nor
    // turns negative.
    const int64_t offset = Trunc64(ArgNum(L, 6));
    if (offset < 0 || cocos2d::ScriptGLBoundName(kGlArrayBufferBinding) == 0)
        return RaiseShort(L, GL_MSG("glVertexAttribPointer"), 6);
    // OpenGL takes the offset in the form of a pointer. It also ties the attribute to the array
    // buffer bound at this moment, and that is the binding AttributesInBuffers later looks for at
    // draw time.
    GLV(VertexAttribPointer, ArgU(L, 1), ArgI(L, 2), ArgU(L, 3), ArgB(L, 4), ArgI(L, 5),
        reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
    return 0;
}
GL_FN(GlViewport, "glViewport", "iiii") { GLV(Viewport, ArgI(L, 1), ArgI(L, 2), ArgI(L, 3), ArgI(L, 4)); return 0; }
GL_FN(GlEnableVertexAttribs, "glEnableVertexAttribs", "i") {
    // Goes through the engine's helper instead of an entry in gl, so there is no single pointer to
    // test and gl.complete is the guard. The argument is a set of bits, one per attribute.
    if (gl.complete) cocos2d::GL::enableVertexAttribs(static_cast<uint32_t>(ArgI(L, 1)));
    return 0;
}

// tolua_function stores into the table on top of the Lua stack, so the caller must have the gl
// table open there before calling this.
void RegisterGlTableFunctions(lua_State* L) {
    // The left column is the name scripts use, which can differ from the one in error messages:
    // _deleteBuffer reports itself as glDeleteBuffers. A new function needs both its body above
    // and a row here, or scripts cannot reach it.
    static const luaL_Reg kRows[] = {
        {"getSupportedExtensions", GlGetSupportedExtensions},
        {"activeTexture", GlActiveTexture},
        {"_attachShader", GlAttachShader},
        {"_bindAttribLocation", GlBindAttribLocation},
        {"_bindBuffer", GlBindBuffer},
        {"_bindFramebuffer", GlBindFramebuffer},
        {"_bindRenderbuffer", GlBindRenderbuffer},
        {"_bindTexture", GlBindTexture},
        {"blendColor", GlBlendColor},
        {"blendEquation", GlBlendEquation},
        {"blendEquationSeparate", GlBlendEquationSeparate},
        {"blendFunc", GlBlendFunc},
        {"blendFuncSeparate", GlBlendFuncSeparate},
        {"bufferData", GlBufferData},
        {"bufferSubData", GlBufferSubData},
        {"checkFramebufferStatus", GlCheckFramebufferStatus},
        {"clear", GlClear},
        {"clearColor", GlClearColor},
        {"clearDepthf", GlClearDepthf},
        {"clearStencil", GlClearStencil},
        {"colorMask", GlColorMask},
        {"_compileShader", GlCompileShader},
        {"compressedTexImage2D", GlCompressedTexImage2D},
        {"compressedTexSubImage2D", GlCompressedTexSubImage2D},
        {"copyTexImage2D", GlCopyTexImage2D},
        {"copyTexSubImage2D", GlCopyTexSubImage2D},
        {"_createProgram", GlCreateProgram},
        {"_createShader", GlCreateShader},
        {"cullFace", GlCullFace},
        {"_deleteBuffer", GlDeleteBuffer},
        {"_deleteFramebuffer", GlDeleteFramebuffer},
        {"_deleteProgram", GlDeleteProgram},
        {"_deleteRenderbuffer", GlDeleteRenderbuffer},
        {"_deleteShader", GlDeleteShader},
        {"_deleteTexture", GlDeleteTexture},
        {"depthFunc", GlDepthFunc},
        {"depthMask", GlDepthMask},
        {"depthRangef", GlDepthRangef},
        {"detachShader", GlDetachShader},
        {"disable", GlDisable},
        {"disableVertexAttribArray", GlDisableVertexAttribArray},
        {"drawArrays", GlDrawArrays},
        {"drawElements", GlDrawElements},
        {"enable", GlEnable},
        {"enableVertexAttribArray", GlEnableVertexAttribArray},
        {"finish", GlFinish},
        {"flush", GlFlush},
        {"framebufferRenderbuffer", GlFramebufferRenderbuffer},
        {"framebufferTexture2D", GlFramebufferTexture2D},
        {"frontFace", GlFrontFace},
        {"_createBuffer", GlCreateBuffer},
        {"_createFramebuffer", GlCreateFramebuffer},
        {"_createRenderbuffer", GlCreateRenderbuffer},
        {"_createTexture", GlCreateTexture},
        {"generateMipmap", GlGenerateMipmap},
        {"_getActiveAttrib", GlGetActiveAttrib},
        {"_getActiveUniform", GlGetActiveUniform},
        {"_getAttachedShaders", GlGetAttachedShaders},
        {"_getAttribLocation", GlGetAttribLocation},
        {"getError", GlGetError},
        {"_getProgramInfoLog", GlGetProgramInfoLog},
        {"_getProgramParameter", GlGetProgramParameter},
        {"_getShaderInfoLog", GlGetShaderInfoLog},
        {"_getShaderSource", GlGetShaderSource},
        {"_getShaderParameter", GlGetShaderParameter},
        {"getTexParameter", GlGetTexParameter},
        {"_getUniformLocation", GlGetUniformLocation},
        {"_getUniform", GlGetUniform},
        {"hint", GlHint},
        {"isBuffer", GlIsBuffer},
        {"isEnabled", GlIsEnabled},
        {"isFramebuffer", GlIsFramebuffer},
        {"isProgram", GlIsProgram},
        {"isRenderbuffer", GlIsRenderbuffer},
        {"isShader", GlIsShader},
        {"isTexture", GlIsTexture},
        {"lineWidth", GlLineWidth},
        {"_linkProgram", GlLinkProgram},
        {"pixelStorei", GlPixelStorei},
        {"polygonOffset", GlPolygonOffset},
        {"readPixels", GlReadPixels},
        {"releaseShaderCompiler", GlReleaseShaderCompiler},
        {"renderbufferStorage", GlRenderbufferStorage},
        {"sampleCoverage", GlSampleCoverage},
        {"scissor", GlScissor},
        {"_shaderSource", GlShaderSource},
        {"stencilFunc", GlStencilFunc},
        {"stencilFuncSeparate", GlStencilFuncSeparate},
        {"stencilMask", GlStencilMask},
        {"stencilMaskSeparate", GlStencilMaskSeparate},
        {"stencilOp", GlStencilOp},
        {"stencilOpSeparate", GlStencilOpSeparate},
        {"_texImage2D", GlTexImage2D},
        {"texParameterf", GlTexParameterf},
        {"texParameteri", GlTexParameteri},
        {"_texSubImage2D", GlTexSubImage2D},
        {"uniform1f", GlUniform1f},
        {"uniform1fv", GlUniform1fv},
        {"uniform1i", GlUniform1i},
        {"uniform1iv", GlUniform1iv},
        {"uniform2f", GlUniform2f},
        {"uniform2fv", GlUniform2fv},
        {"uniform2i", GlUniform2i},
        {"uniform2iv", GlUniform2iv},
        {"uniform3f", GlUniform3f},
        {"uniform3fv", GlUniform3fv},
        {"uniform3i", GlUniform3i},
        {"uniform3iv", GlUniform3iv},
        {"uniform4f", GlUniform4f},
        {"uniform4fv", GlUniform4fv},
        {"uniform4i", GlUniform4i},
        {"uniform4iv", GlUniform4iv},
        {"uniformMatrix2fv", GlUniformMatrix2fv},
        {"uniformMatrix3fv", GlUniformMatrix3fv},
        {"uniformMatrix4fv", GlUniformMatrix4fv},
        {"_useProgram", GlUseProgram},
        {"_validateProgram", GlValidateProgram},
        {"vertexAttrib1f", GlVertexAttrib1f},
        {"vertexAttrib1fv", GlVertexAttrib1fv},
        {"vertexAttrib2f", GlVertexAttrib2f},
        {"vertexAttrib2fv", GlVertexAttrib2fv},
        {"vertexAttrib3f", GlVertexAttrib3f},
        {"vertexAttrib3fv", GlVertexAttrib3fv},
        {"vertexAttrib4f", GlVertexAttrib4f},
        {"vertexAttrib4fv", GlVertexAttrib4fv},
        {"vertexAttribPointer", GlVertexAttribPointer},
        {"viewport", GlViewport},
        {"glEnableVertexAttribs", GlEnableVertexAttribs},
    };
    // Functions are stored one by one under their names, so a repeated name would replace the
    // earlier row without notice.
    for (const luaL_Reg& row : kRows) tolua_function(L, row.name, row.func);
}
