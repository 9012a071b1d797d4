#include "app/ZRWorldServicesShared.h"
#include "fairygui/Window.h"
#include "gui/ItemTipWindows.h"
#include "script/ZRScript.h"
#include "world/ZRMapInfo.h"
#include "world/ZRWorldHost.h"

using namespace world_services;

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
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    switch (option) {
        case MapOption::LockMapMode:
            // The launch parameter "lockMapMode", as the world-map window reads it.
            return settings != nullptr && settings->m_launchParams.lockMapMode;
        case MapOption::MapDebug: {
            // The action service's "/debug map" switch.
            const ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
            return protocol != nullptr && protocol->m_debug.map != 0;
        }
        case MapOption::FollowTip:
            // ClientSetup.ini's SuspensionShowItemPosition.
            return settings != nullptr && settings->m_clientSetup.SuspensionShowItemPosition;
        case MapOption::PlayerOnTop:
            // Setup.json's scene "show_myself" (own character shown): on, the
            // player is drawn in its row and once more see-through on top.
            return settings != nullptr && settings->m_setupJson.scene.show_myself;
        case MapOption::DropWhenDead:
            // Setup.json's player "death_drop", the switch the bag's own drop reads.
            return settings != nullptr && settings->m_setupJson.player.death_drop;
        case MapOption::ShowHidden:
            // Setup.json's scene "show_hidden": humans hidden by their draw mode are drawn.
            return settings != nullptr && settings->m_setupJson.scene.show_hidden;
    }
    return false;
}
// The attack service keeps the times of the last spell and attack requests.
uint32_t ZRGameMapLayerHost::GetLastSpellRequestTime() {
    const ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    return protocol != nullptr ? protocol->GetLastSpellTime() : 0;
}
uint32_t ZRGameMapLayerHost::GetLastAttackRequestTime() {
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    return protocol != nullptr ? protocol->LastAttackTime() : 0;
}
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
// The world-map window is the "地图" block window; its state and coordinate
// tips are the map window service's.
namespace {
fairygui::Window* WorldMapWindow() {
    UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr ? main->UIGet_MapInfo() : nullptr;
}
ZRMapInfo* MapWindowService() { return g_pProtection != nullptr ? &g_pProtection->m_mapInfo : nullptr; }
fairygui::GObject* WorldMapImage() {
    ZRBlock* blocks = ZRBlock::GetInstance();
    const std::vector<fairygui::GObject*>* objects = blocks != nullptr ? blocks->GetBlockAllObj("地图/地图展示") : nullptr;
    return objects != nullptr && !objects->empty() ? objects->front() : nullptr;
}
}  // namespace
bool ZRGameMapLayerHost::IsHoverWorldMap() {
    UIMainModule* main = UIMainModule::GetInstance();
    fairygui::Window* window = WorldMapWindow();
    return main != nullptr && window != nullptr && main->m_hoverWindow == window;
}
bool ZRGameMapLayerHost::HasWorldMapWindow() { return WorldMapWindow() != nullptr; }
bool ZRGameMapLayerHost::IsWorldMapShown() {
    fairygui::Window* window = WorldMapWindow();
    return window != nullptr && window->isShowing();
}
void ZRGameMapLayerHost::ShowWorldMapCoordTips(float x, float y) {
    ZRMapInfo* info = MapWindowService();
    fairygui::GObject* image = WorldMapImage();
    if (info != nullptr && image != nullptr) info->ShowMapCoordTips(image, x, y);
}
void ZRGameMapLayerHost::HideWorldMapCoordTips() {
    if (ZRMapInfo* info = MapWindowService()) info->OutMapHideToolTips(WorldMapImage(), g_fMouseX, g_fMouseY);
}
void ZRGameMapLayerHost::RemoveMapCoordTip() {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main != nullptr && main->m_tipsMap != nullptr) main->m_tipsMap->Hide();
}
int32_t ZRGameMapLayerHost::GetMapShowState() {
    const ZRMapInfo* info = MapWindowService();
    return info != nullptr ? info->GetShowState() : 0;
}
void ZRGameMapLayerHost::TriggerWorldMapUpdate() {
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerUpdateCxx("地图/地图窗口");
}
void ZRGameMapLayerHost::DrawMiniMap(uint32_t now, int32_t mode) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->DrawMiniMap(now, mode);
}
// The custom cursor is the main screen's; a right release on the map in its
// mode goes to the script as the left presses do.
bool ZRGameMapLayerHost::IsCustomCursorActive() {
    const UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr && main->m_customCursor.IsActive();
}
void ZRGameMapLayerHost::CallCustomCursorClick(int32_t button) {
    ZRScript::callLuaFunctionWithInt(UIMainModule::CustomCursorState::kClickFunction, button);
}
// The panel that follows the pointer is the item service's item tip window:
// its size and the sides it was flipped to when it was last laid out.
bool ZRGameMapLayerHost::GetFollowTipPanel(float& width, float& height, bool& left, bool& up) {
    const ItemDrawWnd* tips = GetItemDrawWnd();
    if (tips == nullptr || !tips->IsVisible()) return false;
    width = tips->m_fWidth;
    height = tips->m_fHeight;
    left = tips->m_bFlipX;
    up = tips->m_bFlipY;
    return true;
}
void ZRGameMapLayerHost::MoveFollowTipPanel(int32_t x, int32_t y) {
    const ItemDrawWnd* tips = GetItemDrawWnd();
    if (tips != nullptr && tips->Window() != nullptr)
        tips->Window()->setPosition(static_cast<float>(x), static_cast<float>(y));
}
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
// The slot the carried item was taken from, as the carried box keeps it.
bool ZRGameMapLayerHost::IsCarriedSlotValid() {
    UIMainModule* main = CarriedMain();
    return CarriedItem() != nullptr && main->m_uiMovingItemBox != nullptr && main->m_uiMovingItemBox->m_nWindowValue2 >= 0;
}
// The drop flow of the map belongs to the item service: its held copies per
// container, its next-drop time, its drop question and its gold box.
namespace {
ZRItem* DropItems() { return g_pProtection != nullptr ? &g_pProtection->m_item : ZRItem::GetInstance(); }
}  // namespace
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
// The count is asked only of an item carried from a slot.
void ZRGameMapLayerHost::AskHeldDrop(int32_t container) {
    if (ZRItem* items = DropItems()) items->AskPendingDrop(container == 1, IsCarriedSlotValid());
}

// A dialog is a box of its own; otherwise the single current message box is replaced.
void ZRGameMapLayerHost::ShowMessage(const std::string& text, int32_t type, bool asDialog) {
    if (asDialog) {
        UIMessageBoxWnd::createByType(text, type);
        return;
    }
    ZRDialog::ShowMessageBox(text, type);
}


// The player actions' pacing comes with the protocol service.
// The action service's request lock, and the wait after the last action.
bool ZRGameMapLayerHost::IsActionLocked() {
    const ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    return protocol != nullptr && protocol->m_bActionPending != 0;
}
// The wait after the last special move, as the attack and move code keep it.
bool ZRGameMapLayerHost::IsActionIntervalPassed(uint32_t now) { return !IsInPushWait(now); }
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
