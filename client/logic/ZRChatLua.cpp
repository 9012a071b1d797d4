#include "logic/ZRChatLua.h"

ZRChatLua::ZRChatLua() : ZRService(nullptr) {}

ZRChatLua::~ZRChatLua() = default;
