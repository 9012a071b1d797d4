#pragma once
// The item service: item templates, the top-description list and the suits;
// pending item requests; the placement of items into the bag, the storage, the
// hero bag and the worn tables, their full refreshes, merges, drops and sorting;
// the bag searches of automatic play; the items lying on the map with their
// display state; the player's item filter rules (installed for the per-player
// files and the F12 window).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "core/ZRText.h"
#include "core/ZRService.h"
#include "core/ZRStagedTable.h"
#include "logic/ItemTipData.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "settings/PlayerFiles.h"
#include "world/IMapGroundItem.h"

// The server messages the item code applies.
class CMSG_MS_ADDITEM;
class CMSG_MS_ITEMS;
class CMSG_MS_ITEMSHOW;
class CMSG_MS_COUNTERITEMCHANGE;
class CMSG_MS_DELITEMLIST;
class ZRBag;
class ZRSettings;
namespace cocos2d {
class Label;
class Node;
}

// A pending item request: the item taken from its place until the server answers.
struct tagItemRequest {
    uint8_t m_byKind = 0;
    int32_t m_nSource = -1;        // the container it came from; 25: the item box of a script dialog
    // The slot the item left (the worn slot of a take-off, where a refused
    // take-off puts it back); a use request keeps the used slot here.
    int32_t m_nSourceSlot = -1;
    int32_t m_nTarget = -1;        // caller-defined: the use mode, the worn slot asked, ...
    // The slot the reply puts the item in, or back in when refused: the bag
    // cell it was taken from for most callers; -1 none.
    int32_t m_nAskedSlot = -1;
    CGameItem m_item;
    int64_t m_nOwnerId = 0;        // script dialog (source 25)
    std::string m_strBoxName;      // its item box (source 25)
};

// A stack count change as the count-change messages give it.
struct ItemCountChange {
    uint16_t m_wCount = 0;
    uint16_t m_wNotice = 0;        // the low 16 bits of the message's notify value
    std::string m_strName;         // UTF-8
};
// The change a count-change message carries (its name turned to UTF-8).
ItemCountChange CountChangeOf(const CMSG_MS_COUNTERITEMCHANGE& message);

// A merge sent and not yet answered, keyed by the receiving stack's id.
struct PendingMerge {
    int32_t m_nContainer = 0;      // 0 bag, 1 storage, 2 hero bag
    uint64_t m_nMergedId = 0;
    int32_t m_nMergedCount = 0;
    int32_t m_nReceivingCount = 0;
};

// One item lying on the ground near the player; the map layer draws it.
struct GroundItem : public IMapGroundItem {
    uint64_t m_nId = 0;
    int32_t m_nX = -1;
    int32_t m_nY = -1;
    int32_t m_nImage = 0;
    int32_t m_nValueE = -1;
    int32_t m_nEffect = 0;
    int32_t m_nEffect2 = 0;
    std::string m_strName;         // UTF-8
    uint8_t m_byHasCount = 0;
    int32_t m_nCount = 1;
    uint8_t m_byDefaultColour = 147;
    uint8_t m_byNameColour = 147;
    uint8_t m_byTopQuality = 0;
    int64_t m_nExpiry = 0;         // arrival + duration, ms
    uint8_t m_byValueI = 0;
    uint16_t m_wK = 0;
    int32_t m_nJLow = 0, m_nJHigh = 0, m_nH = 0, m_nLLow = 0, m_nLHigh = 0, m_nM = 0;
    uint8_t m_byShowName = 1;
    uint8_t m_byRareTips = 0;
    uint8_t m_byAutoPick = 1;
    // The server refused its pick-up: the automatic pick-up passes over it.
    uint8_t m_bPickupFailed = 0;
    int32_t m_nEffectTime = 0, m_nEffectFrame = 0;
    int32_t m_nEffect2Time = 0, m_nEffect2Frame = 0;
    cocos2d::Label* m_pLabel = nullptr;

    // Every field but the label back to a fresh entry's values.
    void Reset();
    // What automatic pick-up reads of the server's values: J is the owner's
    // id (0: nobody), H the game time at which the owner's protection ends,
    // I the server's priority byte.
    uint64_t OwnerId() const { return uint64_t(uint32_t(m_nJHigh)) << 32 | uint32_t(m_nJLow); }
    uint32_t ProtectionEnd() const { return uint32_t(m_nH); }
    uint8_t Priority() const { return m_byValueI; }

    int32_t GetCellX() const override { return m_nX; }
    int32_t GetCellY() const override { return m_nY; }
    // DrawGroundItem at the cell corner with the centre offset (dx, dy).
    void Draw(uint32_t now, cocos2d::Node* row, cocos2d::Node* names, cocos2d::Node* effects, int32_t x, int32_t y,
              int32_t ox, int32_t oy, std::vector<IMapGroundItem*>& shared) override;
};

class ZREffect;
class ZRRes;
// Draws one ground item: its two effects, its image and its name label (the
// labels of the items in the cell under the pointer stack up in `hovered`).
void DrawGroundItem(GroundItem& item, uint32_t now, cocos2d::Node* node, cocos2d::Node* labels, int32_t x, int32_t y,
                    float dx, float dy, std::vector<IMapGroundItem*>& hovered);
// The map cell under the pointer (the game scene's mouse handling keeps it).
void SetGroundItemPointerCell(int32_t x, int32_t y);
// The services the drawing reads (null: the engine's).
void SetGroundItemDrawServices(ZRRes* res, ZREffect* effects, const ZRSettings* settings);
// A package name from a table or the server that may reach the image packages.
bool IsPlainImagePackageName(const std::string& name);

// A suit (item set) as the suit table gives it: piece names and tiers.
struct ItemSuitTier {
    int32_t m_nCount = 0;
    std::vector<tagItemAttr> m_attrs;
};
struct ItemSuit {
    std::vector<std::string> m_pieces;
    std::vector<ItemSuitTier> m_tiers;
};

struct ZRProtectItem;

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
    // Read for its syntax only; always true.
    bool LoadItemTopDescList();    // "Config/ItemTopDescList.cfg"
    bool LoadSuits();              // "Config/GroupItemList.xml"
    // The same three read into objects of their own (the game-table loader's
    // thread): the returned step puts them in place on the main thread. The
    // Load forms above are these, installed at once.
    StagedTable ReadItemTemplatesAside() const;
    StagedTable ReadItemTopDescListAside() const;
    StagedTable ReadSuitsAside() const;
    // The tooltip tables (logic/ZRItemTipTables.h): the hover tips decide the
    // service's configuration load; the attribute groups always succeed.
    bool LoadItemHoverTips();      // "Config/ItemHoverTips.xml"
    bool LoadAttribGroup();        // "Config/AttribGroup.xlsx", plain file only
    void configFileQuery(int mode, std::vector<std::string>& names) override;
    bool configFileLoad(int mode, std::vector<std::string>& names) override;
    // The ground-item free list holds 2048 records without growing.
    bool appDidFinishLaunch() override;
    // After the children: every ground item goes back to the pool, its label
    // to the resources' label pool.
    void appWillTerminate() override;
    // Pooled ground-item records beyond the first 128 are freed (all of them
    // on a full purge); records in use stay.
    void appClearResource(uint32_t timeMs, bool full) override;

    static ZRItem* GetInstance();
    // The settings the item code reads (null: the engine's).
    void SetSettings(ZRSettings* settings) { m_pSettings = settings; }
    const ZRSettings* Settings() const;

    // ---- the two tip windows (logic/ZRItemTips.cpp) ----
    // The tip with its compare tips in the item tip window, for that owner
    // number; a tip without an icon template only hides the windows.
    void ShowItemTips(const ItemTipData& tip, int32_t owner, const ItemTipData* compare1,
                      const ItemTipData* compare2);
    // Both windows, each only when showing.
    void HideItemTips();
    // Each window only when showing and last shown for that owner.
    void HideItemTipsOf(int32_t owner);
    bool IsTipsShown() const { return m_bTipsShown || m_bOtherTipsShown; }
    // The owner number of the item tip window while it shows, else -1.
    int32_t GetTipOwner() const { return m_bTipsShown ? m_nTipOwner : -1; }
    // The windows the game scene creates (null: none yet); not owned.
    void SetTipWindows(ItemTipWindow* itemWindow, ItemTipWindow* textWindow);
    // The text tip window shown for that owner by its own layout.
    void MarkTextTipsShown(int32_t owner);
    // The ready-made texts (second and third may be null) in the text tip
    // window at (x, y), or at the pointer when x is -1; tag = its owner.
    void LayoutTipPanels(const std::string& text0, const std::string* text1, const std::string* text2,
                         int32_t tag, float x, float y);
    // The per-frame step of the tip windows, while the item tip is up.
    void RefreshTipWindows();

    // The tooltip of an item judged against the game as it stands: the player
    // (or the hero), the worn tables and the display settings.
    void BuildItemTips(const CGameItem* item, ItemTipData& tip, bool forHero, bool forOther);
    // The item's tip beside the worn items it is compared with, for that owner.
    void ShowComparedItemTips(const CGameItem& item, int32_t owner);
    // What the builder reads from the game and the settings.
    void FillTipContext(struct ItemTipContext& ctx) const;
    // Attribute codes that never raise the red point; an empty list keeps the old one.
    void SetRedPointBanAttr(const std::vector<int32_t>& codes);
    const std::vector<int32_t>& GetRedPointBanAttr() const { return m_redPointBan; }
    // The configured display names of attribute type names (EIAT names), read
    // from the automatic protection's settings file ("ItemAttributeTypeName").
    std::map<std::string, std::string> m_mapAttrDisplayNames;

    // ---- item categories ----
    // The category table the item windows' scripts read: number -> name and
    // sub-type numbers.
    struct ItemCategory {
        std::string m_strName;
        std::vector<int32_t> m_vecSubTypes;
    };
    std::map<int32_t, ItemCategory> m_mapItemCategories;

    // ---- currency names ----
    // The configured name of currency i (0..10); "错误货币类型" outside.
    std::string GetCurrencyName(int32_t index) const;
    void SetCurrencyName(int32_t index, const std::string& name);
    // "金币", "元宝", "金刚石" and "灵符" replaced by names 2, 1, 3 and 4.
    void FillCurrencyTexts(std::string& text) const;
    // While the text holds word, every occurrence is replaced, at most
    // kReplaceWordPasses passes; nothing when word equals replacement. A pass
    // that would grow the text past kReplacedTextMaxBytes is not made: a name
    // holding its own word several times would otherwise multiply the text
    // with every pass.
    static constexpr int32_t kReplaceWordPasses = 11;
    static constexpr size_t kReplacedTextMaxBytes = 64 * 1024;
    static void ReplaceWord(std::string& text, const std::string& word, const std::string& replacement);
    // Currency i (1..10): its label block and the bag's own.
    void UpdateCurrencyLabel(int32_t index) const;

    // ---- pending item requests (container 0 bag, 1 hero bag) ----
    bool BeginItemRequest(const tagItemRequest& request, uint8_t container);
    tagItemRequest* FindItemRequest(uint64_t itemId, uint8_t container);
    bool EndItemRequest(uint64_t itemId, uint8_t container, bool restore, bool remove);
    size_t PendingRequestCount(uint8_t container) const;

    // ---- placement (the process-wide tables and the bag) ----
    static bool AddItemToBag(const CGameItem& item);
    static bool AddItemToStorage(const CGameItem& item);
    static bool AddItemToHeroBag(const CGameItem& item);
    static void UpdateItem(const CGameItem& item, bool hero);
    static bool UpdateWornItem(const CGameItem& item, bool hero);
    static void RefreshZodiacBox(bool hero);
    static bool RemoveFromHeroBag(uint64_t itemId);
    static bool RemoveWornItem(uint64_t itemId, bool hero);
    static bool RemoveFromStall(uint64_t itemId);
    static void RemoveItems(const std::vector<uint64_t>& ids, bool keepWorn, bool hero);
    static bool SetBagItemCount(const ItemCountChange& change, uint64_t itemId);
    static bool SetStorageItemCount(const ItemCountChange& change, uint64_t itemId);
    static bool SetHeroBagItemCount(const ItemCountChange& change, uint64_t itemId);
    static void MoveBagItem(int32_t from, int32_t to);
    // Copies the item into the bag cell, numbers it with the cell and tells
    // the server (container 1); the cell, or null outside the records.
    static CGameItem* PutBagItemAt(int32_t cell, const CGameItem& item);
    static CGameItem* FindHeroBagItem(uint64_t itemId);
    static CGameItem* FindStorageItem(uint64_t itemId);
    // Free cells of [Q, usable) of the bag.
    static int32_t CountFreeBagCells();
    // The add-item message (1703018): the asked cell of a pending request, the
    // placement, the notice, the new-item offer, the red dot and "BAG_UPDATE".
    void OnBagItemArrived(const CMSG_MS_ADDITEM& message);
    // The count-change message (1703236): the count, the bag redraw, the red dot.
    void OnBagCountChanged(const CMSG_MS_COUNTERITEMCHANGE& message);
    // The delete-list messages (1703134 / 1703213).
    void OnItemsDeleted(const CMSG_MS_DELITEMLIST& message, bool hero);

    // ---- full refresh ----
    static void RefreshBagItems(const std::vector<CGameItem>& items);
    static void RefreshStorageItems(const std::vector<CGameItem>& items);
    static void RefreshHeroBagItems(const std::vector<CGameItem>& items);
    // The list messages with what their callers do around the refresh: sort
    // requests, renumbering, the carried item and the redraws.
    void OnBagItemsMessage(const CMSG_MS_ITEMS& message);
    void OnStorageItemsMessage(const CMSG_MS_ITEMS& message);
    void OnHeroBagItemsMessage(const CMSG_MS_ITEMS& message);
    bool m_bBagSortRequest = false;
    bool m_bStorageSortRequest = false;
    // The hero bag's refresh asked for (ZRHeroBag::SendRefreshHeroBag): the
    // hero-bag list that answers sorts the bag and clears it.
    bool m_bHeroBagSortRequest = false;

    // ---- sorting ----
    static void SortItemRange(CGameItem* cells, int32_t first, int32_t end);
    static void SortQuickBar();
    static void SortStoragePage();

    // ---- merges, drops, sounds ----
    bool SendItemSumCount(int32_t container, CGameItem& receiving, const CGameItem& merged);
    void OnSumCountFail(uint64_t receivingId, bool restoreCarried);
    const PendingMerge* FindPendingMerge(uint64_t receivingId) const;
    CGameItem& PendingDrop(bool hero) { return m_pendingDrop[hero ? 1 : 0]; }
    void OnDropCountEntered(const std::string& text, bool hero);
    void DropPendingItem(int32_t count, bool hero);
    void ReturnPendingDrop(bool hero);
    // What happens to the pending drop of the bag or the hero bag (dropped from
    // a bag cell, or carried onto the map): a bound item asks for confirmation,
    // a stack (with the drop-count option, and where the caller may ask) asks
    // how many, anything else is dropped at once; a refusal puts it back.
    void AskPendingDrop(bool hero, bool mayAskCount);
    // The bag's and the hero bag's drop with its checks: refused while dead
    // (unless death drops are on), at most one per 100 ms, then the pending
    // drop takes a copy of `item` and asks; the carried icon goes.
    void DropWithTips(const CGameItem& item, bool hero);
    void OnDropRefused(bool hero);
    void OnDropSuccess(uint64_t itemId, int16_t dropped, bool hero);
    void AddDroppingId(uint64_t itemId) { m_droppingIds.insert(itemId); }
    void ForgetPendingDrop(uint64_t itemId) { m_droppingIds.erase(itemId); }
    bool IsDropping(uint64_t itemId) const { return m_droppingIds.count(itemId) != 0; }
    uint32_t GetLastDropTime() const { return m_nLastDropTime; }
    void AskDropGold();
    void OnDropGoldEntered(const std::string& text);
    bool WearAmuletFromBag(int32_t cell);
    bool ReplenishItem(const CGameItem& replenishable, int32_t cellIndex, const CGameItem& replenisher,
                       int32_t secondValue, uint8_t container);
    static int32_t GetItemSoundId(const CGameItem& item);
    static void PlayItemSound(const CGameItem& item);
    static void PlayHeroUseSound(int32_t kind);

    // ---- the map layer's item side: the item held while a drop is asked ----
    // container 0 player, 1 hero.
    void HoldCarriedItem(int32_t container);
    uint32_t GetNextDropTime() const { return m_nNextDropTime; }
    void SetNextDropTime(uint32_t time) { m_nNextDropTime = time; }

    // ---- bag searches (cell index or -1) ----
    static int32_t FindBagPowder(int32_t kind);
    static int32_t FindBagAmuletWithCount(int32_t count);
    static int32_t FindRepairGodWater();
    static int32_t FindIpPotion();
    static int32_t FindBagIndexByName(const std::string& name, int32_t type, bool withQuickBar);
    static int32_t FindHeroBagIndexByName(const std::string& name, int32_t type);
    static int32_t FindPotionOfEntry(const ZRProtectItem& entry);
    static int32_t FindHeroPotionOfEntry(const ZRProtectItem& entry);
    static int32_t FindPotionOfEntries(const std::vector<ZRProtectItem>& list);
    static int32_t FindHeroPotionOfEntries(const std::vector<ZRProtectItem>& list);
    static int32_t FindHpMpPotion(bool hp);
    static int32_t FindHpMpPotionInRange(bool hp, const CGameItem* cells, int32_t first, int32_t end);
    static int32_t FindListedPotion(const CGameItem* cells, int32_t first, int32_t end, int32_t& outFlag);
    static int32_t GetEquipSlotAttr(const CGameItem& item);
    std::vector<tagItemAttr> GetActiveSuitAttrs() const;
    // The suit table and its piece index (filled by the suit loader).
    void SetSuits(std::vector<ItemSuit> suits);
    // The worn-durability answers of the player actor's services.
    static int32_t FindFirstRepairItem();
    static int32_t FindHeroRepairItem();

    // ---- ground items ----
    static constexpr size_t kMaxGroundItems = 48000;
    static constexpr size_t kGroundFreeReserve = 2048;
    static constexpr size_t kGroundPoolKeep = 128;
    // Records waiting in the pool, and records made in all (in use or pooled).
    size_t GetFreeGroundItemCount() const { return m_freeGroundItems.size(); }
    size_t GetGroundItemRecordCount() const { return m_groundStore.size(); }
    size_t GetFreeGroundItemCapacity() const { return m_freeGroundItems.capacity(); }
    void OnItemShow(const CMSG_MS_ITEMSHOW& message, uint32_t arrival);
    GroundItem* AllocGroundItem();
    void ApplyItemFilter(GroundItem& entry) const;
    void ApplyItemFilterToAll();
    void AnnounceRareDrop(const GroundItem& entry) const;
    void PruneGroundItems(uint32_t now);
    // The live entries in arrival order.
    const std::vector<GroundItem*>& GetGroundItems() const { return m_groundItems; }
    GroundItem* FindGroundItem(uint64_t id);
    // The first live entry at the cell; null when none.
    GroundItem* GetDropItemByMapXY(int32_t x, int32_t y);
    // The entry leaves the live list (the pick-up answer).
    bool RemoveGroundItem(uint64_t id);
    void ClearGroundItems();

    // ---- items linked from chat lines ----
    static constexpr size_t kChatItemLimit = 500;
    static constexpr size_t kChatItemDrop = 250;
    // Stores copies of the items under a new row; the row number, or -1 (and no
    // change) for an empty list. A full store first drops its oldest 250 items,
    // so rows of old lines may point at items that are gone; the rows whose
    // items are all gone go as well (their numbers are never given again).
    int32_t AddChatItems(const std::vector<CGameItem>& items);
    // The stored item of that cell, or null when the row, the column or the item
    // is gone.
    const CGameItem* GetGridItem(int32_t row, int32_t column) const;
    size_t ChatItemCount() const { return m_chatItems.size(); }
    int64_t ChatItemBase() const { return m_nChatItemBase; }
    size_t ChatRowCount() const { return m_chatRows.size(); }

    // The markup conversion's view of the chat item store (reached through the
    // UI host): the linked item's name colour (CGameItem::GetNameColor).
    bool FindLinkedItemNameColour(int32_t row, int32_t column, std::string& colourText);

    // True when the item's template index names a loaded template (the one
    // validity test: CGameItem::IsValid).
    static bool IsValidItem(const CGameItem& item) { return item.IsValid(); }

    ItemFilterTable m_itemFilterTable;   // never cleared while the service lives
    bool m_bTipsShown = false;        // the item tip window is showing
    bool m_bOtherTipsShown = false;   // the text tip window is showing

    // The mode byte of the last bag refresh the main screen asked for.
    uint8_t m_byRefreshMode = 0;
    bool m_bItemTemplatesLoaded = false;
    bool m_bItemTopDescListLoaded = false;
    bool m_bSuitsLoaded = false;

private:
    void RetireGroundItem(GroundItem* entry);

    ZRSettings* m_pSettings = nullptr;
    ItemTipWindow* m_pTipWindow = nullptr;
    ItemTipWindow* m_pTextTipWindow = nullptr;
    std::vector<int32_t> m_redPointBan;
    int32_t m_nTipOwner = -1;
    int32_t m_nTextTipOwner = -1;
    std::array<std::string, 11> m_currencyNames;
    std::vector<tagItemRequest> m_requests[2];
    int64_t m_nLastEmptied[2] = {0, 0};
    std::map<uint64_t, PendingMerge> m_pendingMerges;
    CGameItem m_pendingDrop[2];
    std::unordered_set<uint64_t> m_droppingIds;
    uint32_t m_nLastDropTime = 0;
    uint32_t m_nNextDropTime = 0;
    std::vector<ItemSuit> m_suits;
    std::unordered_map<std::string, std::vector<size_t>> m_suitPieces;
    std::vector<std::unique_ptr<GroundItem>> m_groundStore;
    std::vector<GroundItem*> m_groundItems;
    std::vector<GroundItem*> m_freeGroundItems;
    std::vector<CGameItem> m_chatItems;
    std::vector<std::vector<int64_t>> m_chatRows;  // global item numbers per row
    int64_t m_nChatItemBase = 0;                   // global number of m_chatItems[0]
    int32_t m_nChatRowBase = 0;                    // row number of m_chatRows[0]
};

// False for null, else the validity test of the item's template index.
inline bool IsGameItemValid(const CGameItem* item) { return item != nullptr && item->IsValid(); }

// The name with every "(" digits 1-9 ")" run removed, wherever it stands.
std::string StripItemCount(const std::string& name);
// The cells of two containers change contents; each keeps its own slot byte.
void SwapGameItems(CGameItem& a, CGameItem& b);
// "↑", "↗", "→" ... from the player towards the item (dy positive is up).
std::string DirectionArrow(double dx, double dy);
// A "{}" pattern from the settings formatted inside a guard: a malformed pattern
// is returned unformatted.
template <typename... Args>
std::string FormatSettingPattern(const std::string& pattern, const Args&... args);

template <typename... Args>
std::string FormatSettingPattern(const std::string& pattern, const Args&... args) {
    return FormatRuntimePattern(pattern, args...).value_or(pattern);
}
