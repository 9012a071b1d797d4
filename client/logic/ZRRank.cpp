/*
 * Requests ranking pages from the server and turns ranking data into JSON for the ranking window.
 * Level and teacher requests share one time gate, TakeRankRequestSlot; power requests bypass it.
 * ApplyPowerRanking stores a power reply in m_powerList and publishes it at once, while the other
 * Update methods decode whatever the global page buffers hold when called. Every Update method
 * ends in RankPublish, which stores the rows as an option value and then triggers the window.
 */
#include "logic/ZRRank.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/ZRMessageBox.h"
#include "core/ZRRoleText.h"
#include "core/ZRText.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/SocialHost.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgTeam.h"
#include "settings/ValueSystem.h"

// Raw records packed back to back, so row i starts at i * LevelRankEntry::kSize.
std::array<uint8_t, kLevelRankPageSize> g_LevelRankPage{};
std::array<uint8_t, kTeacherRankPageSize> g_TeacherRankPage{};
uint32_t g_nLastRankRequestTime = 0;

namespace {

// Earliest frame time at which RankTkc succeeds again; the initial 0 lets the first call through.
uint32_t g_nRankMsgNextTime = 0;

// A fixed-size name field: up to its first NUL, never past the field.
std::string RankFieldText(const char* field, size_t size) {
    std::string text = GbkToUtf8(std::string(field, strnlen(field, size)));
    return CheckUtf8Text(text) != 0 ? text : std::string();
}

// The value is stored before the trigger so that a refresh finds the new rows. The replace handler
// substitutes invalid UTF-8, where the default one would throw.
void RankPublish(const char* option, const nlohmann::json& list) {
    if (ValueSystem* values = ValueSystem::GetInstance())
        values->SetString(option, list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 0);
    GetItemHost().TriggerUpdateCxx("排行榜/排行榜窗口");
}

}  // namespace

ZRRank::ZRRank() : ZRService(nullptr) {}

ZRRank::~ZRRank() = default;

bool ZRRank::TakeRankRequestSlot() {
    const uint32_t now = GetItemHost().GetFrameTime();
    // Unsigned subtraction survives a clock wrap: a last time of 0xFFFFFFF0 and a current 0x10
    // give 32. A gap of exactly kRequestGapMs is still refused, and a refusal does not restart the
    // wait.
    if (now - g_nLastRankRequestTime <= kRequestGapMs) return false;
    g_nLastRankRequestTime = now;
    return true;
}

void ZRRank::SendLevelRank(int32_t page, int32_t type) {
    if (!TakeRankRequestSlot()) return;
    m_nLastLevelPage = page;
    m_nLastLevelType = type;
    // Done only once the slot is granted, so a refused request leaves the current rows usable.
    g_LevelRankPage.fill(0);
    CMSG_CLIENT_LEVELRANK body;
    // Type goes first here, the reverse of the parameter order.
    body.m_nValue1 = type;
    body.m_nValue2 = page;
    SendGameMessage(1602124, nullptr, &body);
}

void ZRRank::SendTeacherRank(int32_t page) {
    if (!TakeRankRequestSlot()) return;
    m_nLastLevelPage = page;
    g_LevelRankPage.fill(0);  // the level buffer, as the level request does
    CMSG_APPRENTICE_RANK body;
    body.m_nValue = page;
    SendGameMessage(1602197, nullptr, &body);
}

void ZRRank::SendPowerRank(int32_t page, int32_t job) {
    CMSG_CLIENT_ZHANLIRANK body;
    body.m_nValue = job;
    // Only the low byte is sent: pages 0 to 255 go out unchanged, 256 would become 0.
    body.m_byFlag = static_cast<uint8_t>(page & 0xFF);
    SendGameMessage(1602125, nullptr, &body);
}

bool ZRRank::RememberPage(int32_t, int32_t job) {
    const int32_t own = GetItemHost().GetPlayerJob();
    if (own < 0 || own != job) return false;
    // Ten ranks per page, pages counted from 0: ranks 1 to 9 give 0, rank 10 gives 10 / 10 - 1 =
    // 0, rank 11 gives 1. The rank is the one ApplyPowerRanking last stored.
    const int32_t page = m_nMyRank % 10 != 0 ? m_nMyRank / 10 : m_nMyRank / 10 - 1;
    SendPowerRank(page, job);
    return true;
}

void ZRRank::PlayerClick(int32_t row) {
    std::string name;
    // The open page decides what the row indexes, the raw level buffer or m_powerList, and each
    // has its own bound.
    if (GetSocialHost().IsRankClickOnLevelPage()) {
        // The limit is the number of whole records the buffer holds.
        if (row < 0 || row >= kLevelRankPageSize / LevelRankEntry::kSize) return;
        const char* field = reinterpret_cast<const char*>(g_LevelRankPage.data() + row * LevelRankEntry::kSize);
        name.assign(field, strnlen(field, 40));
    } else {
        if (row < 0 || static_cast<size_t>(row) >= m_powerList.size()) return;
        name = m_powerList[static_cast<size_t>(row)].m_szPlayerName;
    }
    CMSG_CLIENT_USER_STATE_INFO body;
    body.m_strName = name;  // already the server's encoding
    body.m_nValue = 36;
    SendGameMessage(1602126, nullptr, &body);
}

void ZRRank::SetChatInput(const std::string& name) { GetSocialHost().SetChatInput("/" + name + " "); }

bool ZRRank::RankTkc() {
    const uint32_t now = GetItemHost().GetFrameTime();
    // A call at exactly the stored time succeeds. A refusal leaves that time alone, so repeated
    // calls do not lengthen the wait.
    if (g_nRankMsgNextTime > now) return false;
    g_nRankMsgNextTime = now + kMsgTimerMs;
    return true;
}

uint32_t ZRRank::GetRankMsgTkc() { return g_nRankMsgNextTime; }

uint32_t ZRRank::GetGameSceneTkc() { return GetItemHost().GetFrameTime(); }

// Moves the gate RankTkc checks: a time not after the current frame time opens it at once, a later
// one holds it shut until then.
void ZRRank::SetRankMsgTkc(uint32_t time) { g_nRankMsgNextTime = time; }

bool ZRRank::IsMe(const std::string& name) {
    std::string own;
    // Without a known local name the answer is false, whatever was passed.
    return GetSocialHost().GetLocalPlayerName(own) && own == name;
}

namespace {
// The level page's ten rows; the hero list also names each hero's master.
nlohmann::json LevelRankRows(bool withMaster) {
    nlohmann::json list = nlohmann::json::array();
    // Yields ten rows even when the buffer is partly or wholly zeroed, so unfilled rows are
    // published too.
    for (int32_t i = 0; i < 10; ++i) {
        LevelRankEntry entry;
        entry.Decode(g_LevelRankPage.data() + i * LevelRankEntry::kSize);
        nlohmann::json row = nlohmann::json::object();
        row["szPlayerName"] = RankFieldText(entry.m_szName.data(), 40);
        // The name field holds two names of 40 bytes: the player at 0..39, the master at 40..79.
        if (withMaster) row["szMasterName"] = RankFieldText(entry.m_szName.data() + 40, 40);
        row["nIndex"] = static_cast<uint32_t>(entry.nIndex);
        row["nLevel"] = static_cast<uint32_t>(entry.nLevel);
        list.push_back(std::move(row));
    }
    return list;
}
}  // namespace

void ZRRank::UpdatePlayer() { RankPublish("TEMP-刷新个人排行内容", LevelRankRows(false)); }

void ZRRank::UpdateHero() { RankPublish("TEMP-刷新英雄排行内容", LevelRankRows(true)); }

void ZRRank::UpdateTeacherRank() {
    nlohmann::json list = nlohmann::json::array();
    for (int32_t i = 0; i < 10; ++i) {
        ApprenticeRankEntry entry;
        entry.Decode(g_TeacherRankPage.data() + i * ApprenticeRankEntry::kSize);
        nlohmann::json row = nlohmann::json::object();
        row["szPlayerName"] = RankFieldText(entry.szPlayerName.data(), entry.szPlayerName.size());
        row["nIndex"] = static_cast<uint32_t>(entry.nIndex);
        row["nApprentice"] = static_cast<uint32_t>(entry.nApprentice);
        list.push_back(std::move(row));
    }
    RankPublish("TEMP-刷新名师排行内容", list);
}

void ZRRank::UpdatePowerPlayer() {
    nlohmann::json list = nlohmann::json::array();
    // Unlike the level and teacher pages, a short list gives fewer rows, and an empty one
    // publishes "[]".
    for (size_t i = 0; i < m_powerList.size() && i < 10; ++i) {
        const PowerRankEntry& e = m_powerList[i];
        nlohmann::json row = nlohmann::json::object();
        // Converts a copy; m_powerList keeps the server's encoding because PlayerClick sends that
        // name back.
        std::string name = GbkToUtf8(e.m_szPlayerName);
        if (CheckUtf8Text(name) == 0) name.clear();
        row["m_szPlayerName"] = std::move(name);
        row["nRanking"] = e.nRanking;
        row["m_nPlayerZhanli"] = e.m_nPlayerZhanli;
        list.push_back(std::move(row));
    }
    RankPublish("TEMP-刷新战力排行内容", list);
}

void ZRRank::ApplyPowerRanking(CBTArray& message) {
    CMSG_MS_ZHANLI_RANK power;
    power.Read(message);
    m_nMyRank = power.m_nValue3;
    m_nMyZhanli = power.m_nValue4;
    m_nTotalPages = power.m_nValue5;
    // Each reply replaces the previous page instead of adding to it.
    m_powerList.clear();
    for (const ZhanliRankEntry& e : power.m_vecEntries)
        m_powerList.push_back({e.m_strName, e.m_nPlayerZhanli, e.nLevel, e.m_byValue, e.nRanking});
    // Must come last, since it reads the m_powerList just filled.
    UpdatePowerPlayer();
}
