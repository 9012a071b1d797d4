#pragma once
// The pet shop: one text record per pet from the window script or the server,
// the selected pet's animation (its avatar's action 4) drawn into a node the
// script provides, each pet's data as JSON, and the purchase as a custom-button
// request carrying the pet's name.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ZRService.h"

namespace cocos2d {
class Node;
}
namespace fairygui {
class GGraph;
}

struct PetShopEntry {
    int32_t m_nIndex = 0;
    std::string m_strName;  // GB18030, as it arrived
    int32_t m_nLevel = 0;
    int32_t m_nPrice = 0;
    int32_t m_nAvatarId = 0;
    float m_fScale = 0.0f;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    int32_t m_nDC = 0, m_nDCMax = 0, m_nAC = 0, m_nACMax = 0, m_nHP = 0;
};

class ZRPetShop : public ZRService {
public:
    ZRPetShop();
    ~ZRPetShop() override;

    // "index|name|level|price|avatar|scale|x|y"; fewer than 8 fields are logged
    // and dropped, an index below the pet count is dropped.
    void AddMonsterInfo(const std::string& text);
    void InitFrame();
    void ChangeFrame(int32_t index);
    void RunFrame(uint32_t time, int32_t index);
    void DrawFrame(uint32_t time, int32_t index, cocos2d::Node* node);
    // "" for an index outside the pets.
    std::string GetPetData(int32_t index) const;
    static cocos2d::Node* GetDisplayObject(fairygui::GGraph* graph);
    void OnBuy(int32_t index, int32_t value = 100);

    int32_t GetPetCount() const { return static_cast<int32_t>(m_pets.size()); }

    std::vector<PetShopEntry> m_pets;
    // Set by ChangeFrame once the avatar's action 4 has started.
    bool m_bActionCurrent = false;
    int32_t m_nCurrentAvatar = -1;
    std::map<int32_t, PetShopEntry> m_mapPets;
};
