/*
 * Reads and writes items in their wire form, from single attributes up to whole item lists. Scalar
 * fields that equal their default are left out and named by a bit mask ahead of them, so a reader
 * must take the fields in the writer's order and fill in the same defaults. Each nested type codes
 * itself, and tagItemData strings them together, followed by its attribute and record lists, each
 * with its count in front. CGameItem puts price and slot before that data and also copies items by
 * a round trip through the same coding.
 */
#include "messages/CGameItem.h"

#include <algorithm>

#include "messages/CBTArray.h"

namespace {

constexpr size_t kMaxList = 0xFFFF;

// Clamps before narrowing: a bare cast would turn 65536 into a count of 0. Entries past 65535 are
// left out by the writers.
uint16_t ListCount(size_t n) { return static_cast<uint16_t>(std::min(n, kMaxList)); }

}  // namespace

// ---- tagItemAttr -----------------------------------------------------------

void tagItemAttr::Write(CBTArray& s) const {
    // One bit per non-zero field, so type 4 with values 1 and 0 gives flags 3 and the second value
    // takes no bytes.
    uint8_t flags = 0;
    if (m_wType != 0) flags |= 1;
    if (m_nValue1 != 0) flags |= 2;
    if (m_nValue2 != 0) flags |= 4;
    s.WriteUInt8(flags);
    if (flags & 1) s.WriteUInt16(m_wType);
    if (flags & 2) s.WriteInt64(m_nValue1);
    if (flags & 4) s.WriteInt64(m_nValue2);
}

void tagItemAttr::Read(CBTArray& s) {
    const uint8_t flags = s.ReadUInt8();
    // An absent field is set to 0 rather than skipped, so reading into a used record leaves no old
    // value behind.
    m_wType = (flags & 1) ? s.ReadUInt16() : 0;
    m_nValue1 = (flags & 2) ? s.ReadInt64() : 0;
    m_nValue2 = (flags & 4) ? s.ReadInt64() : 0;
}

// ---- tagItemAttrEx ---------------------------------------------------------

namespace {
// Wire order of the six extra values and their defaults.
constexpr int kExOrder[6] = {3, 4, 5, 0, 1, 2};
// Must agree with the initialiser of m_anExt, since the reader restores omitted values from here.
constexpr int32_t ExDefault(int idx) { return idx >= 3 ? -1 : 0; }
}  // namespace

void tagItemAttrEx::Write(CBTArray& s) const {
    m_attr.Write(s);
    uint8_t flags = 0;
    // Bit b stands for index kExOrder[b], not for index b. If only m_anExt[0] differs, and is 5,
    // bit 3 is set and flags is 8.
    for (int b = 0; b < 6; ++b)
        if (m_anExt[kExOrder[b]] != ExDefault(kExOrder[b])) flags |= static_cast<uint8_t>(1u << b);
    s.WriteUInt8(flags);
    for (int b = 0; b < 6; ++b)
        if (flags & (1u << b)) s.WriteInt32(m_anExt[kExOrder[b]]);
}

void tagItemAttrEx::Read(CBTArray& s) {
    m_attr.Read(s);
    const uint8_t flags = s.ReadUInt8();
    for (int b = 0; b < 6; ++b) {
        const int idx = kExOrder[b];
        m_anExt[idx] = (flags & (1u << b)) ? s.ReadInt32() : ExDefault(idx);
    }
}

// ---- tagItemRecord ---------------------------------------------------------

void tagItemRecord::Write(CBTArray& s) const {
    // Bit 0 is the id, bit 1 the text and bits 2 to 7 the six values, so m_anValue[3] travels
    // under bit 5.
    uint16_t mask = 0;
    if (m_nId != 0) mask |= 1;
    if (!m_strText.empty()) mask |= 2;
    for (int i = 0; i < 6; ++i)
        if (m_anValue[i] != 0) mask |= static_cast<uint16_t>(1u << (i + 2));
    s.WriteUInt16(mask);
    if (mask & 1) s.WriteInt32(m_nId);
    if (mask & 2) s.WriteString(m_strText);
    for (int i = 0; i < 6; ++i)
        if (mask & (1u << (i + 2))) s.WriteInt32(m_anValue[i]);
}

void tagItemRecord::Read(CBTArray& s) {
    const uint16_t mask = s.ReadUInt16();
    m_nId = (mask & 1) ? s.ReadInt32() : 0;
    if (mask & 2)
        s.ReadString(m_strText);
    else
        m_strText.clear();
    for (int i = 0; i < 6; ++i) m_anValue[i] = (mask & (1u << (i + 2))) ? s.ReadInt32() : 0;
}

// ---- lists -----------------------------------------------------------------

void WriteItemAttrList(CBTArray& s, const std::vector<tagItemAttr>& v) {
    const uint16_t n = ListCount(v.size());
    s.WriteCount(n);
    for (uint16_t i = 0; i < n; ++i) v[i].Write(s);
}

void ReadItemAttrList(CBTArray& s, std::vector<tagItemAttr>& v) {
    v.clear();
    // The 1 is the smallest possible record, a lone flags byte. The bound comes before the resize,
    // so the count read is not used for the allocation as it stands.
    const uint32_t n = s.BoundCount(s.ReadCount(), 1);
    v.resize(n);
    for (uint32_t i = 0; i < n; ++i) v[i].Read(s);
}

void ReadItemAttrExList(CBTArray& s, std::vector<tagItemAttrEx>& v) {
    v.clear();
    // Two flags bytes are the least a record can take: one from m_attr and one for the extra
    // values.
    const uint32_t n = s.BoundCount(s.ReadCount(), 2);
    v.resize(n);
    for (uint32_t i = 0; i < n; ++i) v[i].Read(s);
}

// ---- tagItemData -----------------------------------------------------------

void tagItemData::Reset() { *this = tagItemData(); }

void tagItemData::Write(CBTArray& s) const {
    // Every default of the record is zero or empty.
    uint32_t mask = 0;
    if (m_nGuid != 0) mask |= 1u << 0;
    if (m_nTemplateId != 0) mask |= 1u << 1;
    if (m_byAux != 0) mask |= 1u << 2;
    if (!m_strName.empty()) mask |= 1u << 3;
    if (m_nCount != 0) mask |= 1u << 4;
    // The six values take bits 5 to 10, which is why the next string starts at bit 11.
    for (int i = 0; i < 6; ++i)
        if (m_anAux[i] != 0) mask |= 1u << (5 + i);
    if (!m_strSourceMap.empty()) mask |= 1u << 11;
    if (!m_strSourceFrom.empty()) mask |= 1u << 12;
    if (!m_strSourceRole.empty()) mask |= 1u << 13;
    if (m_nGetTime != 0) mask |= 1u << 14;

    s.WriteUInt32(mask);
    if (mask & (1u << 0)) s.WriteUInt64(m_nGuid);
    if (mask & (1u << 1)) s.WriteInt32(m_nTemplateId);
    if (mask & (1u << 2)) s.WriteUInt8(m_byAux);
    if (mask & (1u << 3)) s.WriteString(m_strName);
    if (mask & (1u << 4)) s.WriteInt32(m_nCount);
    for (int i = 0; i < 6; ++i)
        if (mask & (1u << (5 + i))) s.WriteInt32(m_anAux[i]);
    if (mask & (1u << 11)) s.WriteString(m_strSourceMap);
    if (mask & (1u << 12)) s.WriteString(m_strSourceFrom);
    if (mask & (1u << 13)) s.WriteString(m_strSourceRole);
    if (mask & (1u << 14)) s.WriteUInt32(m_nGetTime);

    WriteItemAttrList(s, m_vecAttr);
    WriteItemAttrList(s, m_vecAddAttr);
    WriteItemAttrList(s, m_vecTplAttr);
    // The group count is fixed by the array size; an empty group still writes its own count of 0.
    s.WriteCount(4);
    for (const auto& g : m_vecExtAttr) WriteItemAttrList(s, g);
    s.WriteString(m_strAux);
    s.WriteInt32(m_nAux);
    const uint16_t nex = ListCount(m_vecAttrEx.size());
    s.WriteCount(nex);
    for (uint16_t i = 0; i < nex; ++i) m_vecAttrEx[i].Write(s);
    const uint16_t nrec = ListCount(m_vecRecord.size());
    s.WriteCount(nrec);
    for (uint16_t i = 0; i < nrec; ++i) m_vecRecord[i].Write(s);
}

void tagItemData::Read(CBTArray& s) {
    // The masked reads below have no else branch, so fields missing from the mask rely on this
    // reset for their defaults.
    Reset();
    const uint32_t mask = s.ReadUInt32();
    if (mask & (1u << 0)) m_nGuid = s.ReadUInt64();
    if (mask & (1u << 1)) m_nTemplateId = s.ReadInt32();
    if (mask & (1u << 2)) m_byAux = s.ReadUInt8();
    if (mask & (1u << 3)) s.ReadString(m_strName);
    if (mask & (1u << 4)) m_nCount = s.ReadInt32();
    for (int i = 0; i < 6; ++i)
        if (mask & (1u << (5 + i))) m_anAux[i] = s.ReadInt32();
    if (mask & (1u << 11)) s.ReadString(m_strSourceMap);
    if (mask & (1u << 12)) s.ReadString(m_strSourceFrom);
    if (mask & (1u << 13)) s.ReadString(m_strSourceRole);
    if (mask & (1u << 14)) m_nGetTime = s.ReadUInt32();

    ReadItemAttrList(s, m_vecAttr);
    ReadItemAttrList(s, m_vecAddAttr);
    ReadItemAttrList(s, m_vecTplAttr);
    const uint32_t groups = s.BoundCount(s.ReadCount(), 2);
    std::vector<tagItemAttr> discard;
    // Groups beyond the fourth are still read, into a throwaway list, to keep the stream in step
    // for the fields that follow. With fewer than four, the remaining groups stay empty.
    for (uint32_t g = 0; g < groups; ++g) ReadItemAttrList(s, g < 4 ? m_vecExtAttr[g] : discard);
    s.ReadString(m_strAux);
    m_nAux = s.ReadInt32();
    ReadItemAttrExList(s, m_vecAttrEx);
    m_vecRecord.clear();
    const uint32_t nrec = s.BoundCount(s.ReadCount(), s.MinIntBytes(2));
    m_vecRecord.resize(nrec);
    for (uint32_t i = 0; i < nrec; ++i) m_vecRecord[i].Read(s);
}

// ---- CGameItem -------------------------------------------------------------

CGameItem::~CGameItem() {
    m_nTemplateIndex = -1;
    m_bySlot = 255;
}

// Lock, price type and price keep their values.
void CGameItem::Clear() {
    m_nTemplateIndex = -1;
    m_bySlot = 255;
    m_data.Reset();
}

void CGameItem::CopyFrom(const CGameItem* other) {
    // Null or the item itself leaves everything as it was.
    if (other == nullptr || other == this) return;
    // The template index and lock are not part of the wire form, so they have to be copied by
    // hand.
    m_nTemplateIndex = other->m_nTemplateIndex;
    m_nLock = other->m_nLock;
    m_nPriceType = other->m_nPriceType;
    m_nPrice = other->m_nPrice;
    m_bySlot = other->m_bySlot;
    // The data goes through its own coding, as every copy of an item does.
    CBTArray tmp;
    other->m_data.Write(tmp);
    m_data.Read(tmp);
}

void CGameItem::Write(CBTArray& s) const {
    s.WriteInt32(m_nPriceType);
    s.WriteInt32(m_nPrice);
    s.WriteUInt8(m_bySlot);
    m_data.Write(s);
}

void CGameItem::ReadWire(CBTArray& s) {
    m_nPriceType = s.ReadInt32();
    m_nPrice = s.ReadInt32();
    m_bySlot = s.ReadUInt8();
    m_data.Read(s);
    // Has to follow the data read, which supplies the id.
    m_nTemplateIndex = m_data.m_nTemplateId;
}

int32_t MinItemWireBytes(const CBTArray& s) { return MinItemWireBytes(s.IsVarint()); }

int32_t MinItemWireBytes(bool varint) {
    // i32, i32, u8, u32 mask, 3 counts, count 4 + 4 counts, string, i32, 2 counts
    return varint ? (1 + 1 + 1 + 1 + 6 + 2 + 8 + 1 + 1 + 4) : (4 + 4 + 1 + 4 + 6 + 2 + 8 + 4 + 4 + 4);
}

// ---- the stream's item list ----------------------------------------------

void CBTArray::WriteItemVector(const std::vector<CGameItem>& v) {
    CheckWritable();
    const uint16_t n = ListCount(v.size());
    WriteCount(n);
    for (uint16_t i = 0; i < n; ++i) v[i].Write(*this);
}

void CBTArray::ReadItemVector(std::vector<CGameItem>& v) {
    v.clear();
    const uint32_t n = BoundCount(ReadCount(), MinItemWireBytes(*this));
    v.resize(n);
    for (uint32_t i = 0; i < n; ++i) v[i].ReadWire(*this);
}
