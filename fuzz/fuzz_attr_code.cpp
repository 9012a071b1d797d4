// Any text through the three attribute-name conversions: each answer is a code of
// the table, the table's code plus a number, or its sentinel, and the three agree
// where their rules overlap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "messages/ItemNameTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int32_t exact = AttrCodeFromEnumName(text);
    const int32_t named = AttrCodeFromName(text);
    const int32_t column = AttrCodeFromText(text);
    if (exact != kUnknownItemCode) {
        // A name of the table (or the older spelling of 11008..11062).
        const std::string back = GetEiatName(exact);
        if (back.empty()) std::abort();
        if (back != text && !(exact >= 11008 && exact <= 11062)) std::abort();
        if (named != exact) std::abort();
        if (column != exact && !(text.size() > 0 && (text[0] == '+' || text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))))
            std::abort();
    }
    if (named != kUnknownItemCode && exact == kUnknownItemCode && named < 1) std::abort();
    if (text.empty() && column != -1) std::abort();
    (void)AttrNeedsValue(column);
    (void)GetEiatText(column);
    return 0;
}
