#pragma once
// Message bodies: teams, relation lists, rankings and castle wars.
// Declarative classes first (their field list is the wire order); the irregular
// layouts follow, written by hand.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "messages/MessageFields.h"
#include "messages/RawRecord.h"
#include "messages/Records.h"

// One entry of CMSG_MS_RELATIONSHIP; the name is written up to its first NUL.
struct RelationEntry {
    uint64_t m_nId = 0;
    std::string m_strName;   // name
    int32_t m_nType = 0;     // type
    uint8_t m_byColor = 0;   // color
    uint8_t m_byOnline = 0;  // onLine
    int32_t m_nLevel = 0;    // level
    int32_t m_nJob = 0;      // job: 0 "战士", 1 "法师", 2 "道士", others "无职业"
    std::string m_strGuild;  // guild
    uint64_t m_nId2 = 0;
    int64_t m_nValue = 0;

    void Write(CBTArray& s) const;
    void Read(CBTArray& s);
    bool operator==(const RelationEntry&) const = default;
};

// One entry of CMSG_MS_ZHANLI_RANK.
struct ZhanliRankEntry : TRecord<ZhanliRankEntry> {
    std::string m_strName;
    uint32_t m_nPlayerZhanli = 0;
    uint16_t nLevel = 0;
    int32_t nRanking = 0;
    uint8_t m_byValue = 0;
    using T = ZhanliRankEntry;
    static auto Fields() {
        return Plain<F<&T::m_strName>, F<&T::m_nPlayerZhanli>, F<&T::nLevel>, F<&T::nRanking>,
                     F<&T::m_byValue>>{};
    }
};

// One entry of a level ranking board, 84 bytes little-endian. On player boards the
// name may use all 80 bytes; on hero boards bytes 40..79 hold the owner's name.
struct LevelRankEntry {
    static constexpr int32_t kSize = 84;
    std::array<char, 80> m_szName{};
    uint16_t nLevel = 0;
    uint16_t nIndex = 0;

    std::string PlayerName(bool heroBoard) const;
    std::string MasterName() const;
    void Encode(uint8_t* out) const { rawrec::Encode(*this, out); }
    void Decode(const uint8_t* in) { rawrec::Decode(*this, in); }
    using T = LevelRankEntry;
    static auto RawFields() { return rawrec::Layout<rawrec::At<&T::m_szName>, rawrec::At<&T::nLevel>, rawrec::At<&T::nIndex>>{}; }
    bool operator==(const LevelRankEntry&) const = default;
};

// One entry of the teacher ranking, 44 bytes little-endian.
struct ApprenticeRankEntry {
    static constexpr int32_t kSize = 44;
    std::array<char, 40> szPlayerName{};
    uint16_t nIndex = 0;
    uint16_t nApprentice = 0;

    std::string PlayerName() const;
    void Encode(uint8_t* out) const { rawrec::Encode(*this, out); }
    void Decode(const uint8_t* in) { rawrec::Decode(*this, in); }
    using T = ApprenticeRankEntry;
    static auto RawFields() { return rawrec::Layout<rawrec::At<&T::szPlayerName>, rawrec::At<&T::nIndex>, rawrec::At<&T::nApprentice>>{}; }
    bool operator==(const ApprenticeRankEntry&) const = default;
};

// 1602031 MSG_C2MS_NORMAL_CREATEGROUP, 1602032 MSG_C2MS_NORMAL_ADDGROUPMEMBER,
// 1602033 MSG_C2MS_NORMAL_DELGROUPMEMBER
class CMSG_CLIENT_GROUP : public TMsg<CMSG_CLIENT_GROUP, CMSG_CLIENT_BASE> {
public:
    std::string m_strName;
    using T = CMSG_CLIENT_GROUP;
    static auto Fields() { return Plain<F<&T::m_strName>>{}; }
};

// 1602030 MSG_C2MS_NORMAL_GROUPQUIT
class CMSG_CLIENT_GROUPQUIT : public TMsg<CMSG_CLIENT_GROUPQUIT, CMSG_CLIENT_BASE> {
public:
    using T = CMSG_CLIENT_GROUPQUIT;
    static auto Fields() { return Plain<>{}; }
};

// 1602043 MSG_C2MS_NORMAL_AGREE_INVITE
class CMSG_CLIENT_GROUP_AGREE_INVITE : public TMsg<CMSG_CLIENT_GROUP_AGREE_INVITE, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nInviterId = 0;
    uint8_t m_byAnswer = 0;
    using T = CMSG_CLIENT_GROUP_AGREE_INVITE;
    static auto Fields() { return Plain<F<&T::m_nInviterId>, F<&T::m_byAnswer>>{}; }
};

// 1602039 MSG_C2MS_NORMAL_SUMMONE_SPACE_MOVE
class CMSG_CLIENT_GROUP_SUMMONE_SPACE_MOVE : public TMsg<CMSG_CLIENT_GROUP_SUMMONE_SPACE_MOVE, CMSG_CLIENT_BASE> {
public:
    std::string m_strMapId;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    using T = CMSG_CLIENT_GROUP_SUMMONE_SPACE_MOVE;
    static auto Fields() { return Plain<F<&T::m_strMapId>, F<&T::m_nX>, F<&T::m_nY>>{}; }
};

// 1703092 MSG_MS2C_NORMAL_GROUPMEMBERS (varint body)
class CMSG_MS_TEAMMEMBERS : public TMsg<CMSG_MS_TEAMMEMBERS, CMSG_MS_BASE> {
public:
    std::vector<std::pair<uint8_t, TeamMember>> m_vecMembers;
    using T = CMSG_MS_TEAMMEMBERS;
    static auto Fields() { return Varint<F<&T::m_vecMembers>>{}; }
};

// 1703093 MSG_MS2C_NORMAL_GROUP_UPDATEMEMBER (varint body)
class CMSG_MS_TEAM_UPDATEMEMBER : public TMsg<CMSG_MS_TEAM_UPDATEMEMBER, CMSG_MS_BASE> {
public:
    uint64_t m_nMemberId = 0;
    TeamMember m_member;
    using T = CMSG_MS_TEAM_UPDATEMEMBER;
    static auto Fields() { return Varint<F<&T::m_nMemberId>, F<&T::m_member>>{}; }
};

// 1703094 MSG_MS2C_NORMAL_GROUP_CUR_LOCATION,
// 1703095 MSG_MS2C_NORMAL_GROUP_CHG_LOCATION (varint body)
class CMSG_MS_TEAMCURLOCATION : public TMsg<CMSG_MS_TEAMCURLOCATION, CMSG_MS_BASE> {
public:
    std::string m_strName;
    std::string m_strMapName;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    using T = CMSG_MS_TEAMCURLOCATION;
    static auto Fields() {
        return Varint<
            F<&T::m_strName>, F<&T::m_strMapName>, F<&T::m_nX>, F<&T::m_nY>>{};
    }
};

// 1703097 MSG_MS2C_NORMAL_GROUP_APPLY_RET
class CMSG_MS_TEAMAPPLY : public TMsg<CMSG_MS_TEAMAPPLY, CMSG_MS_BASE> {
public:
    uint8_t m_byResult = 0;
    using T = CMSG_MS_TEAMAPPLY;
    static auto Fields() { return Plain<F<&T::m_byResult>>{}; }
};

// 1703101 MSG_MS2C_NORMAL_GROUP_INVITE
class CMSG_MS_TEAM_INVITE : public TMsg<CMSG_MS_TEAM_INVITE, CMSG_MS_BASE> {
public:
    uint8_t m_byAnswer = 0;
    uint64_t m_nInviterId = 0;
    std::string m_strName;
    int32_t m_nValue = 0;
    using T = CMSG_MS_TEAM_INVITE;
    static auto Fields() {
        return Plain<
            F<&T::m_byAnswer>, F<&T::m_nInviterId>, F<&T::m_strName>, F<&T::m_nValue>>{};
    }
};

// 1703088 MSG_MS2C_NORMAL_GROUPADDMEM_FAIL
class CMSG_MS_GROUPADDMEM_FAIL : public TMsg<CMSG_MS_GROUPADDMEM_FAIL, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    using T = CMSG_MS_GROUPADDMEM_FAIL;
    static auto Fields() { return Plain<F<&T::m_nResult>>{}; }
};

// 1703090 MSG_MS2C_NORMAL_GROUPDELMEM_FAIL
class CMSG_MS_GROUPDELMEM_FAIL : public TMsg<CMSG_MS_GROUPDELMEM_FAIL, CMSG_MS_BASE> {
public:
    int32_t m_nResult = 0;
    using T = CMSG_MS_GROUPDELMEM_FAIL;
    static auto Fields() { return Plain<F<&T::m_nResult>>{}; }
};

// 1602167 MSG_C2MS_NORMAL_ADDRELATIONSHIP, 1602168 MSG_C2MS_NORMAL_DELRELATIONSHIP,
// 1602169 MSG_C2MS_NORMAL_FLAGRELATIONSHIP
class CMSG_CLIENT_RELATIONSHIP : public TMsg<CMSG_CLIENT_RELATIONSHIP, CMSG_CLIENT_BASE> {
public:
    std::string m_strName;
    int32_t m_nType = 2;
    uint8_t m_byColor = 0;
    using T = CMSG_CLIENT_RELATIONSHIP;
    static auto Fields() { return Plain<F<&T::m_strName>, F<&T::m_nType>, F<&T::m_byColor>>{}; }
};

// 1703023 MSG_MS2C_NORMAL_RELATIONSHIP
class CMSG_MS_RELATIONSHIP : public TMsg<CMSG_MS_RELATIONSHIP, CMSG_MS_BASE> {
public:
    std::vector<RelationEntry> m_vecEntries;
    using T = CMSG_MS_RELATIONSHIP;
    static auto Fields() { return Plain<F<&T::m_vecEntries, Count::I16>>{}; }
};

// 1602124 MSG_C2MS_NORMAL_LEVELRANK
class CMSG_CLIENT_LEVELRANK : public TMsg<CMSG_CLIENT_LEVELRANK, CMSG_CLIENT_BASE> {
public:
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    using T = CMSG_CLIENT_LEVELRANK;
    static auto Fields() { return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }
};

// 1602125 MSG_C2MS_NORMAL_ZHANLIRANK
class CMSG_CLIENT_ZHANLIRANK : public TMsg<CMSG_CLIENT_ZHANLIRANK, CMSG_CLIENT_BASE> {
public:
    int32_t m_nValue = 0;
    uint8_t m_byFlag = 0;
    using T = CMSG_CLIENT_ZHANLIRANK;
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_byFlag>>{}; }
};

// 1602197 MSG_C2MS_NORMAL_LOAD_APPRENTICE_RANK
class CMSG_APPRENTICE_RANK : public TMsg<CMSG_APPRENTICE_RANK, CMSG_CLIENT_BASE> {
public:
    int32_t m_nValue = 0;
    using T = CMSG_APPRENTICE_RANK;
    static auto Fields() { return Plain<F<&T::m_nValue>>{}; }
};

// 1703232 MSG_MS2C_NORMAL_ZHANLIRANK
class CMSG_MS_ZHANLI_RANK : public TMsg<CMSG_MS_ZHANLI_RANK, CMSG_MS_BASE> {
public:
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    int32_t m_nValue4 = 0;
    std::vector<ZhanliRankEntry> m_vecEntries;
    int32_t m_nValue5 = 0;
    using T = CMSG_MS_ZHANLI_RANK;
    static auto Fields() {
        return Plain<
            F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>,
            F<&T::m_vecEntries, Count::I32>, F<&T::m_nValue5>>{};
    }
};

// The castle war start and war information carry the same body (varint).
template <class Self>
class CastleWarBody : public TMsg<Self, CMSG_MS_BASE> {
public:
    std::string m_strCastle;
    std::vector<std::string> m_vecNames;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    int32_t m_nValue4 = 0;
    std::string m_strText1;
    std::string m_strText2;
    std::string m_strText3;
    static auto Fields() {
        using T = CastleWarBody;
        return zrfields::Varint<
            zrfields::F<&T::m_strCastle>, zrfields::F<&T::m_vecNames>, zrfields::F<&T::m_nValue1>,
            zrfields::F<&T::m_nValue2>, zrfields::F<&T::m_nValue3>, zrfields::F<&T::m_nValue4>,
            zrfields::F<&T::m_strText1>, zrfields::F<&T::m_strText2>, zrfields::F<&T::m_strText3>>{};
    }
};

// 1703303 MSG_MS2C_NORMAL_CASTLE_WARSTART
class CMSG_MS_CASTLE_WARSTART : public CastleWarBody<CMSG_MS_CASTLE_WARSTART> {};

// 1703304 MSG_MS2C_NORMAL_CASTLE_WARINFO
class CMSG_MS_CASTLE_WARINFO : public CastleWarBody<CMSG_MS_CASTLE_WARINFO> {};

// 1703305 MSG_MS2C_NORMAL_CASTLE_CHANGE
class CMSG_MS_CASTLE_CHANGE : public TMsg<CMSG_MS_CASTLE_CHANGE, CMSG_MS_BASE> {
public:
    std::string m_strCastle;
    std::string m_strGuild;
    using T = CMSG_MS_CASTLE_CHANGE;
    static auto Fields() { return Plain<F<&T::m_strCastle>, F<&T::m_strGuild>>{}; }
};

// 1703306 MSG_MS2C_NORMAL_CASTLE_WARSTOP
class CMSG_MS_CASTLE_WARSTOP : public TMsg<CMSG_MS_CASTLE_WARSTOP, CMSG_MS_BASE> {
public:
    using T = CMSG_MS_CASTLE_WARSTOP;
    static auto Fields() { return Plain<>{}; }
};

// ---- irregular layouts ------------------------------------------------------

// 1703098. Applicants keyed by id; a repeated id keeps its first entry. Written in
// key order with an i32 count, following the stream's mode.
class CMSG_MS_TEAM_NEW_APPLY : public CMSG_MS_BASE {
public:
    struct Applicant {
        std::string m_strName;
        std::string m_strText;
        int32_t m_nValue = 0;
        bool operator==(const Applicant&) const = default;
    };
    std::map<uint64_t, Applicant> m_mapApplicants;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1703231. Boards 0..3 are player boards, 4..7 hero boards; an own place below 0
// means no place on the board. The 840-byte block of ten entries is read only when
// all of it remains.
class CMSG_MS_LEVELRANK : public CMSG_MS_BASE {
public:
    static constexpr int kEntries = 10;
    int32_t m_nBoard = 0;
    int32_t m_nOwnPlace = 0;
    std::array<LevelRankEntry, kEntries> m_entries{};

    bool IsHeroBoard() const { return m_nBoard >= 4 && m_nBoard <= 7; }
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// 1703321. The 440-byte block of ten entries is read only when all of it remains.
class CMSG_MS_APPRENTICERANK : public CMSG_MS_BASE {
public:
    static constexpr int kEntries = 10;
    int32_t m_nValue = 0;
    std::array<ApprenticeRankEntry, kEntries> m_entries{};

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

class MessageRegistry;
// Registers every class of this file under each of its ids.
void RegisterTeamMessages(MessageRegistry& r);
