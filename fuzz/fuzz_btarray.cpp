// Byte-stream readers on arbitrary bytes: the first byte picks the mode and
// each following byte of a small script picks the next reader.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "messages/CBTArray.h"
#include "messages/CGameItem.h"

// Splits the input into a mode, a reader script and a body, then runs the script's readers in turn
// over one stream attached to the body. The read position carries over from step to step, so each
// reader starts where the last one stopped. A thrown const char* ends the script quietly; any
// other exception type escapes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t mode = data[0] & 1;
    // The second byte asks for 0 to 31 steps, capped by what is left: with size 10 and a byte of
    // 40, 40 % 32 = 8 takes all 8 remaining bytes and the body is empty.
    const size_t scriptLen = std::min<size_t>(data[1] % 32, size - 2);
    const uint8_t* script = data + 2;
    const uint8_t* body = script + scriptLen;
    const int32_t bodyLen = static_cast<int32_t>(size - 2 - scriptLen);

    CBTArray s;
    s.Attach(body, bodyLen);
    s.SetMode(mode);
    // Declared outside the loop, so a repeated reader meets what an earlier step left in its
    // target.
    std::string text;
    char chars[40];
    std::vector<std::string> strings;
    std::vector<int64_t> i64s;
    std::vector<CGameItem> items;
    std::array<int32_t, 16> a32{};
    std::string arr[11];
    try {
        for (size_t i = 0; i < scriptLen; ++i) {
            switch (script[i] % 16) {
                case 0: s.ReadUInt8(); break;
                case 1: s.ReadInt16(); break;
                case 2: s.ReadUInt16(); break;
                case 3: s.ReadInt32(); break;
                case 4: s.ReadUInt32(); break;
                case 5: s.ReadInt64(); break;
                case 6: s.ReadUInt64(); break;
                case 7: s.ReadFloat(); break;
                case 8: s.ReadCount(); break;
                case 9: s.ReadString(text); break;
                case 10: s.ReadCharArray(chars, sizeof chars); break;
                case 11: s.ReadStringVector(strings); break;
                case 12: s.ReadInt64Vector(i64s); break;
                case 13: s.ReadItemVector(items); break;
                case 14: s.ReadInt32Array16(a32); break;
                case 15: s.ReadStringArray(arr, 11); break;
            }
            // Checked only after a reader returns normally; a position equal to the length passes.
            if (s.GetReadPos() < 0 || s.GetReadPos() > s.GetLength()) __builtin_trap();
        }
    } catch (const char*) {
        // The stream's own failures.
    }
    return 0;
}
