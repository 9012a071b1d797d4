/*
 * Keeps the player's team list, turns UI calls into game messages, and applies the server's
 * answers to the list. Requests run local checks first, then take a slot from one shared
 * cool-down, and only then send. Results come back through the On... handlers, which store state
 * and refresh windows or show a message box. The leader's name lives in a ValueSystem option,
 * written when a member list arrives and emptied when the team is cleared, and the permission
 * check reads it. Names are kept as GBK in the member records and converted to UTF-8 for
 * comparison with the local player's name and for the English-key JSON.
 */
#include "logic/ZRTeam.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/ZRStringHelper.h"
#include "core/ZRRoleText.h"
#include "core/ZRText.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/SocialHost.h"
#include "logic/ZRJsonText.h"
#include "logic/ZRRelation.h"
#include "messages/MsgGuild.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgTeam.h"
#include "settings/ValueSystem.h"

namespace {

// Holds the leader's name as UTF-8, because CheckOptPermission compares it directly with the local
// player's name. OnTeamMembers and ClearTeam both write it.
constexpr const char* kTeamLeaderOption = "TEMP-组队-队长名字";

// A fixed-size text field read within its array, NUL or not.
template <size_t N>
std::string TeamField(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// UTF-8 for the English keys (converted without the validity check).
template <size_t N>
std::string TeamFieldUtf8(const char (&field)[N]) {
    return GbkToUtf8(TeamField(field));
}

void TeamSetLeaderOption(const std::string& name) {
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetString(kTeamLeaderOption, name, 0);
}

std::string TeamLeaderOption() {
    ValueSystem* values = ValueSystem::GetInstance();
    return values != nullptr ? values->GetString(kTeamLeaderOption) : std::string();
}

// Takes UTF-8 and sends GBK, so callers must not convert the name beforehand. Create, add and
// delete share this body and differ only in the message id.
void TeamSendName(int32_t id, const std::string& utf8) {
    CMSG_CLIENT_GROUP body;
    body.m_strName = Utf8ToGbk(utf8);
    SendGameMessage(id, nullptr, &body);
}

void TeamSendMode(uint8_t mode) {
    CMSG_CLIENT_GROUPMODE body;
    body.m_byValue = mode;
    SendGameMessage(1602029, nullptr, &body);
}

// Sent without touching the cool-down, so an answer to an invitation goes out even while other
// requests are being held back.
void TeamSendAgree(uint64_t id, uint8_t kind) {
    CMSG_CLIENT_GROUP_AGREE_INVITE body;
    body.m_nInviterId = id;
    body.m_byAnswer = kind;
    SendGameMessage(1602043, nullptr, &body);
}

// ASCII letters folded, every other byte compared as it is.
bool TeamSameMapName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

ZRTeam::ZRTeam() : ZRService(nullptr) {}

ZRTeam::~ZRTeam() = default;

// One timestamp is shared by every caller, so a request of one kind also delays the others. With a
// frame time of 10000 and ms of 5000 the next slot is 15000; a call at 15000 is still refused and
// one at 15001 passes. A refusal leaves the timestamp alone, so repeated attempts don't lengthen
// the wait.
bool ZRTeam::TryStartCooldown(uint32_t ms) {
    const uint32_t now = GetItemHost().GetFrameTime();
    if (now <= m_nNextRequestTime) return false;
    m_nNextRequestTime = now + ms;
    return true;
}

// Returns 0 when the request is sent, 1 when there is a team already and 10 during the cool-down.
// The empty name separates this from AddTeamMember, which sends the same message id with the name
// of the player to invite.
int32_t ZRTeam::CreateTeam() {
    if (HaveTeam()) return 1;
    if (!TryStartCooldown(5000)) return 10;
    TeamSendName(1602031, std::string());
    return 0;
}

// Handles two cases: without a team it asks for one to be created with the named player, otherwise
// it asks to add the player to the existing team. Result codes are 0 sent, 1 no player or not the
// leader, 2 empty name, 3 already a member, 4 team full, 5 own name and 10 cool-down.
int32_t ZRTeam::AddTeamMember(const std::string& name) {
    std::string own;
    const bool havePlayer = GetSocialHost().GetLocalPlayerName(own);
    if (!havePlayer) return 1;  // without a player nobody may be added
    if (name == own) return 5;
    if (!HaveTeam()) {
        if (!TryStartCooldown(1000)) return 10;
        if (m_byAllowGroup == 0) {
            // Two messages go out in this case, so the 1000 just set is replaced by a longer wait
            // of 4000 from the current frame time. The mode message is sent ahead of the create
            // message.
            m_nNextRequestTime = GetItemHost().GetFrameTime() + 4000;
            TeamSendMode(1);
        }
        TeamSendName(1602031, name);
        return 0;
    }
    if (!CheckOptPermission()) return 1;
    if (name.empty()) return 2;
    if (IsMemberByName(name)) return 3;
    if (m_vecMembers.size() == kMaxMembers) return 4;
    // Taken last, so that a call rejected by the checks above doesn't use up the slot.
    if (!TryStartCooldown(1000)) return 10;
    TeamSendName(1602032, name);
    return 0;
}

// Uses the same result codes as AddTeamMember: 1 not the leader, 2 empty name, 3 not in the team,
// 5 own name, 10 cool-down. The member list is not changed here; it changes when a new list is
// handed to OnTeamMembers.
int32_t ZRTeam::DelTeamMember(const std::string& name) {
    if (!CheckOptPermission()) return 1;
    if (name.empty()) return 2;
    std::string own;
    if (GetSocialHost().GetLocalPlayerName(own) && own == name) return 5;
    if (!IsMemberByName(name)) return 3;
    if (!TryStartCooldown(2000)) return 10;
    TeamSendName(1602033, name);
    return 0;
}

// Here the cool-down is reported as 2, not 10 as in the create, add and delete calls.
int32_t ZRTeam::QuitTeam() {
    if (!HaveTeam()) return 1;
    if (!TryStartCooldown(3000)) return 2;
    SendGameMessage(1602030, nullptr, nullptr);
    return 0;
}

// Asks for the opposite of the stored mode but leaves m_byAllowGroup as it is; OnGroupModeChanged
// stores the new value.
bool ZRTeam::ChangeAllowGroup() {
    if (!TryStartCooldown(4000)) return false;
    TeamSendMode(m_byAllowGroup != 0 ? 0 : 1);
    return true;
}

// Leadership is decided by the name option, not by the m_byLeader flags. Without a local player
// the answer is false.
bool ZRTeam::CheckOptPermission() const {
    std::string own;
    if (!GetSocialHost().GetLocalPlayerName(own)) return false;
    return TeamLeaderOption() == own;
}

bool ZRTeam::QueryApplyList() {
    if (!TryStartCooldown(1000)) return false;
    SendGameMessage(1602037, nullptr, nullptr);
    return true;
}

bool ZRTeam::QueryNearbyTeamInfo() {
    if (!TryStartCooldown(1000)) return false;
    SendGameMessage(1602034, nullptr, nullptr);
    return true;
}

bool ZRTeam::QueryNearbyPlayerInfo() {
    if (!TryStartCooldown(1000)) return false;
    SendGameMessage(1602041, nullptr, nullptr);
    return true;
}

int32_t ZRTeam::QueryGuildMemberInfo(int32_t filter) {
    if (!TryStartCooldown(1000)) return 1;
    if (filter < 1 || filter > 4) return 2;  // the cool-down is spent all the same
    CMSG_CLIENT_GUILDMEMBERLIST_WITH_FILTER body;
    body.m_nFilter = filter;
    SendGameMessage(1602098, nullptr, &body);
    return 0;
}

void ZRTeam::SendAgreeInvite(int32_t kind, const std::string& id) {
    uint64_t value = 0;
    // Parsing stops at the first character that isn't a digit, so "123x" yields 123. A number too
    // large for 64 bits leaves the value at 0.
    std::from_chars(id.data(), id.data() + id.size(), value);  // a bad text sends 0
    TeamSendAgree(value, static_cast<uint8_t>(kind));
}

void ZRTeam::Refrsh(const std::string& text) {
    // Only the exact text "0" triggers a refresh; other text is ignored.
    if (text == "0") RefreshTeamWindow();
}

// An empty team gives the object "{}", while a filled one gives an array, so readers must expect
// both shapes.
std::string ZRTeam::GetAllMemberData() const {
    if (m_vecMembers.empty()) return "{}";
    std::string own;
    const bool havePlayer = GetSocialHost().GetLocalPlayerName(own);
    nlohmann::json list = nlohmann::json::array();
    for (const tagGroupMember& m : m_vecMembers) {
        nlohmann::json o = nlohmann::json::object();
        const std::string name = TeamFieldUtf8(m.m_body.m_szName);
        o["name"] = name;
        o["level"] = std::to_string(m.m_body.m_nValue3);
        o["job"] = GetJobName(m.m_body.m_nValue5);
        o["map"] = TeamFieldUtf8(m.m_body.m_szText2);
        o["guild"] = TeamFieldUtf8(m.m_body.m_szText3);
        // True only on the local player's own row, and only if that player leads. When someone
        // else is the leader, their row still says false.
        o["isLeader"] = havePlayer && name == own && m.m_byLeader != 0;
        list.push_back(std::move(o));
    }
    return JsonDumpText(list);
}

// An index out of range gives "{}". The coordinates are present only when isDraw is true, so a
// reader has to check that flag first.
std::string ZRTeam::GetMemberDataByIndex(int32_t index) const {
    const TeamMember* m = GetMemberByIndex(index);
    if (m == nullptr) return "{}";
    SocialHost& host = GetSocialHost();
    std::string own, map;
    const bool havePlayer = host.GetLocalPlayerName(own);
    const std::string name = TeamFieldUtf8(m->m_szName);
    const std::string current = TeamField(m->m_szText1);
    // A member is drawn only if it is somebody else and stands on the map that is loaded here. The
    // map comparison ignores ASCII case, so "Map01" matches "MAP01".
    const bool draw = havePlayer && name != own && host.GetLoadedMapName(map) && TeamSameMapName(current, map);
    nlohmann::json o = nlohmann::json::object();
    o["name"] = name;
    o["mapName"] = GbkToUtf8(current);
    o["isDraw"] = draw;
    if (draw) {
        o["memberX"] = m->m_nValue1;
        o["memberY"] = m->m_nValue2;
    }
    return JsonDumpText(o);
}

// Returns an empty string instead of an empty array, both for no team and when hiding the leader
// leaves no rows.
std::string ZRTeam::GetMemberListData() const {
    if (m_vecMembers.empty()) return std::string();
    ValueSystem* values = ValueSystem::GetInstance();
    const bool hideLeader = values != nullptr && values->GetBool("CXX-组队-成员列表不显示队长");
    nlohmann::json list = nlohmann::json::array();
    for (const tagGroupMember& m : m_vecMembers) {
        if (hideLeader && m.m_byLeader != 0) continue;
        nlohmann::json o = nlohmann::json::object();
        JsonSetText(o, "成员名", TeamField(m.m_body.m_szName));
        o["职业"] = GetJobName(m.m_body.m_nValue5);
        o["等级"] = std::to_string(m.m_body.m_nValue3);
        list.push_back(std::move(o));
    }
    return list.empty() ? std::string() : JsonDumpText(list);
}

std::string ZRTeam::GetNotMemberFriendData() const {
    // The relation service is a sibling in the gameplay container; the team
    // reads its friends through the host's relation accessor.
    const ZRRelation* relation = GetSocialHost().GetRelation();
    if (relation == nullptr) return std::string();
    nlohmann::json list = nlohmann::json::array();
    for (const RelationEntry* e : relation->GetFriendEntries()) {
        // Friends already in the team are left out, matched by id and not by name.
        if (IsMemberById(e->m_nId2)) continue;
        nlohmann::json o = nlohmann::json::object();
        JsonSetText(o, "玩家名", e->m_strName);
        JsonSetText(o, "行会名", e->m_strGuild);
        o["等级"] = std::to_string(e->m_nLevel);
        list.push_back(std::move(o));
    }
    return list.empty() ? std::string() : JsonDumpText(list);
}

void ZRTeam::ShowSummonInfo() {
    if (m_vecSummons.empty()) return;
    // Copied before the erase, since a reference to the front element would no longer refer to
    // this summon afterwards. Each call shows one summon, oldest first.
    const TeamSummon summon = m_vecSummons.front();
    m_vecSummons.erase(m_vecSummons.begin());
    nlohmann::json o = nlohmann::json::object();
    JsonSetText(o, "玩家名", summon.player);
    JsonSetText(o, "地图名", summon.map);
    JsonSetText(o, "地图索引", summon.text);
    o["坐标X"] = summon.x;
    o["坐标Y"] = summon.y;
    // The option is filled before the window is opened, so the data is in place by the time the
    // window can read it.
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetString("TEMP-组队-召集信息", JsonDumpText(o), 0);
    GetItemHost().ShowBlockWindow("队伍召集信息", 1, std::string());
}

void ZRTeam::AddSummon(TeamSummon summon) {
    m_vecSummons.push_back(std::move(summon));
    // Beyond kMaxSummons the oldest entry is dropped, so the newest summons are the ones kept.
    if (m_vecSummons.size() > kMaxSummons) m_vecSummons.erase(m_vecSummons.begin());
}

// The pointer refers into m_vecMembers and is valid only until the list is replaced, cleared or
// extended. The negative test comes before the cast, which would otherwise turn -1 into a huge
// index.
const TeamMember* ZRTeam::GetMemberByIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_vecMembers.size()) return nullptr;
    return &m_vecMembers[static_cast<size_t>(index)].m_body;
}

bool ZRTeam::IsMemberById(uint64_t id) const {
    for (const tagGroupMember& m : m_vecMembers)
        if (m.m_body.m_nMemberId == id) return true;
    return false;
}

// Expects UTF-8. The name is converted to GBK once and compared with the raw stored fields, which
// saves converting every member.
bool ZRTeam::IsMemberByName(const std::string& name) const {
    if (name.empty()) return false;
    const std::string gbk = Utf8ToGbk(name);
    for (const tagGroupMember& m : m_vecMembers)
        if (TeamField(m.m_body.m_szName) == gbk) return true;
    return false;
}

void ZRTeam::RefreshTeamButton() {
    ItemHost& host = GetItemHost();
    host.TriggerUpdateCxxWindow("组队");
    host.TriggerUpdateCxx("主界面/组队按钮");
}

void ZRTeam::RefreshTeamWindow() { GetItemHost().TriggerUpdateCxxWindow("组队"); }

// Emptying the leader option along with the list keeps a former leader from still matching in
// CheckOptPermission.
void ZRTeam::ClearTeam() {
    m_vecMembers.clear();
    TeamSetLeaderOption(std::string());
    RefreshTeamWindow();
}

void ZRTeam::OnGroupModeChanged(uint8_t mode, uint32_t now) {
    m_byAllowGroup = mode;
    RefreshTeamButton();
    // Overwrites whatever wait was pending, so the 4000 set by ChangeAllowGroup can end earlier,
    // 1000 after this notice.
    m_nNextRequestTime = now + 1000;
}

// A code outside the table shows no box, yet the window is refreshed in every case.
void ZRTeam::OnCreateGroupFail(int32_t code) {
    const char* text = nullptr;
    switch (code) {
        case -21: text = "队伍已经满员了"; break;
        case -20: text = "输入的人物名称不正确或者玩家不在线"; break;
        case -16: text = "该地图禁止组队"; break;
        case -15: text = "禁止跨服组队"; break;
        case -13: text = "请开启允许组队"; break;
        case -12: text = "对方不允许编组"; break;
        case -11: text = "您想邀请加入编组的人已经加入了其它组"; break;
        case -10: text = "不能输入自己的名字"; break;
        case -2: text = "自己已有队伍"; break;
        case -1: text = "你暂时无法创建队伍"; break;
        default: break;
    }
    if (text != nullptr) GetItemHost().ShowOkBox(text);
    RefreshTeamWindow();
}

// The numbers don't mean the same as in OnCreateGroupFail: a target who refuses grouping is -14
// here but -12 there. The tables therefore can't be merged.
void ZRTeam::OnAddMemberFail(int32_t code) {
    const char* text = nullptr;
    switch (code) {
        case -15: text = "禁止跨服组队"; break;
        case -14: text = "对方不允许编组"; break;
        case -13: text = "请开启允许组队"; break;
        case -12: text = "您想邀请加入编组的人已经加入了编组"; break;
        case -11: text = "要添加的玩家不在线或已死亡"; break;
        case -10: text = "不能添加自己"; break;
        case -5: text = "添加队员失败，请重试"; break;
        case -4: text = "队员数量已满"; break;
        case -3: text = "只有队长才可以添加新队员"; break;
        case -2: text = "你暂时不能添加队员"; break;
        case -1: text = "你的队伍不存在"; break;
        default: break;
    }
    if (text != nullptr) GetItemHost().ShowOkBox(text);
}

void ZRTeam::OnDelMemberFail(int32_t code) {
    const char* text = nullptr;
    switch (code) {
        case -4: text = "要删除的队员不在队伍里"; break;
        case -3: text = "只有队长才可以删除队员"; break;
        case -2: text = "你暂时不能删除队员"; break;
        case -1: text = "你的队伍不存在"; break;
        default: break;
    }
    if (text != nullptr) GetItemHost().ShowOkBox(text);
}

void ZRTeam::OnApplyResult(uint8_t result) {
    static const char* const kTeamApplyTexts[] = {"申请成功", "已经加入了队伍", "队伍不存在", "申请已提交，请勿再次申请"};
    // Keeps the index inside the four texts, 0 to 3; larger results are ignored.
    if (result >= 4) return;
    GetItemHost().ShowOkBox(kTeamApplyTexts[result]);
    if (result == 0) SendGameMessage(1602034, nullptr, nullptr);  // no cool-down
}

// Repacks the message's flag and body pairs into tagGroupMember records, then leaves sorting and
// storing to OnTeamMembers.
void ZRTeam::SetMembers(const CMSG_MS_TEAMMEMBERS& message) {
    std::vector<tagGroupMember> members;
    members.reserve(message.m_vecMembers.size());
    for (const auto& [flag, body] : message.m_vecMembers) members.push_back({flag, body});
    OnTeamMembers(std::move(members));
}

// Replaces the whole list; an empty one means there is no team any more and goes through
// ClearTeam.
void ZRTeam::OnTeamMembers(std::vector<tagGroupMember> members) {
    if (members.empty()) {
        ClearTeam();
        return;
    }
    // Ascending by m_nValue10, so values 3, 1, 2 become 1, 2, 3. This order is what
    // GetMemberByIndex and the JSON lists follow; members with equal values may land in either
    // order.
    std::sort(members.begin(), members.end(), [](const tagGroupMember& a, const tagGroupMember& b) {
        return a.m_body.m_nValue10 < b.m_body.m_nValue10;
    });
    m_vecMembers = std::move(members);
    for (const tagGroupMember& m : m_vecMembers) {
        if (m.m_byLeader == 0) continue;
        TeamSetLeaderOption(TeamFieldUtf8(m.m_body.m_szName));
        // Only the first flagged member in sorted order supplies the leader's name.
        break;
    }
    RefreshTeamWindow();
}

// For a known id only the body is replaced, so the leader flag and the position survive. An
// unknown id is appended at the end with a leader flag of 0, without sorting again.
void ZRTeam::OnUpdateMember(const TeamMember& member) {
    auto it = std::find_if(m_vecMembers.begin(), m_vecMembers.end(),
                           [&](const tagGroupMember& m) { return m.m_body.m_nMemberId == member.m_nMemberId; });
    if (it != m_vecMembers.end())
        it->m_body = member;
    else
        m_vecMembers.push_back({0, member});
    RefreshTeamWindow();
}
