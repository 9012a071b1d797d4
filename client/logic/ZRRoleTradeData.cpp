// What the role-trade window script reads of the characters on offer: JSON
// texts of the role lists, the trade history and the selected character's
// entries; and the icons, figure and title tips it asks for.
#include <array>
#include <cstring>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/ZREngineServices.h"
#include "core/ZRRoleText.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCDrawNode.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/GButton.h"
#include "fairygui/GGraph.h"
#include "fairygui/GLoader.h"
#include "logic/ItemHost.h"
#include "logic/ZRAuction.h"
#include "logic/ZRItem.h"
#include "logic/ZRJsonText.h"
#include "messages/ItemTemplate.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"

namespace {
using zrsvc::Res;

// A little-endian value at a byte offset of a raw block.
template <class V, size_t N>
V RoleBlockValue(const RawBlock<N>& block, size_t offset) {
    // Only integers fit here, because make_unsigned_t has no form for a floating type; a double
    // goes through RoleBlockDouble.
    static_assert(std::is_integral_v<V>);
    using U = std::make_unsigned_t<V>;
    U value = 0;
    // Each byte is widened to U before the shift, so the high bytes of a 64-bit value are not lost
    // in an int. Bytes FD FF at offset 0 give 0xFFFD, which returns as -3 for int16_t. Bytes that
    // would lie past the block's end count as zero.
    for (size_t i = 0; i < sizeof(V) && offset + i < N; ++i) value |= U(block.bytes[offset + i]) << (8 * i);
    return static_cast<V>(value);
}

double RoleBlockDouble(const RawBlock<RoleTradeInfo::kAbilitySize>& block, size_t offset) {
    // The value is assembled as an integer first and its bits are copied afterwards, so the
    // unaligned offset and the host's byte order do not matter.
    const uint64_t bits = RoleBlockValue<uint64_t>(block, offset);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The bytes up to the first zero, at most the block's size.
template <size_t N>
std::string RoleBlockText(const std::array<uint8_t, N>& bytes) {
    const auto* begin = reinterpret_cast<const char*>(bytes.data());
    // strnlen bounds the scan: text that fills all N bytes has no zero, and a string built from
    // the bare pointer would run on into whatever follows.
    return std::string(begin, strnlen(begin, N));
}

nlohmann::json RoleAbilityJson(const RawBlock<RoleTradeInfo::kAbilitySize>& b) {
    nlohmann::json a = nlohmann::json::object();
    a["wLevel"] = RoleBlockValue<int16_t>(b, 0);
    static const char* const kSigned[] = {"nAC", "nMaxAC", "nMAC", "nMaxMAC", "nDC",   "nMaxDC",
                                          "nMC", "nMaxMC", "nSC",  "nMaxSC",  "dwHP", "dwMaxHP"};
    // Twelve signed 64-bit values follow the two-byte level without padding: nAC sits at 2 and
    // dwMaxHP at 2 + 8 * 11 = 90, ending at 98. The order of the names is the order in the block,
    // so moving a name relabels a value.
    for (size_t i = 0; i < 12; ++i) a[kSigned[i]] = RoleBlockValue<int64_t>(b, 2 + 8 * i);
    // 98..113 are not shown.
    a["qwExp"] = RoleBlockValue<uint64_t>(b, 114);
    // Both experience values are unsigned; read as signed, one with its top bit set would reach
    // the script as negative.
    a["qwMaxExp"] = RoleBlockValue<uint64_t>(b, 122);
    static const char* const kWeights[] = {"wWeight",     "wMaxWeight",  "wWearWeight",
                                           "wMaxWearWeight", "wHandWeight", "wMaxHandWeight"};
    // From wWeight at 130 to wMaxHandWeight at 140, ending at 142 where the luck double starts.
    // Being unsigned, 60000 stays 60000.
    for (size_t i = 0; i < 6; ++i) a[kWeights[i]] = RoleBlockValue<uint16_t>(b, 130 + 2 * i);
    a["lfLuck"] = RoleBlockDouble(b, 142);
    a["nZhanli"] = RoleBlockValue<int64_t>(b, 150);
    nlohmann::json money = nlohmann::json::array();
    // Eleven values from 158 up to 246, where eJob begins. They have no keys, so a reader can tell
    // them apart only by position.
    for (size_t i = 0; i < 11; ++i) money.push_back(RoleBlockValue<int64_t>(b, 158 + 8 * i));
    a["Money"] = std::move(money);
    a["eJob"] = RoleBlockValue<int32_t>(b, 246);
    a["nInPowerLevel"] = RoleBlockValue<int32_t>(b, 250);
    return a;
}

nlohmann::json RoleSubAbilityJson(const RawBlock<RoleTradeInfo::kSubAbilitySize>& b) {
    static const char* const kKeys[] = {"nAntiMagic",  "nIPRecoverRate", "nAddDamage",     "nDecDamage",
                                        "nHitPoint",   "nSpeedPoint",    "nAntiPoison",    "nPoisonRecover",
                                        "nHealthRecover", "nSpellRecover"};
    nlohmann::json s = nlohmann::json::object();
    // Ten packed 32-bit values, 40 bytes in all; here too the order of the keys is the layout.
    for (size_t i = 0; i < 10; ++i) s[kKeys[i]] = RoleBlockValue<int32_t>(b, 4 * i);
    return s;
}

nlohmann::json RoleTitlesJson(const RoleTradeInfo& r) {
    nlohmann::json titles = nlohmann::json::array();
    // Zero entries are kept, so an index in the array is also the title's position in the block.
    for (size_t i = 0; i < RoleTradeInfo::kTitleCount; ++i) titles.push_back(RoleBlockValue<int32_t>(r.m_titles, 4 * i));
    return titles;
}

nlohmann::json RoleObjectJson(const RoleTradeInfo& r) {
    nlohmann::json o = nlohmann::json::object();
    // Guids are written as decimal text because a reader that holds numbers as doubles is exact
    // only up to 2^53. The price below stays a number.
    o["playerGuid"] = std::to_string(r.m_nPlayerGuid);
    o["m_eMoneyType"] = int32_t(r.m_byCurrency);
    o["m_nMoney"] = r.m_nPrice;
    JsonSetText(o, "m_kPlayerName", r.m_strName);
    o["m_eJobType"] = int32_t(r.m_byJob);
    o["m_eGender"] = r.m_nGender;
    o["m_nHair"] = int32_t(r.m_nHair);
    o["m_nPlayerLevel"] = r.m_nLevel;
    o["m_Titles"] = RoleTitlesJson(r);
    o["m_nActiveTitle"] = r.m_nActiveTitle;
    o["luckBoyGuid"] = std::to_string(r.m_nLuckBoyGuid);
    JsonSetText(o, "m_szLuckBoyName", r.m_strLuckBoyName);
    if (r.m_vecItems.empty()) {
        // An empty list becomes the text "nil", not an empty array, so a reader has to test for it
        // before walking the entries. The magics follow the same rule.
        o["items"] = "nil";
    } else {
        nlohmann::json items = nlohmann::json::array();
        for (const RoleTradeItem& item : r.m_vecItems) {
            nlohmann::json e = nlohmann::json::object();
            e["itemType"] = uint32_t(item.m_byPlace);
            e["itemGuid"] = std::to_string(item.m_nItemGuid);
            e["itemIndex"] = item.m_nTemplateIndex;
            e["itemPlace"] = item.m_nSlot;
            e["itemCount"] = item.m_nCount;
            items.push_back(std::move(e));
        }
        o["items"] = std::move(items);
    }
    // Both ability objects are written even when their blocks were never filled; the values are
    // then zero.
    o["ability"] = RoleAbilityJson(r.m_ability);
    o["subAbility"] = RoleSubAbilityJson(r.m_subAbility);
    if (r.m_vecMagics.empty()) {
        o["magics"] = "nil";
    } else {
        nlohmann::json magics = nlohmann::json::array();
        for (const RoleTradeMagic& m : r.m_vecMagics) {
            nlohmann::json e = nlohmann::json::object();
            e["skillID"] = m.m_nSkillId;
            // The name is fixed-size GBK, so it is cut at its first zero and then converted, since
            // JSON text has to be UTF-8.
            e["magicName"] = GbkToUtf8(RoleBlockText(m.m_name.bytes));
            e["magicType"] = m.m_nType;
            e["magicLevel"] = m.m_nLevel;
            e["magicStrLevel"] = uint32_t(m.m_byStrengthen);
            e["magicIcon"] = m.m_nIcon;
            magics.push_back(std::move(e));
        }
        o["magics"] = std::move(magics);
    }
    return o;
}

std::string RoleEntriesJson(const std::vector<const RoleTradeItem*>& entries) {
    // The bag and storage readers share this form. The list holds pointers that are read without a
    // test, so each must be non-null and its item must still exist. The keys are shorter than
    // those in RoleObjectJson, and an empty list answers an object where a filled one answers an
    // array.
    if (entries.empty()) return "{}";
    nlohmann::json list = nlohmann::json::array();
    for (const RoleTradeItem* item : entries) {
        nlohmann::json e = nlohmann::json::object();
        e["type"] = int32_t(item->m_byPlace);
        e["guid"] = std::to_string(item->m_nItemGuid);
        e["index"] = item->m_nTemplateIndex;
        e["place"] = item->m_nSlot;
        e["count"] = item->m_nCount;
        list.push_back(std::move(e));
    }
    return JsonDumpText(list);
}
}  // namespace

std::string ZRAuction::BuildRoleJson(const std::vector<RoleTradeInfo>& list, int32_t index) {
    nlohmann::json result = nlohmann::json::array();
    // A negative index takes the whole list; any other takes the one matching role, still wrapped
    // in an array. Index 1 of three roles gives an array of one object, and index 3 matches
    // nothing and gives "{}".
    for (size_t i = 0; i < list.size(); ++i)
        if (index < 0 || size_t(index) == i) result.push_back(RoleObjectJson(list[i]));
    return result.empty() ? std::string("{}") : JsonDumpText(result);
}

std::string ZRAuction::GetDataByIndexFromAll(int32_t index) const {
    // The negative test has to stand here, because BuildRoleJson would take -1 as a request for
    // every role.
    if (index < 0 || size_t(index) >= m_allRoles.size()) return "{}";
    return BuildRoleJson(m_allRoles, index);
}

std::string ZRAuction::GetDataByIndexFromMy(int32_t index) const {
    // Same bounds as for the full list, applied to the player's own roles.
    if (index < 0 || size_t(index) >= m_myRoles.size()) return "{}";
    return BuildRoleJson(m_myRoles, index);
}

std::string ZRAuction::GetMyRecordData() const {
    if (m_tradeRecords.empty()) return "{}";
    nlohmann::json list = nlohmann::json::array();
    for (const auto& record : m_tradeRecords) {
        // char[40] name, i32 job, i32 level, i32 currency, u64 price, i32 gender.
        std::array<uint8_t, 40> name{};
        // Copying the 40 name bytes out gives RoleBlockText the right limit; run over the whole
        // record, a name without a zero would continue into the job field.
        std::memcpy(name.data(), record.bytes.data(), name.size());
        nlohmann::json e = nlohmann::json::object();
        e["name"] = GbkToUtf8(RoleBlockText(name));
        e["job"] = RoleBlockValue<int32_t>(record, 40);
        // The level is read as unsigned, so 0xFFFFFFFF shows as 4294967295 and not -1.
        e["level"] = RoleBlockValue<uint32_t>(record, 44);
        e["moneyType"] = RoleBlockValue<int32_t>(record, 48);
        e["price"] = RoleBlockValue<uint64_t>(record, 52);
        e["gender"] = RoleBlockValue<int32_t>(record, 60);
        list.push_back(std::move(e));
    }
    return JsonDumpText(list);
}

std::string ZRAuction::GetRoleBagData() const { return RoleEntriesJson(m_vecBagEntries); }
std::string ZRAuction::GetRoleStorageData() const { return RoleEntriesJson(m_vecStorageEntries); }

std::string ZRAuction::GetRoleData() const {
    // The selection can be absent, and "{}" is the answer for that. With a role, the titles come
    // out in the same form as in the role object.
    if (m_pSelectedRole == nullptr) return "{}";
    nlohmann::json o = nlohmann::json::object();
    o["magicCount"] = uint64_t(m_pSelectedRole->m_vecMagics.size());
    o["titleArray"] = RoleTitlesJson(*m_pSelectedRole);
    return JsonDumpText(o);
}

std::string ZRAuction::GetTitleData(int32_t templateIndex) {
    const tagItemTemplate* tpl = FindItemTemplate(templateIndex);
    // An index without a template answers "{}"; no role needs to be selected for this lookup.
    if (tpl == nullptr) return "{}";
    nlohmann::json o = nlohmann::json::object();
    o["titleName"] = tpl->m_strShowName;
    o["titleIndex"] = tpl->m_nId;
    return JsonDumpText(o);
}

std::string ZRAuction::GetJobTypeDesc(int32_t code) {
    // The unsigned cast turns a negative code into a huge one, so one comparison covers both ends:
    // -1 becomes 4294967295 and fails. Code 99 gives an empty text here even though GetJobName has
    // a text for it.
    return static_cast<uint32_t>(code) <= 98u ? GetJobName(code) : std::string();
}

int32_t ZRAuction::GetEquipIconID(int32_t slot, int32_t kind) const {
    // The slot range is tested first because the last condition indexes the array with it.
    if (slot < 0 || slot >= kRoleEquipSlots || m_pSelectedRole == nullptr || m_pEquipEntries[slot] == nullptr)
        return -1;
    CGameItem item;
    // An index without a template leaves the item unset, and the IsValid test below then answers
    // -1.
    if (const tagItemTemplate* tpl = FindItemTemplate(m_pEquipEntries[slot]->m_nTemplateIndex)) item.SetTemplate(tpl);
    // Kinds 12 to 16 have no icon whatever is worn; any other kind, such as 0 or 17, gets the
    // item's own icon.
    if (kind >= 12 && kind <= 16) return -1;
    return item.IsValid() ? item.GetIcon() : -1;
}

void ZRAuction::SetBtnIcon(fairygui::GButton* button, int32_t icon, bool uiImage) {
    if (button == nullptr) return;
    auto* loader = dynamic_cast<fairygui::GLoader*>(button->getChild("icon"));
    if (loader == nullptr) return;
    // A negative icon, such as the -1 of GetEquipIconID, empties the button.
    if (icon < 0) {
        loader->setSpriteFrameIcon(nullptr);
        return;
    }
    const uint32_t now = GetItemHost().GetFrameTime();
    ZRImage* image = nullptr;
    if (uiImage) image = GetUiImage(icon, 0, int32_t(now));
    else if (ZRRes* res = Res()) image = res->GetImageById(icon, 0, int32_t(now));
    // With no image or no texture the loader keeps the picture it had; only a negative icon clears
    // it.
    if (image == nullptr || image->m_texture == nullptr) return;
    const cocos2d::Size size = image->m_texture->getContentSize();
    loader->setSpriteFrameIcon(
        cocos2d::SpriteFrame::createWithTexture(image->m_texture, cocos2d::Rect(0, 0, size.width, size.height)));
}

void ZRAuction::DrawRole(fairygui::GGraph* graph, float, float) const {
    if (graph == nullptr || m_pSelectedRole == nullptr) return;
    cocos2d::DrawNode* node = graph->getShape();
    if (node == nullptr) return;
    // The graph's shape node is reused from call to call, so both its drawn shapes and its child
    // nodes must go first, or figures would pile up.
    node->clear();
    node->removeAllChildrenWithCleanup(true);
    // Only the low 16 bits of the avatar code go to the host. The whole slot array is passed,
    // empty slots included, so the host has to test each item itself.
    GetItemHost().DrawRoleFigure(node, m_nAvatarCode & 0xFFFF, m_pSelectedRole->m_nGender, m_roleEquipItems,
                                 size_t(kRoleEquipSlots));
}

std::string ZRAuction::GetDrawNodePosData(fairygui::GGraph* graph) {
    if (graph == nullptr) return "{}";
    // The position comes from the text stored as the graph's custom data, not from where the graph
    // stands.
    const cocos2d::Vec2 pos = ParseVec2(graph->getCustomData().asString());
    nlohmann::json o = nlohmann::json::object();
    o["x"] = pos.x;
    o["y"] = pos.y;
    return JsonDumpText(o);
}

void ZRAuction::ShowTitleInfo(int32_t templateIndex) {
    const tagItemTemplate* tpl = FindItemTemplate(templateIndex);
    ZRItem* items = ZRItem::GetInstance();
    if (tpl == nullptr || items == nullptr) return;
    CGameItem item;
    item.SetTemplate(tpl);
    ItemTipData tip;
    items->BuildItemTips(&item, tip, false, true);
    // The item exists only for this call and carries just its template, so the tip shows template
    // values. One empty tip serves for both remaining tip arguments.
    const ItemTipData none;
    items->ShowItemTips(tip, kSlotKind, &none, &none);
}
