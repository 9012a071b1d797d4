// The game-handler seed of the team, trade, clock, castle-war and map-event
// messages: a player, a team list and update, an invitation, a trade, the
// server clock, a play-time limit, a castle war and fire walls shown and hidden.
#include <filesystem>
#include <fstream>
#include <vector>

#include "FuzzSeeds.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgActor.h"
#include "messages/MsgAuction.h"
#include "messages/MsgChat.h"
#include "messages/MsgSession.h"
#include "messages/MsgTeam.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"

namespace fs = std::filesystem;

// Fills the message bodies first, then appends them as records to one buffer, in the order of the
// AddGameRecord calls, and writes the buffer as a single file. The folder must already exist,
// because opening the file does not create it.
bool SocialHandlerSeeds(const fs::path& dir) {
    CMSG_MS_LOGON logon;
    logon.m_nX = 10;
    logon.m_nY = 12;
    TeamMember member;
    member.m_nMemberId = 2;
    member.m_szName[0] = 'a';
    CMSG_MS_TEAMMEMBERS members;
    // The list entry carries 1 while the member inside it has id 2, so the two numbers can be told
    // apart.
    members.m_vecMembers = {{1, member}};
    CMSG_MS_TEAM_UPDATEMEMBER update;
    update.m_nMemberId = 3;
    update.m_member = member;
    CMSG_MS_TEAM_INVITE invite;
    invite.m_byAnswer = 1;
    invite.m_nInviterId = 2;
    CMSG_MS_DEALMENU menu;
    menu.m_strText = "a";
    CMSG_MS_DEALREMOTEITEM remote;
    CMSG_MS_UNIVERSAL limit;
    limit.m_vecI64 = {3599, 60};
    CMSG_MS_CASTLE_WARSTART war;
    war.m_strCastle = "g";
    war.m_vecNames = {"a", "b"};
    war.m_nValue3 = 5;
    CMSG_MS_SHOWEVENT fire;
    // The event lies at (11, 12), right beside the logon position (10, 12).
    fire.m_nEventId = 9;
    fire.m_nKind = 4;
    fire.m_nX = 11;
    fire.m_nY = 12;
    CMSG_MS_POSTIONMOVE move;
    move.m_nX = 11;
    move.m_nY = 13;
    std::vector<uint8_t> out;
    AddGameRecord(out, 1703010, &logon);
    AddGameRecord(out, 1703092, &members);
    AddGameRecord(out, 1703093, &update);
    AddGameRecord(out, 1703101, &invite);
    AddGameRecord(out, 1703120, &menu);
    AddGameRecord(out, 1703127, &remote);
    AddGameRecord(out, 1703301, &limit);
    AddGameRecord(out, 1703303, &war);
    AddGameRecord(out, 1703178, &fire);
    // The same event is sent a second time, so the handler also meets an id it has just been
    // given.
    AddGameRecord(out, 1703178, &fire);
    AddGameRecord(out, 1702043, &move);
    // This record and the next three pass null in place of a body.
    AddGameRecord(out, 1703179, nullptr);
    AddGameRecord(out, 1703306, nullptr);
    AddGameRecord(out, 1703069, nullptr);
    AddGameRecord(out, 1703083, nullptr);
    // The relation list and the mail replies.
    CMSG_MS_RELATIONSHIP relations;
    RelationEntry entry;
    entry.m_strName = "a";
    entry.m_nType = 2;
    entry.m_byColor = 200;
    relations.m_vecEntries = {entry};
    AddGameRecord(out, 1703023, &relations);
    tagMail mail;
    // Guid 7 goes into the mail list, the new mail and the result, so the later two refer to a
    // mail that the list already named.
    mail.m_nMailGuid = 7;
    mail.m_strTitle = "t";
    CMSG_MS_MAIL_LIST mails;
    mails.m_vecMails = {mail};
    AddGameRecord(out, 1706002, &mails);
    CMSG_MS_MAIL_NEW fresh;
    fresh.m_mail = mail;
    AddGameRecord(out, 1706003, &fresh);
    CMSG_MS_MAIL_RESULT result;
    result.m_nMailId = 7;
    result.m_nResult = 8;
    AddGameRecord(out, 1706005, &result);
    // The role trade: both lists, a search result and the trade history.
    RoleTradeInfo role;
    role.m_nPlayerGuid = 11;
    role.m_strName = "r";
    // Gives three items with places and slots 0 to 2 and guids 5, 6 and 7.
    for (uint8_t place = 0; place < 3; ++place) {
        RoleTradeItem item;
        item.m_byPlace = place;
        item.m_nItemGuid = 5u + place;
        item.m_nTemplateIndex = 1;
        item.m_nSlot = place;
        item.m_nCount = 1;
        role.m_vecItems.push_back(item);
    }
    role.m_vecMagics.resize(1);
    // The last byte of a little-endian double that starts at byte 142: 0x40 above seven zero bytes
    // is 0x4000000000000000, which is 2.0.
    role.m_ability.bytes[142 + 7] = 0x40;  // luck 2.0
    CMSG_MS_ROLE_TRADE_INFO roles;
    // The same role stands twice in the list, so guid 11 is a duplicate.
    roles.m_vecRoles = {role, role};
    roles.m_byListFlag = 1;
    AddGameRecord(out, 1703298, &roles);
    // The first record is already bytes in the buffer, so the object can be changed and sent again
    // for the other list.
    roles.m_byListFlag = 0;
    AddGameRecord(out, 1703298, &roles);
    CMSG_MS_SEARCH_BY_NAME found;
    found.m_info = role;
    AddGameRecord(out, 1703299, &found);
    CMSG_MS_ROLE_TRADE_RECORD history;
    // Two records, of which only the first gets a byte set.
    history.m_vecRecords.resize(2);
    history.m_vecRecords[0].bytes[0] = 'a';
    AddGameRecord(out, 1703300, &history);
    std::ofstream file(dir / "social", std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}
