#pragma once
// The new-item popup ("自动穿戴"): items that arrive and would be an
// improvement to wear (or skill books not learned yet) wait in a queue; the
// popup offers the newest one with a use button and, as the server
// configures it, a countdown after which the item is used by itself.
#include <cstdint>
#include <vector>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"
#include "messages/CGameItem.h"

namespace fairygui {
class GComponent;
}

class ZRNewItem : public ZRService {
public:
    static constexpr int32_t kContainer = 37;
    static constexpr uint32_t kUsePause = 500;  // ms after a use before the next popup

    struct InheritEntry {
        CGameItem item;
        int64_t wornId = 0;
        int64_t bagId = 0;
    };

    ZRNewItem();
    ~ZRNewItem() override;

    void OnSceneEnter(ZRSceneObject* scene) override;
    // The server's auto-wear configuration (1703329): hero target, mode,
    // window seconds, countdown seconds, manual flag.
    void Configure(int32_t heroTarget, int32_t mode, int32_t window, int32_t countdown, int32_t manual);

    void AddNewItem(const CGameItem* item);
    void CreateUIItemComp(fairygui::GComponent* button);
    void SetItem(const CGameItem* item, bool flag);
    void UpdateData(float dt, int32_t unused = 5);
    int32_t GetConfigOffsetX() const { return 0; }
    int32_t GetConfigOffsetY() const { return 0; }
    void UseCurItem();
    void Refresh();
    void _self_hide();
    void _set_itemcomp(CGameItem* item);
    void OnHideClearData();
    void NewInherit(int32_t wornSlot);
    void OnSlotRollOver();

    ZRItemCompArr m_slots{"ZRNewItem"};  // one slot
    CGameItem m_shownItem;
    bool m_bHeroTarget = false;
    bool m_bImmediate = false;
    uint32_t m_nConfigTime = 0;
    std::vector<CGameItem> m_queue;
    std::vector<InheritEntry> m_inherits;
    CGameItem m_popupItem;
    CGameItem m_lastUsed;
    int32_t m_nTargetSlot = -1;
    uint32_t m_nShownTime = static_cast<uint32_t>(-1);
    uint32_t m_nLastUseTime = static_cast<uint32_t>(-1);
    int64_t m_nLastWornId = 0;
    int64_t m_nLastBagId = 0;
    int32_t m_nMode = -1;
    int32_t m_nWindow = 0;
    int32_t m_nCountdown = -1;

private:
    // Uses the item from the bag (player) or the hero bag; false when it is gone.
    bool UseItemNow(const CGameItem& item, int32_t slot);
    void OpenPopup(const CGameItem& item, int32_t slot);
    bool IsStillWanted(const CGameItem& item, int32_t& slot) const;
};

// Two items are the same: the same record or the same id, both with a loaded template.
bool IsSameNewItem(const CGameItem& a, const CGameItem& b);
// Every requirement the item carries (level, DC, MC, SC, rebirth) holds for the player.
bool NewItemRequirementsHold(const CGameItem& item);
