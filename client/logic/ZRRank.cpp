#include "logic/ZRRank.h"

#include "core/ZRText.h"
#include "messages/MsgTeam.h"

std::array<uint8_t, kLevelRankPageSize> g_LevelRankPage{};
std::array<uint8_t, kTeacherRankPageSize> g_TeacherRankPage{};

ZRRank::ZRRank() : ZRService(nullptr) {}

ZRRank::~ZRRank() = default;

namespace {
// Entries with an empty name are unused places of the page.
void LevelRows(std::vector<RankRow>& rows, bool heroBoard) {
    rows.clear();
    for (int32_t i = 0; i < kLevelRankPageSize / LevelRankEntry::kSize; ++i) {
        LevelRankEntry entry;
        entry.Decode(g_LevelRankPage.data() + i * LevelRankEntry::kSize);
        RankRow row;
        row.name = GbkToUtf8(entry.PlayerName(heroBoard));
        if (row.name.empty()) continue;
        if (heroBoard) row.owner = GbkToUtf8(entry.MasterName());
        row.first = entry.nLevel;
        row.place = entry.nIndex;
        rows.push_back(std::move(row));
    }
}
}  // namespace

void ZRRank::UpdatePlayer() {
    LevelRows(m_rows, false);
    ++m_nRefreshCount;
}

void ZRRank::UpdateHero() {
    LevelRows(m_rows, true);
    ++m_nRefreshCount;
}

void ZRRank::UpdatePowerPlayer() {
    m_rows.clear();
    for (size_t i = 0; i < m_powerList.size() && i < 10; ++i) {
        const PowerRankEntry& e = m_powerList[i];
        m_rows.push_back({GbkToUtf8(e.m_szPlayerName), {}, static_cast<int32_t>(e.m_nPlayerZhanli), e.nRanking});
    }
    ++m_nRefreshCount;
}

void ZRRank::UpdateTeacherRank() {
    m_rows.clear();
    for (int32_t i = 0; i < kTeacherRankPageSize / ApprenticeRankEntry::kSize; ++i) {
        ApprenticeRankEntry entry;
        entry.Decode(g_TeacherRankPage.data() + i * ApprenticeRankEntry::kSize);
        RankRow row;
        row.name = GbkToUtf8(entry.PlayerName());
        if (row.name.empty()) continue;
        row.first = entry.nApprentice;
        row.place = entry.nIndex;
        m_rows.push_back(std::move(row));
    }
    ++m_nRefreshCount;
}

void ZRRank::ApplyPowerRanking(CBTArray& message) {
    CMSG_MS_ZHANLI_RANK power;
    power.Read(message);
    m_powerList.clear();
    for (const ZhanliRankEntry& e : power.m_vecEntries)
        m_powerList.push_back({e.m_strName, e.m_nPlayerZhanli, e.nLevel, e.m_byValue, e.nRanking});
    m_nPowerValueB = power.m_nValue5;
    m_nPowerPage = power.m_nValue3;
    m_nPowerValueA = power.m_nValue4;
    UpdatePowerPlayer();
}
