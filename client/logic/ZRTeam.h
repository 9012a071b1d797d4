#pragma once
// The team.
#include <cstdint>

#include "core/ZRService.h"

class ZRTeam : public ZRService {
public:
    ZRTeam();
    ~ZRTeam() override;

    // Whether others may group with the player (the log-on's group byte).
    uint8_t GetAllowGroupState() const { return m_byAllowGroup; }
    void SetAllowGroupState(uint8_t allow) { m_byAllowGroup = allow; }
    // Redraws the grouping window and the main screen's group button.
    void RefreshTeamButton();

    uint8_t m_byAllowGroup = 0;
};
