/*
 * Carries out what the Lua scripts ask of the running client: drawing on the main screen, handling
 * dialogs and markers, reading player facts, sending messages and switching auto-hunt. The methods
 * fetch the main screen, game scene, map, bag or g_pProtection at the moment of the call and keep
 * no pointer to them, so a call made before login or during a scene change ends in false, null, an
 * empty value or no action. Script dialogs leave the host as plain cocos2d::Ref pointers from the
 * two finders and come back to the ScriptDlg methods, which cast them to UIScriptDlgWnd again. The
 * object's own state in use here is the RPC state and handler reference in m_io.
 */
#include "app/ZRScriptHostImpl.h"
#include "app/ZRAutoPlayHost.h"

#include "logic/ZRItem.h"
#include "core/ZREngineServices.h"

#include <lua.hpp>

#include "app/LuaRpc.h"
#include "app/ZRAutoPlayHost.h"
#include "app/ZRIO.h"
#include "core/ZREngine.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "logic/ZRAttack.h"
#include "play/ZRProtocol.h"
#include "ui/ZRDialog.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"
#include "engine/CCSpriteFrame.h"
#include "fairygui/GGraph.h"
#include "logic/ItemRequests.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRPlayer.h"
#include "play/ZRProtocol.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRAvatar.h"
#include "world/ZRFigureLook.h"
#include "world/ZRHeroInfo.h"
#include "engine/CCLog.h"
#include "fairygui/GButton.h"
#include "fairygui/Window.h"
#include "logic/ItemRequests.h"
#include "logic/ZRHero.h"
#include "play/HotkeyActions.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "world/ZRWorldHost.h"

void ZRScriptHostImpl::StoreRpcState(lua_State* L) { m_io.m_pRpcState = L; }

// A stored value of -1 means no handler yet, so there is nothing to release. The old registry slot
// is freed before the number is overwritten, because that number is the key to the slot: once
// lost, the old Lua function would stay referenced in the registry.
void ZRScriptHostImpl::StoreRpcHandlerRef(lua_State* L, int ref) {
    // A restart of the script system replaces the reference of the previous run.
    if (m_io.m_nRpcHandlerRef != -1 && L != nullptr) luaL_unref(L, LUA_REGISTRYINDEX, m_io.m_nRpcHandlerRef);
    m_io.m_nRpcHandlerRef = ref;
}

// Hands out the address of the C function, so the script side can register it in Lua without
// knowing SendRpc itself.
lua_CFunction ZRScriptHostImpl::RpcSendFunction() { return &SendRpc; }

// Script lines reach the main screen's chat board unmasked, without items or sender.
bool ZRScriptHostImpl::AddChatMessage(const std::string& text, const uint8_t* first, const uint8_t* second) {
    UIMainModule* main = UIMainModule::GetInstance();
    // False tells the script that the line was dropped; nothing is queued for a main screen that
    // opens later.
    if (main == nullptr) return false;
    // Both colour arrays must hold at least four bytes, in the order red, green, blue, alpha.
    main->AddChatMessage(cocos2d::Color4B(first[0], first[1], first[2], first[3]),
                         cocos2d::Color4B(second[0], second[1], second[2], second[3]), false, nullptr, text, "");
    return true;
}

// This tests for some scene object, not for its type. Methods that cast to ZRScene_Game can
// therefore still find no game scene after this returned true.
bool ZRScriptHostImpl::HasGameScene() { return g_pEngine != nullptr && g_pEngine->getGameScene() != nullptr; }

// The values pass unchanged: a duration, then the cycles and two strengths.
void ZRScriptHostImpl::StartScreenVibration(uint32_t a, uint32_t b, int32_t c, int32_t d) {
    // A dynamic_cast of a null or different scene yields null, so outside the game scene the
    // request falls through the next two tests and is dropped.
    auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
    ZRMapLayer* layer = scene != nullptr ? scene->GetMapLayer() : nullptr;
    if (layer != nullptr) layer->StartVibration(a, static_cast<int32_t>(b), c, d);
}

// The list goes to the item service at once. If that service does not exist yet the codes are
// lost, so the script has to send them again later.
void ZRScriptHostImpl::SetRedPointBanAttr(const std::vector<int32_t>& codes) {
    if (ZRItem* items = ZRItem::GetInstance()) items->SetRedPointBanAttr(codes);
}

void ZRScriptHostImpl::ClearPressedKeys() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearPressedKeys();
}

// Script dialogs are registered on the main screen; none without one.
cocos2d::Ref* ZRScriptHostImpl::FindScriptDlgById(uint64_t id) {
    // The window is returned as its base class, which keeps the script API free of UIScriptDlgWnd.
    // The result can be passed straight to the ScriptDlg methods further down.
    UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr ? main->FindScriptDlg(id) : nullptr;
}

namespace {
using zrsvc::MapService;
}  // namespace

// A marker is filed under the map name together with its id, and DeleteMapMarker needs the same
// pair to remove it. Only the presence of the map service is tested, not whether a map is loaded,
// so the name given need not be that of the current map.
void ZRScriptHostImpl::AddMapMarker(const std::string& map, int32_t id, int32_t x, int32_t y, const std::string& name,
                                    uint8_t colour, int32_t icon, float iconScale, uint32_t value) {
    if (ZRMap* service = MapService())
        service->GetMarkers().AddScriptMarker(map, id, x, y, name, colour, icon, iconScale, value);
}

void ZRScriptHostImpl::DeleteMapMarker(const std::string& map, int32_t id) {
    if (ZRMap* service = MapService()) service->GetMarkers().Delete(map, id);
}

// The cursor belongs to the main screen and the shop states to g_pProtection. The two are tested
// apart, so a missing main screen does not leave the sell or buy state switched on.
void ZRScriptHostImpl::ResetCursorAndShopStates() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->m_customCursor.SetActive(0, -1);
    if (g_pProtection != nullptr) {
        g_pProtection->m_shop.SetSellState(false);
        g_pProtection->m_shop.SetBuyState(false);
    }
}

void ZRScriptHostImpl::ReturnToRoleSelection() { LeaveForRoleSelection(); }

// ---- bag, item tips, looks and the own character ----

namespace {
// Null has two causes here: there is no local player, or the local actor is not a
// ZRATHuman_Player. Callers that need to tell them apart must test g_pLocalPlayer themselves.
ZRATHuman_Player* ScriptHostPlayer() { return dynamic_cast<ZRATHuman_Player*>(g_pLocalPlayer); }
ZRScene_Game* ScriptHostGameScene() {
    return g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
}
}  // namespace

// Fills the record in two steps: the facts any actor has, then the three that need a human player.
// Without a local player it returns false and leaves the record untouched.
bool ZRScriptHostImpl::GetOwnPlayer(ZRScriptOwnPlayer& out) {
    ZRActorObject* actor = g_pLocalPlayer;
    if (actor == nullptr) return false;
    out.name = actor->m_strName;
    out.guid = actor->m_nObjectId;
    // Slots 1 to 10 are copied under the same index, so both arrays need at least 11 entries;
    // money[0] is not written.
    for (int i = 1; i <= 10; ++i) out.money[i] = actor->m_Currencies[i];
    out.job = actor->m_nJob;
    out.gender = actor->m_nSex;
    out.level = actor->m_Ability.m_nLevel;
    out.dead = actor->m_bDead;
    out.title = actor->m_nCurTitle;
    out.cellX = actor->m_nCellX;
    out.cellY = actor->m_nCellY;
    out.looks = FigureLookBase(actor->m_Feature);
    // If the cast fails, the VIP level and both guild texts keep what the caller had in them, and
    // the result is still true. Callers should start from a fresh record.
    if (ZRATHuman_Player* human = ScriptHostPlayer()) {
        out.vipLevel = human->m_byVipLevel;
        out.guildName = human->m_strGuildName;
        out.guildRank = human->m_strGuildExtra;
    }
    return true;
}

void ZRScriptHostImpl::SetOwnVipLevel(uint8_t level) {
    if (ZRATHuman_Player* human = ScriptHostPlayer()) human->m_byVipLevel = level;
}

// Copies from the global record of the viewed player, not from an actor in the scene. The result
// is true in every case, so it does not prove that anyone has been viewed; the fields are whatever
// the record holds at that moment.
bool ZRScriptHostImpl::GetOtherPlayer(ZRScriptCharFacts& out) {
    out.name = g_ViewedPlayer.m_strName;
    out.gender = g_ViewedPlayer.m_feature.m_byValue10;
    out.guildName = g_ViewedPlayer.m_strGuildName;
    out.guildRank = g_ViewedPlayer.m_strGuildRank;
    return true;
}

// The name has to be fetched first, since that call brings the hero record up to date for the
// existence test and the gender that follow. As a result, out.name has already been overwritten
// when the method returns false for a missing hero.
bool ZRScriptHostImpl::GetHero(ZRScriptCharFacts& out) {
    if (g_pProtection == nullptr) return false;
    ZRPlayer& player = g_pProtection->m_player;
    out.name = player.GetMyHeroName();  // refreshes the hero record
    if (!player.IsMyHeroExist()) return false;
    out.gender = player.GetMyHeroGender();
    return true;
}

void ZRScriptHostImpl::GetEnergy(int32_t& current, int32_t& maximum) {
    current = g_nHeroEnergy;
    maximum = g_nHeroEnergyMax;
}

// The choice goes out as player setting number 0, with 1 for shown and 0 for hidden.
void ZRScriptHostImpl::SendShowFashion(bool show) { SendPlayerConfig(0, show ? 1 : 0); }

bool ZRScriptHostImpl::IsHunting() { return g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bHunting != 0; }

void ZRScriptHostImpl::SetHunting(bool on) {
    if (g_pProtection != nullptr) g_pProtection->m_autoHunt.SetHunting(on, true, std::string());
}

void ZRScriptHostImpl::SetHuntNeedContinue(uint32_t now) {
    if (g_pProtection != nullptr) g_pProtection->m_autoHunt.SetNeedContinue(now);
}

// False covers both a missing protocol object and a link that the protocol did not take.
bool ZRScriptHostImpl::ProcessMoveToLink(const std::string& link) {
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    return protocol != nullptr && protocol->ProcessMoveToLink(link);
}

// The map object can exist before a map is loaded, so both are tested; an empty string means no
// current map.
std::string ZRScriptHostImpl::CurrentMapName() {
    ZRMap* map = MapService();
    return map != nullptr && map->IsLoaded() ? map->GetMapName() : std::string();
}

// Turns the cell into a pixel point, lets the scene pick the actor there and sends a click if that
// actor is an NPC. True means an actor was found, not that a click was sent: a monster, or an NPC
// clicked again too soon, gives true as well.
bool ZRScriptHostImpl::ClickActorOnCell(int32_t x, int32_t y, uint32_t now) {
    ZRScene_Game* scene = ScriptHostGameScene();
    ZRMap* map = MapService();
    const bool loaded = map != nullptr && map->IsLoaded();
    // Cells are 48 x 32 pixels, y counted from the bottom of the map.
    const float px = loaded ? static_cast<float>(int64_t(x) * 48) : 0.0f;
    // With a map 100 cells high, cell (10, 20) becomes x = 10 * 48 = 480 and y = (100 - 20 - 1) *
    // 32 = 2528, while the last row, 99, lands on y = 0. The 64-bit arithmetic keeps large script
    // values from overflowing before the conversion to float.
    const float py = loaded ? static_cast<float>((int64_t(map->GetHeight()) - y - 1) * 32) : 0.0f;
    // Nothing while a map change is under way (the scene's two map-switch flags).
    if (scene == nullptr || g_bMapClearing || g_bMapSwitchWait || !loaded || scene->GetMapLayer() == nullptr ||
        scene->GetMapLayer()->m_bReady == 0)
        return false;
    ZRActorObject* actor = scene->GetActorPickup(px, py, true, false);
    // This comes before the null test, so it also runs when the cell is empty and then receives a
    // null actor.
    SendQueryAfterImage(now, actor);
    if (actor == nullptr) return false;
    // Without an attack object there is no click gap to respect, and the NPC click goes ahead on
    // TakesClicks alone.
    ZRAttack* attack = ZRProtocol::CurrentAttack();
    // The scene's click gap is taken either way; an NPC with its no-click value sends nothing.
    if (actor->GetRace() == ZRActorObject::kRaceNpc && (attack == nullptr || attack->TakeNpcClick(now)) &&
        actor->TakesClicks())
        SendClickNpc(actor->m_nObjectId);
    return true;
}

// The type picks the container: 3 the worn items, 0 the bag, 19 the shop goods, 25 the items shown
// in script dialogs. Another type, or an id missing from its container, leads to the pending item
// requests. The result points into live storage rather than to a copy, so use it at once and do
// not keep it across changes to that container.
const CGameItem* ZRScriptHostImpl::FindContainerItem(uint64_t id, int32_t type) {
    const CGameItem* found = nullptr;
    if (type == 3) {
        // Entries with a negative template index are passed over even if their id matches. The
        // loop runs to the end, so with a duplicate id the last entry wins, unlike the shop goods,
        // where the first one does.
        for (const CGameItem& item : g_EquipItems)
            if (item.m_nTemplateIndex >= 0 && item.m_data.m_nGuid == id) found = &item;
    } else if (type == 0) {
        if (ZRBag* bag = ZRBag::GetInstance()) found = bag->FindItemById(id);
    } else if (type == 19) {
        if (g_pProtection != nullptr)
            for (const CGameItem& item : g_pProtection->m_shop.m_goods)
                if (item.m_data.m_nGuid == id) {
                    found = &item;
                    break;
                }
    } else if (type == 25) {
        if (UIMainModule* main = UIMainModule::GetInstance())
            for (const auto& [dialogId, windows] : main->ScriptDlgs()) {
                // One break could not leave all three nested loops, so the null test on found is
                // what keeps the first match. The saved item pointers are read without a test and
                // must not be null.
                for (const UIScriptDlgWnd* window : windows)
                    for (const auto& [name, item] : window->m_mapSavedShowItems)
                        if (found == nullptr && item->m_data.m_nGuid == id) found = item.get();
            }
    }
    if (found != nullptr) return found;
    // Nothing was found in the container, so an item that the client has asked for separately may
    // still answer the id.
    ZRItem* items = ZRItem::GetInstance();
    const tagItemRequest* request = items != nullptr ? items->FindItemRequest(id, 0) : nullptr;
    return request != nullptr ? &request->m_item : nullptr;
}

// The extra text stays unshown: the tip window has no place for it.
void ZRScriptHostImpl::ShowItemTips(const CGameItem& item, int32_t source, const std::string&, bool) {
    if (ZRItem* items = ZRItem::GetInstance()) items->ShowComparedItemTips(item, source);
}

void ZRScriptHostImpl::ShowPopItem(const std::string& text, int32_t source) {
    ZRItem* items = ZRItem::GetInstance();
    if (items == nullptr) return;
    // The tip on display is taken down first, so the text is laid out afresh and not on top of an
    // older tip.
    items->HideItemTips();
    items->LayoutTipPanels(text, nullptr, nullptr, source, -1.0f, -1.0f);
}

cocos2d::SpriteFrame* ZRScriptHostImpl::DefaultTitleIcon() {
    return g_pProtection != nullptr ? g_pProtection->m_title.GetDefaultIcon() : nullptr;
}

void ZRScriptHostImpl::DrawAvatar(uint32_t now, cocos2d::Node* node, int32_t looks, int32_t sex, const CGameItem* items,
                                  size_t count, bool fashion, int32_t extra) {
    ZRAvatar::DrawAvatar(now, node, looks, sex, items, count, fashion, extra);
}

bool ZRScriptHostImpl::DrawAvatarPart(uint32_t now, cocos2d::Node* node, int32_t sex, const CGameItem& item,
                                      int32_t slot) {
    return ZRAvatar::DrawAvatarPart(now, node, sex, item, slot);
}

namespace {
// Shared lookup of the three fashion methods below. They return false when it finds no dialog,
// which is the one failure they report; what the window does with the item text or slot is not
// passed back.
UIScriptDlgWnd* ScriptHostDialogNamed(const std::string& name) {
    UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr ? main->FindScriptDlgByName(name) : nullptr;
}
}  // namespace

bool ZRScriptHostImpl::AddScriptDlgFashion(const std::string& dialog, fairygui::GGraph* graph, const std::string& item,
                                           int32_t value, bool flag) {
    UIScriptDlgWnd* window = ScriptHostDialogNamed(dialog);
    if (window == nullptr) return false;
    window->AddFashion(graph, item, value, flag);
    return true;
}

bool ZRScriptHostImpl::SetScriptDlgFashionNode(const std::string& dialog, fairygui::GGraph* graph) {
    UIScriptDlgWnd* window = ScriptHostDialogNamed(dialog);
    if (window == nullptr) return false;
    // The worn items are copied only the first time; later calls keep the changes.
    if (!window->m_bDrawFashion) window->InitFashion();
    window->SetPlayerPreview(graph);
    return true;
}

bool ZRScriptHostImpl::ChangeScriptDlgFashion(const std::string& dialog, const std::string& item, int32_t slot) {
    UIScriptDlgWnd* window = ScriptHostDialogNamed(dialog);
    if (window == nullptr) return false;
    window->ChangeFashion(item, slot);
    return true;
}

std::string ZRScriptHostImpl::GetMoneyName(int32_t index) {
    ZRItem* items = ZRItem::GetInstance();
    return items != nullptr ? items->GetCurrencyName(index) : std::string();
}

// ---- main screen, windows, widgets, hero and UI lookup of the script API ----

namespace {

ZRScene_Game* ScriptUiGameScene() {
    return g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
}

// Block path of the main screen's auto-hunt button. TriggerGaiJi reads the selection and clears it
// through this same path, so it must match the name under which ZRBlock knows the module.
const char* const kScriptUiHuntButton = "主界面/挂机按钮";

}  // namespace

cocos2d::Ref* ZRScriptHostImpl::MainScreen() { return UIMainModule::GetInstance(); }

fairygui::GComponent* ZRScriptHostImpl::MainScreenRoot() {
    UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr ? main->GetRoot() : nullptr;
}

fairygui::GComponent* ZRScriptHostImpl::MainTooltipWindow() {
    UIMainModule* main = UIMainModule::GetInstance();
    // The tips object may be absent even though the main screen exists, so both are tested before
    // its window is asked for.
    return main != nullptr && main->m_tipsMain != nullptr ? main->m_tipsMain->window() : nullptr;
}

void ZRScriptHostImpl::SetReliveCD(int32_t seconds, int32_t total) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->SetReliveCD(seconds, total);
}

void ZRScriptHostImpl::OpenActivityFun(int32_t id) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->OpenActivityFun(id);
}

void ZRScriptHostImpl::SetChatBoxKickBackMinHeight(int32_t height) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->m_chatKickBackMinHeight = static_cast<float>(height);
}

// The script's four numbers are the duration, font size and position; the
// message is rich text and stays over a map change.
void ZRScriptHostImpl::AddShowMsg(int32_t a, int32_t b, const std::string& text, uint32_t fg, uint32_t bg, int32_t c,
                                  int32_t d, int32_t e, int32_t f) {
    // Without a game scene the message is dropped, not held back for the next scene.
    if (ZRScene_Game* scene = ScriptUiGameScene())
        scene->AddShowMsg(a, b, text, fg, bg, static_cast<uint32_t>(c), d, e, f, 1, 0);
}

fairygui::Window* ZRScriptHostImpl::BlockWindow(const std::string& name) {
    return UIMainModule::UIGetBlockWindow(name.c_str());
}

void ZRScriptHostImpl::ShowBlockWindow(const std::string& name, int32_t mode, const std::string& page) {
    if (ZRBlock* block = ZRBlock::GetInstance()) block->ShowWindow(name, mode, page);
}

// id and name are written only on success, so the caller's values survive when no script dialog is
// open.
bool ZRScriptHostImpl::TopScriptDlg(uint64_t& id, std::string& name) {
    UIMainModule* main = UIMainModule::GetInstance();
    UIScriptDlgWnd* top = main != nullptr ? main->GetTopScriptDlg() : nullptr;
    if (top == nullptr) return false;
    id = top->m_nDlgId;
    name = top->m_strName;
    return true;
}

bool ZRScriptHostImpl::ScriptDlgPosition(const std::string& name, float& x, float& y) {
    UIMainModule* main = UIMainModule::GetInstance();
    UIScriptDlgWnd* dialog = main != nullptr ? main->FindScriptDlgByName(name) : nullptr;
    if (dialog == nullptr) return false;
    x = dialog->getX();
    y = dialog->getY();
    return true;
}

std::string ZRScriptHostImpl::FreeItemBoxName(const std::string& dialogName) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return std::string();
    // An empty dialog name stands for the topmost script dialog. An empty result in turn can mean
    // no main screen, no such dialog or no free box.
    UIScriptDlgWnd* dialog = dialogName.empty() ? main->GetTopScriptDlg() : main->FindScriptDlgByName(dialogName);
    UIItemComp* box = dialog != nullptr ? dialog->GetEmptyItemBox() : nullptr;
    return box != nullptr ? box->m_strName : std::string();
}

// Here the flag decides whether the id counts. An id of 0 with byId set is looked up as a real id,
// whereas MoveItemToScriptDlg reads 0 as the topmost dialog. The value -1 marks failure.
int32_t ZRScriptHostImpl::FreeItemBoxIdx(bool byId, uint64_t id) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return -1;
    UIScriptDlgWnd* dialog = byId ? main->FindScriptDlg(id) : main->GetTopScriptDlg();
    UIItemComp* box = dialog != nullptr ? dialog->GetEmptyItemBox() : nullptr;
    return box != nullptr ? box->m_nSlotNumber : -1;
}

// Picks the dialog, then the box, then lets the bag make the move. A dialog name outranks the id;
// with no name, id 0 means the topmost dialog. For example, name "" with id 7 looks up dialog 7,
// and name "" with id 0 takes whichever script dialog is on top.
bool ZRScriptHostImpl::MoveItemToScriptDlg(int32_t bagPosition, const std::string& box, uint64_t id,
                                           const std::string& name) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr || g_pProtection == nullptr) return false;
    UIScriptDlgWnd* dialog = nullptr;
    if (!name.empty())
        dialog = main->FindScriptDlgByName(name);
    else
        dialog = id == 0 ? main->GetTopScriptDlg() : main->FindScriptDlg(id);
    if (dialog == nullptr) return false;
    ZRBag& bag = g_pProtection->m_bag;
    std::string target = box;
    // An empty box name asks for a free box, which must also accept the type of the item being
    // moved.
    if (target.empty()) {
        UIItemComp* free = dialog->GetEmptyItemBox();
        // The index test must stay ahead of the array access below: a negative position would turn
        // into a huge index in the cast to size_t.
        if (free == nullptr || !bag.HasItemAtIndex(bagPosition)) return false;
        if (!free->AcceptsItemType(bag.m_items[static_cast<size_t>(bagPosition)])) return false;
        target = free->m_strName;
    } else if (!dialog->IsItemBoxUseful(target)) {
        // A box named by the script is tested for its own state alone; the item's type and bag
        // position are not looked at on this path.
        return false;
    }
    return bag.PutItemToScriptDlg(bagPosition, bagPosition, static_cast<int64_t>(dialog->m_nDlgId), target);
}

void ZRScriptHostImpl::SetMapRealId2Name(int32_t id, const std::string& name) {
    // A second call with the same id replaces the earlier name.
    if (ZRMap* service = MapService()) service->GetRealIdNames()[id] = name;
}

void ZRScriptHostImpl::SetCustomCursor(int32_t mode, int32_t value) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->m_customCursor.SetActive(mode, value);
}

std::string ZRScriptHostImpl::CustomCursorText(bool npc) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return std::string();
    // The cursor keeps two separate texts, the NPC's id and the player's name; the flag chooses
    // between them.
    return npc ? main->m_customCursor.npcGuid : main->m_customCursor.playerName;
}

void ZRScriptHostImpl::LastMousePosition(float& x, float& y) {
    x = g_fLastMouseX;
    y = g_fLastMouseY;
}

void ZRScriptHostImpl::RequestHide(int32_t mask) {
    if (ZRScene_Game* scene = ScriptUiGameScene()) {
        // The scene's next pass reads the request's bits (none still reports the click).
        scene->m_bNeedHide = 1;
        // Only the lowest three bits pass: a mask of 13 (binary 1101) becomes 5, and 8 becomes 0
        // with the request flag still set. A second request before the scene's next pass replaces
        // the bits of the first and does not add to them.
        scene->m_nNeedHideFlags = mask & 7;
    }
}

bool ZRScriptHostImpl::IsHeroSystem() { return ZRHero::IsHeroSystem(); }

void ZRScriptHostImpl::CallHero() {
    if (HotkeyHost* hotkeys = GetHotkeyHost()) hotkeys->CallHero();
}

int32_t ZRScriptHostImpl::AttackMode() {
    HotkeyHost* hotkeys = GetHotkeyHost();
    return hotkeys != nullptr ? hotkeys->GetAttackMode() : 0;
}

// The leading colons reach the global function of the same name; without them the lookup would
// stop at this two-argument member and the call would not compile.
bool ZRScriptHostImpl::SendGameMessage(int32_t id, const CMsgBody* body) { return ::SendGameMessage(id, nullptr, body); }

bool ZRScriptHostImpl::CanAutoPlay() { return g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bAllowed != 0; }

// The first button of the main screen's auto-hunt module decides: not
// selected stops hunting; selected starts it (with the player's actor), by
// the custom button when the settings name one.
void ZRScriptHostImpl::TriggerGaiJi() {
    // The button's selection is read as it stands at the call, so a script that wants to switch
    // hunting has to change the selection first and then call this.
    if (g_pProtection == nullptr) return;
    ZRBlock* block = ZRBlock::GetInstance();
    const std::vector<fairygui::GObject*>* objects = block != nullptr ? block->GetBlockAllObj(kScriptUiHuntButton) : nullptr;
    // A missing block system is logged and then treated like an unselected button, so hunting is
    // stopped in that case.
    if (block == nullptr) cocos2d::log("【LUA ERROR】GetBlockAllObj 模块不存在：%s", kScriptUiHuntButton);
    bool selected = false;
    if (objects != nullptr) {
        for (fairygui::GObject* object : *objects) {
            // Objects that are not buttons are skipped, and the search ends at the first button
            // whatever its state. With no button at all, selected stays false.
            if (auto* button = dynamic_cast<fairygui::GButton*>(object)) {
                selected = button->isSelected();
                break;
            }
        }
    }
    ZRAutoHunt& hunt = g_pProtection->m_autoHunt;
    if (!selected) {
        hunt.SetHunting(false, true, std::string());
        return;
    }
    // Stopping works without a player, which is why this test comes after the stop branch;
    // starting needs one.
    if (g_pLocalPlayer == nullptr) return;
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    // The custom button takes over only if the script switch is on and its index is above 0. An
    // index of 0 with the switch on still leads to the normal start below.
    if (settings != nullptr && settings->m_setupJson.guaji.script && settings->m_setupJson.guaji.script_index > 0) {
        // On this path the method does not start hunting itself, so the button is unselected again
        // before the custom function opens.
        if (block != nullptr) block->SetBlockAllBtnSelected(kScriptUiHuntButton, false);
        if (UIMainModule* main = UIMainModule::GetInstance()) main->OpenActivityFun(settings->m_setupJson.guaji.script_index);
        return;
    }
    hunt.SendHuntState(true);
}

// The global qualifier is essential: an unqualified call would find this method again and recurse
// without end.
void ZRScriptHostImpl::SendDealTry(const std::string& name) { ::SendDealTry(name); }

void ZRScriptHostImpl::OpenBag() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->SetBagShow();
}

void ZRScriptHostImpl::SetBagPos(int32_t x, int32_t y) {
    if (g_pProtection != nullptr) g_pProtection->m_bag.SetBagWndPos(x, y);
}

void ZRScriptHostImpl::SetLingshouDeadTime(uint32_t time, uint16_t value) {
    if (UIMainModule* main = UIMainModule::GetInstance())
        main->SetLingshouDeadTime(static_cast<int32_t>(time), static_cast<int32_t>(value));
}

// ---- interface side: boxes, chat, quick commands, script dialogs ----

UIInputBoxWnd* ZRScriptHostImpl::ShowInputBox(const std::string& text, int32_t type) {
    return ZRDialog::ShowInputBox(text, type, std::string());
}

// Differs from AddChatMessage in that the caller supplies the flag and the second text, which that
// method fixes at false and empty. The colour arrays follow the same four-byte order.
bool ZRScriptHostImpl::AddChatLine(const std::string& text, const uint8_t first[4], const uint8_t second[4], bool flag,
                                   const std::string& secondText) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return false;
    main->AddChatMessage(cocos2d::Color4B(first[0], first[1], first[2], first[3]),
                         cocos2d::Color4B(second[0], second[1], second[2], second[3]), flag, nullptr, text,
                         secondText);
    return true;
}

void ZRScriptHostImpl::SetChatInput(const std::string& text) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->SetChatInput(text);
}

void ZRScriptHostImpl::ToggleAutoSpeak() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->AutoSpeakEvent();
}

// Returns a copy of the list, so a script may change the result without touching the stored
// commands.
std::vector<std::string> ZRScriptHostImpl::QuickCommands() {
    return g_pProtection != nullptr ? g_pProtection->m_quickCmds : std::vector<std::string>();
}

cocos2d::Ref* ZRScriptHostImpl::FindScriptDlgByName(const std::string& name) {
    UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr ? main->FindScriptDlgByName(name) : nullptr;
}

// The dialogs come from the two finders above, so they are script dialogs.
void ZRScriptHostImpl::ScriptDlgSendMsg(cocos2d::Ref* dlg, const std::string& text) {
    // A null pointer or another kind of object fails the cast and nothing happens. The cast itself
    // reads the object, however, so a pointer to a destroyed dialog must not be passed in; look
    // the dialog up again instead of storing it.
    if (auto* wnd = dynamic_cast<UIScriptDlgWnd*>(dlg)) wnd->SendMsg(text);
}

// The interval belongs to the dialog window and carries no handle, so ScriptDlgClearInterval needs
// nothing but the same dialog to end it.
void ZRScriptHostImpl::ScriptDlgSetInterval(cocos2d::Ref* dlg, int32_t ms) {
    if (auto* wnd = dynamic_cast<UIScriptDlgWnd*>(dlg)) wnd->SetInterval(ms);
}

void ZRScriptHostImpl::ScriptDlgClearInterval(cocos2d::Ref* dlg) {
    if (auto* wnd = dynamic_cast<UIScriptDlgWnd*>(dlg)) wnd->ClearInterval();
}

void ZRScriptHostImpl::ScriptDlgDrawImageUrl(cocos2d::Ref* dlg, fairygui::GGraph* graph, const std::string& url,
                                             float a, float b) {
    if (auto* wnd = dynamic_cast<UIScriptDlgWnd*>(dlg)) wnd->SetScriptDlgDrawImageUrl(graph, url, a, b);
}
