/*
 * Holds the client's view of guilds: a level table read from XML, the lists of members, relations,
 * applications and shop items, the castle war area and a queue of summons. The level table is
 * shared by the whole program and changed by merging, while the lists belong to the service object
 * and are replaced whole by the Store methods. Getters read by index or name and answer a miss
 * with null, an empty string or a number such as -1. Records hold names in GB18030, so a lookup by
 * UTF-8 name converts it first. The title display order points into the title members and must be
 * cleared before that list changes.
 */
#include "logic/ZRGuild.h"

#include "core/ZRLiveSerial.h"

#include "core/ZRMissingHost.h"
#include "logic/GuildHostAbsent.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "core/ZRText.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "world/ZRAvatar.h"

namespace {

// The guild level table: one per program, filled by every load, never cleared.
std::map<int32_t, GuildLevelConfig>& GuildLevelTable() {
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    // A map also keeps its rows in place as others are added, so pointers and references handed
    // out stay valid.
    static std::map<int32_t, GuildLevelConfig> table;
    return table;
}

GuildHost* g_pGuildHost = nullptr;

int32_t GuildXmlInt(const tinyxml2::XMLElement* e, const char* name) {
    int value = 0;
    // A missing attribute and one that is not an integer both read as 0, so callers cannot tell
    // them from a real 0.
    return e->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS ? value : 0;
}

template <class List>
const typename List::value_type* GuildAt(const List& list, int32_t index) {
    // The sign is tested before the cast, since -1 would become a huge unsigned index. The pointer
    // returned is good only until the list is next replaced.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

bool GuildHasRelation(const std::vector<GuildRelationRecord>& list, const std::string& utf8Name) {
    // Converted once, outside the search; the match is then an exact byte comparison.
    const std::string gbk = Utf8ToGbk(utf8Name);
    return std::any_of(list.begin(), list.end(),
                       [&](const GuildRelationRecord& r) { return r.m_strName1 == gbk; });
}

}  // namespace

void SetGuildHost(GuildHost* host) { g_pGuildHost = host; }
GuildHost* InstalledGuildHost() { return g_pGuildHost; }
GuildHost& GetGuildHost() { return ZRHostOrAbsent<GuildHostAbsent>(g_pGuildHost, "ZRGuild", "GuildHost"); }

uint32_t ZRGuild::s_nDialogGate = 0;
uint32_t ZRGuild::s_nUpgradeGate = 0;

// The list renderer this service installs holds a handle to it, not the
// service: a script's `new` makes one that lives a frame.
ZRGuild::ZRGuild() : ZRService(nullptr) { ZRLiveSerial<ZRGuild>::Add(this); }

// Undoes the Add in the constructor, so a destroyed service does not stay registered.
ZRGuild::~ZRGuild() { ZRLiveSerial<ZRGuild>::Remove(this); }

void ZRGuild::configFileQuery(int mode, std::vector<std::string>& names) {
    names.push_back(m_strConfigFile);
    ZRService::configFileQuery(mode, names);
}

// ---- level table --------------------------------------------------------------

bool ZRGuild::LoadGuild() { return ReadGuildAside().Install(); }

namespace {
// The document of a Guild.xml; null when the bytes are no XML document with a root.
std::shared_ptr<tinyxml2::XMLDocument> ParseGuildDocument(const char* data, size_t size) {
    if (data == nullptr || size == 0) return nullptr;
    auto doc = std::make_shared<tinyxml2::XMLDocument>();
    // The parser works on its own copy of the text, so the caller's buffer may be freed once this
    // returns.
    if (doc->Parse(data, size) != tinyxml2::XML_SUCCESS || doc->RootElement() == nullptr) return nullptr;
    return doc;
}

// Rows merge across loads: a level's fields the document leaves out keep their values.
void MergeGuildLevels(const tinyxml2::XMLElement* root);
}  // namespace

// Reads and parses the file but leaves the level table untouched; the merge is handed back as a
// step that runs on Install. A missing, empty or malformed file returns an empty result, so the
// existing rows stay as they are.
StagedTable ZRGuild::ReadGuildAside() const {
    NotifySceneFileLoad(m_strConfigFile, 0.0f);
    const cocos2d::Data data = ZRFile::LoadZrcData(m_strConfigFile, true);
    if (data.isNull() || data.getSize() <= 0) return {};
    std::shared_ptr<tinyxml2::XMLDocument> doc =
        ParseGuildDocument(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    if (doc == nullptr) return {};
    // Reached only after a successful parse; a failed load sends the 0.0 notice but not this one.
    NotifySceneFileLoad(m_strConfigFile, 1.0f);
    // The closure shares ownership of the document, so the parsed tree lives until the merge has
    // run, after this function has returned.
    return {true, [doc] { MergeGuildLevels(doc->RootElement()); }};
}

// Parses and merges in one go. The table is touched only after the whole text has parsed, so bad
// input changes nothing.
bool ZRGuild::LoadGuildBytes(const char* data, size_t size) {
    std::shared_ptr<tinyxml2::XMLDocument> doc = ParseGuildDocument(data, size);
    if (doc == nullptr) return false;
    MergeGuildLevels(doc->RootElement());
    return true;
}

namespace {
void MergeGuildLevels(const tinyxml2::XMLElement* root) {
    for (const tinyxml2::XMLElement* level = root->FirstChildElement("Level"); level != nullptr;
         level = level->NextSiblingElement("Level")) {
        // Creates the row when the level is new. Two Level elements with the same id fill the same
        // row, the later one winning, and one without an id goes to level 0.
        GuildLevelConfig& row = ZRGuild::GetLevelConfig(GuildXmlInt(level, "id"));
        for (const tinyxml2::XMLElement* e = level->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            const char* name = e->Name();
            if (std::strcmp(name, "Exp") == 0) {
                row.nExp = GuildXmlInt(e, "val");
            } else if (std::strcmp(name, "Discount") == 0) {
                // Merging works per element, not per attribute: a Discount element with only
                // val="5" sets the type to 0, while a level with no Discount element keeps both
                // old values.
                row.nDiscountType = GuildXmlInt(e, "type");
                row.nDiscount = GuildXmlInt(e, "val");
            } else if (std::strcmp(name, "MaxMember") == 0) {
                row.nMaxMember = GuildXmlInt(e, "val");
            } else if (std::strcmp(name, "Boss") == 0) {
                row.nBossNeedExp = GuildXmlInt(e, "need");
                row.nBossMaxCount = GuildXmlInt(e, "count");
                if (const char* boss = e->Attribute("name")) {
                    const std::string gbk = Utf8ToGbk(boss);
                    // One byte is held back for the terminator, so a name longer than the buffer
                    // is cut.
                    const size_t n = std::min(gbk.size(), sizeof(row.szBossName) - 1);
                    // Clearing the whole buffer first supplies the terminator and removes the tail
                    // of a longer name from an earlier load.
                    std::memset(row.szBossName, 0, sizeof(row.szBossName));
                    std::memcpy(row.szBossName, gbk.data(), n);
                }
            } else if (std::strcmp(name, "Gain") == 0) {
                row.nGainNeedExp = GuildXmlInt(e, "need");
                row.nGainPoint = GuildXmlInt(e, "point");
                row.nGainSec = GuildXmlInt(e, "sec");
            } else if (std::strcmp(name, "Suppress") == 0) {
                row.nSuppress = GuildXmlInt(e, "damage");
            } else if (std::strcmp(name, "Make") == 0) {
                row.nExchangeShopID = GuildXmlInt(e, "exchangeShopID");
            }
        }
    }
}
}  // namespace

// Looks up without creating, so an unknown level gives null and leaves the table as it was.
const GuildLevelConfig* ZRGuild::GetGuild(int32_t level) {
    const auto& table = GuildLevelTable();
    const auto it = table.find(level);
    return it != table.end() ? &it->second : nullptr;
}

// Unlike GetGuild, adds a default row when the level is unknown, so merely calling it can grow the
// shared table.
GuildLevelConfig& ZRGuild::GetLevelConfig(int32_t level) { return GuildLevelTable()[level]; }

// ---- castle war -----------------------------------------------------------------

void ZRGuild::_clear_war() {
    // Only the war flag, the defender and the names are reset. The map names and the rectangle
    // stay, so IsInWarArea goes on answering as before.
    m_bInWar = 0;
    m_strWarDefender.clear();
    m_vecWarNames.clear();
}

// On the first war map only the rectangle counts, stored as left, top, right, bottom with the
// edges included; the second and third maps count as a whole. An empty map name is refused, since
// it would equal a war map that has not been set.
bool ZRGuild::IsInWarArea(const std::string& map, int32_t x, int32_t y) const {
    if (!map.empty() && map == m_strWarMap && x >= m_rcWarArea[0] && x <= m_rcWarArea[2] && y >= m_rcWarArea[1] &&
        y <= m_rcWarArea[3])
        return true;
    return !map.empty() && (map == m_strWarMap2 || map == m_strWarMap3);
}

// ---- getters ----------------------------------------------------------------------

const GuildApplyRecord* ZRGuild::GetApply(int32_t index) const { return GuildAt(m_vecApplyMembers, index); }
const GuildListRecord* ZRGuild::GetGuildInfo(int32_t index) const { return GuildAt(m_vecGuildList, index); }
const GuildMemberRecord* ZRGuild::GetMember(int32_t index) const { return GuildAt(m_vecMembers, index); }
const GuildTitleMemberRecord* ZRGuild::GetTitleMember(int32_t index) const {
    return GuildAt(m_vecTitleMembers, index);
}

// Finds a title member by UTF-8 name. The pointer goes into the stored list, so it must not be
// kept past the next StoreTitleMembers or LeaveGuild.
const GuildTitleMemberRecord* ZRGuild::GetTitleMember(const std::string& name) const {
    if (name.empty()) return nullptr;
    const std::string gbk = Utf8ToGbk(name);
    for (const GuildTitleMemberRecord& member : m_vecTitleMembers)
        if (member.PlayerName() == gbk) return &member;
    return nullptr;
}

// Gives the name in the record's own encoding, the GB18030 that GuildHasRelation compares against,
// and an empty string for an index out of range.
std::string ZRGuild::GetEnemy(int32_t index) const {
    const GuildRelationRecord* r = GuildAt(m_vecEnemies, index);
    return r != nullptr ? r->m_strName1 : std::string();
}

std::string ZRGuild::GetAlliance(int32_t index) const {
    const GuildRelationRecord* r = GuildAt(m_vecAlliances, index);
    return r != nullptr ? r->m_strName1 : std::string();
}

bool ZRGuild::IsEnemy(const std::string& guild) const { return GuildHasRelation(m_vecEnemies, guild); }
bool ZRGuild::IsAlliance(const std::string& guild) const { return GuildHasRelation(m_vecAlliances, guild); }
// Searches the title members, not the list filled by StoreMembers, so the answer depends on
// StoreTitleMembers having run.
bool ZRGuild::IsGuildMember(const std::string& name) const { return !name.empty() && GetTitleMember(name) != nullptr; }

int32_t ZRGuild::GetEnemyCnt() const {
    std::string name, guild;
    // Without a local player, or with one in no guild, the count is 0 even if enemy records are
    // still stored.
    if (!GetGuildHost().GetLocalPlayer(name, guild) || guild.empty()) return 0;
    return static_cast<int32_t>(m_vecEnemies.size());
}

int32_t ZRGuild::GetGuildExp(int32_t level) const {
    const GuildLevelConfig* row = GetGuild(level);
    // -1 means that the table has no row for the level, which keeps it apart from a level that
    // needs 0.
    return row != nullptr ? row->nExp : -1;
}

int32_t ZRGuild::GetGuildMaxMemCnt(int32_t level) const {
    const GuildLevelConfig* row = GetGuild(level);
    return row != nullptr ? row->nMaxMember : -1;
}

// A negative stored level is shown as 0; HasGuildLevel looks at the raw value and is the way to
// tell the two apart.
int32_t ZRGuild::GetGuildLevel() const { return std::max(m_guildBase.m_anValues[0], 0); }
int32_t ZRGuild::GetGuildJoinLevel() const { return std::max(m_guildBase.m_anValues[2], 0); }

bool ZRGuild::HasGuildLevel() const { return m_guildBase.m_anValues[0] >= 0; }

int32_t ZRGuild::GetGuildMakeID() const {
    // The level check comes first because GetLevelConfig would add a row for a negative level. For
    // a level missing from the table the default row's value is returned, not -1.
    return HasGuildLevel() ? GetLevelConfig(m_guildBase.m_anValues[0]).nExchangeShopID : -1;
}

// Separates two kinds of nothing: -1 for an index outside the list, 0 for a slot without an item,
// marked by template index -1. The index is unsigned, so a negative argument becomes large and
// fails the range check.
int32_t ZRGuild::GetShopItemCount(uint32_t index) const {
    if (index >= m_vecMakeItems.size()) return -1;
    const CGameItem& item = m_vecMakeItems[index].m_item;
    return item.m_nTemplateIndex == -1 ? 0 : item.m_data.m_nCount;
}

int32_t ZRGuild::GetShopItemPrice(uint32_t index) const {
    if (index >= m_vecMakeItems.size()) return -1;
    const tagItemTemplate* tpl = m_vecMakeItems[index].m_item.GetTemplate();
    // An item whose template is not found costs 0, while an index outside the list gives -1.
    return tpl != nullptr ? tpl->m_nPrice : 0;
}

// ---- setters -----------------------------------------------------------------------

void ZRGuild::ClearTitleOrder() {
    // Forgets the pointers only; the title member records they refer to are left for the caller to
    // replace.
    m_pTitleMaster = nullptr;
    m_vecTitleOnline.clear();
    m_vecTitleOffline.clear();
}

// Replaces the list whole. The counts are stored as given, not taken from the list's size, and the
// master flag is shared with StoreRelations, so the later of the two calls decides it.
bool ZRGuild::StoreMembers(const std::vector<GuildMemberRecord>& list, int32_t online, int32_t total, uint8_t master) {
    m_vecMembers = list;
    m_nOnlineCount = online;
    m_nMemberTotal = total;
    m_bIsMaster = master;
    return true;
}

bool ZRGuild::StoreTitleMembers(const std::vector<GuildTitleMemberRecord>& list, int32_t total) {
    // Has to come before the assignment, which overwrites or frees the records that the display
    // order points to.
    ClearTitleOrder();
    m_vecTitleMembers = list;
    m_nTitleMemberTotal = total;
    return true;
}

bool ZRGuild::StoreRelations(const std::vector<GuildRelationRecord>& enemies,
                             const std::vector<GuildRelationRecord>& alliances, uint8_t master) {
    m_vecEnemies = enemies;
    m_vecAlliances = alliances;
    m_bIsMaster = master;
    return true;
}

// Resets the guild's lists, totals, master flag and level. The castle war state, the summons and
// the shared level table are not touched.
bool ZRGuild::LeaveGuild() {
    m_nGuildTotal = m_nApplyTotal = m_nMemberTotal = m_nTitleMemberTotal = 0;
    m_bIsMaster = 0;
    m_guildBase.m_anValues[0] = 0;
    // The display order points into the title members: emptied with them.
    ClearTitleOrder();
    // Swapping with an empty temporary also releases the memory, which clear() would keep
    // reserved.
    std::vector<GuildApplyRecord>().swap(m_vecApplyMembers);
    std::vector<GuildApplyRecord>().swap(m_vecApplyPage);
    std::vector<GuildListRecord>().swap(m_vecGuildList);
    std::vector<GuildMemberRecord>().swap(m_vecMembers);
    std::vector<GuildRelationRecord>().swap(m_vecEnemies);
    std::vector<GuildRelationRecord>().swap(m_vecAlliances);
    std::vector<GuildTitleMemberRecord>().swap(m_vecTitleMembers);
    std::vector<ExchangeShopItem>().swap(m_vecMakeItems);
    std::vector<std::string>().swap(m_vecChatLines);
    return true;
}

void ZRGuild::AddSummon(const std::string& player, const std::string& map, const std::string& text, int32_t x,
                        int32_t y) {
    // A server repeating summons cannot grow the queue without bound.
    if (m_vecSummons.size() >= kMaxSummons) m_vecSummons.pop_front();
    m_vecSummons.push_back({player, map, text, x, y});
}

void ZRGuild::SummonGuildMember() {
    // Removes the oldest summons, the one at the front; with an empty queue nothing happens.
    if (!m_vecSummons.empty()) m_vecSummons.pop_front();
}
