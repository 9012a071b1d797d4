// The game scene's frame steps around the world (resource connections, the
// effect, event and script services, joint attack and pets, the top layer),
// the scene queries of the scripts and hot keys, and its box callbacks.
#include <algorithm>
#include "settings/ValueOptions.h"
#include "core/ZREngineServices.h"
#include <cmath>

#include "core/ZREngine.h"
#include "core/ZREvent.h"
#include "engine/CCDirector.h"
#include "engine/CCLayer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "logic/ZRItem.h"
#include "core/ZRText.h"
#include "logic/ZRTask.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgAppearance.h"
#include "net/CTCPClientSocket.h"
#include "net/ZRClient.h"
#include "net/ZRCloudTcp.h"
#include "play/HotkeyActions.h"
#include "gui/UIMainModule.h"
#include "play/ZRProtection.h"
#include "res/ZRRes.h"
#include "scene/ZRGameEntryHost.h"
#include "core/UIMessageBoxWnd.h"
#include "ui/ZRDialog.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRATNpc_Npc.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZREffect.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"

namespace {

constexpr uint32_t kJointAttackEveryMs = 1000;
constexpr uint32_t kPetTargetEveryMs = 3000;
// Race of the actors pets never attack.
constexpr int32_t kRaceNotForPets = 56;

using zrsvc::OptionOn;

bool InSafeZone(const ZRActorObject* actor) {
    const auto* human = dynamic_cast<const ZRATHuman_Player*>(actor);
    return human != nullptr && human->m_bInSafeZone != 0;
}

using zrsvc::Map;

}  // namespace

void ZRScene_Game::StepResourceConnections(uint32_t now, bool loaderRunning) {
    const ZRSceneIO& io = ZRSceneIO::Get();
    if (io.resource != nullptr) io.resource->ProcessMessages(int32_t(now));
    if (io.gateway == nullptr) return;
    io.gateway->ProcessMessages(int32_t(ZRRes::GetGameTick()));
    // A pushed reload waits for a running loader: the loader's tables go in
    // place when it ends, and the newer file comes after them.
    if (loaderRunning) return;
    if (io.gateway->GetState() == ZRCloudTcp::kStateFinished) return;
    // Before the idle test: a link that gave up its jobs is idle too, and the
    // world must not start without the tables it failed to bring.
    if (m_bFirstTablesDue && EndWaitForUnreachableTables(*io.gateway)) return;
    if (!io.gateway->IsIdle()) return;
    io.gateway->SetState(ZRCloudTcp::kStateFinished);
    // The reload below reads the tables the frames waited for.
    const bool wholeSetDue = m_bFirstTablesDue;
    m_bFirstTablesDue = false;
    ZRGameEntryHost* host = ZRGameEntryHost::Installed();
    if (host == nullptr) return;
    // A loader stopped earlier (the way back to the login) left the flag set.
    host->LoaderAbort().store(false);
    // No load read every table: the reload reads them all, whatever single
    // file an older change still names.
    if (wholeSetDue) host->SetPendingFile("*");
    host->ReloadPendingTables();
}

bool ZRScene_Game::EndWaitForUnreachableTables(ZRCloudTcp& gateway) {
    const int32_t state = gateway.GetState();
    if (m_bTablesUnreachable) {
        // The worker keeps reconnecting while the jobs wait: a link logged in
        // again with no failure since brings the files after all. One given
        // up for good, or whose jobs all failed (no job is left to log in
        // again for, and the failure stays counted), keeps the notice.
        if (state != ZRCloudTcp::kStateLoggedIn || gateway.GetConnectFailures() != 0) {
            // Another box (the resource link's, a server notice) that took the
            // notice's place and was closed leaves the world waiting with no
            // word and no way out: the notice comes back, unless its OK was
            // taken and the client is on its way out.
            if (UIMessageBoxWnd::GetCurrent() == nullptr && !*m_tablesExitChosen)
                ShowTablesExitBox(state == ZRCloudTcp::kStateGivenUp ? gateway.GetVerificationFailureText()
                                                                      : std::string(gateway.GetConnectFailureText()));
            return true;
        }
        m_bTablesUnreachable = false;
        // Only the notice's own box goes; one the player closed, or another
        // that replaced it, is left as it is.
        if (!m_tablesExitBoxMark.expired() && UIMessageBoxWnd::GetCurrent() == m_pTablesExitBox)
            UIMessageBoxWnd::CloseCurrent();
        m_pTablesExitBox = nullptr;
        m_tablesExitBoxMark.reset();
        return false;
    }
    if (gateway.GetConnectFailures() == 0) return false;
    // The link may keep trying, but the frames cannot run without the tables:
    // the failure it holds back over this scene is shown now, and its OK
    // leaves the game as a lost connection that cannot come back does. A link
    // that gave up its verification says so.
    ShowTablesExitBox(state == ZRCloudTcp::kStateGivenUp ? gateway.GetVerificationFailureText()
                                                          : std::string(gateway.GetConnectFailureText()));
    return true;
}

bool ZRScene_Game::ShowWaitedLinkFailure(const ZRCloudTcp& link, const std::string& text) {
    if (!m_bFirstTablesDue || &link != ZRSceneIO::Get().gateway) return false;
    ShowTablesExitBox(text);
    return true;
}

void ZRScene_Game::ShowTablesExitBox(const std::string& text) {
    m_bTablesUnreachable = true;
    // The notice the link holds back over this scene is this one.
    if (ZRCloudTcp* gateway = ZRSceneIO::Get().gateway) gateway->SetFailureNotice(false);
    m_pTablesExitBox = ShowTimeoutBox(text.c_str());
    m_tablesExitBoxMark.reset();
    if (m_pTablesExitBox == nullptr) return;
    auto mark = std::make_shared<const char>('\0');
    m_tablesExitBoxMark = mark;
    std::shared_ptr<bool> chosen = m_tablesExitChosen;
    m_pTablesExitBox->m_okCallback = [mark, chosen] {
        *chosen = true;
        ExitAppConfirm();
    };
}

void ZRScene_Game::StepTablesWaitLine(uint32_t now, float dt, bool loaderRunning) {
    const bool waiting = loaderRunning || (m_bFirstTablesDue && !m_bTablesUnreachable);
    if (waiting == m_bTablesWaitShown && !waiting) return;
    if (waiting != m_bTablesWaitShown) {
        if (waiting) AddShowMsg(kTablesWaitLineId, kTablesWaitLineType, kTablesWaitText, kShowMsgForever);
        else ClearShowMsg(kTablesWaitLineId);
        m_bTablesWaitShown = waiting;
    }
    // Frame step 22 draws the lines once the log-on has made the player; the
    // frames that would make it wait, so until then they are drawn here.
    if (g_pLocalPlayer == nullptr) UpdateShowMsgs(now, dt);
}

bool ZRScene_Game::FirstTablesDue() {
    ZRGameEntryHost* host = ZRGameEntryHost::Installed();
    const ZRCloudTcp* gateway = ZRSceneIO::Get().gateway;
    if (host == nullptr || gateway == nullptr) return false;
    const int32_t state = host->LoaderState().load(std::memory_order_acquire);
    if (state == ZRGameEntryHost::kLoaderRunning) return false;
    // A load that failed or was stopped (the way back to the login) left a
    // part of the tables: the whole set is due as if none had been read.
    if (state == ZRGameEntryHost::kLoaderDone && !ZRGameEntryHost::LoadLeftTablesOut(*host)) return false;
    return gateway->GetState() != ZRCloudTcp::kStateFinished;
}

bool ZRScene_Game::SettleTableLoader() {
    if (ZRGameEntryHost::SettleLoader()) return true;
    // The start went out before the loader ended: its error is shown here, as
    // the role selection shows it at a start.
    if (!ZRGameEntryHost::TakeUnshownLoaderError()) return false;
    ZRGameEntryHost* host = ZRGameEntryHost::Installed();
    if (host != nullptr && !host->LoaderError().empty())
        ZRDialog::ShowMessageBox(host->LoaderError(), UIMessageBoxWnd::kTypeOk);
    return false;
}

void ZRScene_Game::StepWorldServices(uint32_t now) {
    if (g_pEngine == nullptr) return;
    if (ZREffect* effects = g_pEngine->getEffect()) effects->Update(now);
    // The item service drops the ground items that lie too far off or whose time is up.
    if (g_pProtection != nullptr) g_pProtection->m_item.PruneGroundItems(now);
    if (ZREvent* events = g_pEngine->getEvent()) events->Tick(now);
}

void ZRScene_Game::StepScript(float dt) {
    if (ZRScript* script = g_pEngine != nullptr ? g_pEngine->getScript() : nullptr) script->Update(dt);
}

void ZRScene_Game::StepJointAttackAndPets(uint32_t now) {
    if (g_pLocalPlayer == nullptr) return;
    if (OptionOn("CXX-技能-自动合击") && !InSafeZone(g_pLocalPlayer)) {
        const ZRActorObject* hero = GetHero();
        if (hero != nullptr && !InSafeZone(hero) && now - m_nLastJointAttack >= kJointAttackEveryMs) {
            m_nLastJointAttack = now;
            CastJointSkill(now);
        }
    }
    // The local player's pet list and rest flag, as the name information and the pets' relax message keep them.
    const auto* player = dynamic_cast<const ZRATHuman_Player*>(g_pLocalPlayer);
    if (player == nullptr || player->m_Pets.empty() || !OptionOn("CXX-基础-宝宝随主号攻击") || player->m_bPetsActive == 0)
        return;
    if (now - m_nLastPetTarget < kPetTargetEveryMs) return;
    m_nLastPetTarget = now;
    ZRActorObject* target = g_pFocusActor;
    if (target == nullptr || target->GetRace() == kRaceNotForPets) return;
    ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
    if (client == nullptr || client->m_pClientSocket == nullptr) return;
    CMSG_CLIENT_SLAVESETTARGET at;
    at.m_nX = int16_t(target->m_nCellX);
    at.m_nY = int16_t(target->m_nCellY);
    const uint64_t id = target->m_nObjectId;
    client->m_pClientSocket->SendMessage(MSG_C2MS_NORMAL_SLAVESETTARGET, &id, &at);
}

void ZRScene_Game::StepTopLayer(uint32_t now) {
    if (m_pScreenTopLayer == nullptr) return;
    m_pScreenTopLayer->removeAllChildrenWithCleanup(false);
    ZREffect* effects = g_pEngine != nullptr ? g_pEngine->getEffect() : nullptr;
    if (effects == nullptr) return;
    effects->DrawWindowEffects(now, m_pScreenTopLayer);
    effects->DrawScreenEffects(now, m_pScreenTopLayer);
}

void ZRScene_Game::ExitAppConfirm() {
    if (g_pEngine != nullptr) g_pEngine->exitApp(false);
}

ZRATNpc_Npc* ZRScene_Game::AcquireNpcActor() {
    ZRActor* service = g_pEngine != nullptr ? g_pEngine->getActor() : nullptr;
    return service != nullptr ? service->CreateActor<ZRATNpc_Npc>(ZRActor::kKindNpc) : nullptr;
}

GroundItem* ZRScene_Game::GetDropItemByScreenXY(int32_t x, int32_t y) const {
    ZRMap* map = Map();
    if (map == nullptr || g_pProtection == nullptr) return nullptr;
    int32_t cx = 0, cy = 0;
    map->PixelToCell(WorldPoint{float(x), float(y)}, cx, cy);
    return g_pProtection->m_item.GetDropItemByMapXY(cx, cy);
}

bool ZRScene_Game::IsWorldPickReady() const {
    if (g_bMapSwitchWait || g_bMapClearing || m_bPendingMapSwitch) return false;
    ZRMap* map = Map();
    return map != nullptr && map->IsLoaded() && IsMapLayerActive();
}

GroundItem* ZRScene_Game::GetFocusDropItem(int32_t x, int32_t y) const {
    return IsWorldPickReady() ? GetDropItemByScreenXY(x, y) : nullptr;
}

ZRActorObject* ZRScene_Game::GetMySelfDartCar() const {
    if (g_pProtection == nullptr || g_pLocalPlayer == nullptr) return nullptr;
    const ZRTask& tasks = g_pProtection->m_task;
    // Quest names are kept in GB18030.
    const auto quest = std::find_if(tasks.m_mapQuests.begin(), tasks.m_mapQuests.end(), [](const auto& entry) {
        return GbkToUtf8(entry.second.m_strName).find("押镖") != std::string::npos;
    });
    if (quest == tasks.m_mapQuests.end() || tasks.GetQuestState(quest->first) != 2) return nullptr;
    const std::string& owner = g_pLocalPlayer->m_strName;
    for (ZRActorObject* actor : m_Actors) {
        const std::string& name = actor->m_strName;
        if (name.find("镖车") != std::string::npos && name.find("引导") != std::string::npos &&
            name.find(owner) != std::string::npos)
            return actor;
    }
    return nullptr;
}

bool ZRScene_Game::HasLocalPlayer() const { return g_pLocalPlayer != nullptr; }

bool ZRScene_Game::GetHoveredActor(HotkeyActorInfo& out) const {
    const ZRActorObject* actor = g_pMouseActor;
    if (actor == nullptr) return false;
    out.id = actor->m_nObjectId;
    out.name = actor->m_strName;
    out.race = actor->GetRace();
    out.kind = actor->m_nKind;
    out.cellX = actor->m_nCellX;
    out.cellY = actor->m_nCellY;
    out.isPlayer = actor == g_pLocalPlayer;
    return true;
}

void ZRScene_Game::GetPlayerCell(int32_t& x, int32_t& y) const {
    x = g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nCellX : 0;
    y = g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nCellY : 0;
}

bool ZRScene_Game::IsMapLayerActive() const { return m_pMapLayer != nullptr && m_pMapLayer->m_bReady != 0; }

void ZRScene_Game::HideLoginNotice() {
    m_bNoticeVisible = false;
    if (m_uiNotice != nullptr) m_uiNotice->setVisible(false);
}

void ZRScene_Game::ShowBaseUI() {
    if (fairygui::GComponent* main = GetMainComponent()) main->setVisible(true);
}

void ZRScene_Game::StepModifierKeys() {
    if (m_pUIMainModule != nullptr) m_pUIMainModule->UpdateModifierKeys();
}

bool ZRScene_Game::RemoveCurrentPopup(fairygui::GRoot* root) {
    if (root == nullptr || !root->hasAnyPopup()) return false;
    // The current popup is the last one shown, which the root keeps above the
    // others: the topmost child the root knows as a popup.
    for (int i = root->numChildren() - 1; i >= 0; --i)
        if (root->hidePopup(root->getChildAt(i))) return true;
    return false;
}

void ZRScene_Game::StepPendingPopupClose(uint32_t now, float dt) {
    if (m_pUIMainModule != nullptr) m_pUIMainModule->UpdateFrame(now, dt);
    if (m_bNeedHide == 0) return;
    // The request's flags say which popups go: bit 0 the root's current one,
    // bit 1 every toolkit popup, bit 2 the item tips.
    fairygui::GRoot* root = GetUIRoot();
    if ((m_nNeedHideFlags & 1) != 0) RemoveCurrentPopup(root);
    if ((m_nNeedHideFlags & 2) != 0 && root != nullptr) root->hidePopup();
    if ((m_nNeedHideFlags & 4) != 0 && g_pProtection != nullptr) g_pProtection->m_item.HideItemTips();
    if (m_pUIMainModule != nullptr) m_pUIMainModule->OnMouseDown();
    m_bNeedHide = 0;
}
