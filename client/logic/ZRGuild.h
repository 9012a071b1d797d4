#pragma once
// The guild service: the client's copy of the player's guild (base info,
// members, title members, applications, relations, alliance requests, the
// workshop offers), one page of the public guild list, the guilds applied to,
// summons, guild chat and the castle war state; the guild level table of
// "Config/Guild.xml"; the requests to the map server and the JSON texts the
// Lua guild windows read.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "core/ZRStagedTable.h"
#include "messages/MsgGuild.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/Records.h"

class CBaseMessage;
class CGameItem;
class MonsterPreview;
namespace fairygui {
class GList;
class GObject;
class Window;
}  // namespace fairygui

// The wire records serve as the guild's records.
using GuildApplyRecord = GuildApplicant;
// guid, name (21 bytes), master (40 bytes), level, member count, online count,
// join level, master's job, notice, master online, maximum member count.
using GuildListRecord = GuildListEntry;
// name, master, level, member count.
using GuildRelationRecord = GuildRelation;
// the relation fields and a u64 kept as received.
using GuildAllyRequestRecord = GuildAllianceRequest;
// m_strHead: name, master; m_anValues: level, experience, join level;
// m_strTexts: member, discount, suppress, boss count, boss name, gain, notice,
// castle; m_strMore: the 20 title names.
using GuildBaseInfo = GuildHome;

// One row of the guild level table.
struct GuildLevelConfig {
    int32_t nExp = 0;
    int32_t nDiscountType = 0;
    int32_t nDiscount = 0;
    int32_t nMaxMember = 500;
    int32_t nBossNeedExp = 0;
    int32_t nBossMaxCount = 0;
    char szBossName[40] = {};  // GB18030, NUL-terminated
    int32_t nGainNeedExp = 0;
    int32_t nGainPoint = 0;
    int32_t nGainSec = 0;
    int32_t nSuppress = 0;
    int32_t nExchangeShopID = 30000;
};

// A pending guild summon: three texts and two numbers, as the scripts give them.
struct GuildSummonRecord {
    std::string player, map, text;
    int32_t x = 0, y = 0;
};

// What the guild service asks of the layers above it (actors, the person menu,
// scripts, item tips). The program installs one at start-up; without one
// GuildHostAbsent answers "not there" (tests install GuildHostFake).
class GuildHost {
public:
    virtual ~GuildHost() = default;
    // The local player actor's name (UTF-8) and guild name; false without one.
    virtual bool GetLocalPlayer(std::string& name, std::string& guild) = 0;
    // Sets the refresh flag of every actor (players only when asked).
    virtual void MarkActorsForRefresh(bool playersOnly) = 0;
    // The person menu for a member: shown with the two member items when
    // hidden, hidden when showing.
    virtual void ToggleMemberMenu(const std::string& name, int32_t index) = 0;
    // A global Lua function called with a toolkit object and a text; false
    // when it is no function.
    virtual bool CallLuaFunctionWithObject(const std::string& function, fairygui::GObject* object,
                                           const std::string& text) = 0;
};
void SetGuildHost(GuildHost* host);
GuildHost* InstalledGuildHost();
// Never null: without a host the absent host answers "not there" and the first question logs that it is missing.
GuildHost& GetGuildHost();

class ZRGuild : public ZRService {
public:
    ZRGuild();
    ~ZRGuild() override;

    void configFileQuery(int mode, std::vector<std::string>& names) override;

    // ---- level table (one per program; rows merge across loads) ----
    bool LoadGuild();
    // The bytes of a Guild.xml; false when they are no XML document with a root.
    static bool LoadGuildBytes(const char* data, size_t size);
    // The file parsed into a document of its own (the game-table loader's
    // thread); the returned step merges its levels into the table.
    StagedTable ReadGuildAside() const;
    // The row of a level, or null; never inserts.
    static const GuildLevelConfig* GetGuild(int32_t level);
    // The row of a level, inserted with the defaults when missing.
    static GuildLevelConfig& GetLevelConfig(int32_t level);

    // ---- castle war ----
    // No war running, no defender, no names; the area and the maps stay.
    void _clear_war();
    // The cell on the war map inside the area (bounds included), or any cell of
    // the two other war maps. The in-war flag is not consulted.
    bool IsInWarArea(const std::string& map, int32_t x, int32_t y) const;

    // ---- getters for scripts ----
    const GuildApplyRecord* GetApply(int32_t index) const;
    const GuildListRecord* GetGuildInfo(int32_t index) const;
    const GuildMemberRecord* GetMember(int32_t index) const;
    const GuildTitleMemberRecord* GetTitleMember(int32_t index) const;
    const GuildTitleMemberRecord* GetTitleMember(const std::string& name) const;
    std::string GetEnemy(int32_t index) const;
    std::string GetAlliance(int32_t index) const;
    bool IsEnemy(const std::string& guild) const;
    bool IsAlliance(const std::string& guild) const;
    bool IsGuildMember(const std::string& name) const;
    int32_t GetEnemyCnt() const;
    int32_t GetGuildExp(int32_t level) const;
    int32_t GetGuildMaxMemCnt(int32_t level) const;
    int32_t GetGuildLevel() const;
    int32_t GetGuildJoinLevel() const;
    // Whether the guild has a current level (0 or more).
    bool HasGuildLevel() const;
    int32_t GetGuildMakeID() const;
    int32_t GetShopItemCount(uint32_t index) const;
    int32_t GetShopItemPrice(uint32_t index) const;
    std::string GetApplyOfPop();
    int32_t GetApplyCnt() const { return static_cast<int32_t>(m_vecApplyMembers.size()); }
    int32_t GetGuildListCnt() const { return static_cast<int32_t>(m_vecGuildList.size()); }
    int32_t GetMemberCnt() const { return static_cast<int32_t>(m_vecMembers.size()); }
    int32_t GetGuildTitleCnt() const { return static_cast<int32_t>(m_vecTitleMembers.size()); }
    int32_t GetAllianceCnt() const { return static_cast<int32_t>(m_vecAlliances.size()); }
    int32_t GetChatTotalCnt() const { return static_cast<int32_t>(m_vecChatLines.size()); }
    int32_t GetApplyTotalCnt() const { return m_nApplyFilteredCount; }
    int32_t GetGuildTotalCnt() const { return m_nGuildTotal; }
    int32_t GetMemberTotalCnt() const { return m_nMemberTotal; }
    int32_t GetTitleMemberTotalCnt() const { return m_nTitleMemberTotal; }
    bool IsMaster() const { return m_bIsMaster != 0; }
    bool IsWarOpen() const { return m_bInWar != 0; }
    bool HasWarDefender() const { return !m_strWarDefender.empty(); }
    // The member the member context menu was opened on: its name and the
    // decimal text of its id (copies).
    std::string GetSelectedMemberName() const { return m_strCurMemberName; }
    std::string GetSelectedMemberIdText() const { return m_strCurMemberId; }
    // The scripts' names of the same two.
    std::string GetCurMemberName() const { return GetSelectedMemberName(); }
    std::string GetCurMemberID() const { return GetSelectedMemberIdText(); }
    std::string GetGuildUIName() const { return m_strGuildUIName; }
    std::string GetGuildListUIName() const { return m_strGuildListUIName; }
    void SetGuildUIName(const std::string& name) { m_strGuildUIName = name; }
    void SetGuildListUIName(const std::string& name) { m_strGuildListUIName = name; }

    // ---- state setters of the replies ----
    bool StoreMembers(const std::vector<GuildMemberRecord>& list, int32_t online, int32_t total, uint8_t master);
    bool StoreTitleMembers(const std::vector<GuildTitleMemberRecord>& list, int32_t total);
    bool StoreRelations(const std::vector<GuildRelationRecord>& enemies,
                        const std::vector<GuildRelationRecord>& alliances, uint8_t master);
    // The player has no guild any more: counters, master flag, level and the
    // lists; summons, applied guilds, alliance requests and texts stay.
    bool LeaveGuild();

    // ---- texts for scripts (compact JSON; "{}" for an empty list) ----
    std::string MakeGuildListJson() const;
    std::string MakeMemberListJson() const;
    std::string MakeTitleMemberJson();
    std::string MakeMakeItemJson() const;
    std::string MakeAllianceJson() const;
    std::string MakeEnemyJson() const;
    std::string MakeBaseInfoJson() const;
    std::string MakeLevelRowJson() const;  // "null" without a row
    std::string GetRelationRequests() const;
    std::string GetAppliedGuilds() const;
    std::string GetApplyMembers();
    // The title member in display order (master, online, offline); null past them.
    const GuildTitleMemberRecord* TitleMemberInOrder(int32_t index) const;

    // ---- replies ----
    void OnNetMessage(CBaseMessage& message);

    // ---- requests ----
    void SendGuild();
    // The two numbers after the kind are taken and not used.
    void SendGuildList(int32_t kind, int32_t, int32_t);
    void SendJoin(int32_t index);
    void SendJoin(const std::string& guildId);
    void SendCancelJoin(const std::string& guildId);
    void SendCreate();
    void SendGuildBase();
    void OpenBoss();
    void SendMakeList();
    void SendRelationList();
    void SendAddWar();
    void SendAllyRequst();
    void SendApplyPassAll();
    bool SendExit();
    void SendUpgrade();
    void OpenGain();
    void SendEditNotice(const std::string& notice);
    void SendJoinLevel(int32_t level);
    int32_t SendEditTitleDec(int32_t rank, const std::string& title);
    void SendApplyList();
    void SendApplyPass(int32_t index);
    void SendApplyPass(const std::string& playerId);
    void SendApplyRefuse(int32_t index);
    void SendApplyRefuse(const std::string& playerId);
    void SendAutoPassApply(bool on);
    void SendMemberList();
    void SendMember(int32_t first = 0, int32_t end = -1, int32_t kind = 0, int32_t unused = 0);
    void SendSimpleMemberList(int32_t page, int32_t title);
    void SendSimpleMemberList(int32_t title, int32_t first, int32_t end);
    void SendEditMemberTitle(int32_t index, int32_t rank, bool inTitleOrder = false, const std::string& id = {});
    void SendDelGuildMemberByIndex(int32_t index, bool inTitleOrder = false);
    bool SendDelGuildMemberByName(const std::string& name);
    void SendGuildDelMember(const std::string& playerId);
    static void SendDelMemberById(uint64_t id);
    void SendAddAlly(const std::string& guild);
    void SendAllyResults(const std::string& guild, bool agree);
    void SendDelAlly(int32_t index);
    void SendDelAlly(const std::string& guild);
    void GuildContribution(int32_t kind, int32_t amount);
    void GuildContribution(const std::string& name, int32_t amount);
    void SendMake(int32_t index);
    // Windows: "行会" shown and handed back (null when the block has no
    // window); "行会加入" hidden and its window updated (the block update
    // gives no result, so the script gets the guild back).
    fairygui::Window* OpenGuildWnd();
    void OpenGuildListWnd();
    // The server's window message of kind 7: 0 / -1 a show mode for both
    // windows, any other value the dialog request at once.
    void OnGuildWindowRequest(int32_t value);
    void MemberManage(int32_t index, const std::string& name = {}, const std::string& id = {});
    void clearCurMember() {
        m_strCurMemberName.clear();
        m_strCurMemberId.clear();
    }
    // Summons: at most kMaxSummons are kept, the oldest dropped.
    static constexpr size_t kMaxSummons = 100;
    void AddSummon(const std::string& player, const std::string& map, const std::string& text, int32_t x, int32_t y);
    void SummonGuildMember();

    // ---- chat lines, renderer, workshop views ----
    static constexpr size_t kMaxChatLines = 500;
    // Appends the line (an empty one is ignored), dropping the oldest at the
    // limit; the line count goes to "TEMP-行会聊天长度" and "行会/聊天" is updated.
    void AddGuildChat(const std::string& line);
    // Each rendered item calls the Lua function with the item and its chat line;
    // indices past the last line render nothing.
    void SetListitemRenderer(fairygui::GList* list, const std::string& function);
    void RenderChatItem(const std::string& function, int32_t index, fairygui::GObject* item);
    void SetMakeItemIcon(fairygui::GObject* object, int32_t index, bool clear = false);
    void MakeItemShow(int32_t index);
    void MakeItemHide();
    // Previews of monsters and NPCs on guild window objects: built and kept
    // (x, y, action key, look id, scale, action text, restart delay in ms),
    // stepped by the tick, released.
    bool DrawUIMonOrNpc(fairygui::GObject* object, int32_t x, int32_t y, int32_t key, int32_t lookId, float scale,
                        const std::string& action, int32_t delay);
    void UpdateMonsterOrNpcUI(uint32_t tick);
    void ClearMonsterOrNpcUI();

    // The send gates of the dialog request (3000 ms) and of the upgrade request
    // (2000 ms), in ms of the game tick, process-wide; only the server's window
    // request puts the dialog gate back to 0. Trade requests keep their own time.
    static uint32_t s_nDialogGate;
    static uint32_t s_nUpgradeGate;

    // ---- fields ----
    std::string m_strConfigFile = "Config/Guild.xml";
    std::vector<GuildApplyRecord> m_vecApplyMembers;
    std::vector<GuildApplyRecord> m_vecApplyPage;
    std::vector<GuildListRecord> m_vecGuildList;
    std::vector<GuildMemberRecord> m_vecMembers;
    std::vector<GuildRelationRecord> m_vecEnemies;
    std::vector<GuildRelationRecord> m_vecAlliances;
    std::vector<GuildTitleMemberRecord> m_vecTitleMembers;
    std::vector<ExchangeShopItem> m_vecMakeItems;
    std::deque<GuildSummonRecord> m_vecSummons;
    std::vector<std::string> m_vecChatLines;
    GuildBaseInfo m_guildBase;
    std::map<std::string, uint64_t> m_mapAppliedGuilds;
    std::vector<GuildAllyRequestRecord> m_vecAllyRequests;
    std::string m_strCurMemberName;
    std::string m_strCurMemberId;
    std::string m_strApplyMembersJson;
    int32_t m_nGuildTotal = 0;
    int32_t m_nApplyTotal = 0;
    int32_t m_nMemberTotal = 0;
    int32_t m_nTitleMemberTotal = 0;
    uint8_t m_bIsMaster = 0;
    int32_t m_nOnlineCount = 0;
    // Point into m_vecTitleMembers; emptied whenever that list is replaced.
    const GuildTitleMemberRecord* m_pTitleMaster = nullptr;
    std::vector<const GuildTitleMemberRecord*> m_vecTitleOnline;
    std::vector<const GuildTitleMemberRecord*> m_vecTitleOffline;
    int32_t m_nApplyFilteredCount = 0;
    // Castle war state, written by the game scene's castle war handlers.
    uint8_t m_bInWar = 0;
    int32_t m_rcWarArea[4] = {0, 0, 0, 0};  // left, top, right, bottom (cells)
    std::string m_strWarDefender;
    std::vector<std::string> m_vecWarNames;
    std::string m_strWarMap, m_strWarMap2, m_strWarMap3;
    std::string m_strCastleName;
    std::string m_strGuildUIName = "GuildJoin";
    std::string m_strGuildListUIName = "GuildNoJoin";
    std::vector<std::unique_ptr<MonsterPreview>> m_vecNpcMarks;
    // While set, every move the actors decode recomputes their name colour.
    uint8_t m_bNameColourRecheck = 0;

private:
    void ClearTitleOrder();
    void OnGuildList(CBaseMessage& message);
    void OnGuildHome(CBaseMessage& message);
    void OnTitleMembers(CBaseMessage& message);
    void OnMembersRemoved(CBaseMessage& message);
    void OnWorkshop(CBaseMessage& message);
};
