#pragma once
// The zodiac box: three rows of twelve item slots ("生肖盒" for the player,
// "其他生肖盒" for the viewed player, "英雄生肖盒" for the hero) showing worn
// slots 30-41, with taking off and putting on by the carried item.
#include <array>
#include <cstdint>

#include "core/ZRService.h"

class UIItemComp;
namespace fairygui {
class GComponent;
}

class ZRZodiac : public ZRService {
public:
    static constexpr int32_t kSlots = 12;
    static constexpr int32_t kFirstWornSlot = 30;
    static constexpr int32_t kContainer = 12;      // the slots' container type
    static constexpr int32_t kHeroContainer = 13;  // carried from the hero's box

    ZRZodiac();
    ~ZRZodiac() override;

    void CreateMyItemComp(fairygui::GComponent* button, int32_t index);
    void CreateOtherItemComp(fairygui::GComponent* button, int32_t index);
    void CreateZeroItemComp(fairygui::GComponent* button, int32_t index);
    void UpdateMyItems();
    void UpdateOtherItems();
    void UpdateZeroItems();
    // Redraws the rows whose window is open.
    void UpdateItems(float seconds = 0.0f);

    void OnSlotClick(bool hero, int32_t index);
    void OnSlotRollOver(int32_t row, int32_t index);

    // Rows: 0 player, 1 viewed player, 2 hero.
    std::array<std::array<UIItemComp*, kSlots>, 3> m_rows{};

private:
    void CreateSlot(int32_t row, fairygui::GComponent* button, int32_t index);
};
