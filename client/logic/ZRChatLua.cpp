#include "logic/ZRChatLua.h"

ZRChatLua::ZRChatLua() : ZRService(nullptr) {}

ZRChatLua::~ZRChatLua() = default;

void ZRChatLua::ClearChatMsg() { m_mapTargets.clear(); }
