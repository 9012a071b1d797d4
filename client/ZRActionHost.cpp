#include "ZRActionHost.h"

#include "ZRLogic.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "gui/UIMainModule.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "ui/ZRDialog.h"
#include "world/ZRMap.h"
#include "world/ZRMapInfo.h"

// The main screen's chat input and the map window's "/move" both end in SendChat.
struct ZRProgramActionHost::ChatSenders : IChatLineSender {
    explicit ChatSenders(ZRProtocol& protocol) : protocol(protocol) {}
    void SendChat(const std::string& line) override { protocol.SendChat(line); }
    ZRProtocol& protocol;
};

ZRProgramActionHost::ZRProgramActionHost(ZRProtocol& protocol) : m_protocol(protocol) {
    m_pSenders = new ChatSenders(protocol);
    UIMainModule::SetChatLineSender(m_pSenders);
    SetActionHost(this);
}

ZRProgramActionHost::~ZRProgramActionHost() {
    if (UIMainModule::GetChatLineSender() == m_pSenders) UIMainModule::SetChatLineSender(nullptr);
    if (&GetActionHost() == this) SetActionHost(nullptr);
    delete m_pSenders;
}

bool ZRProgramActionHost::HasMainScreen() { return UIMainModule::GetInstance() != nullptr; }

void ZRProgramActionHost::AddChatMessage(const std::string& text, const cocos2d::Color4B& first,
                                         const cocos2d::Color4B& second) {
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

bool ZRProgramActionHost::OpenInputBox(const std::string& title, bool numeric,
                                       std::function<void(const std::string&)> onOk) {
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return false;
    UIInputBoxWnd* box = numeric ? ZRDialog::ShowNumberInputBox(title, "") : ZRDialog::ShowInputBox(title, 0, "");
    if (box == nullptr) return false;
    ClearPressedKeys();
    box->SetCallback([box, onOk] { onOk(box->GetInputText()); }, "");
    return true;
}

bool ZRProgramActionHost::HasGameScene() {
    return g_pEngine != nullptr && g_pEngine->getGameScene() != nullptr;
}

std::string ZRProgramActionHost::GetMapDisplayName() {
    ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
    if (!g_strMapTitle.empty()) return g_strMapTitle;
    return map != nullptr ? map->GetMapName() : std::string();
}

void ZRProgramActionHost::ApplyServerConfig(const ServerConfigForward& values) {
    if (g_pEngine == nullptr) return;
    g_pEngine->m_nServerValue = values.scriptValue;
    if (ZRLogic* logic = g_pEngine->getLogic()) {
        ServerConfigValues& v = logic->m_serverConfig;
        v.byValue0 = values.huntOption;
        v.byValue1 = values.speedMode;
        v.nValue7 = values.logicValue1;
        v.nValue8 = values.logicValue2;
        v.nValue9 = values.shopValue4;
    }
}

void ZRProgramActionHost::SendConsoleLine(const std::string& text) { ZRScript::sendZRConsole(text, -1); }
