#pragma once
// Ranking: the level, hero, power and teacher ranking pages the server sends,
// published to the ranking window "排行榜/排行榜窗口" as JSON options; the page
// requests and the state query of a clicked player.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"

// The last level or hero ranking page (ten 84-byte records) and the last
// teacher ranking page (ten 44-byte records), byte for byte. Main thread only.
constexpr int32_t kLevelRankPageSize = 840;
constexpr int32_t kTeacherRankPageSize = 440;
extern std::array<uint8_t, kLevelRankPageSize> g_LevelRankPage;
extern std::array<uint8_t, kTeacherRankPageSize> g_TeacherRankPage;
// When the last level or teacher ranking request went out (game tick, ms).
extern uint32_t g_nLastRankRequestTime;

// One power-ranking row.
struct PowerRankEntry {
    std::string m_szPlayerName;  // GB18030
    uint32_t m_nPlayerZhanli = 0;
    uint16_t m_wValue = 0;  // level
    uint8_t m_byValue = 0;  // job
    int32_t nRanking = 0;
};

class CBTArray;

class ZRRank : public ZRService {
public:
    static constexpr uint32_t kRequestGapMs = 150;
    static constexpr uint32_t kMsgTimerMs = 200;

    ZRRank();
    ~ZRRank() override;

    // ---- published to scripts ----
    void SendLevelRank(int32_t page, int32_t type);
    void SendTeacherRank(int32_t page);
    void SendPowerRank(int32_t page, int32_t job);
    void SendZhanLiRank(int32_t page, int32_t job) { SendPowerRank(page, job); }
    bool RememberPage(int32_t ignored, int32_t job);
    void PlayerClick(int32_t row);
    void SetChatInput(const std::string& name);
    bool RankTkc();
    static uint32_t GetRankMsgTkc();
    // The game scene's last update time (ms), or the elapsed clock without a scene.
    static uint32_t GetGameSceneTkc();
    static void SetRankMsgTkc(uint32_t time);
    static int32_t GetMax(int32_t a, int32_t b) { return a > b ? a : b; }
    static int32_t GetMin(int32_t a, int32_t b) { return a < b ? a : b; }
    static bool IsMe(const std::string& name);
    void initRank() { m_bFirstOpen = true; }
    void OnShown() { m_bFirstOpen = false; }
    void UpdatePlayer();
    void UpdateHero();
    void UpdateTeacherRank();
    void UpdatePowerPlayer();
    void UpdatePlayerNew() {}
    void UpdateDateToLua() {}
    void UpdatePlayerItem() {}
    int32_t GetRankLevelPage() const { return m_nRankLevelPage; }
    int32_t GetRankLevelType() const { return m_nRankLevelType; }
    int32_t GetMyRank() const { return m_nMyRank; }
    int32_t GetMyZhanli() const { return m_nMyZhanli; }
    int32_t GetTotalPageCount() const { return m_nTotalPages; }
    void SetLastLevelPage(int32_t v) { m_nLastLevelPage = v; }
    void SetLastLevelType(int32_t v) { m_nLastLevelType = v; }
    void SetRankLevelPage(int32_t v) { m_nRankLevelPage = v; }
    void SetRankLevelType(int32_t v) { m_nRankLevelType = v; }

    // ---- the server's replies ----
    // 1703232 (body position): the list emptied and refilled in order, my
    // rank, my power and the page count stored, the page published.
    void ApplyPowerRanking(CBTArray& message);

    // Fields, in order.
    std::vector<PowerRankEntry> m_powerList;
    int32_t m_nTotalPages = 0;
    int32_t m_nMyRank = 0;
    int32_t m_nMyZhanli = 0;
    bool m_bFirstOpen = true;
    int32_t m_nLastLevelPage = 0;
    int32_t m_nLastLevelType = 0;
    int32_t m_nRankLevelPage = 0;
    int32_t m_nRankLevelType = 0;
    int32_t m_nReserved = 0;

private:
    // The shared 150 ms throttle of level and teacher requests; false: drop.
    static bool TakeRankRequestSlot();
};
