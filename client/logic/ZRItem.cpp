#include "logic/ZRItem.h"

#include "core/ZRTablePresence.h"

std::string StripItemCount(const std::string& name) {
    if (name.size() < 3 || name.back() != ')') return name;
    const size_t open = name.rfind('(');
    if (open == std::string::npos || open + 2 > name.size() - 1) return name;
    for (size_t i = open + 1; i + 1 < name.size(); ++i) {
        if (name[i] < '1' || name[i] > '9') return name;
    }
    return name.substr(0, open);
}

ZRItem::ZRItem() : ZRService(nullptr) { SetItemFilterTable(&m_itemFilterTable); }

ZRItem::~ZRItem() {
    if (GetItemFilterTable() == &m_itemFilterTable) SetItemFilterTable(nullptr);
}

bool ZRItem::LoadItemTemplates() {
    const bool ok = CheckTablePresenceOnly("Config/Item.xlsx");
    m_bItemTemplatesLoaded = ok;
    return ok;
}

void ZRItem::LoadItemTopDescList() {
    m_bItemTopDescListLoaded = CheckTablePresenceOnly("Config/ItemTopDescList.cfg");
}

bool ZRItem::LoadSuits() {
    const bool ok = CheckTablePresenceOnly("Config/GroupItemList.xml");
    m_bSuitsLoaded = ok;
    return ok;
}

void ZRItem::ApplyItemFilter() {
    for (ZRDropItem& item : m_dropItems) ApplyItemFilterToDropItem(item);
}

void ZRItem::ApplyItemFilterToDropItem(ZRDropItem& item) const {
    const std::string name = StripItemCount(item.name);
    for (const auto& [id, entry] : m_itemFilterTable) {
        if (entry.name != name) continue;
        item.rareTips = entry.rareTips;
        item.autoPick = entry.autoPick;
        item.showName = entry.showName;
        item.nameColour = entry.rareTips ? entry.colour : item.defaultColour;
        return;
    }
}
