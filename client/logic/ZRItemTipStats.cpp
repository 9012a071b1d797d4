/*
 * Turns an item's attribute lists into the stat blocks of its tooltip. The bonus subtraction edits
 * the item passed in, so it has to run before the main stats are built if they are to show the
 * reduced values. The main stats merge the item's own list with the bonus list and sort the
 * result, while the extended groups also write the star level and the refine suffix into the tip
 * data. The equipment-defined block depends on a process-wide list of server names and falls back
 * to the tip table when no record can be named.
 */
#include "logic/ZRItemTipStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "core/ZRColor.h"
#include "core/ZRText.h"
#include "logic/ItemTipData.h"
#include "logic/ZRAttrLines.h"
#include "logic/ZRItemTipTables.h"
#include "logic/ZRSuits.h"
#include "messages/ItemNameTables.h"

namespace {

constexpr int32_t kCritRatePer = 800;

// One merged stat line. The key is compared before the code when sorting, and a null bonus means
// that no extra is shown. The pointer refers into the item's bonus list, so it must not be used
// after the call that set it.
struct StatEntry {
    uint8_t key = 0;
    const tagItemAttr* bonus = nullptr;
    tagItemAttr attr;
};

// The list is created on first use and shared by the setter, the getter and the equipment-defined
// block. Its texts are already UTF-8.
std::vector<std::string>& ExtraNames() {
    static std::vector<std::string> names;
    return names;
}

// Keeps the low 32 bits and reads them as signed: 0x100000005 becomes 5, and 0xFFFFFFFF becomes
// -1.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

std::string Palette(int64_t index) {
    return ZRColor::PaletteToHex(index >= 0 && index <= 255 ? static_cast<uint32_t>(index) : 255u);
}

// AC and MAC sort just before DC, MC and SC.
int64_t SortCode(int32_t code) {
    // The factor 4 leaves gaps between neighbouring codes. 768 maps to 3072, so 771 at 3070 and
    // 772 at 3071 land before it but still after 767 at 3068.
    if (code == 771) return int64_t{768} * 4 - 2;
    if (code == 772) return int64_t{768} * 4 - 1;
    return int64_t{code} * 4;
}

}  // namespace

// Replaces the whole list. An empty name keeps its place, because records refer to names by
// position.
void SetExtraAttrNames(const std::vector<std::string>& names) {
    std::vector<std::string>& out = ExtraNames();
    out.clear();
    out.reserve(names.size());
    for (const std::string& n : names) out.push_back(GbkToUtf8(n));
}

const std::vector<std::string>& GetExtraAttrNames() { return ExtraNames(); }

// Works on the bonus list only. Codes 835, 836 and 837 each occur in two pairs, so both amounts
// come off in turn: 30 less 5 and then less 4 leaves 21. The bonus entries themselves stay in the
// list.
void SubtractBonusAttrs(CGameItem& copy) {
    static constexpr std::pair<int32_t, int32_t> kPairs[] = {{6411, 838}, {6412, 839}, {6413, 812}, {6414, 811},
                                                             {6415, 808}, {6416, 835}, {6417, 836}, {6418, 837},
                                                             {6419, 835}, {6420, 836}, {6421, 837}};
    std::vector<tagItemAttr>& list = copy.m_data.m_vecAddAttr;
    const auto find = [&list](int32_t code) {
        return std::find_if(list.begin(), list.end(), [code](const tagItemAttr& a) { return a.m_wType == code; });
    };
    for (const auto& [bonusCode, baseCode] : kPairs) {
        // Both are searched again for each pair, since a removal in an earlier round may have made
        // old iterators invalid. A base already removed is simply not found by its second pair.
        const auto bonus = find(bonusCode);
        const auto base = find(baseCode);
        if (bonus == list.end() || base == list.end()) continue;
        // The unsigned detour makes an overflow wrap instead of being undefined behaviour.
        const int64_t rest = static_cast<int64_t>(static_cast<uint64_t>(base->m_nValue1) -
                                                  static_cast<uint64_t>(bonus->m_nValue1));
        if (rest > 0)
            base->m_nValue1 = rest;
        else
            copy.RemoveAddAttr(baseCode);
    }
}

std::string BuildMainStatText(const CGameItem& copy, bool showItemValue, const AttrLineEnv& env) {
    // One list reused by every call.
    static std::vector<StatEntry> entries;
    entries.clear();
    entries.reserve(copy.m_data.m_vecAttr.size());
    for (const tagItemAttr& a : copy.m_data.m_vecAttr) {
        if (a.m_wType == 16) continue;
        // Key 100 puts code 800 behind all entries with key 0, whatever their codes.
        entries.push_back({static_cast<uint8_t>(a.m_wType == kCritRatePer ? 100 : 0), nullptr, a});
    }
    for (const tagItemAttr& b : copy.m_data.m_vecAddAttr) {
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&b](const StatEntry& e) { return e.attr.m_wType == b.m_wType; });
        // The sum goes into the entry's own copy of the attribute, so the item is not changed. The
        // bonus pointer keeps the unsummed amount: 10 with a bonus of 5 can be shown as 15 and 5.
        if (it != entries.end()) {
            it->attr.m_nValue1 = static_cast<int64_t>(static_cast<uint64_t>(it->attr.m_nValue1) + static_cast<uint64_t>(b.m_nValue1));
            it->attr.m_nValue2 = static_cast<int64_t>(static_cast<uint64_t>(it->attr.m_nValue2) + static_cast<uint64_t>(b.m_nValue2));
            if (showItemValue) it->bonus = &b;
        } else {
            // A code found only in the bonus list becomes its own extra, but only up to 6400;
            // higher codes show just the value.
            entries.push_back({static_cast<uint8_t>(b.m_wType == kCritRatePer ? 100 : 0),
                               showItemValue && b.m_wType <= 6400 ? &b : nullptr, b});
        }
    }
    // Stable, so entries with equal key and code keep the order in which they were added.
    std::stable_sort(entries.begin(), entries.end(), [](const StatEntry& x, const StatEntry& y) {
        if (x.key != y.key) return x.key < y.key;
        return SortCode(x.attr.m_wType) < SortCode(y.attr.m_wType);
    });
    std::string out;
    for (const StatEntry& e : entries) out += BuildAttrLine(e.attr, e.bonus, std::string(), env);
    return out;
}

std::string BuildStrengthenText(const CGameItem& copy) {
    int64_t first = 0, second = 0;
    if (!copy.FindAddAttr(5122, first, second) || first <= 0 || second <= 0) return std::string();
    const char* text = GetEiatText(5122);
    return fmt::format("{}:{}/{}", text != nullptr ? text : "", first, second);
}

std::string BuildExtAttrGroups(const CGameItem& copy, ItemTipData& tip, const std::vector<std::string>& titles,
                               ItemTipTables& tables, const AttrLineEnv& env) {
    AttrTipClass made;
    made.m_byShowPos = 1;
    made.m_nShowSequence = 0;
    made.m_byColor = 146;
    made.m_byColorSub = 255;
    // Class 10 is added to the tables with these defaults if missing; an existing one keeps its
    // own colour.
    const std::string colour = ZRColor::PaletteToHex(tables.FindOrAddClass(10, made).m_byColor);
    std::string out;
    int32_t emitted = 0;
    // Group and title share an index, so groups beyond the number of titles are left out, and
    // never more than four are read.
    for (size_t i = 0; i < 4 && i < titles.size(); ++i) {
        const std::vector<tagItemAttr>& group = copy.m_data.m_vecExtAttr[i];
        if (group.empty()) continue;
        const std::string text = BuildAttrGroupText(group, env);
        // Skipping here comes before the level is read, so a group without text changes neither
        // the star level nor the name.
        if (text.empty()) continue;
        int32_t level = 0;
        // The level code depends on the group's index: 5392 for the first, 5393 for the second.
        // Its position within the group does not matter.
        for (const tagItemAttr& a : group)
            if (a.m_wType == 5392 + static_cast<int32_t>(i)) {
                level = Low32(a.m_nValue1);
                break;
            }
        const std::string& title = titles[i];
        std::string titleLine;
        // A star title hands its level to the tip and not to the heading, so the heading stays
        // plain even at level 5.
        if (title.find("升星") != std::string::npos) {
            tip.m_nStarLevel = level;
            titleLine = fmt::format("<font color='{}'>[{}]</font><br/>", colour, title);
        } else if (level != 0) {
            titleLine = fmt::format("<font color='{}'>[{} + {}]</font><br/>", colour, title, level);
        } else {
            titleLine = fmt::format("<font color='{}'>[{}]</font><br/>", colour, title);
        }
        if (title.find("精炼") != std::string::npos) {
            // The refine value is the second value of the group's first attribute, so the order
            // within the group matters here.
            const int32_t t = Low32(group.front().m_nValue2);
            if (t > 0) {
                int32_t mode = 0;
                uint32_t value = copy.GetNameColor(mode);
                std::string hex;
                // Mode 0 means a palette index; any other mode means a packed RGB value, written
                // as two hex digits per channel with the bits above the lowest 24 dropped.
                if (mode == 0) {
                    hex = ZRColor::PaletteToHex(value <= 255 ? value : 255u);
                } else {
                    hex = fmt::format("#{:02x}{:02x}{:02x}", (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
                }
                tip.m_strName = fmt::format("{}<font color='{}' size='14'> +{}</font>", tip.m_strName, hex, t);
            }
        }
        out += titleLine;
        out += text;
        ++emitted;
        // A divider separates this group from the next.
        if (static_cast<size_t>(emitted) < group.size()) out += "DividerLine<br/>";
    }
    return out;
}

std::string BuildEquipDefinedAttrs(const CGameItem& copy, const AttrLineEnv& env) {
    const tagItemData& d = copy.m_data;
    if (d.m_vecAttrEx.empty()) return std::string();
    std::string out;
    if (!d.m_strAux.empty())
        out = fmt::format("<font color='{}'>{}</font><br/>", Palette(d.m_nAux),
                          EscapeXmlText(GbkToUtf8(d.m_strAux).c_str()));
    // The ordered map puts groups out by ascending number, while records inside a group keep their
    // list order. The pointers refer into the item, which must not change meanwhile.
    std::map<int32_t, std::vector<const tagItemAttrEx*>> groups;
    for (const tagItemAttrEx& r : d.m_vecAttrEx) groups[r.m_anExt[1]].push_back(&r);
    // The position in either array plus 1 is the number of the server name, so reordering an array
    // would assign different names. 771 and 838 both lead to name 1, the latter with a percent
    // sign.
    static constexpr int32_t kPlain[] = {771, 772, 768, 769, 770, 791, 792};
    static constexpr int32_t kPercent[] = {838, 839, 835, 836, 837, 808, 809};
    const std::vector<std::string>& names = ExtraNames();
    bool any = false;
    for (const auto& [group, records] : groups) {
        std::string line;
        for (const tagItemAttrEx* r : records) {
            const int32_t m = r->m_attr.m_wType;
            int32_t o = 0;
            bool percent = false;
            // The higher range has to be tested first, because its codes also pass the 6912 test.
            // 6914 gives plain name 2, 7177 gives percent name 9.
            if (m >= 7168) {
                o = m - 7168;
                percent = true;
            } else if (m >= 6912) {
                o = m - 6912;
            } else if (auto p = std::find(std::begin(kPlain), std::end(kPlain), m); p != std::end(kPlain)) {
                o = static_cast<int32_t>(p - std::begin(kPlain)) + 1;
            } else if (auto q = std::find(std::begin(kPercent), std::end(kPercent), m); q != std::end(kPercent)) {
                o = static_cast<int32_t>(q - std::begin(kPercent)) + 1;
                percent = true;
            }
            // The number stays 0 for codes that match nothing, and such records are skipped, as
            // are numbers past the end of the list and empty names.
            if (o < 1 || static_cast<size_t>(o) > names.size() || names[static_cast<size_t>(o - 1)].empty()) continue;
            line += fmt::format("<font color='{}'>{}{}{}</font>`", Palette(r->m_anExt[0]),
                                names[static_cast<size_t>(o - 1)], r->m_attr.m_nValue1, percent ? "%" : "");
        }
        if (!line.empty()) {
            // Removes the backquote after the last record; it belongs only between columns.
            line.pop_back();
            out += line + "<br/>";
            any = true;
        }
    }
    // One named record is enough to end here, and records without a name are then left out. The
    // second pass below runs only when no name applied at all.
    if (any) return out;
    for (const auto& [group, records] : groups) {
        std::string line;
        for (const tagItemAttrEx* r : records) {
            // The record's palette colour is handed along, so each piece keeps its own colour
            // within the joined line.
            std::string piece = BuildAttrLine(r->m_attr, nullptr, Palette(r->m_anExt[0]), env);
            if (piece.empty()) continue;
            // A line ends in "</font>", with or without a line break: the
            // break gives way to the blank column.
            if (piece.ends_with("<br/>")) piece.resize(piece.size() - 5);
            line += piece + "`";
        }
        if (!line.empty()) {
            line.pop_back();
            out += line + "<br/>";
        }
    }
    return out;
}
