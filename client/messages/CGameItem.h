#pragma once
// The item record carried by messages and held by bags, equipment, trade, mail
// and windows, with its wire form. The instance data travels delta-coded: a
// presence mask names the scalar fields that differ from a default record.
// Template-based construction and attribute queries belong to the item service,
// which builds on this record.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBTArray;

struct tagItemAttr {
    uint16_t m_wType = 0;
    int64_t m_nValue1 = 0;
    int64_t m_nValue2 = 0;

    void Write(CBTArray& s) const;
    void Read(CBTArray& s);
    bool operator==(const tagItemAttr&) const = default;
};

struct tagItemAttrEx {
    tagItemAttr m_attr;
    std::array<int32_t, 6> m_anExt{0, 0, 0, -1, -1, -1};

    tagItemAttrEx() { m_attr.m_wType = 0xFFFF; }
    void Write(CBTArray& s) const;
    void Read(CBTArray& s);
    bool operator==(const tagItemAttrEx&) const = default;
};

struct tagItemRecord {
    int32_t m_nId = 0;
    std::string m_strText;
    std::array<int32_t, 6> m_anValue{};

    void Write(CBTArray& s) const;
    void Read(CBTArray& s);
    bool operator==(const tagItemRecord&) const = default;
};

void WriteItemAttrList(CBTArray& s, const std::vector<tagItemAttr>& v);
void ReadItemAttrList(CBTArray& s, std::vector<tagItemAttr>& v);
void ReadItemAttrExList(CBTArray& s, std::vector<tagItemAttrEx>& v);

struct tagItemData {
    uint64_t m_nGuid = 0;
    int32_t m_nTemplateId = 0;
    uint8_t m_byAux = 0;
    std::string m_strName;
    int32_t m_nCount = 0;
    std::array<int32_t, 6> m_anAux{};
    std::string m_strSourceMap;
    std::string m_strSourceFrom;
    std::string m_strSourceRole;
    uint32_t m_nGetTime = 0;
    std::vector<tagItemAttr> m_vecAttr;
    std::vector<tagItemAttr> m_vecAddAttr;
    std::vector<tagItemAttr> m_vecTplAttr;
    std::array<std::vector<tagItemAttr>, 4> m_vecExtAttr;
    std::vector<tagItemAttrEx> m_vecAttrEx;
    std::string m_strAux;
    int32_t m_nAux = 0;
    std::vector<tagItemRecord> m_vecRecord;

    void Reset();
    void Write(CBTArray& s) const;
    void Read(CBTArray& s);
    bool operator==(const tagItemData&) const = default;
};

class CGameItem {
public:
    static constexpr uint32_t kGuard = 0xF1F2F3F4u;

    CGameItem() = default;
    CGameItem(const CGameItem& other) { CopyFrom(&other); }
    CGameItem& operator=(const CGameItem& other) {
        CopyFrom(&other);
        return *this;
    }
    virtual ~CGameItem();

    void CopyFrom(const CGameItem* other);
    // Empty item: template index -1, slot 255, default data.
    void Clear();
    bool IsEmpty() const { return m_nTemplateIndex < 0; }

    // Wire form: i32 price type, i32 price, u8 slot byte, instance data.
    void Write(CBTArray& s) const;
    // Reads the wire form in place; the template index is taken from the data.
    void ReadWire(CBTArray& s);

    int32_t m_nTemplateIndex = -1;
    tagItemData m_data;
    uint8_t m_bySlot = 255;
    int32_t m_nLock = 0;
    int32_t m_nPriceType = 0;
    int32_t m_nPrice = 0;
    uint32_t m_dwGuard = kGuard;
};

// Smallest wire size of one item in the stream's mode (bounds hostile counts).
int32_t MinItemWireBytes(const CBTArray& s);
int32_t MinItemWireBytes(bool varint);
