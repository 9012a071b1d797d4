#pragma once
// The chat-script host without a main screen or a connection: the base of the
// test hosts, and what the chat scripts reach before the program installs its host.
#include "logic/ZRChatLua.h"

class ChatLuaHostFake : public ChatLuaHost {
public:
    void ChatClickOrPushItem(fairygui::GList* list, fairygui::GRichTextField* field) override { (void)list, (void)field; }
    void SendChat(const std::string& text) override { (void)text; }
};
