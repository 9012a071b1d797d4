#pragma once
// Ranking: the level, hero, power and teacher ranking pages the server sends.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"

// The last level or hero ranking page (ten 84-byte entries) and the last
// teacher ranking page (ten 44-byte entries), byte for byte. Main thread only.
constexpr int32_t kLevelRankPageSize = 840;
constexpr int32_t kTeacherRankPageSize = 440;
extern std::array<uint8_t, kLevelRankPageSize> g_LevelRankPage;
extern std::array<uint8_t, kTeacherRankPageSize> g_TeacherRankPage;

// One power-ranking entry.
struct PowerRankEntry {
    std::string m_szPlayerName;
    uint32_t m_nPlayerZhanli = 0;
    uint16_t m_wValue = 0;
    uint8_t m_byValue = 0;
    int32_t nRanking = 0;
};

// One entry of the window's list as the Update operations fill it.
struct RankRow {
    std::string name;
    std::string owner;   // hero boards: the hero's master
    int32_t first = 0;   // level, power value or apprentices
    int32_t place = 0;
};

class CBTArray;

class ZRRank : public ZRService {
public:
    ZRRank();
    ~ZRRank() override;

    // The window's rows from the page buffers and the power list; each call
    // counts one refresh of the window.
    void UpdatePlayer();
    void UpdateHero();
    void UpdatePowerPlayer();
    void UpdateTeacherRank();
    // The power-ranking message (body position): the list emptied and refilled
    // in order, page and values stored, the window refreshed.
    void ApplyPowerRanking(CBTArray& message);

    bool m_bFirstOpen = true;
    int32_t m_nRankLevelType = 0;
    int32_t m_nRankLevelPage = 0;
    std::vector<PowerRankEntry> m_powerList;
    int32_t m_nPowerPage = 0;
    int32_t m_nPowerValueA = 0;
    int32_t m_nPowerValueB = 0;
    // What the window shows and how often it was refreshed.
    std::vector<RankRow> m_rows;
    int32_t m_nRefreshCount = 0;
};
