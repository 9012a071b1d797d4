// The map server's guild replies: the stored lists replaced, the texts the
// guild windows read published as "TEMP-" options, the windows refreshed and
// result texts shown.
#include <algorithm>

#include "core/ZRLog.h"
#include "core/ZRText.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRGuild.h"
#include "messages/CBaseMessage.h"
#include "messages/MessageIds.h"
#include "messages/MsgTrade.h"
#include "settings/ValueSystem.h"

namespace {

// Without a value service the text is dropped and the reply handling goes on.
void GuildSetOption(const std::string& name, const std::string& text) {
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetString(name, text);
}

void GuildRefresh(const std::string& module) { GetItemHost().TriggerUpdateCxx(module); }
void GuildEvent(const std::string& module, const std::string& event) { GetItemHost().TriggerCustom(module, event, ""); }
void GuildShow(const std::string& text) { GetItemHost().ShowOkBox(text); }

struct GuildCodeText {
    int32_t code;
    const char* text;
};

// The text of a code; `other` for codes outside the table (null: nothing shown).
template <size_t N>
void GuildShowCode(const GuildCodeText (&table)[N], int32_t code, const char* other) {
    // The first row with the code wins and ends the search, so the fallback text is reached only
    // when no row matches.
    for (const GuildCodeText& row : table)
        if (row.code == code) return GuildShow(row.text);
    if (other != nullptr) GuildShow(other);
}

// Code -7 is not in this table because its text needs the number of seconds; OnNetMessage builds
// it before it looks here.
constexpr GuildCodeText kJoinTexts[] = {
    {0, "申请提交成功，请等待通过"}, {-1, "行会不存在"},          {-2, "你已经加入过行会了"},
    {-3, "该行会已满员"},             {-4, "你尚未达到加入该行会的条件"}, {-5, "权限不足"},
    {-6, "你已经申请加入当前行会了"}, {1, "世界服务器上没有你的信息"},
};
// Looked up with a null fallback, so a code outside the table, such as 0, shows nothing. The rank,
// alliance and break tables are used the same way.
constexpr GuildCodeText kRemoveFailTexts[] = {{1, "权限不足！"}, {2, "此人非本行会成员！"}, {3, "开除失败！"}};
constexpr GuildCodeText kRankFailTexts[] = {
    {-2, "[提示信息] 掌门人位置不能为空"},         {-3, "[提示信息] 新的行会掌门人已经被传位"},
    {-4, "[提示信息] 一个行会最多只能有二个掌门人"}, {-5, "[提示信息] 掌门人位置不能为空"},
    {-6, "[提示信息] 不能添加成员/删除成员"},       {-7, "[提示信息] 职位重复或者出错"},
};
constexpr GuildCodeText kCreateFailTexts[] = {
    {-2, "你已经加入行会了"}, {-1, "行会名已经存在"}, {1, "世界服务器上没有你的信息"}};
constexpr GuildCodeText kAllyFailTexts[] = {
    {-1, "行会联盟必须双方掌门人面对面！"}, {-2, "联盟失败！"}, {-3, "对方不是行会掌门人！"},
    {-4, "对方行会掌门人不允许联盟！"},     {-5, "对方行会掌门人拒绝联盟！"},
};
constexpr GuildCodeText kBreakFailTexts[] = {
    {-1, "只有会长才能解除联盟！"}, {-2, "此行会不是您行会的联盟行会！"}, {-3, "没有此行会！"}};

}  // namespace

// A reply that carries data is read into its own body, the stored state is replaced, the JSON
// options are made from that state, and the windows are refreshed last. Keep that order: a window
// refreshed earlier would read the previous texts.
void ZRGuild::OnNetMessage(CBaseMessage& message) {
    const int32_t id = message.GetId();
    switch (id) {
        case 1703139: GuildEvent("行会/行会窗口", "Request"); break;
        case 1703142: OpenGuildWnd(); break;
        case 1703143: OpenGuildListWnd(); break;
        case 1703144: OnGuildList(message); break;
        case 1703145: {
            CMSG_MS_JOINGUILD join;
            join.Read(message);
            // The server's wait time replaces the placeholder in the text: with m_nSeconds 5 the
            // box says "5秒后可操作". The literal must keep its "{}", since replace throws when find
            // returns npos.
            if (join.m_nResult == -7) {
                std::string text = "申请加入行会速度过快，{}秒后可操作";
                text.replace(text.find("{}"), 2, std::to_string(join.m_nSeconds));
                GuildShow(text);
            } else {
                GuildShowCode(kJoinTexts, join.m_nResult, "申请加入行会失败，未知错误！！！");
            }
            break;
        }
        case 1703146: OnGuildHome(message); break;
        case 1703147: {
            CMSG_MS_GUILDADDALLIANCE dropped;
            dropped.Read(message);
            break;
        }
        case 1703148: {
            CMSG_MS_GUILD_ALLIANCEREQUESTS requests;
            requests.Read(message);
            // The received requests replace the stored ones as a whole; nothing is merged.
            m_vecAllyRequests = std::move(requests.m_vecRequests);
            break;
        }
        case 1703149: {
            CMSG_MS_GUILDAPPLY apply;
            apply.Read(message);
            // The home reply writes the same flag, so the later of the two decides what the
            // master-only requests let through.
            m_bIsMaster = apply.m_byFlag1;
            m_nApplyTotal = apply.m_nValue;
            m_vecApplyMembers = std::move(apply.m_vecApplicants);
            GuildRefresh("行会/申请列表");
            break;
        }
        case 1703150: {
            CMSG_MS_GUILDMEMBER members;
            members.Read(message);
            // Stored before the text is made, since MakeMemberListJson takes no argument and works
            // from the service's own state.
            StoreMembers(members.m_vecMembers, members.m_nOnline, members.m_nTotal, members.m_byKind);
            GuildSetOption("TEMP-行会成员列表", MakeMemberListJson());
            GuildRefresh("行会/成员列表");
            break;
        }
        case 1703153: OnTitleMembers(message); break;
        case 1703156: {
            CMSG_MS_GUILDRELATION relation;
            relation.Read(message);
            StoreRelations(relation.m_vecEnemies, relation.m_vecAlliances, relation.m_byValue);
            // False asks for every actor to be flagged, where a member removal asks for players
            // only.
            GetGuildHost().MarkActorsForRefresh(false);
            GuildSetOption("TEMP-行会关系联盟列表", MakeAllianceJson());
            GuildSetOption("TEMP-行会关系敌对列表", MakeEnemyJson());
            GuildRefresh("行会/关系系统");
            break;
        }
        case 1703157: OnMembersRemoved(message); break;
        // The failure reply shares its body type with the removal notice 1703157: here the result
        // code is used, there the list of names.
        case 1703158: {
            CMSG_MS_GUILDDELMEMBER fail;
            fail.Read(message);
            GuildShowCode(kRemoveFailTexts, fail.m_nResult, nullptr);
            break;
        }
        case 1703159: {
            CMSG_MS_GUILDRANKUPDATE fail;
            fail.Read(message);
            GuildShowCode(kRankFailTexts, fail.m_nResult, nullptr);
            break;
        }
        case 1703160: GuildShow("行会创建成功"); break;
        case 1703161: {
            CMSG_MS_BUILDGUILD fail;
            fail.Read(message);
            GuildShowCode(kCreateFailTexts, fail.m_nResult, "创建行会失败，未知错误！！！");
            break;
        }
        case 1703168: {
            CMSG_MS_GUILDMAKEALLY fail;
            fail.Read(message);
            GuildShowCode(kAllyFailTexts, fail.m_nResult, nullptr);
            break;
        }
        case 1703170: {
            CMSG_MS_GUILDBREAKALLY fail;
            fail.Read(message);
            GuildShowCode(kBreakFailTexts, fail.m_nResult, nullptr);
            break;
        }
        case 1703257: OnWorkshop(message); break;
        case 1703313: m_mapAppliedGuilds.clear(); break;
        default:
            LogUnusedMessage("Classes/ZR/Logic/ZRGuild", __LINE__, id);
            break;
    }
}

void ZRGuild::OnGuildList(CBaseMessage& message) {
    CMSG_MS_GUILDLIST list;
    list.Read(message);
    // The page event goes out only when the total changed; a reply for another page of the same
    // list leaves the page control alone.
    if (list.m_nTotal != m_nGuildTotal) {
        m_nGuildTotal = list.m_nTotal;
        GuildEvent("行会加入/页码", "UpdatePage");
    }
    m_vecGuildList = std::move(list.m_vecGuilds);
    // Rebuilt from each reply, so an application the server no longer lists disappears. The key is
    // the guild name as received; if a name came twice, the later id would stay.
    m_mapAppliedGuilds.clear();
    for (const auto& [guildId, name] : list.m_vecApplied) m_mapAppliedGuilds[name] = guildId;
    GuildSetOption("TEMP-行会列表-数据", MakeGuildListJson());
    // The kinds are the two that SendGuildList accepts: 0 opens the join window, 1 refreshes the
    // lists inside the guild window. Another kind is still stored and published, but no window is
    // told.
    if (list.m_byListKind == 0) {
        GuildEvent("行会加入/行会加入窗口", "OpenDlg");
    } else if (list.m_byListKind == 1) {
        GuildRefresh("行会/行会列表");
        GuildRefresh("行会/申请列表");
    }
}

void ZRGuild::OnGuildHome(CBaseMessage& message) {
    CMSG_MS_GUILDHOME home;
    home.Read(message);
    // Must be read before m_guildBase is replaced below. A negative stored level counts as 0, so
    // going from -1 to 0 asks for nothing, while going from 2 to 3 requests the offers again.
    const int32_t stored = m_guildBase.m_anValues[0] > 0 ? m_guildBase.m_anValues[0] : 0;
    // A new level may have another workshop: ask for its offers.
    if (home.m_home.m_anValues[0] != stored) SendMakeList();
    m_bIsMaster = home.m_byMaster;
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetBool("TEMP-行会是否掌门", home.m_byMaster != 0);
    // The two JSON makers below take no argument, so the new home has to be in place before they
    // run.
    m_guildBase = std::move(home.m_home);
    GuildSetOption("TEMP-行会基础信息", MakeBaseInfoJson());
    GuildSetOption("TEMP-行会配置信息", MakeLevelRowJson());
    for (const char* module : {"行会/公告", "行会/行会窗口", "行会/行会建设", "行会/行会神力", "行会/行会副本"})
        GuildRefresh(module);
    GuildEvent("行会/行会管理", "UpdateTitle");
}

void ZRGuild::OnTitleMembers(CBaseMessage& message) {
    CMSG_MS_GUILD_TITLE_MEMBER titles;
    titles.Read(message);
    const auto same = [](const GuildTitleMemberRecord& a, const GuildTitleMemberRecord& b) {
        return a.PlayerName() == b.PlayerName() && a.bOnline == b.bOnline && a.nLevel == b.nLevel;
    };
    // The three-iterator std::equal walks the stored list for the length of the received one, so
    // the size test must come first to keep it in bounds. An equal list in the same order ends
    // here: the stored records and the pointers into them stay valid, and no window is refreshed.
    if (titles.m_vecMembers.size() == m_vecTitleMembers.size() &&
        std::equal(titles.m_vecMembers.begin(), titles.m_vecMembers.end(), m_vecTitleMembers.begin(), same))
        return;
    StoreTitleMembers(titles.m_vecMembers, titles.m_wValue);
    GuildSetOption("TEMP-行会称号成员列表", MakeTitleMemberJson());
    GuildRefresh("行会/行会管理");
}

void ZRGuild::OnMembersRemoved(CBaseMessage& message) {
    CMSG_MS_GUILDDELMEMBER removed;
    removed.Read(message);
    std::string own, guild;
    if (GetGuildHost().GetLocalPlayer(own, guild)) {
        for (const std::string& name : removed.m_vecNames) {
            // The removed names arrive in GBK while the host gives the player's name in UTF-8, so
            // each is converted before comparing. One match is enough to drop the guild, hence the
            // break.
            if (GbkToUtf8(name) == own) {
                LeaveGuild();
                break;
            }
        }
    }
    // Runs also when the player was not among those removed, since the other actors on screen may
    // be the ones who left.
    GetGuildHost().MarkActorsForRefresh(true);
}

void ZRGuild::OnWorkshop(CBaseMessage& message) {
    CMSG_MS_RESPONDEXCHANGESHOPITEM offers;
    offers.Read(message);
    // Offers are matched by item guid and position. With the same guids in the same order the
    // stored offers stay as they are; otherwise the received list replaces them. The text and the
    // refresh go out in both cases.
    const auto sameItem = [](const ExchangeShopItem& a, const ExchangeShopItem& b) {
        return a.m_item.m_data.m_nGuid == b.m_item.m_data.m_nGuid;
    };
    const bool same = offers.m_vecOffers.size() == m_vecMakeItems.size() &&
                      std::equal(offers.m_vecOffers.begin(), offers.m_vecOffers.end(), m_vecMakeItems.begin(), sameItem);
    if (!same) m_vecMakeItems = std::move(offers.m_vecOffers);
    GuildSetOption("TEMP-行会制作信息", MakeMakeItemJson());
    GuildRefresh("行会/行会制作");
}
