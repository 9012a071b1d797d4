#pragma once
// The chat record kept in the gameplay container (not a service): the lines per
// channel and the order they arrived in. The logic hub hands it out as getChat.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

struct ZRChatRecord {
    ZRChatRecord();
    ~ZRChatRecord();

    std::map<int32_t, std::vector<std::string>> m_mapChannels;
    std::list<std::string> m_lines;
};
