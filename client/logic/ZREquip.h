#pragma once
// The equipment service and its look table: for each look id up to ten
// animation elements (five kinds, one column per sex group) and five display
// flags, read from "Config/Equip.xml" and extended by "Config/EquipOther.xml".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "core/ZRStagedTable.h"
#include "logic/ZRItemCompArr.h"

namespace cocos2d { class Node; }
namespace tinyxml2 {
class XMLElement;
}
struct AnimationConfig;
class CGameItem;
class ZRImage;
class ZRRes;
class ZRSettings;
class UIItemComp;
struct ItemTipData;
namespace fairygui {
class GComponent;
class EventContext;
}  // namespace fairygui

// The look kinds, the index into a column.
enum EquipLookKind : int32_t {
    kEquipIconEffect = 0,    // "icon_effect": effect on item icons
    kEquipInside = 1,        // "inside": look in the character panel
    kEquipOutside = 2,       // "outside": look on the map
    kEquipInsideEffect = 3,  // "inside_effect": effect in the character panel
    kEquipOutsideEffect = 4, // "outside_effect": effect on the map
    kEquipLookKinds = 5,
};

// One look id's record. Column 1 serves sex 1, column 0 every other sex. An
// element placed in both columns of a kind is one element, owned once.
struct EquipConfig {
    int32_t id = 0;
    bool hide_role = false;
    bool hide_hair = false;
    bool hide_weapon = false;
    bool hide_bag_icon_effect = false;
    bool show_helmet = false;
    AnimationConfig* looks[2][kEquipLookKinds] = {};

    EquipConfig() = default;
    ~EquipConfig();
    EquipConfig(const EquipConfig&) = delete;
    EquipConfig& operator=(const EquipConfig&) = delete;

    // Adds the Item's Config elements; false with the error text at the first
    // kind already set in its column (the elements made so far stay).
    bool ParseItem(int32_t nId, const tinyxml2::XMLElement* item, std::string& error);
    // Frees the look elements and clears the ten cells; the flags and id stay.
    void Release();

    // The kind named by a "type" text (any letter case); -1 for none.
    static int32_t KindOfType(const char* type);
};

class ZREquip : public ZRService {
public:
    ZREquip();
    ~ZREquip() override;

    bool appDidFinishLaunch() override;
    void appWillTerminate() override;
    // The loading scene fetches "Config/Equip.xml" with the other configuration files.
    void configFileQuery(int mode, std::vector<std::string>& names) override;

    // The resources and settings the lookups read; without them the engine's.
    void SetServices(ZRRes* res, ZRSettings* settings);

    // The player's fashion look shown (the server's player configuration).
    uint8_t m_bShowFashion = 0;

    // ---- the look table ----
    bool LoadEquipConfig();
    bool LoadEquipXml(const std::string& fileName);
    // The document text of one look file (what LoadEquipXml does after the read).
    bool LoadEquipXmlText(const char* text, size_t size);
    bool ParseEquipItems(const tinyxml2::XMLElement* settings);
    // Both look files read into a table of its own (the game-table loader's
    // thread), the main file by the override switch given (the main thread's
    // copy); the returned step replaces the table with it.
    StagedTable ReadEquipConfigAside(bool equipOverride) const;
    using EquipTable = std::map<int32_t, std::unique_ptr<EquipConfig>>;
    void ClearEquipConfig();
    EquipConfig* GetEquipConfig(int32_t lookId) const;
    AnimationConfig* GetEquipLook(int32_t lookId, int32_t sex, int32_t kind) const;

    bool GetOutsideImage(int32_t lookId, int32_t sex, int32_t frameOffset, int32_t& x, int32_t& y,
                         ZRImage*& image);
    void GetOutsideImages(int32_t lookId, int32_t sex, int32_t frameOffset, int32_t& x1, int32_t& y1, int32_t& x2,
                          int32_t& y2, ZRImage*& image1, ZRImage*& image2);
    bool GetOutsideEffectImage(int32_t lookId, int32_t sex, int32_t frameOffset, int32_t& blend, int32_t& x,
                               int32_t& y, ZRImage*& image);
    // tint: 0xRRGGBB, 0 for none.
    bool DrawInsideLook(uint32_t timeMs, cocos2d::Node* node, int32_t lookId, int32_t sex, int32_t slot,
                        uint32_t tint);

    // ---- worn slots (the 87-item worn arrays) ----
    // The slot an item type goes to and the worn items a tip compares it with;
    // only the outputs the type's rule sets are written (callers start them at -1).
    static void CompareWithEquipped(const CGameItem* worn, int32_t itemType, int32_t& target, int32_t& firstCompare,
                                    int32_t& secondCompare, bool reportOptional);
    // The lowest slot whose durability ratio is at or below the fraction; -1 none.
    static int32_t FindLowDuraSlot(const CGameItem* worn, float fraction);
    static int32_t FindDuraWarningSlot(const CGameItem* worn);
    static int32_t FindAutoRepairSlot(const CGameItem* worn);
    // The player's talisman slot: its charges, and whether a powder is worn.
    static int32_t GetAmuletCount();
    static bool HasPowderWorn();

    // ---- the equipment windows (container types 3..8) ----
    // The slot array of a window's container type; null for any other type.
    ZRItemCompArr* GetSlotArray(int32_t type);
    UIItemComp* GetSlotComp(int32_t type, int32_t slot);
    // The worn table a container type shows (null for any other type).
    static CGameItem* WornTableOf(int32_t type);
    // A window cell (the script binding's maker): a new slot on the component
    // in cell (type, slot) when the slot is in range, showing the container's
    // item `slot`, the component tagged with the slot, with its click and
    // right-click listeners (removed for the viewed player's windows, types 5
    // and 8), pointer-over and pointer-out listeners; each listener replaces
    // the one a former make gave. The cell's slot, or null.
    UIItemComp* CreateEquipSlotComp(fairygui::GComponent* component, int32_t type, int32_t slot);
    void OnSlotClick(int32_t type, int32_t slot, bool doubleClick);
    void OnSlotRollOver(int32_t type, int32_t slot);
    void onItemRollOut(fairygui::EventContext* context);
    // The slot a carried item is worn in by its type; -1 none.
    static int32_t WearSlotOfItem(const CGameItem& item);

    // In construction order: own, other player's and hero's equipment, fashion
    // and blessing bag.
    ZRItemCompArr m_ownEquip{"自己穿戴格子"};
    ZRItemCompArr m_ownFashion{"自己时装格子"};
    ZRItemCompArr m_ownBlessing{"自己神佑袋格子"};
    ZRItemCompArr m_otherEquip{"其他玩家穿戴格子"};
    ZRItemCompArr m_otherFashion{"其他玩家时装格子"};
    ZRItemCompArr m_otherBlessing{"其他玩家神佑袋格子"};
    ZRItemCompArr m_heroEquip{"英雄穿戴格子"};
    ZRItemCompArr m_heroFashion{"英雄时装格子"};
    ZRItemCompArr m_heroBlessing{"英雄神佑袋格子"};

    size_t GetEquipConfigCount() const { return m_EquipConfigs.size(); }
    bool IsEquipOverride() const { return m_bEquipOverride; }

private:
    ZRRes* Res() const;
    ZRSettings* Settings() const;
    // Image start + offset of the element's package (null when not available).
    ZRImage* ElementImage(const AnimationConfig& element, uint32_t index, bool outside) const;
    // The element's image at start + offset, with its offsets (0, 0 without an image).
    // A clicked slot after the redirects (13 -> 4; 6 -> 9 with version 170).
    int32_t RedirectSlot(int32_t slot) const;
    ZRImage* ElementFrame(const AnimationConfig& element, int32_t frameOffset, bool outside, int32_t& x,
                          int32_t& y) const;

    ZRRes* m_pRes = nullptr;
    ZRSettings* m_pSettings = nullptr;
    bool m_bEquipOverride = false;
    std::map<int32_t, std::unique_ptr<EquipConfig>> m_EquipConfigs;
};

// One item's tooltip record for the item windows, from the current game state.
void BuildItemWindowTip(const CGameItem* item, ItemTipData& tip, bool forHero, bool forOther);
