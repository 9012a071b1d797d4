#include "app/ZRWorldServicesShared.h"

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
        case MapOption::FollowTip:
            // ClientSetup.ini's SuspensionShowItemPosition.
            return settings != nullptr && settings->m_clientSetup.SuspensionShowItemPosition;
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
