#pragma once
// The team.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "messages/Records.h"

class CMSG_MS_TEAMMEMBERS;

// One member as the group list keeps it: the leader flag and the member body.
struct tagGroupMember {
    uint8_t m_byLeader = 0;
    TeamMember m_body;
};

// A summons of a team member (player name, map name, two coordinates).
struct TeamSummon {
    std::string player;
    std::string map;
    std::string text;
    int32_t x = 0;
    int32_t y = 0;
};

class ZRTeam : public ZRService {
public:
    ZRTeam();
    ~ZRTeam() override;

    // Whether others may group with the player (the log-on's group byte).
    uint8_t GetAllowGroupState() const { return m_byAllowGroup; }
    void SetAllowGroupState(uint8_t allow) { m_byAllowGroup = allow; }
    // Redraws the grouping window and the main screen's group button.
    void RefreshTeamButton();
    void RefreshTeamWindows() { RefreshTeamButton(); }
    // Redraws the grouping window only.
    void RefreshTeamWindow();

    // The server's answers: the box of a known code (others show nothing).
    void OnCreateGroupFail(int32_t code);
    void OnApplyResult(uint8_t result);
    void OnAddMemberFail(int32_t code);
    void OnDelMemberFail(int32_t code);
    void ClearTeam();
    // Replaces the member list; the leader's name goes to "TEMP-组队-队长名字".
    void SetMembers(const CMSG_MS_TEAMMEMBERS& message);

    uint8_t m_byAllowGroup = 0;
    // A toggle of the allow switch is refused until the frame time passes it.
    uint32_t m_nToggleGuardTime = 0;
    std::vector<tagGroupMember> m_vecMembers;
    std::vector<TeamSummon> m_vecSummons;
    // The text of the last answer box ("" when the code had none).
    std::string m_strLastBox;
};
