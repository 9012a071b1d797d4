// The game scene's life cycle, its frame and its timers.
#include <new>

#include <fmt/format.h>
#include "core/ZREngineServices.h"

#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRMisc.h"
#include "engine/CCDirector.h"
#include "engine/CCDisplayStats.h"
#include "engine/CCLayer.h"
#include "engine/CCTexture2D.h"
#include "engine/CCLog.h"
#include "engine/CCScheduler.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "gui/ItemTipWindows.h"
#include "gui/UIMainModule.h"
#include "ui/ZRDialog.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgSession.h"
#include "net/CTCPClientSocket.h"
#include "net/ZRClient.h"
#include "os/Clock.h"
#include "play/HeroOptions.h"
#include "logic/ZRItem.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "res/ZRImagePkg.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"
#include "world/ZRActor.h"
#include "world/ZREffect.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"
#include "world/ZRWorldHost.h"

std::atomic<uint64_t> ServerClockBase::s_nLocalTick{0};
std::atomic<uint64_t> ServerClockBase::s_nServerTime{0};

namespace {

using zrsvc::Client;
using zrsvc::ActorService;
using zrsvc::Protocol;

const char* const kPurgeKey = "ZRScene_Game::Purge";
const char* const kPlayTimeKey = "ZRScene_Game::PlayTime";
// The line the item tips' extra text stands behind.
constexpr const char* kItemTipSeparator = "<img src=\"ui://主页面公共组件-电脑端/item_info_line\" /><br/>";
constexpr int64_t kPongTimeSync = -1314;
constexpr int64_t kPongLead = 64;
constexpr int64_t kDelayCap = 1100;
constexpr uint32_t kStatusStepMs = 1000;

// The performance counter in the ping's units (microseconds).
int64_t PerfCounterMicros() { return QueryPerformanceCounter() / (QueryPerformanceFrequency() / 1'000'000); }

}  // namespace

uint32_t ZRScene_Game::NowMs() const { return GetElapsedMs(); }

ZRScene_Game* ZRScene_Game::create() {
    return createScene(new (std::nothrow) ZRScene_Game(), kSceneName, kFolder);
}

bool ZRScene_Game::onInit(const std::string& packageName, const std::string& folder) {
    m_nCurTime = NowMs();
    // The world ticks count from this game on.
    if (ZRActor* actors = g_pEngine != nullptr ? g_pEngine->getActor() : nullptr) actors->ResetTickBase();
    if (!ZRSceneObject::onInit(packageName, folder)) return false;
    // Once the packages are in: the main screen's scripts read the button column from the option store.
    if (ZRScript* script = g_pEngine != nullptr ? g_pEngine->getScript() : nullptr) script->InitBtnPos();
    return true;
}

ZRScene_Game::ZRScene_Game() : ZRSceneObject(kTypeGame) {
    // No dispatcher pops while a map switch is held.
    ZRMsgDispatcher::SetGamePauseFlag(&g_bMapSwitchWait);
}

ZRScene_Game::~ZRScene_Game() {
    ReleaseConnection();
    ReleaseMapLayer();
    if (cocos2d::Director::hasInstance()) cocos2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    // Actors still listed go back to their pools (onExit normally did this).
    ClearActors();
    for (ZRActorObject* actor : m_RemovedActors) {
        if (actor == g_pLocalPlayer) g_pLocalPlayer = nullptr;
        RecycleToPool(actor);
    }
    m_RemovedActors.clear();
    // The tip windows go with the scene also when it never exited.
    ReleaseItemTipWindows();
    ReleaseShowMsgLabels();
    if (m_pUIMainModule != nullptr) m_pUIMainModule->release();
}

void ZRScene_Game::ReleaseMapLayer() {
    if (m_pMapLayer != nullptr && ::GetMapLayer() == m_pMapLayer) SetMapLayer(nullptr);
}

void ZRScene_Game::ReleaseConnection() {
    // The connection outlives the scene; once this returns no receive is still inside it.
    ZRClient* client = Client();
    if (client != nullptr && client->GetReceiver() == static_cast<IClientSocketProxy*>(this))
        client->SetReceiver(nullptr);
}

void ZRScene_Game::onEnter() {
    if (m_pMapLayer == nullptr) {
        m_pMapLayer = ZRMapLayer::create();
        if (m_pMapLayer != nullptr) addChild(m_pMapLayer, 0);
    }
    if (m_pMapLayer != nullptr) SetMapLayer(m_pMapLayer);
    if (m_pScreenTopLayer == nullptr) {
        m_pScreenTopLayer = cocos2d::Layer::create();
        if (m_pScreenTopLayer != nullptr) {
            m_pScreenTopLayer->setName("m_pScreenTopLayer");
            addChild(m_pScreenTopLayer, 1000);
        }
    }
    ZRSceneObject::onEnter();
    m_nCurTime = NowMs();
    ZRScript::SetItemTipSeparator(kItemTipSeparator);
    if (fairygui::GComponent* main = GetMainComponent()) main->setVisible(false);
    BuildLoginNotice();
    if (m_pUIMainModule == nullptr) {
        if (fairygui::GComponent* main = GetMainComponent()) {
            m_pUIMainModule = UIMainModule::create(main);
            if (m_pUIMainModule != nullptr) m_pUIMainModule->retain();
        }
    }
    GetClearMemoryNt(m_nCurTime);
    LayoutShowMsgAreas();
    // The services reset their per-game state for the game scene.
    if (g_pEngine != nullptr) g_pEngine->OnSceneEnter(this);
    // The scripts learn that the game scene stands; their windows may open now.
    ZRScript::CallGlobal("Cb_EnterGameScene", 0, [] {});
}

void ZRScene_Game::onEnterTransitionDidFinish() {
    ZRSceneObject::onEnterTransitionDidFinish();
    CleanObjects();
    m_bPendingMapSwitch = 0;
    if (ZRClient* client = Client()) client->SetReceiver(this);
    ClearQueue();
    m_bFirstTablesDue = FirstTablesDue();
    RegisterMsgHandlers();
    OnRefresh(m_nCurTime);
    // The item service's two tip windows, once, above every other window.
    CreateItemTipWindows();
    if (!m_bTimersScheduled && cocos2d::Director::hasInstance()) {
        cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
        scheduler->schedule([this](float) { OnPurgeTick(); }, this, 25.0f, false, kPurgeKey);
        scheduler->schedule([this](float) { OnPlayTimeTick(); }, this, 60.0f, false, kPlayTimeKey);
        m_bTimersScheduled = true;
    }
}

void ZRScene_Game::onExit() {
    ReleaseConnection();
    ReleaseItemTipWindows();
    // Leaving the game forgets the warehouse passwords of this role.
    if (g_pProtection != nullptr) g_pProtection->m_storage.ForgetPasswords();
    // The quest scripts' timer stops with the game.
    if (g_pProtection != nullptr) g_pProtection->m_task.ClearTaskInterval();
    m_ShowMsgs.clear();
    ReleaseShowMsgLabels();
    // The next game lists its own mails.
    if (g_pProtection != nullptr) g_pProtection->m_mail.ResetList();
    // The player's files and options are kept for the next entry; the hero
    // options go to the server while the connection still stands.
    SavePlayerFilesOnLeave([](int32_t id, uint64_t objectId, const CMsgBody* body) {
        ZRClient* client = Client();
        if (client == nullptr || client->m_pClientSocket == nullptr) return false;
        client->m_pClientSocket->SendMessage(id, &objectId, body);
        return true;
    });
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SaveAll();
    CleanObjects();
    for (ZRActorObject* actor : m_Actors) {
        ForgetActor(actor);
        if (actor == g_pLocalPlayer) g_pLocalPlayer = nullptr;
        RecycleToPool(actor);
    }
    m_Actors.clear();
    for (ZRActorObject* actor : m_RemovedActors) {
        ForgetActor(actor);
        if (actor == g_pLocalPlayer) g_pLocalPlayer = nullptr;
        RecycleToPool(actor);
    }
    m_RemovedActors.clear();
    ReleaseMapLayer();
    AppendFrameProfile();
    if (g_pEngine != nullptr) g_pEngine->OnSceneExit();
    ZRSceneObject::onExit();
}

// The game scene shows every component it is asked about.
bool ZRScene_Game::isShowUIComponent(const char*) { return true; }

fairygui::GComponent* ZRScene_Game::findUIComponent(const char*) { return nullptr; }

void ZRScene_Game::onRelease() {
    if (ZREffect* effects = g_pEngine != nullptr ? g_pEngine->getEffect() : nullptr) effects->ClearScreenEffects();
    if (m_pUIMainModule != nullptr) {
        m_pUIMainModule->release();
        m_pUIMainModule = nullptr;
    }
    ZRSceneObject::onRelease();
    fairygui::UIPackage::removePackage("ScriptUI/脚本对话框-电脑端");
}

void ZRScene_Game::OnRefresh(uint32_t now) {
    if (ZRProtocol* protocol = Protocol()) protocol->ResetOnRefresh();
    // The series skill the server offered belongs to the game that ended.
    g_nSeriesSkillId = 0;
    g_nSeriesSkillNeed = 0;
    g_bSeriesSkillReady = 0;
    // The map server learns who plays (and the hero options) on every refresh.
    if (ZRProtocol* protocol = Protocol()) protocol->SendRunLogin();
    GetClearMemoryNt(now);
    if (g_pEngine != nullptr) g_pEngine->appClearResource(now, false);
    m_bPendingMapSwitch = 0;
}

void ZRScene_Game::GetClearMemoryNt(uint32_t now) { m_nNextPurgeTime = now + uint32_t(RandomInt(25, 45)) * 1000u; }

void ZRScene_Game::OnPurgeTick() {
    const uint32_t now = NowMs();
    try {
        if (now > m_nNextPurgeTime) {
            GetClearMemoryNt(now);
            if (g_pEngine != nullptr) g_pEngine->appClearResource(now, false);
        }
    } catch (...) {
        // A failing purge must not end the game; the next tick tries again.
    }
}

UIMessageBoxWnd* ZRScene_Game::ShowTimeoutBox(const char* text) {
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return nullptr;
    if (m_pUIMainModule != nullptr) m_pUIMainModule->ClearPressedKeys();
    // A new box replaces any open one.
    UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(text, UIMessageBoxWnd::kTypeOk);
    if (box != nullptr) box->m_okCallback = &ZRScene_Game::ExitAppConfirm;
    return box;
}

void ZRScene_Game::OnPlayTimeTick() {
    cocos2d::keepDisplayAwake();
    if (m_nPlayMinutes < 0 || m_nPlayLimit < 0 || m_nPlayLimit == 0) return;
    ++m_nPlayMinutes;
    if (m_nPlayMinutes < m_nPlayLimit) return;
    m_nPlayMinutes = -1;
    m_nPlayLimit = -1;
    ShowTimeoutBox("您未满18周岁，且已经达到最大游玩时长，因此游戏强制下线！");
}

void ZRScene_Game::BuildLoginNotice() {
    fairygui::GRoot* root = GetUIRoot();
    if (m_uiNotice != nullptr || root == nullptr) return;
    m_uiNotice = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject(kSceneName, "公告提示"));
    if (m_uiNotice == nullptr) return;
    m_uiNotice->name = "ZRScene_Game::m_uiNotice";
    root->addChild(m_uiNotice);
    m_uiNotice->setVisible(false);
    const fairygui::GObject* parent = m_uiNotice->getParent();
    if (parent == nullptr) parent = root;
    m_uiNotice->setPosition(float(int((parent->getWidth() - m_uiNotice->getWidth()) / 2)),
                            float(int((parent->getHeight() - m_uiNotice->getHeight()) / 2)));
    if (fairygui::GObject* ok = m_uiNotice->getChild("Btn_OK"))
        ok->addEventListener(fairygui::UIEventType::Click, [this](fairygui::EventContext*) { OnLoginNoticeClick(); });
}

void ZRScene_Game::SetNoticeButtonText(const std::string& text) {
    m_strNoticeButton = text;
    if (m_uiNotice == nullptr) return;
    if (auto* ok = dynamic_cast<fairygui::GButton*>(m_uiNotice->getChild("Btn_OK"))) ok->setTitle(text);
}

void ZRScene_Game::ShowLoginNotice(uint32_t now) {
    // Without its window the notice is skipped: nothing could end the hold.
    if (m_uiNotice == nullptr) return;
    m_nNoticeCountdown = 10;
    m_nNoticeTick = now;
    m_bNoticeVisible = true;
    m_uiNotice->setVisible(true);
}

void ZRScene_Game::OnLoginNoticeClick() {
    m_bNoticeVisible = false;
    if (m_uiNotice != nullptr) m_uiNotice->setVisible(false);
    if (ZRClient* client = Client(); client != nullptr && client->m_pClientSocket != nullptr) {
        const uint64_t objectId = 0;
        client->m_pClientSocket->SendMessage(kIdLoginNoticeOk, &objectId, nullptr);
    }
}

void ZRScene_Game::UpdateNotice(uint32_t now) {
    if (m_nNoticeCountdown < 1) {
        SetNoticeButtonText("确定");
        OnLoginNoticeClick();
        if (fairygui::GComponent* main = GetMainComponent()) main->setVisible(true);
        return;
    }
    if (now - m_nNoticeTick > 1000) {
        m_nNoticeTick = now;
        --m_nNoticeCountdown;
        SetNoticeButtonText("确定(" + std::to_string(m_nNoticeCountdown) + ")");
    }
}

void ZRScene_Game::SendPing(uint32_t now) {
    m_nNextPingTime = now + kPingIntervalMs;
    CMSG_CLIENT_PING ping;
    ping.m_nClientStamp = PerfCounterMicros();
    ping.m_nServerTime = GetTickCountMs() + g_nServerTimeBase.load() - g_nLocalTimeBase.load();
    ZRClient* client = Client();
    if (client == nullptr || client->m_pClientSocket == nullptr) return;
    const uint64_t objectId = 0;
    client->m_pClientSocket->SendMessage(kIdPing, &objectId, &ping);
    ++m_nPingsSent;
}

void ZRScene_Game::OnKeepAlive(CBaseMessage& message) {
    const int64_t first = message.ReadInt64();
    const int64_t second = message.ReadInt64();
    if (first == kPongTimeSync) {
        g_nLocalTimeBase.store(GetTickCountMs());
        // The peer's values wrap rather than overflow: they come from outside.
        g_nServerTimeBase.store(uint64_t(second) - uint64_t(kPongLead));
        return;
    }
    int64_t delay = int64_t(uint64_t(PerfCounterMicros()) - uint64_t(first));
    if (delay > kDelayCap) delay -= kDelayCap;
    m_nDelay.store(delay);
}

void ZRScene_Game::StepStatuses(uint32_t now) {
    for (UserStateEntry& status : g_pLocalPlayer->m_Statuses) {
        if (status.m_wValue1 >= 10000 && status.m_wValue1 <= 19999) continue;
        const int64_t lastStep = int64_t(status.m_nValue9);
        if (int64_t(now) - lastStep <= int64_t(kStatusStepMs)) continue;
        status.m_nValue8 -= kStatusStepMs;
        int64_t next = lastStep + kStatusStepMs;
        // A run-out record never steps again.
        if (status.m_nValue8 <= 0) next += 99999999;
        status.m_nValue9 = uint64_t(next);
    }
}

void ZRScene_Game::DrainDeferredReleases() {
    std::vector<cocos2d::Image*> pending;
    DrainPendingImageReleases(pending);
    for (cocos2d::Image* image : pending)
        if (image != nullptr) image->release();
}

const char* const ZRScene_Game::kTimedStepNames[kTimedStepCount] = {
    "onUpdate", "ProcessMessages", "UpdateActors", "StepWorldServices", "StepScript", "MapLayer", "UpdateShowMsgs",
};

void ZRScene_Game::StepDuration::Add(int64_t us) {
    if (count == 0 || us < shortest) shortest = us;
    if (count == 0 || us > longest) longest = us;
    total += us;
    ++count;
}

namespace {
// Adds the time from its making to its end to one timed step.
class StepClock {
public:
    explicit StepClock(ZRScene_Game::StepDuration& duration) : m_duration(duration), m_start(QueryPerformanceCounter()) {}
    ~StepClock() { m_duration.Add((QueryPerformanceCounter() - m_start) / 1000); }
    StepClock(const StepClock&) = delete;
    StepClock& operator=(const StepClock&) = delete;

private:
    ZRScene_Game::StepDuration& m_duration;
    int64_t m_start;
};
}  // namespace

void ZRScene_Game::AppendFrameProfile() {
    ZRMisc* misc = g_pEngine != nullptr ? g_pEngine->getMisc() : nullptr;
    if (misc == nullptr) return;
    for (int i = 0; i < kTimedStepCount; ++i) {
        const StepDuration& d = m_StepDurations[i];
        if (d.count == 0) continue;
        const std::string line = fmt::format("name:{}, tk:{}/{}/{}", kTimedStepNames[i], d.shortest,
                                             d.total / static_cast<int64_t>(d.count), d.longest);
        if (!misc->AddProfilingText(line)) return;
        ZRLOG("性能", "%s", line.c_str());
    }
}

void ZRScene_Game::onUpdate(float dt) {
    StepClock frameClock(m_StepDurations[kTimeFrame]);
    // 1-2: the base step, then the frame's times.
    ZRSceneObject::onUpdate(dt);
    const uint32_t now = NowMs();
    m_fDeltaTime = dt;
    m_fTotalTime += dt;
    m_nFrameMs = now - m_nCurTime;
    m_nCurTime = now;
    m_nSystemTicks = uint64_t(GetSystemTicks(true));

    // 3: the modifier keys, 4: where the pointer is.
    StepModifierKeys();
    if (g_pEngine != nullptr && cocos2d::Director::hasInstance()) g_pEngine->UpdateCursor();

    // The game-table loader the role selection started may end here: its
    // tables go in place, and an error no start showed is shown. The frame
    // reads the loader's state only here.
    const bool loaderRunning = SettleTableLoader();

    // 5: a visible login notice holds the whole world.
    if (m_bNoticeVisible) {
        UpdateNotice(now);
        return;
    }

    // 6: the resource connections; an idle second one applies a pushed reload.
    StepResourceConnections(now, loaderRunning);
    StepTablesWaitLine(now, dt, loaderRunning);

    // 7-8: the messages, then a held map switch. The map server's frames need
    // the game tables (the log-on makes the player from the action table):
    // while the loader the role selection started still reads them, or the
    // downloads they wait for still run, the frames wait in the queue and come
    // in the frame that put the tables in place. A configuration change sent
    // while the loader runs is ignored, as its handler would ignore it then.
    if (loaderRunning) DropQueued(MSG_MS2C_NORMAL_CLIENTCFG_CHANGED);
    if (!loaderRunning && !m_bFirstTablesDue) {
        StepClock clock(m_StepDurations[kTimeMessages]);
        ProcessMessages(int32_t(now));
        if (m_bPendingMapSwitch) ApplyPendingMapSwitch(now);
    }

    // 9: no ping before the server clock is known.
    if (now > m_nNextPingTime && g_nServerTimeBase.load() != 0) SendPing(now);

    // 10: the rest needs a local player.
    if (g_pLocalPlayer == nullptr) return;

    // 11: the mouse.
    UpdateMouse(now, dt);
    // 12: the timed statuses count down; the player service then redraws its
    // status panels with what changed (twice a second at most).
    StepStatuses(now);
    if (g_pProtection != nullptr) g_pProtection->m_player.UpdateDirtyPanels(now);
    // 13: the queued skill.
    StepQueuedCast(now);
    ZRProtocol* protocol = Protocol();
    if (protocol != nullptr) protocol->UpdateClickMove(now);
    {
        StepClock clock(m_StepDurations[kTimeActors]);
        UpdateActors(now);
    }
    // 16: effects, ground items and map events step, then the action service.
    {
        StepClock clock(m_StepDurations[kTimeWorld]);
        StepWorldServices(now);
    }
    if (protocol != nullptr) protocol->Update(now);

    // 17-18: joint attack and pets, then the scripts and the quest service
    // (which notices a quest teleport's arrival).
    StepJointAttackAndPets(now);
    {
        StepClock clock(m_StepDurations[kTimeScripts]);
        StepScript(dt);
    }
    if (g_pProtection != nullptr) g_pProtection->m_task.onUpdate(now, dt);

    // 20: the map layer's frame, while it has a map to show and the engine runs.
    ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
    if (m_pMapLayer != nullptr && m_pMapLayer->m_bReady != 0 && map != nullptr && map->IsLoaded() &&
        !g_pEngine->m_bPaused) {
        StepClock clock(m_StepDurations[kTimeMapLayer]);
        m_pMapLayer->AdvanceAnimCounter(now);
        m_pMapLayer->UpdateView(now);
        m_pMapLayer->UpdateCamera(now);
    }

    // 21: the main screen's frame, then a pending popup close.
    StepPendingPopupClose(now, dt);

    // 22: the on-screen messages.
    {
        StepClock clock(m_StepDurations[kTimeShowMsgs]);
        UpdateShowMsgs(now, dt);
    }

    // 23: the effects above everything.
    StepTopLayer(now);

    // 24: the statistics display shows the live actor counts.
    if (cocos2d::Director::hasInstance() && cocos2d::Director::getInstance()->isDisplayStats()) {
        if (ZRActor* actors = ActorService()) {
            cocos2d::setPoolStatistics(cocos2d::PoolStatistics{actors->GetLiveCount(ZRActor::kKindHuman),
                                                               actors->GetLiveCount(ZRActor::kKindMonster),
                                                               actors->GetLiveCount(ZRActor::kKindNpc)});
        }
    }

    // 25: the reconnection timer.
    if (m_bReconnecting && m_ReconnectTimer.Fire(now)) reconnectServer();

    // 26: releases other threads queued, at most 512 a frame.
    DrainDeferredReleases();
}
