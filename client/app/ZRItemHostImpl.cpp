/*
 * Connects the item code to the layers above it by forwarding each request to whichever object can
 * answer it: the game scene, the main screen, the engine's protocol, logic and script objects, or
 * the gameplay containers. These are looked up again at the time of the call, since they come and
 * go during a run. Where one is missing, commands generally do nothing and queries give false,
 * zero or null. Questions to the user return at once and deliver their answer later through
 * callbacks held by the dialog. InstallItemHost registers the single host object, and
 * RemoveItemHost unregisters it before destroying it.
 */
#include "app/ZRItemHostImpl.h"
#include "core/ZREngineServices.h"

#include "app/ZRIO.h"
#include "app/ZRLogic.h"
#include "logic/ZRPlayer.h"

#include <algorithm>
#include <memory>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRBase.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "engine/CCLocal.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/Window.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "play/ZRProtocol.h"
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRRefine.h"
#include "logic/ZRStorage.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "play/ZRProtection.h"
#include "play/ZRSkillLists.h"
#include "res/ZRRes.h"
#include "scene/ZRScene_Game.h"
#include "script/EventToLua.h"
#include "script/ZRScript.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {
// May be null, so callers in this file test the result; it is fetched for each request and not
// stored.
UIMainModule* Main() { return UIMainModule::GetInstance(); }

// The cast gives null both for no scene and for a scene of another kind, so one null test in the
// callers covers the two cases.
ZRScene_Game* GameScene() {
    return g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
}

using zrsvc::Res;

cocos2d::Color4B Colour(ItemColour c) { return cocos2d::Color4B(c.r, c.g, c.b, c.a); }

// Index of gold in the player's m_Currencies, used by GetPlayerGold.
constexpr int32_t kGoldType = 2;

// Owns the host, while SetItemHost gets only a raw pointer; it therefore has to stay alive for as
// long as it is registered.
std::unique_ptr<ZRProgramItemHost> g_itemHost;
}  // namespace

// Outside the game scene the elapsed time stands in, so timing code still gets a running clock and
// not a constant zero.
uint32_t ZRProgramItemHost::GetFrameTime() {
    if (ZRScene_Game* scene = GameScene()) return scene->GetFrameTimeMs();
    return GetElapsedMs();
}

bool ZRProgramItemHost::HasLocalPlayer() { return g_pLocalPlayer != nullptr; }

// Writes x and y only when a player exists; on false they keep the caller's old values and must
// not be used as a position.
bool ZRProgramItemHost::GetPlayerCell(int32_t& x, int32_t& y) {
    if (g_pLocalPlayer == nullptr) return false;
    x = g_pLocalPlayer->m_nCellX;
    y = g_pLocalPlayer->m_nCellY;
    return true;
}

// Zero means either no gold or no player; HasLocalPlayer tells the two apart.
int64_t ZRProgramItemHost::GetPlayerGold() {
    return g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_Currencies[kGoldType] : 0;
}

// Rich text goes out as a found-notice and plain text as a show message with kNoticeMs. Without a
// game scene the text is dropped, not kept for later.
void ZRProgramItemHost::ShowNotice(const std::string& text, bool rich) {
    ZRScene_Game* scene = GameScene();
    if (scene == nullptr) return;
    if (rich)
        scene->ShowFoundNotice(text);
    else
        scene->AddShowMsg(-1, 1, text, 0, 0, ZRScene_Game::kNoticeMs, 0, 0, 0, 0, 0);
}

bool ZRProgramItemHost::HasMainModule() { return Main() != nullptr; }

// Points at the main screen's own m_movingItem, not at a copy. A caller that needs the item's data
// after ClearMovingItem, or after another item is picked up, has to copy it first.
const CGameItem* ZRProgramItemHost::GetCarriedItem() {
    UIMainModule* main = Main();
    return main != nullptr && main->m_movingItem.IsValid() ? &main->m_movingItem : nullptr;
}

void ZRProgramItemHost::ClearMovingItem() {
    if (UIMainModule* main = Main()) main->ClearMovingItem();
}

void ZRProgramItemHost::RestoreMovingItem() {
    // The main screen puts the item back where it came from and redraws it there.
    if (UIMainModule* main = Main()) main->RestoreMovingItem();
}

// Affects the icon alone: m_movingItem stays valid, so GetCarriedItem still reports the item while
// its icon is hidden.
void ZRProgramItemHost::SetCarriedIconVisible(bool visible) {
    UIMainModule* main = Main();
    if (main != nullptr && main->m_uiMovingItemButton != nullptr) main->m_uiMovingItemButton->setVisible(visible);
}

void ZRProgramItemHost::AddChatMessage(const std::string& text, ItemColour fore, ItemColour back) {
    if (UIMainModule* main = Main()) main->AddChatMessage(Colour(fore), Colour(back), false, nullptr, text, std::string());
}

// The pressed keys are cleared only after a box has really opened; if it could not, the main
// screen's key state stays as it was.
void ZRProgramItemHost::ShowOkBox(const std::string& text) {
    if (ZRDialog::ShowMessageBox(text, UIMessageBoxWnd::kTypeOk) == nullptr) return;
    if (UIMainModule* main = Main()) main->ClearPressedKeys();
}

// Returns before the user has answered. The input reaches onOk as unconverted text, so parsing and
// range checks are left to the caller. If no box opens, onOk is not called and the caller is not
// told.
void ZRProgramItemHost::AskNumber(const std::string& text, std::function<void(const std::string&)> onOk) {
    UIInputBoxWnd* box = ZRDialog::ShowNumberInputBox(text, std::string());
    if (box == nullptr) return;
    // The box stores a callback that reads its own text through the raw pointer, so it must run
    // while the box still exists. The test inside allows an empty onOk, which would otherwise
    // throw std::bad_function_call when invoked.
    box->SetCallback([box, onOk = std::move(onOk)] { if (onOk) onOk(box->GetInputText()); }, std::string());
}

void ZRProgramItemHost::DispatchBagUpdate(int32_t leftNum, const std::string& itemName, const std::string& strGuid) {
    // Handlers receive a single table and read it by these three key names, so renaming a key here
    // also means changing the scripts that use it.
    local table = local::makeObject();
    table.set("leftNum", local(leftNum));
    table.set("itemName", local(itemName));
    table.set("strGuid", local(strGuid));
    // Without a registered handler the bridge logs the event name.
    EventToLua::getInstance()->dispatchEvent("BAG_UPDATE", table);
}

void ZRProgramItemHost::TriggerUpdateCxx(const std::string& key) {
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerUpdateCxx(key);
}

void ZRProgramItemHost::OnRedPointDataChanged() {
    if (g_pProtection != nullptr) g_pProtection->m_redPoint.OnDataChanged();
}

void ZRProgramItemHost::PlaySoundById(int32_t id) {
    if (ZRRes* res = Res()) res->m_sound.PlaySoundById(id);
}

int32_t ZRProgramItemHost::GetStorageMaxPage() {
    return g_pProtection != nullptr ? g_pProtection->m_storage.GetStorageMaxPage() : 0;
}

CGameItem* ZRProgramItemHost::FindStallItem(uint64_t itemId) {
    return g_pProtection != nullptr ? g_pProtection->m_stall.FindItemById(itemId) : nullptr;
}

cocos2d::Label* ZRProgramItemHost::AcquireTextLabel() {
    ZRRes* res = Res();
    return res != nullptr ? res->AcquireTextLabel() : nullptr;
}

// Takes the pointer by reference so that the caller's variable can be cleared. Without the
// resource service there is nothing to hand the label to, and nulling the pointer at least keeps
// the caller from using it again.
void ZRProgramItemHost::ReleaseTextLabel(cocos2d::Label*& label) {
    if (ZRRes* res = Res())
        res->ReleaseTextLabel(label);
    else
        label = nullptr;
}

// Keeps a copy of the item, so the original may disappear after the call. There is room for one
// pending refill: a second removal before the first is served replaces item, slot and time
// together.
void ZRProgramItemHost::RecordRemovedQuickBarItem(const CGameItem& item, uint8_t slot, uint32_t until) {
    // The main screen's frame refills the slot once the time has come.
    UIMainModule* main = Main();
    if (main == nullptr) return;
    main->m_refillItem.CopyFrom(&item);
    main->m_refillSlot = slot;
    main->m_refillTime = until;
}

void ZRProgramItemHost::CallLuaFunctionNoArgs(const std::string& name) { ZRScript::callLuaFunctionNoArgs(name); }

void ZRProgramItemHost::CallLuaFunctionWithString(const std::string& name, const std::string& text) {
    ZRScript::callLuaFunction(name, text);
}

// ---- quests ----

void ZRProgramItemHost::ProcessLocalCommand(const std::string& text) {
    // The conditional turns a missing engine and a missing protocol into the same null, so one
    // test covers both. The other methods that go through the engine use the same form.
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr) protocol->ProcessMoveToLink(text);
}

bool ZRProgramItemHost::IsHunting() { return g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bHunting != 0; }

void ZRProgramItemHost::SetHunting(bool on, bool notifyServer, const std::string& reason) {
    if (g_pProtection != nullptr) g_pProtection->m_autoHunt.SetHunting(on, notifyServer, reason);
}

void ZRProgramItemHost::CloseAllScriptDlg() {
    if (UIMainModule* main = Main()) main->CloseAllScriptDlg();
}

bool ZRProgramItemHost::ShowGuideMaskWindow() {
    UIMainModule* main = Main();
    fairygui::Window* mask = main != nullptr ? main->UIGet_GuideMask() : nullptr;
    if (mask == nullptr) return false;
    // Only x is forced, to 80 units left of the parent's origin; y keeps its current value.
    mask->setPosition(-80.0f, mask->getY());
    // Shows or hides depending on the window's present state, so the true returned below means
    // that the window exists, not that it is now visible.
    mask->toggleShow();
    return true;
}

// The leading :: selects the free function of the same name; without it the call would resolve to
// this method and recurse without end.
void ZRProgramItemHost::SendHeroWearItem(uint8_t slot, const CGameItem& item) { ::SendHeroWearItem(slot, item); }

void ZRProgramItemHost::RebuildAutoSkills() {
    if (g_pProtection != nullptr) g_pProtection->m_settingsF12.AutoUseSkillInit();
}

bool ZRProgramItemHost::IsAmuletCheckOn() {
    ZRLogic* logic = g_pEngine != nullptr ? g_pEngine->getLogic() : nullptr;
    return logic != nullptr && logic->m_bCheckAmulet != 0;
}

// Not null for either choice, since both lists are globals. The caller gets a live view and not a
// snapshot, so iterators must not be held across a change to the list.
const std::vector<MagicInfo*>* ZRProgramItemHost::GetSkillList(bool hero) {
    return hero ? &g_HeroSkillLists.skills : &g_PlayerSkillLists.skills;
}

void ZRProgramItemHost::SetSkillKeyCapture(bool on) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->m_bSkillKeyEdit = on;
}

void ZRProgramItemHost::BindSkillTip(fairygui::GObject* icon, int32_t entry) { UIMainModule::BindSkillTip(icon, entry); }

fairygui::Window* ZRProgramItemHost::ShowBlockWindow(const std::string& name, int32_t mode, const std::string& text) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    return blocks != nullptr ? blocks->ShowWindow(name, mode, text) : nullptr;
}

// Passes through ShowBlockWindow, so a missing block manager makes this a silent no-op.
void ZRProgramItemHost::OpenBagWindow() { ShowBlockWindow("背包", 1, std::string()); }

// True means that the password box is open, not that a password was given; onOk gets the text
// later. After false, onOk will never be called.
bool ZRProgramItemHost::AskStoragePassword(std::function<void(const std::string&)> onOk) {
    // Done before the checks below, so an input box that was already open is closed even when this
    // call then returns false.
    UIInputBoxWnd::CloseCurrent();
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return false;
    UIInputBoxWnd* box = ZRDialog::ShowInputBox("请输入仓库密码", 0, std::string());
    if (box == nullptr) return false;
    if (UIMainModule* main = Main()) main->ClearPressedKeys();
    box->SetCallback([box, onOk = std::move(onOk)] { if (onOk) onOk(box->GetInputText()); }, std::string());
    return true;
}

// ---- equipment, hero bag, new-item, refine and upgrade windows ----

void ZRProgramItemHost::OfferNewItem(const CGameItem& item) {
    if (g_pProtection != nullptr) g_pProtection->m_newItem.AddNewItem(&item);
}

void ZRProgramItemHost::RefreshHeroBagWindow() {
    if (g_pProtection != nullptr) g_pProtection->m_heroBag.RefreshItems();
}

void ZRProgramItemHost::RefreshRefineWindow() {
    if (g_pProtection != nullptr) g_pProtection->m_refine.UpdateItems();
}

void ZRProgramItemHost::ClearRefineCells() {
    if (g_pProtection != nullptr) g_pProtection->m_refine.UpdateItems();
}

// The window may exist and be hidden, so finding it is not enough; it must also be showing.
bool ZRProgramItemHost::IsHeroBagOpen() {
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* window = blocks != nullptr ? blocks->GetWindow("英雄背包") : nullptr;
    return window != nullptr && window->isShowing();
}

// Type and cell are the two window values of the box the item was taken from; an item from a
// script dialog's box, for example, has type 25, which GetCarriedScriptBox tests for. False does
// not prove that nothing is carried: a valid item without a source box gives false too, and both
// outputs stay untouched.
bool ZRProgramItemHost::GetCarriedSource(int32_t& type, int32_t& cell) {
    UIMainModule* main = Main();
    if (main == nullptr || !main->m_movingItem.IsValid() || main->m_uiMovingItemBox == nullptr) return false;
    type = main->m_uiMovingItemBox->m_nWindowValue1;
    cell = main->m_uiMovingItemBox->m_nWindowValue2;
    return true;
}

void ZRProgramItemHost::SetMovingItem(const CGameItem& item, int32_t type, int32_t cell) {
    if (UIMainModule* main = Main()) main->SetMovingItem(item, type, cell);
}

void ZRProgramItemHost::SetMovingItemAt(const CGameItem& item, int32_t type, int32_t cell, float x, float y) {
    // A local, so the address passed on is good only for the duration of the call.
    const cocos2d::Vec2 position(x, y);
    if (UIMainModule* main = Main()) main->SetMovingItem(item, type, cell, &position);
}

bool ZRProgramItemHost::IsSplitMode() {
    UIMainModule* main = Main();
    return main != nullptr && main->m_bShiftDown;
}

void ZRProgramItemHost::OpenSplitDialog(const CGameItem& item, bool hero) {
    if (UIMainModule* main = Main()) main->SplitItem(&item, hero);
}

// A missing protocol and a zero result from UseItem both come back as false, so the caller cannot
// tell "not possible now" from "refused".
bool ZRProgramItemHost::UseBagItem(int32_t index, int32_t slot) {
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    return protocol != nullptr && protocol->UseItem(index, true, slot) != 0;
}

// The record is handed over by non-const address, so the protocol can change the caller's own
// skill record and not just read it.
bool ZRProgramItemHost::UseSkill(uint32_t time, int32_t x, int32_t y, MagicInfo& record, bool pointFlag, bool flag) {
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    return protocol != nullptr && protocol->UseSkill(time, x, y, &record, pointFlag, flag);
}

void ZRProgramItemHost::HeroUseItem(int32_t index) {
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr) protocol->HeroUseItem(index);
}

// Visibility plays no part: a hidden window counts as long as it is found. IsBlockWindowShowing is
// the stricter test.
bool ZRProgramItemHost::HasBlockWindow(const std::string& name) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    return blocks != nullptr && blocks->GetWindow(name) != nullptr;
}

bool ZRProgramItemHost::IsBlockWindowShowing(const std::string& name) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* window = blocks != nullptr ? blocks->GetWindow(name) : nullptr;
    return window != nullptr && window->isShowing();
}

void ZRProgramItemHost::SetBlockWindowTitle(const std::string& name, const std::string& text) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* window = blocks != nullptr ? blocks->GetWindow(name) : nullptr;
    // A window can exist without a content pane, which is where the text goes; in that case the
    // title is dropped, not remembered for later.
    if (window != nullptr && window->getContentPane() != nullptr) window->getContentPane()->setText(text);
}

bool ZRProgramItemHost::HasSkillNamed(const std::string& name) {
    return g_pProtection != nullptr && g_pProtection->m_skill.FindSkillByName(name) != nullptr;
}

uint32_t ZRProgramItemHost::GetUpgradeAllowedTime() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr ? scene->m_nUpgradeAllowedTime : 0;
}

// Tells a stored time of zero from a missing game scene, which GetUpgradeAllowedTime reports
// alike.
bool ZRProgramItemHost::HasUpgradeClock() { return GameScene() != nullptr; }

// The time is a field of the game scene, so it goes when that scene goes, and setting it outside
// the game has no effect.
void ZRProgramItemHost::SetUpgradeAllowedTime(uint32_t time) {
    if (ZRScene_Game* scene = GameScene()) scene->m_nUpgradeAllowedTime = time;
}

void ZRProgramItemHost::AskConfirm(const std::string& text, std::function<void()> onOk,
                                   std::function<void()> onCancel) {
    UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(text, UIMessageBoxWnd::kTypeOkCancel);
    // Neither callback runs if the box could not be opened, so callers must not rely on onCancel
    // to undo what they did before asking.
    if (box == nullptr) return;
    box->m_okCallback = std::move(onOk);
    box->m_cancelCallback = std::move(onCancel);
    if (UIMainModule* main = Main()) main->ClearPressedKeys();
}

void ZRProgramItemHost::AskNumberOrCancel(const std::string& text, std::function<void(const std::string&)> onOk,
                                          std::function<void()> onCancel) {
    UIInputBoxWnd* box = ZRDialog::ShowNumberInputBox(text, std::string());
    if (box == nullptr) return;
    box->SetCallback([box, onOk = std::move(onOk)] { if (onOk) onOk(box->GetInputText()); }, std::string());
    // The callback set above covers confirmation only; cancelling has its own field in the box,
    // and leaving that out would make this the same as AskNumber.
    box->m_cancelCallback = std::move(onCancel);
}

void ZRProgramItemHost::SetBlockObjectsText(const std::string& name, const std::string& text) {
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->SetBlockAllObjValue(name, text);
}

bool ZRProgramItemHost::OnQuickBarClick(int32_t index, bool doubleClick) {
    UIMainModule* main = Main();
    return main != nullptr && main->onQuickBarClick(index, doubleClick);
}

void ZRProgramItemHost::SendBagRefresh(uint8_t mode) {
    if (UIMainModule* main = Main()) main->sendBagRefresh(mode);
}

bool ZRProgramItemHost::IsPlayerVending() { return IsVending(g_pLocalPlayer); }

// The pair the scene's own click processing sets (hide flag and its flags).
void ZRProgramItemHost::SetSceneMouseState(int32_t first, int32_t second) {
    if (ZRScene_Game* scene = GameScene()) {
        // Narrowed to one byte, so only the low eight bits arrive: 1 stays 1, but 256 would become
        // 0.
        scene->m_bNeedHide = static_cast<uint8_t>(first);
        scene->m_nNeedHideFlags = second;
    }
}

// The server configuration's switch: dropping from the bag or hero bag asks first.
bool ZRProgramItemHost::IsDropCountOn() { return g_bDropConfirm; }

// The engine's last mouse position in window pixels from the top left, as the
// toolkit places the carried item (the map's own pointer counts y upwards).
void ZRProgramItemHost::GetMousePosition(float& x, float& y) {
    x = g_fLastMouseX;
    y = g_fLastMouseY;
}

void InstallItemHost() {
    // A repeated call keeps the existing object, so its pet animation state and pointers to it
    // stay valid; only the registration is renewed.
    if (!g_itemHost) g_itemHost = std::make_unique<ZRProgramItemHost>();
    SetItemHost(g_itemHost.get());
    // The merchant file of a role is named by the role's option-file key.
    ZRPlayer::s_merchantFileKey = [] {
        // The hub is looked up on every call and not captured, because the name is filled in only
        // when a character enters the game. With no hub the key is empty.
        ZRIO* io = ZRIO::GetInstance();
        return io != nullptr ? io->m_strPlayerFileName : std::string();
    };
}

void RemoveItemHost() {
    // Unregisters only its own host, so one installed by other code stays in place. This has to
    // come before the reset below, or the item code would be left with a pointer to a destroyed
    // object. The merchant key function stays set; it captures nothing and so does not depend on
    // the host.
    if (InstalledItemHost() == g_itemHost.get()) SetItemHost(nullptr);
    g_itemHost.reset();
}

void ZRProgramItemHost::MoveItemToScriptDlg(int32_t bagIndex) {
    if (ZRScript* script = g_pEngine != nullptr ? g_pEngine->getScript() : nullptr) script->MoveItemToScriptDlg(bagIndex);
}

bool ZRProgramItemHost::IsScriptDlgItemBoxUseful(int64_t dialogId, const std::string& box) {
    UIMainModule* main = UIMainModule::GetInstance();
    // Ids are signed in the host's interface and unsigned in the lookup. The conversion wraps
    // modulo 2^64, so distinct ids stay distinct: -1, for example, looks up 18446744073709551615.
    UIScriptDlgWnd* dialog = main != nullptr ? main->FindScriptDlg(static_cast<uint64_t>(dialogId)) : nullptr;
    return dialog != nullptr && dialog->IsItemBoxUseful(box);
}

// ---- the bag, warehouse, shop, upgrade and refine windows of the main screen ----

bool ZRProgramItemHost::HasBagView() {
    UIMainModule* main = Main();
    // Asks whether the bag window can be had at all, visible or not; IsBagShow answers for its
    // being open.
    return main != nullptr && main->UIGet_MyMultiBag() != nullptr;
}

bool ZRProgramItemHost::IsBagShow() {
    UIMainModule* main = Main();
    return main != nullptr && main->IsBagShow();
}

void ZRProgramItemHost::RefreshBagWindow() {
    if (UIMainModule* main = Main()) main->refreshUI_Bag();
}

bool ZRProgramItemHost::GetBagWindowX(float& x) {
    UIMainModule* main = Main();
    fairygui::Window* bag = main != nullptr ? main->UIGet_MyMultiBag() : nullptr;
    // On this path x is not written, so the caller must check the result before using it.
    if (bag == nullptr) return false;
    x = bag->getX();
    return true;
}

int32_t ZRProgramItemHost::GetWindowFrameTop() { return GetScreenTopOffset(); }

void ZRProgramItemHost::PlaceBagWindow(int32_t x, int32_t y) {
    if (UIMainModule* main = Main()) main->SetBagPos(x, y);
}

// Comes from a static function, so unlike GetStorageMaxPage it does not depend on g_pProtection.
int32_t ZRProgramItemHost::GetStorageCurrentPage() { return ZRStorage::GetCurrentPage(); }

bool ZRProgramItemHost::IsStorageShowing() {
    UIMainModule* main = Main();
    fairygui::Window* storage = main != nullptr ? main->UIGet_MyStorage() : nullptr;
    return storage != nullptr && storage->isShowing();
}

// False also covers missing gameplay containers, so it does not by itself prove that the page has
// room.
bool ZRProgramItemHost::IsCurStoragePageFull() {
    return g_pProtection != nullptr && g_pProtection->m_storage.IsCurPageStorageIsFull();
}

bool ZRProgramItemHost::IsShopSellMode() { return g_pProtection != nullptr && g_pProtection->m_shop.GetSellState(); }

bool ZRProgramItemHost::ShowRefineWindow() {
    UIMainModule* main = Main();
    fairygui::Window* refine = main != nullptr ? main->UIGet_Refine() : nullptr;
    if (refine == nullptr) return false;
    refine->show();
    return true;
}

// Only obtains the window; making it visible is left to ShowUpgradeWindow.
bool ZRProgramItemHost::EnsureUpgradeWindow() {
    UIMainModule* main = Main();
    return main != nullptr && main->UIGet_UpgradeEquip() != nullptr;
}

void ZRProgramItemHost::ShowUpgradeWindow() {
    UIMainModule* main = Main();
    if (fairygui::Window* upgrade = main != nullptr ? main->UIGet_UpgradeEquip() : nullptr) upgrade->show();
}

bool ZRProgramItemHost::PutScriptDlgBoxItem(int64_t owner, const std::string& box, const CGameItem& item) {
    UIMainModule* main = Main();
    UIScriptDlgWnd* dialog = main != nullptr ? main->FindScriptDlg(static_cast<uint64_t>(owner)) : nullptr;
    // The dialog may have closed since the item was taken from it. False then tells the caller
    // that the item was not put back, while true says only that the dialog was found.
    if (dialog == nullptr) return false;
    // The box's next right click is passed over, as for any completed request.
    dialog->SetItemBoxItem(box, &item, true);
    return true;
}

// Yields the dialog id and box name that PutScriptDlgBoxItem needs to return the item to its
// place.
bool ZRProgramItemHost::GetCarriedScriptBox(int64_t& dialogId, std::string& box) {
    constexpr int32_t kScriptDlgBoxSource = 25;
    UIMainModule* main = Main();
    if (main == nullptr || !main->m_movingItem.IsValid() || main->m_uiMovingItemBox == nullptr) return false;
    const UIItemComp& carried = *main->m_uiMovingItemBox;
    // Both outputs are written only past this test, because the owner and name are read as a
    // dialog and its box only for source type 25; items from other sources end here.
    if (carried.m_nWindowValue1 != kScriptDlgBoxSource) return false;
    dialogId = static_cast<int64_t>(carried.m_nOwnerId);
    box = carried.m_strName;
    return true;
}

bool ZRProgramItemHost::IsAuxiliaryTipName(const std::string& name) {
    // The hunt record's item names (the scripts' tip list 1) are the drops announced.
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    // An empty name is refused before the search, since an empty entry in the list would otherwise
    // match it.
    if (settings == nullptr || name.empty()) return false;
    const std::vector<std::string>& names = settings->m_hangUp.tips_item;
    // Compares whole names exactly: with "Sword" in the list, "Sword+1" is not found.
    return std::find(names.begin(), names.end(), name) != names.end();
}

void ZRProgramItemHost::DispatchUiEvent(const std::string& name, int32_t value) {
    // The toolkit's UI-event dispatch on the main screen's root (it delivers
    // nothing to scripts in this build, as the bag's own money event does).
    UIMainModule* main = Main();
    // Without a main screen or its root the event is lost, not queued.
    if (fairygui::GComponent* root = main != nullptr ? main->GetRoot() : nullptr) root->DispatchUiLuaEvent(name, local(value));
}
