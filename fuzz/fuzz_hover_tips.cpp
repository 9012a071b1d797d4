// Any bytes as "Config/ItemHoverTips.xml": a refused document leaves both tables
// empty; an accepted one keeps every show position in 1..6 and every text list
// between one and four pieces, and each attribute line renders without throwing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "logic/ZRAttrLines.h"
#include "logic/ZRItemTipTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ItemTipTables t;
    if (!t.ParseHoverTips(reinterpret_cast<const char*>(data), size, "f", {})) {
        if (!t.Classes().empty() || !t.Attrs().empty()) std::abort();
        return 0;
    }
    for (const auto& [id, c] : t.Classes())
        if (c.m_byShowPos < 1 || c.m_byShowPos > 6) std::abort();
    AttrLineEnv env;
    env.tables = &t;
    const tagItemAttr extra{0, 3, -4};
    for (const auto& [code, e] : t.Attrs()) {
        if (code < 0 || e.m_byShowPos < 1 || e.m_byShowPos > 6) std::abort();
        for (const auto* list : {&e.m_desc1, &e.m_desc2, &e.m_separators})
            if (list->empty() || list->size() > 4) std::abort();
        const tagItemAttr attr{static_cast<uint16_t>(code), 7, -2};
        (void)BuildAttrLine(attr, nullptr, "", env);
        (void)BuildAttrLine(attr, &extra, "#00ff00", env);
    }
    return 0;
}
