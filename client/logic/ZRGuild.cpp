#include "logic/ZRGuild.h"

#include "logic/ItemRequests.h"
#include "messages/MsgGuild.h"

#include "core/ZRTablePresence.h"

ZRGuild::ZRGuild() : ZRService(nullptr) {}

ZRGuild::~ZRGuild() = default;

void ZRGuild::LoadGuild() {
    const bool ok = CheckTablePresenceOnly("Config/Guild.xml");
    m_bGuildLoaded = ok;
}

void ZRGuild::_clear_war() {
    m_bInWar = 0;
    m_strWarDefender.clear();
    m_vecWarNames.clear();
    for (std::string& text : m_astrWarTexts) text.clear();
}

bool ZRGuild::IsInWarArea(int32_t x, int32_t y) const {
    return m_bInWar != 0 && x >= m_anWarArea[0] && x <= m_anWarArea[2] && y >= m_anWarArea[1] &&
           y <= m_anWarArea[3];
}

void ZRGuild::SendGuildDelMemberById(uint64_t id) {
    CMSG_CLIENT_GUILDDELMEMBER body;
    body.m_nMemberId = id;
    SendGameMessage(1602100, nullptr, &body);
}
