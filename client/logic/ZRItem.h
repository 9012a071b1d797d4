#pragma once
// The item service: item templates, the top-description list and the suits; the
// items lying on the map with their display state; the player's item filter
// rules (installed for the per-player files and the F12 window).
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "settings/PlayerFiles.h"

// An item lying on the map, as far as its name is drawn.
struct ZRDropItem {
    std::string name;           // may end in a count, "金币(500)"
    bool rareTips = false;
    bool autoPick = true;
    bool showName = true;
    uint8_t nameColour = 255;   // palette index
    uint8_t defaultColour = 255;
};

class ZRItem : public ZRService {
public:
    ZRItem();
    ~ZRItem() override;

    bool LoadItemTemplates();      // "Config/Item.xlsx"
    void LoadItemTopDescList();    // "Config/ItemTopDescList.cfg"
    bool LoadSuits();              // "Config/GroupItemList.xml"

    // Copies the filter rule of each ground item's name (without a trailing
    // count in parentheses) into the item.
    void ApplyItemFilter();
    void ApplyItemFilterToDropItem(ZRDropItem& item) const;

    void HideItemTips() { m_bTipsShown = false; }
    bool IsTipsShown() const { return m_bTipsShown; }

    ItemFilterTable m_itemFilterTable;   // never cleared while the service lives
    std::vector<ZRDropItem> m_dropItems;
    bool m_bTipsShown = false;

    bool m_bItemTemplatesLoaded = false;
    bool m_bItemTopDescListLoaded = false;
    bool m_bSuitsLoaded = false;
};

// The name without a trailing "(n)" count (n made of the digits 1 to 9).
std::string StripItemCount(const std::string& name);
