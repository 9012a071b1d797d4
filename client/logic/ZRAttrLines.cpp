/*
 * Turns item attributes into the coloured markup lines of a tooltip. BuildAttrLine asks the tip
 * tables first through BuildHoverTipLine, and falls back to a few fixed wordings only when the
 * tables lack the type or its class. Within the tables, the first special text whose conditions
 * hold wins; otherwise BuildDefaultAttrText joins the description pieces into markup and fills in
 * the values. The list and group functions run this per attribute and concatenate the results. The
 * functions keep no state of their own; tables and status names come in through AttrLineEnv.
 */
#include "logic/ZRAttrLines.h"

#include <fmt/format.h>

#include <cmath>
#include <exception>

#include "core/ZRColor.h"
#include "core/ZRText.h"
#include "logic/ZRItemTipTables.h"
#include "messages/ItemNameTables.h"
#include "messages/MessageHelpers.h"

namespace {

constexpr uint16_t kEiatSkill = 3328;
constexpr uint16_t kEiatSkillLv = 3329;
constexpr uint16_t kEiatSkillDecCooldown = 3330;
constexpr uint16_t kEiatUseAddBuf = 525;

std::string Palette(uint8_t index) { return ZRColor::PaletteToHex(index); }

// A weight of 0 means unscaled, not a result of zero: 50 with weight 0.5 gives 25, with weight 0
// it stays 50.
float Scaled(int64_t value, float weight) {
    float v = static_cast<float>(value);
    if (weight != 0.0f) v *= weight;
    return v * 100.0f / 100.0f;
}

// The value scaled by the weight and truncated; held inside the 64-bit range.
int64_t TruncatedScaled(int64_t value, float weight) {
    float v = static_cast<float>(value);
    if (weight != 0.0f) v *= weight;
    // NaN fails both range checks below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(v)) return 0;
    // The limit lies just under the 64-bit maximum of about 9.223e18, so whatever passes both
    // checks fits the cast. The cast cuts toward zero: 7 with weight 0.5 gives 3, and -7 gives -3.
    if (v >= 9.2e18f) return INT64_MAX;
    if (v <= -9.2e18f) return INT64_MIN;
    return static_cast<int64_t>(v);
}

// A table's markup that cannot be filled shows as it stands.
template <typename... Args>
std::string Guarded(const std::string& pattern, const Args&... args) {
    return FormatRuntimePattern(pattern, args...).value_or(pattern);
}

std::string SkillName(int64_t value1) {
    return std::string(GetSkillNameById(static_cast<int32_t>(static_cast<uint32_t>(value1))));
}

}  // namespace

// Tables set in the environment take precedence over the shared ones.
const ItemTipTables& AttrLineEnv::Tables() const { return tables != nullptr ? *tables : GetItemTipTables(); }

std::string BuildAttrLine(const tagItemAttr& attr, const tagItemAttr* extra, const std::string& overrideColour,
                          const AttrLineEnv& env) {
    std::string line;
    // True ends the search even with an empty line, so a type the tables know but give no text
    // never reaches the fixed wordings.
    if (BuildHoverTipLine(attr, extra, overrideColour, env, line)) return line;
    switch (attr.m_wType) {
        case kEiatSkill:
            return fmt::format("<font color='{}'>附加技能：{}级{}</font>{}", overrideColour, attr.m_nValue2,
                               SkillName(attr.m_nValue1), "<br/>");
        case kEiatSkillLv:
            return fmt::format("<font color='{}'>{}等级：+{}</font>{}", overrideColour, SkillName(attr.m_nValue1),
                               attr.m_nValue2, "<br/>");
        case kEiatSkillDecCooldown:
            return fmt::format("<font color='{}'>{}冷却减少：{}</font>{}", overrideColour,
                               SkillName(attr.m_nValue1), attr.m_nValue2, "<br/>");
        case kEiatUseAddBuf: {
            if (env.statusNames == nullptr) return "";
            // Only the low 16 bits of the value form the status id, so 65541 looks up status 5. An
            // id without a name yields no line.
            auto it = env.statusNames->find(static_cast<int32_t>(attr.m_nValue1 & 0xFFFF));
            if (it == env.statusNames->end()) return "";
            return fmt::format("<font color='{}'>使用后获得状态：{}</font>{}", overrideColour, it->second, "<br/>");
        }
        default:
            return "";
    }
}

// False means the tables do not cover this type, and out is then untouched. True means they do,
// though out may be empty.
bool BuildHoverTipLine(const tagItemAttr& attr, const tagItemAttr* extra, const std::string& overrideColour,
                       const AttrLineEnv& env, std::string& out) {
    const ItemTipTables& tables = env.Tables();
    const AttrTipEntry* entry = tables.FindAttr(attr.m_wType);
    if (entry == nullptr) return false;
    const AttrTipClass* cls = tables.FindClass(entry->m_nClass);
    if (cls == nullptr) return false;
    for (const AttrTipSpecial& special : entry->m_specials) {
        // Table order decides between specials that both match. One without text is passed over
        // even if its conditions hold.
        if (special.m_strText.empty() || !CheckSpecialConditions(special.m_conditions, attr, extra)) continue;
        const std::string text = FillSpecialText(special.m_strText, attr, extra, *entry);
        // The caller's colour comes first, then the special's own, where index 0 means none, then
        // the class's sub colour.
        const std::string colour = !overrideColour.empty() ? overrideColour
                                   : special.m_byColor != 0 ? Palette(special.m_byColor)
                                                            : Palette(cls->m_byColorSub);
        out = fmt::format("<font color='{}'>{}</font><br/>", colour, text);
        return true;
    }
    // Checked up front because pieces that are all empty could still produce font tags with
    // nothing inside.
    const bool hasText = [&] {
        for (const auto* list : {&entry->m_desc1, &entry->m_desc2})
            for (const std::string& piece : *list)
                if (!piece.empty()) return true;
        return false;
    }();
    out = hasText ? BuildDefaultAttrText(attr, extra, *entry, *cls, overrideColour, env) : std::string();
    return true;
}

// The order of the result matters to BuildDescPieces: wording, digits, then the extended part.
std::array<std::string, 3> GetAttrLineColors(const AttrTipEntry& entry, const AttrTipClass& cls,
                                             const std::string& overrideColour) {
    if (!overrideColour.empty()) return {overrideColour, overrideColour, overrideColour};
    switch (entry.m_byColorSelect) {
        case 1:
            return {Palette(entry.m_byWritingColor), Palette(entry.m_byDigitColor), Palette(entry.m_byDigitExtendColor)};
        case 2: {
            const std::string sub = Palette(cls.m_byColorSub);
            return {sub, sub, sub};
        }
        default:
            return {"#ffffff", "#ffffff", "#ffffff"};
    }
}

// Joins up to three pieces, each in its own font tag; further pieces are ignored. The pieces go in
// as format arguments, not as the pattern, so placeholders such as {} inside them survive for
// ApplyAttrValues to fill later.
std::string BuildDescPieces(const std::vector<std::string>& pieces, const std::vector<std::string>& separators,
                            const std::array<std::string, 3>& colours, bool extendReplaceColor) {
    if (pieces.empty() || (pieces.size() == 1 && pieces[0].empty())) return "";
    std::string t = colours[0], n = colours[1];
    const std::string& e = colours[2];
    // Applies only when a third piece exists; the whole line then takes the extended part's
    // colour.
    if (extendReplaceColor && pieces.size() > 2) t = n = e;
    const std::string sep1 = separators.empty() ? std::string() : separators[0];
    // A missing second separator repeats the first one.
    const std::string sep2 = separators.size() >= 2 ? separators[1] : sep1;
    std::string out = fmt::format("<font color='{}'>{}</font>", t, pieces[0]);
    if (pieces.size() == 2) {
        out += fmt::format("<font color='{}'>{}{}</font>", n, sep1, pieces[1]);
    } else if (pieces.size() >= 3) {
        // A middle piece with a hyphen, typically a range, is padded on the right to seven
        // characters. The width is counted before the values go in: {}-{} has five characters and
        // gets two spaces.
        if (!pieces[1].empty() && pieces[1].find('-') != std::string::npos)
            out += fmt::format("<font color='{}'>{}{:<7}</font>", n, sep1, pieces[1]);
        else
            out += fmt::format("<font color='{}'>{}{}</font>", n, sep1, pieces[1]);
        out += fmt::format("<font color='{}'>{}{}</font>", e, sep2, pieces[2]);
    }
    return out;
}

// The type picks the values offered to the placeholders: 0 none, 1 only a, 2 only b, 3 both in
// that order. Another type gives an empty text.
std::string ApplyAttrValues(const std::string& markup, int32_t type, float a, float b) {
    if (markup.empty()) return "";
    switch (type) {
        case 0: return markup;
        case 1: return Guarded(markup, a);
        case 2: return Guarded(markup, b);
        case 3: return Guarded(markup, a, b);
        default: return "";
    }
}

// The extra value always comes last, so it is the second argument for types 1 and 2 and the third
// for type 3. Type 0 ignores it.
std::string ApplyAttrValuesWithExtra(const std::string& markup, int32_t type, float a, float b, int32_t extra) {
    if (markup.empty()) return "";
    switch (type) {
        case 0: return markup;
        case 1: return Guarded(markup, a, extra);
        case 2: return Guarded(markup, b, extra);
        case 3: return Guarded(markup, a, b, extra);
        default: return "";
    }
}

// The markup is assembled first and filled afterwards. The entry's weight scales the attribute's
// two values but not the extra one.
std::string BuildDefaultAttrText(const tagItemAttr& attr, const tagItemAttr* extra, const AttrTipEntry& entry,
                                 const AttrTipClass& cls, const std::string& overrideColour, const AttrLineEnv& env) {
    const float a = Scaled(attr.m_nValue1, entry.m_fWeight);
    const float b = Scaled(attr.m_nValue2, entry.m_fWeight);
    const auto colours = GetAttrLineColors(entry, cls, overrideColour);
    auto pieces = [&](const std::vector<std::string>& list) {
        return BuildDescPieces(list, entry.m_separators, colours, env.extendReplaceColor);
    };
    switch (entry.m_nCondition) {
        case 0:
            return ApplyAttrValues(pieces(entry.m_desc1), entry.m_nType, a, b);
        case 1:
        case 2: {
            // Condition 1 looks at the extra attribute's first value, condition 2 at its second. A
            // positive value selects the first description and is passed along as the additional
            // argument; zero, negative or absent selects the second description without it.
            const int64_t extraValue =
                extra == nullptr ? 0 : (entry.m_nCondition == 1 ? extra->m_nValue1 : extra->m_nValue2);
            if (extra != nullptr && extraValue > 0)
                return ApplyAttrValuesWithExtra(pieces(entry.m_desc1), entry.m_nType, a, b,
                                                static_cast<int32_t>(static_cast<uint32_t>(extraValue)));
            return ApplyAttrValues(pieces(entry.m_desc2), entry.m_nType, a, b);
        }
        // Here the extra attribute only chooses the wording and its numbers are not shown. When
        // both its values are positive the second description replaces the first; when neither is,
        // the text stays empty.
        case 3: {
            std::string text;
            if (extra == nullptr) return text;
            if (extra->m_nValue1 > 0) text = ApplyAttrValues(pieces(entry.m_desc1), entry.m_nType, a, b);
            if (extra->m_nValue2 > 0) text = ApplyAttrValues(pieces(entry.m_desc2), entry.m_nType, a, b);
            return text;
        }
        default:
            return "";
    }
}

// Splits a term such as V1>10 into its two numbers: a first value of 25 gives 25 and 10. A left
// result of -1 marks a term that cannot be evaluated.
std::pair<int64_t, int64_t> EvalConditionTerm(const std::string& term, char op, const tagItemAttr& attr,
                                              const tagItemAttr* extra) {
    const size_t at = term.find(op);
    if (at == std::string::npos) return {-1, 0};
    const std::string left = term.substr(0, at);
    std::string right = term.substr(at + 1);
    // Only the piece up to a second operator counts as the right piece.
    const size_t next = right.find(op);
    if (next != std::string::npos) right.resize(next);
    if (right.empty()) return {-1, 0};
    int64_t rightValue = 0;
    for (char c : right) {
        // Only digits are accepted, so a signed number such as -5 makes the term unreadable.
        if (c < '0' || c > '9') return {-1, 0};
        // Further digits are dropped once another step could overflow.
        if (rightValue < INT64_MAX / 10) rightValue = rightValue * 10 + (c - '0');
    }
    // Values are compared as signed 32-bit numbers: 4294967301 counts as 5, and 4294967295 as -1.
    auto low32 = [](int64_t v) { return static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(v))); };
    // Stays -1 for an unknown name, and for V3 or V4 without an extra attribute.
    int64_t leftValue = -1;
    if (left == "V1")
        leftValue = low32(attr.m_nValue1);
    else if (left == "V2")
        leftValue = low32(attr.m_nValue2);
    else if (left == "V3" && extra != nullptr)
        leftValue = low32(extra->m_nValue1);
    else if (left == "V4" && extra != nullptr)
        leftValue = low32(extra->m_nValue2);
    return {leftValue, rightValue};
}

// Every term has to pass, and an empty list passes, so a special without conditions hides those
// listed after it.
bool CheckSpecialConditions(const std::vector<std::string>& terms, const tagItemAttr& attr, const tagItemAttr* extra) {
    for (const std::string& term : terms) {
        char op = 0;
        // The first operator found in this order is used, not the leftmost. V1>=5 is therefore
        // split at the equals sign, leaves the unknown name V1> and fails.
        for (char candidate : {'=', '>', '<', '~'}) {
            if (term.find(candidate) != std::string::npos) {
                op = candidate;
                break;
            }
        }
        // A term without an operator sets no condition.
        if (op == 0) continue;
        const auto [left, right] = EvalConditionTerm(term, op, attr, extra);
        // Covers unreadable terms and also values that really are negative, which fail under each
        // operator, including the ~ that stands for not equal.
        if (left < 0) return false;
        const bool pass = op == '=' ? left == right : op == '>' ? left > right : op == '<' ? left < right : left != right;
        if (!pass) return false;
    }
    return true;
}

std::string FillSpecialText(const std::string& text, const tagItemAttr& attr, const tagItemAttr* extra,
                            const AttrTipEntry& entry) {
    std::string out = text;
    out = StringReplaceAll(out, "V1", std::to_string(TruncatedScaled(attr.m_nValue1, entry.m_fWeight)));
    out = StringReplaceAll(out, "V2", std::to_string(TruncatedScaled(attr.m_nValue2, entry.m_fWeight)));
    // Without an extra attribute V3 and V4 remain in the text as written.
    if (extra != nullptr) {
        out = StringReplaceAll(out, "V3", std::to_string(TruncatedScaled(extra->m_nValue1, entry.m_fWeight)));
        out = StringReplaceAll(out, "V4", std::to_string(TruncatedScaled(extra->m_nValue2, entry.m_fWeight)));
    }
    return out;
}

std::string BuildAttrListText(const std::vector<tagItemAttr>& attrs, const std::string& overrideColour,
                              const AttrLineEnv& env) {
    std::string out;
    // No extra attribute is passed, so specials testing V3 or V4 cannot match, conditions 1 and 2
    // use the second description, and condition 3 gives no text.
    for (const tagItemAttr& attr : attrs) out += BuildAttrLine(attr, nullptr, overrideColour, env);
    return out;
}

// Replaces each group attribute by its members at the same position, so the line order follows the
// input. Members are not expanded again, and a group without members adds no line.
std::string BuildAttrGroupText(const std::vector<tagItemAttr>& attrs, const AttrLineEnv& env) {
    std::vector<tagItemAttr> working;
    for (const tagItemAttr& attr : attrs) {
        if (attr.m_wType >= kEiatAttributeGroupFirst && attr.m_wType <= kEiatAttributeGroupLast) {
            const std::vector<tagItemAttr> expanded = env.Tables().ExpandGroup(attr);
            working.insert(working.end(), expanded.begin(), expanded.end());
        } else {
            working.push_back(attr);
        }
    }
    // The empty override leaves the colours to the tables.
    return BuildAttrListText(working, "", env);
}
