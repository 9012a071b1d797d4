#include "app/ZRWorldServices.h"
#include <algorithm>
#include "play/ZRAutoHuntHost.h"

#include "play/ZRProtocol.h"

#include "app/ZRCoreServices.h"
#include "core/ZRDirection.h"
#include "core/ZRText.h"
#include "core/ZREngine.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRSceneObject.h"
#include "fairygui/GButton.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIPackage.h"
#include "gui/UIMainModule.h"
#include "gui/ZRRainWnd.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "ui/ZRMarkup.h"
#include "logic/ZREquip.h"
#include "logic/ZRHero.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRSkill.h"
#include "logic/ZRItem.h"
#include "logic/ItemHost.h"
#include "logic/ZRStatus.h"
#include "logic/ZRSuits.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRTitle.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgSession.h"
#include "os/Clock.h"
#include "play/ZRProtection.h"
#include "play/ZRSkillLists.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZREffect.h"
#include "world/ZRMap.h"

namespace {

// The script progress bar over an actor.
constexpr const char* kProgressPackage = "游戏主界面-电脑端";
constexpr const char* kProgressItem = "进度条-0";

void DropProgressBar(fairygui::GProgressBar* bar) {
    if (bar->getParent() != nullptr) bar->removeFromParent();
    bar->release();
}

// The running game scene, or null.
ZRScene_Game* GameScene() {
    return g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getCurrentScene()) : nullptr;
}

ZRMapLayer* Layer() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr ? scene->GetMapLayer() : nullptr;
}

ZREquip* Equip() { return g_pProtection != nullptr ? &g_pProtection->m_equip : nullptr; }

// An effect stage's image at a frame index, with its draw offsets.
bool StageFrame(const EffectStageConfig* stage, int32_t index, LayerImage& out) {
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    if (res == nullptr || stage == nullptr || !stage->visible) return false;
    ZRImagePkg* pkg = res->GetImagePkg(stage->pkg, 0);
    ZRImage* image = pkg != nullptr ? pkg->GetImage(index) : nullptr;
    if (image == nullptr) return false;
    out.image = image;
    out.x = image->m_offsetX;
    out.y = image->m_offsetY;
    out.blend = stage->blend != 0;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- player actor

bool ZRGameHumanServices::GetStageFrame(int32_t effectId, int32_t stage, int32_t levelKey, int32_t offset, int32_t dir,
                                        LayerImage& out) {
    const EffectStageConfig* config = m_effects.FindStage(effectId, stage, levelKey);
    if (config == nullptr) return false;
    int32_t index = config->start + offset;
    // A stage drawn per direction keeps (frame + skip) images for each.
    if (config->HasDirectionMode()) index += config->FramesPerDirection() * dir;
    return StageFrame(config, index, out);
}

bool ZRGameHumanServices::GetEventImage(int32_t effectId, int32_t index, LayerImage& out) {
    ZRImage* image = m_effects.GetEventImage(effectId, index);
    if (image == nullptr) return false;
    out.image = image;
    out.x = image->m_offsetX;
    out.y = image->m_offsetY;
    return true;
}

bool ZRGameHumanServices::DrawStatusFrame(uint32_t now, int32_t effectId, int32_t mode, int32_t step, int32_t ticks,
                                          ZRActorObject* actor, int32_t x, int32_t y, LayerImage& drawn) {
    // The frame goes into the object row of the actor's cell, the player's effect node.
    cocos2d::Node* node = nullptr;
    if (actor != nullptr)
        if (IWorldHost* host = GetWorldHost()) node = host->GetObjectRowNode(actor->m_nDrawCellY);
    int32_t offsetX = 0, offsetY = 0;
    ZRImage* image = m_effects.DrawStatusFrame(now, node, effectId, step, ticks, x, y, mode, offsetX, offsetY);
    if (image == nullptr) return false;
    drawn.image = image;
    drawn.x = offsetX;
    drawn.y = offsetY;
    return true;
}

void ZRGameHumanServices::BumpMapEvent(int32_t type, int32_t cellX, int32_t cellY) {
    // Map events live in the event service, which has no step-by-one yet: nothing moves.
    (void)type;
    (void)cellX;
    (void)cellY;
}

ShowMsgEntry* ZRGameHumanServices::AcquireShowMsgSlot(int32_t id, int32_t type) {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr ? scene->AcquireShowMsgSlot(id, type) : nullptr;
}

void ZRGameHumanServices::SendQueryName(uint64_t id, int32_t x, int32_t y) {
    ::SendQueryName(&id, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

ZRGameHumanServices::~ZRGameHumanServices() {
    for (auto& [actor, bar] : m_progressBars) DropProgressBar(bar);
}

void ZRGameHumanServices::MarkAttrDirty(bool hero) {
    if (g_pProtection != nullptr) g_pProtection->m_player.MarkAttrDirty(hero);
}

bool ZRGameHumanServices::IsHeroEnabled() { return ZRHero::IsHeroSystem(); }

int32_t ZRGameHumanServices::GetInternalPowerMax(int32_t index) {
    if (index < 0 || index >= ZRSkill::kLevelBarCount) return 0;
    return static_cast<int32_t>(ZRSkill::s_aLevelBar[static_cast<size_t>(index)]);
}

bool ZRGameHumanServices::IsGlobalHealthNumberOn() { return g_byActorDisplay != 0; }

std::string ZRGameHumanServices::GetInfoWindowPlayerName() {
    return g_pProtection != nullptr ? g_pProtection->m_player.GetOtherPlayerName() : std::string();
}

void ZRGameHumanServices::ShowProgressBar(ZRActorObject* actor, bool show, int32_t percent, const std::string& text,
                                          int32_t x, int32_t y) {
    if (actor == nullptr) return;
    auto found = m_progressBars.find(actor);
    if (!show) {
        if (found == m_progressBars.end()) return;
        DropProgressBar(found->second);
        m_progressBars.erase(found);
        return;
    }
    fairygui::GProgressBar* bar = found != m_progressBars.end() ? found->second : nullptr;
    if (bar == nullptr) {
        bar = dynamic_cast<fairygui::GProgressBar*>(fairygui::UIPackage::createObject(kProgressPackage, kProgressItem));
        if (bar == nullptr) return;
        bar->retain();
        m_progressBars[actor] = bar;
    }
    bar->setPosition(static_cast<float>(x), static_cast<float>(y));
    if (fairygui::GObject* label = bar->getChild("text")) label->setText(BuildRichTextFromMarkup(text, false));
    bar->setValue(percent);
    if (bar->getParent() == nullptr)
        if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) root->addChild(bar);
}

int32_t ZRGameHumanServices::GetRelationColor(const std::string& name) {
    return g_pProtection != nullptr ? g_pProtection->m_relation.GetNameColor(name) : 0;
}

bool ZRGameHumanServices::TriggerCustom(const std::string& block, const std::string& event) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    if (blocks == nullptr || !blocks->HasModule(block)) return false;
    blocks->TriggerCustom(block, event, std::string(), false, false);
    return true;
}

bool ZRGameHumanServices::GetTitleTemplate(int32_t itemIndex, TitleTemplate& out) {
    constexpr uint16_t kTitleIdAttr = 5632;  // EIAT_TITLE_ID
    const tagItemTemplate* tpl = itemIndex > 0 ? FindItemTemplate(itemIndex) : nullptr;
    if (tpl == nullptr) return false;
    out = TitleTemplate();
    out.name = tpl->m_strName;
    for (const tagItemAttr& attr : tpl->m_vecAttrs) {
        if (attr.m_wType != kTitleIdAttr) continue;
        out.hasTitleAttr = true;
        out.titleAttrValue = attr.m_nValue1;
        break;
    }
    return true;
}

bool ZRGameHumanServices::FindTitle(uint32_t id, TitleRecord& out) {
    const TitleConfig* title = g_pProtection != nullptr ? g_pProtection->m_title.FindTitle(int32_t(id)) : nullptr;
    if (title == nullptr) return false;
    out.package = title->m_strShowPkg;
    out.firstFrame = title->m_nShowStart;
    out.frameCount = title->m_nShowCount;
    out.scale = title->m_fShowScale;
    out.offsetX = title->m_nShowOffX;
    out.offsetY = title->m_nShowOffY;
    return true;
}

bool ZRGameHumanServices::IsEnemyName(const std::string& name) {
    UIMainModule* main = UIMainModule::GetInstance();
    ZRRainWnd* rain = main != nullptr ? main->UIGet_Rain() : nullptr;
    if (rain == nullptr || name.empty()) return false;
    return std::find(rain->m_vecEnemyNames.begin(), rain->m_vecEnemyNames.end(), name) != rain->m_vecEnemyNames.end();
}

// ---------------------------------------------------------------- effect previews

int32_t ZRGameEffectPreviewSource::PlayByStageName(uint32_t now, int32_t id, int32_t level, float x, float y,
                                                   float destX, float destY, const std::string& stageName) {
    return m_effects.PlayByStageName(now, id, level, x, y, destX, destY, stageName);
}

bool ZRGameEffectPreviewSource::FindPlayerFrame(int32_t playId, uint32_t now, EffectPreviewFrame& out) {
    (void)now;
    EffectPlayer* player = m_effects.FindPlayerByPlayId(playId);
    if (player == nullptr) return false;
    out.finished = player->m_bFinished != 0;
    out.playId = player->m_nPlayId;
    out.image = player->m_pStage != nullptr ? player->m_Render.m_pImage : nullptr;
    out.x = player->m_fX;
    out.y = player->m_fY;
    return true;
}

// ---------------------------------------------------------------- world host

std::list<ZRActorObject*>& ZRGameWorldHost::GetActors() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr ? scene->m_Actors : m_actors;
}

std::list<ZRActorObject*>& ZRGameWorldHost::GetRemovedActors() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr ? scene->m_RemovedActors : m_removed;
}

// Movement, path search and scripts share the scene's cell rules; without a
// game scene nothing is walked.
bool ZRGameWorldHost::CanWalk(int32_t x, int32_t y) {
    const ZRScene_Game* scene = GameScene();
    return scene != nullptr && scene->CanWalk(x, y);
}

bool ZRGameWorldHost::CanRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const ZRScene_Game* scene = GameScene();
    return scene != nullptr && scene->CanRun(x1, y1, x2, y2);
}

ZRActorObject* ZRGameWorldHost::FindActorById(int64_t id) {
    if (ZRScene_Game* scene = GameScene()) return scene->FindActorById(static_cast<uint64_t>(id));
    return nullptr;
}

uint32_t ZRGameWorldHost::GetFrameTime() {
    ZRScene_Game* scene = GameScene();
    const uint32_t now = scene != nullptr ? scene->GetFrameTimeMs() : GetElapsedMs();
    if (now != m_nLastFrame) {
        m_nFrameDelta = m_nLastFrame != 0 ? now - m_nLastFrame : 0;
        m_nLastFrame = now;
    }
    return now;
}

uint32_t ZRGameWorldHost::GetFrameDelta() {
    GetFrameTime();
    return m_nFrameDelta;
}

uint32_t ZRGameWorldHost::GetServerTime() {
    const uint64_t base = ServerClockBase::s_nServerTime.load();
    const uint64_t local = ServerClockBase::s_nLocalTick.load();
    if (base == 0) return static_cast<uint32_t>(GetSystemTicks(true));
    return static_cast<uint32_t>(base + (GetTickCountMs() - local));
}

void ZRGameWorldHost::GetMouseCell(int32_t& x, int32_t& y) {
    // The running scene's mouse cell (the copy movement uses); without one the player's cell.
    if (ZRScene_Game* scene = GameScene()) {
        x = scene->m_nMoveCellX;
        y = scene->m_nMoveCellY;
        return;
    }
    x = g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nCellX : 0;
    y = g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nCellY : 0;
}

bool ZRGameWorldHost::GetMapLayerPosition(WorldPoint& position) {
    ZRMapLayer* layer = Layer();
    if (layer == nullptr) return false;
    position.x = layer->getPosition().x;
    position.y = layer->getPosition().y;
    return true;
}

void ZRGameWorldHost::RefreshMapLayer() {
    if (ZRMapLayer* layer = Layer()) layer->Refresh();
}

void ZRGameWorldHost::MarkLocalPlayerChanged() {
    // The map layer keeps no local-player-changed flag yet.
}

cocos2d::Node* ZRGameWorldHost::GetObjectRowNode(int32_t row) {
    ZRMapLayer* layer = Layer();
    return layer != nullptr ? layer->GetRowLayer(row) : nullptr;
}

cocos2d::Node* ZRGameWorldHost::GetOverheadNode() {
    ZRMapLayer* layer = Layer();
    return layer != nullptr ? layer->GetActorNameLayer() : nullptr;
}

void ZRGameWorldHost::RefreshScriptWindow(const std::string& name) {
    if (ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr) block->TriggerUpdateCxxWindow(name);
}

void ZRGameWorldHost::UpdateHeroIcon() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->UpdateHeroIcon();
}

// ---------------------------------------------------------------- overhead display

bool ZRGameOverheadServices::FindCamp(uint32_t campId, std::string& name, uint8_t& colour) {
    if (g_pProtection == nullptr || campId > uint32_t(INT32_MAX)) return false;
    const CampRecord* camp = g_pProtection->m_camp.FindCamp(static_cast<int32_t>(campId));
    if (camp == nullptr) return false;
    name = GbkToUtf8(camp->name);  // the label draws UTF-8
    colour = static_cast<uint8_t>(camp->color & 0xFF);
    return true;
}

void ZRGameOverheadServices::GetStatusEffectIds(uint16_t statusId, uint16_t level, std::vector<int32_t>& out) {
    out.clear();
    constexpr uint16_t kAttrAddEffect = 10497;
    const ZRStatus* statuses = g_pProtection != nullptr ? &g_pProtection->m_status : ZRStatus::GetInstance();
    const StatusConfig* config = statuses != nullptr ? statuses->FindStatus(statusId) : nullptr;
    if (config == nullptr) return;
    const auto found = config->m_levels.find(level);
    if (found == config->m_levels.end()) return;
    for (const tagItemAttr& attr : found->second.m_attrs)
        if (attr.m_wType == kAttrAddEffect && attr.m_nValue1 >= INT32_MIN && attr.m_nValue1 <= INT32_MAX)
            out.push_back(static_cast<int32_t>(attr.m_nValue1));
}

void ZRGameOverheadServices::AddChatMessage(const std::string& text, const cocos2d::Color4B& colour,
                                            const cocos2d::Color4B& background) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->AddChatMessage(colour, background, false, nullptr, text, "");
}

bool ZRGameOverheadServices::IsDamageLogOn() { return false; }    // no damage-log switch yet
bool ZRGameOverheadServices::IsShowAllHealth() { return g_byActorDisplay != 0; }
// The worn weapon (worn slot 1): its attribute 361 when positive, else its
// template's look; 0 (none) without a weapon.
int32_t ZRGameOverheadServices::GetWornWeaponLook() {
    constexpr int32_t kWeaponSlot = 1;
    constexpr int32_t kAttrLook = 361;
    const CGameItem& weapon = g_EquipItems[kWeaponSlot];
    if (!weapon.IsValid()) return 0;
    const tagItemAttr* look = weapon.FindAttr(kAttrLook);
    if (look != nullptr && look->m_nValue1 > 0 && look->m_nValue1 <= INT32_MAX) return static_cast<int32_t>(look->m_nValue1);
    return weapon.GetLooks();
}

double ZRGameOverheadServices::GetTotalSceneSeconds() {
    const auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
    return scene != nullptr ? static_cast<double>(scene->m_fTotalTime) : 0.0;
}

void ZRGameOverheadServices::GetChatTextRuns(const std::string& markup, std::vector<std::string>& runs) {
    runs.assign(1, markup);
}

cocos2d::Node* ZRGameOverheadServices::GetFloatingNumberNode() {
    ZRMapLayer* layer = Layer();
    return layer != nullptr ? layer->GetShowDamageLayer() : nullptr;
}

// ---------------------------------------------------------------- avatars

bool ZRGameAvatarServices::GetItemLook(const CGameItem& item, int32_t& look) {
    const tagItemTemplate* tpl = item.GetTemplate();
    if (tpl == nullptr) return false;
    look = tpl->m_nEquipLook;
    return true;
}

bool ZRGameAvatarServices::GetItemIcon(const CGameItem& item, int32_t& icon) {
    const tagItemTemplate* tpl = item.GetTemplate();
    if (tpl == nullptr) return false;
    icon = tpl->m_nIcon;
    return true;
}

bool ZRGameAvatarServices::GetItemAttribute(const CGameItem& item, int32_t attribute, int64_t& value) {
    int64_t second = 0;
    return item.GetAttrValues(attribute, value, second);
}

bool ZRGameAvatarServices::DrawLook(uint32_t now, cocos2d::Node* node, int32_t look, int32_t sex, int32_t part,
                                    int32_t extra) {
    ZREquip* equip = Equip();
    return equip != nullptr && equip->DrawInsideLook(now, node, look, sex, part, static_cast<uint32_t>(extra));
}

bool ZRGameAvatarServices::GetEquipConfig(int32_t look, bool& hasBody, bool& hidesHelmet) {
    ZREquip* equip = Equip();
    const EquipConfig* config = equip != nullptr ? equip->GetEquipConfig(look) : nullptr;
    if (config == nullptr) return false;
    hasBody = config->hide_role;
    hidesHelmet = !config->show_helmet;
    return true;
}

bool ZRGameAvatarServices::GetLookRecord(int32_t look, int32_t sex, AnimationConfig& out) {
    ZREquip* equip = Equip();
    const AnimationConfig* record = equip != nullptr ? equip->GetEquipLook(look, sex, kEquipOutside) : nullptr;
    if (record == nullptr) return false;
    out = *record;
    return true;
}

bool ZRGameAvatarServices::IsFashionBodyOn() { return false; }  // no fashion-body setting yet

// ---------------------------------------------------------------- map window

// The auto-hunt keeps no hunting points yet.
// The hunt points are the automatic hunt's (the gameplay container's record).
std::vector<MapPoint>* ZRGameMapInfoHost::GetHuntPoints() {
    return g_pProtection != nullptr ? &g_pProtection->m_autoHunt.m_huntPoints : nullptr;
}
void ZRGameMapInfoHost::AddHuntPoint(int32_t x, int32_t y) {
    if (g_pProtection != nullptr) g_pProtection->m_autoHunt.AddHuntPoint(x, y);
}
bool ZRGameMapInfoHost::AllowsHuntPoints() {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    return g_pProtection != nullptr && settings != nullptr && settings->m_clientSetup.RainEnable;
}
bool ZRGameMapInfoHost::GetHuntPointsChanged() {
    return g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bPointsChanged != 0;
}
void ZRGameMapInfoHost::SetHuntPointsChanged(bool changed) {
    if (g_pProtection != nullptr) g_pProtection->m_autoHunt.m_bPointsChanged = changed ? 1 : 0;
}
void ZRGameMapInfoHost::RefreshHuntPointText() {
    AutoPlayHost& host = GetAutoPlayHost();
    if (g_pProtection != nullptr && host.IsRainWndBuilt())
        host.SetHuntPointText(g_pProtection->m_autoHunt.GetHuntPointsText());
}
void ZRGameMapInfoHost::SendChat(const std::string& text) {
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr) protocol->SendChat(text);
}

bool ZRGameMapInfoHost::SendGameMessage(CBaseMessage& message) {
    ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
    if (client == nullptr) return false;
    client->SendDataSafe(&message);
    return true;
}

bool ZRGameMapInfoHost::AddChatMessage(const std::string& text, const uint8_t first[4], const uint8_t second[4]) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return false;
    main->AddChatMessage(cocos2d::Color4B(first[0], first[1], first[2], first[3]),
                         cocos2d::Color4B(second[0], second[1], second[2], second[3]), false, nullptr, text, "");
    return true;
}

bool ZRGameMapInfoHost::WearsItemAttribute(int32_t attribute) {
    for (const CGameItem& item : g_EquipItems)
        if (item.IsValid() && item.HasAttr(attribute)) return true;
    return false;
}

void ZRGameMapInfoHost::RegisterBlock(const std::string& name) {
    if (ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr)
        block->RegisterCxxClick(name, GameScene());
}

void ZRGameMapInfoHost::ShowBlockWindow(const std::string&, bool) {}  // block windows come with the UI blocks
bool ZRGameMapInfoHost::IsBlockWindowShown(const std::string&) { return false; }
fairygui::GObject* ZRGameMapInfoHost::FindBlockObject(const std::string& path) {
    ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr;
    const std::vector<fairygui::GObject*>* objects = block != nullptr ? block->GetBlockAllObj(path) : nullptr;
    return objects != nullptr && !objects->empty() ? objects->front() : nullptr;
}

bool ZRGameMapInfoHost::HasMainScreen() { return UIMainModule::GetInstance() != nullptr; }
void ZRGameMapInfoHost::ShowTip(const std::string& text) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr || main->m_tipsMap == nullptr || main->m_tipsMap->window() == nullptr) return;
    main->m_tipsMap->Show(text);
    PlaceObjectNearCursor(main->m_tipsMap->window());
}
void ZRGameMapInfoHost::HideTip() {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main != nullptr && main->m_tipsMap != nullptr) main->m_tipsMap->Hide();
}
void ZRGameMapInfoHost::RedrawMarkers(cocos2d::Node* node) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->UpdateMapMarkersInto(node);
}

// ---------------------------------------------------------------- map layer

// Clicks on the map reach the running game scene's click processing.
MapPointerState& ZRGameMapLayerHost::GetPointerState() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr ? scene->m_Pointer : m_pointer;
}
bool ZRGameMapLayerHost::ProcessMouseClick() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr && scene->ProcessMouseClick();
}
bool ZRGameMapLayerHost::ProcessMouseClickRight() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr && scene->ProcessMouseClickRight();
}
bool ZRGameMapLayerHost::IsReconnecting() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr && scene->IsReconnect();
}

bool ZRGameMapLayerHost::GetBoolOption(const std::string& key) {
    ValueSystem* values = ValueSystem::GetInstance();
    return values != nullptr && values->GetBool(key, true);
}

bool ZRGameMapLayerHost::GetMapOption(MapOption option) {
    switch (option) {
        case MapOption::LockMapMode: {
            // The launch parameter "lockMapMode", as the world-map window reads it.
            const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
            return settings != nullptr && settings->m_launchParams.lockMapMode;
        }
        default:
            return false;  // the other options' settings keys are not kept yet
    }
}
uint32_t ZRGameMapLayerHost::GetLastSpellRequestTime() { return 0; }
uint32_t ZRGameMapLayerHost::GetLastAttackRequestTime() { return 0; }
void ZRGameMapLayerHost::GetGroundItems(std::vector<IMapGroundItem*>& out) {
    out.clear();
    if (ZRScene_Game* scene = GameScene()) SetGroundItemPointerCell(scene->m_nMouseCellX, scene->m_nMouseCellY);
    ZRItem* items = g_pProtection != nullptr ? &g_pProtection->m_item : ZRItem::GetInstance();
    if (items == nullptr) return;
    for (GroundItem* entry : items->GetGroundItems()) out.push_back(entry);
}
bool ZRGameMapLayerHost::InUIRange(float x, float y) {
    UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr && main->InUIRange(cocos2d::Vec2(x, y));
}
void ZRGameMapLayerHost::InMiniMap(float x, float y) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->InMiniMap(cocos2d::Vec2(x, y));
}
void ZRGameMapLayerHost::UpdateHoverWindow(float x, float y) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->m_hoverWindow = main->GetPosWindow(cocos2d::Vec2(x, y));
}
bool ZRGameMapLayerHost::IsHoverWorldMap() { return false; }
bool ZRGameMapLayerHost::HasWorldMapWindow() { return false; }
bool ZRGameMapLayerHost::IsWorldMapShown() { return false; }
void ZRGameMapLayerHost::ShowWorldMapCoordTips(float, float) {}
void ZRGameMapLayerHost::HideWorldMapCoordTips() {}
void ZRGameMapLayerHost::RemoveMapCoordTip() {}
int32_t ZRGameMapLayerHost::GetMapShowState() { return 0; }
void ZRGameMapLayerHost::TriggerWorldMapUpdate() {}
void ZRGameMapLayerHost::DrawMiniMap(uint32_t now, int32_t mode) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->DrawMiniMap(now, mode);
}
bool ZRGameMapLayerHost::IsCustomCursorActive() { return false; }
void ZRGameMapLayerHost::CallCustomCursorClick(int32_t) {}
bool ZRGameMapLayerHost::GetFollowTipPanel(float&, float&, bool&, bool&) { return false; }
void ZRGameMapLayerHost::MoveFollowTipPanel(int32_t, int32_t) {}
// The item carried with the mouse is the main screen's.
namespace {
UIMainModule* CarriedMain() { return UIMainModule::GetInstance(); }
const CGameItem* CarriedItem() {
    UIMainModule* main = CarriedMain();
    return main != nullptr && main->m_movingItem.IsValid() ? &main->m_movingItem : nullptr;
}
}  // namespace
bool ZRGameMapLayerHost::HasCarriedItem() { return CarriedItem() != nullptr; }
int32_t ZRGameMapLayerHost::GetCarriedPlaceKind() {
    UIMainModule* main = CarriedMain();
    return main != nullptr && main->m_uiMovingItemBox != nullptr ? main->m_uiMovingItemBox->m_nWindowValue1 : -1;
}
bool ZRGameMapLayerHost::IsCarriedIconVisible() {
    UIMainModule* main = CarriedMain();
    return main != nullptr && main->m_uiMovingItemButton != nullptr && main->m_uiMovingItemButton->isVisible();
}
bool ZRGameMapLayerHost::GetCarriedIconSize(float& width, float& height) {
    UIMainModule* main = CarriedMain();
    if (main == nullptr || main->m_uiMovingItemButton == nullptr) return false;
    width = main->m_uiMovingItemButton->getWidth();
    height = main->m_uiMovingItemButton->getHeight();
    return true;
}
void ZRGameMapLayerHost::MoveCarriedIcon(int32_t x, int32_t y) {
    UIMainModule* main = CarriedMain();
    if (main != nullptr && main->m_uiMovingItemButton != nullptr)
        main->m_uiMovingItemButton->setPosition(static_cast<float>(x), static_cast<float>(y));
}
void ZRGameMapLayerHost::RestoreMovingItem() {
    if (UIMainModule* main = CarriedMain()) main->RestoreMovingItem(0);
}
void ZRGameMapLayerHost::ClearMovingItem() {
    if (UIMainModule* main = CarriedMain()) main->ClearMovingItem();
}
bool ZRGameMapLayerHost::IsCarriedBound() {
    const CGameItem* item = CarriedItem();
    return item != nullptr && item->IsBound();
}
bool ZRGameMapLayerHost::IsCarriedStackable() {
    const CGameItem* item = CarriedItem();
    return item != nullptr && item->IsStackable();
}
bool ZRGameMapLayerHost::IsCarriedSlotValid() { return CarriedItem() != nullptr; }
int32_t ZRGameMapLayerHost::GetCarriedCount() {
    const CGameItem* item = CarriedItem();
    return item != nullptr ? item->m_data.m_nCount : 0;
}
// Asked for the bound-item question, whose text is markup: escaped there as
// the bag's own drop question does.
std::string ZRGameMapLayerHost::GetCarriedName() {
    const CGameItem* item = CarriedItem();
    return item != nullptr ? EscapeXmlText(item->GetName().c_str()) : std::string();
}
// The drop flow of the map belongs to the item service: its held copies per
// container, its next-drop time, its drop requests and its gold box.
namespace {
ZRItem* DropItems() { return g_pProtection != nullptr ? &g_pProtection->m_item : ZRItem::GetInstance(); }
}  // namespace
bool ZRGameMapLayerHost::IsStackSplitOn() { return GetItemHost().IsDropCountOn(); }
bool ZRGameMapLayerHost::IsTradeWindowShown() {
    UIMainModule* main = CarriedMain();
    fairygui::Window* deal = main != nullptr ? main->UIGet_Deal() : nullptr;
    return deal != nullptr && deal->isShowing();
}
void ZRGameMapLayerHost::AskGoldDropAmount() {
    if (ZRItem* items = DropItems()) items->AskDropGold();
}
uint32_t ZRGameMapLayerHost::GetNextDropTime() {
    const ZRItem* items = DropItems();
    return items != nullptr ? items->GetNextDropTime() : 0;
}
void ZRGameMapLayerHost::SetNextDropTime(uint32_t time) {
    if (ZRItem* items = DropItems()) items->SetNextDropTime(time);
}
void ZRGameMapLayerHost::HoldCarriedItem(int32_t container) {
    if (ZRItem* items = DropItems()) items->HoldCarriedItem(container);
}
void ZRGameMapLayerHost::SendDrop(int32_t container, int32_t count) {
    if (ZRItem* items = DropItems()) items->SendDrop(container, count);
}
void ZRGameMapLayerHost::PutBackHeld(int32_t container) {
    if (ZRItem* items = DropItems()) items->PutBackHeld(container);
}

void ZRGameMapLayerHost::ShowMessage(const std::string& text, int32_t type, bool asDialog) {
    (void)asDialog;  // one kind of box so far
    ZRDialog::ShowMessageBox(text, type);
}

void ZRGameMapLayerHost::ShowConfirmBox(const std::string& text, std::function<void()> onOk,
                                        std::function<void()> onCancel) {
    UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(text, UIMessageBoxWnd::kTypeOkCancel);
    if (box == nullptr) return;
    box->m_okCallback = std::move(onOk);
    box->m_cancelCallback = std::move(onCancel);
}

// A whole number of at most nine digits; anything else counts as no answer.
static bool ParseAmount(const std::string& text, int32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    int32_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

void ZRGameMapLayerHost::ShowNumberInputBox(const std::string& text, std::function<void(int32_t)> onOk,
                                            std::function<void()> onCancel) {
    UIInputBoxWnd* box = ZRDialog::ShowInputBox(text, 0, "");
    if (box == nullptr) return;
    box->SetCallback(
        [box, onOk, onCancel] {
            int32_t amount = 0;
            if (ParseAmount(box->GetInputText(), amount)) {
                if (onOk) onOk(amount);
            } else if (onCancel) {
                onCancel();
            }
        },
        "");
    box->SetCancelCallback(onCancel ? onCancel : std::function<void()>(), "");
}

// The player actions' pacing comes with the protocol service.
bool ZRGameMapLayerHost::IsActionLocked() { return false; }
bool ZRGameMapLayerHost::IsActionIntervalPassed(uint32_t) { return true; }
bool ZRGameMapLayerHost::CanSendAction(uint32_t now) {
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    return protocol == nullptr || protocol->CanSendAction(now);
}
bool ZRGameMapLayerHost::PickUpItemAt(int32_t x, int32_t y) {
    ZRScene_Game* scene = GameScene();
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    const GroundItem* item = scene != nullptr ? scene->GetDropItemByMapXY(x, y, true) : nullptr;
    if (item == nullptr || protocol == nullptr) return false;
    protocol->SendPickUpItemAt(item->m_nId);
    return true;
}

// ---------------------------------------------------------------- skill fields of attacks

namespace {
// The skill fields of the player's attack requests: the learned type-0 skills
// and their inscriptions (each used by one request), the hero's list, and the
// protocol service's value for skill 66.
class ProgramAttackSkillSource : public IEffectSkillSource {
public:
    bool TakePendingMagic(int32_t skillId, int16_t& kind, int32_t& value, int32_t& override) override {
        SkillInscription entry;
        if (g_pProtection == nullptr || !g_pProtection->m_skill.TakeInscription(skillId, entry)) return false;
        kind = 0;
        value = entry.nValue1;
        override = entry.nValue2;
        return true;
    }
    bool FindSkill(int32_t skillId, uint8_t& level, int32_t& magicCode) override {
        const MagicInfo* record = g_pProtection != nullptr ? g_pProtection->m_skill.FindSkill(skillId) : nullptr;
        if (record == nullptr) return false;
        level = record->m_btLevel;
        magicCode = record->m_config.m_nSkillValue;
        return true;
    }
    bool FindHeroSkill(int32_t skillId, uint8_t& level, int32_t& magicCode) override {
        for (const SkillList* list : {&g_HeroSkillLists.extra, &g_HeroSkillLists.joint, &g_HeroSkillLists.skills}) {
            if (const MagicInfo* record = FindLastSkill(*list, skillId)) {
                level = record->m_btLevel;
                magicCode = record->m_config.m_nSkillValue;
                return true;
            }
        }
        return false;
    }
    int32_t GetLongHitMagicCode() override {
        ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
        return protocol != nullptr ? protocol->m_nHeroLongHitParam : 0;
    }
};
ProgramAttackSkillSource g_attackSkillSource;
}  // namespace

// ---------------------------------------------------------------- installation

ZRWorldServices::ZRWorldServices(ZRCoreServices& block)
    : human(block.m_effect), effectPreviews(block.m_effect) {
    SetHumanServices(&human);
    EffectPreview::SetSource(&effectPreviews);
    SetWorldHost(&world);
    SetOverheadServices(&overhead);
    ZRAvatar::SetServices(&avatars);
    ZRMapInfo::SetHost(&mapInfo);
    ZRMapLayer::SetHost(&mapLayer);
    SetEffectSkillSource(&g_attackSkillSource);
}

ZRWorldServices::~ZRWorldServices() {
    if (GetEffectSkillSource() == &g_attackSkillSource) SetEffectSkillSource(nullptr);
    if (ZRMapLayer::GetHost() == &mapLayer) ZRMapLayer::SetHost(nullptr);
    if (ZRMapInfo::GetHost() == &mapInfo) ZRMapInfo::SetHost(nullptr);
    if (ZRAvatar::GetServices() == &avatars) ZRAvatar::SetServices(nullptr);
    if (GetOverheadServices() == &overhead) SetOverheadServices(nullptr);
    if (GetWorldHost() == &world) SetWorldHost(nullptr);
    EffectPreview::SetSource(nullptr);
    if (&GetHumanServices() == &human) SetHumanServices(nullptr);
}
