#pragma once
// Chat helpers for the scripts.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ZRService.h"

// One entry of a private-chat target's list. Nothing in the client adds one yet:
// targets are inserted with an empty list.
struct ZRChatEntry {
    int32_t nKind = 0;
    std::string strText;
    std::string strExtra;
    std::vector<uint32_t> vecValues;
    uint8_t abyFlags[7] = {};
};

class ZRChatLua : public ZRService {
public:
    ZRChatLua();
    ~ZRChatLua() override;

    // Removes every private-chat target with its entries.
    void ClearChatMsg();

    // Private-chat targets by name (byte order), each with its entries.
    std::map<std::string, std::vector<ZRChatEntry>> m_mapTargets;
};
