#pragma once
// Chat helpers for the scripts.
#include <cstdint>

#include "core/ZRService.h"
#include <map>
#include <string>

class ZRChatLua : public ZRService {
public:
    ZRChatLua();
    ~ZRChatLua() override;

    std::map<std::string, std::string> m_mapValues;
};
