/*
 * Defines the guild message bodies and the two fixed-size records that two of them carry. Most
 * classes only name their members in Fields(), and the TMsg base takes the layout from that list;
 * Plain or Varint picks the form of the body. The classes with uneven layouts derive directly from
 * the client or server base and override Write and Read instead. The records describe their bytes
 * through RawFields(), which Encode and Decode leave to rawrec. A sender can fill a page request
 * through one of the two Make functions, and RegisterGuildMessages makes the classes known to a
 * registry.
 */
#pragma once
// Message bodies: guilds: lists, joining, applications, members, titles, alliances.
// Declarative classes first (their field list is the wire order); the irregular
// layouts follow, written by hand.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "messages/MessageFields.h"
#include "messages/RawRecord.h"
#include "messages/Records.h"

// 1602079 MSG_C2MS_NORMAL_GETGUILDLIST
class CMSG_CLIENT_GUILDLIST : public TMsg<CMSG_CLIENT_GUILDLIST, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byListKind = 0;
    // MakeGuildListRequest fills this and the next member so that page 1 is 6 and 12: the end is
    // one past the last place on the page.
    int16_t m_nFirst = 0;
    // Signed because a negative page is sent as -1 here; a large page number can also wrap to a
    // negative end.
    int16_t m_nEnd = 0;
    int32_t m_nSortType = 0;
    using T = CMSG_CLIENT_GUILDLIST;
    static auto Fields() {
        return Plain<
            F<&T::m_byListKind>, F<&T::m_nFirst>, F<&T::m_nEnd>, F<&T::m_nSortType>>{};
    }
};

// 1602081 MSG_C2MS_NORMAL_JOINGUILD
class CMSG_CLIENT_JOINGUILD : public TMsg<CMSG_CLIENT_JOINGUILD, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nGuildId = 0;
    using T = CMSG_CLIENT_JOINGUILD;
    static auto Fields() { return Plain<F<&T::m_nGuildId>>{}; }
};

// 1602189 MSG_C2MS_NORMAL_JOINGUILD_CANCEL
class CMSG_CLIENT_JOINGUILD_CANCEL : public TMsg<CMSG_CLIENT_JOINGUILD_CANCEL, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nGuildId = 0;
    using T = CMSG_CLIENT_JOINGUILD_CANCEL;
    static auto Fields() { return Plain<F<&T::m_nGuildId>>{}; }
};

// 1602089 MSG_C2MS_NORMAL_GUILDUPDATENOTICE
class CMSG_CLIENT_GUILDUPDATENOTICE : public TMsg<CMSG_CLIENT_GUILDUPDATENOTICE, CMSG_CLIENT_BASE> {
public:
    std::string m_strNotice;
    using T = CMSG_CLIENT_GUILDUPDATENOTICE;
    static auto Fields() { return Plain<F<&T::m_strNotice>>{}; }
};

// 1602092 MSG_C2MS_NORMAL_GUILDAPPLY
class CMSG_CLIENT_GUILDAPPLYLIST : public TMsg<CMSG_CLIENT_GUILDAPPLYLIST, CMSG_CLIENT_BASE> {
public:
    int16_t m_nFirst = 0;
    // Starts at 200, not 0, so a request sent without setting either member carries the pair 0 and
    // 200.
    int16_t m_nCount = 200;
    using T = CMSG_CLIENT_GUILDAPPLYLIST;
    static auto Fields() { return Plain<F<&T::m_nFirst>, F<&T::m_nCount>>{}; }
};

// 1602093 MSG_C2MS_NORMAL_GUILDPASSAPPLY, 1602094 MSG_C2MS_NORMAL_GUILDREFUSEAPPLY
class CMSG_CLIENT_GUILDAPPLY : public TMsg<CMSG_CLIENT_GUILDAPPLY, CMSG_CLIENT_BASE> {
public:
    // Nothing in the body says whether the applicant is passed or refused; that depends wholly on
    // which of the two ids the message is sent under.
    uint64_t m_nApplicantId = 0;
    using T = CMSG_CLIENT_GUILDAPPLY;
    static auto Fields() { return Plain<F<&T::m_nApplicantId>>{}; }
};

// 1602096 MSG_C2MS_NORMAL_GUILDAUTOPASSAPPLY
class CMSG_CLIENT_GUILDAUTOPASSAPPLY : public TMsg<CMSG_CLIENT_GUILDAUTOPASSAPPLY, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byAuto = 0;
    using T = CMSG_CLIENT_GUILDAUTOPASSAPPLY;
    static auto Fields() { return Plain<F<&T::m_byAuto>>{}; }
};

// 1602097 MSG_C2MS_NORMAL_GUILDMEMBER
class CMSG_CLIENT_GUILDMEMBERLIST : public TMsg<CMSG_CLIENT_GUILDMEMBERLIST, CMSG_CLIENT_BASE> {
public:
    // MakeGuildMemberListRequest computes both bounds from the page size, for example 20 and 40
    // for page 1 at 20 per page.
    int16_t m_nFirst = 0;
    int16_t m_nEnd = 0;
    uint8_t m_byValue = 0;
    using T = CMSG_CLIENT_GUILDMEMBERLIST;
    static auto Fields() { return Plain<F<&T::m_nFirst>, F<&T::m_nEnd>, F<&T::m_byValue>>{}; }
};

// 1602098 MSG_C2MS_NORMAL_GUILD_MEMBER_WITH_FILTER
class CMSG_CLIENT_GUILDMEMBERLIST_WITH_FILTER : public TMsg<CMSG_CLIENT_GUILDMEMBERLIST_WITH_FILTER, CMSG_CLIENT_BASE> {
public:
    int32_t m_nFilter = 0;
    using T = CMSG_CLIENT_GUILDMEMBERLIST_WITH_FILTER;
    static auto Fields() { return Plain<F<&T::m_nFilter>>{}; }
};

// 1602100 MSG_C2MS_NORMAL_GUILDDELMEMBER
class CMSG_CLIENT_GUILDDELMEMBER : public TMsg<CMSG_CLIENT_GUILDDELMEMBER, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nMemberId = 0;
    using T = CMSG_CLIENT_GUILDDELMEMBER;
    static auto Fields() { return Plain<F<&T::m_nMemberId>>{}; }
};

// 1602103 MSG_C2MS_NORMAL_GUILDADDALLIANCE
class CMSG_CLIENT_GUILDADDALLIANCE : public TMsg<CMSG_CLIENT_GUILDADDALLIANCE, CMSG_CLIENT_BASE> {
public:
    std::string m_strGuildName;
    using T = CMSG_CLIENT_GUILDADDALLIANCE;
    static auto Fields() { return Plain<F<&T::m_strGuildName>>{}; }
};

// 1602104 MSG_C2MS_NORMAL_GUILDADDALLIANCE_AGREE
class CMSG_CLIENT_GUILDADDALLIANCE_AGREE : public TMsg<CMSG_CLIENT_GUILDADDALLIANCE_AGREE, CMSG_CLIENT_BASE> {
public:
    std::string m_strGuildName;
    // Follows the name on the wire, so a string of varying length comes before it and its offset
    // is not fixed.
    uint8_t m_byAgree = 0;
    using T = CMSG_CLIENT_GUILDADDALLIANCE_AGREE;
    static auto Fields() { return Plain<F<&T::m_strGuildName>, F<&T::m_byAgree>>{}; }
};

// 1602106 MSG_C2MS_NORMAL_GUILDDELALLIANCE
class CMSG_CLIENT_GUILDDELALLIANCE : public TMsg<CMSG_CLIENT_GUILDDELALLIANCE, CMSG_CLIENT_BASE> {
public:
    std::string m_strGuildName;
    using T = CMSG_CLIENT_GUILDDELALLIANCE;
    static auto Fields() { return Plain<F<&T::m_strGuildName>>{}; }
};

// 1602107 MSG_C2MS_NORMAL_GUILD_CONTRIBUTE
class CMSG_CLIENT_GUILD_CONTRIBUTE : public TMsg<CMSG_CLIENT_GUILD_CONTRIBUTE, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byKind = 0;
    uint32_t m_dwAmount = 0;
    using T = CMSG_CLIENT_GUILD_CONTRIBUTE;
    static auto Fields() { return Plain<F<&T::m_byKind>, F<&T::m_dwAmount>>{}; }
};

// 1703144 MSG_MS2C_NORMAL_GETGUILDLIST (varint body)
class CMSG_MS_GUILDLIST : public TMsg<CMSG_MS_GUILDLIST, CMSG_MS_BASE> {
public:
    uint8_t m_byListKind = 0;
    int32_t m_nTotal = 0;
    std::vector<GuildListEntry> m_vecGuilds;
    // Pairs of a 64-bit number and a string, sent after the guild entries, so they can be found
    // only once that list has been read to its end.
    std::vector<std::pair<uint64_t, std::string>> m_vecApplied;
    using T = CMSG_MS_GUILDLIST;
    // Both lists name Count::I16 for their count, where the vectors of CMSG_MS_GUILDRELATION leave
    // it to the default of F.
    static auto Fields() {
        return Varint<
            F<&T::m_byListKind>, F<&T::m_nTotal>, F<&T::m_vecGuilds, Count::I16>,
            F<&T::m_vecApplied, Count::I16>>{};
    }
};

// 1703146 MSG_MS2C_NORMAL_GUILDHOME
class CMSG_MS_GUILDHOME : public TMsg<CMSG_MS_GUILDHOME, CMSG_MS_BASE> {
public:
    uint8_t m_byMaster = 0;
    GuildHome m_home;
    using T = CMSG_MS_GUILDHOME;
    static auto Fields() { return Plain<F<&T::m_byMaster>, F<&T::m_home>>{}; }
};

// 1703156 MSG_MS2C_NORMAL_GUILDRELATION
class CMSG_MS_GUILDRELATION : public TMsg<CMSG_MS_GUILDRELATION, CMSG_MS_BASE> {
public:
    uint8_t m_byValue = 0;
    // Enemies come before alliances and both lists hold the same type, so swapping the two in
    // Fields() would still compile and silently exchange the sides.
    std::vector<GuildRelation> m_vecEnemies;
    std::vector<GuildRelation> m_vecAlliances;
    using T = CMSG_MS_GUILDRELATION;
    static auto Fields() {
        return Plain<
            F<&T::m_byValue>, F<&T::m_vecEnemies>, F<&T::m_vecAlliances>>{};
    }
};

// 1703148 MSG_MS2C_NORMAL_GUILD_ALLIANCEREQUESTS
class CMSG_MS_GUILD_ALLIANCEREQUESTS : public TMsg<CMSG_MS_GUILD_ALLIANCEREQUESTS, CMSG_MS_BASE> {
public:
    std::vector<GuildAllianceRequest> m_vecRequests;
    using T = CMSG_MS_GUILD_ALLIANCEREQUESTS;
    static auto Fields() { return Plain<F<&T::m_vecRequests>>{}; }
};

// 1703147 MSG_MS2C_NORMAL_GUILDADDALLIANCE
class CMSG_MS_GUILDADDALLIANCE : public TMsg<CMSG_MS_GUILDADDALLIANCE, CMSG_MS_BASE> {
public:
    std::string m_strGuildName;
    using T = CMSG_MS_GUILDADDALLIANCE;
    static auto Fields() { return Plain<F<&T::m_strGuildName>>{}; }
};

// 1703168 MSG_MS2C_NORMAL_GUILDMAKEALLY_FAIL
class CMSG_MS_GUILDMAKEALLY : public TMsg<CMSG_MS_GUILDMAKEALLY, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    using T = CMSG_MS_GUILDMAKEALLY;
    static auto Fields() { return Plain<F<&T::m_nResult>>{}; }
};

// 1703170 MSG_MS2C_NORMAL_GUILDBREAKALLY_FAIL
class CMSG_MS_GUILDBREAKALLY : public TMsg<CMSG_MS_GUILDBREAKALLY, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    using T = CMSG_MS_GUILDBREAKALLY;
    static auto Fields() { return Plain<F<&T::m_nResult>>{}; }
};

// 1703160 MSG_MS2C_NORMAL_BUILDGUILD_OK, 1703161 MSG_MS2C_NORMAL_BUILDGUILD_FAIL
class CMSG_MS_BUILDGUILD : public TMsg<CMSG_MS_BUILDGUILD, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    using T = CMSG_MS_BUILDGUILD;
    static auto Fields() { return Plain<F<&T::m_nResult>>{}; }
};

// 1703145 MSG_MS2C_NORMAL_JOINGUILD
class CMSG_MS_JOINGUILD : public TMsg<CMSG_MS_JOINGUILD, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    // Both numbers are int32_t, so their order in Fields() is all that keeps result and seconds
    // apart.
    int32_t m_nSeconds = 0;
    using T = CMSG_MS_JOINGUILD;
    static auto Fields() { return Plain<F<&T::m_nResult>, F<&T::m_nSeconds>>{}; }
};

// 1703313 MSG_MS2C_NORMAL_JOINGUILD_CANCEL
class CMSG_MS_JOINGUILD_CANCEL : public TMsg<CMSG_MS_JOINGUILD_CANCEL, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    using T = CMSG_MS_JOINGUILD_CANCEL;
    static auto Fields() { return Plain<F<&T::m_nResult>>{}; }
};

// 1703159 MSG_MS2C_NORMAL_GUILDRANKUPDATE_FAIL
class CMSG_MS_GUILDRANKUPDATE : public TMsg<CMSG_MS_GUILDRANKUPDATE, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    using T = CMSG_MS_GUILDRANKUPDATE;
    static auto Fields() { return Plain<F<&T::m_nResult>>{}; }
};

// 1703157 MSG_MS2C_NORMAL_GUILDDELMEMBER_OK, 1703158 MSG_MS2C_NORMAL_GUILDDELMEMBER_FAIL
class CMSG_MS_GUILDDELMEMBER : public TMsg<CMSG_MS_GUILDDELMEMBER, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    // Belongs to the body under the OK id and the FAIL id alike, since one class serves both.
    std::vector<std::string> m_vecNames;
    using T = CMSG_MS_GUILDDELMEMBER;
    static auto Fields() { return Plain<F<&T::m_nResult>, F<&T::m_vecNames>>{}; }
};

// 1703139 MSG_MS2C_NORMAL_GUILDCHANGED
class CMSG_MS_GUILDCHANGED : public TMsg<CMSG_MS_GUILDCHANGED, CMSG_MS_BASE> {
public:
    int32_t m_nState = 0;
    using T = CMSG_MS_GUILDCHANGED;
    static auto Fields() { return Plain<F<&T::m_nState>>{}; }
};

// 1703138 MSG_MS2C_NORMAL_CHANGEGUILDNAME
class CMSG_MS_CHANGEGUILDNAME : public TMsg<CMSG_MS_CHANGEGUILDNAME, CMSG_MS_BASE> {
public:
    std::string m_strText1;
    std::string m_strText2;
    using T = CMSG_MS_CHANGEGUILDNAME;
    static auto Fields() { return Plain<F<&T::m_strText1>, F<&T::m_strText2>>{}; }
};

// ---- irregular layouts ------------------------------------------------------

// 1602090. Levels above 65535 are sent as 65535.
class CMSG_CLIENT_GUILDUPDATEJOINLEVEL : public CMSG_CLIENT_BASE {
public:
    // May hold more than 65535 in memory: the limit is applied in Write, not on assignment, and
    // Read stores whatever number arrives.
    int32_t m_nJoinLevel = 0;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1602091. The twenty title names, title 0 first, with no count before them.
class CMSG_CLIENT_GUILDUPDATERANKINFO : public CMSG_CLIENT_BASE {
public:
    // Part of the wire format, since no count is sent: a reader built with another number would
    // take too few or too many strings.
    static constexpr int kTitles = 20;
    std::array<std::string, kTitles> m_strTitles;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1602099. A negative rank is sent as 1, one above 19 as 19.
class CMSG_CLIENT_GUILDMEMBERRANK : public CMSG_CLIENT_BASE {
public:
    uint64_t m_nMemberId = 0;
    int32_t m_nTitle = 0;

    // A negative title does not become 0 but 1, so -5 gives 1, 0 stays 0, 19 stays 19 and 25 gives
    // 19. The limit 19 is the last index of the twenty titles in CMSG_CLIENT_GUILDUPDATERANKINFO;
    // it is a literal, so a change to kTitles does not move it.
    static int32_t ClampTitle(int32_t title) { return title < 0 ? 1 : (title > 19 ? 19 : title); }
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// One applicant of CMSG_MS_GUILDAPPLY: 64 bytes, little-endian, copied raw.
struct GuildApplicant {
    // The sum of the raw fields: 8 for guid, 40 for the name and four int32_t of 4 each, 8 + 40 +
    // 16 = 64. Adding or resizing a field means changing this and RawFields() together.
    static constexpr int32_t kSize = 64;
    uint64_t guid = 0;
    std::array<char, 40> szPlayerName{};
    int32_t nPlayerLevel = 0;
    int32_t ePlayerGender = 0;  // 0 male, 1 female, 9 none
    int32_t ePlayerJob = 0;     // 0 warrior, 1 wizard, 2 taoist
    int32_t nApplyTime = 0;

    // strnlen stops at the first NUL or after 40 bytes, so a name that fills the field comes back
    // whole without reading on into nPlayerLevel.
    std::string PlayerName() const { return std::string(szPlayerName.data(), strnlen(szPlayerName.data(), szPlayerName.size())); }
    void Encode(uint8_t* out) const { rawrec::Encode(*this, out); }
    void Decode(const uint8_t* in) { rawrec::Decode(*this, in); }
    using T = GuildApplicant;
    // The order here sets the offsets: guid at 0, name at 8, level at 48, gender at 52, job at 56
    // and apply time at 60.
    static auto RawFields() { return rawrec::Layout<rawrec::At<&T::guid>, rawrec::At<&T::szPlayerName>, rawrec::At<&T::nPlayerLevel>, rawrec::At<&T::ePlayerGender>, rawrec::At<&T::ePlayerJob>, rawrec::At<&T::nApplyTime>>{}; }
    bool operator==(const GuildApplicant&) const = default;
};

// 1703149. Records past the end of the data stay as they were.
class CMSG_MS_GUILDAPPLY : public CMSG_MS_BASE {
public:
    uint8_t m_byFlag1 = 0;
    int32_t m_nValue = 0;
    uint8_t m_byFlag2 = 0;
    // Read replaces the list and sizes it to the received count; Write sends at most 32767 of its
    // records.
    std::vector<GuildApplicant> m_vecApplicants;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// One member of CMSG_MS_GUILDMEMBER: 139 bytes, little-endian, packed, copied raw.
struct GuildMemberRecord {
    // In the order of RawFields(), 4 + 8 + 40 + 60 + 2 + 3 * 4 + 1 + 4 + 8 = 139. sizeof is no
    // substitute: a guid aligned to 8 bytes sits at offset 8 in memory but at offset 4 in the
    // record.
    static constexpr int32_t kSize = 139;
    int32_t nRankID = 0;
    uint64_t guid = 0;
    std::array<char, 40> szPlayerName{};
    std::array<char, 60> szPlayerTitle{};
    int16_t nCamp = 0;
    int32_t nLevel = 0;
    int32_t eGender = 0;
    int32_t eJob = 0;
    uint8_t bOnline = 0;
    int32_t nLastOnlineTime = 0;
    // Carried through Decode and Encode like the other fields, and operator== compares it too, so
    // records that look alike can still be unequal.
    std::array<uint8_t, 8> reserved{};

    std::string PlayerName() const { return std::string(szPlayerName.data(), strnlen(szPlayerName.data(), szPlayerName.size())); }
    std::string PlayerTitle() const { return std::string(szPlayerTitle.data(), strnlen(szPlayerTitle.data(), szPlayerTitle.size())); }
    void Encode(uint8_t* out) const { rawrec::Encode(*this, out); }
    void Decode(const uint8_t* in) { rawrec::Decode(*this, in); }
    using T = GuildMemberRecord;
    // The fields follow each other with no gaps: nCamp is at 112, nLevel at 114, bOnline at 126,
    // nLastOnlineTime at 127, and reserved fills 131 to 138.
    static auto RawFields() { return rawrec::Layout<rawrec::At<&T::nRankID>, rawrec::At<&T::guid>, rawrec::At<&T::szPlayerName>, rawrec::At<&T::szPlayerTitle>, rawrec::At<&T::nCamp>, rawrec::At<&T::nLevel>, rawrec::At<&T::eGender>, rawrec::At<&T::eJob>, rawrec::At<&T::bOnline>, rawrec::At<&T::nLastOnlineTime>, rawrec::At<&T::reserved>>{}; }
    bool operator==(const GuildMemberRecord&) const = default;
};

// 1703150. Records past the end of the data stay as they were.
class CMSG_MS_GUILDMEMBER : public CMSG_MS_BASE {
public:
    uint8_t m_byKind = 0;
    // Sent apart from the record list; Read does not compare it with the number of records.
    int32_t m_nTotal = 0;
    std::vector<GuildMemberRecord> m_vecMembers;
    // Comes after the records, unlike the other two numbers, so Read reaches it only by stepping
    // over the counted records of 139 bytes.
    int32_t m_nOnline = 0;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// The guild list request for a page of six guilds; a negative page asks for 0..-1.
CMSG_CLIENT_GUILDLIST MakeGuildListRequest(uint8_t listKind, int32_t page, int32_t sortType);
// The member list request for one page: first = perPage * page, end = (page + 1) * perPage.
CMSG_CLIENT_GUILDMEMBERLIST MakeGuildMemberListRequest(int32_t perPage, int32_t page);

class MessageRegistry;
// Registers every class of this file under each of its ids.
void RegisterGuildMessages(MessageRegistry& r);
