/*
 * Turns one item's attribute lists, records and template into the markup fragments of its tooltip
 * and picks the colour of its name. The Build functions don't call each other and keep no state
 * between calls; a fragment whose data is absent is left out. Most attributes are read through the
 * item's own lookup, while bind, freeze and special marks are searched for in the instance list
 * alone. The grade from GetItemGrade indexes the same tipsItem table for the type line and for the
 * name colour, so the two agree on an item's row.
 */
#include "logic/ZRItemTipLines.h"

#include <fmt/format.h>

#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZRText.h"
#include "logic/ItemTipData.h"
#include "logic/ZRSuits.h"
#include "messages/ItemNameTables.h"
#include "messages/ItemTemplate.h"

namespace {

constexpr int32_t kEiatCapacity = 8;
constexpr int32_t kEiatDura = 7;
constexpr int32_t kEiatBind = 4;
constexpr int32_t kEiatFreeze = 5;
constexpr int32_t kEiatSpecial = 6;
constexpr int32_t kEiatQuality = 11;
constexpr int32_t kEiatPurity = 12;
constexpr int32_t kEiatGenderCondition = 256;
constexpr int32_t kEiatJobCondition = 257;
constexpr int32_t kEiatLevelCondition = 258;
constexpr int32_t kEiatDCCondition = 259;
constexpr int32_t kEiatMCCondition = 260;
constexpr int32_t kEiatSCCondition = 261;
constexpr int32_t kEiatRebirthCondition = 262;
constexpr int32_t kEiatCreditCondition = 263;
constexpr int32_t kEiatIPLevelCondition = 264;
constexpr int32_t kEiatIdentityCondition = 265;
constexpr int32_t kEiatMemberCondition = 266;
constexpr int32_t kEiatStore = 527;
constexpr int32_t kEiatReplenisher = 541;
constexpr int32_t kEiatRepairGodWater = 2560;
constexpr int32_t kEiatWeaponUpdate = 3840;
constexpr int32_t kEiatWeaponUpdateNb = 3844;
constexpr int32_t kEiatUseCondition = 4097;
// First of three consecutive codes; BuildProgressText adds 0 to 2 to it.
constexpr int32_t kEiatProgress1 = 4874;
constexpr int32_t kEiatStarLv = 6144;

constexpr const char* kRed = "#ff0000";
constexpr const char* kWhite = "#ffffff";

// The first entry wins when a code occurs twice, and null means the code is absent. The pointer
// refers into the list, so it is valid only while that vector stays unchanged.
const tagItemAttr* FindIn(const std::vector<tagItemAttr>& list, int32_t code) {
    for (const tagItemAttr& a : list)
        if (a.m_wType == code) return &a;
    return nullptr;
}

// Drops the upper half instead of clamping: 0x100000002 becomes 2.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// The null check matters because building a std::string from a null pointer is undefined.
std::string TypeText(const CGameItem& item) {
    if (item.GetTemplate() == nullptr) return std::string();
    const char* text = GetEitText(item.GetItemType());
    return text != nullptr ? std::string(text) : std::string();
}

// The range is checked on the 64-bit value before narrowing, so 300 and -1 both become 255 instead
// of wrapping to another index.
std::string Palette(int64_t index) {
    return ZRColor::PaletteToHex(index >= 0 && index <= 255 ? static_cast<uint32_t>(index) : 255u);
}

}  // namespace

// A missing part counts as 0, and the two are added in 64 bits before the cut to 32. The result
// may be zero or negative, so callers must check it before indexing tipsItem.
int32_t GetItemGrade(const CGameItem& item, const TipLineLook& look) {
    int64_t sum = 0;
    if (const tagItemAttr* a = item.FindAttr(look.levelEnum)) sum += a->m_nValue1;
    int64_t bonus = 0, second = 0;
    if (item.FindAddAttr(look.levelEnum, bonus, second)) sum += bonus;
    return Low32(sum);
}

// The weight line gets a leading break only when a type line precedes it, while the durability
// line always brings its own.
std::string BuildTypeLines(const CGameItem& item, const TipLineLook& look) {
    std::string label = "类型", value, colour = kWhite;
    if (look.levelEnum != -1 && !look.tipsItem.empty()) {
        const int32_t g = GetItemGrade(item, look);
        // Row 0 is the fallback row: it lends its colour and label, but the value is then the
        // item's type text. With three rows, grade 2 reads row 2, while grades 0, 3 and below zero
        // all land on row 0.
        if (g > 0 && static_cast<size_t>(g) < look.tipsItem.size()) {
            const auto& row = look.tipsItem[static_cast<size_t>(g)];
            colour = row[0];
            label = row[1];
            value = row[3];
        } else {
            colour = look.tipsItem[0][0];
            label = look.tipsItem[0][1];
            value = TypeText(item);
        }
    } else {
        value = TypeText(item);
    }
    std::string out;
    if (look.showType) out = fmt::format("<font color='{}' size='{}'>{}：{}</font>", colour, 12, label, value);
    const int32_t weight = item.GetWeight();
    if (weight >= 1)
        out += fmt::format("{}<font color='{}' size='{}'>重量：{}</font>", look.showType ? "<br/>" : "", kWhite, 12,
                           weight);
    const int32_t maxDura = item.GetMaxDura();
    if (maxDura >= 1) {
        // Durability is stored in thousandths and the division truncates, so 800 of 5000 shows as
        // 0/5. The colour is judged on the truncated figure, which makes anything under 1000 red.
        const int32_t current = item.GetDura() / 1000, maximum = maxDura / 1000;
        const char* c = current < 1 ? kRed : kWhite;
        int64_t bonus = 0, second = 0;
        // An absent bonus counts as 0, so absent, zero and negative bonuses all leave the bracket
        // out.
        const int32_t x = item.FindAddAttr(kEiatDura, bonus, second) ? Low32(bonus) : 0;
        if (x > 0)
            out += fmt::format("{}<font color='{}' size='{}'>持久：{}/{}  [+{}]</font>", "<br/>", c, 12, current,
                               maximum, x);
        else
            out += fmt::format("{}<font color='{}' size='{}'>持久：{}/{}</font>", "<br/>", c, 12, current, maximum);
    }
    return out;
}

// The grey flag matters only when no grade attribute is configured; with one, the colour comes
// from the table or the fixed fallback.
std::string GetItemNameColor(const CGameItem& item, bool grey, const TipLineLook& look) {
    if (look.levelEnum == -1) {
        int32_t mode = 0;
        const uint32_t value = item.GetNameColor(mode);
        if (!grey) return ZRColor::PaletteToHex(mode == 0 && value < 256 ? value : 255u);
        // Grey treats 255 differently from the branch above: there it is a valid palette index,
        // here it gives the fixed grey, as does anything larger or a non-zero mode.
        return mode == 0 && value <= 254 ? ZRColor::PaletteToHex(value) : std::string("#808080");
    }
    // The unsigned cast lets one comparison reject negative grades too, since -1 becomes
    // 4294967295. Unlike in BuildTypeLines, grade 0 is an ordinary row here. An empty table always
    // ends at the fixed colour.
    const uint32_t g = static_cast<uint32_t>(GetItemGrade(item, look));
    if (g < look.tipsItem.size()) return look.tipsItem[g][0];
    return "#6b6b5a";
}

std::string BuildNameLine(const CGameItem& item, const TipLineLook& look) {
    // Escaping comes first, so that markup characters in the name cannot break the font tag built
    // around it below.
    std::string name = EscapeXmlText(item.GetName().c_str());
    bool mark = false, nb = false;
    // Scans the whole bonus list without stopping early, because the second code must win wherever
    // it stands. Either code forces red and bypasses the usual name colour.
    for (const tagItemAttr& a : item.m_data.m_vecAddAttr) {
        if (a.m_wType == kEiatWeaponUpdate) mark = true;
        if (a.m_wType == kEiatWeaponUpdateNb) mark = nb = true;
    }
    std::string colour;
    if (mark) {
        colour = kRed;
        name = fmt::format("（{}{}）升级待定", nb ? "★" : "*", name);
    } else {
        colour = GetItemNameColor(item, false, look);
    }
    return fmt::format("<font color='{}' size='{}'>{}</font>", colour, 14, name);
}

// The counter belongs to the caller and runs on across calls, so numbering and rows of ten
// continue from one kind to the next. Testing it against 0 avoids a break before the very first
// star. A count of zero or less adds nothing.
void AddStars(int32_t kind, int64_t count, std::string& out, int32_t& counter) {
    for (int64_t i = 0; i < count; ++i) {
        if (counter != 0 && counter % 10 == 0) out += "<br/>";
        out += fmt::format("<star:NewopUI:{}:6:200:0:0:{}>", kind, counter);
        ++counter;
    }
}

std::string BuildDisplayLines(const CGameItem& item, const TipLineLook& look) {
    std::string out;
    // Record values: colour, value, maximum.
    for (const tagItemRecord& r : item.m_data.m_vecRecord)
        out += fmt::format(
            "<font color='{}'>{}</font><progress src='ui://游戏主界面-电脑端/物品信息_进度条' value='{}' max='{}'/>{}",
            Palette(r.m_anValue[0]), EscapeXmlText(GbkToUtf8(r.m_strText).c_str()), r.m_anValue[1], r.m_anValue[2],
            "<br/>");
    // Placed after the record loop, so switching stars off still leaves the records visible.
    if (look.showStar == 0 || look.showStar == 2) return out;
    // Each source is added only when positive, so an own value of -5 with a bonus of 3 gives 3
    // stars, not none.
    int64_t s = 0;
    if (const tagItemAttr* a = item.FindAttr(kEiatStarLv); a != nullptr && a->m_nValue1 > 0) s = a->m_nValue1;
    int64_t bonus = 0, second = 0;
    if (item.FindAddAttr(kEiatStarLv, bonus, second) && bonus > 0) s += bonus;
    if (s <= 0) return out;
    int32_t counter = 0;
    // Splits the level into decimal digits: 345 becomes three of kind 550, four of 540 and five of
    // 530. Anything above 1000 is capped at ten of kind 550, and clearing s suppresses the smaller
    // kinds.
    if (s <= 1000) {
        if (s > 99) {
            AddStars(550, s / 100, out, counter);
            s %= 100;
        }
    } else {
        AddStars(550, 10, out, counter);
        s = 0;
    }
    if (s > 9) {
        AddStars(540, s / 10, out, counter);
        s %= 10;
    }
    AddStars(530, s, out, counter);
    return out;
}

// Besides the text it sets the mark in tip: 2 without text for values 1 and 3, 1 with text for 4
// to 7. In other cases the mark keeps the value the caller put there.
std::string BuildBindLine(const CGameItem& item, ItemTipData& tip) {
    const tagItemAttr* a = FindIn(item.m_data.m_vecAttr, kEiatBind);
    if (a == nullptr) return std::string();
    const char* text = nullptr;
    switch (Low32(a->m_nValue1)) {
        case 1:
        case 3: tip.m_nBindMark = 2; return std::string();
        case 4: text = "<font color='#00ff00'>得到后绑定</font><br/>"; break;
        case 5: text = "<font color='#00ff00'>装备后绑定</font><br/>"; break;
        case 6: text = "<font color='#00ff00'>得到后绑定（不能解绑）</font><br/>"; break;
        case 7: text = "<font color='#00ff00'>装备后绑定（不能解绑）</font><br/>"; break;
        default: return std::string();
    }
    tip.m_nBindMark = 1;
    return text;
}

// Value 1 holds the state, and value 2 is read only in state 2, as the time to print. Unknown
// states give no line.
std::string BuildFreezeLine(const CGameItem& item) {
    const tagItemAttr* a = FindIn(item.m_data.m_vecAttr, kEiatFreeze);
    if (a == nullptr) return std::string();
    if (a->m_nValue1 == 1 || a->m_nValue1 == 3) return "<font color='#ffff00'>已冻结</font><br/>";
    if (a->m_nValue1 == 2)
        return fmt::format("<font color='#0000ff'>解冻中 {}</font><br/>", FormatLocalTime(1, a->m_nValue2));
    return std::string();
}

std::string BuildSpecialLine(const CGameItem& item, const TipLineLook& look) {
    const tagItemAttr* a = FindIn(item.m_data.m_vecAttr, kEiatSpecial);
    if (a == nullptr) return std::string();
    std::string result;
    // Remembers where the last text ended, so the trailing separator can be cut off whatever its
    // length.
    size_t lastSep = std::string::npos;
    for (int i = 0; i < 8; ++i) {
        // Bit i selects specialDec[i]; higher bits are ignored. An unconfigured entry is skipped
        // together with its separator, so no doubled separators appear.
        if ((a->m_nValue1 & (int64_t{1} << i)) == 0 || look.specialDec[static_cast<size_t>(i)].empty()) continue;
        result += look.specialDec[static_cast<size_t>(i)];
        lastSep = result.size();
        result += look.specialSep;
    }
    // Must precede the resize: with nothing appended, lastSep is still npos and resize would
    // throw.
    if (result.empty()) return std::string();
    result.resize(lastSep);
    return fmt::format("<font color='#CFB53B'>{}</font>{}", result, "<br/>");
}

// The order of the blocks is the order on screen, and each line ends with its own break. forOther
// turns off red for the level and the three power needs only; gender and job are coloured against
// who in either case.
std::string BuildRequirementText(const CGameItem& item, const TipCharacter& who, bool forOther,
                                 const TipLineLook& look, const TipCurrencyName& currency) {
    std::string out;
    const auto redIf = [forOther](bool unmet) { return unmet && !forOther ? kRed : kWhite; };
    if (const tagItemAttr* a = item.FindAttr(kEiatLevelCondition))
        out += fmt::format("<font color='{}'>等级：{}</font><br/>", redIf(a->m_nValue1 > who.level), a->m_nValue1);
    if (look.showItemNeed) {
        if (const tagItemAttr* a = item.FindAttr(kEiatDCCondition))
            out += fmt::format("<font color='{}'>需要攻击力：{}</font><br/>", redIf(a->m_nValue1 > who.maxDC),
                               a->m_nValue1);
        if (const tagItemAttr* a = item.FindAttr(kEiatMCCondition))
            out += fmt::format("<font color='{}'>需要魔法力：{}</font><br/>", redIf(a->m_nValue1 > who.maxMC),
                               a->m_nValue1);
        if (const tagItemAttr* a = item.FindAttr(kEiatSCCondition))
            out += fmt::format("<font color='{}'>需要精神力：{}</font><br/>", redIf(a->m_nValue1 > who.maxSC),
                               a->m_nValue1);
    }
    if (const tagItemAttr* a = item.FindAttr(kEiatRebirthCondition))
        out += fmt::format("<font color='#ffffff'>需要转生：{}级</font><br/>", a->m_nValue1);
    if (const tagItemAttr* a = item.FindAttr(kEiatGenderCondition); a != nullptr && (a->m_nValue1 == 0 || a->m_nValue1 == 1))
        out += fmt::format("<font color='{}'>性别：{}</font><br/>",
                           who.gender >= 0 && who.gender == a->m_nValue1 ? kWhite : kRed,
                           a->m_nValue1 == 0 ? "男" : "女");
    if (const tagItemAttr* a = item.FindAttr(kEiatCreditCondition))
        out += fmt::format("<font color='#ffffff'>需要声望：{}</font><br/>", a->m_nValue1);
    if (const tagItemAttr* a = item.FindAttr(kEiatIPLevelCondition))
        out += fmt::format("<font color='#ffffff'>需要内功：{}级</font><br/>", a->m_nValue1);
    if (const tagItemAttr* a = item.FindAttr(kEiatCapacity)) {
        const tagItemAttr* refill = item.FindAttr(kEiatReplenisher);
        // A replenisher with a non-zero second value hides the capacity line altogether.
        if (refill == nullptr || refill->m_nValue2 == 0) {
            if (a->m_nValue2 <= 0) {
                if (item.FindAttr(kEiatStore) != nullptr) out += "<font color='#ff0000'>容量用尽</font><br/>";
            } else {
                const tagItemTemplate* t = item.GetTemplate();
                // Items whose template name contains this text get a unit of ten thousand
                // appended; the numbers themselves are printed unscaled.
                if (t != nullptr && t->m_strName.find("聚灵珠") != std::string::npos)
                    out += fmt::format("<font color='#ffffff'>容量：{}万/{}万</font><br/>", a->m_nValue1, a->m_nValue2);
                else
                    out += fmt::format("<font color='#ffffff'>容量：{}/{}</font><br/>", a->m_nValue1, a->m_nValue2);
            }
        }
    }
    if (const tagItemAttr* a = item.FindAttr(kEiatRepairGodWater); a != nullptr && a->m_nValue2 > 0)
        out += fmt::format("<font color='#00ff00'>可修复持久：{}/{}</font><br/>", a->m_nValue1 / 1000,
                           a->m_nValue2 / 1000);
    if (const tagItemAttr* a = item.FindAttr(kEiatQuality); a != nullptr && a->m_nValue1 >= 0)
        out += fmt::format("<font color='#ffffff'>品质：{}</font><br/>", a->m_nValue1);
    // Shares its label with the line above but is stored in thousandths: 12345 prints 12. An item
    // carrying both attributes shows two lines.
    if (const tagItemAttr* a = item.FindAttr(kEiatPurity); a != nullptr && a->m_nValue1 > 0)
        out += fmt::format("<font color='#ffffff'>品质：{}</font><br/>", a->m_nValue1 / 1000);
    if (const tagItemAttr* a = item.FindAttr(kEiatJobCondition)) {
        // Bit n stands for job n. Mask 5 names jobs 0 and 2, and a character of job 1 fails it
        // because (5 >> 1) & 1 is 0.
        const uint64_t mask = static_cast<uint64_t>(a->m_nValue1);
        std::string names;
        if (mask & 1) names += "战士 ";
        if (mask & 2) names += "法师 ";
        if (mask & 4) names += "道士";
        if (!names.empty()) {
            // The first two names carry a trailing space as separator, which is left over when the
            // third is absent, as with mask 3.
            if (names.back() == ' ') names.pop_back();
            // The range check guards the shift, since shifting by a negative count or by 64 or
            // more is undefined.
            const bool met = who.job >= 0 && who.job < 64 && (mask >> who.job) & 1;
            out += fmt::format("<font color='{}'>职业：{}</font><br/>", met ? kWhite : kRed, names);
        }
    }
    // The 1 to 4 check also keeps the index into kNames in bounds.
    if (const tagItemAttr* a = item.FindAttr(kEiatIdentityCondition); a != nullptr && a->m_nValue1 >= 1 && a->m_nValue1 <= 4) {
        static constexpr const char* kNames[] = {"行会成员", "行会掌门", "沙城成员", "沙城城主"};
        out += fmt::format("<font color='#ffffff'>{}专用</font><br/>", kNames[a->m_nValue1 - 1]);
    }
    // The first number is the upper half of value 1's low 32 bits: (7 << 16) | 3 prints 7, and the
    // 3 is not shown.
    if (const tagItemAttr* a = item.FindAttr(kEiatMemberCondition))
        out += fmt::format("<font color='#ffffff'>需要VIP {}-{} 以上</font><br/>",
                           static_cast<uint16_t>(static_cast<uint64_t>(a->m_nValue1) >> 16), Low32(a->m_nValue2));
    if (const tagItemAttr* a = item.FindAttr(kEiatUseCondition); a != nullptr && a->m_nValue1 >= 1 && a->m_nValue1 <= 4) {
        // Maps the condition value to a currency code; 1 and 2 swap places, 3 and 4 stay.
        static constexpr int32_t kCodes[] = {2, 1, 3, 4};
        // Calling an empty std::function throws, so without a lookup the amount stands alone.
        out += fmt::format("<font color='#ffffff'>释放条件：{}{}</font><br/>", Low32(a->m_nValue2),
                           currency ? currency(kCodes[a->m_nValue1 - 1]) : std::string());
    }
    return out;
}

std::string BuildProgressText(const CGameItem& item, const TipAttrDisplayName& displayName) {
    std::string out;
    for (int i = 0; i < 3; ++i) {
        const tagItemAttr* a = item.FindAttr(kEiatProgress1 + i);
        // A gap is skipped without renumbering, so the fallback label keeps the slot's number.
        // That label is used when there is no callback, no name for the code, or an empty answer.
        if (a == nullptr) continue;
        std::string label;
        if (displayName)
            if (const char* eiat = GetEiatName(kEiatProgress1 + i)) label = displayName(eiat);
        if (label.empty()) label = fmt::format("进度条{}", i + 1);
        out += fmt::format(
            "<font color='#ffffff'>{}</font>`<progress src=\"ui://游戏主界面-电脑端/物品信息_进度条\" value=\"{}\" "
            "max=\"{}\" />{}",
            label, a->m_nValue1, a->m_nValue2, "<br/>");
    }
    return out;
}
