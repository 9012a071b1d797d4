/*
 * Carries out script requests on the running client: main screen, game scene, map service, item
 * code, gameplay container and protocol. Most owners are looked up when the call arrives, so a
 * request made while one is absent does nothing or returns false, null or an empty list. The RPC
 * state and handler reference live in the I/O hub instead of here. Script dialogs take two steps:
 * a finder returns a general cocos2d::Ref, and the ScriptDlg methods cast it back before using it.
 */
#include "ZRScriptHostImpl.h"

#include "logic/ZRItem.h"
#include "core/ZREngineServices.h"

#include <lua.hpp>

#include "LuaRpc.h"
#include "ZRIO.h"
#include "core/ZREngine.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "play/ZRProtocol.h"
#include "ui/ZRDialog.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"

void ZRScriptHostImpl::StoreRpcState(lua_State* L) { m_io.m_pRpcState = L; }

void ZRScriptHostImpl::StoreRpcHandlerRef(lua_State* L, int ref) {
    // A restart of the script system replaces the reference of the previous run.
    if (m_io.m_nRpcHandlerRef != -1 && L != nullptr) luaL_unref(L, LUA_REGISTRYINDEX, m_io.m_nRpcHandlerRef);
    // -1 means no handler is stored. If 5 was stored and 7 arrives with a state, registry slot 5
    // is freed and 7 is kept; without a state, 5 is overwritten but not freed.
    m_io.m_nRpcHandlerRef = ref;
}

lua_CFunction ZRScriptHostImpl::RpcSendFunction() { return &SendRpc; }

// Script lines reach the main screen's chat board unmasked, without items or sender.
bool ZRScriptHostImpl::AddChatMessage(const std::string& text, const uint8_t* first, const uint8_t* second) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return false;
    // The four bytes are read in the order red, green, blue, alpha, so both pointers must lead to
    // at least four bytes.
    main->AddChatMessage(cocos2d::Color4B(first[0], first[1], first[2], first[3]),
                         cocos2d::Color4B(second[0], second[1], second[2], second[3]), false, nullptr, text, "");
    // True means that a main screen was there to take the line.
    return true;
}

bool ZRScriptHostImpl::HasGameScene() { return g_pEngine != nullptr && g_pEngine->getGameScene() != nullptr; }

// The values pass unchanged: a duration, then the cycles and two strengths.
void ZRScriptHostImpl::StartScreenVibration(uint32_t a, uint32_t b, int32_t c, int32_t d) {
    // The cast gives null for any scene other than the game scene, so a request during another
    // scene has no effect.
    auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
    ZRMapLayer* layer = scene != nullptr ? scene->GetMapLayer() : nullptr;
    if (layer != nullptr) layer->StartVibration(a, static_cast<int32_t>(b), c, d);
}

void ZRScriptHostImpl::SetRedPointBanAttr(const std::vector<int32_t>& codes) {
    // The codes go to the item code, which may not exist yet; the list is then dropped and not
    // kept for later.
    if (ZRItem* items = ZRItem::GetInstance()) items->SetRedPointBanAttr(codes);
}

void ZRScriptHostImpl::ClearPressedKeys() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearPressedKeys();
}

// Script dialogs are registered on the main screen; none without one.
cocos2d::Ref* ZRScriptHostImpl::FindScriptDlgById(uint64_t id) {
    UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr ? main->FindScriptDlg(id) : nullptr;
}

namespace {
using zrsvc::MapService;
}  // namespace

void ZRScriptHostImpl::AddMapMarker(const std::string& map, int32_t id, int32_t x, int32_t y, const std::string& name,
                                    uint8_t colour, int32_t icon, float iconScale, uint32_t value) {
    // Markers belong to the map service, so this works without a main screen. Map name and id
    // together are what DeleteMapMarker() passes to remove one.
    if (ZRMap* service = MapService())
        service->GetMarkers().AddScriptMarker(map, id, x, y, name, colour, icon, iconScale, value);
}

void ZRScriptHostImpl::DeleteMapMarker(const std::string& map, int32_t id) {
    if (ZRMap* service = MapService()) service->GetMarkers().Delete(map, id);
}

void ZRScriptHostImpl::ResetCursorAndShopStates() {
    // The cursor and the shop states have different owners, so each is checked separately and one
    // is reset even if the other is missing.
    if (UIMainModule* main = UIMainModule::GetInstance()) main->m_customCursor.SetActive(0, -1);
    if (g_pProtection != nullptr) {
        g_pProtection->m_shop.SetSellState(false);
        g_pProtection->m_shop.SetBuyState(false);
    }
}

void ZRScriptHostImpl::ReturnToRoleSelection() {
    // Dialog schedulers are stopped first, so they are no longer running when the logout begins.
    // This happens even if the current scene is not the game scene and no logout follows.
    if (UIMainModule* main = UIMainModule::GetInstance()) main->StopScriptDlgSchedulers();
    auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
    if (scene != nullptr) scene->AppLogoutEx(false);
}

// ---- interface side: boxes, chat, quick commands, script dialogs ----

UIInputBoxWnd* ZRScriptHostImpl::ShowInputBox(const std::string& text, int32_t type) {
    return ZRDialog::ShowInputBox(text, type, std::string());
}

// Unlike AddChatMessage(), this passes on the caller's flag and second text. The [4] in the
// parameters is not enforced by the language; callers must supply four bytes for each colour.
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

// Returned by value: the caller gets its own list, and changing it leaves the gameplay container's
// commands untouched.
std::vector<std::string> ZRScriptHostImpl::QuickCommands() {
    return g_pProtection != nullptr ? g_pProtection->m_quickCmds : std::vector<std::string>();
}

void ZRScriptHostImpl::ProcessMoveToLink(const std::string& text) {
    // Engine and protocol service are both checked, so a link used before they exist is ignored.
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->ProcessMoveToLink(text);
}

// Null means either no main screen or no dialog found; the caller cannot tell the two apart.
cocos2d::Ref* ZRScriptHostImpl::FindScriptDlgByName(const std::string& name) {
    UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr ? main->FindScriptDlgByName(name) : nullptr;
}

// The dialogs come from the two finders above, so they are script dialogs.
void ZRScriptHostImpl::ScriptDlgSendMsg(cocos2d::Ref* dlg, const std::string& text) {
    // Casting a null pointer gives null, so a failed find can be passed straight in; the text is
    // then dropped. The three methods below rely on the same check.
    if (auto* wnd = dynamic_cast<UIScriptDlgWnd*>(dlg)) wnd->SendMsg(text);
}

void ZRScriptHostImpl::ScriptDlgSetInterval(cocos2d::Ref* dlg, int32_t ms) {
    if (auto* wnd = dynamic_cast<UIScriptDlgWnd*>(dlg)) wnd->SetInterval(ms);
}

void ZRScriptHostImpl::ScriptDlgClearInterval(cocos2d::Ref* dlg) {
    if (auto* wnd = dynamic_cast<UIScriptDlgWnd*>(dlg)) wnd->ClearInterval();
}

void ZRScriptHostImpl::ScriptDlgDrawImageUrl(cocos2d::Ref* dlg, fairygui::GGraph* graph, const std::string& url,
                                             float a, float b) {
    // The graph is passed on unchecked; only the dialog is tested here.
    if (auto* wnd = dynamic_cast<UIScriptDlgWnd*>(dlg)) wnd->SetScriptDlgDrawImageUrl(graph, url, a, b);
}
