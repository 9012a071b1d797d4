#pragma once
// Lua tables inside network messages. A Table is zero or more pairs (key tag,
// key payload, value tag, value payload) and the end byte 255. Tags: 0 nil,
// 1 boolean (u8), 3 number (8-byte little-endian double), 4 string (i32 length
// in the stream's integer mode, GB18030 bytes), 5 nested Table (values only).
// Strings are UTF-8 in Lua and GB18030 on the wire.
#include <cstdint>
#include <string>

struct lua_State;
class CBTArray;

class LuaSerializer {
public:
    static constexpr uint8_t kTagNil = 0;
    static constexpr uint8_t kTagBoolean = 1;
    static constexpr uint8_t kTagNumber = 3;
    static constexpr uint8_t kTagString = 4;
    static constexpr uint8_t kTagTable = 5;
    static constexpr uint8_t kTagEnd = 255;
    static constexpr int32_t kMaxStringLength = 0x800000;
    // Deepest nesting written or read; deeper tables (or a table that holds
    // itself) are cut there.
    static constexpr int kMaxDepth = 32;

    // Appends the table at the absolute stack index; the stack is left as it
    // was. Throws "错误调用" when the stream is attached (read only).
    static void WriteTable(lua_State* L, int index, CBTArray& stream);
    // Pushes a new table filled from the stream's read position. True at the end
    // byte or the end of the data; false on a format error (the table built so
    // far, and a key read just before the error, stay on the stack).
    static bool ReadTable(lua_State* L, CBTArray& stream);
    // Reads one string payload into the reader's buffer, as UTF-8. False only
    // for a length above 0x800000. A negative length (nothing more is read) or
    // one running past the data (the rest of the data is passed over) leaves
    // the buffer empty; the table reader drops the pair holding such a string.
    static bool GetStr(CBTArray& stream);
    // The reader's buffer (one per thread).
    static std::string& ReadBuffer();

private:
    enum class StrRead { kRead, kSkipped, kTooLong };
    static StrRead ReadStr(CBTArray& stream);
    static void WriteTableAt(lua_State* L, int index, CBTArray& stream, int depth);
    static bool ReadTableAt(lua_State* L, CBTArray& stream, int depth);
};
