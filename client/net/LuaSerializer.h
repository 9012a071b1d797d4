#pragma once
// Lua tables inside network messages. A Table is zero or more pairs (key tag,
// key payload, value tag, value payload) and the end byte 255. Tags: 0 nil,
// 1 boolean (u8), 3 number (8-byte little-endian double), 4 string (i32 length
// in the stream's integer mode, GB18030 bytes), 5 nested Table (values only).
// Strings are UTF-8 in Lua and GB18030 on the wire.
#include <cstdint>
#include <string>

#include "net/FrameConstants.h"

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
    // Most bytes one table is written as: no message a connection sends is
    // longer, so a longer table could never be sent, and a table holding one
    // table under many keys, walked again at each key down to kMaxDepth,
    // would otherwise be written some 2^31 times.
    static constexpr int32_t kMaxWrittenLength = static_cast<int32_t>(zrnet::kMaxMessageLength);

    // Appends the table at the absolute stack index; the stack is left as it
    // was. False, with a log line, when the table runs past kMaxWrittenLength
    // bytes: the walk stops there and the stream holds a cut table, which the
    // caller drops. Throws "错误调用" when the stream is attached (read only).
    static bool WriteTable(lua_State* L, int index, CBTArray& stream);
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
    static bool WriteTableAt(lua_State* L, int index, CBTArray& stream, int depth, int32_t end);
    static bool ReadTableAt(lua_State* L, CBTArray& stream, int depth);
};
