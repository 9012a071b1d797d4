#pragma once
// The pet shop.
#include <cstdint>

#include "core/ZRService.h"
#include <map>
#include <string>
namespace cocos2d { class Node; }

class ZRPetShop : public ZRService {
public:
    ZRPetShop();
    ~ZRPetShop() override;

    cocos2d::Node* m_pAnimation = nullptr;  // the pet animation renderer, made when shown
    std::map<int32_t, std::string> m_mapPets;
};
