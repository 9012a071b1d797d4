/*
 * Answers the questions and carries out the commands of the hot keys, the F12 window and the main
 * screen by passing them on to the running engine, scene, protocol, protection services and Lua
 * scripts. Three static host objects are registered by InstallMainScreenHosts and withdrawn by
 * RemoveMainScreenHosts. Game state is looked up at each call through globals such as g_pEngine,
 * g_pLocalPlayer and g_pProtection. When a needed object is missing, a query usually gives a
 * neutral value (false, 0, -1 or an empty list) and a command does nothing. The hot-key host
 * itself stores the chat trigger character, and the F12 host the state of its popup closer.
 */
#include "app/ZRMainScreenHosts.h"

#include <algorithm>
#include <cstring>

#include <lua.hpp>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRBase.h"
#include "core/ZRCoreHost.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "engine/CCClipboard.h"
#include "fairygui/FUIInput.h"
#include "fairygui/GList.h"
#include "fairygui/GTextInput.h"
#include "fairygui/ScrollPane.h"
#include "gui/UIMainModule.h"
#include "gui/ZRRainWnd.h"
#include "logic/ItemRequests.h"
#include "net/ZRClient.h"
#include "logic/ZRItem.h"
#include "logic/ZRSkill.h"
#include "logic/ZRStatus.h"
#include "fairygui/GRoot.h"
#include "fairygui/Window.h"
#include "res/ZRImagePkg.h"
#include "settings/ZRSettings.h"
#include "world/ZRActor.h"
#include "world/ZRHeroInfo.h"
#include "logic/ZRSkillBtnSetting.h"
#include "messages/Records.h"
#include "play/ZRProtection.h"
#include "settings/HotkeyText.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "engine/CCLabel.h"
#include "engine/CCSprite.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"
#include "res/ZRRes.h"
#include "world/ZRWorldHost.h"

namespace {
UIMainModule* Main() { return UIMainModule::GetInstance(); }

// Looks the scene up anew at each call, so a changed scene is seen at once and no pointer outlives
// it here. The dynamic_cast gives null when the engine's scene is of another type, so one null
// check in a caller covers no engine, no scene and the wrong scene.
ZRScene_Game* GameScene() {
    return g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
}

fairygui::GList* ChatList() {
    UIMainModule* main = Main();
    return main != nullptr ? main->GetChatList() : nullptr;
}

// The live check comes before getScrollPane, so a list that fails it is not touched. The scroll
// methods below all come through here and treat null as no pane, giving 0 or doing nothing.
fairygui::ScrollPane* ChatPane() {
    fairygui::GList* list = ChatList();
    return list != nullptr && fairygui::IsLiveComponent(list) ? list->getScrollPane() : nullptr;
}

// The hosts have static storage, so the addresses handed out at install time stay the same and
// nobody has to free them. RemoveMainScreenHosts relies on these addresses to recognise its own
// hosts.
ProgramHotkeyHost g_hotkeyHost;
ProgramF12Host g_f12Host;
ProgramMainScreenHost g_mainScreenHost;
}  // namespace

// ---------------------------------------------------------------- hot keys

bool ProgramHotkeyHost::HasMainScreen() { return Main() != nullptr; }
bool ProgramHotkeyHost::HasPlayer() { return g_pLocalPlayer != nullptr; }

// Borrows the main-screen host's lookup, so hot keys and main screen agree on the cell under the
// mouse, including the fallback to 0, 0 when there is no world host.
void ProgramHotkeyHost::GetHoveredCell(int32_t& x, int32_t& y) { g_mainScreenHost.GetMouseCell(x, y); }

// Without a player this yields 0, 0, which looks just like a real cell, so a caller that must tell
// them apart has to ask HasPlayer first. The F12 host's method of the same name reports the
// missing player through its result instead.
void ProgramHotkeyHost::GetPlayerCell(int32_t& x, int32_t& y) {
    x = g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nCellX : 0;
    y = g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nCellY : 0;
}

bool ProgramHotkeyHost::HasCurrentScene() { return g_pEngine != nullptr && g_pEngine->getCurrentScene() != nullptr; }

// Without a game scene the result is false and out keeps whatever the caller had in it, so out is
// to be read only after true.
bool ProgramHotkeyHost::GetHoveredActor(HotkeyActorInfo& out) {
    ZRScene_Game* scene = GameScene();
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
    if (ZRScene_Game* scene = GameScene()) return scene->GetDropItemByMapXY(x, y, flag != 0);
    // Without a scene the flag has no effect, since the item service is asked by cell alone.
    return GroundItemAtCell(x, y);
}

// The mode is reduced to zero or non-zero on its way to the scene: 1 and 2 both arrive as true.
void ProgramHotkeyHost::AppLogoutEx(int32_t mode) {
    if (ZRScene_Game* scene = GameScene()) scene->AppLogoutEx(mode != 0);
}

void ProgramHotkeyHost::SendPickUpItemAt(const void* item, int32_t, int32_t) {
    // The handle is the item service's ground entry, as GetDropItemByMapXY gave it.
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    // Only the entry's id goes to the protocol; the two cell arguments are ignored. The cast from
    // void* checks nothing, so the handle must really point to a GroundItem that still exists at
    // this moment.
    if (protocol != nullptr && item != nullptr) protocol->SendPickUpItemAt(static_cast<const GroundItem*>(item)->m_nId);
}

void ProgramHotkeyHost::SendConsole(const std::string& text, int32_t) {
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr) protocol->SendConsole(text);
}

// The time arrives signed but is an unsigned tick count for the protocol. The cast keeps all 32
// bits, so a tick past 2147483647 that was passed as a negative number gets its value back: -1
// becomes 4294967295.
void ProgramHotkeyHost::FireSeriesSkill(int32_t time) {
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->FireSeriesSkill(static_cast<uint32_t>(time));
}

// Only whether count is zero reaches the protocol, not the number itself: 1 and 5 both become
// true. The main-screen host's UseItem follows the same rule.
void ProgramHotkeyHost::UseItem(int32_t index, int32_t count, int32_t target) {
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->UseItem(index, count != 0, target);
}

int32_t ProgramHotkeyHost::GetAttackMode() { return g_nAttackMode; }

void ProgramHotkeyHost::CallHero() {
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    if (protocol == nullptr) return;
    // The permission is set before the request, so SummonOrRecallHero already finds it on when it
    // runs. Swapping the two lines would let the call run with the old value.
    protocol->m_bHeroSummonAllowed = true;
    protocol->SummonOrRecallHero(GetElapsedMs());
}

// This setter and the pending ones after it write the held-key fields of the main module, not of
// this host. The values therefore belong to the interface object, and without one they are
// dropped.
void ProgramHotkeyHost::SetPendingSkillSlot(int32_t slot) {
    if (UIMainModule* main = Main()) main->m_heldSkillKey = slot;
}

// The -1 stands for no main module here; otherwise the field is returned as it is, whatever was
// last stored in it.
int32_t ProgramHotkeyHost::GetPendingCustomSkillId() {
    UIMainModule* main = Main();
    return main != nullptr ? main->m_heldSkillId : -1;
}

void ProgramHotkeyHost::SetPendingCustomSkillId(int32_t id) {
    if (UIMainModule* main = Main()) main->m_heldSkillId = id;
}

void ProgramHotkeyHost::SetPendingQuickBarSlot(int32_t slot) {
    if (UIMainModule* main = Main()) main->m_heldQuickSlot = slot;
}

void ProgramHotkeyHost::SetPendingQuickBarTime(int32_t time) {
    if (UIMainModule* main = Main()) main->m_heldQuickSlotTime = static_cast<uint32_t>(time);
}

// Tests only that the client has a socket object. It says nothing about whether that socket is
// connected at the moment.
bool ProgramHotkeyHost::HasGameSocket() {
    ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
    return client != nullptr && client->m_pClientSocket != nullptr;
}

bool ProgramHotkeyHost::SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) {
    // The leading :: is needed because the plain name would find this method first and hide the
    // free function. The id is passed by address, and that address belongs to the parameter, so it
    // is valid only until this method returns.
    return ::SendGameMessage(id, &objectId, body);
}

void ProgramHotkeyHost::FocusChatInput() {
    UIMainModule* main = Main();
    fairygui::GTextInput* input = main != nullptr ? main->GetChatInput() : nullptr;
    // Both the text field and its inner input widget have to exist before the keyboard focus can
    // be moved, hence the two checks.
    if (input != nullptr && input->GetInput() != nullptr) input->GetInput()->activate();
}

void ProgramHotkeyHost::SetChatTriggerChar(char c) { m_chatTriggerChar = c; }

void ProgramHotkeyHost::SetChatInput(const std::string& text) {
    if (UIMainModule* main = Main()) main->SetChatInput(text);
}

void ProgramHotkeyHost::ClearPressedKeys() {
    if (UIMainModule* main = Main()) main->ClearPressedKeys();
}

bool ProgramHotkeyHost::HasModalMessageBox() { return UIMessageBoxWnd::GetCurrent() != nullptr; }

bool ProgramHotkeyHost::HasChatList() { return ChatList() != nullptr; }
// Stricter than HasChatList, which only asks for a pointer: this one also needs the list to pass
// the toolkit's live check. Code about to change the rows should rely on this answer.
bool ProgramHotkeyHost::IsChatListLive() { return fairygui::IsLiveComponent(ChatList()); }

void ProgramHotkeyHost::ChatListRemoveChildrenToPool() {
    // The rows go back to the list's pool for reuse instead of being destroyed, so a pointer to a
    // row kept from before this call may later show a different message.
    if (fairygui::GList* list = ChatList(); fairygui::IsLiveComponent(list)) list->removeChildrenToPool();
}

void ProgramHotkeyHost::ChatListSetPageMode(bool on) {
    if (fairygui::ScrollPane* pane = ChatPane()) pane->setPageMode(on);
}

float ProgramHotkeyHost::ChatListPosY() {
    fairygui::ScrollPane* pane = ChatPane();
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
    // The false turns off the scroll animation, so the list jumps straight to y and a ChatListPosY
    // read right afterwards does not catch it halfway.
    if (fairygui::ScrollPane* pane = ChatPane()) pane->setPosY(y, false);
}

void ProgramHotkeyHost::ShowWindow(const std::string& name, int32_t index, const std::string& page) {
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow(name, index, page);
}

void ProgramHotkeyHost::RemoveModalMessageBox() { UIMessageBoxWnd::CloseCurrent(); }

// Opens the box first and attaches the callback afterwards. If no box could be made the result is
// false and onOk is dropped without being run, so the caller has to deal with that case itself.
bool ProgramHotkeyHost::ShowOkCancelBox(const std::string& text, std::function<void()> onOk) {
    UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(text, UIMessageBoxWnd::kTypeOkCancel);
    if (box == nullptr) return false;
    // Moved rather than copied, so the box takes over whatever the callback captured. Anything
    // captured by reference must live until the box is answered.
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
    // The count 2 must match the number of values the lambda pushes, and their order is the order
    // of the Lua function's parameters: text first, then the flag. The lambda captures by
    // reference, so it is usable only while this method is running.
    return ZRScript::CallGlobal(function.c_str(), 2, [&] {
        lua_State* L = ZRScriptLuaState();
        // Pushed with its length, so a zero byte inside the text does not cut the string short.
        lua_pushlstring(L, text.data(), text.size());
        lua_pushboolean(L, value ? 1 : 0);
    });
}

void ProgramHotkeyHost::ExitApp(bool now) {
    if (g_pEngine != nullptr) g_pEngine->exitApp(now);
}

// ---------------------------------------------------------------- F12 window

bool ProgramF12Host::HasMainScreen() { return Main() != nullptr; }
bool ProgramF12Host::HasPlayer() { return g_pLocalPlayer != nullptr; }
bool ProgramF12Host::HasGameScene() { return GameScene() != nullptr; }

// Writes the cell only when there is a player. On false x and y keep the caller's values, unlike
// the hot-key host's version, which sets them to 0.
bool ProgramF12Host::GetPlayerCell(int32_t& x, int32_t& y) {
    if (g_pLocalPlayer == nullptr) return false;
    x = g_pLocalPlayer->m_nCellX;
    y = g_pLocalPlayer->m_nCellY;
    return true;
}

// Reorders the arguments for the main module: the two colours go first and the texts last. The
// number a shrinks to a yes or no, and b has no effect.
void ProgramF12Host::AddChatMessage(const std::string& text, const std::string& second, const cocos2d::Color4B& fore,
                                    const cocos2d::Color4B& back, int32_t a, int32_t b) {
    (void)b;
    if (UIMainModule* main = Main()) main->AddChatMessage(fore, back, a != 0, nullptr, text, second);
}

uint32_t ProgramF12Host::GetPlayerStateFlags() { return g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nStateFlags : 0; }

// Each of the four skill ids has its own armed flag, and any other id counts as not armed. Id 66
// is read from a global rather than from the protocol, yet it too gives false while no protocol
// exists, because that check comes first.
bool ProgramF12Host::IsSkillArmed(int32_t skillId) {
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    if (protocol == nullptr) return false;
    switch (skillId) {
        case 26: return protocol->m_bFireHit != 0;
        case 43: return protocol->m_bTwinHit != 0;
        case 56: return protocol->m_bPursueHit != 0;
        case 66: return g_bHeroLongHit2;
        default: return false;
    }
}

bool ProgramF12Host::HasSelectedTarget() { return g_pFocusActor != nullptr; }

void ProgramF12Host::SetCurrentFuncHotkeySlot(int32_t index) {
    if (UIMainModule* main = Main()) main->m_hotkeyEditSlot = index;
}

// The module is looked up before the trigger, so false means there is no block manager or no such
// module. True means only that the trigger was passed on; it does not tell whether the function
// inside the module did anything.
bool ProgramF12Host::TriggerUiModule(const std::string& module, const std::string& function, const std::string& arg) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    if (blocks == nullptr || blocks->FindModule(module) == nullptr) return false;
    blocks->TriggerCustom(module, function, arg, true, false);
    return true;
}

void ProgramF12Host::CallLuaFunctionNoArgs(const std::string& function) { ZRScript::callLuaFunctionNoArgs(function); }

void ProgramF12Host::ArmPopupAutoCloser(fairygui::GComponent* owner, fairygui::GComponent* popup,
                                        fairygui::GComponent* trigger, std::function<void()> callback) {
    // The popup state is a member of this static host, so its address stays valid after the call
    // returns. All popups armed through here share that one state.
    AutoClosePopup(&m_popupState, owner, popup, trigger, std::move(callback));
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
    // Reads the stored window pointer directly, where ShowRainWindow asks UIGet_Rain for it.
    // Hiding therefore deals only with a window already recorded in the main module.
    ZRRainWnd* wnd = main != nullptr ? main->m_pRainWnd : nullptr;
    if (wnd != nullptr && wnd->isShowing()) wnd->hideImmediately();
}

// ---------------------------------------------------------------- main screen

bool ProgramMainScreenHost::GetFrameTime(uint32_t& now) {
    ZRScene_Game* scene = GameScene();
    if (scene == nullptr) return false;
    now = scene->GetFrameTimeMs();
    return true;
}

// Carries the last known server time forward by the local ticks passed since it was taken. With a
// base of 1000000 taken at local tick 5000, a present tick of 5250 gives 1000000 + (5250 - 5000) =
// 1000250. The subtraction is signed, so a tick slightly before the stored one lowers the result
// instead of wrapping to a huge number.
int64_t ProgramMainScreenHost::GetServerClockMs() {
    const uint64_t base = ServerClockBase::s_nServerTime.load();
    const uint64_t local = ServerClockBase::s_nLocalTick.load();
    const int64_t ticks = GetSystemTicks(true);
    // A base of 0 means no server time has been stored, so the plain local ticks stand in. The
    // result then counts from a different origin, and it jumps once the first server time is
    // stored.
    if (base == 0) return ticks;
    return static_cast<int64_t>(base) + (ticks - static_cast<int64_t>(local));
}

bool ProgramMainScreenHost::IsMapChangePending() { return g_bMapClearing || g_bMapSwitchWait; }

bool ProgramMainScreenHost::HasLoadedMap() {
    ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
    return map != nullptr && map->IsLoaded();
}

bool ProgramMainScreenHost::HasLocalPlayer() { return g_pLocalPlayer != nullptr; }

// Turns the point into map-layer coordinates and opens the first stall in the scene's actor list
// whose sign contains it. True means a stall was hit, the player's own included; false means that
// the click found none.
bool ProgramMainScreenHost::OpenStallAt(float x, float y) {
    ZRScene_Game* scene = GameScene();
    cocos2d::Vec2 q(x, y);
    // The signs' boxes are compared in the layer's space, so the layer's own offset has to come
    // off first. With the layer at (-200, 50), a click at (500, 300) becomes (700, 250).
    if (scene != nullptr && scene->GetMapLayer() != nullptr) q -= scene->GetMapLayer()->getPosition();
    if (scene == nullptr || g_pProtection == nullptr) return false;
    for (ZRActorObject* actor : scene->m_Actors) {
        auto* human = dynamic_cast<ZRATHuman_Player*>(actor);
        // The cast gives null both for an empty entry and for an actor that is not a human player,
        // so one test skips both. Players being removed and those without an open stall are passed
        // over too.
        if (human == nullptr || human->m_bRemoveNow != 0 || human->m_bStallOpen == 0) continue;
        // The background is the preferred click area because it is tested whenever it exists; the
        // label serves only when there is none.
        cocos2d::Node* sign = human->m_pStallBack != nullptr ? static_cast<cocos2d::Node*>(human->m_pStallBack)
                                                             : static_cast<cocos2d::Node*>(human->m_pStallLabel);
        if (sign == nullptr || !sign->getBoundingBox().containsPoint(q)) continue;
        // The player's own stall is opened locally, while another player's is addressed by object
        // id together with the present attack and the scene's time.
        if (actor == g_pLocalPlayer)
            g_pProtection->m_stall.ShowOwnStall(1);
        else
            g_pProtection->m_stall.ClickStallOwner(actor->m_nObjectId, ZRProtocol::CurrentAttack(), scene->m_nCurTime);
        return true;
    }
    return false;
}

bool ProgramMainScreenHost::IsMouseReleasedThisFrame() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr && scene->m_bLeftReleased != 0;
}

int64_t ProgramMainScreenHost::GetPingMicros() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr ? scene->m_nDelay.load() : 0;
}

void ProgramMainScreenHost::EndReconnect() {
    if (ZRScene_Game* scene = GameScene()) scene->CloseReconnect();
}

// The world host fills in the cell when there is one. Otherwise both values become 0, so the
// outputs are set by this method only in that fallback.
void ProgramMainScreenHost::GetMouseCell(int32_t& x, int32_t& y) {
    if (IWorldHost* world = GetWorldHost()) {
        world->GetMouseCell(x, y);
        return;
    }
    x = y = 0;
}

void ProgramMainScreenHost::ExitApp() {
    if (g_pEngine != nullptr) g_pEngine->exitApp(false);
}

bool ProgramMainScreenHost::SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) {
    return ::SendGameMessage(id, &objectId, body);
}

// Copies the player's figures into out, so the caller may keep them after the player is gone, but
// they do not follow later changes. On false out is untouched.
bool ProgramMainScreenHost::GetPlayer(MainScreenPlayer& out) {
    if (g_pLocalPlayer == nullptr) return false;
    const PlayerAbility& a = g_pLocalPlayer->m_Ability;
    out.level = static_cast<uint16_t>(a.m_nLevel);
    out.hp = a.m_nHP;
    out.maxHp = a.m_nMaxHP;
    out.mp = a.m_nMP;
    out.maxMp = a.m_nMaxMP;
    out.exp = a.m_nValue15;
    out.expNeeded = a.m_nValue16;
    out.weight = a.m_wValue17;
    out.maxWeight = a.m_wValue18;
    out.cellX = g_pLocalPlayer->m_nCellX;
    out.cellY = g_pLocalPlayer->m_nCellY;
    // The ability message's byte the scene keeps beside the record.
    out.hpBallFlag = static_cast<uint8_t>(g_pLocalPlayer->m_nJob);
    // Gold is the entry at index 1 of the currency table, not the first one.
    out.gold = g_pLocalPlayer->m_Currencies[1];
    // The order is part of the contract: index 0 holds m_nValue1 and index 9 holds m_nValue10, so
    // inserting a value in the middle would shift every later power for the readers.
    out.powers = {a.m_nValue1, a.m_nValue2, a.m_nValue3, a.m_nValue4, a.m_nValue5,
                  a.m_nValue6, a.m_nValue7, a.m_nValue8, a.m_nValue9, a.m_nValue10};
    return true;
}

void ProgramMainScreenHost::SetIsResurrection(bool on) {
    auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
    if (scene != nullptr) scene->m_bResurrection = on ? 1 : 0;
}

std::string ProgramMainScreenHost::GetMapName() {
    ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
    return map != nullptr ? map->GetMapName() : std::string();
}

int32_t ProgramMainScreenHost::QuickBarSlotCount() {
    return g_pProtection != nullptr ? g_pProtection->m_bag.m_quickBarCount : 0;
}

ZRImage* ProgramMainScreenHost::GetIconImage(int32_t icon) {
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    if (res == nullptr) return nullptr;
    bool blend = false;
    // GetImage wants somewhere to report blending; the answer is not needed here and is dropped.
    // The image returned belongs to the resource store, so callers must not delete it.
    return res->m_icon.GetImage(icon, 0, 0, -1, &blend);
}

// Both outputs are set to 0 when there is no map layer host, and the false result tells this apart
// from a pointer really at 0, 0.
bool ProgramMainScreenHost::GetMapPointer(float& x, float& y) {
    IMapLayerHost* layer = ZRMapLayer::GetHost();
    if (layer == nullptr) {
        x = y = 0;
        return false;
    }
    const MapPointerState& pointer = layer->GetPointerState();
    x = pointer.m_fMouseX;
    y = pointer.m_fMouseY;
    return true;
}

void ProgramMainScreenHost::ClearCutMeat() {
    if (g_pProtection != nullptr) g_pProtection->m_attack.m_bCutMeat = false;
}

void ProgramMainScreenHost::CloseChangeHotkeyMode() {
    if (g_pProtection != nullptr) g_pProtection->m_settingsF12.CloseChangeHotkeyMode();
}

namespace {
ZRProtocol* HostProtocol() { return g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr; }
// Finds a skill of type 0 through the protocol's skill service. Null covers no engine, no
// protocol, no service and a skill not found, so HasSkill and UseSkill can share one test.
MagicInfo* HostLearnedSkill(int32_t id) {
    ZRProtocol* protocol = HostProtocol();
    ZRSkill* skills = protocol != nullptr ? protocol->SkillService() : nullptr;
    return skills != nullptr ? skills->FindSkillOfType(0, id) : nullptr;
}
}  // namespace

bool ProgramMainScreenHost::HasSkill(int32_t id) { return HostLearnedSkill(id) != nullptr; }

bool ProgramMainScreenHost::IsPlayerReadyForAction(uint32_t now, int32_t kind) {
    ZRProtocol* protocol = HostProtocol();
    return protocol != nullptr && protocol->IsReadyForAction(now, kind);
}

bool ProgramMainScreenHost::CanSendAction(uint32_t now) {
    ZRProtocol* protocol = HostProtocol();
    return protocol != nullptr && protocol->CanSendAction(now);
}

bool ProgramMainScreenHost::IsPlayerActing() { return g_pLocalPlayer != nullptr && g_pLocalPlayer->m_nCurAction != 0; }

void ProgramMainScreenHost::SetQueuedSkillId(uint16_t id) {
    if (ZRProtocol* protocol = HostProtocol()) protocol->m_nQueuedSkillId = id;
}

// Only hands the cast to the skill service's queue and reports nothing back. Unlike UseSkill, it
// does not look up the learned skill here first.
void ProgramMainScreenHost::QueueSkill(uint32_t now, int32_t x, int32_t y, int32_t id) {
    if (g_pProtection != nullptr) g_pProtection->m_skill.QueueCast(now, x, y, id);
}

// Needs the skill's record, not just its id, so an unlearned skill gives false before the protocol
// is asked. Otherwise the protocol's own answer is returned.
bool ProgramMainScreenHost::UseSkill(uint32_t now, int32_t x, int32_t y, int32_t id) {
    ZRProtocol* protocol = HostProtocol();
    MagicInfo* skill = HostLearnedSkill(id);
    return protocol != nullptr && skill != nullptr && protocol->UseSkill(now, x, y, skill, false, false);
}

// Builds one row per member in the team's order, so index n here is member n there. No protection
// service and an empty team both give an empty list.
std::vector<MainScreenPartyMember> ProgramMainScreenHost::GetPartyMembers() {
    std::vector<MainScreenPartyMember> out;
    if (g_pProtection == nullptr) return out;
    for (const tagGroupMember& member : g_pProtection->m_team.m_vecMembers) {
        MainScreenPartyMember row;
        row.hp = member.m_body.m_nValue6;
        row.maxHp = member.m_body.m_nValue7;
        row.mp = member.m_body.m_nValue8;
        row.maxMp = member.m_body.m_nValue9;
        out.push_back(row);
    }
    return out;
}

int32_t ProgramMainScreenHost::GetBonusPoints() {
    return g_pProtection != nullptr ? g_pProtection->m_bonus.m_nPoints : 0;
}

// Both values are 0 without a scene, so code that works out a fill ratio must check maximum for 0
// before dividing.
void ProgramMainScreenHost::GetSwordEnergy(uint32_t& current, uint32_t& maximum) {
    const ZRScene_Game* scene = GameScene();
    current = scene != nullptr ? scene->m_nSwordEnergy : 0;
    maximum = scene != nullptr ? scene->m_nSwordEnergyMax : 0;
}

// ---------------------------------------------------------------- install

void InstallMainScreenHosts() {
    SetHotkeyHost(&g_hotkeyHost);
    SetF12Host(&g_f12Host);
    SetMainScreenHost(&g_mainScreenHost);
}

// Each slot is cleared only if it still holds this file's host, so a host that someone else has
// installed since then stays in place. The main-screen getter returns a reference, which is why
// its address is compared.
void RemoveMainScreenHosts() {
    if (GetHotkeyHost() == &g_hotkeyHost) SetHotkeyHost(nullptr);
    if (GetF12Host() == &g_f12Host) SetF12Host(nullptr);
    if (&GetMainScreenHost() == &g_mainScreenHost) SetMainScreenHost(nullptr);
}

void ProgramMainScreenHost::SetSelectedSkillCustomKey(const HotkeyBinding& binding) {
    if (ZRSkillBtnSetting* settings = ZRSkillBtnSetting::GetInstance()) {
        // The binding arrives as const, so a local copy is handed over and the caller's binding
        // stays as it was, whatever SetCustomKey does with its argument.
        HotkeyBinding copy = binding;
        settings->SetCustomKey(copy);
    }
}

namespace {
ZRSkill* F12SkillService() { return g_pProtection != nullptr ? &g_pProtection->m_skill : nullptr; }

// The id, name and level are taken from the record, while info.record points at the record itself.
// That pointer is borrowed from the skill service and must not be used after the service drops the
// skill.
F12SkillInfo F12SkillOf(const MagicInfo& record) {
    F12SkillInfo info;
    info.id = record.m_config.m_wMagicId;
    info.storedName = record.m_config.NameText();
    info.level = record.m_btLevel;
    info.record = &record;
    return info;
}
}  // namespace

int32_t ProgramF12Host::GetPlayerJob() { return g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nJob : -1; }

// Lists only the learned skills of group 0, in the map's order, and skips entries without a
// record. The result may therefore be shorter than the map.
std::vector<F12SkillInfo> ProgramF12Host::GetPlayerSkills() {
    std::vector<F12SkillInfo> out;
    if (ZRSkill* skills = F12SkillService())
        for (const auto& [id, record] : skills->m_mapLearned[0])
            if (record != nullptr) out.push_back(F12SkillOf(*record));
    return out;
}

// Both lookups, by id here and by name below, fill out only on success, so a failed search leaves
// the caller's previous skill in place.
bool ProgramF12Host::FindSkill(int32_t id, F12SkillInfo& out) {
    ZRSkill* skills = F12SkillService();
    const MagicInfo* record = skills != nullptr ? skills->FindSkill(id) : nullptr;
    if (record == nullptr) return false;
    out = F12SkillOf(*record);
    return true;
}

bool ProgramF12Host::FindSkillByName(const std::string& name, F12SkillInfo& out) {
    ZRSkill* skills = F12SkillService();
    const MagicInfo* record = skills != nullptr ? skills->FindSkillByName(name) : nullptr;
    if (record == nullptr) return false;
    out = F12SkillOf(*record);
    return true;
}

std::string ProgramF12Host::GetSkillName(const std::string& utf8Name, int32_t level) {
    ZRSkill* skills = F12SkillService();
    // With no skill service the name comes back as it was given, so the window still has something
    // to show.
    return skills != nullptr ? skills->GetSkillName(utf8Name, level) : utf8Name;
}

// ---- automatic hunting and protection ----

bool ProgramHotkeyHost::IsAutoHuntEnabled() { return g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bAllowed != 0; }

bool ProgramHotkeyHost::IsHunting() { return g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bHunting != 0; }

void ProgramHotkeyHost::SendHuntState(bool hunting) {
    if (g_pProtection != nullptr) g_pProtection->m_autoHunt.SendHuntState(hunting);
}

// Picks one of the four protection lists and copies out the item names alone, in list order. The
// strings are copies, so changing the result does not change the settings.
std::vector<std::string> ProgramF12Host::GetProtectionList(ProtectionList which) {
    std::vector<std::string> names;
    if (g_pProtection == nullptr) return names;
    const std::vector<ZRProtectItem>* list = nullptr;
    switch (which) {
        case ProtectionList::Health: list = &g_pProtection->m_listHP; break;
        case ProtectionList::Mana: list = &g_pProtection->m_listMP; break;
        case ProtectionList::Special: list = &g_pProtection->m_listSpecial; break;
        case ProtectionList::Item: list = &g_pProtection->m_listReel; break;
    }
    for (const ZRProtectItem& entry : *list) names.push_back(entry.m_sItem);
    return names;
}

// ---------------------------------------------------------------- hot keys: windows, hero, chat

namespace {
// Prefers the item service held by the protection object and falls back to the separate instance
// when there is no protection object. The fallback may still be null, which is why the callers
// test the result.
ZRItem* ItemService() { return g_pProtection != nullptr ? &g_pProtection->m_item : ZRItem::GetInstance(); }
}  // namespace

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
    if (g_pProtection != nullptr) g_pProtection->m_mapInfo.Change2NextStateShow(mode != 0);
}

void ProgramHotkeyHost::ToggleHeroBag() {
    UIMainModule* main = Main();
    // In the toolkit a toggle hides a window only if it is on top. A bag lying behind another
    // window is brought to the front by the first press and closed by the next.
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
    // The two panels are tested separately, so one that does not exist does not keep the other
    // from being hidden.
    if (main->m_tipsMain) main->m_tipsMain->Hide();
    if (main->m_tipsText) main->m_tipsText->Hide();
}

// The :: is essential: without it the name would find this method itself, the time would turn back
// into a signed number, and the call would recurse without end.
void ProgramHotkeyHost::CastJointSkill(int32_t time) { ::CastJointSkill(static_cast<uint32_t>(time)); }

void ProgramHotkeyHost::DealSendRequest(const std::string& name) {
    if (g_pProtection != nullptr) g_pProtection->m_deal.SendRequest(name);
}

void ProgramHotkeyHost::ClearContinuousButchering() {
    // The same flag that the main-screen host clears in ClearCutMeat, so either path ends the
    // state for both.
    if (g_pProtection != nullptr) g_pProtection->m_attack.m_bCutMeat = false;
}

int32_t ProgramHotkeyHost::BagItemCount() { return BagServiceItemCount(); }
int32_t ProgramHotkeyHost::BagCapacity() { return BagServiceCapacity(); }
bool ProgramHotkeyHost::IsBagSlotUsable(int32_t index) { return BagServiceSlotUsable(index); }

// ---------------------------------------------------------------- F12 window: scene, sound, lists

std::vector<F12ActorInfo> ProgramF12Host::GetSceneActors() {
    std::vector<F12ActorInfo> out;
    ZRScene_Game* scene = GameScene();
    if (scene == nullptr) return out;
    for (ZRActorObject* actor : scene->m_Actors) {
        if (actor == nullptr || actor->m_bRemoveNow != 0) continue;
        F12ActorInfo info;
        info.name = actor->m_strName;
        info.kind = actor->m_nKind;
        info.cellX = actor->m_nCellX;
        info.cellY = actor->m_nCellY;
        info.isPlayer = actor == g_pLocalPlayer;
        // The tests run from left to right: the hunting service is asked only about monsters and
        // only when it exists. An actor of any other kind is never huntable.
        info.huntable = actor->m_nKind == ZRActorObject::kKindMonster && g_pProtection != nullptr &&
                        g_pProtection->m_autoHunt.IsValidTarget(actor);
        out.push_back(std::move(info));
    }
    return out;
}

bool ProgramF12Host::HasBackgroundMusic() {
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    return res != nullptr && res->m_sound.GetBackgroundMusicId() != ZRSound::kInvalidAudioId;
}

void ProgramF12Host::SetBackgroundMusicVolume(float volume) {
    if (ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr) res->m_sound.SetBackgroundMusicVolume(volume);
}

void ProgramF12Host::SetListItemRenderer(fairygui::GList* list,
                                         std::function<void(int32_t, fairygui::GObject*)> renderer) {
    if (list == nullptr) return;
    // The list keeps the lambda, so the renderer is moved into it and lives as long as the filler
    // does. Calling an empty std::function throws, which the test inside prevents.
    list->itemFiller = [renderer = std::move(renderer)](int index, fairygui::GObject* row) {
        if (renderer) renderer(index, row);
    };
}

void ProgramF12Host::CallLuaFunctionWithObject(const std::string& function, fairygui::GObject* object,
                                               const std::string& text) {
    ZRScript::callLuaFunctionWithObject(function, object, text);
}

void ProgramF12Host::ApplyItemFilter() { ApplyGroundItemFilter(); }
std::vector<F12GroundItem> ProgramF12Host::GetGroundItems() { return ListGroundItems(); }
void ProgramF12Host::ApplyItemFilterToDropItem(const void* item) { ApplyGroundItemFilterTo(item); }

// ---------------------------------------------------------------- main screen: scene, statuses, held keys

bool ProgramMainScreenHost::IsMouseHoldOn() {
    // A button held down on the map, not on the interface, walks or runs.
    ZRScene_Game* scene = GameScene();
    return scene != nullptr && (scene->m_bLeftDown != 0 || scene->m_bRightDown != 0) &&
           scene->m_Pointer.m_bClickOnUI == 0;
}

void ProgramMainScreenHost::PauseHeldWalk() {
    // The scene's movement lock: the held button walks again after a second.
    if (ZRScene_Game* scene = GameScene()) scene->m_bMoveAllowed = 0;
}

void ProgramMainScreenHost::PostDismissRequest() {
    ZRScene_Game* scene = GameScene();
    if (scene == nullptr) return;
    // The tooltip window, the toolkit popups and the item tips, in the scene's next frame.
    scene->m_bNeedHide = 1;
    // The value 7 is 1 + 2 + 4, the low three bits, so all three kinds of tip are asked for in one
    // request. It replaces flags set earlier instead of adding to them.
    scene->m_nNeedHideFlags = 7;
}

std::string ProgramMainScreenHost::GetLiveBroadcastUrl() {
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    // The settings choose which link record is usable, and null means none is. The address is then
    // the entry at index 7 of that record, returned as a copy.
    WebLinkRecord* record = settings != nullptr ? settings->m_apiUrls.FindUsable(*settings) : nullptr;
    return record != nullptr ? record->links[7] : std::string();
}

bool ProgramMainScreenHost::OpenInsideUrl(const std::string& url) { return ZRCoreHost::Current().OpenInsideUrl(url); }

std::vector<MainScreenStatus> ProgramMainScreenHost::GetPlayerStatuses() {
    std::vector<MainScreenStatus> out;
    if (g_pLocalPlayer == nullptr) return out;
    for (const UserStateEntry& record : g_pLocalPlayer->m_Statuses) {
        MainScreenStatus status;
        status.id = record.m_wValue1;
        status.remainingMs = record.m_nValue8;
        // The record's full duration sits beside the remaining time.
        status.fullMs = record.m_nValue7;
        out.push_back(status);
    }
    return out;
}

bool ProgramMainScreenHost::FindStatusDefinition(uint16_t id, bool& shown, int32_t& icon) {
    // The protection object's status service comes first, and the single instance serves only
    // without it.
    ZRStatus* statuses = g_pProtection != nullptr ? &g_pProtection->m_status : ZRStatus::GetInstance();
    if (statuses == nullptr) return false;
    const auto config = statuses->m_mapConfigs.find(id);
    // A status counts as defined only when it has both a configuration and a text under the same
    // id. With one of them missing the result is false, and shown and icon are not written.
    if (config == statuses->m_mapConfigs.end() || statuses->m_mapTexts.count(id) == 0) return false;
    shown = config->second.m_bUiShow;
    icon = config->second.m_nIcon;
    return true;
}

bool ProgramMainScreenHost::DrawIcon(fairygui::GObject* row, int32_t icon) {
    ZRImage* image = GetIconImage(icon);
    cocos2d::Node* node = row != nullptr ? row->displayObject() : nullptr;
    // All inputs are checked before the old icon is removed, so a false from here leaves the row
    // as it was. A false from the sprite creation further down comes after the removal and leaves
    // the row without an icon.
    if (image == nullptr || image->m_texture == nullptr || node == nullptr) return false;
    // One icon per row: the previous one goes before the new one is drawn behind the content.
    constexpr int kIconTag = 0x51A7;
    node->removeChildByTag(kIconTag);
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
    if (sprite == nullptr) return false;
    image->m_lastUse = ZRRes::GetGameTick();
    // Puts the sprite's lower-left corner, not its centre, on the node's origin.
    sprite->setAnchorPoint(cocos2d::Vec2(0, 0));
    // Must be the same tag that the removal above looks for; otherwise each refresh of a row would
    // leave another sprite behind.
    sprite->setTag(kIconTag);
    node->addChild(sprite, -1);
    return true;
}

bool ProgramMainScreenHost::ShowPackageImage(fairygui::GObject* loader, const std::string& package, int32_t index) {
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    // The package is not requested at all without a loader to show it in. Every failed step passes
    // null on to the next, so the one check after these lines covers them all.
    ZRImagePkg* pkg = res != nullptr && loader != nullptr ? res->GetImagePkg(package, 1) : nullptr;
    ZRImage* image = pkg != nullptr ? pkg->GetImage(index) : nullptr;
    if (image == nullptr || image->m_texture == nullptr) return false;
    image->m_lastUse = ZRRes::GetGameTick();
    const cocos2d::Size size = image->m_texture->getContentSize();
    // The frame covers the whole texture: for a 64 by 32 image the rectangle runs from (0, 0) with
    // width 64 and height 32.
    loader->setSpriteFrameIcon(
        cocos2d::SpriteFrame::createWithTexture(image->m_texture, cocos2d::Rect(0, 0, size.width, size.height)));
    return true;
}

// The protocol service's automatic action: its route walk toward a far destination.
bool ProgramMainScreenHost::IsAutoActionOn() {
    ZRProtocol* protocol = HostProtocol();
    return protocol != nullptr && protocol->m_bRouteActive;
}

bool ProgramMainScreenHost::IsAutoHuntRunning() {
    return g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bHunting != 0;
}

bool ProgramMainScreenHost::IsHeroOut() { return g_pHeroInfo != nullptr && g_pHeroInfo->m_bHeroExists != 0; }

void ProgramMainScreenHost::GetJointCharge(int32_t& current, int32_t& needed) {
    current = g_nHeroEnergy;
    needed = g_nHeroEnergyMax;
}

int32_t ProgramMainScreenHost::GetJointAttackPercent(uint32_t now) {
    return static_cast<int32_t>(JointSkillChargePercent(now));
}

// Only a borderless window gives an offset, equal to the title bar height. In every other case, a
// missing service included, the answer is 0.
float ProgramMainScreenHost::GetScreenTopOffset() {
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    ZRBase* base = g_pEngine != nullptr ? g_pEngine->getBase() : nullptr;
    if (settings == nullptr || base == nullptr || !settings->GetLaunchParameters().borderless) return 0.0f;
    return static_cast<float>(base->m_nTitleBarHeight);
}

std::vector<int32_t> ProgramMainScreenHost::GetRecycleItems() {
    std::vector<int32_t> out;
    if (g_pProtection == nullptr) return out;
    // The collected entries pair an id with a switch, and only those switched on are kept. With 30
    // on, 10 on and 20 off, the sorted result is 10, 30.
    for (const auto& [id, on] : g_pProtection->m_bag.CollectRecycleIds())
        if (on) out.push_back(id);
    // Sorting makes the result independent of the order in which the ids were collected, so equal
    // selections give equal lists.
    std::sort(out.begin(), out.end());
    return out;
}

void ProgramMainScreenHost::SetBagRefreshMode(uint8_t mode) {
    if (ZRItem* items = ItemService()) items->m_byRefreshMode = mode;
}

void ProgramMainScreenHost::UseItem(int32_t slot, int32_t count, int32_t target) {
    if (ZRProtocol* protocol = HostProtocol()) protocol->UseItem(slot, count != 0, target);
}

int32_t ProgramMainScreenHost::GetSkillKeyEntry(int32_t index) {
    // The negative test must come before the cast to size_t below, where -1 would become a huge
    // index. Out-of-range indexes give 0, which a caller cannot tell from a stored 0.
    if (index < 0 || index >= static_cast<int32_t>(ZRSkillBtnSetting::s_anSkillKeys.size())) return 0;
    return ZRSkillBtnSetting::s_anSkillKeys[static_cast<size_t>(index)];
}

uint16_t ProgramMainScreenHost::GetQueuedSkillId() {
    ZRProtocol* protocol = HostProtocol();
    return protocol != nullptr ? protocol->m_nQueuedSkillId : 0;
}

void ProgramMainScreenHost::StopAutoPractice() {
    if (g_pProtection != nullptr) g_pProtection->m_settingsF12.SetAutoPractice(false, -1, true);
}

bool ProgramMainScreenHost::IsKind3Skill(int32_t id) {
    if (g_pProtection == nullptr) return false;
    const std::vector<int32_t>& kind3 = g_pProtection->m_skill.GetAllSkill(3);
    return std::find(kind3.begin(), kind3.end(), id) != kind3.end();
}

void ProgramMainScreenHost::SetSkill27Time(uint32_t now) {
    if (ZRProtocol* protocol = HostProtocol()) protocol->m_nSkill27Time = now;
}

void ProgramMainScreenHost::CancelApproachStep() { g_moveTargetX = -1; }

void ProgramMainScreenHost::RefillQuickSlot(int32_t slot, const std::string& templateName) {
    // Mind the order: the protection service takes the template name first and the slot second,
    // the reverse of this method.
    if (g_pProtection != nullptr) g_pProtection->RefillQuickBarSlot(templateName, slot);
}

void ProgramMainScreenHost::PopGuildSummon() {
    if (g_pProtection != nullptr) g_pProtection->m_guild.SummonGuildMember();
}

// The unlocked target stays unlocked: the actor service forgets the targets it
// would restore when their actors come back into view.
void ProgramMainScreenHost::ResetTargetLockCount() {
    ZRActor* actors = g_pEngine != nullptr ? g_pEngine->getActor() : nullptr;
    if (actors == nullptr) return;
    // Both ids are cleared together, the normal target and the magic one; leaving either would let
    // that target be restored when it comes back into view.
    actors->m_nLostTargetId = 0;
    actors->m_nLostMagicTargetId = 0;
}
