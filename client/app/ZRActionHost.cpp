/*
 * Carries out the player-action service's requests on the running client. The overrides fetch the
 * main screen, the block windows, the game scene, the sounds or the protection object at the
 * moment of the call, so these may come and go while the host stays installed. Where the needed
 * object is absent, the request is dropped or answered with a plain false, an empty text or the
 * player's present facing. Construction also installs two helpers, one for the treasure box and
 * one for outgoing chat lines; destruction withdraws them. Traffic to the server goes through the
 * protocol reference, and calls into Lua go through ZRScript.
 */
#include "app/ZRActionHost.h"

#include <lua.hpp>

#include "app/ZRLogic.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "play/ZRProtection.h"
#include "core/ZRSceneObject.h"
#include "fairygui/Window.h"
#include "gui/UIMainModule.h"
#include "logic/ItemHost.h"
#include "logic/ZRBag.h"
#include "logic/ZRBox.h"
#include "logic/ZREquip.h"
#include "logic/ZRTitle.h"
#include "play/ZRSettingsF12.h"
#include "res/AnimationConfig.h"
#include "res/ZRRes.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "engine/CCAudioEngine.h"
#include "engine/CCClientConsole.h"
#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "fairygui/GRoot.h"
#include "fairygui/Window.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_GameSocialState.h"
#include "script/ZRScript.h"
#include "ui/ZRDialog.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"
#include "world/ZRMapInfo.h"

// The main screen's chat input and the map window's "/move" both end in SendChat.
struct ZRProgramActionHost::ChatSenders : IChatLineSender {
    explicit ChatSenders(ZRProtocol& protocol) : protocol(protocol) {}
    void SendChat(const std::string& line) override { protocol.SendChat(line); }
    // Held by reference, so the protocol object must outlive this sender, which lives until the
    // host's destructor deletes it.
    ZRProtocol& protocol;
};

// The treasure box's side of the main screen, the sounds and the box window.
struct ZRProgramActionHost::Box : BoxHost {
    // The result points at the main screen's own moving item, not at a copy, so use it before that
    // item is cleared or replaced. Null means that there is no main screen, nothing is being
    // carried, or the source box is unknown; container and cell are then left as the caller set
    // them.
    const CGameItem* GetCarriedItem(int32_t& container, int32_t& cell) override {
        UIMainModule* main = UIMainModule::GetInstance();
        if (main == nullptr || main->m_movingItem.IsEmpty()) return nullptr;
        if (main->m_uiMovingItemBox == nullptr) return nullptr;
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
        // Colours arrive packed with red in the top byte and alpha in the lowest. Each cast keeps
        // the low eight bits of the shifted value: 0xFF8000FF becomes red 255, green 128, blue 0,
        // alpha 255.
        auto colour = [](uint32_t rgba) {
            return cocos2d::Color4B(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba));
        };
        if (UIMainModule* main = UIMainModule::GetInstance())
            main->AddChatMessage(colour(fore), colour(back), false, nullptr, text, std::string());
    }
    void PlayEffect(const std::string& name) override {
        if (g_pEngine != nullptr && g_pEngine->getRes() != nullptr) g_pEngine->getRes()->m_sound.PlayEffect(name, 1);
    }
    void ShowWindow(const std::string& name, bool show) override {
        if (ZRBlock* block = ZRBlock::GetInstance()) block->ShowWindow(name, show ? 1 : 0, "");
    }
    // The window's visibility is changed by a custom trigger to its block, with the state passed
    // as the text "true" or "false" rather than as a boolean.
    void SetRareBoxVisible(bool visible) override {
        ZRBlock* block = ZRBlock::GetInstance();
        if (block == nullptr) return;
        const char* const window = "宝箱/宝箱窗口";
        const char* const param = visible ? "true" : "false";
        const BlockWindowInfo* info = block->FindWindowInfo(window);
        // An unregistered window has no info to take a block name from, so the attempt is logged
        // and the trigger is skipped.
        if (info == nullptr) {
            cocos2d::log("【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：%s %s %s", window, "SetRareBoxVisible", param);
            return;
        }
        // The window info holds the script's name for the block; it is translated first because
        // TriggerCustom is given the block name.
        block->TriggerCustom(block->GetBlockNameByScriptName(info->blockName), "SetRareBoxVisible", param, true, false);
    }
    uint32_t Now() override { return ZRRes::GetGameTick(); }
};

// Both helpers are built and registered before the host itself, so whoever finds the host through
// SetActionHost also finds the box host and the chat sender in place.
ZRProgramActionHost::ZRProgramActionHost(ZRProtocol& protocol) : m_protocol(protocol) {
    m_pBox = new Box();
    SetBoxHost(m_pBox);
    m_pSenders = new ChatSenders(protocol);
    UIMainModule::SetChatLineSender(m_pSenders);
    SetActionHost(this);
}

ZRProgramActionHost::~ZRProgramActionHost() {
    // Each registration is withdrawn only if it still holds this object's pointer. If a second
    // host was installed meanwhile, destroying the first leaves the second's registrations alone.
    // The withdrawals come before the deletes so that no registration is left pointing at a freed
    // helper.
    if (UIMainModule::GetChatLineSender() == m_pSenders) UIMainModule::SetChatLineSender(nullptr);
    if (InstalledActionHost() == this) SetActionHost(nullptr);
    if (GetBoxHost() == m_pBox) SetBoxHost(nullptr);
    delete m_pBox;
    delete m_pSenders;
}

bool ZRProgramActionHost::HasMainScreen() { return UIMainModule::GetInstance() != nullptr; }

void ZRProgramActionHost::AddChatMessage(const std::string& text, const cocos2d::Color4B& first,
                                         const cocos2d::Color4B& second) {
    // The false is the argument AddChatMessageEx fills from its flag, so this equals that call
    // with flag 0 and an empty extra text.
    if (UIMainModule* main = UIMainModule::GetInstance()) main->AddChatMessage(first, second, false, nullptr, text, "");
}

void ZRProgramActionHost::AddChatMessageEx(const std::string& text, const cocos2d::Color4B& first,
                                           const cocos2d::Color4B& second, int32_t flag, const std::string& extra) {
    // Any non-zero flag, negative ones included, counts as set.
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

void ZRProgramActionHost::CloseWalkAwayWindow(int32_t kind) {
    // The main screen's exchange-shop and equipment-upgrade windows, when they exist and show.
    if (kind == 0) {
        GetItemHost().HideExchangeShopWindow();
        return;
    }
    if (kind == 2) {
        UIMainModule* main = UIMainModule::GetInstance();
        fairygui::Window* window = main != nullptr ? main->m_pUpgradeEquipWnd : nullptr;
        if (window != nullptr && window->isShowing()) window->hide();
        return;
    }
    // The storage and consignment blocks.
    const char* name = kind == 3 ? "仓库" : kind == 4 ? "寄售交易" : nullptr;
    // Kind 1 and any kind outside 0 to 4 leave the name null and close nothing. The window is
    // looked up first, so a block without one gets no ShowWindow call.
    ZRBlock* blocks = ZRBlock::GetInstance();
    if (name != nullptr && blocks != nullptr && blocks->GetWindow(name) != nullptr) blocks->ShowWindow(name, 0, "");
}

// When there is no current scene, or the box cannot be made, onOk is discarded without being run
// and the caller gets no sign of it. OpenInputBox reports the same cases by returning false.
void ZRProgramActionHost::ShowConfirmBox(const std::string& text, const std::string& title,
                                         std::function<void()> onOk) {
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return;
    UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(text, 11, title);
    if (box == nullptr) return;
    ClearPressedKeys();
    box->m_okCallback = std::move(onOk);
}

bool ZRProgramActionHost::OpenInputBox(const std::string& title, bool numeric,
                                       std::function<void(const std::string&)> onOk) {
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return false;
    UIInputBoxWnd* box = numeric ? ZRDialog::ShowNumberInputBox(title, "") : ZRDialog::ShowInputBox(title, 0, "");
    if (box == nullptr) return false;
    ClearPressedKeys();
    // The text is read when the callback runs, not when the box opens, so onOk receives what the
    // player has typed by then. The box is captured as a plain pointer and must still exist at
    // that time; onOk is copied into the lambda.
    box->SetCallback([box, onOk] { onOk(box->GetInputText()); }, "");
    return true;
}

// Any game scene object satisfies this test, whereas the calls that go through ActionHostScene
// also need it to be a ZRScene_Game.
bool ZRProgramActionHost::HasGameScene() {
    return g_pEngine != nullptr && g_pEngine->getGameScene() != nullptr;
}

namespace {
// The cast yields null for a scene of another type, so one null test in the callers covers no
// engine, no game scene and the wrong kind of scene.
ZRScene_Game* ActionHostScene() {
    return g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
}
}  // namespace

bool ZRProgramActionHost::IsMapLayerReady() {
    const ZRScene_Game* scene = ActionHostScene();
    return scene != nullptr && scene->IsMapLayerActive();
}

void ZRProgramActionHost::HideTooltips() {
    if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) root->hideTooltips();
}

void ZRProgramActionHost::CloseWindowsOnRefresh() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->CloseWindowsOnRefresh();
}

void ZRProgramActionHost::StopAllSounds() {
    cocos2d::AudioEngine::stopAll();
    // stopAll silences the music without going through the sound object, which is therefore told
    // separately to forget its track.
    if (g_pEngine != nullptr && g_pEngine->getRes() != nullptr) g_pEngine->getRes()->m_sound.ForgetBackgroundMusic();
}

// False covers both a missing scene and an attack the scene did not make.
bool ZRProgramActionHost::TryAttack(uint32_t now) {
    ZRScene_Game* scene = ActionHostScene();
    return scene != nullptr && scene->TryAttack(now);
}

// The mouse button and the auto-attack switch are read from the game scene, but the shift key from
// the main screen, so one can answer false for want of its owner while the other still works.
bool ZRProgramActionHost::IsRightButtonDown() {
    ZRScene_Game* scene = ActionHostScene();
    return scene != nullptr && scene->m_bRightDown != 0;
}

bool ZRProgramActionHost::IsShiftHeld() {
    const UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr && main->m_bShiftDown;
}

bool ZRProgramActionHost::IsFocusAttackOn() {
    ZRScene_Game* scene = ActionHostScene();
    return scene != nullptr && scene->m_bAutoAttack != 0;
}

void ZRProgramActionHost::ClearReconnectLogin() { g_bReconnectLogin = 0; }

void ZRProgramActionHost::ClearSceneActors() {
    if (ZRScene_Game* scene = ActionHostScene()) scene->ClearActors();
}

void ZRProgramActionHost::CleanSceneObjects() {
    if (ZRScene_Game* scene = ActionHostScene()) scene->CleanObjects();
}

// Without a map layer the answer is the player's present facing. The same value seeds the variable
// handed to the layer, so it also stands if the layer writes nothing.
int32_t ZRProgramActionHost::GetPointerDirection(const ZRActorObject& player) {
    ZRScene_Game* scene = ActionHostScene();
    ZRMapLayer* layer = scene != nullptr ? scene->GetMapLayer() : nullptr;
    if (layer == nullptr) return player.m_nDir;
    // The map layer's rule: from the player's drawn point toward the pointer.
    int32_t direction = player.m_nDir;
    layer->GetMouseDirection(scene->m_Pointer.m_fMouseX, scene->m_Pointer.m_fMouseY, direction);
    return direction;
}

std::string ZRProgramActionHost::GetMapDisplayName() {
    ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
    // A title set in g_strMapTitle wins over the map's own name, even when no map is loaded. With
    // neither, the result is empty.
    if (!g_strMapTitle.empty()) return g_strMapTitle;
    return map != nullptr ? map->GetMapName() : std::string();
}

// Without an engine nothing is applied, including the protection values further down. Without a
// logic object only the logic block is skipped: the script value, red points, auction limits and
// mail switch are still set.
void ZRProgramActionHost::ApplyServerConfig(const ServerConfigForward& values) {
    if (g_pEngine == nullptr) return;
    g_pEngine->m_nScriptValue = values.scriptValue;
    if (ZRLogic* logic = g_pEngine->getLogic()) {
        ServerConfigValues& v = logic->m_serverConfig;
        // This sits inside the logic block, so the hunt permission changes only when both the
        // logic and the protection object exist.
        if (g_pProtection != nullptr) g_pProtection->m_autoHunt.m_bAllowed = values.huntOption;
        // The speed switch the server's third configuration also sets: with it
        // on, the player's attack and spell intervals follow the speed levels.
        logic->m_bSpeedUpOn = values.speedMode != 0 ? 1 : 0;
        v.nValue7 = values.logicValue1;
        v.nValue8 = values.logicValue2;
        // The shop rates in the logic service's order (sell percentage,
        // durability pricing, special-repair rate, repair rate): block bytes
        // 51 and 55 are the first two, the message's shop value the fourth.
        v.nValue2 = values.shopValue51;
        v.bValue3 = values.shopValue55 != 0;
        v.nValue5 = values.shopValue4;
        // Block byte 56: players and their creatures may be hunted.
        logic->m_bHuntPlayersAllowed = values.targetSwitch;
        logic->SetTradeOrderLifetime(values.orderLifetime);
    }
    if (g_pProtection != nullptr) {
        g_pProtection->m_redPoint.m_abServerValues[0] = values.redPoint1;
        g_pProtection->m_redPoint.m_abServerValues[1] = values.redPoint2;
        g_pProtection->m_auction.SetTradeCharge(values.tradeCharge);
        g_pProtection->m_auction.SetTradeMiniPrice(values.tradeMinPrice);
        // The configuration's mail flag shows or hides the reply and write buttons.
        g_pProtection->m_mail.OpenMailWindows(values.mailWindows != 0);
    }
}

void ZRProgramActionHost::SendConsoleLine(const std::string& text) { ZRScript::sendZRConsole(text, -1); }

void ZRProgramActionHost::CallActMsgScript(int32_t id, int32_t value, const std::string& description,
                                           const std::string& name) {
    // The 4 must match the number of values the lambda pushes, and their order is the order of the
    // Lua function's parameters: id, value, description, name. Adding an argument means changing
    // both.
    ZRScript::CallGlobal("Cb_ProcessActMsg", 4, [&] {
        lua_State* L = ZRScriptLuaState();
        lua_pushinteger(L, id);
        lua_pushinteger(L, value);
        // The length is passed explicitly, so a text with a zero byte inside reaches Lua whole.
        // Lua makes its own copy of the bytes.
        lua_pushlstring(L, description.data(), description.size());
        lua_pushlstring(L, name.data(), name.size());
    });
}

void ZRProgramActionHost::CallLuaFunction(const std::string& name, const std::string& text) {
    ZRScript::callLuaFunction(name, text);
}

// ---- held keys, boxes and the bag view of the main screen ----

void ZRProgramActionHost::ClearHeldMouseKey() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->clearMooteboKeycode();
}

void ZRProgramActionHost::RemoveInputBox() { UIInputBoxWnd::CloseCurrent(); }

void ZRProgramActionHost::SetSoundButton(bool on) {
    // The main screen's layouts carry no sound button: the switch itself is the
    // option store's, which the command has already flipped.
    (void)on;
}

// ---- the running game scene and the automatic hunt ----

bool ZRProgramActionHost::IsWeakNetwork() {
    // The scene's reconnection runs exactly while the connection is weak.
    ZRScene_Game* scene = ActionHostScene();
    return scene != nullptr && scene->IsReconnect();
}

bool ZRProgramActionHost::IsAutoHunting() { return g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bHunting != 0; }

// A negative answer from the scene means no direction was found. The outputs are written only on
// success, so a caller's values survive a false return; outDir takes the direction the scene
// returned, not the one asked for.
bool ZRProgramActionHost::FindFreeDirection(int32_t dir, int32_t& outDir, int32_t& outX, int32_t& outY) {
    ZRScene_Game* scene = ActionHostScene();
    if (scene == nullptr) return false;
    int32_t x = 0, y = 0;
    const int32_t found = scene->moveDirFind(dir, x, y);
    if (found < 0) return false;
    outDir = found;
    outX = x;
    outY = y;
    return true;
}

// Only a ZRATHuman_Player can be riding; any other actor fails the cast and gives false.
bool ZRProgramActionHost::IsRiding(const ZRActorObject& player) {
    const auto* human = dynamic_cast<const ZRATHuman_Player*>(&player);
    return human != nullptr && human->m_bOnHorse;
}

void ZRProgramActionHost::ClearDigAndButcher() { m_protocol.ClearDigAndButcher(); }

// ---- sound, scripts, the F12 filter and the looks of the console commands ----

namespace {
// The pointer leads into the engine's resource object, so callers fetch it afresh for each call
// instead of keeping it.
ZRSound* ActionHostSound() { return g_pEngine != nullptr && g_pEngine->getRes() != nullptr ? &g_pEngine->getRes()->m_sound : nullptr; }
ZRSettingsF12* ActionHostF12() {
    ZRLogic* logic = g_pEngine != nullptr ? g_pEngine->getLogic() : nullptr;
    return logic != nullptr ? logic->getSettings() : nullptr;
}
}  // namespace

void ZRProgramActionHost::RefreshBackgroundMusic() {
    if (ZRSound* sound = ActionHostSound()) sound->RefreshBackgroundMusic();
}

void ZRProgramActionHost::ApplyBackgroundMusicSwitch() {
    if (ZRSound* sound = ActionHostSound()) sound->OnMusicSwitchChanged();
}

void ZRProgramActionHost::ApplyMusicRepeat() {
    if (ZRSound* sound = ActionHostSound()) sound->OnRepeatSwitchChanged();
}

// The volume goes to the F12 settings, not straight to the sound object, and its range is not
// checked here.
void ZRProgramActionHost::SetSoundVolume(float volume) {
    if (ZRSettingsF12* f12 = ActionHostF12()) f12->SetSound(static_cast<double>(volume));
}

// The director's existence is tested before getInstance is called, so asking for the console does
// not itself bring a director into being.
void ZRProgramActionHost::OpenClientConsole() {
    // The in-game console is the director's (attached at program start).
    cocos2d::ZRClientConsole* console =
        cocos2d::Director::hasInstance() ? cocos2d::Director::getInstance()->getClientConsole() : nullptr;
    if (console == nullptr) {
        cocos2d::log("ZR>>CONSOLE>> no in-game console attached");
        return;
    }
    console->InitConsole("");
}

// The windows are released before the script system starts again, so none opened under the old
// scripts is carried into the new run. Each step is skipped on its own if its object is missing.
void ZRProgramActionHost::ReloadScripts() {
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ReleaseAllWindows();
    if (ZRScript* script = g_pEngine != nullptr ? g_pEngine->getScript() : nullptr) script->initScriptSys();
}

void ZRProgramActionHost::FilterDropItems() {
    if (ZRSettingsF12* f12 = ActionHostF12()) f12->SetFilterItemByDropItem();
}

// False means that there is no protection object or no configuration for the id. An unknown place
// changes nothing yet returns true, so true does not prove that an offset was written.
bool ZRProgramActionHost::SetEquipDrawOffsets(int32_t id, const std::string& place, int32_t x, int32_t y) {
    if (g_pProtection == nullptr) return false;
    EquipConfig* config = g_pProtection->m_equip.GetEquipConfig(id);
    if (config == nullptr) return false;
    // Two entries per place: first set, second set.
    int32_t first = -1, second = -1;
    if (place == "outside") first = second = kEquipOutside;
    else if (place == "inside") first = second = kEquipInside;
    else if (place == "outside_effect") first = second = kEquipOutsideEffect;
    else if (place == "inside_effect") first = kEquipInside, second = kEquipInsideEffect;
    else return true;
    // The index first is used in looks[0] and second in looks[1]. The starting value -1 never gets
    // here, because an unknown place has already returned.
    for (AnimationConfig* entry : {config->looks[0][first], config->looks[1][second]}) {
        // A look may be missing from one set; the other still receives its offsets. The values
        // replace the old ones and are not added to them.
        if (entry == nullptr) continue;
        entry->ofx = x;
        entry->ofy = y;
    }
    return true;
}

// The offsets replace the title's present ones; false means that the id has no title or the
// protection object does not exist.
bool ZRProgramActionHost::SetTitleDrawOffsets(int32_t id, int16_t x, int16_t y) {
    if (g_pProtection == nullptr) return false;
    TitleConfig* title = g_pProtection->m_title.FindTitle(id);
    if (title == nullptr) return false;
    title->m_nShowOffX = x;
    title->m_nShowOffY = y;
    return true;
}

void ZRProgramActionHost::AddSecretChat(const std::string& text) {
    if (g_pProtection != nullptr) g_pProtection->m_chatService.AddSecretChat(text);
}
