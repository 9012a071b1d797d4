// Any bytes as "Config/Item.xlsx": the load ends in a refused table or in a table
// whose every lookup answers from what was read, never in a read outside a buffer
// or an allocation sized by a hostile id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "logic/ZRItem.h"
#include "messages/ItemTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ItemTemplateStore store;
    if (!ZRItem::ReadItemTemplates(data, size, store)) {
        if (!store.Records().empty() || store.IdTableSize() != 0) std::abort();
        return 0;
    }
    if (store.IdTableSize() > static_cast<size_t>(ItemTemplateStore::kMaxTemplateId) + 1) std::abort();
    for (const tagItemTemplate& t : store.Records()) {
        const tagItemTemplate* byId = store.Find(t.m_nId);
        if (!t.m_strName.empty() && byId == nullptr) std::abort();
        if (byId != nullptr && byId->m_nId != t.m_nId) std::abort();
        if (const tagItemTemplate* byName = store.FindByName(t.m_strName); byName != nullptr && byName->m_strName.empty())
            std::abort();
        (void)t.GetNameColor();
    }
    return 0;
}
