/*
 * Looks up the running program's objects afresh on every call, starting from the globals g_pEngine
 * and g_pProtection or the main module's singleton. The lookups build on one another: the chat
 * pane goes through the chat list and the main module, a learned skill through the protocol. A
 * missing link gives null, so callers test the result, and a pointer should not be kept once its
 * owner may have been replaced.
 */
#pragma once
// What the main screen's three hosts (ZRMainScreenHost.cpp, ZRHotkeyHost.cpp,
// ZRF12Host.cpp) share: the accessors they read the running program through.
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

namespace main_screen_hosts {

inline UIMainModule* Main() { return UIMainModule::GetInstance(); }

// The cast also gives null while the engine's current scene is of another type.
inline ZRScene_Game* GameScene() {
    return g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
}

inline fairygui::GList* ChatList() {
    UIMainModule* main = Main();
    return main != nullptr ? main->GetChatList() : nullptr;
}

// Liveness is tested before getScrollPane, so a list no longer live is not asked for its pane.
inline fairygui::ScrollPane* ChatPane() {
    fairygui::GList* list = ChatList();
    return list != nullptr && fairygui::IsLiveComponent(list) ? list->getScrollPane() : nullptr;
}


inline ZRProtocol* HostProtocol() { return g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr; }
// Searches type 0 only, through the protocol's skill service rather than g_pProtection.
inline MagicInfo* HostLearnedSkill(int32_t id) {
    ZRProtocol* protocol = HostProtocol();
    ZRSkill* skills = protocol != nullptr ? protocol->SkillService() : nullptr;
    return skills != nullptr ? skills->FindSkillOfType(0, id) : nullptr;
}

inline ZRSkill* F12SkillService() { return g_pProtection != nullptr ? &g_pProtection->m_skill : nullptr; }

// info.record borrows the caller's record, so a temporary must not be passed if the result
// outlives it.
inline F12SkillInfo F12SkillOf(const MagicInfo& record) {
    F12SkillInfo info;
    info.id = record.m_config.m_wMagicId;
    info.storedName = record.m_config.NameText();
    info.level = record.m_btLevel;
    info.record = &record;
    return info;
}

// Unlike F12SkillService, falls back to the ZRItem singleton when there is no container.
inline ZRItem* ItemService() { return g_pProtection != nullptr ? &g_pProtection->m_item : ZRItem::GetInstance(); }

// The installed main-screen host (ZRMainScreenHost.cpp); the hot-key host asks it for the hovered cell.
ProgramMainScreenHost& ProgramMainScreenHostInstance();

}  // namespace main_screen_hosts
