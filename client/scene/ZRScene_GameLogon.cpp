// The game scene's log-on and server configuration handlers, map switches and
// the reconnection of the game connection.
#include <climits>
#include "settings/ValueOptions.h"
#include "core/ZREngineServices.h"
#include <cmath>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZREvent.h"
#include "core/ZRText.h"
#include "engine/CCAudioEngine.h"
#include "engine/CCLog.h"
#include "gui/UIContexMenu.h"
#include "gui/UIMainModule.h"
#include "logic/ZRPlayer.h"
#include "ui/ZRBlock.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgItem.h"
#include "messages/MsgSession.h"
#include "net/CTCPClientSocket.h"
#include "net/ZRClient.h"
#include "res/ZRRes.h"
#include "world/ZREffect.h"
#include "world/ZRMapInfo.h"
#include "play/ZRProtection.h"
#include "play/ActionHost.h"
#include "play/ZRProtocol.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_GameSocialState.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"
#include "world/ZRWorldHost.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgUI.h"
#include "scene/ZRScene_GameTable.h"
#include "scene/ZRScene_GameHandlerSupport.h"

namespace {

// Path printed in front of the line number by this file's "%s(%d)" log lines.
const char* const kGameLogSource = "Classes/ZR/Scene/ZRScene_Game";
const cocos2d::Color4B kLogonWhite(255, 255, 255, 255);
const cocos2d::Color4B kBlueBand(0, 0, 255, 255);
const cocos2d::Color4B kLogonBlack(0, 0, 0, 255);

using zrsvc::Client;
using zrsvc::Protocol;
using zrsvc::Map;
using zrsvc::Settings;

// Widens the tick count so that it matches the %lld in the log formats and so that two readings
// can be subtracted, as NewMapBranch does for its load time.
long long SystemMs() { return static_cast<long long>(GetSystemTicks(true)); }

// Requests go out only while the game connection has a socket.
void Send(int32_t id, uint64_t objectId, const CMsgBody* body) {
    ZRClient* client = Client();
    // A request made without a socket is dropped silently: it is neither queued nor reported, so a
    // caller that needs it must send it again after the connection returns.
    if (client == nullptr || client->m_pClientSocket == nullptr) return;
    // The object id is passed by address from this call's own parameter. The body may be null for
    // requests that carry no fields, such as the relationship query.
    client->m_pClientSocket->SendMessage(id, &objectId, body);
}

using zrsvc::OptionOn;

// The text is white in every case and the caller picks only the band behind it. Without a main
// module the line is lost.
void ChatLine(const char* text, const cocos2d::Color4B& back) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->AddChatMessage(kLogonWhite, back, false, nullptr, text, "");
}

// A map name or id from the server must stay a plain file name.
bool PlainMap(const CMSG_MS_CHANGEMAP& change) {
    // The name must pass the check, while an empty id is accepted because a map may come without
    // one. A non-empty id has to pass the same check as the name.
    return ZRMap::IsPlainMapName(change.m_strMapName) && (change.m_strMapId.empty() || ZRMap::IsPlainMapName(change.m_strMapId));
}

}  // namespace

// ---- log-on and server configuration ------------------------------------------------

void ZRScene_Game::OnLogon(CBaseMessage& message, tagMsgStatus& status) {
    // Reads the log-on fields, lets the actor code process the same message, then sends the first
    // requests of the session and hands the team, storage and bag settings to their owners.
    CMSG_MS_LOGON logon;
    logon.Read(message);
    // Read has already moved through the message, so the actor code gets a fresh copy built from
    // the raw bytes, with its header parsed again and the frame and arrival times carried over.
    ZRClientMessage copy(0, status.frameTime, status.arrivalTime);
    copy.Assign(message.GetData(), message.GetLength());
    copy.ParseHeader();
    ProcessActorMsg(copy);

    ZRMap* map = Map();
    CMSG_CLIENT_WANTVIEWRANGE range;
    // The view size comes from the map in cells and is narrowed to 16 bits. With no map both
    // numbers go out as 0.
    range.m_nHalfWidth = int16_t(map != nullptr ? map->GetViewColumns() : 0);
    range.m_nHalfHeight = int16_t(map != nullptr ? map->GetViewRows() : 0);
    Send(MSG_C2MS_NORMAL_WANTVIEWRANGE, 0, &range);

    CMSG_CLIENT_QUERYBAGITEMS bag;
    bag.m_byFirst = 1;
    bag.m_byRefresh = 0;
    Send(MSG_C2MS_NORMAL_QUERYBAGITEMS, 0, &bag);

    if (ZRProtection* container = g_pProtection) {
        container->m_team.SetAllowGroupState(logon.m_byExtraFlag);
        container->m_team.RefreshTeamButton();
        // The server's last page index; the top value is held rather than overflowed.
        const int32_t pages = logon.m_nStoragePages;
        // Turns a last index into a count: a value of 4 means pages 0 to 4, so 5 is stored.
        // INT32_MAX is kept as it is, because adding 1 would overflow a signed integer.
        container->m_storage.SetStorageMaxPage(pages < INT32_MAX ? pages + 1 : INT32_MAX);
        container->m_bag.SetExtendPage(logon.m_nBagPages);
    }

    Send(MSG_C2MS_NORMAL_QUERYRELATIONSHIP, 0, nullptr);

    if (g_pLocalPlayer != nullptr) {
        // Unlike the other requests here, which use object id 0, this one is addressed with the
        // local player's id, so it depends on the player existing by now.
        CMSG_CLIENT_HIDEDEATHBODY hide;
        hide.m_byHide = OptionOn("CXX-基础-隐藏尸体") ? 1 : 0;
        Send(MSG_C2MS_NORMAL_HIDEDEATHBODY, g_pLocalPlayer->m_nObjectId, &hide);
    } else {
        // The request names the local player; without one it cannot be sent.
        cocos2d::log("%s(%d): ZR>>场景管理>> 登录消息未创建本地玩家", kGameLogSource, __LINE__);
    }
    // The notice appears only when the sound option is off, so that a silent game is explained to
    // the player in the chat.
    if (!OptionOn("CXX-基础-声音开关")) {
        if (UIMainModule* main = UIMainModule::GetInstance())
            main->AddChatMessage(kLogonWhite, kLogonBlack, false, nullptr, "[游戏声音已关闭]", "");
    }
    // Runs after the group state was set above, so the group window is refreshed with the value
    // from this log-on.
    if (g_pEngine != nullptr && g_pEngine->getBlock() != nullptr) g_pEngine->getBlock()->TriggerUpdateCxxWindow("组队");
}

// The protocol object handles the message first and the panel switches are then taken from its
// m_ServerConfig1, so the two calls must keep this order. Without a protocol object nothing is
// applied.
void ZRScene_Game::OnServerConfig1(CBaseMessage& message, tagMsgStatus&) {
    ZRProtocol* protocol = Protocol();
    if (protocol == nullptr) return;
    protocol->OnServerConfig1(message);
    // The same message, as the character panels read it.
    ApplyCharacterPanelSwitches(protocol->m_ServerConfig1);
}

void ZRScene_Game::OnMapDescription(CBaseMessage& message, tagMsgStatus&) {
    if (ZRProtocol* protocol = Protocol()) protocol->OnMapDescription(message);
}

// Stores the server's speed values in the entry host, where OnScTimeSync picks them up, and
// retimes the human run, walk and hit actions. The two halves are independent: a missing host does
// not stop the retiming.
void ZRScene_Game::OnServerConfig3(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SERVERCONFIG3 config;
    config.Read(message);
    const int32_t a = config.m_nSyncValue1;
    if (ZRGameEntryHost* host = ZRGameEntryHost::Installed()) {
        ZRGameEntryHost::ServerSpeed speed = host->GetServerSpeed();
        if (config.m_byFlag != 0) {
            speed.a = a;
            speed.b = config.m_nSyncValue2;
            // Only modes 0, 1 and 2 are accepted; any other number, for example 3 or -1, becomes
            // 0.
            speed.mode = (config.m_nSyncValue3 >= 0 && config.m_nSyncValue3 <= 2) ? config.m_nSyncValue3 : 0;
            speed.valid = true;
        } else {
            // Clearing the flag leaves a, b and mode at their earlier values, since speed started
            // as a copy of what the host held. Readers must look at valid before using them.
            speed.valid = false;
        }
        host->SetServerSpeed(speed);
    }
    ZRActor* actors = g_pEngine != nullptr ? g_pEngine->getActor() : nullptr;
    HumanActionSet* human = actors != nullptr ? actors->GetConfig().FindHumanActions("Human") : nullptr;
    if (human == nullptr) return;
    // A timing without frames keeps its frame time (the total cannot be shared out).
    ActionTiming& run = human->timings[HumanActionSet::kRun];
    // The server sends the time of the whole action and the table holds the time of one frame, so
    // 600 over 6 frames gives 100. The division drops any remainder, and a value of 0 leaves the
    // present timing alone.
    if (config.m_nValue4 != 0 && run.frame > 0) run.ftime = int16_t(config.m_nValue4 / run.frame);
    ActionTiming& walk = human->timings[HumanActionSet::kWalk];
    if (config.m_nValue5 != 0 && walk.frame > 0) walk.ftime = int16_t(config.m_nValue5 / walk.frame);
    // Single precision as the server expects; a value from outside the 32-bit
    // range is held at its edge before it is cut to 16 bits.
    const float hit = (62.0f - float(a)) / 62.0f * 85.0f;
    // The factor shrinks as the first sync value grows: 0 gives 85, 31 gives 42.5 and is cut to
    // 42, and 62 gives 0. The edges are tested before the cast because converting an out-of-range
    // float to int is undefined in C++.
    const int32_t whole = hit >= 2147483647.0f ? INT32_MAX : hit <= -2147483648.0f ? INT32_MIN : int32_t(hit);
    // Set on each message, whatever m_byFlag says, unlike run and walk, which need a non-zero
    // value.
    human->timings[HumanActionSet::kHit].ftime = int16_t(whole);
}

// Answers the server with the speed values last stored by OnServerConfig3. Without an entry host
// the answer still goes out, with the speed fields as the message type initialises them.
void ZRScene_Game::OnScTimeSync(CBaseMessage&, tagMsgStatus& status) {
    CMSG_CLIENT_SCTIMESYNC sync;
    sync.m_dwArrivalTime = uint32_t(status.frameTime);
    if (ZRGameEntryHost* host = ZRGameEntryHost::Installed()) {
        const ZRGameEntryHost::ServerSpeed speed = host->GetServerSpeed();
        sync.m_byEnabled = speed.valid ? 1 : 0;
        sync.m_nValue1 = speed.a;
        sync.m_nValue2 = speed.b;
        sync.m_nValue3 = speed.mode;
    }
    Send(MSG_C2MS_NORMAL_SCTIMESYNC, 0, &sync);
}

void ZRScene_Game::OnChangeMapServer(CBaseMessage& message, tagMsgStatus& status) {
    cocos2d::log("%s(%d): ZR>>场景管理>> 切换地图服务器(%lld)", kGameLogSource, __LINE__, SystemMs());
    // The string is read and its value is not used; only the refresh below acts on the message.
    message.ReadStringValue();
    OnRefresh(uint32_t(status.frameTime));
}

// Handles the flag in two ways: for the local player it also drives the notices, the map area text
// and the scene's own state, while for another human it only updates the zone and the name colour.
void ZRScene_Game::OnInSafeZoneFlag(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_INSAFEZONEFLAG flag;
    flag.Read(message);
    const uint8_t zone = flag.m_byInSafeZone;
    auto* player = dynamic_cast<ZRATHuman_Player*>(g_pLocalPlayer);
    if (player != nullptr && message.GetObjectId() == player->m_nObjectId) {
        // Stored before the early return below, because the zone kind can change while the
        // in-or-out flag stays the same.
        m_bWalkThrough = flag.m_byZoneKind;
        // A repeated flag ends here, so the notice is shown once for each crossing and not for
        // every message. It relies on m_bInSafeZone being updated only after this test.
        if (zone == player->m_bInSafeZone) return;
        UIMainModule* main = UIMainModule::GetInstance();
        if (zone != 0) {
            m_bInProtectedArea = 1;
            AddShowMsg(-1, 6, "您已进入安全区域...", 3000);
            if (main != nullptr) {
                main->setMapAreaText("[color=#00FF00]安全区域[/color] ");
                main->SetMapAreaTextColor(cocos2d::Color3B::GREEN);
            }
        } else {
            m_bInProtectedArea = 0;
            AddShowMsg(-1, 6, "您已离开安全区域...", 3000);
            if (main != nullptr) {
                main->setMapAreaText("[color=#FF9900]危险区域[/color] ");
                main->SetMapAreaTextColor(cocos2d::Color3B::WHITE);
            }
        }
        player->m_bInSafeZone = zone;
        // Marks the name colour as out of date, since the zone it was chosen for has changed.
        player->m_bNameColorDirty = 1;
        return;
    }
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    // The object may be unknown to the scene or may not be a human; in both cases the flag is
    // ignored.
    if (actor == nullptr || actor->m_nKind != ZRActorObject::kKindHuman) return;
    if (auto* human = dynamic_cast<ZRATHuman_Player*>(actor)) {
        human->m_bInSafeZone = zone;
        human->m_bNameColorDirty = 1;
    }
}

void ZRScene_Game::OnAreaState(CBaseMessage& message, tagMsgStatus&) { message.ReadInt32(); }

void ZRScene_Game::OnMyStatus(CBaseMessage& message, tagMsgStatus&) { message.ReadInt32(); }

void ZRScene_Game::OnMainWindowMode(CBaseMessage& message, tagMsgStatus&) {
    const int32_t mode = message.ReadInt32();
    if (UIMainModule* main = UIMainModule::GetInstance()) {
        // Mode 1 is the full layout and every other value selects the compact one. Both setters
        // get the same answer so that they cannot disagree.
        main->SetCompactMode(mode != 1);
        main->SetMainWindowMode(mode != 1);
    }
}

// ---- map switch ---------------------------------------------------------------------

void ZRScene_Game::OnMessageDispatched(CBaseMessage& message, int32_t frameTime, int32_t arrivalTime) {
    // Keeps a change-map message back so that the local player can finish the current step. It is
    // copied into m_HeldChangeMap and applied later by ApplyPendingMapSwitch; when the conditions
    // below fail, nothing is held here.
    if (!AfterDispatchGate(message, frameTime)) return;
    if (message.GetId() != kIdChangeMap) return;
    // Held only when the server announced the clearing and a player is there to wait for.
    if (g_pLocalPlayer == nullptr || !g_bMapClearing) return;
    cocos2d::log("%s(%d): ZR>>场景管理>> 等待切换场景(%lld)", kGameLogSource, 10533, SystemMs());
    g_pFocusActor = nullptr;
    g_bMapSwitchWait = true;
    // The bytes are copied because the held message has to outlive this call. Both times are kept
    // as well, so the later replay carries the original ones.
    m_HeldChangeMap.Reset(true);
    m_HeldChangeMap.Assign(message.GetData(), message.GetLength());
    m_HeldChangeMap.ParseHeader();
    m_HeldChangeMap.m_nStatus = 0;
    m_HeldChangeMap.m_nFrameTime = frameTime;
    m_HeldChangeMap.m_nArrivalTime = arrivalTime;
    // Raised last, when the held message is complete. ApplyPendingMapSwitch lowers it again once
    // the switch really starts.
    m_bPendingMapSwitch = 1;
}

// Carries out the switch held by OnMessageDispatched: it clears what belongs to the old map,
// replays the held message through the actor code and then places the local player on the arrival
// cell.
void ZRScene_Game::ApplyPendingMapSwitch(uint32_t now) {
    if (g_pLocalPlayer == nullptr) return;
    // Returns with the pending flag still set, so a later call tries again. A moving player at
    // frame 3 of a step that ends at frame 5 still waits; at frame 5 the switch goes ahead.
    if (g_pLocalPlayer->IsMoving() && g_pLocalPlayer->m_nFrame < g_pLocalPlayer->m_nLastFrame) return;
    m_bPendingMapSwitch = 0;
    cocos2d::log("%s(%d): ZR>>场景管理>> 等待结束，切换场景(%lld)", kGameLogSource, __LINE__, SystemMs());
    CMSG_MS_CHANGEMAP change;
    // The body is read twice, once here for the arrival cell and once by the replay below, so the
    // read position is put back to its start before and after.
    m_HeldChangeMap.SeekToBody();
    change.Read(m_HeldChangeMap);
    m_HeldChangeMap.SeekToBody();
    g_bMapSwitchWait = false;
    g_bMapClearing = false;
    // Butchering and digging belong to the old map's corpses and ore.
    GetActionHost().ClearDigAndButcher();
    // The windows opened at an NPC of the old map close with their walk-away
    // anchors (the shop's goods list has no window), then the storage in any case.
    for (int32_t i = 0; i < kWalkAwayAnchorCount; ++i) {
        // An x of -1 marks an anchor that is not in use. The others are reset before their window
        // is closed.
        if (g_WalkAwayAnchors[i].x == -1) continue;
        g_WalkAwayAnchors[i] = WalkAwayAnchor{};
        if (i != kWalkAwayShopList) GetActionHost().CloseWalkAwayWindow(i);
    }
    HideBlockWindow("仓库");
    // Setup.json's bag "multi_bag": the bag, the character window and the
    // viewed player's window close with the old map too.
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (settings != nullptr && settings->m_setupJson.bag.multi_bag) {
        if (m_pUIMainModule != nullptr) UIMainModule::UIHide(m_pUIMainModule->UIGet_MyMultiBag());
        HideBlockWindow("角色");
        if (m_pUIMainModule != nullptr) UIMainModule::UIHide(m_pUIMainModule->UIGet_OtherInfoOld());
    }
    // The old ground items with their labels, the actors and the map's display name go too.
    if (g_pProtection != nullptr) g_pProtection->m_item.ClearGroundItems();
    // Has to come before the replay: run afterwards, it would sweep away actors of the new map
    // along with the old ones.
    CleanObjects();
    g_strMapTitle.clear();
    ProcessActorMsg(m_HeldChangeMap);

    // The pointer is tested again because the clean-up and the replay have run since the check at
    // the top.
    if (g_pLocalPlayer != nullptr) {
        // The logical cell and the drawn cell are set together, so the player appears at the
        // arrival cell and does not slide there from the old position. Resetting the action and
        // its frames ends the old step, and queued requests are dropped because they were made for
        // the old map.
        g_pLocalPlayer->m_nCellX = g_pLocalPlayer->m_nDrawCellX = change.m_nX;
        g_pLocalPlayer->m_nCellY = g_pLocalPlayer->m_nDrawCellY = change.m_nY;
        g_pLocalPlayer->m_nCurAction = 0;
        g_pLocalPlayer->m_nActionTime = 0;
        g_pLocalPlayer->m_nFrame = -1;
        g_pLocalPlayer->m_nFirstFrame = -1;
        g_pLocalPlayer->m_nLastFrame = -1;
        g_pLocalPlayer->RemoveQueuedRequests();
    }
    if (ZRMap* map = Map()) {
        map->m_nMapChangeTime = now;
        map->SetPickupRadius(change.m_nMapValue);
    }
    g_moveTargetX = -1;
    // These pointers may refer to actors of the old map that were cleaned up above, so they must
    // not survive the switch.
    g_pFocusActor = nullptr;
    g_pMagicTarget = nullptr;
    g_pMouseActor = nullptr;
    if (g_pEngine != nullptr) g_pEngine->appClearResource(now, false);
}

// The work shared by the new-map and change-map messages: it checks the names, stops what belongs
// to the old map, loads the new one, asks for its minimap and lets hunting and reconnection rules
// start afresh. The message id decides whether the player is placed here as well.
void ZRScene_Game::NewMapBranch(ZRClientMessage& message) {
    g_pFocusActor = nullptr;
    const long long t0 = SystemMs();
    CMSG_MS_CHANGEMAP change;
    // The message may have been read already, so reading starts again from the body.
    message.SeekToBody();
    change.Read(message);
    const bool newMap = message.GetId() == kIdNewMap;
    if (!PlainMap(change)) {
        // A name that is not a plain file name never reaches the map files.
        cocos2d::log("%s(%d): ZR>>场景管理>> 切换场景业务逻辑(%lld)：%s，地图名无效", kGameLogSource, __LINE__, t0,
                     newMap ? "NEW_MAP" : "CHANGE_MAP");
        // Leaves before the map, sounds, hunting or windows are touched, so after a refused name
        // the old map stays in place; only the focus target has been cleared.
        return;
    }
    cocos2d::log("%s(%d): ZR>>场景管理>> 切换场景业务逻辑(%lld)：%s，地图(Name:%s，ID:%s)", kGameLogSource, __LINE__, t0,
                 newMap ? "NEW_MAP" : "CHANGE_MAP", change.m_strMapName.c_str(), change.m_strMapId.c_str());
    // The pointer is taken to be a little ahead of the arrival cell.
    GetCellInDirection(change.m_nX, change.m_nY, change.m_byDir, 5, m_nMouseCellX, m_nMouseCellY);
    if (g_pEngine != nullptr && g_pEngine->getEvent() != nullptr) g_pEngine->getEvent()->ReleaseAll();
    if (g_pEngine != nullptr && g_pEngine->getEffect() != nullptr) g_pEngine->getEffect()->ReleaseAll();
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->StopAutoMove("地图跳转，停止自动移动");
    // The old map's sounds and music end.
    cocos2d::AudioEngine::stopAll();
    if (ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr) res->m_sound.StopBackgroundMusic();
    if (g_pProtection != nullptr) g_pProtection->m_item.HideItemTips();
    // The main screen's person menu does not outlive the map it was opened on.
    if (m_pUIMainModule != nullptr && m_pUIMainModule->m_pPlayerMenu != nullptr &&
        m_pUIMainModule->m_pPlayerMenu->getParent() != nullptr)
        m_pUIMainModule->m_pPlayerMenu->removeFromParent();
    // Hunting stops on any switch; the map-change rule below may schedule it again.
    const bool wasHunting = g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bHunting != 0;
    if (wasHunting) g_pProtection->m_autoHunt.SetHunting(false, false, "切换地图");
    HideBlockWindow("仓库");
    if (g_pLocalPlayer != nullptr) g_pLocalPlayer->m_nMapByte = change.m_byPlayerValue;

    ZRMap* map = Map();
    // Must be worked out before SetMap, which replaces the name and id compared here. A difference
    // in either one counts as a change, so the same name with another id is a new map, and so is
    // having no map object at all.
    const bool mapChanged =
        map == nullptr || map->GetMapName() != change.m_strMapName || map->GetMapId() != change.m_strMapId;
    if (map != nullptr) {
        map->SetMap(change.m_strMapName, change.m_strMapId);
        // The layer is refreshed after SetMap so that it works from the new map.
        if (m_pMapLayer != nullptr) m_pMapLayer->Refresh();
    }
    // Only the new-map message places the player here. For a change-map message that was held,
    // ApplyPendingMapSwitch sets the cell after this branch.
    if (newMap && g_pLocalPlayer != nullptr) {
        ZRActorObject* player = g_pLocalPlayer;
        player->m_nDir = change.m_byDir;
        player->m_nCellX = player->m_nDrawCellX = change.m_nX;
        player->m_nCellY = player->m_nDrawCellY = change.m_nY;
        // Retired, not freed: g_pLocalPlayer stays valid until the next log-on.
        RetireActor(uint32_t(message.m_nArrivalTime), player);
    }
    g_bMiniMapRequested = 1;
    Send(MSG_C2MS_NORMAL_WANTMINIMAP, 0, nullptr);
    // Drops the old map's index, so that it is not taken for the new map's.
    g_miniMapIndex = -1;
    if (g_bMiniMapKnown != 0) {
        Send(MSG_C2MS_NORMAL_WANTMINIMAP, 0, nullptr);
        if (UIMainModule* main = UIMainModule::GetInstance()) main->LoadMiniMap(uint32_t(message.m_nArrivalTime));
        TellMapWindowLoadMap();
    }
    // The players met on the old map are forgotten.
    g_playerSimpleInfos.clear();
    // A jump within the same map keeps the on-screen messages and does not reach the hunting rule,
    // so hunting stopped above is not scheduled again from here.
    if (mapChanged) {
        ClearShowMsgChangeMap();
        if (g_pProtection != nullptr) {
            IWorldHost* world = GetWorldHost();
            g_pProtection->m_autoHunt.OnMapChanged(change.m_strMapName, world != nullptr ? world->GetFrameTime() : 0,
                                                   wasHunting);
        }
    }
    if (map != nullptr) map->SetPickupRadius(change.m_nMapValue);
    // Back on the map of the door last asked open: how does it stand now?
    if (int32_t doorX = 0, doorY = 0;
        map != nullptr && map->FindRememberedDoor(change.m_strMapName, change.m_strMapId, doorX, doorY)) {
        CMSG_CLIENT_DOORSTATUS door;
        door.m_wX = static_cast<uint16_t>(doorX);
        door.m_wY = static_cast<uint16_t>(doorY);
        Send(MSG_C2MS_NORMAL_DOORSTATUS, 0, &door);
    }
    // A refusal to reconnect ends with the map, but a kick's lasts: a new map
    // queued behind the kick must not let the disconnect that follows reconnect.
    if (!m_bKicked) m_bNoReconnect = 0;
    if (ZRScript* script = g_pEngine != nullptr ? g_pEngine->getScript() : nullptr) script->ClickSelectTarget();
    cocos2d::log("%s(%d): ZR>>场景管理>> 切换场景业务逻辑(%lld)：加载用时 %lld", kGameLogSource, __LINE__, SystemMs(),
                 SystemMs() - t0);
}

// Mode 0 is the hide request of ShowWindow. A missing block or window is simply skipped, so
// callers need not check whether the window was ever opened.
void ZRScene_Game::HideBlockWindow(const char* name) {
    ZRBlock* block = ZRBlock::GetInstance();
    // Only a window that was built can be shown; hiding never builds one.
    if (block != nullptr && block->GetWindow(name) != nullptr) block->ShowWindow(name, 0, "");
}

// ---- connection ---------------------------------------------------------------------

void ZRScene_Game::OnDisconnected(uint8_t reason) {
    // The base class handles the loss in every case; the reconnect state below is set only when
    // reconnecting is allowed and the scene is not closing.
    ZRMsgDispatcher::OnDisconnected(reason);
    if (m_bNoReconnect || m_bExiting) return;
    ChatLine("网络信号弱，开始进行重连！", kBlueBand);
    // Start of the time limit that reconnectServer checks. It is set once per loss, so failed
    // attempts do not extend the limit.
    m_nDisconnectTime = m_nCurTime;
    m_bReconnecting = 1;
    // The first attempt is due one interval after the loss, not at once.
    m_ReconnectTimer.next = m_nCurTime + kReconnectIntervalMs;
    m_ReconnectTimer.interval = kReconnectIntervalMs;
    UIMainModule::s_nReconnectStartMs = m_nCurTime;
}

// Makes one attempt to reconnect, or gives up when the limit has passed. Success is not handled
// here: OnConnected ends the reconnecting state.
void ZRScene_Game::reconnectServer() {
    // Tested again although OnDisconnected did so, because a kick or an exit can come between the
    // loss and this attempt.
    if (m_bNoReconnect || m_bExiting) return;
    // A paused engine skips this attempt but leaves m_bReconnecting set, so trying can go on
    // later.
    if (g_pEngine != nullptr && g_pEngine->m_bPaused) return;
    ZRClient* client = Client();
    if (client != nullptr && client->m_pClientSocket != nullptr && client->m_pClientSocket->GetState() == 2) return;
    // Measured from the loss itself. Both the flag and the shared start time are cleared, so the
    // main module does not go on seeing a reconnect under way.
    if (m_nCurTime > m_nDisconnectTime + kReconnectLimitMs) {
        m_bReconnecting = 0;
        UIMainModule::s_nReconnectStartMs = 0;
        ShowTimeoutBox("重连服务器超时！请检查网络是否正常");
        return;
    }
    ZRSettings* settings = Settings();
    const std::string host = settings != nullptr ? settings->m_strGameGatewayHost : std::string();
    const uint16_t port = settings != nullptr ? settings->m_nGameGatewayPort : 0;
    cocos2d::log("%s(%d): ZR>>NETWORK>> 重新连接游戏服务器 %s:%d", kGameLogSource, __LINE__, host.c_str(), int(port));
    if (UIMainModule* main = UIMainModule::GetInstance()) main->SetReconnectVisible(true);
    ChatLine("尝试重新连接到服务器！", kBlueBand);
    // A missing client counts as a failure through the short circuit. The result only chooses the
    // log line; a failed attempt leaves the state as it is for the next one.
    const bool ok = client != nullptr && client->Connect(this, host.c_str(), port);
    if (ok)
        cocos2d::log("%s(%d): ZR>>NETWORK>> 初始化游戏服务器连接成功！", kGameLogSource, __LINE__);
    else
        cocos2d::log("%s(%d): ZR>>NETWORK>> 初始化游戏服务器连接失败！", kGameLogSource, __LINE__);
}

// Ends the reconnecting state and tells the server which account and role are coming back, using
// the selection saved at log-in.
void ZRScene_Game::OnConnected() {
    // Whatever the lost connection left in the queue is dropped first.
    ZRMsgDispatcher::OnConnected();
    m_bReconnecting = 0;
    UIMainModule::s_nReconnectStartMs = 0;
    ZRClient* client = Client();
    if (client != nullptr && client->m_pClientSocket != nullptr) {
        ZRSettings* settings = Settings();
        CMSG_CLIENT_RECONNECT reconnect;
        if (settings != nullptr) {
            // Sent in the server's code page; these texts are never logged.
            reconnect.m_strAccount = Utf8ToGbk(settings->m_loginSelection.currentAccount);
            reconnect.m_strRoleName = Utf8ToGbk(settings->m_loginSelection.roleName);
            reconnect.m_nGatewayNumber = settings->m_loginSelection.gameSession;
        }
        Send(kIdReconnect, 0, &reconnect);
        // Raised only when there was a socket to carry the request, so the flag goes together with
        // an attempt to send it.
        g_bReconnectLogin = 1;
    }
    if (UIMainModule* main = UIMainModule::GetInstance()) {
        main->m_nConnectTime = m_nCurTime;
        main->SetReconnectVisible(false);
    }
    g_bStealthNoticePending = true;
}

namespace {

// The hero's log-in and log-out lights: kinds of the action service's magic effects.
constexpr int32_t kFireworkHeroLogin = 84;

constexpr int32_t kFireworkHeroLogout = 85;

void PlayHeroLight(uint32_t now, int32_t kind, int32_t x, int32_t y) {
    // Without a protocol object the light is simply left out.
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->PlayMagicEffect(now, kind, x, y, nullptr);
}

}  // namespace

// Spreads one configuration message over the entry host, the skill, hero and stall parts and the
// interface. Each receiver is checked by itself, so a missing one does not keep the rest from
// being set.
void ZRScene_Game::OnServerConfig2(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SERVERCONFIG2 config;
    config.Read(message);
    // The switch works in reverse: 0 turns the checks on and any other value turns them off.
    if (ZRGameEntryHost* host = ZRGameEntryHost::Installed()) host->SetAmuletChecks(config.m_bySwitch9 == 0);
    ZRProtection* c = Container();
    if (c != nullptr) {
        // The fields do not follow the order of the skills: value 3 belongs to skill 70 and value
        // 2 to skill 84.
        c->m_skill.SetSilentSkill(70, config.m_byValue3 != 0);
        c->m_skill.SetSilentSkill(84, config.m_byValue2 != 0);
        c->m_hero.m_bHeroEnabled = config.m_bySwitch7 != 0;
    }
    g_bStallEnabled = config.m_bySwitch4 != 0;
    if (c != nullptr) c->m_stall.OnServerConfig(config.m_wValue1);
    if (ZRBlock* block = ZRBlock::GetInstance()) {
        // Refreshed last, so that the hero buttons and the combo bar are updated after
        // m_bHeroEnabled has its new value.
        for (const char* key : {"主界面/英雄召唤按钮", "主界面/英雄按钮", "主界面/英雄背包按钮", "主界面/合击进度条",
                                "F12设置/F12保护英雄按钮"})
            block->TriggerUpdateCxx(key);
    }
}

void ZRScene_Game::OnAdjustBonus(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ADJUST_BONUS adjust;
    adjust.Read(message);
    if (ZRProtection* c = Container()) {
        // The server's numbers are stored before either display is updated, so both refreshes
        // follow the new values.
        c->m_bonus.SetFromServer(adjust);
        c->m_adjustAbility.UpdateToUI(true);
    }
    if (UIMainModule* main = UIMainModule::GetInstance()) main->update_Bonus();
}

void ZRScene_Game::OnClientWindowShow(CBaseMessage& message, tagMsgStatus&) {
    // The three reads must stay in this order, since each one takes the next field of the message.
    // Both texts arrive in GBK and are converted, because the window names used in the client are
    // UTF-8.
    const std::string name = GbkToUtf8(message.ReadStringValue());
    const int32_t mode = message.ReadInt32();
    const std::string param = GbkToUtf8(message.ReadStringValue());
    if (ZRBlock* block = ZRBlock::GetInstance()) block->ShowWindow(name, mode, param);
}

// Plays only the light at the cell named in the message; the hero's actor is not touched here.
void ZRScene_Game::OnHeroLogin(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_HEROLOG at;
    at.Read(message);
    PlayHeroLight(uint32_t(status.frameTime), kFireworkHeroLogin, at.m_nX, at.m_nY);
}

void ZRScene_Game::OnHeroLogout(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_HEROLOG at;
    at.Read(message);
    PlayHeroLight(uint32_t(status.frameTime), kFireworkHeroLogout, at.m_nX, at.m_nY);
}

// The handlers of this family by id, in registration order.
namespace {
// Ties each message id to its handler. A new handler of this family needs a row here to be
// included in what LogonHandlers returns, and the number must match the constant named beside it.
const GameHandlerBinding kLogonBindings[] = {
    {1703010, &ZRScene_Game::OnLogon},  // MSG_MS2C_NORMAL_LOGON
    {1703250, &ZRScene_Game::OnServerConfig1},  // MSG_MS2C_NORMAL_SERVERCONFIG1
    {1703251, &ZRScene_Game::OnServerConfig2},  // MSG_MS2C_NORMAL_SERVERCONFIG2
    {1703252, &ZRScene_Game::OnServerConfig3},  // MSG_MS2C_NORMAL_SERVERCONFIG3
    {1703051, &ZRScene_Game::OnInSafeZoneFlag},  // MSG_MS2C_NORMAL_INSAFEZONEFLAG
    {1703176, &ZRScene_Game::OnChangeMapServer},  // MSG_MS2C_NORMAL_CHANGEMAPSERVER
    {1703133, &ZRScene_Game::OnAreaState},  // MSG_MS2C_NORMAL_AREASTATE
    {1703014, &ZRScene_Game::OnMapDescription},  // MSG_MS2C_NORMAL_MAPDESCRIPTION
    {1703182, &ZRScene_Game::OnAdjustBonus},  // MSG_MS2C_NORMAL_ADJUST_BONUS
    {1703165, &ZRScene_Game::OnMyStatus},  // MSG_MS2C_NORMAL_MYSTATUS
    {1703268, &ZRScene_Game::OnMainWindowMode},  // MSG_MS2C_NORMAL_MAINWINDOW_MODE
    {1703269, &ZRScene_Game::OnClientWindowShow},  // MSG_MS2C_NORMAL_CLIENTWINDOW_SHOW
    {1703254, &ZRScene_Game::OnScTimeSync},  // MSG_MS2C_NORMAL_SCTIMESYNC
    {1703194, &ZRScene_Game::OnHeroLogin},  // MSG_MS2C_NORMAL_HEROLOGIN
    {1703193, &ZRScene_Game::OnHeroLogout},  // MSG_MS2C_NORMAL_HEROLOGOUT
};
}  // namespace

// The span points at a static table, so it stays valid for the whole run and the caller need not
// copy it.
std::span<const GameHandlerBinding> LogonHandlers() { return kLogonBindings; }
