// The JSON texts the guild windows read: one object per record, lists as
// compact arrays ("{}" when a list gives no element), the application page.
#include <nlohmann/json.hpp>

#include "core/ZRDirection.h"
#include "core/ZRRoleText.h"
#include "core/ZRText.h"
#include "logic/ZRGuild.h"
#include "logic/ZRJsonText.h"
#include "messages/CGameItem.h"
#include "messages/MessageHelpers.h"
#include "settings/ValueSystem.h"

namespace {

using json = nlohmann::json;

// Never throws: bytes that are no UTF-8 are replaced.
std::string GuildListDump(const json& array) { return array.empty() ? std::string("{}") : JsonDumpText(array); }

// A GB18030 text as UTF-8, empty when the result is no valid UTF-8.
std::string GuildText(const std::string& gbk) {
    std::string text = GbkToUtf8(gbk);
    // One invalid sequence blanks the whole text, so a window shows an empty name and not part of
    // a broken one.
    if (CheckUtf8Text(text) == 0) text.clear();
    return text;
}

// The fixed arrays may be filled to the last byte with no NUL, so strnlen stops at N; a plain C
// string read would run past the field.
template <size_t N>
std::string GuildCText(const std::array<char, N>& bytes) {
    return GuildText(std::string(bytes.data(), strnlen(bytes.data(), N)));
}

std::string GuildRawBlockText(const uint8_t* bytes, size_t n) {
    const char* text = reinterpret_cast<const char*>(bytes);
    return GuildText(std::string(text, strnlen(text, n)));
}

// Codes without a case give an empty text. The literals enter the JSON unconverted, so this source
// has to be compiled as UTF-8.
const char* GuildGenderText(int32_t code) {
    switch (code) {
        case 0: return "男";
        case 1: return "女";
        case 9: return "无";
        default: return "";
    }
}

// The application filter counts one higher than these codes: filter 2 in GetApplyOfPop selects
// code 1, 法师.
const char* GuildJobText(int32_t code) {
    switch (code) {
        case 0: return "战士";
        case 1: return "法师";
        case 2: return "道士";
        case 99: return "无职业";
        default: return "";
    }
}

void GuildReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    text = StringReplaceAll(text, from, to);
}

json GuildListItemJson(const GuildListRecord& r) {
    json o = json::object();
    // Ids go out as decimal text, 300 as "300", because a reader that holds numbers as doubles
    // would round ids above 2^53.
    o["guid"] = std::to_string(r.m_nGuildId);
    o["szGuildName"] = GuildRawBlockText(r.m_block1.bytes.data(), r.m_block1.bytes.size());
    o["szMasterName"] = GuildRawBlockText(r.m_block2.bytes.data(), r.m_block2.bytes.size());
    o["nLevel"] = r.m_nValue1;
    o["nMemberCount"] = r.m_nValue2;
    o["nMemberOnline"] = r.m_nValue3;
    o["nJoinLevel"] = r.m_nValue4;
    o["eJob"] = GuildJobText(r.m_nValue5);
    JsonSetGbkText(o, "szNotice", r.m_strText);
    o["bMasterOnline"] = r.m_byValue6 != 0;
    o["nMaxMemberCount"] = r.m_nValue7;
    return o;
}

json GuildMemberJson(const GuildMemberRecord& r) {
    json o = json::object();
    o["nRankID"] = r.nRankID;
    o["guid"] = std::to_string(r.guid);
    o["szPlayerName"] = GuildCText(r.szPlayerName);
    // The title is shown as converted, without the validity test.
    std::string title = GbkToUtf8(r.PlayerTitle());
    GuildReplaceAll(title, "%s\\", "");
    // The test follows the removal, so a title made of nothing but the pattern also falls back to
    // 成员.
    o["szPlayerTitle"] = title.empty() ? std::string("成员") : title;
    o["nCamp"] = static_cast<int32_t>(r.nCamp);
    o["nLevel"] = r.nLevel;
    o["eGender"] = GuildGenderText(r.eGender);
    o["eJob"] = GuildJobText(r.eJob);
    o["bOnline"] = r.bOnline != 0;
    o["nLastOnlineTime"] = r.nLastOnlineTime;
    return o;
}

// Serves the alliance list, the enemy list and GetRelationRequests, which adds bWar to the object;
// a key changed here changes all three.
json GuildRelationJson(const GuildRelationRecord& r) {
    json o = json::object();
    JsonSetGbkText(o, "szName", r.m_strName1);
    JsonSetGbkText(o, "sMasterName", r.m_strName2);
    o["nLevel"] = r.m_nValue1;
    o["nMemberCnt"] = r.m_nValue2;
    return o;
}

json GuildTitleMemberJson(const GuildTitleMemberRecord& r) {
    json o = json::object();
    o["guid"] = std::to_string(r.guid);
    o["szPlayerName"] = GuildCText(r.szPlayerName);
    o["eGender"] = GuildGenderText(r.eGender);
    o["eJob"] = GuildJobText(r.eJob);
    o["bOnline"] = r.bOnline != 0;
    o["nLevel"] = static_cast<uint32_t>(r.nLevel);
    return o;
}

json GuildOfferJson(const ExchangeShopItem& offer) {
    json o = json::object();
    o["itemName"] = offer.m_item.GetName();
    // An offer without materials carries null and not an empty array, so a reader must test for
    // null before it walks the list.
    if (offer.m_mapMaterials1.empty()) {
        o["material"] = nullptr;
    } else {
        json list = json::array();
        for (const auto& [name, count] : offer.m_mapMaterials1) {
            json m = json::object();
            JsonSetGbkText(m, "Name", name);
            m["Count"] = count;
            list.push_back(std::move(m));
        }
        o["material"] = std::move(list);
    }
    return o;
}

json GuildBaseJson(const GuildBaseInfo& b) {
    json o = json::object();
    JsonSetGbkText(o, "szName", b.m_strHead[0]);
    JsonSetGbkText(o, "szMaster", b.m_strHead[1]);
    o["nLevel"] = b.m_anValues[0];
    o["nExp"] = b.m_anValues[1];
    o["nJoinLevel"] = b.m_anValues[2];
    // The position in this table is the index into m_strTexts, so both must keep the same order;
    // moving szNotice also means changing the 6 in the loop.
    static const char* const kKeys[8] = {"szMember", "szDiscount", "szSuppress", "szBossCount",
                                         "szBossName", "szGain", "szNotice", "szCastle"};
    for (size_t i = 0; i < 8; ++i) {
        if (i == 6) {
            std::string notice = b.m_strTexts[i];
            // Order matters: "b\r\nc" first becomes "b\r\r\nc", and the second pass folds the
            // doubled \r back into one. Working on the GB18030 bytes is possible because \r and \n
            // never occur inside a multi-byte character.
            GuildReplaceAll(notice, "\n", "\r\n");
            GuildReplaceAll(notice, "\r\r", "\r");
            JsonSetGbkText(o, kKeys[i], notice);
        } else {
            JsonSetGbkText(o, kKeys[i], b.m_strTexts[i]);
        }
    }
    json titles = json::array();
    // A title that does not convert still adds an empty string, so the position in the array stays
    // the title's number.
    for (const std::string& t : b.m_strMore) titles.push_back(GuildText(t));
    o["titles"] = std::move(titles);
    return o;
}

json GuildApplyJson(const GuildApplyRecord& r, int timeStyle) {
    json o = json::object();
    o["szPlayerName"] = GuildCText(r.szPlayerName);
    o["nPlayerLevel"] = r.nPlayerLevel;
    o["ePlayerGender"] = GuildGenderText(r.ePlayerGender);
    o["ePlayerJob"] = GuildJobText(r.ePlayerJob);
    o["nApplyTime"] = FormatLocalTime(timeStyle, r.nApplyTime);
    o["guid"] = std::to_string(r.guid);
    return o;
}

// Calls make once for each record, in list order; an empty list ends as "{}" through
// GuildListDump.
template <class List, class Make>
std::string GuildArrayText(const List& list, Make make) {
    json array = json::array();
    for (const auto& r : list) array.push_back(make(r));
    return GuildListDump(array);
}

}  // namespace

std::string ZRGuild::MakeGuildListJson() const { return GuildArrayText(m_vecGuildList, GuildListItemJson); }
std::string ZRGuild::MakeMemberListJson() const { return GuildArrayText(m_vecMembers, GuildMemberJson); }
std::string ZRGuild::MakeMakeItemJson() const { return GuildArrayText(m_vecMakeItems, GuildOfferJson); }
std::string ZRGuild::MakeAllianceJson() const { return GuildArrayText(m_vecAlliances, GuildRelationJson); }
std::string ZRGuild::MakeEnemyJson() const { return GuildArrayText(m_vecEnemies, GuildRelationJson); }

// Rebuilds the display order (master, then online, then offline) and writes the JSON from it. The
// order holds pointers into m_vecTitleMembers, so this must run again after any change to that
// vector. It clears first because a second call would otherwise append the members twice.
std::string ZRGuild::MakeTitleMemberJson() {
    ClearTitleOrder();
    const std::string& master = m_guildBase.m_strHead[1];
    for (const GuildTitleMemberRecord& member : m_vecTitleMembers) {
        // Only the first entry with the master's name is taken, whether online or not; a later one
        // of the same name is sorted by its own flag. The continue keeps the master from being
        // listed twice.
        if (m_pTitleMaster == nullptr && member.PlayerName() == master) {
            m_pTitleMaster = &member;
            continue;
        }
        (member.bOnline != 0 ? m_vecTitleOnline : m_vecTitleOffline).push_back(&member);
    }
    json array = json::array();
    if (m_pTitleMaster != nullptr) array.push_back(GuildTitleMemberJson(*m_pTitleMaster));
    for (const GuildTitleMemberRecord* m : m_vecTitleOnline) array.push_back(GuildTitleMemberJson(*m));
    for (const GuildTitleMemberRecord* m : m_vecTitleOffline) array.push_back(GuildTitleMemberJson(*m));
    return GuildListDump(array);
}

// Maps a row of the title list to its record, walking the same three groups as
// MakeTitleMemberJson. With a master, two online and one offline, index 3 becomes 2 after the
// master and 0 after the online group, the first offline entry.
const GuildTitleMemberRecord* ZRGuild::TitleMemberInOrder(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_vecTitleMembers.size()) return nullptr;
    size_t at = static_cast<size_t>(index);
    if (m_pTitleMaster != nullptr) {
        if (at == 0) return m_pTitleMaster;
        --at;
    }
    if (at < m_vecTitleOnline.size()) return m_vecTitleOnline[at];
    at -= m_vecTitleOnline.size();
    // When the order has not been built the groups are empty, and even an index inside the member
    // list ends here as null.
    return at < m_vecTitleOffline.size() ? m_vecTitleOffline[at] : nullptr;
}

std::string ZRGuild::MakeBaseInfoJson() const {
    json o = GuildBaseJson(m_guildBase);
    std::string name, guild;
    // Without a local player the key guildName is left out altogether, not written as an empty
    // text.
    if (GetGuildHost().GetLocalPlayer(name, guild)) o["guildName"] = guild;
    o["onlineCnt"] = m_nOnlineCount;
    return JsonDumpText(o);
}

std::string ZRGuild::MakeLevelRowJson() const {
    const GuildLevelConfig* row = GetGuild(m_guildBase.m_anValues[0]);
    // A level without a row gives the JSON word null, which parses, where an empty string would
    // not.
    if (row == nullptr) return "null";
    json o = json::object();
    o["nExp"] = row->nExp;
    o["nDiscountType"] = row->nDiscountType;
    o["nDiscount"] = row->nDiscount;
    o["nMaxMember"] = row->nMaxMember;
    o["nBossNeedExp"] = row->nBossNeedExp;
    o["nBossMaxCount"] = row->nBossMaxCount;
    JsonSetGbkText(o, "szBossName", std::string(row->szBossName, strnlen(row->szBossName, sizeof(row->szBossName))));
    o["nGainNeedExp"] = row->nGainNeedExp;
    o["nGainPoint"] = row->nGainPoint;
    o["nGainSec"] = row->nGainSec;
    o["nSuppress"] = row->nSuppress;
    o["nExchangeShopID"] = row->nExchangeShopID;
    return JsonDumpText(o);
}

std::string ZRGuild::GetRelationRequests() const {
    json array = json::array();
    for (const GuildAllyRequestRecord& r : m_vecAllyRequests) {
        // The request is copied into a relation record so that one maker writes the keys for both
        // kinds; bWar then tells an alliance request from an enemy.
        GuildRelationRecord four;
        four.m_strName1 = r.m_strName1;
        four.m_strName2 = r.m_strName2;
        four.m_nValue1 = r.m_nValue1;
        four.m_nValue2 = r.m_nValue2;
        json o = GuildRelationJson(four);
        o["bWar"] = false;
        array.push_back(std::move(o));
    }
    for (const GuildRelationRecord& r : m_vecEnemies) {
        json o = GuildRelationJson(r);
        o["bWar"] = true;
        array.push_back(std::move(o));
    }
    return GuildListDump(array);
}

std::string ZRGuild::GetAppliedGuilds() const {
    json array = json::array();
    for (const auto& [name, id] : m_mapAppliedGuilds) {
        json o = json::object();
        // Names that are not valid UTF-8 become empty, like every other name.
        o["guild_name"] = GuildText(name);
        o["id"] = std::to_string(id);
        array.push_back(std::move(o));
    }
    return GuildListDump(array);
}

std::string ZRGuild::GetApplyMembers() {
    json array = json::array();
    for (const GuildApplyRecord& r : m_vecApplyMembers) array.push_back(GuildApplyJson(r, 1));
    m_strApplyMembersJson = GuildListDump(array);
    return m_strApplyMembersJson;
}

// Builds one page of the applications from four options the window sets. Without a ValueSystem
// they are all 0, and a page size of 0 admits no record, so the result is "{}".
std::string ZRGuild::GetApplyOfPop() {
    ValueSystem* values = ValueSystem::GetInstance();
    const int32_t page = values != nullptr ? values->GetInt("LUA-行会-申请列表当前页") : 0;
    int32_t job = values != nullptr ? values->GetInt("LUA-行会-申请列表职业") : 0;
    const int32_t size = values != nullptr ? values->GetInt("LUA-行会-申请列表每页数量") : 0;
    const int32_t minLevel = values != nullptr ? values->GetInt("LUA-行会-申请列表等级过滤") : 0;
    m_nApplyFilteredCount = 0;
    m_vecApplyPage.clear();
    // 0 means all jobs and 1 to 3 mean codes 0 to 2, so anything else is treated as all;
    // applicants with code 99 show only there.
    if (job < 0 || job > 3) job = 0;
    // Pages count from 0. The product is taken in 64 bits because two large int32 options would
    // overflow.
    const int64_t first = static_cast<int64_t>(page) * size;
    for (const GuildApplyRecord& r : m_vecApplyMembers) {
        if ((job != 0 && r.ePlayerJob != job - 1) || r.nPlayerLevel < minLevel) continue;
        // The count is the position of this record among the matches: page 2 of size 5 takes
        // positions 10 to 14.
        if (m_nApplyFilteredCount >= first && static_cast<int64_t>(m_vecApplyPage.size()) < size)
            m_vecApplyPage.push_back(r);
        // The loop goes on after the page is full, so the count ends as the total of matches, from
        // which a page number can be worked out.
        ++m_nApplyFilteredCount;
    }
    if (m_vecApplyPage.empty()) return "{}";
    json array = json::array();
    for (const GuildApplyRecord& r : m_vecApplyPage) array.push_back(GuildApplyJson(r, 2));
    return JsonDumpText(array);
}
