#include "ZRScriptHostImpl.h"

#include <lua.hpp>

#include "LuaRpc.h"
#include "ZRIO.h"
#include "core/ZREngine.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"

void ZRScriptHostImpl::StoreRpcState(lua_State* L) { m_io.m_pRpcState = L; }

void ZRScriptHostImpl::StoreRpcHandlerRef(lua_State* L, int ref) {
    // A restart of the script system replaces the reference of the previous run.
    if (m_io.m_nRpcHandlerRef != -1 && L != nullptr) luaL_unref(L, LUA_REGISTRYINDEX, m_io.m_nRpcHandlerRef);
    m_io.m_nRpcHandlerRef = ref;
}

lua_CFunction ZRScriptHostImpl::RpcSendFunction() { return &SendRpc; }

// Script lines reach the main screen's chat board unmasked, without items or sender.
bool ZRScriptHostImpl::AddChatMessage(const std::string& text, const uint8_t* first, const uint8_t* second) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return false;
    main->AddChatMessage(cocos2d::Color4B(first[0], first[1], first[2], first[3]),
                         cocos2d::Color4B(second[0], second[1], second[2], second[3]), false, nullptr, text, "");
    return true;
}

bool ZRScriptHostImpl::HasGameScene() { return g_pEngine != nullptr && g_pEngine->getGameScene() != nullptr; }

// The game scene's map layer (and its vibration) is not part of this program yet.
void ZRScriptHostImpl::StartScreenVibration(uint32_t, uint32_t, int32_t, int32_t) {}

void ZRScriptHostImpl::ClearPressedKeys() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearPressedKeys();
}

// Script dialogs are registered on the main screen; none without one.
cocos2d::Ref* ZRScriptHostImpl::FindScriptDlgById(uint64_t id) {
    UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr ? main->FindScriptDlg(id) : nullptr;
}
