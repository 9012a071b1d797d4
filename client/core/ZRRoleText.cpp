/*
 * Classifies bytes with a single pass that tracks how many continuation bytes are still owed. For
 * E4 BD A0 the count goes 2, 1, 0 and the result is 2.
 */
#include "core/ZRRoleText.h"

int32_t CheckUtf8Text(const char* bytes, size_t length) {
    if (bytes == nullptr) return length == 0 ? 1 : 0;
    int32_t pending = 0;
    bool ascii = true;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = static_cast<uint8_t>(bytes[i]);
        if (b >= 0x80) ascii = false;
        if (pending > 0) {
            if ((b & 0xC0) != 0x80) return 0;
            --pending;
            continue;
        }
        if (b < 0x80) continue;
        // FC and FD must be tested before the wider F8 branch, which would give them 4.
        if (b == 0xFC || b == 0xFD) pending = 5;
        else if (b >= 0xF8 || b == 0xFE || b == 0xFF) pending = 4;
        else if (b >= 0xF0) pending = 3;
        else if (b >= 0xE0) pending = 2;
        else if (b >= 0xC0) pending = 1;
        else return 0;  // a continuation byte without a lead
    }
    // Text that ends inside a sequence is malformed.
    if (pending > 0) return 0;
    return ascii ? 1 : 2;
}
