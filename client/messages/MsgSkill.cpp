#include "messages/MsgSkill.h"

#include <cstring>

#include "messages/MessageRegistry.h"

namespace {

// Little-endian cursor over the packed skill image.
class ImageWriter {
public:
    explicit ImageWriter(uint8_t* p) : m_p(p) {}
    void Put(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) m_p[m_pos++] = static_cast<uint8_t>(v >> (8 * i));
    }
    void Bytes(const void* src, int n) {
        std::memcpy(m_p + m_pos, src, static_cast<size_t>(n));
        m_pos += n;
    }
    void Skip(int n) {
        std::memset(m_p + m_pos, 0, static_cast<size_t>(n));
        m_pos += n;
    }
    int Pos() const { return m_pos; }

private:
    uint8_t* m_p;
    int m_pos = 0;
};

class ImageReader {
public:
    explicit ImageReader(const uint8_t* p) : m_p(p) {}
    uint64_t Get(int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(m_p[m_pos++]) << (8 * i);
        return v;
    }
    void Bytes(void* dst, int n) {
        std::memcpy(dst, m_p + m_pos, static_cast<size_t>(n));
        m_pos += n;
    }
    void Skip(int n) { m_pos += n; }
    int Pos() const { return m_pos; }

private:
    const uint8_t* m_p;
    int m_pos = 0;
};

constexpr int kListBytes = 12;  // the record's in-memory list of entries

}  // namespace

void EncodeMagicImage(const MagicInfo& info, RawBlock<kMagicImageSize>& image) {
    ImageWriter w(image.bytes.data());
    w.Put(info.m_byValue1, 1);
    w.Put(info.m_byLevel, 1);
    w.Put(static_cast<uint16_t>(info.m_nValue3), 2);
    w.Put(static_cast<uint16_t>(info.m_nValue4), 2);
    w.Put(info.m_byValue5, 1);
    w.Put(info.m_byValue6, 1);
    w.Put(info.m_byValue7, 1);
    const MagicConfig& c = info.m_config;
    w.Put(c.m_wMagicId, 2);
    w.Bytes(c.m_szName, MagicConfig::kNameSize);
    w.Put(static_cast<uint32_t>(c.m_nValue1), 4);
    w.Put(c.m_byValue2, 1);
    w.Put(c.m_byValue3, 1);
    w.Put(c.m_dwValue4, 4);
    w.Put(c.m_dwValue5, 4);
    w.Put(c.m_wValue6, 2);
    w.Put(static_cast<uint32_t>(c.m_nValue7), 4);
    w.Put(c.m_dwValue8, 4);
    w.Put(c.m_wValue9, 2);
    w.Put(c.m_wValue10, 2);
    for (int64_t v : c.m_anArray1) w.Put(static_cast<uint64_t>(v), 8);
    for (int64_t v : c.m_anArray2) w.Put(static_cast<uint64_t>(v), 8);
    for (int32_t v : c.m_anArray3) w.Put(static_cast<uint32_t>(v), 4);
    for (int32_t v : c.m_anArray4) w.Put(static_cast<uint32_t>(v), 4);
    w.Put(static_cast<uint32_t>(c.m_nValue11), 4);
    w.Put(static_cast<uint32_t>(c.m_nValue12), 4);
    w.Put(c.m_wValue13, 2);
    w.Skip(kListBytes);
    w.Bytes(c.m_szDesc, MagicConfig::kDescSize);
    w.Put(c.m_wValue14, 2);
    for (uint16_t v : c.m_awValues) w.Put(v, 2);
    for (uint32_t v : c.m_adwValues) w.Put(v, 4);
    w.Put(c.m_dwTail, 4);
}

void DecodeMagicImage(const RawBlock<kMagicImageSize>& image, MagicInfo& info) {
    ImageReader r(image.bytes.data());
    info.m_byValue1 = static_cast<uint8_t>(r.Get(1));
    info.m_byLevel = static_cast<uint8_t>(r.Get(1));
    info.m_nValue3 = static_cast<int16_t>(r.Get(2));
    info.m_nValue4 = static_cast<int16_t>(r.Get(2));
    info.m_byValue5 = static_cast<uint8_t>(r.Get(1));
    info.m_byValue6 = static_cast<uint8_t>(r.Get(1));
    info.m_byValue7 = static_cast<uint8_t>(r.Get(1));
    MagicConfig& c = info.m_config;
    c.m_wMagicId = static_cast<uint16_t>(r.Get(2));
    r.Bytes(c.m_szName, MagicConfig::kNameSize);
    c.m_szName[MagicConfig::kNameSize - 1] = '\0';
    c.m_nValue1 = static_cast<int32_t>(r.Get(4));
    c.m_byValue2 = static_cast<uint8_t>(r.Get(1));
    c.m_byValue3 = static_cast<uint8_t>(r.Get(1));
    c.m_dwValue4 = static_cast<uint32_t>(r.Get(4));
    c.m_dwValue5 = static_cast<uint32_t>(r.Get(4));
    c.m_wValue6 = static_cast<uint16_t>(r.Get(2));
    c.m_nValue7 = static_cast<int32_t>(r.Get(4));
    c.m_dwValue8 = static_cast<uint32_t>(r.Get(4));
    c.m_wValue9 = static_cast<uint16_t>(r.Get(2));
    c.m_wValue10 = static_cast<uint16_t>(r.Get(2));
    for (int64_t& v : c.m_anArray1) v = static_cast<int64_t>(r.Get(8));
    for (int64_t& v : c.m_anArray2) v = static_cast<int64_t>(r.Get(8));
    for (int32_t& v : c.m_anArray3) v = static_cast<int32_t>(r.Get(4));
    for (int32_t& v : c.m_anArray4) v = static_cast<int32_t>(r.Get(4));
    c.m_nValue11 = static_cast<int32_t>(r.Get(4));
    c.m_nValue12 = static_cast<int32_t>(r.Get(4));
    c.m_wValue13 = static_cast<uint16_t>(r.Get(2));
    r.Skip(kListBytes);
    c.m_vecPairs.clear();
    r.Bytes(c.m_szDesc, MagicConfig::kDescSize);
    c.m_szDesc[MagicConfig::kDescSize - 1] = '\0';
    c.m_wValue14 = static_cast<uint16_t>(r.Get(2));
    for (uint16_t& v : c.m_awValues) v = static_cast<uint16_t>(r.Get(2));
    for (uint32_t& v : c.m_adwValues) v = static_cast<uint32_t>(r.Get(4));
    c.m_dwTail = static_cast<uint32_t>(r.Get(4));
}

void RawI32Pair::Write(CBTArray& s) const {
    uint8_t raw[8];
    for (int i = 0; i < 4; ++i) raw[i] = static_cast<uint8_t>(static_cast<uint32_t>(m_nValue1) >> (8 * i));
    for (int i = 0; i < 4; ++i) raw[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(m_nValue2) >> (8 * i));
    s.WriteBytes(raw, 8);
}

void RawI32Pair::Read(CBTArray& s) {
    const uint8_t* p = s.TakeBytes(8);
    if (!p) return;
    uint32_t a = 0, b = 0;
    for (int i = 0; i < 4; ++i) a |= static_cast<uint32_t>(p[i]) << (8 * i);
    for (int i = 0; i < 4; ++i) b |= static_cast<uint32_t>(p[4 + i]) << (8 * i);
    m_nValue1 = static_cast<int32_t>(a);
    m_nValue2 = static_cast<int32_t>(b);
}

void CMSG_MS_HOTKEY::Write(CBTArray& s) const {
    for (int run = 0; run < 4; ++run) s.WriteBytes(m_abyTable.data() + run * 16, 16);
}

void CMSG_MS_HOTKEY::Read(CBTArray& s) {
    const uint8_t* p = s.TakeBytes(kSize);
    if (p)
        std::memcpy(m_abyTable.data(), p, kSize);
    else
        m_abyTable.fill(0);
}

void RegisterSkillMessages(MessageRegistry& r) {
    for (int32_t id : {1602023, 1602020}) r.Add<CMSG_CLIENT_MAGICKEYCHANGE>(id, "CMSG_CLIENT_MAGICKEYCHANGE");
    r.Add<CMSG_CLIENT_HEROSERIESSKILLCONFIG>(1602150, "CMSG_CLIENT_HEROSERIESSKILLCONFIG");
    for (int32_t id : {1703028, 1703200}) r.Add<CMSG_MS_MAGICS>(id, "CMSG_MS_MAGICS");
    for (int32_t id : {1703027, 1703209}) r.Add<CMSG_MS_ADDMAGIC>(id, "CMSG_MS_ADDMAGIC");
    for (int32_t id : {1703029, 1703030}) r.Add<CMSG_MS_DELMAGIC>(id, "CMSG_MS_DELMAGIC");
    for (int32_t id : {1703031, 1703032}) r.Add<CMSG_MS_CONVERTMAGIC>(id, "CMSG_MS_CONVERTMAGIC");
    r.Add<CMSG_MS_SKILLCOOLDOWN>(1703033, "CMSG_MS_SKILLCOOLDOWN");
    for (int32_t id : {1703076, 1703212}) r.Add<CMSG_MS_MAGIC_LVEXP>(id, "CMSG_MS_MAGIC_LVEXP");
    r.Add<CMSG_MS_MAGIC_MAXLV>(1703077, "CMSG_MS_MAGIC_MAXLV");
    r.Add<CMSG_MS_FIRESERIESSKILL>(1703049, "CMSG_MS_FIRESERIESSKILL");
    r.Add<CMSG_MS_SERIESSKILLREADY>(1703050, "CMSG_MS_SERIESSKILLREADY");
    r.Add<CMSG_MS_HOTKEY>(1704001, "CMSG_MS_HOTKEY");
    r.Add<CMSG_MS_UI_MAGICBALL>(1711003, "CMSG_MS_UI_MAGICBALL");
}
