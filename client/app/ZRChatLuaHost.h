#pragma once
// The program's answers to the chat scripts: installed with the social host.
void InstallChatLuaHost();
void RemoveChatLuaHost();
