/*
 * Turns one game item into a filled tooltip record. BuildItemTips completes a copy of the item
 * from its template, then has the section builders write markup from that copy into a map keyed by
 * class id. A second pass looks up each class to choose the text block and puts a divider and
 * title in front. Requirements, gems, price and the closing description are placed by rules of
 * their own. The order matters, because the copy is changed halfway through and later builders see
 * the changed values.
 */
#include "logic/ZRItemTipBuild.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "logic/ZRItemTipSections.h"
#include "logic/ZRItemTipStats.h"
#include "logic/ZRItemTipTables.h"
#include "messages/ItemTemplate.h"

namespace {

// The check on the start of the body at the end of BuildItemTips spells this text out again, so
// the two must change together.
constexpr const char* kDivider = "DividerLine<br/>";

// Replaces every slash, also those inside tags: "a/b" becomes "a\b" and "</font>" becomes
// "<\font>". It is therefore used on template texts only, not on markup built here.
std::string Backslashed(std::string text) {
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// Folds only A to Z, so the bytes of multi-byte characters must match exactly and the locale has
// no influence.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(prefix[i])) return false;
    }
    return true;
}

// Removes one occurrence at most: "a<br/><br/>" keeps its first break.
void TrimEnd(std::string& text, const std::string& end) {
    if (text.ends_with(end)) text.resize(text.size() - end.size());
}

// Returns a reference for appending. Any position other than 2, 3 or 4 means the left block.
std::string& Block(ItemTipData& tip, uint8_t pos) {
    switch (pos) {
        case 2: return tip.m_strRight;
        case 3: return tip.m_strTop;
        case 4: return tip.m_strDescription;
        default: return tip.m_strLeft;
    }
}

std::string TitleLine(const AttrTipClass& cls) {
    return fmt::format("<font color='{}'>{}</font>{}", static_cast<int>(cls.m_byColor), cls.m_strText, "<br/>");
}

}  // namespace

uint8_t& ItemTipCompareValue() {
    static uint8_t value = 0;
    return value;
}

void BuildItemTips(const CGameItem* item, ItemTipData& tip, bool forHero, bool forOther, const ItemTipContext& ctx) {
    // Comes before the early exits, so a record used again never keeps text of the previous item.
    tip.Reset();
    const tagItemTemplate* tpl = item != nullptr ? item->GetTemplate() : nullptr;
    if (tpl == nullptr) {
        tip.m_strName = "无效物品";
        return;
    }
    // Unlike an invalid item, this leaves the record entirely blank, without a name.
    if (!ctx.hasMainScreen || !ctx.hasPlayer) return;
    if (forHero && !ctx.heroPresent) return;
    ItemTipTables& tables = ctx.tables != nullptr ? *ctx.tables : GetItemTipTables();
    SuitTables& suits = ctx.suits != nullptr ? *ctx.suits : GetSuitTables();
    // A copy of the caller's settings, so that the table pointer can be set without changing the
    // const context.
    AttrLineEnv env = ctx.env;
    env.tables = &tables;

    // The copy's instance list also holds the template's attributes it lacks.
    CGameItem copy = *item;
    {
        std::vector<tagItemAttr>& own = copy.m_data.m_vecAttr;
        // Only the item's own entries are compared. If the template lists a type twice and the
        // item lacks it, both entries are added.
        const size_t before = own.size();
        for (const tagItemAttr& a : tpl->m_vecAttrs) {
            const bool held = std::any_of(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(before),
                                          [&a](const tagItemAttr& o) { return o.m_wType == a.m_wType; });
            if (!held) own.push_back(a);
        }
    }
    tip.m_nIconTemplateId = item->GetTemplateId();
    if (ctx.redpoint) {
        bool banned = false;
        for (int32_t code : ctx.redPointBan) banned = banned || copy.HasAttr(code);
        tip.m_byRedPoint = (tpl->m_wType == 1 && !banned) ? 1 : 0;
    }
    // The type, display and name lines, like the body lines below, read the copy before
    // SubtractBonusAttrs changes it.
    tip.m_strType = BuildTypeLines(copy, ctx.look);
    tip.m_strExtra = BuildDisplayLines(copy, ctx.look);
    tip.m_strName = BuildNameLine(copy, ctx.look);
    uint8_t& compare = ItemTipCompareValue();
    // 2, 3 and 4 become marks 1, 2 and 3. Other values leave the mark as Reset set it.
    if (compare >= 2 && compare <= 4) tip.m_nCompareMark = compare - 1;
    compare = 0;

    // The text order is fixed, but the language does not fix the order in which the three calls
    // run, so none may depend on another's side effects.
    std::string body = BuildBindLine(copy, tip) + BuildFreezeLine(copy) + BuildSpecialLine(copy, ctx.look);
    SubtractBonusAttrs(copy);
    // The map is walked in ascending id, so the order of sections within a block does not depend
    // on the order they are filled in here.
    std::map<int32_t, std::string> sections;
    sections[0] = BuildMainStatText(copy, ctx.showItemValue, env) + BuildStrengthenText(copy);
    sections[10] = BuildExtAttrGroups(copy, tip, ctx.extendAttr, tables, env);
    const TipCharacter& who = forHero ? ctx.hero : ctx.player;
    const std::string requirement =
        BuildRequirementText(copy, who, forOther, ctx.look, ctx.currency) + BuildProgressText(copy, ctx.displayName);
    sections[4] = BuildAttrListText(copy.m_data.m_vecTplAttr, std::string(), env);
    sections[11] = BuildEquipDefinedAttrs(copy, env);
    sections[8] = BuildQualityText(copy);
    // Must follow the assignment to section 4, which would overwrite whatever is added to it.
    // Creating section 9 in the same call is fine, since a std::map keeps references valid on
    // insertion.
    BuildPoisonLine(copy, sections[9], sections[4]);
    if (ctx.suit) {
        // The hero flag wins if both flags are set.
        const int32_t owner = forHero ? 1 : forOther ? 2 : 0;
        const int32_t job = forHero ? ctx.hero.job : forOther ? ctx.viewedJob : ctx.player.job;
        const std::vector<const CGameItem*> worn = ctx.worn ? ctx.worn(owner) : GetWornItemList(owner);
        const SuitAttrLineWriter lines = [&env](const std::vector<tagItemAttr>& attrs, const std::string& colour) {
            return BuildAttrListText(attrs, colour, env);
        };
        sections[5] = BuildSuitText(copy, worn, job, ctx.suitLook, suits, tables, lines);
    }

    // Distribution into the text blocks.
    const AttrTipClass* c0 = tables.FindClass(0);
    const std::string& s0 = sections[0];
    // The requirements appear once. They get a left block of their own if they are to come first,
    // or if there are no main stats or no class 0. Otherwise they stand between the title and the
    // stats below.
    if ((ctx.firstShowCondition || s0.empty() || c0 == nullptr) && !requirement.empty()) {
        tip.m_strLeft += kDivider;
        if (s0.empty() && c0 != nullptr && !c0->m_strText.empty()) tip.m_strLeft += TitleLine(*c0);
        tip.m_strLeft += requirement;
    }
    if (!s0.empty() && c0 != nullptr) {
        std::string& block = Block(tip, c0->m_byShowPos);
        block += kDivider;
        if (!c0->m_strText.empty()) block += TitleLine(*c0);
        if (!ctx.firstShowCondition) block += requirement;
        block += s0;
    }
    for (const auto& [id, text] : sections) {
        if (id == 0 || text.empty()) continue;
        if (id == 8 && !ctx.showDaohun) continue;
        const AttrTipClass* cls = tables.FindClass(id);
        // A section without a class, or whose class has no title text, is dropped. That holds for
        // section 10 too, although its title is not printed.
        if (cls == nullptr || cls->m_strText.empty()) continue;
        std::string& block = Block(tip, cls->m_byShowPos);
        block += kDivider;
        if (id != 10) block += TitleLine(*cls);
        block += text;
    }
    // Sections of the top block follow the template's top description.
    const std::string topSections = std::move(tip.m_strTop);

    const SuitAttrLineWriter gemLines = [&env](const std::vector<tagItemAttr>& attrs, const std::string& colour) {
        return BuildAttrListText(attrs, colour, env);
    };
    tip.m_strLeft += BuildGemText(copy, gemLines);
    const int32_t kind = copy.m_nPriceType, amount = copy.m_nPrice;
    if (amount >= 1 && (kind == 0 || kind == 1)) {
        // Price kind 0 asks for currency code 2 and kind 1 for code 1. Without a callback the
        // amount stands alone.
        const std::string currency = ctx.currency ? ctx.currency(kind == 0 ? 2 : 1) : std::string();
        tip.m_strLeft += fmt::format("{}<font color='{}' size='12'>售价：{}{}</font>", kDivider,
                                     kind == 0 ? "#00ff00" : "#e6a000", amount, currency);
    }
    if (ctx.source) body += BuildSourceText(copy, ctx.now);
    if (const tagItemAttr* effect = copy.FindAttr(4872))
        tip.m_nIconEffect = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(effect->m_nValue2)));
    if (!tpl->m_strDesc.empty()) body += Backslashed(tpl->m_strDesc);
    if (!ctx.description.empty()) {
        // Built once: a later change of the setting does not reach it.
        static const std::string footer = std::string(kDivider) + ctx.description;
        body += footer;
    }
    tip.m_strTop = Backslashed(tpl->m_strTopDesc) + topSections;
    if (!body.empty()) {
        // Each ending is removed once and in this order: "a<br/>\n" ends as "a", but "a\n<br/>"
        // keeps its line feed.
        TrimEnd(body, "\\");
        TrimEnd(body, "\n");
        TrimEnd(body, "<br/>");
        // The form with a backslash covers a template text starting with "DividerLine/", whose
        // slash was turned above.
        if (!StartsWithNoCase(body, "DividerLine\\") && !StartsWithNoCase(body, "DividerLine<br/>") &&
            !StartsWithNoCase(body, "<br/>DividerLine"))
            tip.m_strDescription += kDivider;
        tip.m_strDescription += body;
    }
}
