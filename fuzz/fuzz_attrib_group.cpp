// Any bytes as "Config/AttribGroup.xlsx": the workbook reader refuses or reads
// it, and every group expands to entries of its own level only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/XLWorkbook.h"
#include "logic/ZRItemTipTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XLWorkbook book;
    if (!book.OpenMemory(data, size)) return 0;
    ItemTipTables t;
    if (!t.ReadAttribGroup(book)) {
        if (t.GroupCount() != 0) std::abort();
        return 0;
    }
    for (int32_t group = -1; group < 4; ++group) {
        const AttrGroupRows* rows = t.FindGroup(group);
        if (rows == nullptr) continue;
        for (const auto& [id, entry] : *rows) {
            (void)id;
            size_t sameLevel = 0;
            for (const auto& [other, e] : *rows) sameLevel += (void(other), e.m_nLevel == entry.m_nLevel);
            const tagItemAttr attr{3172, group, entry.m_nLevel};
            if (t.ExpandGroup(attr).size() != sameLevel) std::abort();
        }
    }
    return 0;
}
