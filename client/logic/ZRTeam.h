#pragma once
// The team: the member list as the server reports it, the requests of the
// team windows (one shared cool-down), the server's refusals, the call-up
// queue and the JSON texts of the team windows.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "messages/Records.h"

class CMSG_MS_TEAMMEMBERS;

// One member as the group list keeps it: the leader flag and the member body
// (m_szText1 current map, m_szText2 map text, m_nValue1/2 x/y, m_nValue3 level,
// m_nValue5 job, m_nValue6..9 HP, max HP, MP, max MP, m_nValue10 order key,
// m_szText3 guild).
struct tagGroupMember {
    uint8_t m_byLeader = 0;
    TeamMember m_body;
};

// A team call-up (player name, map name, map index text, cell).
struct TeamSummon {
    std::string player;
    std::string map;
    std::string text;
    int32_t x = 0;
    int32_t y = 0;
};

class ZRTeam : public ZRService {
public:
    static constexpr size_t kMaxMembers = 16;
    // The server feeds the call-up queue; past this many the oldest goes.
    static constexpr size_t kMaxSummons = 100;

    ZRTeam();
    ~ZRTeam() override;

    // ---- published to scripts (names UTF-8) ----
    int32_t CreateTeam();
    int32_t AddTeamMember(const std::string& name);
    int32_t DelTeamMember(const std::string& name);
    int32_t QuitTeam();
    bool ChangeAllowGroup();
    bool GetAllowGroupState() const { return m_byAllowGroup != 0; }
    bool HaveTeam() const { return !m_vecMembers.empty(); }
    int32_t GetMemberCount() const { return static_cast<int32_t>(m_vecMembers.size()); }
    bool CheckOptPermission() const;
    bool QueryApplyList();
    bool QueryNearbyTeamInfo();
    bool QueryNearbyPlayerInfo();
    int32_t QueryGuildMemberInfo(int32_t filter);
    void SendAgreeInvite(int32_t kind, const std::string& id);
    void Refrsh(const std::string& text);
    std::string GetAllMemberData() const;
    std::string GetMemberDataByIndex(int32_t index) const;
    std::string GetMemberListData() const;
    std::string GetNotMemberFriendData() const;
    void ShowSummonInfo();
    int32_t ApplyJoinTeam(const std::string&) { return 0; }
    int32_t SendFriendTeamInvite(const std::string&) { return 0; }
    int32_t SendGuildTeamInvite(const std::string&) { return 0; }
    int32_t SendNearbyTeamInvite(const std::string&) { return 0; }
    int32_t GetInviteTeamCount() const { return 0; }
    std::string GetApplyListData() const { return std::string(); }
    std::string GetNearPlayerData() const { return std::string(); }
    std::string GetNearTeamData() const { return std::string(); }
    std::string GetNotTeamGuildPlayerData() const { return std::string(); }

    // ---- for the rest of the client ----
    void SetAllowGroupState(uint8_t allow) { m_byAllowGroup = allow; }
    const TeamMember* GetMemberByIndex(int32_t index) const;
    bool IsMemberById(uint64_t id) const;
    bool IsMemberByName(const std::string& name) const;
    // Redraws the team window, then the main screen's team button.
    void RefreshTeamButton();
    void RefreshTeamWindows() { RefreshTeamButton(); }
    // Redraws the team window only.
    void RefreshTeamWindow();
    void ClearTeam();

    // ---- the server's replies ----
    // 1703084 at the game clock `now`.
    void OnGroupModeChanged(uint8_t mode, uint32_t now);
    void OnCreateGroupFail(int32_t code);
    void OnAddMemberFail(int32_t code);
    void OnDelMemberFail(int32_t code);
    void OnApplyResult(uint8_t result);
    // 1703092: sorted by order key; the first flagged record names the leader.
    void SetMembers(const CMSG_MS_TEAMMEMBERS& message);
    void OnTeamMembers(std::vector<tagGroupMember> members);
    // 1703093: the member of that id updated (leader flag kept), or appended.
    void OnUpdateMember(const TeamMember& member);
    // 1703162 with first number 2.
    void AddSummon(TeamSummon summon);

    // Fields, in order.
    uint8_t m_byAllowGroup = 0;
    uint32_t m_nNextRequestTime = 0;
    std::vector<TeamSummon> m_vecSummons;
    std::vector<tagGroupMember> m_vecMembers;

private:
    // False while the cool-down runs; else it starts for that many ms.
    bool TryStartCooldown(uint32_t ms);
};
