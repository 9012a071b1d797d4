/*
 * Builds the tooltip of a timed state as one string of font and br tags. BuildStatusTipText looks
 * the id up in both maps of the service it is given, writes the header, picks a level record and
 * hands its attributes to BuildStatusAttrLines. There an attribute becomes zero, one or two lines:
 * three codes are worded in a switch, the others go through the kLines table. No state is kept
 * between calls, and the service is only read.
 */
#include "logic/ZRStatusTips.h"

#include <fmt/format.h>

#include "logic/ZRStatus.h"

namespace {

// Decides which values are printed: Range shows both as "5-9", Value and Percent show only
// m_nValue1, and Flag shows the bare label whatever the values are, so a flag with 0 and 0 still
// gets its line.
enum class LineKind { Range, Value, Percent, Flag };

struct StatusLine {
    uint16_t code;
    LineKind kind;
    const char* label;
};

// 810 keeps the text of 809, as the status tooltips always showed it.
constexpr StatusLine kLines[] = {
    {768, LineKind::Range, "攻击"},          {769, LineKind::Range, "魔法"},
    {770, LineKind::Range, "道术"},          {771, LineKind::Range, "防御"},
    {772, LineKind::Range, "魔防"},          {773, LineKind::Value, "准确"},
    {774, LineKind::Value, "敏捷"},          {775, LineKind::Value, "幸运"},
    {776, LineKind::Value, "诅咒"},          {777, LineKind::Value, "神圣"},
    {779, LineKind::Value, "攻击速度"},      {780, LineKind::Value, "体力恢复"},
    {783, LineKind::Value, "魔法恢复"},      {786, LineKind::Value, "中毒恢复"},
    {790, LineKind::Value, "内功伤害"},      {791, LineKind::Value, "体力值"},
    {792, LineKind::Value, "魔法值"},        {793, LineKind::Value, "负重"},
    {794, LineKind::Value, "内功伤害"},      {795, LineKind::Value, "内功减免"},
    {796, LineKind::Value, "强身等级"},      {797, LineKind::Value, "聚魔等级"},
    {798, LineKind::Value, "主属性"},        {799, LineKind::Value, "暴击附加伤害"},
    {814, LineKind::Value, "毒物躲避"},      {800, LineKind::Percent, "增加暴击几率"},
    {801, LineKind::Percent, "增加攻击伤害"}, {802, LineKind::Percent, "物理伤害减少"},
    {803, LineKind::Percent, "魔法伤害减少"}, {804, LineKind::Percent, "忽视目标防御"},
    {805, LineKind::Percent, "所有伤害反弹"}, {807, LineKind::Percent, "增加防爆几率"},
    {808, LineKind::Percent, "体力增加"},    {809, LineKind::Percent, "魔法增加"},
    {810, LineKind::Percent, "魔法增加"},    {811, LineKind::Percent, "合击攻击增加"},
    {812, LineKind::Percent, "经验吸收增加"}, {813, LineKind::Percent, "魔法躲避"},
    {819, LineKind::Percent, "防麻痹"},      {823, LineKind::Percent, "内功恢复速度"},
    {835, LineKind::Percent, "增加攻击"},    {836, LineKind::Percent, "增加魔法"},
    {837, LineKind::Percent, "增加道术"},    {838, LineKind::Percent, "增加防御"},
    {839, LineKind::Percent, "增加魔防"},    {840, LineKind::Percent, "增加经验"},
    {1024, LineKind::Flag, "隐身"},          {1026, LineKind::Flag, "传送"},
    {1027, LineKind::Flag, "麻痹"},          {1032, LineKind::Flag, "魔道麻痹"},
    {1033, LineKind::Flag, "复活"},          {1035, LineKind::Flag, "护身"},
    {1036, LineKind::Flag, "超负载"},        {1037, LineKind::Flag, "技巧"},
    {1038, LineKind::Flag, "探测"},          {1039, LineKind::Flag, "破护身"},
    {1040, LineKind::Flag, "破复活"},        {1041, LineKind::Flag, "防毒"},
    {1042, LineKind::Flag, "行会传送"},      {1043, LineKind::Flag, "PK死亡丢失经验"},
    {1044, LineKind::Flag, "PK死亡丢失等级"}, {1045, LineKind::Flag, "无敌"},
};

// A linear scan, because the table is not sorted by code (814 stands before 800); a binary search
// would miss entries. Null means the code has no line.
const StatusLine* FindLine(uint16_t code) {
    for (const StatusLine& line : kLines)
        if (line.code == code) return &line;
    return nullptr;
}

}  // namespace

// Attributes are not merged: the same code twice gives two lines. The colour goes into the markup
// exactly as passed.
std::string BuildStatusAttrLines(const std::string& colour, const std::vector<tagItemAttr>& attrs) {
    std::string out;
    for (const tagItemAttr& a : attrs) {
        // The special codes end in continue, which goes on to the next attribute and bypasses the
        // table; default only leaves the switch.
        switch (a.m_wType) {
            case 787:
                // The second value is the chance and the first the amount: 30 and 5 print
                // "5%几率吸血30".
                out += fmt::format("<font color='{}'>{}%几率吸血{}</font><br/>", colour, a.m_nValue2, a.m_nValue1);
                continue;
            case 806:
                // The two values are tested separately, so 0 and 5 give only the second line, 2
                // and 5 give both.
                if (a.m_nValue1 > 0) out += fmt::format("<font color='{}'>玩家击杀爆率 {}%</font><br/>", colour, a.m_nValue1);
                if (a.m_nValue2 > 0) out += fmt::format("<font color='{}'>怪物击杀爆率 {}%</font><br/>", colour, a.m_nValue2);
                continue;
            case 1046:
                // Here the values are switches: anything but zero counts, so -1 prints its line
                // too, unlike the test for 806.
                if (a.m_nValue1 != 0) out += fmt::format("<font color='{}'>不掉背包物品</font><br/>", colour);
                if (a.m_nValue2 != 0) out += fmt::format("<font color='{}'>不掉身上物品</font><br/>", colour);
                continue;
            default:
                break;
        }
        const StatusLine* line = FindLine(a.m_wType);
        if (line == nullptr) continue;
        switch (line->kind) {
            case LineKind::Range:
                out += fmt::format("<font color='{}'>{} {}-{}</font><br/>", colour, line->label, a.m_nValue1, a.m_nValue2);
                break;
            case LineKind::Value:
                out += fmt::format("<font color='{}'>{} {}</font><br/>", colour, line->label, a.m_nValue1);
                break;
            case LineKind::Percent:
                out += fmt::format("<font color='{}'>{} {}%</font><br/>", colour, line->label, a.m_nValue1);
                break;
            case LineKind::Flag:
                out += fmt::format("<font color='{}'>{}</font><br/>", colour, line->label);
                break;
        }
    }
    return out;
}

std::string BuildStatusTipText(uint16_t id, int32_t level, const ZRStatus& status) {
    auto def = status.m_mapConfigs.find(id);
    auto text = status.m_mapTexts.find(id);
    // Both entries are required; a definition without a text gives an empty tooltip, not a partial
    // one.
    if (def == status.m_mapConfigs.end() || text == status.m_mapTexts.end()) return "";
    std::string out = fmt::format("<font color='#ffffff' size='14'>{}</font><br/><font color='#00ff00'>{}</font><br/>",
                                  text->second.first, text->second.second);
    if (id < 10000 && level > 0) out += fmt::format("<font color='#00ff00'>当前等级 {}</font><br/>", level);
    // Records are keyed by 16 bits, so the level is cut down while the line above prints it whole:
    // 65537 finds record 1 and -1 finds record 65535. Without a matching record the tooltip ends
    // after the header lines.
    auto record = def->second.m_levels.find(static_cast<uint16_t>(static_cast<uint32_t>(level) & 0xFFFFu));
    if (record != def->second.m_levels.end()) out += BuildStatusAttrLines("#ffffff", record->second.m_attrs);
    return out;
}
