#pragma once
// Quests.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ZRService.h"

class ZRTask : public ZRService {
public:
    ZRTask();
    ~ZRTask() override;

    void LoadQuest();  // "Config/MapQuest.xml"

    bool m_bQuestLoaded = false;

    // The quest table by quest id (names as shown), and the player's quest
    // records (id and state; 2 = accepted and running).
    std::map<int32_t, std::string> m_questNames;
    struct PlayerQuest {
        int32_t id = 0;
        int32_t state = 0;
    };
    std::vector<PlayerQuest> m_playerQuests;
};
