#pragma once
// The item service: item templates, the top-description list and the suits; the
// items lying on the map with their display state; the player's item filter
// rules (installed for the per-player files and the F12 window).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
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

    // Rebuilds the item template table from "Config/Item.xlsx" (plain or packed).
    // Without file bytes the table keeps its contents; any other failure leaves
    // it empty. The table is built aside and moved in whole.
    bool LoadItemTemplates();      // "Config/Item.xlsx"
    // The workbook's bytes into out (emptied first); false with the log line of
    // the failure. Reads from memory: no file is written.
    static bool ReadItemTemplates(const uint8_t* bytes, size_t size, ItemTemplateStore& out);
    void LoadItemTopDescList();    // "Config/ItemTopDescList.cfg"
    bool LoadSuits();              // "Config/GroupItemList.xml"

    // Copies the filter rule of each ground item's name (without a trailing
    // count in parentheses) into the item.
    void ApplyItemFilter();
    void ApplyItemFilterToDropItem(ZRDropItem& item) const;

    void HideItemTips() { m_bTipsShown = false; }
    bool IsTipsShown() const { return m_bTipsShown; }

    // ---- currency names ----
    // The configured name of currency i (0..10); "错误货币类型" outside.
    std::string GetCurrencyName(int32_t index) const;
    void SetCurrencyName(int32_t index, const std::string& name);
    // "金币", "元宝", "金刚石" and "灵符" replaced by names 2, 1, 3 and 4.
    void FillCurrencyTexts(std::string& text) const;
    // Every occurrence of word replaced, in up to 11 passes while the text still
    // holds it (a name containing its own word stops growing after that).
    static void ReplaceWord(std::string& text, const std::string& word, const std::string& replacement);

    // ---- items linked from chat lines ----
    static constexpr size_t kChatItemLimit = 500;
    static constexpr size_t kChatItemDrop = 250;
    // Stores copies of the items under a new row; the row number, or -1 (and no
    // change) for an empty list. A full store first drops its oldest 250 items,
    // so rows of old lines may point at items that are gone.
    int32_t AddChatItems(const std::vector<CGameItem>& items);
    // The stored item of that cell, or null when the row, the column or the item
    // is gone.
    const CGameItem* GetGridItem(int32_t row, int32_t column) const;
    size_t ChatItemCount() const { return m_chatItems.size(); }
    int64_t ChatItemBase() const { return m_nChatItemBase; }

    // The markup conversion's view of the chat item store (reached through the
    // UI host): the linked item's name colour (CGameItem::GetNameColor).
    bool FindLinkedItemNameColour(int32_t row, int32_t column, std::string& colourText);

    // True when the item's template index names a loaded template (the one
    // validity test: CGameItem::IsValid).
    static bool IsValidItem(const CGameItem& item) { return item.IsValid(); }

    ItemFilterTable m_itemFilterTable;   // never cleared while the service lives
    std::vector<ZRDropItem> m_dropItems;
    bool m_bTipsShown = false;

    bool m_bItemTemplatesLoaded = false;
    bool m_bItemTopDescListLoaded = false;
    bool m_bSuitsLoaded = false;

private:
    std::array<std::string, 11> m_currencyNames;
    std::vector<CGameItem> m_chatItems;
    std::vector<std::vector<int64_t>> m_chatRows;  // global item numbers per row
    int64_t m_nChatItemBase = 0;                   // global number of m_chatItems[0]
};

// False for null, else the validity test of the item's template index.
inline bool IsGameItemValid(const CGameItem* item) { return item != nullptr && item->IsValid(); }

// The name without a trailing "(n)" count (n made of the digits 1 to 9).
std::string StripItemCount(const std::string& name);
