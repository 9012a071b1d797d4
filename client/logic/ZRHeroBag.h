#pragma once
// The hero's bag window: its 40 item slots (cell i shows hero bag item i of the
// process-wide table), clicks that pick up, put down, swap, merge, move items
// in from the player's bag and take hero equipment off, tips compared with the
// hero's worn items, and the use, drop, dismantle and refresh requests.
#include <cstdint>
#include <string>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"

class CGameItem;
namespace fairygui {
class GComponent;
class GObject;
}  // namespace fairygui

class ZRHeroBag : public ZRService {
public:
    static constexpr int32_t kCells = 40;

    ZRHeroBag();
    ~ZRHeroBag() override;

    void CreateHeroBagUIItemComp(fairygui::GComponent* object, int32_t cell);
    bool CheckIsVaildItemByIndex(int32_t cell);
    bool HasValidItemAtIdx(int32_t cell) { return CheckIsVaildItemByIndex(cell); }
    void SendEatItem(int32_t cell);
    int32_t GetHeroBagItemBoxCount() const { return m_slots.GetCount(); }
    void ShowItemInfoByIndex(int32_t cell);
    // True only when an item was put into an empty cell.
    bool ClickItem(int32_t cell, float x, float y);
    void RightClick(int32_t cell);
    void UpdateUIItemComp();
    void UpdateItems();
    void SendRefreshHeroBag();
    void SpliteItem(int32_t cell);
    void UseItem(int32_t cell);
    void DropItem(int32_t cell);
    void DropItWithTips(int32_t cell);
    int32_t IsCanSplite(int32_t cell);
    std::string GetUIItemNameByIndex(int32_t cell);
    int32_t GetUIItemCountByIndex(int32_t cell);
    void SendDismantleItem(int32_t cell, int32_t value);
    bool UseItemByIndex(int32_t cell);
    fairygui::GObject* GetBagItemButtonByIndex(int32_t cell);
    int32_t RefreshItems();

    // The worn slot an item carried from a window was taken off: hero
    // equipment (4) and hero fashion (7) windows number their cells by worn
    // slot; the hero zodiac window (13) by zodiac index (+30). -1 for any other.
    static int32_t TakeOffSlotOf(int32_t sourceType, int32_t sourceCell);

    ZRItemCompArr m_slots{"英雄背包格子"};  // 40 cells

private:
    // The cell's item when the cell has a slot showing a valid item.
    CGameItem* ValidItemAt(int32_t cell);
};
