/*
 * Encodes and decodes the guild messages whose layout is written by hand, builds two page requests
 * and registers the guild classes by message id. Each Write and its Read must handle the same
 * fields in the same order, because nothing in these bodies names a field. The two messages that
 * carry record lists share one pair of templates for the i16 count and the raw records. Both
 * request builders multiply in unsigned 32-bit arithmetic and then keep the low 16 bits. In the
 * registration list, three of the classes serve two ids each.
 */
#include "messages/MsgGuild.h"

#include "messages/MessageIdConstants.h"
#include "messages/MessageRegistry.h"

namespace {

// i16 count, then fixed records; a record the data no longer holds stays zero and
// the next is read from the same place (at most 32767 records).
template <class Rec>
void ReadRawRecords(CBTArray& s, std::vector<Rec>& list) {
    const int16_t count = s.ReadInt16();
    // Clearing before the count check means a zero or negative count leaves an empty list, not the
    // records of an earlier Read.
    list.clear();
    if (count <= 0) return;
    // The list takes the full count whatever the data holds: a count of 5 with bytes for 2 records
    // still gives 5 entries, so size() is no proof of what arrived.
    list.resize(static_cast<size_t>(count));
    for (Rec& r : list) rawrec::Read(s, r);
}

template <class Rec>
void WriteRawRecords(CBTArray& s, const std::vector<Rec>& list) {
    // The count written and the loop bound are the same clamped value, so a list of 40000 sends
    // 32767 records and drops the rest; a plain cast of 40000 would give -25536, which
    // ReadRawRecords takes as empty.
    const int16_t count = static_cast<int16_t>(std::min<size_t>(list.size(), 0x7FFF));
    s.WriteInt16(count);
    for (int16_t i = 0; i < count; ++i) rawrec::Write(s, list[i]);
}
}  // namespace

void CMSG_CLIENT_GUILDUPDATEJOINLEVEL::Write(CBTArray& s) const {
    // Only the upper end is limited: 70000 goes out as 65535, while a negative level goes out
    // unchanged.
    s.WriteInt32(m_nJoinLevel > 65535 ? 65535 : m_nJoinLevel);
}
void CMSG_CLIENT_GUILDUPDATEJOINLEVEL::Read(CBTArray& s) { m_nJoinLevel = s.ReadInt32(); }

void CMSG_CLIENT_GUILDUPDATERANKINFO::Write(CBTArray& s) const {
    // An unset title is still written as an empty string: with no count or index sent, skipping
    // one would shift the later titles down a place.
    for (const std::string& t : m_strTitles) s.WriteString(t);
}
void CMSG_CLIENT_GUILDUPDATERANKINFO::Read(CBTArray& s) {
    for (std::string& t : m_strTitles) s.ReadString(t);
}

void CMSG_CLIENT_GUILDMEMBERRANK::Write(CBTArray& s) const {
    s.WriteUInt64(m_nMemberId);
    // The clamp applies only to what is sent; Read stores the title as received, so a message
    // holding 25 reads back as 19.
    s.WriteInt32(ClampTitle(m_nTitle));
}
void CMSG_CLIENT_GUILDMEMBERRANK::Read(CBTArray& s) {
    m_nMemberId = s.ReadUInt64();
    m_nTitle = s.ReadInt32();
}

void CMSG_MS_GUILDAPPLY::Write(CBTArray& s) const {
    s.WriteUInt8(m_byFlag1);
    s.WriteInt32(m_nValue);
    s.WriteUInt8(m_byFlag2);
    WriteRawRecords(s, m_vecApplicants);
}

void CMSG_MS_GUILDAPPLY::Read(CBTArray& s) {
    m_byFlag1 = s.ReadUInt8();
    m_nValue = s.ReadInt32();
    m_byFlag2 = s.ReadUInt8();
    ReadRawRecords(s, m_vecApplicants);
}

void CMSG_MS_GUILDMEMBER::Write(CBTArray& s) const {
    s.WriteUInt8(m_byKind);
    s.WriteInt32(m_nTotal);
    WriteRawRecords(s, m_vecMembers);
    s.WriteInt32(m_nOnline);
}

void CMSG_MS_GUILDMEMBER::Read(CBTArray& s) {
    m_byKind = s.ReadUInt8();
    m_nTotal = s.ReadInt32();
    ReadRawRecords(s, m_vecMembers);
    m_nOnline = s.ReadInt32();
}

namespace {
// The request's 16-bit bounds from script-set page numbers: 16-bit arithmetic,
// wrapping, never a signed overflow on the way.
int16_t Wrap16(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }
}  // namespace

CMSG_CLIENT_GUILDLIST MakeGuildListRequest(uint8_t listKind, int32_t page, int32_t sortType) {
    constexpr int32_t kGuildsPerPage = 6;
    CMSG_CLIENT_GUILDLIST req;
    req.m_byListKind = listKind;
    // Unsigned arithmetic would turn a negative page into a wrapped range, so it is answered first
    // with the fixed pair 0 and -1.
    if (page < 0) {
        req.m_nFirst = 0;
        req.m_nEnd = -1;
    } else {
        // Page 2 gives 12 and 18, and the end of one page is the start of the next. Page 5461
        // gives 32766 and, for the end, 32772 wrapped to -32764.
        req.m_nFirst = Wrap16(uint32_t(page) * kGuildsPerPage);
        req.m_nEnd = Wrap16(uint32_t(page) * kGuildsPerPage + kGuildsPerPage);
    }
    req.m_nSortType = sortType;
    return req;
}

CMSG_CLIENT_GUILDMEMBERLIST MakeGuildMemberListRequest(int32_t perPage, int32_t page) {
    CMSG_CLIENT_GUILDMEMBERLIST req;
    // With 10 per page, page 3 gives 30 and 40. There is no separate case for a negative page:
    // page -1 gives -10 and 0.
    req.m_nFirst = Wrap16(uint32_t(perPage) * uint32_t(page));
    req.m_nEnd = Wrap16((uint32_t(page) + 1u) * uint32_t(perPage));
    req.m_byValue = 0;
    return req;
}

void RegisterGuildMessages(MessageRegistry& r) {
    r.Add<CMSG_CLIENT_GUILDLIST>(MSG_C2MS_NORMAL_GETGUILDLIST, "CMSG_CLIENT_GUILDLIST");
    r.Add<CMSG_CLIENT_JOINGUILD>(MSG_C2MS_NORMAL_JOINGUILD, "CMSG_CLIENT_JOINGUILD");
    r.Add<CMSG_CLIENT_JOINGUILD_CANCEL>(MSG_C2MS_NORMAL_JOINGUILD_CANCEL, "CMSG_CLIENT_JOINGUILD_CANCEL");
    r.Add<CMSG_CLIENT_GUILDUPDATENOTICE>(MSG_C2MS_NORMAL_GUILDUPDATENOTICE, "CMSG_CLIENT_GUILDUPDATENOTICE");
    r.Add<CMSG_CLIENT_GUILDUPDATEJOINLEVEL>(MSG_C2MS_NORMAL_GUILDUPDATEJOINLEVEL, "CMSG_CLIENT_GUILDUPDATEJOINLEVEL");
    r.Add<CMSG_CLIENT_GUILDUPDATERANKINFO>(MSG_C2MS_NORMAL_GUILDUPDATERANKINFO, "CMSG_CLIENT_GUILDUPDATERANKINFO");
    // The names cross here: the GUILDAPPLY id carries the APPLYLIST class, while
    // CMSG_CLIENT_GUILDAPPLY goes out under the pass and refuse ids below.
    r.Add<CMSG_CLIENT_GUILDAPPLYLIST>(MSG_C2MS_NORMAL_GUILDAPPLY, "CMSG_CLIENT_GUILDAPPLYLIST");
    r.Add<CMSG_CLIENT_GUILDAPPLY>(MSG_C2MS_NORMAL_GUILDPASSAPPLY, "CMSG_CLIENT_GUILDAPPLY");
    r.Add<CMSG_CLIENT_GUILDAPPLY>(MSG_C2MS_NORMAL_GUILDREFUSEAPPLY, "CMSG_CLIENT_GUILDAPPLY");
    r.Add<CMSG_CLIENT_GUILDAUTOPASSAPPLY>(MSG_C2MS_NORMAL_GUILDAUTOPASSAPPLY, "CMSG_CLIENT_GUILDAUTOPASSAPPLY");
    r.Add<CMSG_CLIENT_GUILDMEMBERLIST>(MSG_C2MS_NORMAL_GUILDMEMBER, "CMSG_CLIENT_GUILDMEMBERLIST");
    r.Add<CMSG_CLIENT_GUILDMEMBERLIST_WITH_FILTER>(MSG_C2MS_NORMAL_GUILD_MEMBER_WITH_FILTER, "CMSG_CLIENT_GUILDMEMBERLIST_WITH_FILTER");
    r.Add<CMSG_CLIENT_GUILDMEMBERRANK>(MSG_C2MS_NORMAL_GUILDMEMBERRANK, "CMSG_CLIENT_GUILDMEMBERRANK");
    r.Add<CMSG_CLIENT_GUILDDELMEMBER>(MSG_C2MS_NORMAL_GUILDDELMEMBER, "CMSG_CLIENT_GUILDDELMEMBER");
    r.Add<CMSG_CLIENT_GUILDADDALLIANCE>(MSG_C2MS_NORMAL_GUILDADDALLIANCE, "CMSG_CLIENT_GUILDADDALLIANCE");
    r.Add<CMSG_CLIENT_GUILDADDALLIANCE_AGREE>(MSG_C2MS_NORMAL_GUILDADDALLIANCE_AGREE, "CMSG_CLIENT_GUILDADDALLIANCE_AGREE");
    r.Add<CMSG_CLIENT_GUILDDELALLIANCE>(MSG_C2MS_NORMAL_GUILDDELALLIANCE, "CMSG_CLIENT_GUILDDELALLIANCE");
    r.Add<CMSG_CLIENT_GUILD_CONTRIBUTE>(MSG_C2MS_NORMAL_GUILD_CONTRIBUTE, "CMSG_CLIENT_GUILD_CONTRIBUTE");
    r.Add<CMSG_MS_GUILDLIST>(MSG_MS2C_NORMAL_GETGUILDLIST, "CMSG_MS_GUILDLIST");
    r.Add<CMSG_MS_GUILDHOME>(MSG_MS2C_NORMAL_GUILDHOME, "CMSG_MS_GUILDHOME");
    r.Add<CMSG_MS_GUILDAPPLY>(MSG_MS2C_NORMAL_GUILDAPPLY, "CMSG_MS_GUILDAPPLY");
    r.Add<CMSG_MS_GUILDMEMBER>(MSG_MS2C_NORMAL_GUILDMEMBER, "CMSG_MS_GUILDMEMBER");
    r.Add<CMSG_MS_GUILDRELATION>(MSG_MS2C_NORMAL_GUILDRELATION, "CMSG_MS_GUILDRELATION");
    r.Add<CMSG_MS_GUILD_ALLIANCEREQUESTS>(MSG_MS2C_NORMAL_GUILD_ALLIANCEREQUESTS, "CMSG_MS_GUILD_ALLIANCEREQUESTS");
    r.Add<CMSG_MS_GUILDADDALLIANCE>(MSG_MS2C_NORMAL_GUILDADDALLIANCE, "CMSG_MS_GUILDADDALLIANCE");
    r.Add<CMSG_MS_GUILDMAKEALLY>(MSG_MS2C_NORMAL_GUILDMAKEALLY_FAIL, "CMSG_MS_GUILDMAKEALLY");
    r.Add<CMSG_MS_GUILDBREAKALLY>(MSG_MS2C_NORMAL_GUILDBREAKALLY_FAIL, "CMSG_MS_GUILDBREAKALLY");
    r.Add<CMSG_MS_BUILDGUILD>(MSG_MS2C_NORMAL_BUILDGUILD_OK, "CMSG_MS_BUILDGUILD");
    r.Add<CMSG_MS_BUILDGUILD>(MSG_MS2C_NORMAL_BUILDGUILD_FAIL, "CMSG_MS_BUILDGUILD");
    r.Add<CMSG_MS_JOINGUILD>(MSG_MS2C_NORMAL_JOINGUILD, "CMSG_MS_JOINGUILD");
    r.Add<CMSG_MS_JOINGUILD_CANCEL>(MSG_MS2C_NORMAL_JOINGUILD_CANCEL, "CMSG_MS_JOINGUILD_CANCEL");
    r.Add<CMSG_MS_GUILDRANKUPDATE>(MSG_MS2C_NORMAL_GUILDRANKUPDATE_FAIL, "CMSG_MS_GUILDRANKUPDATE");
    r.Add<CMSG_MS_GUILDDELMEMBER>(MSG_MS2C_NORMAL_GUILDDELMEMBER_OK, "CMSG_MS_GUILDDELMEMBER");
    r.Add<CMSG_MS_GUILDDELMEMBER>(MSG_MS2C_NORMAL_GUILDDELMEMBER_FAIL, "CMSG_MS_GUILDDELMEMBER");
    r.Add<CMSG_MS_GUILDCHANGED>(MSG_MS2C_NORMAL_GUILDCHANGED, "CMSG_MS_GUILDCHANGED");
    r.Add<CMSG_MS_CHANGEGUILDNAME>(MSG_MS2C_NORMAL_CHANGEGUILDNAME, "CMSG_MS_CHANGEGUILDNAME");
}
