#pragma once
// What the chat scripts hear while no ChatLuaHost is installed (the accessor logs that
// once): every question answered "not there", nothing shown, sent or played.
#include "logic/ZRChatLua.h"

class ChatLuaHostAbsent : public ChatLuaHost {
public:
    void ChatClickOrPushItem(fairygui::GList* list, fairygui::GRichTextField* field) override { (void)list, (void)field; }
    void SendChat(const std::string& text) override { (void)text; }
};
