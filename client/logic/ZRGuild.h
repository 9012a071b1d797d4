#pragma once
// The guild.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"

class ZRGuild : public ZRService {
public:
    ZRGuild();
    ~ZRGuild() override;

    void LoadGuild();  // "Config/Guild.xml"

    // Ends the castle war state the scripts see: no war running, no defender,
    // no names. The war area and the war maps stay until the next war message.
    void _clear_war();

    bool m_bGuildLoaded = false;

    // Castle war state, written by the game scene's castle war handlers.
    uint8_t m_bInWar = 0;
    std::string m_strWarDefender;
    std::vector<std::string> m_vecWarNames;
    // The war area in cells (left, top, right, bottom), the owner guild's
    // castle, the war's three texts; all UTF-8.
    int32_t m_anWarArea[4] = {0, 0, 0, 0};
    std::string m_strCastleName;
    std::string m_astrWarTexts[3];
    // Whether a cell lies in the war area while the war runs.
    bool IsInWarArea(int32_t x, int32_t y) const;
    // Summons of guild members (player, map, text, x, y).
    struct Summon {
        std::string player, map, text;
        int32_t x = 0, y = 0;
    };
    void AddSummon(const std::string& player, const std::string& map, const std::string& text, int32_t x,
                   int32_t y) {
        m_vecSummons.push_back({player, map, text, x, y});
    }
    std::vector<Summon> m_vecSummons;
    // While set, every move the actors decode recomputes their name colour.
    uint8_t m_bNameColourRecheck = 0;

    // The guild chat, oldest line first, at most kMaxChatLines lines.
    static constexpr size_t kMaxChatLines = 500;
    std::vector<std::string> m_vecChatLines;
    // Appends the line (an empty one is ignored), dropping the oldest at the
    // limit; the line count goes to "TEMP-行会聊天长度" and the window "行会/聊天"
    // is updated.
    void AddGuildChat(const std::string& line);

    // The member list (id and GB18030 name of each) and the member the
    // member-management call was given by name (UTF-8 name, id as decimal
    // text); the member context menu reads them and empties the pending pair.
    struct Member {
        uint64_t id = 0;
        std::string name;
    };
    std::vector<Member> m_vecMembers;
    std::string m_strPendingMemberName;
    std::string m_strPendingMemberId;
    // The expel request 1602100; nothing without a game connection.
    static void SendGuildDelMemberById(uint64_t id);
};
