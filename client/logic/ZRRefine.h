#pragma once
// The refine window ("合成"): three slots the player fills with bag items, and
// the request that sends the three items' ids and template names.
#include <cstdint>

#include "core/ZRService.h"
#include "messages/Records.h"

class UIItemComp;
namespace fairygui {
class GComponent;
class EventContext;
}  // namespace fairygui

// The three refine entries (process-wide; the item in refine slot i carries slot byte i).
extern ItemSlotInfo g_RefineEntries[3];
// Every full refresh of the bag, the storage or the hero bag empties them.
void ClearRefineEntries();

class ZRRefine : public ZRService {
public:
    static constexpr int32_t kSlots = 3;
    static constexpr uint32_t kRefinePause = 800;  // ms between refine clicks

    ZRRefine();
    ~ZRRefine() override;

    void CreateItemComp(fairygui::GComponent* component, uint32_t index);
    void UpdateItems();
    // Redraws the slots while the window is showing.
    void Update(float dt);
    void onItemClick(fairygui::EventContext* context);
    // The click on slot i (what the click listener runs for its component).
    void ClickSlot(int32_t index);
    void ReturnItemBoxItem();
    void doRefine();
    void OnSlotRollOver(int32_t index);
    UIItemComp* GetSlot(int32_t index) const;
    // The protocol service's refine time (the last refine click, ms).
    uint32_t m_nRefineTime = 0;
    bool m_bRefineClicked = false;

private:
    UIItemComp* m_slots[kSlots] = {};
};
