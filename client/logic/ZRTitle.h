#pragma once
// Titles.
#include <cstdint>

#include <array>

#include "core/ZRService.h"
#include "messages/MsgPlayerInfo.h"

class ZRTitle : public ZRService {
public:
    ZRTitle();
    ~ZRTitle() override;

    bool LoadTitleConfig();  // "Config/Title.xml"

    bool m_bTitleConfigLoaded = false;
    static constexpr size_t kTitleSlots = 30;
    // The owned titles of the player and of the hero, and the count the server gave last.
    std::array<TitleEntry, kTitleSlots> m_playerTitles{};
    std::array<TitleEntry, kTitleSlots> m_heroTitles{};
    int32_t m_nOwnedTitles = 0;
};
