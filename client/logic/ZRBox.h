#pragma once
// The treasure box.
#include <cstdint>

#include "core/ZRService.h"
namespace cocos2d { class Node; }

class ZRBox : public ZRService {
public:
    ZRBox();
    ~ZRBox() override;

    int32_t m_nBoxIndex = -1;
    int32_t m_nSelected = -1;
    cocos2d::Node* m_pAnimations[2] = {nullptr, nullptr};  // the two animation slots
};
