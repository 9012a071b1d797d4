/*
 * Passes chat script requests on to the main screen and the protocol service. Each receiver is
 * looked up per call, and a request is dropped when its receiver does not exist.
 */
#include "app/ZRChatLuaHost.h"

#include "core/ZREngineServices.h"
#include "gui/UIMainModule.h"
#include "logic/ZRChatLua.h"
#include "play/ZRProtocol.h"

namespace {
// The chat list's clicks and the scripts' chat lines.
class ProgramChatLuaHost : public ChatLuaHost {
public:
    void ChatClickOrPushItem(fairygui::GList* list, fairygui::GRichTextField* field) override {
        if (UIMainModule* main = UIMainModule::GetInstance()) main->chatClickOrPushItem(list, field);
    }
    void SendChat(const std::string& text) override {
        if (ZRProtocol* protocol = zrsvc::Protocol()) protocol->SendChat(text);
    }
};

ProgramChatLuaHost g_programChatLuaHost;
}  // namespace

void InstallChatLuaHost() { SetChatLuaHost(&g_programChatLuaHost); }

// A different host installed in the meantime is left alone.
void RemoveChatLuaHost() {
    if (InstalledChatLuaHost() == &g_programChatLuaHost) SetChatLuaHost(nullptr);
}
