/*
 * Reads and writes the two title lists that the field lists cannot express, and enters the player,
 * hero, monster and script-dialog messages in the registry. Both lists send a small header, a
 * signed count and then packed records through rawrec. Their Read methods treat the count as a
 * claim: they empty the vector, size it within a bound, and fill it record by record. Each Write
 * has to keep the field order of its Read.
 */
#include "messages/MsgPlayerInfo.h"

#include <cstring>

#include "messages/MessageRegistry.h"

namespace {
// Size on the wire, 8 + 40 + 4 + 4 + 1 + 2 = 59 bytes. sizeof would also count alignment padding
// and give too few whole records in the division below.
constexpr int32_t kMemberBytes = rawrec::SizeOf<GuildTitleMemberRecord>();
constexpr uint32_t kMaxZeroMembers = 0xFFFF;
}  // namespace

void CMSG_MS_MYTITLES::Write(CBTArray& s) const {
    s.WriteUInt8(m_byValue);
    // The count field is an i16. Without the limit, 40000 titles would go out as -25536 and the
    // reader would take none; with it, the first 32767 are sent, and the loop uses the same n so
    // count and entries agree.
    const size_t n = std::min<size_t>(m_vecTitles.size(), 0x7FFF);
    s.WriteInt16(static_cast<int16_t>(n));
    for (size_t i = 0; i < n; ++i) rawrec::Write(s, m_vecTitles[i]);
}

void CMSG_MS_MYTITLES::Read(CBTArray& s) {
    m_byValue = s.ReadUInt8();
    const int16_t count = s.ReadInt16();
    // Must come before the early return, or an object read a second time would keep its old titles
    // on a count of 0. It also makes resize create fresh zero entries instead of keeping old ones.
    m_vecTitles.clear();
    if (count <= 0) return;
    // Sized to the count: an entry the data no longer holds stays zero (16-bit count, so
    // at most 196 KiB).
    m_vecTitles.resize(static_cast<size_t>(count));
    for (auto& t : m_vecTitles) rawrec::Read(s, t);
}

void CMSG_MS_GUILD_TITLE_MEMBER::Write(CBTArray& s) const {
    s.WriteUInt8(m_byTitle);
    s.WriteUInt16(m_wValue);
    s.WriteInt32(static_cast<int32_t>(std::min<size_t>(m_vecMembers.size(), 0x7FFFFFFF)));
    for (const auto& m : m_vecMembers) rawrec::Write(s, m);
}

void CMSG_MS_GUILD_TITLE_MEMBER::Read(CBTArray& s) {
    m_byTitle = s.ReadUInt8();
    m_wValue = s.ReadUInt16();
    const int32_t count = s.ReadInt32();
    m_vecMembers.clear();
    // Also guards the cast below: a count of -1 would turn into 4294967295 as unsigned.
    if (count <= 0) return;
    // A record the data no longer holds is appended as zeros. The count is an i32 from
    // the wire: zero records beyond the data are kept to as many as a 16-bit count could
    // announce (under 4 MiB), not to what the count claims.
    const uint32_t whole = static_cast<uint32_t>(s.Remaining() / kMemberBytes);
    // With a count of 1000000 and 590 bytes left, whole is 10 and n becomes 65535. A count of 20
    // gives 20, ten of them zero. When the data really holds more than 65535 records, whole raises
    // the bound and none of them is dropped.
    const uint32_t n = std::min(static_cast<uint32_t>(count), std::max<uint32_t>(whole, kMaxZeroMembers));
    m_vecMembers.resize(n);
    for (auto& m : m_vecMembers) rawrec::Read(s, m);
}

// Ids starting with 16 go to client classes and those starting with 17 to server classes. The name
// is a plain string the compiler does not check against the class, so change both together. The
// loops enter one class under several ids; as the body is the same, the id alone tells the
// variants apart.
void RegisterPlayerInfoMessages(MessageRegistry& r) {
    r.Add<CMSG_MS_MYTITLES>(1703038, "CMSG_MS_MYTITLES");
    r.Add<CMSG_CLIENT_CHANGETITLE>(1602135, "CMSG_CLIENT_CHANGETITLE");
    r.Add<CMSG_MS_CHANGETITLE>(1703039, "CMSG_MS_CHANGETITLE");
    r.Add<CMSG_CLIENT_GUILD_TITLE_MEMBER>(1602108, "CMSG_CLIENT_GUILD_TITLE_MEMBER");
    r.Add<CMSG_MS_GUILD_TITLE_MEMBER>(1703153, "CMSG_MS_GUILD_TITLE_MEMBER");
    r.Add<CMSG_C2MS_NORMAL_CHANGEATTACKMODE>(1602170, "CMSG_C2MS_NORMAL_CHANGEATTACKMODE");
    for (int32_t id : {1703045, 1703046, 1703047}) r.Add<CMSG_MS_ATTACKMODE>(id, "CMSG_MS_ATTACKMODE");
    r.Add<CMSG_CLIENT_GROUPMODE>(1602029, "CMSG_CLIENT_GROUPMODE");
    r.Add<CMSG_MS_GROUPMODECHANGED>(1703084, "CMSG_MS_GROUPMODECHANGED");
    r.Add<CMSG_CLIENT_HEROSETTARGET>(1602143, "CMSG_CLIENT_HEROSETTARGET");
    r.Add<CMSG_CLIENT_SLAVESETTARGET>(1602147, "CMSG_CLIENT_SLAVESETTARGET");
    r.Add<CMSG_CLIENT_HEROSIDESTEP>(1602149, "CMSG_CLIENT_HEROSIDESTEP");
    r.Add<CMSG_MS_HEROSTATE>(1703195, "CMSG_MS_HEROSTATE");
    r.Add<CMSG_MS_HEROLOYALTY>(1703243, "CMSG_MS_HEROLOYALTY");
    for (int32_t id : {1703194, 1703193}) r.Add<CMSG_MS_HEROLOG>(id, "CMSG_MS_HEROLOG");
    r.Add<CMSG_MS_MONSTER_SLAVE_REMOVE>(1709003, "CMSG_MS_MONSTER_SLAVE_REMOVE");
    r.Add<CMSG_MS_MONSTER_DROPLIMIT>(1709001, "CMSG_MS_MONSTER_DROPLIMIT");
    r.Add<CMSG_MS_MONSTER_DROPLIMIT_LIST>(1709002, "CMSG_MS_MONSTER_DROPLIMIT_LIST");
    r.Add<CMSG_CLIENT_QUERYUSERSTATE>(1602009, "CMSG_CLIENT_QUERYUSERSTATE");
    r.Add<CMSG_MS_USERSTATE>(1703140, "CMSG_MS_USERSTATE");
    r.Add<CMSG_CLIENT_USER_STATE_INFO>(1602126, "CMSG_CLIENT_USER_STATE_INFO");
    r.Add<CMSG_MS_USER_STATE_INFO>(1703233, "CMSG_MS_USER_STATE_INFO");
    r.Add<CMSG_CLIENT_QUERYPLAYERSIMPLEINFO>(1602176, "CMSG_CLIENT_QUERYPLAYERSIMPLEINFO");
    r.Add<CMSG_MS_PLAYERSIMPLEINFO>(1703272, "CMSG_MS_PLAYERSIMPLEINFO");
    r.Add<CMSG_MS_PLAYER_INFO>(1703109, "CMSG_MS_PLAYER_INFO");
    for (int32_t id : {1602136, 1602137, 1602138, 1602139}) r.Add<CMSG_CLIENT_MOVEITEM>(id, "CMSG_CLIENT_MOVEITEM");
    r.Add<CMSG_CLIENT_SCRIPTDLG_RETURN>(1603003, "CMSG_CLIENT_SCRIPTDLG_RETURN");
    r.Add<CMSG_MS_SCRIPTDLG_SETPOSITION>(1705006, "CMSG_MS_SCRIPTDLG_SETPOSITION");
    r.Add<CMSG_MS_SCRIPTDLG_SETBTNTITLE>(1705017, "CMSG_MS_SCRIPTDLG_SETBTNTITLE");
    r.Add<CMSG_MS_SCRIPTDLG_RETURNITEMBOXITEM>(1705033, "CMSG_MS_SCRIPTDLG_RETURNITEMBOXITEM");
    r.Add<CMSG_MS_FOXSTATE>(1703016, "CMSG_MS_FOXSTATE");
}
