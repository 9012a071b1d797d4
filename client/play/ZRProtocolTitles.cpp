// The owned-title list the server sends for the player or the hero, and the
// state of another role (its titles and worn items).
#include <algorithm>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "messages/MsgGuild.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRTitle.h"
#include "messages/MsgPlayerInfo.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "ui/ZRBlock.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

void ZRProtocol::OnMyTitles(CBaseMessage& message) {
    CMSG_MS_MYTITLES titles;
    titles.Read(message);
    if (g_pProtection == nullptr) return;
    ZRTitle& service = g_pProtection->m_title;
    const bool hero = titles.m_byValue != 0;
    auto& table = hero ? service.m_heroTitles : service.m_playerTitles;
    table.fill(TitleEntry{});
    const size_t kept = std::min(titles.m_vecTitles.size(), table.size());
    std::copy_n(titles.m_vecTitles.begin(), kept, table.begin());
    if (!hero && g_pLocalPlayer != nullptr) {
        const int32_t shown = g_pLocalPlayer->m_nCurTitle;
        const bool owned = std::any_of(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(kept),
                                       [shown](const TitleEntry& t) { return t.m_wTitleId == shown; });
        if (!owned) g_pLocalPlayer->m_nCurTitle = 0;
    }
    // The count the message gives (the reader sizes the list to it).
    service.m_nOwnedTitles = static_cast<int32_t>(titles.m_vecTitles.size());
    if (ZRBlock* block = ZRBlock::GetInstance()) block->TriggerUpdateCxx(hero ? "英雄/显示称号" : "角色/显示称号");
}

void ZRProtocol::OnChangeGuildName(CBaseMessage& message) {
    CMSG_MS_CHANGEGUILDNAME names;
    names.Read(message);
    m_astrGuildNames[0] = GbkToUtf8(names.m_strText1);
    m_astrGuildNames[1] = GbkToUtf8(names.m_strText2);
}

void ZRProtocol::OnUserState(CBaseMessage& message) {
    CMSG_MS_USERSTATE state;
    state.Read(message);
    // The character service keeps the other role's record (titles, worn items).
    if (g_pProtection != nullptr) {
        g_pProtection->m_player.SetViewedPlayerState(state.m_info);
        m_nOtherRoleTitleCount = g_pProtection->m_player.m_nViewedTitleCount;
    }
    if (ZRBlock* block = ZRBlock::GetInstance()) {
        block->ShowWindow("其他角色", 0, "");
        block->ShowWindow("其他角色", 1, "");
        block->TriggerUpdateCxx("其他角色/显示称号");
        block->TriggerUpdateCxx("生肖盒/其他角色生肖盒按钮");
    }
}
