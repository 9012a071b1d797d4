// The game scene's handlers of castle war and map events.
#include <climits>
#include <fmt/format.h>
#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZREvent.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GTextField.h"
#include "fairygui/ScrollPane.h"
#include "gui/UIMainModule.h"
#include "logic/ZRGuild.h"
#include "messages/MsgActor.h"
#include "messages/MsgChat.h"
#include "messages/MsgTeam.h"
#include "messages/MsgUI.h"
#include "net/CTCPClientSocket.h"
#include "net/ZRClient.h"
#include "net/ZRCloudTcp.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_GameSocialState.h"
#include "settings/ZRSettings.h"
#include "ui/ZRDialog.h"
#include "world/IHumanServices.h"
#include "world/MapEventObject.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"
#include "scene/ZRScene_GameTable.h"
#include "scene/ZRScene_GameHandlerSupport.h"

namespace {

// Applies castle war and map event messages from the server. The war handlers convert the
// message's GBK texts to UTF-8, write them into the guild record when there is one, and flag
// actors' name colours as dirty. The event handlers move records between the free list and the
// live list of the engine's ZREvent and keep its live count in step. The binding table at the end
// pairs the message ids with these handlers.
constexpr uint32_t kSocialWhite = 0xFFFFFFFFu;

constexpr uint32_t kSocialBlue = 0xFF0000FFu;

// Compared with the live list before the new record joins it: with 64 events live a new kind 5
// event does not take the shared counter, with 65 it does.
constexpr size_t kSharedClockBShown = 64;

void MarkAllNames(const std::list<ZRActorObject*>& actors) {
    for (ZRActorObject* actor : actors) actor->m_bNameColorDirty = 1;
}

}  // namespace

// Returns left, top, right and bottom from a centre and half sizes: centre (100, 200) with halves
// 30 and 20 gives {70, 180, 130, 220}. The sums are made in 64 bits and clamped, so a right edge
// past INT32_MAX stays at INT32_MAX instead of wrapping.
std::array<int32_t, 4> WarArea(int32_t cx, int32_t cy, int32_t hw, int32_t hh) {
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clamp(int64_t(cx) - hw), clamp(int64_t(cy) - hh), clamp(int64_t(cx) + hw), clamp(int64_t(cy) + hh)};
}

// Bound to two ids, war start and war info, so it can run again during one war and has to
// overwrite whatever an earlier message stored.
void ZRScene_Game::OnCastleWarStart(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_CASTLE_WARSTART war;
    war.Read(message);
    ZRGuild* guild = Guild();
    if (guild != nullptr) {
        guild->m_bInWar = 1;
        const auto area = WarArea(war.m_nValue1, war.m_nValue2, war.m_nValue3, war.m_nValue4);
        std::copy(area.begin(), area.end(), guild->m_rcWarArea);
        guild->m_strWarDefender = GbkToUtf8(war.m_strCastle);
        guild->m_strWarMap = GbkToUtf8(war.m_strText1);
        guild->m_strWarMap2 = GbkToUtf8(war.m_strText2);
        guild->m_strWarMap3 = GbkToUtf8(war.m_strText3);
        // Emptied first because the loop appends; otherwise a repeated message would list the
        // names twice.
        guild->m_vecWarNames.clear();
        for (const std::string& name : war.m_vecNames) guild->m_vecWarNames.push_back(GbkToUtf8(name));
    }
    MarkAllNames(m_Actors);
}

void ZRScene_Game::OnCastleChange(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_CASTLE_CHANGE change;
    change.Read(message);
    const std::string castle = GbkToUtf8(change.m_strCastle);
    const std::string owner = GbkToUtf8(change.m_strGuild);
    if (ZRGuild* guild = Guild()) {
        guild->m_strCastleName = castle;
        guild->m_strWarDefender = owner;
    }
    // Sits outside the guild check, so a player without a guild sees the line too.
    AddChatLine(kSocialWhite, kSocialBlue, false, nullptr, fmt::format("[{} 已被 {} 占领]", castle, owner), "");
    for (ZRActorObject* actor : m_Actors) {
        // Actors of another kind are skipped before the cast, so their names are not flagged here,
        // unlike in MarkAllNames.
        if (actor->m_nKind != 0) continue;
        if (auto* player = dynamic_cast<ZRATHuman_Player*>(actor); player != nullptr && player->m_strGuildName == owner) {
            player->m_strCastleTitle = castle;
            // Rebuilt after m_strCastleTitle is set, so that the info lines can pick up the new
            // castle.
            player->m_strTitle = player->BuildInfoLines();
        }
        actor->m_bNameColorDirty = 1;
    }
}

void ZRScene_Game::OnCastleWarStop(CBaseMessage&, tagMsgStatus&) {
    if (ZRGuild* guild = Guild()) {
        guild->_clear_war();
        guild->m_strWarMap.clear();
        guild->m_strWarMap2.clear();
        guild->m_strWarMap3.clear();
    }
    MarkAllNames(m_Actors);
}

void ZRScene_Game::OnShowEvent(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SHOWEVENT show;
    show.Read(message);
    ZREvent* events = g_pEngine != nullptr ? g_pEngine->getEvent() : nullptr;
    if (events == nullptr) return;
    ZREventRecord* record = nullptr;
    // A recycled record is preferred. A new one is allocated only while the live count is under
    // the limit; otherwise the event is logged and dropped.
    if (!events->m_vecFree.empty()) {
        record = events->m_vecFree.back();
        events->m_vecFree.pop_back();
    } else if (events->m_nLiveCount < events->m_nLiveLimit) {
        record = ZREvent::AllocRecord();
    }
    if (record == nullptr) {
        cocos2d::log("ZR>>地图事件>> 事件对象已用尽，丢弃事件 %llu", static_cast<unsigned long long>(show.m_nEventId));
        return;
    }
    MapEventObject::Fill(*record, show.m_nX, show.m_nY, show.m_nEventId, show.m_nKind,
                         g_pEngine->getEffect());
    // Counted before the search below, so replacing an event nets out: 5 live becomes 6, then 5
    // again when the old record is retired.
    ++events->m_nLiveCount;
    // Stored after the first frame was picked with level 0 and frame value 0.
    record->frameValue = show.m_nValue1;
    record->level = show.m_nValue2;
    auto& live = events->m_vecLive;
    for (auto it = live.begin(); it != live.end(); ++it) {
        if (*it == record) return;
        // An id already on show is replaced: its old record is recycled first, as erasing
        // invalidates the iterator, and the loop stops for the same reason.
        if ((*it)->id == show.m_nEventId) {
            events->m_vecFree.push_back(*it);
            --events->m_nLiveCount;
            live.erase(it);
            break;
        }
    }
    // Kind 4 events all point at one counter. The common interval changes only if the record has a
    // stage; without one the previous interval stays.
    if (show.m_nKind == 4) {
        record->sharedCounter = &events->m_nClockACounter;
        events->m_nClockAInterval = record->stage != nullptr ? record->interval : events->m_nClockAInterval;
    } else if (show.m_nKind == 5 && live.size() > kSharedClockBShown) {
        record->sharedCounter = &events->m_nClockBCounter;
        events->m_nClockBInterval = record->stage != nullptr ? record->interval : events->m_nClockBInterval;
    }
    live.push_back(record);
}

// The record goes back to the free list for OnShowEvent to reuse, not to the heap. An unknown id
// changes nothing.
void ZRScene_Game::OnHideEvent(CBaseMessage& message, tagMsgStatus&) {
    const uint64_t id = message.ReadUInt64();
    ZREvent* events = g_pEngine != nullptr ? g_pEngine->getEvent() : nullptr;
    if (events == nullptr) return;
    auto& live = events->m_vecLive;
    for (auto it = live.begin(); it != live.end(); ++it) {
        if ((*it)->id != id) continue;
        events->m_vecFree.push_back(*it);
        --events->m_nLiveCount;
        live.erase(it);
        return;
    }
}

// The handlers of this family by id, in registration order.
namespace {
const GameHandlerBinding kCastleWarBindings[] = {
    {1703305, &ZRScene_Game::OnCastleChange},  // MSG_MS2C_NORMAL_CASTLE_CHANGE
    {1703303, &ZRScene_Game::OnCastleWarStart},  // MSG_MS2C_NORMAL_CASTLE_WARSTART
    {1703304, &ZRScene_Game::OnCastleWarStart},  // MSG_MS2C_NORMAL_CASTLE_WARINFO
    {1703306, &ZRScene_Game::OnCastleWarStop},  // MSG_MS2C_NORMAL_CASTLE_WARSTOP
    {1703178, &ZRScene_Game::OnShowEvent},  // MSG_MS2C_NORMAL_SHOWEVENT
    {1703179, &ZRScene_Game::OnHideEvent},  // MSG_MS2C_NORMAL_HIDEEVENT
};
}  // namespace

// The span views a static array, so it stays valid after the call.
std::span<const GameHandlerBinding> CastleWarHandlers() { return kCastleWarBindings; }
