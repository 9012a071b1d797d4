// The guild's requests to the map server and the guild windows and menu it
// opens. Without a game connection a request is dropped silently.
#include <algorithm>
#include <charconv>

#include "core/ZREngine.h"
#include "core/ZRMisc.h"
#include "core/ZRText.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRGuild.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"
#include "settings/ValueSystem.h"

namespace {

// Without a body the message is the id alone. The send result is dropped, so callers cannot tell
// whether anything went out.
void GuildSend(int32_t id, const CMsgBody* body = nullptr) { (void)SendGameMessage(id, nullptr, body); }

int32_t GuildOption(const char* name) {
    ValueSystem* values = ValueSystem::GetInstance();
    return values != nullptr ? values->GetInt(name) : 0;
}

// A decimal unsigned 64-bit number and nothing else.
bool GuildParseId(const std::string& text, uint64_t& id) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // from_chars takes no sign, blank or prefix, and the end test refuses trailing text: "12a"
    // stops at the letter and fails, and 18446744073709551616 fails as out of range. The id may
    // already hold 12 in the first case, so callers must use it only on true.
    const auto [at, error] = std::from_chars(text.data(), end, id, 10);
    return error == std::errc() && at == end;
}

// A gated request goes out only once the tick has passed its gate.
bool GuildPassGate(uint32_t& gate, uint32_t interval) {
    // With an interval of 3000, a pass at tick 10000 sets the gate to 13000: a call at 13000 is
    // refused and one at 13001 passes. A refused call does not move the gate, so repeated clicks
    // do not lengthen the wait.
    const uint32_t tick = GetItemHost().GetFrameTime();
    if (tick <= gate) return false;
    gate = tick + interval;
    return true;
}

// Accepting and refusing an applicant share this body; the message id alone tells them apart.
void GuildSendPlayerId(int32_t id, uint64_t player) {
    CMSG_CLIENT_GUILDAPPLY body;
    body.m_nApplicantId = player;
    GuildSend(id, &body);
}

// Digits, ASCII letters and the CJK ideographs U+4E00..U+9FA5, checked on the
// UTF-16 code units; not digits only.
bool GuildTitleShapeAllowed(const std::string& utf8) {
    // "长老2" passes and "22" does not, as one character must be something other than a digit.
    // Characters outside the basic plane become surrogate pairs, which lie in none of the three
    // ranges, so they are refused too.
    const std::u16string wide = Utf8ToWide(utf8);
    if (wide.empty()) return false;
    bool allDigits = true;
    for (char16_t c : wide) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        const bool ideograph = c >= 0x4E00 && c <= 0x9FA5;
        if (!digit && !letter && !ideograph) return false;
        allDigits = allDigits && digit;
    }
    return !allDigits;
}

// Null until the engine and its misc service exist, so callers must test the result.
ZRFilter* GuildFilter() {
    ZRMisc* misc = g_pEngine != nullptr ? g_pEngine->getMisc() : nullptr;
    return misc != nullptr ? &misc->GetFilter() : nullptr;
}

}  // namespace

void ZRGuild::SendGuild() {
    if (GuildPassGate(s_nDialogGate, 3000)) GuildSend(1602078);
}

void ZRGuild::SendGuildList(int32_t kind, int32_t, int32_t) {
    // Tested before the narrowing cast below, which would otherwise turn a kind of 256 into 0. The
    // kind also picks which window's page and sort options are read.
    if (kind != 0 && kind != 1) return;
    const int32_t page = GuildOption(kind == 0 ? "LUA-行会列表-当前页" : "LUA-行会-行会列表当前页");
    const int32_t sort = GuildOption(kind == 0 ? "LUA-行会列表-排序类型" : "LUA-行会-行会列表排序类型");
    const CMSG_CLIENT_GUILDLIST body = MakeGuildListRequest(static_cast<uint8_t>(kind), page, sort);
    GuildSend(1602079, &body);
}

// The index counts in the guild list page held now, so it is good only until the next list reply
// replaces that page. The overload with an id does not depend on the page.
void ZRGuild::SendJoin(int32_t index) {
    const GuildListRecord* guild = GetGuildInfo(index);
    if (guild == nullptr) return;
    CMSG_CLIENT_JOINGUILD body;
    body.m_nGuildId = guild->m_nGuildId;
    GuildSend(1602081, &body);
}

void ZRGuild::SendJoin(const std::string& guildId) {
    CMSG_CLIENT_JOINGUILD body;
    if (!GuildParseId(guildId, body.m_nGuildId)) return;
    GuildSend(1602081, &body);
}

void ZRGuild::SendCancelJoin(const std::string& guildId) {
    // The id given is the one withdrawn; a text that is no decimal id sends nothing.
    CMSG_CLIENT_JOINGUILD_CANCEL body;
    if (!GuildParseId(guildId, body.m_nGuildId)) return;
    GuildSend(1602189, &body);
}

void ZRGuild::SendCreate() { GuildSend(1602080); }
void ZRGuild::SendGuildBase() { GuildSend(1602082); }
void ZRGuild::OpenBoss() { GuildSend(1602084); }
void ZRGuild::SendMakeList() { GuildSend(1602086); }
void ZRGuild::SendRelationList() { GuildSend(1602101); }
void ZRGuild::SendAddWar() { GuildSend(1602102); }
void ZRGuild::SendAllyRequst() { GuildSend(1602105); }
void ZRGuild::SendApplyPassAll() { GuildSend(1602095); }

// True says only that the request was handed over. Nothing is cleared here: the guild data goes
// when a removal reply names the player and OnMembersRemoved calls LeaveGuild.
bool ZRGuild::SendExit() {
    GuildSend(1602088);
    return true;
}

void ZRGuild::SendUpgrade() {
    if (GuildPassGate(s_nUpgradeGate, 2000)) GuildSend(1602083);
}

void ZRGuild::OpenGain() {
    if (m_bIsMaster == 0) return;
    // GetGuild does not insert, so a level without a row gives null and sends nothing; a row with
    // nGainPoint 0 has no gain to open.
    const GuildLevelConfig* row = GetGuild(m_guildBase.m_anValues[0]);
    if (row != nullptr && row->nGainPoint != 0) GuildSend(1602085);
}

void ZRGuild::SendEditNotice(const std::string& notice) {
    ZRFilter* filter = GuildFilter();
    CMSG_CLIENT_GUILDUPDATENOTICE body;
    // Masking works on the UTF-8 text, so it has to come before the conversion to the GBK the
    // message carries.
    body.m_strNotice = Utf8ToGbk(filter != nullptr ? filter->MaskText(notice.c_str()) : notice);
    GuildSend(1602089, &body);
}

void ZRGuild::SendJoinLevel(int32_t level) {
    CMSG_CLIENT_GUILDUPDATEJOINLEVEL body;
    // A level of 0 goes out as 1 and 70000 as 65535.
    body.m_nJoinLevel = std::clamp(level, 1, 65535);
    GuildSend(1602090, &body);
}

// Gives 1 when the request was made, -2 for a refused title and -3 for a negative rank. The title
// is tested first, so a bad title with rank -1 gives -2. An empty title skips the checks and
// blanks that rank's name.
int32_t ZRGuild::SendEditTitleDec(int32_t rank, const std::string& title) {
    if (!title.empty()) {
        ZRFilter* filter = GuildFilter();
        if ((filter != nullptr && !filter->IsAllowed(title.c_str())) || !GuildTitleShapeAllowed(title)) return -2;
    }
    if (rank < 0) return -3;
    CMSG_CLIENT_GUILDUPDATERANKINFO body;
    // The message carries the whole set of title names, so the others are filled from the stored
    // home; left empty, they would be sent as blanks. They are kept as received and need no
    // conversion, unlike the new one. The stored names are not touched here.
    for (size_t i = 0; i < body.m_strTitles.size(); ++i) body.m_strTitles[i] = m_guildBase.m_strMore[i];
    if (rank < CMSG_CLIENT_GUILDUPDATERANKINFO::kTitles) body.m_strTitles[static_cast<size_t>(rank)] = Utf8ToGbk(title);
    GuildSend(1602091, &body);
    return 1;
}

void ZRGuild::SendApplyList() {
    CMSG_CLIENT_GUILDAPPLYLIST body;
    body.m_nFirst = 0;
    body.m_nCount = 200;
    GuildSend(1602092, &body);
}

void ZRGuild::SendApplyPass(int32_t index) {
    // The index is turned into the applicant's guid, which is what the server gets; an index
    // without an applicant sends nothing.
    if (const GuildApplyRecord* apply = GetApply(index)) GuildSendPlayerId(1602093, apply->guid);
}

void ZRGuild::SendApplyPass(const std::string& playerId) {
    uint64_t id = 0;
    if (GuildParseId(playerId, id)) GuildSendPlayerId(1602093, id);
}

void ZRGuild::SendApplyRefuse(int32_t index) {
    if (const GuildApplyRecord* apply = GetApply(index)) GuildSendPlayerId(1602094, apply->guid);
}

void ZRGuild::SendApplyRefuse(const std::string& playerId) {
    uint64_t id = 0;
    if (GuildParseId(playerId, id)) GuildSendPlayerId(1602094, id);
}

void ZRGuild::SendAutoPassApply(bool on) {
    CMSG_CLIENT_GUILDAUTOPASSAPPLY body;
    body.m_byAuto = on ? 1 : 0;
    GuildSend(1602096, &body);
}

void ZRGuild::SendMemberList() {
    // Page size and page number come from options the Lua window sets, so the script must write
    // both before it calls this.
    const CMSG_CLIENT_GUILDMEMBERLIST body =
        MakeGuildMemberListRequest(GuildOption("LUA-行会-成员列表每页数量"), GuildOption("LUA-行会-成员列表当前页"));
    GuildSend(1602097, &body);
}

void ZRGuild::SendMember(int32_t first, int32_t end, int32_t kind, int32_t) {
    CMSG_CLIENT_GUILDMEMBERLIST body;
    // The range is narrowed to 16 bits; the default end of -1 survives the cast as -1.
    body.m_nFirst = static_cast<int16_t>(first);
    body.m_nEnd = static_cast<int16_t>(end);
    body.m_byValue = static_cast<uint8_t>(kind);
    GuildSend(1602097, &body);
}

// Mind the argument order: the page comes first and the title second here, while the overload with
// an explicit range takes the title first. Both send the same message.
void ZRGuild::SendSimpleMemberList(int32_t page, int32_t title) {
    CMSG_CLIENT_GUILD_TITLE_MEMBER body;
    body.m_byTitle = static_cast<uint8_t>(title);
    body.SetPage(page);
    GuildSend(1602108, &body);
}

void ZRGuild::SendSimpleMemberList(int32_t title, int32_t first, int32_t end) {
    CMSG_CLIENT_GUILD_TITLE_MEMBER body;
    body.m_byTitle = static_cast<uint8_t>(title);
    body.m_wFirst = static_cast<uint16_t>(first);
    body.m_wEnd = static_cast<uint16_t>(end);
    GuildSend(1602108, &body);
}

void ZRGuild::SendEditMemberTitle(int32_t index, int32_t rank, bool inTitleOrder, const std::string& id) {
    CMSG_CLIENT_GUILDMEMBERRANK body;
    // An id text takes precedence over the index. One that does not parse ends the call instead of
    // falling back to the index, which could name a different member.
    if (!id.empty()) {
        if (!GuildParseId(id, body.m_nMemberId)) return;
    } else if (inTitleOrder) {
        // The same index means different people in the two lists: here it follows the display
        // order of the title members, below the plain member list. The flag must match the list
        // the window shows.
        const GuildTitleMemberRecord* member = TitleMemberInOrder(index);
        if (member == nullptr) return;
        body.m_nMemberId = member->guid;
    } else {
        const GuildMemberRecord* member = GetMember(index);
        if (member == nullptr) return;
        body.m_nMemberId = member->guid;
    }
    body.m_nTitle = rank;  // the message keeps it in range when written
    GuildSend(1602099, &body);
}

void ZRGuild::SendDelGuildMemberByIndex(int32_t index, bool inTitleOrder) {
    if (m_bIsMaster == 0) return;
    // Both cases look among the title members, never in m_vecMembers; the flag only chooses
    // between display order and stored order.
    const GuildTitleMemberRecord* member = inTitleOrder ? TitleMemberInOrder(index) : GetTitleMember(index);
    if (member != nullptr) SendDelMemberById(member->guid);
}

bool ZRGuild::SendDelGuildMemberByName(const std::string& name) {
    if (m_bIsMaster == 0) return false;
    // The stored names are GBK, so the given one is converted once before the search. True means
    // that a member was found and the request made, not that the server removed anyone.
    const std::string gbk = Utf8ToGbk(name);
    for (const GuildTitleMemberRecord& member : m_vecTitleMembers) {
        if (member.PlayerName() == gbk) {
            SendDelMemberById(member.guid);
            return true;
        }
    }
    return false;
}

void ZRGuild::SendGuildDelMember(const std::string& playerId) {
    uint64_t id = 0;
    if (GuildParseId(playerId, id)) SendDelMemberById(id);
}

void ZRGuild::SendDelMemberById(uint64_t id) {
    CMSG_CLIENT_GUILDDELMEMBER body;
    body.m_nMemberId = id;
    GuildSend(1602100, &body);
}

void ZRGuild::SendAddAlly(const std::string& guild) {
    if (m_bIsMaster == 0) return;
    CMSG_CLIENT_GUILDADDALLIANCE body;
    body.m_strGuildName = Utf8ToGbk(guild);
    GuildSend(1602103, &body);
}

void ZRGuild::SendAllyResults(const std::string& guild, bool agree) {
    // An answer has to name the guild whose request it settles, so an empty name sends nothing.
    if (guild.empty()) return;
    CMSG_CLIENT_GUILDADDALLIANCE_AGREE body;
    body.m_strGuildName = Utf8ToGbk(guild);
    body.m_byAgree = agree ? 1 : 0;
    GuildSend(1602104, &body);
}

void ZRGuild::SendDelAlly(int32_t index) {
    if (m_bIsMaster == 0) return;
    // An empty name means there is no alliance to dissolve at that index, and the request is not
    // made.
    const std::string name = GetAlliance(index);
    if (name.empty()) return;
    CMSG_CLIENT_GUILDDELALLIANCE body;
    body.m_strGuildName = name;
    GuildSend(1602106, &body);
}

void ZRGuild::SendDelAlly(const std::string& guild) {
    if (m_bIsMaster == 0 || guild.empty()) return;
    CMSG_CLIENT_GUILDDELALLIANCE body;
    body.m_strGuildName = guild;
    GuildSend(1602106, &body);
}

void ZRGuild::GuildContribution(int32_t kind, int32_t amount) {
    // Both bounds are allowed. The test comes before the cast to unsigned, where -5 would turn
    // into 4294967291.
    if (amount < 1 || amount > 100) return;
    CMSG_CLIENT_GUILD_CONTRIBUTE body;
    body.m_byKind = static_cast<uint8_t>(kind);
    body.m_dwAmount = static_cast<uint32_t>(amount);
    GuildSend(1602107, &body);
}

void ZRGuild::GuildContribution(const std::string& name, int32_t amount) {
    if (name.empty()) return;
    // This overload uses the general button message instead of the contribution one: the
    // parameters are texts, so an amount of 50 travels as "50" after the GBK name.
    CMSG_CLIENT_CUSTOMBTN body;
    body.m_nButton = 60;
    body.m_vecParams = {Utf8ToGbk(name), std::to_string(amount)};
    GuildSend(1602173, &body);
}

void ZRGuild::SendMake(int32_t index) {
    // The test guards the element access below. The request carries both the index and the item's
    // guid, taken from the offers stored last.
    if (index < 0 || static_cast<size_t>(index) >= m_vecMakeItems.size()) return;
    CMSG_CLIENT_BUYEXCHANGESHOPITEM body;
    body.m_nKind = static_cast<int16_t>(GetGuildMakeID());
    body.m_nValue = index;
    body.m_nId = m_vecMakeItems[static_cast<size_t>(index)].m_item.m_data.m_nGuid;
    GuildSend(1602155, &body);
}

// ---- windows and the member menu ----------------------------------------------

fairygui::Window* ZRGuild::OpenGuildWnd() { return GetItemHost().ShowBlockWindow("行会", 1, ""); }

void ZRGuild::OpenGuildListWnd() {
    ItemHost& host = GetItemHost();
    // Mode 0 hides the window; the update that follows still addresses its inner block.
    host.ShowBlockWindow("行会加入", 0, "");
    host.TriggerUpdateCxx("行会加入/行会加入窗口");
}

void ZRGuild::OnGuildWindowRequest(int32_t value) {
    if (value == 0 || value == -1) {
        ItemHost& host = GetItemHost();
        host.ShowBlockWindow("行会", value, "");
        host.ShowBlockWindow("行会加入", value, "");
        return;
    }
    // Clearing the gate lets the server's request through even if the player asked a moment ago.
    // SendGuild then sets the gate to the current tick plus 3000, so later requests wait as usual.
    s_nDialogGate = 0;
    SendGuild();
}

void ZRGuild::MemberManage(int32_t index, const std::string& name, const std::string& id) {
    GuildHost& host = GetGuildHost();
    std::string own, guild;
    // The result is kept rather than acted on at once, because a call with a name must still
    // record the chosen member when there is no local player.
    const bool hasPlayer = host.GetLocalPlayer(own, guild);
    std::string chosen;
    if (!name.empty()) {
        m_strCurMemberName = name;
        m_strCurMemberId = id;
        chosen = name;
    } else {
        const GuildMemberRecord* member = GetMember(index);
        // The index way needs the master flag and a local player; a call that gives a name skips
        // the master test.
        if (member == nullptr || !hasPlayer || m_bIsMaster == 0) return;
        chosen = GbkToUtf8(member->PlayerName());
    }
    // Both names are UTF-8 by now, which is why the stored one was converted above. No menu opens
    // on the player's own entry, nor without a local player to compare with.
    if (!hasPlayer || chosen == own) return;
    host.ToggleMemberMenu(chosen, index);
}
