/*
 * Reads and writes the team, relation and ranking layouts that are coded by hand, and registers
 * the team messages by id. Each Read must take the fields in the order its Write puts them, since
 * nothing in the stream names them. The two ranking messages pack their ten entries into one local
 * block through each entry's Encode and Decode, so the entries arrive together or not at all. The
 * name helpers cut text out of the fixed char arrays of those entries.
 */
#include "messages/MsgTeam.h"

#include "messages/MessageIdConstants.h"
#include "messages/MessageRegistry.h"

namespace {
// A name that fills its array has no closing NUL, so strnlen stops at n; building the string from
// the pointer alone would run past the array.
std::string TextOf(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }
}  // namespace

void RelationEntry::Write(CBTArray& s) const {
    s.WriteUInt64(m_nId);
    s.WriteCString(m_strName.c_str());
    s.WriteInt32(m_nType);
    s.WriteUInt8(m_byColor);
    s.WriteUInt8(m_byOnline);
    s.WriteInt32(m_nLevel);
    s.WriteInt32(m_nJob);
    s.WriteString(m_strGuild);
    s.WriteUInt64(m_nId2);
    s.WriteInt64(m_nValue);
}

void RelationEntry::Read(CBTArray& s) {
    m_nId = s.ReadUInt64();
    s.ReadString(m_strName);
    m_nType = s.ReadInt32();
    m_byColor = s.ReadUInt8();
    m_byOnline = s.ReadUInt8();
    m_nLevel = s.ReadInt32();
    m_nJob = s.ReadInt32();
    s.ReadString(m_strGuild);
    m_nId2 = s.ReadUInt64();
    m_nValue = s.ReadInt64();
}

std::string LevelRankEntry::PlayerName(bool heroBoard) const {
    // A hero board splits the 80 bytes in two. Without the limit of 40, a hero name that fills its
    // half would run on into the owner's name.
    return TextOf(m_szName.data(), heroBoard ? 40 : m_szName.size());
}
// Meaningful for hero boards only: on a player board these bytes are the rest of a long player
// name.
std::string LevelRankEntry::MasterName() const { return TextOf(m_szName.data() + 40, 40); }

std::string ApprenticeRankEntry::PlayerName() const { return TextOf(szPlayerName.data(), szPlayerName.size()); }

void CMSG_MS_TEAM_NEW_APPLY::Write(CBTArray& s) const {
    const size_t n = std::min<size_t>(m_mapApplicants.size(), 0x7FFFFFFF);
    s.WriteInt32(static_cast<int32_t>(n));
    size_t i = 0;
    for (const auto& [id, a] : m_mapApplicants) {
        // i is compared before it is incremented, so exactly n applicants follow the count: with n
        // = 2 the third pass sees i == 2 and stops.
        if (i++ == n) break;
        s.WriteUInt64(id);
        s.WriteString(a.m_strName);
        s.WriteString(a.m_strText);
        s.WriteInt32(a.m_nValue);
    }
}

void CMSG_MS_TEAM_NEW_APPLY::Read(CBTArray& s) {
    m_mapApplicants.clear();
    const int32_t count = s.ReadInt32();
    if (count <= 0) return;
    // The smallest applicant is an id, the lengths of two empty texts and a value: 8 + 3 * 4 = 20
    // bytes in fixed-width mode. BoundCount uses this size to keep a count larger than the data
    // could hold from driving the loop.
    const uint32_t n = s.BoundCount(static_cast<uint32_t>(count),
                                    s.MinIntBytes(8) + 3 * s.MinIntBytes(4));
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t id = s.ReadUInt64();
        Applicant a;
        s.ReadString(a.m_strName);
        s.ReadString(a.m_strText);
        a.m_nValue = s.ReadInt32();
        // A repeated applicant has been read in full by now, so the stream stands at the next
        // entry even though the map drops this one. The map can therefore end up smaller than n.
        m_mapApplicants.emplace(id, std::move(a));  // the first entry of an id stays
    }
}

void CMSG_MS_LEVELRANK::Write(CBTArray& s) const {
    s.WriteInt32(m_nBoard);
    s.WriteInt32(m_nOwnPlace);
    uint8_t block[kEntries * LevelRankEntry::kSize];
    for (int i = 0; i < kEntries; ++i) m_entries[i].Encode(block + i * LevelRankEntry::kSize);
    s.WriteBytes(block, sizeof(block));
}

void CMSG_MS_LEVELRANK::Read(CBTArray& s) {
    m_nBoard = s.ReadInt32();
    m_nOwnPlace = s.ReadInt32();
    uint8_t block[kEntries * LevelRankEntry::kSize];
    // When fewer than 840 bytes remain the entries keep what they held before the call, although
    // board and place are already the new ones.
    if (!s.ReadRaw(block, sizeof(block))) return;
    for (int i = 0; i < kEntries; ++i) m_entries[i].Decode(block + i * LevelRankEntry::kSize);
}

void CMSG_MS_APPRENTICERANK::Write(CBTArray& s) const {
    s.WriteInt32(m_nValue);
    uint8_t block[kEntries * ApprenticeRankEntry::kSize];
    // Entry i starts at i * 44, so entry 3 lies at byte 132 of the 440.
    for (int i = 0; i < kEntries; ++i) m_entries[i].Encode(block + i * ApprenticeRankEntry::kSize);
    s.WriteBytes(block, sizeof(block));
}

void CMSG_MS_APPRENTICERANK::Read(CBTArray& s) {
    m_nValue = s.ReadInt32();
    uint8_t block[kEntries * ApprenticeRankEntry::kSize];
    if (!s.ReadRaw(block, sizeof(block))) return;
    for (int i = 0; i < kEntries; ++i) m_entries[i].Decode(block + i * ApprenticeRankEntry::kSize);
}

void RegisterTeamMessages(MessageRegistry& r) {
    // The three group requests share one body, a name, so the id alone tells creating, adding and
    // deleting apart.
    r.Add<CMSG_CLIENT_GROUP>(MSG_C2MS_NORMAL_CREATEGROUP, "CMSG_CLIENT_GROUP");
    r.Add<CMSG_CLIENT_GROUP>(MSG_C2MS_NORMAL_ADDGROUPMEMBER, "CMSG_CLIENT_GROUP");
    r.Add<CMSG_CLIENT_GROUP>(MSG_C2MS_NORMAL_DELGROUPMEMBER, "CMSG_CLIENT_GROUP");
    r.Add<CMSG_CLIENT_GROUPQUIT>(MSG_C2MS_NORMAL_GROUPQUIT, "CMSG_CLIENT_GROUPQUIT");
    r.Add<CMSG_CLIENT_GROUP_AGREE_INVITE>(MSG_C2MS_NORMAL_AGREE_INVITE, "CMSG_CLIENT_GROUP_AGREE_INVITE");
    r.Add<CMSG_CLIENT_GROUP_SUMMONE_SPACE_MOVE>(MSG_C2MS_NORMAL_SUMMONE_SPACE_MOVE, "CMSG_CLIENT_GROUP_SUMMONE_SPACE_MOVE");
    r.Add<CMSG_MS_TEAMMEMBERS>(MSG_MS2C_NORMAL_GROUPMEMBERS, "CMSG_MS_TEAMMEMBERS");
    r.Add<CMSG_MS_TEAM_UPDATEMEMBER>(MSG_MS2C_NORMAL_GROUP_UPDATEMEMBER, "CMSG_MS_TEAM_UPDATEMEMBER");
    r.Add<CMSG_MS_TEAMCURLOCATION>(MSG_MS2C_NORMAL_GROUP_CUR_LOCATION, "CMSG_MS_TEAMCURLOCATION");
    r.Add<CMSG_MS_TEAMCURLOCATION>(MSG_MS2C_NORMAL_GROUP_CHG_LOCATION, "CMSG_MS_TEAMCURLOCATION");
    r.Add<CMSG_MS_TEAMAPPLY>(MSG_MS2C_NORMAL_GROUP_APPLY_RET, "CMSG_MS_TEAMAPPLY");
    r.Add<CMSG_MS_TEAM_NEW_APPLY>(MSG_MS2C_NORMAL_GROUP_APPLY_NEW, "CMSG_MS_TEAM_NEW_APPLY");
    r.Add<CMSG_MS_TEAM_INVITE>(MSG_MS2C_NORMAL_GROUP_INVITE, "CMSG_MS_TEAM_INVITE");
    r.Add<CMSG_MS_GROUPADDMEM_FAIL>(MSG_MS2C_NORMAL_GROUPADDMEM_FAIL, "CMSG_MS_GROUPADDMEM_FAIL");
    r.Add<CMSG_MS_GROUPDELMEM_FAIL>(MSG_MS2C_NORMAL_GROUPDELMEM_FAIL, "CMSG_MS_GROUPDELMEM_FAIL");
    r.Add<CMSG_CLIENT_RELATIONSHIP>(MSG_C2MS_NORMAL_ADDRELATIONSHIP, "CMSG_CLIENT_RELATIONSHIP");
    r.Add<CMSG_CLIENT_RELATIONSHIP>(MSG_C2MS_NORMAL_DELRELATIONSHIP, "CMSG_CLIENT_RELATIONSHIP");
    r.Add<CMSG_CLIENT_RELATIONSHIP>(MSG_C2MS_NORMAL_FLAGRELATIONSHIP, "CMSG_CLIENT_RELATIONSHIP");
    r.Add<CMSG_MS_RELATIONSHIP>(MSG_MS2C_NORMAL_RELATIONSHIP, "CMSG_MS_RELATIONSHIP");
    r.Add<CMSG_CLIENT_LEVELRANK>(MSG_C2MS_NORMAL_LEVELRANK, "CMSG_CLIENT_LEVELRANK");
    r.Add<CMSG_CLIENT_ZHANLIRANK>(MSG_C2MS_NORMAL_ZHANLIRANK, "CMSG_CLIENT_ZHANLIRANK");
    r.Add<CMSG_APPRENTICE_RANK>(MSG_C2MS_NORMAL_LOAD_APPRENTICE_RANK, "CMSG_APPRENTICE_RANK");
    r.Add<CMSG_MS_LEVELRANK>(MSG_MS2C_NORMAL_LEVELRANK, "CMSG_MS_LEVELRANK");
    r.Add<CMSG_MS_APPRENTICERANK>(MSG_MS2C_NORMAL_APPRENTICE_RANK, "CMSG_MS_APPRENTICERANK");
    r.Add<CMSG_MS_ZHANLI_RANK>(MSG_MS2C_NORMAL_ZHANLIRANK, "CMSG_MS_ZHANLI_RANK");
    // War start and war information have the same layout but a class each, so here the type also
    // tells them apart.
    r.Add<CMSG_MS_CASTLE_WARSTART>(MSG_MS2C_NORMAL_CASTLE_WARSTART, "CMSG_MS_CASTLE_WARSTART");
    r.Add<CMSG_MS_CASTLE_WARINFO>(MSG_MS2C_NORMAL_CASTLE_WARINFO, "CMSG_MS_CASTLE_WARINFO");
    r.Add<CMSG_MS_CASTLE_CHANGE>(MSG_MS2C_NORMAL_CASTLE_CHANGE, "CMSG_MS_CASTLE_CHANGE");
    r.Add<CMSG_MS_CASTLE_WARSTOP>(MSG_MS2C_NORMAL_CASTLE_WARSTOP, "CMSG_MS_CASTLE_WARSTOP");
}
