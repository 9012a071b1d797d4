/*
 * Converts Lua tables to a tagged byte stream and back. A table is a run of key and value pairs,
 * each item led by a tag byte, closed by an end tag; nested tables are handled by recursion that
 * carries the depth along. Strings pass through a UTF-8 to GBK conversion on writing and the
 * reverse on reading, using buffers kept per thread. Writing is bounded in size and depth and
 * replaces values it can't express, while reading drops pairs with damaged strings and gives up on
 * unknown key tags, oversized strings or excessive nesting.
 */
#include "net/LuaSerializer.h"

#include <cmath>
#include <cstring>

#include <lua.hpp>

#include "core/ZRLog.h"
#include "core/ZRText.h"
#include "messages/CBTArray.h"

namespace {

thread_local std::string t_writeBuffer;
// Holds the string last read on this thread; the next ReadStr overwrites it, so use or copy it
// before then.
thread_local std::string t_readBuffer;

void WriteNumber(CBTArray& stream, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    stream.WriteBytes(bytes, 8);
}

void WriteText(CBTArray& stream, const char* text, size_t length) {
    // Converted before the length is written, because the length on the stream counts converted
    // bytes, which can differ from the Lua length.
    t_writeBuffer = Utf8ToGbk(std::string(text, length));
    stream.WriteUInt8(LuaSerializer::kTagString);
    stream.WriteInt32(static_cast<int32_t>(t_writeBuffer.size()));
    stream.WriteBytes(t_writeBuffer.data(), static_cast<int32_t>(t_writeBuffer.size()));
}

// Writes the tag and payload of a nil, boolean, number or string at idx;
// false (nothing written) for any other type.
bool WriteSimple(lua_State* L, int idx, CBTArray& stream) {
    // Switches on the real type, so the text "12" stays a string. It also keeps lua_tolstring away
    // from number keys, which it would convert in place and so confuse lua_next.
    switch (lua_type(L, idx)) {
        case LUA_TNIL:
            stream.WriteUInt8(LuaSerializer::kTagNil);
            return true;
        case LUA_TBOOLEAN:
            stream.WriteUInt8(LuaSerializer::kTagBoolean);
            stream.WriteUInt8(lua_toboolean(L, idx) ? 1 : 0);
            return true;
        case LUA_TNUMBER:
            stream.WriteUInt8(LuaSerializer::kTagNumber);
            WriteNumber(stream, lua_tonumber(L, idx));
            return true;
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, idx, &length);
            WriteText(stream, text, length);
            return true;
        }
        default:
            return false;
    }
}

double ReadNumber(CBTArray& stream) {
    if (stream.Remaining() < 8) {
        // A number cut short uses up the rest of the stream, so the table loops find nothing left
        // and finish.
        stream.SetReadPos(stream.GetLength());
        return 0.0;
    }
    const uint8_t* p = stream.TakeBytes(8);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(p[i]) << (8 * i);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

std::string& LuaSerializer::ReadBuffer() { return t_readBuffer; }

// The limit counts from the current end of the stream, so data already in it doesn't use up the
// allowance. index must be absolute, as WriteTableAt pushes onto the stack before using it. After
// false, the bytes written so far are still in the stream.
bool LuaSerializer::WriteTable(lua_State* L, int index, CBTArray& stream) {
    const int32_t start = stream.GetLength();
    if (WriteTableAt(L, index, stream, 1, start + kMaxWrittenLength)) return true;
    ZRLOG("NETWORK", "LuaSerializer: table longer than %d bytes not written", kMaxWrittenLength);
    return false;
}

bool LuaSerializer::WriteTableAt(lua_State* L, int index, CBTArray& stream, int depth, int32_t end) {
    // Room for the key, the value and one spare. If the stack can't grow, the table is closed at
    // once and reads back as empty.
    if (!lua_checkstack(L, 3)) {
        ZRLOG("NETWORK", "LuaSerializer: Lua stack exhausted");
        stream.WriteUInt8(kTagEnd);
        return true;
    }
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // Checked once per pair: a pair adds at most one string (a Lua string
        // the script already holds) beyond the limit.
        if (stream.GetLength() > end) {
            // Removes key and value, leaving the stack as it was on entry.
            lua_pop(L, 2);
            return false;
        }
        // key at -2, value at -1
        if (!WriteSimple(L, -2, stream)) {
            ZRLOG("NETWORK", "Unsupported key type: %s", luaL_typename(L, -2));
            // Nothing was written for this key, so the whole pair can be left out. Only the value
            // is popped, since lua_next needs the key to go on.
            lua_pop(L, 1);
            continue;
        }
        // The key is already in the stream, so some value has to follow it; that is why an
        // unsupported type is replaced by a text instead of being skipped.
        if (!WriteSimple(L, -1, stream)) {
            if (lua_type(L, -1) == LUA_TTABLE) {
                stream.WriteUInt8(kTagTable);
                // The outermost table has depth 1. This limit also ends the recursion for a table
                // that contains itself.
                if (depth + 1 >= kMaxDepth) {
                    // The nested table would be the deepest a reader takes: sent empty.
                    ZRLOG("NETWORK", "LuaSerializer: table nesting deeper than %d cut", kMaxDepth);
                    stream.WriteUInt8(kTagEnd);
                } else if (!WriteTableAt(L, lua_gettop(L), stream, depth + 1, end)) {
                    lua_pop(L, 2);
                    return false;
                }
            } else {
                const std::string text = std::string("Unsupported value type: ") + luaL_typename(L, -1);
                WriteText(stream, text.data(), text.size());
            }
        }
        lua_pop(L, 1);
    }
    stream.WriteUInt8(kTagEnd);
    // Covers the last pair and the end tag, which the check inside the loop doesn't see.
    return stream.GetLength() <= end;
}

// Leaves the text in ReadBuffer. kRead with an empty buffer is a real empty string, while kSkipped
// means the string was unusable; kTooLong makes the table readers give up.
LuaSerializer::StrRead LuaSerializer::ReadStr(CBTArray& stream) {
    std::string& buffer = ReadBuffer();
    buffer.clear();
    int32_t length = 0;
    // A fixed-width length with fewer than four bytes left would read as 0.
    bool cut = !stream.IsVarint() && stream.Remaining() < 4;
    if (!cut) {
        try {
            length = stream.ReadInt32();
        } catch (const char*) {
            cut = true;
        }
    }
    if (cut) {
        // The length itself runs past the data.
        stream.SetReadPos(stream.GetLength());
        return StrRead::kSkipped;
    }
    if (length > kMaxStringLength) {
        ZRLOG("NETWORK", "LuaSerializer.GetStr size to big: %d", length);
        return StrRead::kTooLong;
    }
    // Only the length has been consumed here, so reading goes on right behind it.
    if (length < 0) return StrRead::kSkipped;
    if (length > stream.Remaining()) {
        // Nothing after a string cut short can be told apart from its bytes.
        stream.SetReadPos(stream.GetLength());
        return StrRead::kSkipped;
    }
    const uint8_t* p = length > 0 ? stream.TakeBytes(length) : nullptr;
    if (p != nullptr) buffer = GbkToUtf8(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(length)));
    return StrRead::kRead;
}

// A skipped string still counts as success and leaves the buffer empty; only one above the size
// limit fails.
bool LuaSerializer::GetStr(CBTArray& stream) { return ReadStr(stream) != StrRead::kTooLong; }

bool LuaSerializer::ReadTable(lua_State* L, CBTArray& stream) { return ReadTableAt(L, stream, 1); }

bool LuaSerializer::ReadTableAt(lua_State* L, CBTArray& stream, int depth) {
    // Room for the table, a key, a value and one spare. On true, the new table is left on top of
    // the stack.
    if (!lua_checkstack(L, 4)) return false;
    lua_newtable(L);
    const int table = lua_gettop(L);
    // Pushes a nil, boolean, number or string of the tag: 1 when pushed, 0 for
    // another tag (nothing pushed), -1 for a string above the size limit. A
    // string with a negative length or running past the data pushes nil and
    // marks the pair to be dropped.
    bool dropPair = false;
    auto pushScalar = [&](uint8_t tag) {
        switch (tag) {
            case kTagNil:
                lua_pushnil(L);
                return 1;
            case kTagBoolean:
                lua_pushboolean(L, stream.ReadUInt8() != 0);
                return 1;
            case kTagNumber:
                lua_pushnumber(L, ReadNumber(stream));
                return 1;
            case kTagString: {
                const StrRead read = ReadStr(stream);
                if (read == StrRead::kTooLong) return -1;
                if (read == StrRead::kSkipped) {
                    dropPair = true;
                    // The nil keeps the stack in shape: a dropped pair still has two entries to
                    // pop.
                    lua_pushnil(L);
                    return 1;
                }
                const std::string& text = ReadBuffer();
                // Lua copies the bytes, so the buffer is free for the next string.
                lua_pushlstring(L, text.data(), text.size());
                return 1;
            }
            default:
                return 0;
        }
    };
    for (;;) {
        // Data that ends between pairs closes this table, and each table around it, as an end tag
        // would.
        if (stream.Remaining() <= 0) return true;
        dropPair = false;
        // key
        const uint8_t keyTag = stream.ReadUInt8();
        if (keyTag == kTagEnd) return true;
        const int key = pushScalar(keyTag);
        if (key < 0) return false;
        if (key == 0) {
            ZRLOG("NETWORK", "Unsupported key type: %d", keyTag);
            // The payload size of an unknown tag isn't known, so the next item can't be found.
            return false;
        }
        // A table holds neither a nil nor a NaN key.
        if (keyTag == kTagNil || (keyTag == kTagNumber && std::isnan(lua_tonumber(L, -1)))) dropPair = true;
        // value
        const uint8_t valueTag = stream.ReadUInt8();
        const int value = pushScalar(valueTag);
        if (value < 0) return false;
        if (value == 0) {
            if (valueTag == kTagTable) {
                if (depth >= kMaxDepth) {
                    ZRLOG("NETWORK", "LuaSerializer: table nesting deeper than %d", kMaxDepth);
                    return false;
                }
                // On success the nested table lies on top of the stack and serves as this pair's
                // value.
                if (!ReadTableAt(L, stream, depth + 1)) return false;
            } else {
                ZRLOG("NETWORK", "Unsupported val type: %d", valueTag);
                // The text stands in as the value, and reading goes on directly behind the unknown
                // tag.
                lua_pushfstring(L, "Unsupported val type: %d", static_cast<int>(valueTag));
            }
        }
        if (dropPair) {
            lua_pop(L, 2);
            continue;
        }
        // Pops key and value without running metamethods. A repeated key keeps its last value, and
        // a nil value leaves the key absent.
        lua_rawset(L, table);
    }
}
