/*
 * Connects the game logic's host interfaces to the running client: the main screen, dialogs,
 * scene, sound, protocol and scripts. On construction the host installs itself and two helpers,
 * one for chat lines and one for the treasure box, in global slots, and the destructor takes them
 * out again. Calls arriving through those slots look up the current screen, scene or engine each
 * time instead of storing it. Most of those objects may be absent, in which case a call does
 * nothing or returns a neutral value.
 */
#include "ZRActionHost.h"

#include <lua.hpp>

#include "ZRLogic.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "play/ZRProtection.h"
#include "core/ZRSceneObject.h"
#include "gui/UIMainModule.h"
#include "logic/ZRBox.h"
#include "res/ZRRes.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "engine/CCAudioEngine.h"
#include "engine/CCLog.h"
#include "fairygui/GRoot.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_GameSocialState.h"
#include "script/ZRScript.h"
#include "ui/ZRDialog.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"
#include "world/ZRMapInfo.h"

// The main screen's chat input and the map window's "/move" both end in SendChat.
struct ZRProgramActionHost::ChatSenders : IChatLineSender {
    explicit ChatSenders(ZRProtocol& protocol) : protocol(protocol) {}
    void SendChat(const std::string& line) override { protocol.SendChat(line); }
    // Held by reference, so the protocol must outlive this sender.
    ZRProtocol& protocol;
};

// The treasure box's side of the main screen, the sounds and the box window.
struct ZRProgramActionHost::Box : BoxHost {
    // Returns a pointer into the main screen's own moving item, so it is good only while that
    // screen lives and the item is unchanged. The container and cell are written only when an item
    // is returned; on null the caller's variables keep their old values.
    const CGameItem* GetCarriedItem(int32_t& container, int32_t& cell) override {
        UIMainModule* main = UIMainModule::GetInstance();
        if (main == nullptr || main->m_movingItem.IsEmpty()) return nullptr;
        if (main->m_uiMovingItemBox == nullptr) return nullptr;
        // The box the item was picked up from carries its origin in its two window values:
        // container first, then cell.
        container = main->m_uiMovingItemBox->m_nWindowValue1;
        cell = main->m_uiMovingItemBox->m_nWindowValue2;
        return &main->m_movingItem;
    }
    void RestoreMovingItem() override {
        if (UIMainModule* main = UIMainModule::GetInstance()) main->RestoreMovingItem();
    }
    void ClearMovingItem() override {
        if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearMovingItem();
    }
    void AddChatMessage(const std::string& text, uint32_t fore, uint32_t back) override {
        // Unpacks a colour with red in the top byte and alpha in the lowest; each cast keeps the
        // low 8 bits. For example 0xFF8000C0 gives red 255, green 128, blue 0, alpha 192.
        auto colour = [](uint32_t rgba) {
            return cocos2d::Color4B(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba));
        };
        if (UIMainModule* main = UIMainModule::GetInstance())
            main->AddChatMessage(colour(fore), colour(back), false, nullptr, text, std::string());
    }
    void PlayEffect(const std::string& name) override {
        if (g_pEngine != nullptr && g_pEngine->getRes() != nullptr) g_pEngine->getRes()->m_sound.PlayEffect(name, 0);
    }
    void ShowWindow(const std::string& name, bool show) override {
        if (ZRBlock* block = ZRBlock::GetInstance()) block->ShowWindow(name, show ? 1 : 0, "");
    }
    // Script triggers take text, so the flag travels as "true" or "false". The window's info
    // supplies the script name of its block, which is translated to the block name before the
    // trigger; an unknown window is logged and nothing is triggered.
    void SetRareBoxVisible(bool visible) override {
        ZRBlock* block = ZRBlock::GetInstance();
        if (block == nullptr) return;
        const char* const window = "宝箱/宝箱窗口";
        const char* const param = visible ? "true" : "false";
        const BlockWindowInfo* info = block->FindWindowInfo(window);
        if (info == nullptr) {
            cocos2d::log("【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：%s %s %s", window, "SetRareBoxVisible", param);
            return;
        }
        block->TriggerCustom(block->GetBlockNameByScriptName(info->blockName), "SetRareBoxVisible", param, true, false);
    }
};

// The helpers are created and installed first and the host itself last, so whoever reaches the
// host finds the box and chat sender in place.
ZRProgramActionHost::ZRProgramActionHost(ZRProtocol& protocol) : m_protocol(protocol) {
    m_pBox = new Box();
    SetBoxHost(m_pBox);
    m_pSenders = new ChatSenders(protocol);
    UIMainModule::SetChatLineSender(m_pSenders);
    SetActionHost(this);
}

// Each slot is emptied only if it still holds this host's object. If a newer host was built before
// this one is destroyed, its registrations stay. The slots are checked before the deletes so that
// none is left pointing at freed memory.
ZRProgramActionHost::~ZRProgramActionHost() {
    if (UIMainModule::GetChatLineSender() == m_pSenders) UIMainModule::SetChatLineSender(nullptr);
    if (&GetActionHost() == this) SetActionHost(nullptr);
    if (&GetBoxHost() == m_pBox) SetBoxHost(nullptr);
    delete m_pBox;
    delete m_pSenders;
}

bool ZRProgramActionHost::HasMainScreen() { return UIMainModule::GetInstance() != nullptr; }

void ZRProgramActionHost::AddChatMessage(const std::string& text, const cocos2d::Color4B& first,
                                         const cocos2d::Color4B& second) {
    // Same as AddChatMessageEx with flag 0 and an empty extra text.
    if (UIMainModule* main = UIMainModule::GetInstance()) main->AddChatMessage(first, second, false, nullptr, text, "");
}

void ZRProgramActionHost::AddChatMessageEx(const std::string& text, const cocos2d::Color4B& first,
                                           const cocos2d::Color4B& second, int32_t flag, const std::string& extra) {
    if (UIMainModule* main = UIMainModule::GetInstance())
        main->AddChatMessage(first, second, flag != 0, nullptr, text, extra);
}

void ZRProgramActionHost::ClearChatContent() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearChatContent();
}

void ZRProgramActionHost::ClearPressedKeys() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearPressedKeys();
}

void ZRProgramActionHost::ShowMessageBox(const std::string& text, int32_t type) {
    ZRDialog::ShowMessageBox(text, type);
}

// Only kinds 0 and 3 have a window; another kind leaves the name null and nothing happens. The
// window must also exist already, so ShowWindow is not called for one that was never created.
void ZRProgramActionHost::CloseWalkAwayWindow(int32_t kind) {
    const char* name = kind == 0 ? "兑换商店" : kind == 3 ? "仓库" : nullptr;
    ZRBlock* blocks = ZRBlock::GetInstance();
    if (name != nullptr && blocks != nullptr && blocks->GetWindow(name) != nullptr) blocks->ShowWindow(name, 0, "");
}

// Returns nothing, so a caller is not told when there is no scene or no box; onOk is then simply
// dropped.
void ZRProgramActionHost::ShowConfirmBox(const std::string& text, const std::string& title,
                                         std::function<void()> onOk) {
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return;
    UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(text, 11, title);
    if (box == nullptr) return;
    // Done only once the box exists, so a failed attempt leaves the key state alone.
    ClearPressedKeys();
    box->m_okCallback = std::move(onOk);
}

// False means no box was opened and onOk will not be called. A numeric box also hands over its
// input as text, so converting it is left to the callback.
bool ZRProgramActionHost::OpenInputBox(const std::string& title, bool numeric,
                                       std::function<void(const std::string&)> onOk) {
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return false;
    UIInputBoxWnd* box = numeric ? ZRDialog::ShowNumberInputBox(title, "") : ZRDialog::ShowInputBox(title, 0, "");
    if (box == nullptr) return false;
    ClearPressedKeys();
    // The callback owns a copy of onOk and reads the text when it runs, not when the box opens. It
    // holds the box as a plain pointer, so the box must still exist at that moment.
    box->SetCallback([box, onOk] { onOk(box->GetInputText()); }, "");
    return true;
}

bool ZRProgramActionHost::HasGameScene() {
    return g_pEngine != nullptr && g_pEngine->getGameScene() != nullptr;
}

namespace {
// Null covers three cases at once: no engine, no game scene, or a game scene of another class.
// Callers need just one test.
ZRScene_Game* ActionHostScene() {
    return g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
}
}  // namespace

void ZRProgramActionHost::HideTooltips() {
    if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) root->hideTooltips();
}

void ZRProgramActionHost::StopAllSounds() {
    // This goes straight to the audio engine and bypasses m_sound, so m_sound is told about the
    // music separately below.
    cocos2d::AudioEngine::stopAll();
    if (g_pEngine != nullptr && g_pEngine->getRes() != nullptr) g_pEngine->getRes()->m_sound.ForgetBackgroundMusic();
}

bool ZRProgramActionHost::TryAttack(uint32_t now) {
    ZRScene_Game* scene = ActionHostScene();
    return scene != nullptr && scene->TryAttack(now);
}

bool ZRProgramActionHost::IsRightButtonDown() {
    ZRScene_Game* scene = ActionHostScene();
    return scene != nullptr && scene->m_bRightDown != 0;
}

bool ZRProgramActionHost::IsShiftHeld() {
    const UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr && main->m_bShiftDown;
}

// What the logic calls focus attack is the scene's m_bAutoAttack flag; without a scene it counts
// as off.
bool ZRProgramActionHost::IsFocusAttackOn() {
    ZRScene_Game* scene = ActionHostScene();
    return scene != nullptr && scene->m_bAutoAttack != 0;
}

bool ZRProgramActionHost::IsReconnecting() {
    ZRScene_Game* scene = ActionHostScene();
    return scene != nullptr && scene->IsReconnect();
}

// The flag is a global and not part of the scene, so it can be cleared when no scene exists.
void ZRProgramActionHost::ClearReconnectLogin() { g_bReconnectLogin = 0; }

void ZRProgramActionHost::ClearSceneActors() {
    ZRScene_Game* scene = ActionHostScene();
    if (scene == nullptr) return;
    scene->ClearActors();
    scene->CleanObjects();
}

int32_t ZRProgramActionHost::GetPointerDirection(const ZRActorObject& player) {
    ZRScene_Game* scene = ActionHostScene();
    // Without a scene there is no pointer, so the player keeps facing the same way.
    if (scene == nullptr) return player.m_nDir;
    const ZRMapLayer* layer = scene->GetMapLayer();
    // Subtracting the layer's position turns the pointer from window into map layer coordinates,
    // the space the player's screen position is compared in. With the layer at (-200, 100) and the
    // mouse at (500, 300), the pointer is at (700, 200). A player at (600, 100) is then compared
    // as (600, -100) against (700, -200): right and up. A missing layer counts as an offset of 0.
    const float px = scene->m_Pointer.m_fMouseX - (layer != nullptr ? layer->getPositionX() : 0.0f);
    const float py = scene->m_Pointer.m_fMouseY - (layer != nullptr ? layer->getPositionY() : 0.0f);
    // Screen y grows upwards, cell y downwards.
    return GetDirection8(player.m_nScreenX, -player.m_nScreenY, int(px), int(-py));
}

// A title set in g_strMapTitle wins over the map's own name; with neither, the result is empty.
std::string ZRProgramActionHost::GetMapDisplayName() {
    ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
    if (!g_strMapTitle.empty()) return g_strMapTitle;
    return map != nullptr ? map->GetMapName() : std::string();
}

// Spreads one configuration message over the engine, the logic and the protection object. Without
// an engine nothing is applied, not even the protection part; a missing logic or protection object
// skips only its own values.
void ZRProgramActionHost::ApplyServerConfig(const ServerConfigForward& values) {
    if (g_pEngine == nullptr) return;
    g_pEngine->m_nServerValue = values.scriptValue;
    if (ZRLogic* logic = g_pEngine->getLogic()) {
        ServerConfigValues& v = logic->m_serverConfig;
        v.byValue0 = values.huntOption;
        // The hunt option is stored twice, in the logic's values and here as the permission for
        // automatic hunting; the two must change together.
        if (g_pProtection != nullptr) g_pProtection->m_autoHunt.m_bAllowed = values.huntOption;
        v.byValue1 = values.speedMode;
        v.nValue7 = values.logicValue1;
        v.nValue8 = values.logicValue2;
        // The shop rates in the logic service's order (sell percentage,
        // durability pricing, special-repair rate, repair rate): block bytes
        // 51 and 55 are the first two, the message's shop value the fourth.
        v.nValue2 = values.shopValue51;
        // The byte becomes a yes/no setting, so 1 and 200 mean the same.
        v.bValue3 = values.shopValue55 != 0;
        v.nValue5 = values.shopValue4;
        // Block byte 56: players and their creatures may be hunted.
        logic->m_bHuntPlayersAllowed = values.targetSwitch;
    }
    // Tested again outside the logic block, so the red points and mail windows are updated even
    // when there is no logic object.
    if (g_pProtection != nullptr) {
        // The message counts its red point values from 1 and the array from 0.
        g_pProtection->m_redPoint.m_abServerValues[0] = values.redPoint1;
        g_pProtection->m_redPoint.m_abServerValues[1] = values.redPoint2;
        // The configuration's mail flag shows or hides the reply and write buttons.
        g_pProtection->m_mail.OpenMailWindows(values.mailWindows != 0);
    }
}

void ZRProgramActionHost::SendConsoleLine(const std::string& text) { ZRScript::sendZRConsole(text, -1); }

// The 4 passed to CallGlobal must equal the number of values the function below pushes, and their
// order is the parameter order the script sees: id, value, description, name. The parameters are
// captured by reference, so the pushing has to happen before this method returns.
void ZRProgramActionHost::CallActMsgScript(int32_t id, int32_t value, const std::string& description,
                                           const std::string& name) {
    ZRScript::CallGlobal("Cb_ProcessActMsg", 4, [&] {
        lua_State* L = ZRScriptLuaState();
        lua_pushinteger(L, id);
        lua_pushinteger(L, value);
        // Pushed with an explicit length, so a text containing a zero byte arrives whole.
        lua_pushlstring(L, description.data(), description.size());
        lua_pushlstring(L, name.data(), name.size());
    });
}

// Here the caller chooses the script function, which gets a single text, unlike the fixed callback
// above.
void ZRProgramActionHost::CallLuaFunction(const std::string& name, const std::string& text) {
    ZRScript::callLuaFunction(name, text);
}
