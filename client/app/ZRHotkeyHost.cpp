/*
 * Carries out what the hot key code asks for, on the main screen, the game scene, the protocol,
 * the script engine and the protection object's services. Targets are looked up at the moment of
 * the call, so a key pressed while a window or scene is gone does nothing or gets a neutral
 * answer. The host keeps no state in this code: held skills and quick slots live in the main
 * module, and hunting and relations under the protection object.
 */
#include "app/ZRMainScreenHostsShared.h"
#include "res/ZRRes.h"

using namespace main_screen_hosts;

// ---------------------------------------------------------------- hot keys

bool ProgramHotkeyHost::HasMainScreen() { return Main() != nullptr; }

bool ProgramHotkeyHost::HasPlayer() { return g_pLocalPlayer != nullptr; }

// Goes through the main screen host so that hot keys and the main screen agree on the cell under
// the mouse.
void ProgramHotkeyHost::GetHoveredCell(int32_t& x, int32_t& y) { ProgramMainScreenHostInstance().GetMouseCell(x, y); }

void ProgramHotkeyHost::GetPlayerCell(int32_t& x, int32_t& y) {
    // Without a player the cell is 0,0, which by itself looks like a real cell; HasPlayer tells
    // the two apart.
    x = g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nCellX : 0;
    y = g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nCellY : 0;
}

bool ProgramHotkeyHost::HasCurrentScene() { return g_pEngine != nullptr && g_pEngine->getCurrentScene() != nullptr; }

bool ProgramHotkeyHost::GetHoveredActor(HotkeyActorInfo& out) {
    ZRScene_Game* scene = GameScene();
    // Without a game scene, out is left untouched, so it may be read only after a true result.
    return scene != nullptr && scene->GetHoveredActor(out);
}

bool ProgramHotkeyHost::IsMapLayerActive() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr && scene->IsMapLayerActive();
}

bool ProgramHotkeyHost::IsLoginNoticeVisible() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr && scene->IsLoginNoticeVisible();
}

void ProgramHotkeyHost::HideLoginNotice() {
    if (ZRScene_Game* scene = GameScene()) scene->HideLoginNotice();
}

void ProgramHotkeyHost::ShowGameScene() {
    if (ZRScene_Game* scene = GameScene()) scene->ShowBaseUI();
}

// The scene knows the rules (gold with a full bag); without it, the item service alone.
const void* ProgramHotkeyHost::GetDropItemByMapXY(int32_t x, int32_t y, int32_t flag) {
    // Any non-zero flag counts as true for the scene. The fallback below ignores the flag
    // altogether.
    if (ZRScene_Game* scene = GameScene()) return scene->GetDropItemByMapXY(x, y, flag != 0);
    return GroundItemAtCell(x, y);
}

void ProgramHotkeyHost::AppLogoutEx(int32_t mode) {
    if (ZRScene_Game* scene = GameScene()) scene->AppLogoutEx(mode != 0);
}

void ProgramHotkeyHost::SendPickUpItemAt(const void* item, int32_t, int32_t) {
    // The handle is the item service's ground entry, as GetDropItemByMapXY gave it.
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    // The void pointer carries no type, so a handle from anywhere else would be misread. The entry
    // must also still exist, because its id is read only now. A null handle, as for a cell with
    // nothing on it, sends nothing. The two cell arguments are unused since the id alone names the
    // item.
    if (protocol != nullptr && item != nullptr) protocol->SendPickUpItemAt(static_cast<const GroundItem*>(item)->m_nId);
}

void ProgramHotkeyHost::FireSeriesSkill(int32_t time) {
    // The time crosses this interface as a signed number and is turned back here: a tick count
    // above INT32_MAX arrives negative, and the cast restores it, so -1 becomes 4294967295.
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->FireSeriesSkill(static_cast<uint32_t>(time));
}

void ProgramHotkeyHost::UseItem(int32_t index, int32_t count, int32_t target) {
    // The count is only a yes or no for the protocol: 1 and 5 have the same effect, and 0 means
    // false.
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->UseItem(index, count != 0, target);
}

int32_t ProgramHotkeyHost::GetAttackMode() { return g_nAttackMode; }

void ProgramHotkeyHost::CallHero() {
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    if (protocol == nullptr) return;
    // Set before the call so that SummonOrRecallHero already finds it on. It is not cleared again
    // here.
    protocol->m_bHeroSummonAllowed = true;
    protocol->SummonOrRecallHero(ZRRes::GetGameTick());
}

void ProgramHotkeyHost::SetPendingSkillSlot(int32_t slot) {
    if (UIMainModule* main = Main()) main->m_heldSkillKey = slot;
}

int32_t ProgramHotkeyHost::GetPendingCustomSkillId() {
    UIMainModule* main = Main();
    // Without a main screen this reads -1, and the setter below drops its value, so an id set at
    // that time cannot be read back later.
    return main != nullptr ? main->m_heldSkillId : -1;
}

void ProgramHotkeyHost::SetPendingCustomSkillId(int32_t id) {
    if (UIMainModule* main = Main()) main->m_heldSkillId = id;
}

void ProgramHotkeyHost::SetPendingQuickBarSlot(int32_t slot) {
    if (UIMainModule* main = Main()) main->m_heldQuickSlot = slot;
}

void ProgramHotkeyHost::SetPendingQuickBarTime(int32_t time) {
    // The same signed to unsigned return as for FireSeriesSkill, so times past INT32_MAX survive.
    if (UIMainModule* main = Main()) main->m_heldQuickSlotTime = static_cast<uint32_t>(time);
}

bool ProgramHotkeyHost::HasGameSocket() {
    ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
    // Tells only that a socket object exists, not that it is connected.
    return client != nullptr && client->m_pClientSocket != nullptr;
}

bool ProgramHotkeyHost::SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) {
    // The leading colons select the free function; without them the name would find this method.
    // The id is passed as the address of the parameter, which is valid only until this call
    // returns.
    return ::SendGameMessage(id, &objectId, body);
}

void ProgramHotkeyHost::FocusChatInput() {
    UIMainModule* main = Main();
    fairygui::GTextInput* input = main != nullptr ? main->GetChatInput() : nullptr;
    // The outer text field and the input inside it are tested separately, as either may be null.
    if (input != nullptr && input->GetInput() != nullptr) input->GetInput()->activate();
}

void ProgramHotkeyHost::SetChatTriggerChar(char c) {
    // The key that opens the chat input also arrives as a character: the
    // input drops it once (and keeps its focus).
    UIMainModule* main = Main();
    fairygui::GTextInput* input = main != nullptr ? main->GetChatInput() : nullptr;
    if (input != nullptr && input->GetInput() != nullptr) input->GetInput()->setSwallowChar(static_cast<int8_t>(c));
}

void ProgramHotkeyHost::SetChatInput(const std::string& text) {
    if (UIMainModule* main = Main()) main->SetChatInput(text);
}

void ProgramHotkeyHost::ClearPressedKeys() {
    if (UIMainModule* main = Main()) main->ClearPressedKeys();
}

bool ProgramHotkeyHost::HasModalMessageBox() { return UIMessageBoxWnd::GetCurrent() != nullptr; }

bool ProgramHotkeyHost::HasChatList() { return ChatList() != nullptr; }

// Stricter than HasChatList, which only asks for a pointer: the list must also pass the live
// check, as it must before its children are removed below.
bool ProgramHotkeyHost::IsChatListLive() { return fairygui::IsLiveComponent(ChatList()); }

void ProgramHotkeyHost::ChatListRemoveChildrenToPool() {
    if (fairygui::GList* list = ChatList(); fairygui::IsLiveComponent(list)) list->removeChildrenToPool();
}

void ProgramHotkeyHost::ChatListSetPageMode(bool on) {
    if (fairygui::ScrollPane* pane = ChatPane()) pane->setPageMode(on);
}

float ProgramHotkeyHost::ChatListPosY() {
    fairygui::ScrollPane* pane = ChatPane();
    // Zero is also a real scroll position, so it does not prove that the pane is missing.
    return pane != nullptr ? pane->getPosY() : 0.0f;
}

float ProgramHotkeyHost::ChatListScrollStep() {
    fairygui::ScrollPane* pane = ChatPane();
    return pane != nullptr ? pane->getScrollStep() : 0.0f;
}

float ProgramHotkeyHost::ChatListPageHeight() {
    fairygui::ScrollPane* pane = ChatPane();
    return pane != nullptr ? pane->getViewSize().height : 0.0f;
}

void ProgramHotkeyHost::ChatListSetPosY(float y) {
    // The false turns off the scroll animation, so the list jumps straight to the new position.
    if (fairygui::ScrollPane* pane = ChatPane()) pane->setPosY(y, false);
}

void ProgramHotkeyHost::ShowWindow(const std::string& name, int32_t index, const std::string& page) {
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow(name, index, page);
}

void ProgramHotkeyHost::RemoveModalMessageBox() { UIMessageBoxWnd::CloseCurrent(); }

bool ProgramHotkeyHost::ShowOkCancelBox(const std::string& text, std::function<void()> onOk) {
    // True means the box was opened, not that the player agreed. The answer comes later through
    // the callback, so whatever onOk captures must still be valid then. If no box could be made,
    // onOk is dropped without being run.
    UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(text, UIMessageBoxWnd::kTypeOkCancel);
    if (box == nullptr) return false;
    box->m_okCallback = std::move(onOk);
    return true;
}

void ProgramHotkeyHost::TriggerUpdateCxx(const std::string& module) {
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerUpdateCxx(module);
}

void ProgramHotkeyHost::CopyTextToClipboard(const std::u16string& text) {
    cocos2d::Clipboard::setText(text);
}

void ProgramHotkeyHost::SendBagRefresh(int32_t kind) {
    if (UIMainModule* main = Main()) main->sendBagRefresh(static_cast<uint8_t>(kind));
}

void ProgramHotkeyHost::CallLuaFunction(const std::string& function, const std::string& arg) {
    ZRScript::callLuaFunction(function, arg);
}

bool ProgramHotkeyHost::CallGlobalTextBool(const std::string& function, const std::string& text, bool value) {
    // The 2 must match the number of values pushed below, and their order, text then flag, is the
    // order of the Lua function's parameters. Pushing the text with its length keeps any zero
    // bytes inside it.
    return ZRScript::CallGlobal(function.c_str(), 2, [&] {
        lua_State* L = ZRScriptLuaState();
        lua_pushlstring(L, text.data(), text.size());
        lua_pushboolean(L, value ? 1 : 0);
    });
}

void ProgramHotkeyHost::ExitApp(bool now) {
    if (g_pEngine != nullptr) g_pEngine->exitApp(now);
}

void ProgramHotkeyHost::ShowRainWnd(int32_t mode) {
    if (UIMainModule* main = Main()) main->ShowRainWnd(mode);
}

void ProgramHotkeyHost::ShowRainWindow() {
    UIMainModule* main = Main();
    if (ZRRainWnd* wnd = main != nullptr ? main->UIGet_Rain() : nullptr) wnd->show();
}

void ProgramHotkeyHost::HideRainWindowIfShown() {
    UIMainModule* main = Main();
    // The stored pointer is read directly, so null simply means there is nothing to hide.
    ZRRainWnd* wnd = main != nullptr ? main->m_pRainWnd : nullptr;
    // Closes the window at once, without going through its overridable hide step.
    if (wnd != nullptr && wnd->isShowing()) wnd->hideImmediately();
}

// ---- automatic hunting and protection ----

bool ProgramHotkeyHost::IsAutoHuntEnabled() { return g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bAllowed != 0; }

// Hunting and being allowed to hunt are separate flags, and this one is reported without looking
// at the other.
bool ProgramHotkeyHost::IsHunting() { return g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bHunting != 0; }

void ProgramHotkeyHost::SendHuntState(bool hunting) {
    // Passes the request on without writing m_bHunting here, so IsHunting should not be assumed to
    // have changed because this was called.
    if (g_pProtection != nullptr) g_pProtection->m_autoHunt.SendHuntState(hunting);
}

bool ProgramHotkeyHost::IsHeroPresent() { return g_pHeroInfo != nullptr && g_pHeroInfo->m_bHeroExists != 0; }

std::string ProgramHotkeyHost::GetWhisperPartner() { return g_strLastWhisperTarget; }

// The chat input is never locked by the client: no part of it sets such a
// lock, so the chat keys only wait for the map layer and the modal box.
bool ProgramHotkeyHost::IsInputLocked() { return false; }

bool ProgramHotkeyHost::HasMapInfoWindow() {
    UIMainModule* main = Main();
    return main != nullptr && main->UIGet_MapInfo() != nullptr;
}

void ProgramHotkeyHost::MapInfoChange2NextStateShow(int32_t mode) {
    // Any non-zero mode is passed on as true.
    if (g_pProtection != nullptr) g_pProtection->m_mapInfo.Change2NextStateShow(mode != 0);
}

void ProgramHotkeyHost::ToggleHeroBag() {
    UIMainModule* main = Main();
    if (fairygui::Window* bag = main != nullptr ? main->UIGet_HeroBag() : nullptr) bag->toggleShow();
}

void ProgramHotkeyHost::OpenActivityFun(int32_t index) {
    if (UIMainModule* main = Main()) main->OpenActivityFun(index);
}

bool ProgramHotkeyHost::IsItemTipShown() {
    ZRItem* items = ItemService();
    return items != nullptr && items->IsTipsShown();
}

void ProgramHotkeyHost::HideItemTips() {
    if (ZRItem* items = ItemService()) items->HideItemTips();
}

void ProgramHotkeyHost::RemoveCurrentTooltip() {
    if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) root->hideTooltips();
}

void ProgramHotkeyHost::RemoveMainTipPanels() {
    UIMainModule* main = Main();
    if (main == nullptr) return;
    // The two panels are tested one by one, so a missing one does not keep the other on screen.
    if (main->m_tipsMain) main->m_tipsMain->Hide();
    if (main->m_tipsText) main->m_tipsText->Hide();
}

// The colons again pick the free function of the same name, and the cast restores large tick
// counts.
void ProgramHotkeyHost::CastJointSkill(int32_t time) { ::CastJointSkill(static_cast<uint32_t>(time)); }

void ProgramHotkeyHost::DealSendRequest(const std::string& name) {
    if (g_pProtection != nullptr) g_pProtection->m_deal.SendRequest(name);
}

void ProgramHotkeyHost::ClearContinuousButchering() {
    // Only the flag is cleared; this method itself sends nothing to the server.
    if (g_pProtection != nullptr) g_pProtection->m_attack.m_bCutMeat = false;
}

int32_t ProgramHotkeyHost::BagItemCount() { return BagServiceItemCount(); }

int32_t ProgramHotkeyHost::BagCapacity() { return BagServiceCapacity(); }

bool ProgramHotkeyHost::IsBagSlotUsable(int32_t index) { return BagServiceSlotUsable(index); }

// ---- relations ----

int32_t ProgramHotkeyHost::GetRelationNameColor(const std::string& name) {
    // Without the protection object the colour is 0, while the two methods below then drop their
    // change without telling the caller.
    return g_pProtection != nullptr ? g_pProtection->m_relation.GetNameColor(name) : 0;
}

void ProgramHotkeyHost::FlagRelationShip(const std::string& name, int32_t kind) {
    if (g_pProtection != nullptr) g_pProtection->m_relation.FlagRelationShip(name, kind);
}

void ProgramHotkeyHost::UnFlagRelationShip(const std::string& name) {
    if (g_pProtection != nullptr) g_pProtection->m_relation.UnFlagRelationShip(name);
}
