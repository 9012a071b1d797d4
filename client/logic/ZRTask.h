#pragma once
// Quests.
#include <cstdint>

#include "core/ZRService.h"

class ZRTask : public ZRService {
public:
    ZRTask();
    ~ZRTask() override;

    void LoadQuest();  // "Config/MapQuest.xml"

    bool m_bQuestLoaded = false;
};
