/*
 * Connects the map window to the automatic hunt's points, chat and network sending, worn-item
 * checks, block windows and the map tip. The hunt points and their changed flag live in
 * g_pProtection, so the window edits the same record that the hunt keeps. Block windows are
 * addressed by name and may not have been made yet, which is why existence and visibility are
 * separate queries.
 */
#include "app/ZRWorldServicesShared.h"
#include "net/ZRClient.h"

using namespace world_services;

// ---------------------------------------------------------------- map window

// The auto-hunt keeps no hunting points yet.
// The hunt points are the automatic hunt's (the gameplay container's record).
std::vector<MapPoint>* ZRGameMapInfoHost::GetHuntPoints() {
    return g_pProtection != nullptr ? &g_pProtection->m_autoHunt.m_huntPoints : nullptr;
}
void ZRGameMapInfoHost::AddHuntPoint(int32_t x, int32_t y) {
    if (g_pProtection != nullptr) g_pProtection->m_autoHunt.AddHuntPoint(x, y);
}
// Needs both the gameplay container, where points are stored, and the RainEnable setting.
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
// The text is pushed only once the host's window has been built; before that the call has no
// effect.
void ZRGameMapInfoHost::RefreshHuntPointText() {
    AutoPlayHost& host = GetAutoPlayHost();
    if (g_pProtection != nullptr && host.IsRainWndBuilt())
        host.SetHuntPointText(g_pProtection->m_autoHunt.GetHuntPointsText());
}
void ZRGameMapInfoHost::SendChat(const std::string& text) {
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr) protocol->SendChat(text);
}

// True means that the message was handed to the client, not that it was delivered.
bool ZRGameMapInfoHost::SendGameMessage(CBaseMessage& message) {
    ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
    if (client == nullptr) return false;
    client->SendDataSafe(&message);
    return true;
}

// Both arrays are read as red, green, blue, alpha. They decay to plain pointers, so the compiler
// does not check the length and the caller must supply four bytes in each.
bool ZRGameMapInfoHost::AddChatMessage(const std::string& text, const uint8_t first[4], const uint8_t second[4]) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return false;
    main->AddChatMessage(cocos2d::Color4B(first[0], first[1], first[2], first[3]),
                         cocos2d::Color4B(second[0], second[1], second[2], second[3]), false, nullptr, text, "");
    return true;
}

// A worn item carries the attribute, or the set bonuses the worn items make active do.
bool ZRGameMapInfoHost::WearsItemAttribute(int32_t attribute) {
    // Worn items are checked first and empty slots are skipped through IsValid. The set bonuses
    // are searched only when no single item carries the attribute.
    for (const CGameItem& item : g_EquipItems)
        if (item.IsValid() && item.HasAttr(attribute)) return true;
    // The container's item service is preferred, with the singleton used only when there is no
    // container.
    const ZRItem* items = g_pProtection != nullptr ? &g_pProtection->m_item : ZRItem::GetInstance();
    if (items == nullptr) return false;
    for (const tagItemAttr& attr : items->GetActiveSuitAttrs())
        if (attr.m_wType == attribute) return true;
    return false;
}

void ZRGameMapInfoHost::RegisterBlock(const std::string& name) {
    if (ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr)
        block->RegisterCxxClick(name, GameScene());
}

void ZRGameMapInfoHost::ShowBlockWindow(const std::string& name, bool show) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    if (blocks == nullptr) return;
    // Hiding a window that was never made has nothing to do.
    if (!show && blocks->GetWindow(name) == nullptr) return;
    blocks->ShowWindow(name, show ? 1 : 0, "");
}
// False covers both a hidden window and one that was never made; HasBlockWindow tells the two
// apart.
bool ZRGameMapInfoHost::IsBlockWindowShown(const std::string& name) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* window = blocks != nullptr ? blocks->GetWindow(name) : nullptr;
    return window != nullptr && window->isShowing();
}
bool ZRGameMapInfoHost::HasBlockWindow(const std::string& name) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    return blocks != nullptr && blocks->GetWindow(name) != nullptr;
}
fairygui::GObject* ZRGameMapInfoHost::FindBlockObject(const std::string& path) {
    ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr;
    const std::vector<fairygui::GObject*>* objects = block != nullptr ? block->GetBlockAllObj(path) : nullptr;
    // A path can match several objects, and the first is the one returned. An empty result is
    // tested because front() on an empty vector is undefined.
    return objects != nullptr && !objects->empty() ? objects->front() : nullptr;
}

bool ZRGameMapInfoHost::HasMainScreen() { return UIMainModule::GetInstance() != nullptr; }
void ZRGameMapInfoHost::ShowTip(const std::string& text) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr || main->m_tipsMap == nullptr || main->m_tipsMap->window() == nullptr) return;
    // The text is shown before the window is placed, so placement works on the tip with its new
    // content.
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
