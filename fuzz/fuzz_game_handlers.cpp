// Records of (message id, body) drained by a game scene without UI: every id
// the scene binds (an id it does not bind is mapped onto one it does), then
// the held map switch and the actor loop. Nothing may crash, leak an actor or
// leave an actor listed twice.
//
// Input: records of i32 id (little-endian), u16 body length, body bytes; the
// last record may be cut short by the end of the input.
//
// The scene, its handler table, the actor pools and the engine are built once;
// after every input the state a handler writes goes back to a fresh start (see
// World::Reset), so one input's leftovers cannot steer the next one past a fault
// and a crash reproduces from its own input alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <set>
#include <vector>

#include "core/ZREngine.h"
#include "core/ZREvent.h"
#include "logic/ItemHost.h"
#include "logic/SocialHost.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRGuild.h"
#include "logic/ZRSkillBtnSetting.h"
#include "messages/CBaseMessage.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "gui/UIMainModule.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_GameSocialState.h"
#include "scene/ZRScene_GameTable.h"
#include "settings/HumanDisplaySettings.h"
#include "settings/ValueSystem.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"
#include "world/ZRMapInfo.h"
#include "world/ZRWorldHost.h"
#include "logic/SocialHostFake.h"
#include "logic/ItemHostFake.h"

namespace {

const char kActions[] = R"(<R><HumanAction id="Human">
  <Stand start="0" frame="4" skip="4" ftime="200"/>
  <Walk start="64" frame="6" skip="2" ftime="90"/>
  <Run start="128" frame="6" skip="2" ftime="100"/>
  <Hit start="200" frame="6" skip="2" ftime="85"/>
  <Die start="536" frame="4" skip="4" ftime="120"/>
</HumanAction></R>)";

// The item host of a running game, so the shop, stall, trade and exchange
// services go past their main-screen and window checks.
struct FuzzTradeHost : ItemHostFake {
    bool HasLocalPlayer() override { return true; }
    bool HasMainModule() override { return true; }
    bool HasBlockWindow(const std::string&) override { return true; }
    bool IsBlockWindowShowing(const std::string&) override { return true; }
    bool HasExchangeShopWindow() override { return true; }
    bool EnsurePetShopWindow() override { return true; }
    bool ShowDialogBox(const std::string&, int32_t, std::function<void()>) override { return true; }
    uint64_t GetPlayerId() override { return 1; }
    bool ApplyStallResult(uint64_t actorId, uint8_t, uint16_t, const std::string&, int8_t, int16_t, int16_t,
                          bool& isLocal) override {
        isLocal = actorId == 1;
        return actorId != 0;
    }
};

// Every JSON text the trade services hand to scripts; none may throw.
void ReadTradeTexts(ZRProtection& services) {
    (void)services.m_shop.GetGoodInfoData();
    (void)services.m_shop.GetPageInfo();
    for (int32_t page = 0; page <= 4; ++page) (void)services.m_exchangeShop.UpdateItem(page);
    const int32_t pets = std::min(services.m_petShop.GetPetCount(), 64);
    for (int32_t i = -1; i <= pets; ++i) (void)services.m_petShop.GetPetData(i);
    (void)services.m_trade.GetOrderInfo();
    (void)services.m_trade.GetBlackData();
    (void)services.m_trade.GetConfig();
    ZRAuction& auction = services.m_auction;
    (void)auction.GetAllRoleData();
    (void)auction.GetMyRoleData();
    (void)auction.GetMyRecordData();
    for (int32_t list = 0; list <= 1; ++list) {
        const size_t roles = list == 1 ? auction.m_myRoles.size() : auction.m_allRoles.size();
        for (int32_t i = -1; i <= int32_t(std::min<size_t>(roles, 8)); ++i) {
            (void)(list == 1 ? auction.GetDataByIndexFromMy(i) : auction.GetDataByIndexFromAll(i));
            auction.RefreshPlayerDataByIndex(i, list);
            (void)auction.GetRoleBagData();
            (void)auction.GetRoleStorageData();
            (void)auction.GetRoleData();
            for (int32_t slot = -1; slot <= ZRAuction::kRoleEquipSlots; ++slot) (void)auction.GetEquipIconID(slot, 0);
        }
    }
    for (int32_t type = 0; type < ZRMall::kOfferLists; ++type) {
        services.m_mall.OnMallTypeChanged(type);
        (void)services.m_mall.GetUpdateItemDataByPage(1);
        (void)services.m_mall.GetUpdateItemDataByPage(-1);
        (void)services.m_mall.GetUpdateItemData();
        (void)services.m_mall.GetImgRefreshData();
        services.m_mall.OnListClick(0);
        (void)services.m_mall.get_number_window_data(0);
        (void)services.m_mall.GetSelectItemData();
        (void)services.m_mall.get_refresh_data(3);
    }
}

// The social services' fake host: a local player on a loaded map, with the
// container's relations for the team's friend list.
struct FuzzSocialHost : SocialHostFake {
    bool GetLocalPlayerName(std::string& name) override {
        name = "fuzz";
        return true;
    }
    bool GetLoadedMapName(std::string& name) override {
        name = "map";
        return true;
    }
    const ZRRelation* GetRelation() override { return g_pProtection != nullptr ? &g_pProtection->m_relation : nullptr; }
};

// Every JSON text of the relation, mail, team and ranking services.
void ReadSocialTexts(ZRProtection& services) {
    ZRRelation& relation = services.m_relation;
    (void)relation.GetAllData();
    const int32_t entries = std::min(relation.GetRelationShipNumber(), 64);
    for (int32_t i = -1; i <= entries; ++i) {
        (void)relation.GetDataByIdx(i);
        (void)relation.GetNameColor(relation.GetNameByIdx(i));
    }
    ZRMail& mail = services.m_mail;
    (void)mail.GetPageInfo();
    for (int32_t page = 0; page < 4 && mail.ChangePage(true) == 0; ++page) (void)mail.GetCurPageMailInfo();
    (void)mail.GetReadMailInfo();
    (void)mail.GetWriteMoneyCbxValue();
    ZRTeam& team = services.m_team;
    (void)team.GetAllMemberData();
    (void)team.GetMemberListData();
    (void)team.GetNotMemberFriendData();
    for (int32_t i = -1; i <= std::min(team.GetMemberCount(), 16); ++i) (void)team.GetMemberDataByIndex(i);
    team.ShowSummonInfo();
    services.m_rank.UpdatePlayer();
    services.m_rank.UpdateHero();
    services.m_rank.UpdateTeacherRank();
    services.m_rank.UpdatePowerPlayer();
}

// Every guild text and every title-order lookup after the guild replies.
void ReadGuildTexts(ZRGuild& guild) {
    (void)guild.MakeGuildListJson();
    (void)guild.MakeMemberListJson();
    (void)guild.MakeTitleMemberJson();
    (void)guild.MakeMakeItemJson();
    (void)guild.MakeAllianceJson();
    (void)guild.MakeEnemyJson();
    (void)guild.MakeBaseInfoJson();
    (void)guild.MakeLevelRowJson();
    (void)guild.GetRelationRequests();
    (void)guild.GetAppliedGuilds();
    (void)guild.GetApplyMembers();
    (void)guild.GetApplyOfPop();
    const int32_t count = std::min(guild.GetGuildTitleCnt(), 256);
    for (int32_t i = -1; i <= count; ++i)
        if (const GuildTitleMemberRecord* member = guild.TitleMemberInOrder(i)) (void)member->PlayerName();
}

// What one input may change and what it may not.
//
// Rebuilt after every input: the option store, the map, the protocol, the map
// events and the gameplay container (items, bag, equipment, skills, shops,
// trade, guild, relations, mail, team and the other services), each in its own
// storage so the engine's pointers stay valid. Reset: the scene's actors (back
// to their pools), its queue and held message, its held map switch and every
// scene field a handler writes; the global actor pointers, the hero record, the
// item tables and the other globals the handlers write.
//
// Kept: the scene object with its handler table, the engine and the actor
// pools with their parsed action table. An actor taken from a pool is set up
// afresh by the spawn, as in the game, where the pools also outlive a map. The
// scene's on-screen lines and marquees are made only by the frame's drawing,
// which no input reaches here. The two hosts answer fixed values and keep
// nothing.
struct World {
    FuzzTradeHost tradeHost;
    FuzzSocialHost socialHost;
    ZRActor actors;
    HumanDisplaySettings display;
    ZREngine engine;
    std::optional<ValueSystem> values;
    std::optional<ZRMap> map;
    std::optional<ZRProtocol> protocol;
    // The map events the show- and hide-event handlers keep.
    std::optional<ZREvent> events;
    // The gameplay services the configuration handlers write.
    std::optional<ZRProtection> container;
    ZRScene_Game* scene = nullptr;
    std::vector<int32_t> bound;

    World() {
        SetItemHost(&tradeHost);
        SetSocialHost(&socialHost);
        actors.GetConfig().ParseActions(kActions, sizeof(kActions) - 1);
        ZRATHuman_Player::SetActorService(&actors);
        ZRATHuman_Player::SetDisplaySettings(&display);
        InitHeroInfo();
        engine.m_pActor = &actors;
        g_pEngine = &engine;
        BuildServices();
        for (const GameHandlerRow& row : kGameHandlerRows) {
            if (ZRScene_Game::IsBoundHere(row.id)) {
                bound.push_back(row.id);
                continue;
            }
            // No registration row may stay empty.
            if (row.family != GameHandlerFamily::kNothing) std::abort();
        }
        scene = new ZRScene_Game();
        scene->RegisterMsgHandlers();
        ResetGlobals();
    }

    void BuildServices() {
        values.emplace();
        for (const char* name : {"CXX-基础-平滑模式", "CXX-基础-隐藏尸体", "CXX-基础-声音开关", "CXX-基础-玩家显示名字"})
            values->SetBool(name, false);
        map.emplace();
        protocol.emplace();
        events.emplace();
        container.emplace();
        container->m_stall.OnServerConfig(50);
        engine.m_pMap = &*map;
        engine.m_pProtocol = &*protocol;
        engine.m_pEvent = &*events;
        g_pProtection = &*container;
    }

    void DropServices() {
        g_pProtection = nullptr;
        container.reset();
        events.reset();
        protocol.reset();
        map.reset();
        values.reset();
    }

    // Every scene field a handler writes, as a new scene has it.
    void ResetScene() {
        ZRScene_Game& s = *scene;
        // The local player's pet list is emptied while it is still the local
        // player; the retired actors then go back with the listed ones (the
        // check before this saw that no actor is in both lists).
        s.CleanObjects();
        s.m_Actors.splice(s.m_Actors.end(), s.m_RemovedActors);
        s.ClearActors();
        s.ZRMsgDispatcher::OnConnected();
        s.ClearQueue();
        s.m_bPendingMapSwitch = 0;
        s.m_HeldChangeMap.Reset(true);
        s.m_bKicked = 0;
        s.m_nDisconnectTime = 0;
        s.m_ReconnectTimer = {};
        s.m_bReconnecting = 0;
        s.m_bNoReconnect = 0;
        s.m_bExiting = 0;
        s.m_ShowMsgs.clear();
        s.m_nPlayMinutes = -1;
        s.m_nPlayLimit = -1;
        s.m_bInProtectedArea = 0;
        s.m_nDelay.store(0);
        s.m_bResurrection = 0;
        s.m_strUserStateDlg.clear();
        s.m_bWalkThrough = 0;
        s.m_nPingsSent = 0;
        s.m_nNextPingTime = 0;
        s.m_nNextPurgeTime = 0;
        s.m_bNeedHide = 0;
        s.m_nNeedHideFlags = 0;
        s.m_nLastJointAttack = 0;
        s.m_nLastPetTarget = 0;
        s.m_nCurTime = 0;
        // The walk, attack and pointer state the actor loop and the move
        // handlers write.
        s.m_Pointer = {};
        s.m_bLeftDown = s.m_bRightDown = s.m_bLeftReleased = 0;
        s.m_bMoveAllowed = 1;
        s.m_fMoveLockTime = 0;
        s.m_bAutoMoving = 0;
        s.m_nLastTurnTime = 0;
        s.m_bAutoAttack = 1;
        s.m_bAttackStarted = 0;
        s.m_bDigLock = 0;
        s.m_nClickUsed = 0;
        s.m_nSwingSent = 0;
        s.m_bCtrlDown = s.m_bAltDown = s.m_bShiftDown = 0;
        s.m_nMouseCellX = s.m_nMouseCellY = 0;
        s.m_nMoveCellX = s.m_nMoveCellY = 0;
        s.m_nTurnIntervalMs = 300;
        s.m_nTurnMoveDelayMs = 0;
        s.m_nChatLineStyle = 0;
        s.m_bNoticeShown = 0;
        s.m_strNoticeText.clear();
        s.m_nNoticeTick = 0;
        s.m_nNoticeCountdown = 0;
        s.m_bNoticeVisible = false;
        s.m_strNoticeButton.clear();
        s.m_nUpgradeAllowedTime = 0;
    }

    // The globals the handlers write, as the program starts with them.
    static void ResetGlobals() {
        g_pLocalPlayer = g_pFocusActor = g_pMagicTarget = g_pMouseActor = nullptr;
        g_pTargetCycleLast = nullptr;
        g_nTargetCycleKind = 0;
        for (int32_t& cursor : g_nTargetCycleCursor) cursor = 0;
        g_bMapClearing = g_bMapSwitchWait = false;
        *InitHeroInfo() = HeroInfo();
        g_strMapTitle.clear();
        g_nServerTimeBase.store(0);
        g_nLocalTimeBase.store(0);
        g_nSeriesSkillId = 0;
        g_nSeriesSkillNeed = 0;
        g_bSeriesSkillReady = 0;
        g_nSquarePowerCur = g_nSquarePowerMax = 0;
        g_nAttackMode = 0;
        g_pszAttackModeName.clear();
        g_DropLimitList.clear();
        g_nDropRemain = g_nDropMax = 0;
        g_bReconnectLogin = 0;
        g_playerSimpleInfos.clear();
        ZRSkillBtnSetting::s_anSkillKeys.fill(0);
        g_bMiniMapRequested = g_bMiniMapKnown = 0;
        g_bStealthNoticePending = false;
        UIMainModule::s_nReconnectStartMs = 0;
        ZRScene_Game::s_bLogoutRunning = false;
        for (CGameItem* table : {g_EquipItems, g_EquipItemsSecond, g_EquipItemsThird})
            for (int i = 0; i < kEquipSlotCount; ++i) table[i].Clear();
        for (CGameItem& item : g_HeroItems) item.Clear();
        for (CGameItem& item : g_ItemList) item.Clear();
        for (CGameItem& item : g_ItemShortListA) item.Clear();
        for (CGameItem& item : g_ItemShortListB) item.Clear();
        g_ViewedEquipMap.clear();
    }

    void Reset() {
        ResetScene();
        DropServices();
        ResetGlobals();
        BuildServices();
    }
};

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World();
    ZRScene_Game* scene = world->scene;
    // The keep-alive reply is read on the receive thread before any queueing.
    if (size >= 16) {
        CBaseMessage pong(600001);
        pong.WriteBytes(data, 16);
        pong.SeekToBody();
        scene->OnKeepAlive(pong);
    }
    size_t pos = 0;
    uint32_t now = 1000;
    int records = 0;
    while (pos + 6 <= size && records < 256) {
        int32_t id = int32_t(Le32(data + pos));
        const size_t length = std::min<size_t>(size_t(data[pos + 4]) | size_t(data[pos + 5]) << 8, size - pos - 6);
        if (!ZRScene_Game::IsBoundHere(id) && id / 1000 != 1701)
            id = world->bound[uint32_t(id) % world->bound.size()];
        CBaseMessage message(id);
        message.SetObjectId(uint64_t(records % 4) + 1);
        message.WriteBytes(data + pos + 6, int32_t(length));
        scene->Enqueue(message.GetData(), message.GetLength(), now);
        pos += 6 + length;
        ++records;
        // The clearing notice is a neighbour's; switch it on now and then to reach the hold.
        if ((id & 3) == 0) g_bMapClearing = true;
    }
    for (int frame = 0; frame < 8 && (scene->GetQueuedCount() > 0 || scene->m_bPendingMapSwitch); ++frame) {
        now += 16;
        scene->m_nCurTime = now;
        scene->ProcessMessages(int32_t(now));
        if (scene->m_bPendingMapSwitch) scene->ApplyPendingMapSwitch(now);
        if (g_pLocalPlayer != nullptr) scene->UpdateActors(now);
    }
    ReadTradeTexts(*world->container);
    ReadSocialTexts(*world->container);
    ReadGuildTexts(world->container->m_guild);
    std::set<const ZRActorObject*> seen;
    for (const ZRActorObject* actor : scene->m_Actors)
        if (!seen.insert(actor).second) std::abort();
    for (const ZRActorObject* actor : scene->m_RemovedActors)
        if (!seen.insert(actor).second) std::abort();
    world->Reset();
    if (world->actors.GetLiveCount(ZRActor::kKindHuman) != 0 || world->actors.GetLiveCount(ZRActor::kKindNpc) != 0 ||
        world->actors.GetLiveCount(ZRActor::kKindMonster) != 0)
        std::abort();
    return 0;
}
