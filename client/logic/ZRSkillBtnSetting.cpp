#include "logic/ZRSkillBtnSetting.h"

ZRSkillBtnSetting::ZRSkillBtnSetting() : ZRService(nullptr) {}

ZRSkillBtnSetting::~ZRSkillBtnSetting() = default;
