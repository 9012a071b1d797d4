#pragma once
// The item record carried by messages and held by bags, equipment, trade, mail
// and windows, with its wire form. The instance data travels delta-coded: a
// presence mask names the scalar fields that differ from a default record.
// Construction from a template and the queries resolve the template through the
// item template table (messages/ItemTemplate.h) on every call.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBTArray;
struct tagItemTemplate;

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
    // From a template id (index) or key name: the empty item when none is loaded.
    explicit CGameItem(int32_t templateIndex);
    explicit CGameItem(const char* templateName);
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

    // ---- construction from a template ----
    // Looks the key name up; false (and the empty item) when it names no loaded template.
    bool InitFromTemplateName(const char* name);
    // Fresh instance data: next guid, count 1, the template's marked attributes,
    // obtained now.
    void InitFromTemplate(const tagItemTemplate& tpl);
    // The template's attributes copied into the item, guid 0, holes normalised.
    bool SetTemplate(const tagItemTemplate* tpl);

    // ---- template access ----
    const tagItemTemplate* GetTemplate() const;
    bool IsValid() const { return GetTemplate() != nullptr; }
    int32_t GetItemType() const;        // -9999999 without a template
    int32_t GetTemplateId() const;      // -1 without a template
    int32_t GetLooks() const;           // 0 without a template
    std::string GetTemplateName() const;
    bool IsSkillBook() const;
    bool IsUpgradableType(const tagItemTemplate* tpl = nullptr) const;

    // ---- names and display values ----
    // The own name (GB18030 -> UTF-8), else the template's display name. Each
    // call returns its own string.
    std::string GetName() const;
    int32_t GetIcon() const;
    int32_t GetEffect() const;
    int32_t GetEquipAppearance() const;
    // mode 0: the result is a palette index (255 without the attribute);
    // otherwise the low 32 bits of the colour value.
    uint32_t GetNameColor(int32_t& mode) const;

    // ---- flags ----
    bool IsBound() const;
    bool CanAuction() const;
    bool IsStackable() const;
    bool IsRestoreItem() const;
    bool HasStore() const;
    bool IsAmulet() const;
    // The template marks it for the bag's quick-bar cells; false without a template.
    bool IsQuickBarItem() const;
    int32_t GetPowderKind() const;      // 1 grey, 2 yellow, 0 none
    int32_t GetZodiacSlot() const;      // 30..41, else 87
    bool HasAttr(int32_t code) const;

    // ---- counts, durability, capacity ----
    int32_t GetMaxStack() const;
    int32_t SetStackCount(int32_t n);
    int32_t AddStackCount(int32_t delta);
    void ConsumeOne();
    int32_t GetDura() const;
    int32_t GetMaxDura() const;
    int32_t GetCount() const;
    int32_t GetMaxCount() const;
    bool SetDura(int32_t n);
    bool SetMaxDura(int32_t n);
    bool SetCount(int32_t n);
    bool ClearDura();
    int32_t GetWeight() const;
    int32_t GetPrice() const;
    int32_t GetRepairPrice() const;
    void SetPrice(int32_t kind, int32_t price);

    // ---- attributes ----
    // The instance list's record of the code, else the template's; null when none.
    const tagItemAttr* FindAttr(int32_t code) const;
    int64_t GetAttrValue(int32_t code, int64_t fallback) const;
    bool GetAttrValues(int32_t code, int64_t& first, int64_t& second) const;
    bool FindAddAttr(int32_t code, int64_t& first, int64_t& second) const;
    bool FindTplAttr(int32_t code, int64_t& first, int64_t& second) const;
    const tagItemAttr* FindExtAttr(int32_t group, int32_t code) const;
    bool RemoveAddAttr(int32_t code);
    void SumAttr(int32_t code, int64_t& first, int64_t& second) const;
    int64_t GetAttrTotal(int32_t code) const;
    int64_t GetAttrTotal2(int32_t code) const;

    // ---- expiry (seconds since 1970) ----
    int64_t GetExpireTime() const;
    bool IsExpiredAt(int64_t now) const;
    int64_t GetRemainTime() const;
    // The same with the current moment given (for tests and replays).
    int64_t GetRemainTimeAt(int64_t now) const;

    int32_t m_nTemplateIndex = -1;
    tagItemData m_data;
    uint8_t m_bySlot = 255;
    int32_t m_nLock = 0;
    int32_t m_nPriceType = 0;
    int32_t m_nPrice = 0;
    uint32_t m_dwGuard = kGuard;
};

// Guids of items the client makes from a template (by index or by name); the
// first is 1. The rich-text item views draw from the same counter.
uint64_t NextItemGuid();

// Keeps the list in ascending code order: inserts {code, value, 0} before the
// first larger code; false (and no change) for a code already present or a zero
// value of a code that needs one.
bool InsertItemAttrSorted(std::vector<tagItemAttr>& list, int32_t code, int64_t value);

// Smallest wire size of one item in the stream's mode (bounds hostile counts).
int32_t MinItemWireBytes(const CBTArray& s);
int32_t MinItemWireBytes(bool varint);
