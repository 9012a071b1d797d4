#pragma once
// The weapon upgrade window ("武器升级"): the box the player drops a weapon
// into, the list of the player's items at the upgrader as the server sent it,
// the list pages handed to the window as JSON, their icons, and the list,
// take-back and upgrade requests.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"
#include "messages/CGameItem.h"

namespace fairygui {
class GComponent;
class GButton;
class GObject;
}  // namespace fairygui

class ZRUpgradeEquip : public ZRService {
public:
    static constexpr int32_t kIconPositions = 10;
    static constexpr int32_t kBoxContainer = 21;

    ZRUpgradeEquip();
    ~ZRUpgradeEquip() override;

    void OnSceneEnter(ZRSceneObject* scene) override;
    void luaInit(ZRSceneObject* scene) { OnSceneEnter(scene); }

    void CreateItemComp(fairygui::GComponent* component);
    std::string GetItemNameByIndex(int32_t index) const;
    std::string GetItemIDByIndex(int32_t index) const;
    // Compact JSON of list items start .. end-1 that exist; "null" for none.
    std::string GetUpdateItemData(int32_t start, int32_t end);
    int32_t GetEquipVecSize() const { return static_cast<int32_t>(m_list.size()); }
    void SendGetBackEquip(int32_t index);
    bool IsCanSendUpgradeEquip();
    void SendUpgradeEquip(uint8_t kind);
    void ShowItemInfoByIndex(int32_t index);
    void ShowItemBoxInfo();
    bool UIItemCompBoxClick();
    bool IsBoxVaild() const { return m_item.IsValid(); }
    bool IsBoxItemCanUpgrade() const { return m_item.IsUpgradableType(); }
    // Empties the box item and its view (the server's answer and the window's close).
    void ClearItemBox();
    void ClearUIItemComp();
    void BackItem();
    void ShowRequestData();
    void UpdateItem();
    void UpdateBox();
    void ClearIconRecord();
    void SetBtnSpriteImg(fairygui::GButton* button, int32_t imageId, int32_t position);
    void UpdateImage(fairygui::GButton* button, int32_t position);
    static void ClearBtnSprite(fairygui::GButton* button);
    void AddItem(int32_t) {}
    // The server's list (1703261) replaces the one held.
    void SetList(std::vector<CGameItem> list);

    ZRItemCompArr m_slots{"装备升级格子"};  // the box slot, one cell
    std::vector<CGameItem> m_list;          // the items at the upgrader
    CGameItem m_item;                       // the item in the box
    // The list items of the page last built, by icon position, and whether
    // each position's icon has been set.
    std::array<int32_t, kIconPositions> m_iconRecord{};
    std::array<bool, kIconPositions> m_iconFlags{};
    uint8_t m_byMode = 0;  // the kind of upgrade the server opened

private:
    void ShowBoxSlot();
    void RaiseShowWeaponImg(bool show);
};
