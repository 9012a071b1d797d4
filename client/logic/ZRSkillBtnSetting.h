#pragma once
// Skill key settings.
#include <cstdint>

#include "core/ZRService.h"

class ZRSkillBtnSetting : public ZRService {
public:
    ZRSkillBtnSetting();
    ~ZRSkillBtnSetting() override;
};
