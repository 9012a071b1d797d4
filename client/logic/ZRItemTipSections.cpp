/*
 * Builds separate blocks of tooltip markup from an item's attribute lists, its template and its
 * source record. The functions that return a string give back an empty one when the item lacks the
 * data for that block, while the poison line is appended to strings the caller owns. The suit
 * block matches worn items to suit slots by template name, stores the result in the caller's suit
 * tables and only then has the section text built from them.
 */
#include "logic/ZRItemTipSections.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZRText.h"
#include "messages/ItemTemplate.h"

namespace {

constexpr const char* kBarLine =
    "<font color='{}'>{}</font><progress src='ui://游戏主界面-电脑端/物品信息_进度条' value='{}' max='{}'/><br/>";

// Gives the first entry with the code, or null. The pointer refers into the list, so it is valid
// only while that list is unchanged.
const tagItemAttr* FindIn(const std::vector<tagItemAttr>& list, int32_t code) {
    for (const tagItemAttr& a : list)
        if (a.m_wType == code) return &a;
    return nullptr;
}

// The value is capped at the maximum but not raised from below: 7 of 3 is written as 3 of 3, and a
// maximum of 0 still gives a bar.
std::string Bar(const char* colour, const char* label, int64_t value, int64_t maximum) {
    return fmt::format(kBarLine, colour, label, std::min(value, maximum), maximum);
}

// Server texts placed into markup cannot add tags.
std::string ServerText(const std::string& gb) { return EscapeXmlText(GbkToUtf8(gb).c_str()); }

}  // namespace

std::string BuildQualityText(const CGameItem& item) {
    // Both arrays are indexed by grade minus 1, so they must keep the same length and order as the
    // 1 to 6 range tested below.
    static constexpr const char* kColours[] = {"#9db9c8", "#44ddff", "#00fb00", "#ffff00", "#ff0000", "#ff7700"};
    static constexpr const char* kNames[] = {"极品", "精品", "稀有", "传说", "完美", "史诗"};
    std::string out;
    int64_t first = 0, second = 0;
    if (item.FindAddAttr(5120, first, second)) {
        // The second value of 5120 serves twice, as the grade and as the bar's maximum. With 7 and
        // 3 the grade is 3 and the bar reads 3 of 3; a grade outside 1 to 6 drops the name line
        // but keeps the bar.
        const int64_t g = second;
        if (g >= 1 && g <= 6) out += fmt::format("<font color='{}'>品质：{}</font><br/>", kColours[g - 1], kNames[g - 1]);
        out += Bar("#ffffff", "品阶：", first, second);
    }
    if (item.FindAddAttr(5121, first, second)) {
        const tagItemTemplate* t = item.GetTemplate();
        // Without a template the type is -1, which matches no special case and gets the general
        // label.
        const int32_t type = t != nullptr ? t->m_wType : -1;
        const char* label = type == 11 ? "勋章荣誉" : type == 22 ? "命运成长" : type == 23 ? "盾牌经验" : "进度：";
        out += Bar("#ffffff", label, first, second);
    }
    return out;
}

void BuildPoisonLine(const CGameItem& item, std::string& section9, std::string& section4) {
    const tagItemAttr* a = item.FindAttr(1050);
    if (a == nullptr) return;
    int64_t first = 0, second = 0;
    // Only the presence of both codes matters here; the values read are not used. The numbers in
    // the text come from attribute 1050.
    if (item.FindAddAttr(6408, first, second) && item.FindAddAttr(6409, first, second))
        section9 += fmt::format("<font color='#ffffff'>攻击{}%触发绿毒伤害, 掉血速度{}</font><br/>", a->m_nValue1,
                                a->m_nValue2);
    else
        section4 += fmt::format("<font color='#f20595'>攻击{}%触发绿毒伤害</font><br/>", a->m_nValue1);
}

bool CountWornSuitPiece(const std::vector<const CGameItem*>& worn, std::unordered_set<uint64_t>& counted,
                        const std::string& pieceName) {
    for (const CGameItem* w : worn) {
        const tagItemTemplate* t = w != nullptr ? w->GetTemplate() : nullptr;
        if (t == nullptr || t->m_strName != pieceName) continue;
        // The insert fails for a guid already taken, and the loop then goes on to the next worn
        // item of that name. Two slots of one name thus need two different items.
        if (counted.insert(w->m_data.m_nGuid).second) return true;
    }
    return false;
}

std::string BuildSuitText(const CGameItem& item, const std::vector<const CGameItem*>& worn, int32_t job,
                          const SuitLook& look, SuitTables& suits, const ItemTipTables& tipTables,
                          const SuitAttrLineWriter& writeLines) {
    const tagItemTemplate* t = item.GetTemplate();
    if (t == nullptr) return std::string();
    std::string out;
    std::unordered_set<uint64_t> counted;
    for (SuitConfig* suit : suits.FindSuitsOfItem(t->m_strName, true, look.showSingle)) {
        // Reset for each suit, so one worn item may count in several suits but fills only one slot
        // in each.
        counted.clear();
        uint32_t wornCount = 0;
        for (SuitSlot& slot : suit->m_slots) {
            // Every slot is rewritten on each call, so no flag from an earlier tooltip survives in
            // the shared tables.
            slot.m_byWorn = CountWornSuitPiece(worn, counted, slot.m_strName) ? 1 : 0;
            wornCount += slot.m_byWorn;
        }
        const std::string text = BuildSuitSection(*suit, wornCount, job, look, suits, tipTables, writeLines);
        if (text.empty()) continue;
        if (!out.empty()) out += "DividerLine<br/>";
        out += text;
    }
    // Drops the last line break tag, which is 5 characters long.
    if (out.ends_with("<br/>")) out.resize(out.size() - 5);
    return out;
}

std::string BuildGemText(const CGameItem& item, const SuitAttrLineWriter& writeLines) {
    const tagItemAttr* hole = item.FindAttr(3072);
    if (hole == nullptr || hole->m_nValue1 <= 0) return std::string();
    std::string out = "DividerLine<br/><font color='#01fffd'>[镶嵌宝石]</font><br/>";
    const int64_t n = std::min<int64_t>(hole->m_nValue1, 6);
    constexpr const char* kHoleLine = "<img src='Image/Hole/Hole_{}.png' width='12' height='12' />`<font color='{}'>{}</font><br/>";
    for (int64_t i = 1; i <= n; ++i) {
        // Holes are numbered from 1, the aux array from 0. A negative id or one with no template
        // is drawn as an empty hole.
        const int32_t id = item.m_data.m_anAux[static_cast<size_t>(i - 1)];
        const tagItemTemplate* gem = id >= 0 ? FindItemTemplate(id) : nullptr;
        if (gem == nullptr) {
            out += fmt::format(kHoleLine, 1, "#aaaaaa", "可镶嵌铭文");
            continue;
        }
        const tagItemAttr* colourAttr = FindIn(gem->m_vecAttrs, 9);
        const int64_t index = colourAttr != nullptr ? colourAttr->m_nValue2 : 255;
        const std::string colour = ZRColor::PaletteToHex(index >= 0 && index <= 255 ? static_cast<uint32_t>(index) : 255u);
        if (!gem->m_strDesc.empty()) {
            // Only the text before the first "==" is shown; without that mark the cut is npos and
            // substr keeps the whole description.
            const size_t cut = gem->m_strDesc.find("==");
            out += fmt::format(kHoleLine, gem->m_nIcon, colour, gem->m_strDesc.substr(0, cut));
        }
        if (writeLines) out += writeLines(gem->m_vecAttrs, "#00ff00");
    }
    return out;
}

std::string BuildSourceText(const CGameItem& item, int64_t now) {
    const tagItemData& d = item.m_data;
    if (d.m_strSourceMap.empty() || d.m_strSourceFrom.empty()) return std::string();
    std::string origin = GbkToUtf8(d.m_strSourceFrom);
    // Cut first and escape afterwards, so that the search sees the raw text. A source without a
    // colon is kept whole.
    if (const size_t colon = origin.find(':'); colon != std::string::npos) {
        // Two pieces at most: the second is everything after the first colon.
        origin = origin.substr(colon + 1);
    }
    std::string limited;
    if (item.GetExpireTime() > 0 && item.IsExpiredAt(now))
        limited = fmt::format("<font color='#00ff00'>限时装备：{}</font><br/>", item.GetRemainTimeAt(now));
    return fmt::format("{}{}{}{}{}",
                       fmt::format("{}<font color='#01fffd'>[物品来源]</font><br/><font color='#ffff00'>地图：{}</font><br/>",
                                   "DividerLine<br/>", ServerText(d.m_strSourceMap)),
                       fmt::format("<font color='#ffff00'>出处：{}</font><br/>", EscapeXmlText(origin.c_str())),
                       fmt::format("<font color='#ffff00'>角色：{}</font><br/>", ServerText(d.m_strSourceRole)),
                       fmt::format("<font color='#ffff00'>时间：{}</font><br/>", FormatLocalTime(1, d.m_nGetTime)),
                       limited);
}
