/*
 * Serialises shop offers, mails and the guild home by hand, and restores an actor's default look.
 * The stream carries no field names, so each Read must take values in exactly the order and width
 * its Write emits; change both together. Item lists and material maps go through Codec with a
 * 32-bit count. A shop offer sends its item only as a template index, which is checked against the
 * loaded table on both sides.
 */
#include "messages/Records.h"

#include "messages/MessageHelpers.h"

using zrfields::Codec;
using zrfields::Count;

// ---- ActorFeature ----------------------------------------------------------

void ActorFeature::ResetToDefault() {
    // The defaults are not all zero (m_wValue7 is 0xFFFF, m_byValue10 is 9), so clearing the
    // memory would not do.
    static const ActorFeature kDefault{};  // built once, thread-safe
    *this = kDefault;
}

// ---- ExchangeShopItem ------------------------------------------------------

namespace {

// The range is checked before At is called, and a slot inside it may still be empty or not loaded.
// Negative indexes, such as the -1 written for no item, are refused.
bool IsLoadedTemplate(int32_t index) {
    const ItemTemplateTable* table = ItemTemplateTable::Current();
    if (!table || index < 0 || index >= table->Size()) return false;
    const ItemTemplateInfo* tpl = table->At(index);
    return tpl && tpl->loaded;
}

void WriteText(CBTArray& s, const std::string& text) {
    // Up to the first NUL, as a C string.
    s.WriteCString(text.c_str());
}

}  // namespace

void ExchangeShopItem::Write(CBTArray& s) const {
    s.WriteUInt8(m_byKind);
    s.WriteInt32(m_nValue1);
    s.WriteInt32(m_nValue2);
    s.WriteString(m_strName);
    s.WriteUInt8(m_byValue3);
    // Nothing else of the item is sent, so its count and other data are lost on the way.
    s.WriteInt32(IsLoadedTemplate(m_item.m_nTemplateIndex) ? m_item.m_nTemplateIndex : -1);
    Codec<std::map<std::string, int32_t>>::Write(s, m_mapMaterials1, Count::I32);
    Codec<std::map<std::string, int32_t>>::Write(s, m_mapMaterials2, Count::I32);
}

void ExchangeShopItem::Read(CBTArray& s) {
    m_byKind = 0;
    m_nValue1 = m_nValue2 = 0;
    m_strName.clear();
    m_byValue3 = 0;
    // Needed when an object is reused: a refused index below leaves the item untouched, and the
    // old one would otherwise remain.
    m_item.Clear();
    m_mapMaterials1.clear();
    m_mapMaterials2.clear();

    m_byKind = s.ReadUInt8();
    m_nValue1 = s.ReadInt32();
    m_nValue2 = s.ReadInt32();
    s.ReadString(m_strName);
    m_byValue3 = s.ReadUInt8();
    // Taken from the stream before it is judged, so the maps that follow still line up when the
    // index is refused.
    const int32_t index = s.ReadInt32();
    if (IsLoadedTemplate(index)) {
        // The item made from its template: the item service fills the rest.
        m_item.m_nTemplateIndex = index;
        m_item.m_data.m_nTemplateId = index;
        m_item.m_data.m_nCount = 1;
    }
    Codec<std::map<std::string, int32_t>>::Read(s, m_mapMaterials1, Count::I32);
    Codec<std::map<std::string, int32_t>>::Read(s, m_mapMaterials2, Count::I32);
}

// ---- mails -----------------------------------------------------------------

void tagMailBase::Write(CBTArray& s) const {
    s.WriteString(m_strTitle);
    s.WriteString(m_strContent);
    s.WriteUInt64(m_nValue1);
    s.WriteString(m_strText);
    s.WriteInt32(m_nKind);
    s.WriteInt32(m_nCurrencyType);
    s.WriteUInt32(m_nCurrencyAmount);
}

void tagMailBase::Read(CBTArray& s) {
    s.ReadString(m_strTitle);
    s.ReadString(m_strContent);
    m_nValue1 = s.ReadUInt64();
    s.ReadString(m_strText);
    m_nKind = s.ReadInt32();
    m_nCurrencyType = s.ReadInt32();
    m_nCurrencyAmount = s.ReadUInt32();
}

void tagMail::Write(CBTArray& s) const {
    // The qualified name avoids virtual dispatch, which would call this method again without end.
    // The base fields thus come first.
    tagMailBase::Write(s);
    s.WriteUInt64(m_nMailGuid);
    s.WriteUInt64(m_nValue2);
    s.WriteString(m_strSender);
    s.WriteInt32(m_nStatus);
    s.WriteInt64(m_nSendTime);
    Codec<std::vector<CGameItem>>::Write(s, m_vecItems, Count::I32);
}

void tagMail::Read(CBTArray& s) {
    tagMailBase::Read(s);
    m_nMailGuid = s.ReadUInt64();
    m_nValue2 = s.ReadUInt64();
    s.ReadString(m_strSender);
    m_nStatus = s.ReadInt32();
    m_nSendTime = s.ReadInt64();
    Codec<std::vector<CGameItem>>::Read(s, m_vecItems, Count::I32);
}

// ---- GuildHome -------------------------------------------------------------

void GuildHome::Write(CBTArray& s) const {
    // No counts are written: 2 texts, 3 integers, then 8 and 20 texts. Resizing any of these
    // arrays changes the wire form.
    for (const auto& t : m_strHead) WriteText(s, t);
    for (int32_t v : m_anValues) s.WriteInt32(v);
    for (const auto& t : m_strTexts) WriteText(s, t);
    for (const auto& t : m_strMore) WriteText(s, t);
}

void GuildHome::Read(CBTArray& s) {
    for (auto& t : m_strHead) s.ReadString(t);
    for (int32_t& v : m_anValues) v = s.ReadInt32();
    for (auto& t : m_strTexts) s.ReadString(t);
    for (auto& t : m_strMore) s.ReadString(t);
}
