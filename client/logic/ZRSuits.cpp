/*
 * Turns the suit XML into lookup tables and writes the suit part of an item tooltip from them.
 * Parse fills three linked tables: suits by id, suit ids by escaped piece name, and attribute
 * visibility by suit id. FindSuitsOfItem leads from a piece name to its suits, and
 * BuildSuitSection joins a suit's piece list, tier lines and description, leaving the attribute
 * wording to the caller's writer. Loading has two steps: ReadSuitsAside parses into tables of its
 * own, and the installer it returns replaces the shared ones, so a failed read leaves the suits in
 * use as they were.
 */
#include "logic/ZRSuits.h"

#include <memory>

#include <fmt/format.h>
#include <tinyxml2.h>

#include <algorithm>

#include "core/ZRColor.h"
#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "messages/ItemNameTables.h"

namespace {

// An index outside 0 to 255 falls back to entry 255, so -1 and 256 both give that colour instead
// of reaching the palette.
std::string PaletteText(int32_t index) {
    return ZRColor::PaletteToHex(index >= 0 && index <= 255 ? static_cast<uint32_t>(index) : 255u);
}

// The length test must come first: with a shorter text the subtraction would wrap around and
// compare would throw.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Works byte by byte, which leaves UTF-8 text intact because the bytes of a multibyte character
// never equal one of the three. Escape a text once only: a second pass would escape the ampersands
// of the first.
std::string EscapeXmlText(const char* text) {
    if (text == nullptr || *text == '\0') return "";
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        switch (*p) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += *p; break;
        }
    }
    return out;
}

std::string SuitJobName(int32_t job) {
    switch (job) {
        case 0: return "战士";
        case 1: return "法师";
        case 2: return "道士";
        case 99: return "无职业";
        default: return "";
    }
}

// The three tables are emptied together because the ids in m_pieces and m_visibility refer to
// m_suits. Pointers handed out by FindSuit and FindSuitsOfItem are dangling afterwards.
void SuitTables::Clear() {
    m_suits.clear();
    m_pieces.clear();
    m_visibility.clear();
}

bool SuitTables::Parse(const char* text, size_t size) {
    if (text == nullptr || size == 0) return false;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    // A document holding only a comment parses without error yet has no root. Clear comes after
    // this last refusal, which is why a bad document costs nothing.
    if (root == nullptr) return false;
    Clear();
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("Suit"); e != nullptr;
         e = e->NextSiblingElement("Suit")) {
        int32_t id = -1;
        // A suit without a readable id, or with a negative one, is skipped alone; the rest of the
        // document still loads.
        if (e->QueryIntAttribute("id", &id) != tinyxml2::XML_SUCCESS || id < 0) continue;
        SuitConfig suit;
        suit.m_nId = id;
        if (e->QueryBoolAttribute("isShow", &suit.m_bShown) != tinyxml2::XML_SUCCESS) suit.m_bShown = true;
        if (const char* name = e->Attribute("name"))
            suit.m_strName = name;
        else
            suit.m_strName = fmt::format("套装({})", id);
        // A missing or unreadable job becomes 99, so the suit fits every job.
        if (e->QueryIntAttribute("job", &suit.m_nJob) != tinyxml2::XML_SUCCESS) suit.m_nJob = 99;
        if (const char* desc = e->Attribute("desc")) suit.m_strDesc = desc;
        for (const tinyxml2::XMLElement* s = e->FirstChildElement("Slot"); s != nullptr;
             s = s->NextSiblingElement("Slot")) {
            SuitSlot slot;
            slot.m_nId = s->IntAttribute("id", 0);
            slot.m_strName = EscapeXmlText(s->Attribute("name"));
            // The key is the escaped name, because the parser has already decoded the entities. A
            // piece whose name contains an ampersand is therefore found only by its escaped form.
            // A nameless slot is not indexed but still counts in the suit's total.
            if (!slot.m_strName.empty()) m_pieces[slot.m_strName].insert(id);
            suit.m_slots.push_back(std::move(slot));
        }
        std::map<std::string, bool> visibility;
        for (const tinyxml2::XMLElement* a = e->FirstChildElement("Achieved"); a != nullptr;
             a = a->NextSiblingElement("Achieved")) {
            const int32_t count = a->IntAttribute("count", 0);
            // Elements with the same count share one tier: their attributes add up and the last
            // isShow decides. A missing count files the tier under 0, which any number of worn
            // pieces reaches.
            SuitTier& tier = suit.m_tiers[count];
            if (const char* shown = a->Attribute("isShow")) {
                bool value = false;
                // An isShow that is present but unreadable hides the tier, whereas a missing one
                // shows it.
                tier.m_bShown = tinyxml2::XMLUtil::ToBool(shown, &value) && value;
            } else {
                tier.m_bShown = true;
            }
            for (const tinyxml2::XMLElement* r = a->FirstChildElement("Attr"); r != nullptr;
                 r = r->NextSiblingElement("Attr")) {
                const char* type = r->Attribute("type");
                const int32_t code = GetEiatCodeWithSuffix(type != nullptr ? type : "");
                tagItemAttr attr;
                // The attribute keeps just the low 16 bits of the code, while the visibility key
                // below uses the full value. GetShownTierAttrs has to undo this for unknown types.
                attr.m_wType = static_cast<uint16_t>(code);  // an unknown type reads 27009
                attr.m_nValue1 = r->IntAttribute("value1", 0);
                attr.m_nValue2 = r->IntAttribute("value2", 0);
                int32_t show = 1;
                if (const char* shown = r->Attribute("isShow")) {
                    // Visibility is read as a number here: 0 hides, any other number shows, and
                    // text such as "true" fails to convert and hides the attribute.
                    if (!tinyxml2::XMLUtil::ToInt(shown, &show)) show = 0;
                }
                // The key joins count and code, for example "3_12" for code 12 in the three-piece
                // tier. Two attributes of one type in the same tier share a key, so the later one
                // decides for both.
                visibility[fmt::format("{}_{}", count, code)] = show != 0;
                tier.m_attrs.push_back(attr);
            }
        }
        m_visibility[id] = std::move(visibility);
        m_suits[id] = std::move(suit);
    }
    return true;
}

// The pointer leads into the table itself and holds until the next Clear, successful Parse or
// installation of new tables.
const SuitConfig* SuitTables::FindSuit(int32_t id) const {
    auto it = m_suits.find(id);
    return it != m_suits.end() ? &it->second : nullptr;
}

// Without showSingle, a suit with no tiers or with a lone tier for one piece is left out; tiers 1
// and 3 together keep it in. The pointers are writable and reach the shared configs, so a change
// such as setting m_byWorn is seen by every later reader.
std::vector<SuitConfig*> SuitTables::FindSuitsOfItem(const std::string& name, bool sorted, bool showSingle) {
    std::vector<SuitConfig*> out;
    auto entry = m_pieces.find(name);
    if (entry == m_pieces.end()) return out;
    for (int32_t id : entry->second) {
        auto it = m_suits.find(id);
        if (it == m_suits.end() || !it->second.m_bShown) continue;
        const SuitConfig& suit = it->second;
        const bool onlySingle = suit.m_tiers.size() == 1 && suit.m_tiers.begin()->first == 1;
        if (showSingle || (!suit.m_tiers.empty() && !onlySingle)) out.push_back(&it->second);
    }
    // Fewest tiers come first. Ties keep the order of the id set, which is hash order and not
    // ascending by id.
    if (sorted && out.size() >= 2)
        std::stable_sort(out.begin(), out.end(),
                         [](const SuitConfig* a, const SuitConfig* b) { return a->m_tiers.size() < b->m_tiers.size(); });
    return out;
}

// Hiding needs an explicit entry: a suit without a visibility map, or an attribute without a key,
// is shown.
std::vector<tagItemAttr> SuitTables::GetShownTierAttrs(const SuitTier& tier, int32_t suitId, int32_t count) const {
    auto map = m_visibility.find(suitId);
    if (map == m_visibility.end()) return tier.m_attrs;
    std::vector<tagItemAttr> out;
    for (const tagItemAttr& attr : tier.m_attrs) {
        // The key holds the code as it was resolved; an unknown type is stored
        // under its 16-bit reading as well as its resolved text.
        const int32_t code = attr.m_wType == 27009 ? kUnknownItemCode : attr.m_wType;
        auto it = map->second.find(fmt::format("{}_{}", count, code));
        if (it == map->second.end() || it->second) out.push_back(attr);
    }
    return out;
}

// Returns pointers into the global worn tables, not copies, so the list should be used before
// those tables change.
std::vector<const CGameItem*> GetWornItemList(int32_t owner) {
    std::vector<const CGameItem*> out;
    if (owner == 0 || owner == 1) {
        const CGameItem* slots = owner == 0 ? g_EquipItems : g_EquipItemsSecond;
        for (int i = 0; i < kEquipSlotCount; ++i)
            if (slots[i].IsValid()) out.push_back(&slots[i]);
    } else if (owner == 2) {
        for (const auto& [slot, item] : g_ViewedEquipMap) {
            (void)slot;
            if (item.IsValid()) out.push_back(&item);
        }
    }
    return out;
}

// Installing new suits assigns into this one object, so a reference to it stays usable across a
// reload while pointers to its suits do not.
SuitTables& GetSuitTables() {
    static SuitTables tables;
    return tables;
}

std::string LayoutAttrRows(const std::string& text, int32_t perRow) {
    // No row length: one attribute a row.
    const int64_t k = perRow == 0 ? 1 : (perRow < 0 ? -static_cast<int64_t>(perRow) : perRow);
    std::string out;
    const std::string br = "<br/>";
    size_t from = 0;
    int64_t i = 0;
    while (from <= text.size()) {
        size_t at = text.find(br, from);
        if (at == std::string::npos) at = text.size();
        // Empty pieces, as between two breaks in a row, are dropped and don't count towards the
        // row.
        if (at > from) {
            const std::string piece = text.substr(from, at - from);
            ++i;
            if (i % k == 0) {
                out += piece;
                out += br;
            } else {
                // Each line is expected to end in the seven-byte closing font tag, which is cut
                // off and put back after the tabs so that they fall inside the font. With two per
                // row, lines A, B, C give A, tabs, B, break, C, tabs; the last row stays without a
                // break, which BuildSuitTierLines adds.
                const std::string head = piece.size() >= 7 ? piece.substr(0, piece.size() - 7) : std::string();
                out += fmt::format("{}\t\t{}", head, "</font>");
            }
        }
        if (at == text.size()) break;
        from = at + br.size();
    }
    return out;
}

// An empty result means the suit is not to be shown, and BuildSuitSection stops on it. The worn
// number in the title comes from the caller, while each piece's colour depends on its own
// m_byWorn, so the two must be kept in step.
std::string BuildSuitSlotLines(const SuitConfig& suit, uint32_t wornCount, int32_t job, const SuitLook& look) {
    if (!look.showSingle && suit.m_slots.size() == 1) return "";
    std::string out = fmt::format("<font color='{}'>[{}({}/{})]</font>{}", PaletteText(look.descColor), suit.m_strName,
                                  wornCount, suit.m_slots.size(), "<br/>");
    const bool jobFits = suit.m_nJob == 99 || suit.m_nJob == job;
    for (const SuitSlot& slot : suit.m_slots) {
        const int32_t colour = (slot.m_byWorn != 0 && jobFits) ? look.activatedColor : look.notActivatedColor;
        out += fmt::format("<font color='{}'>{}</font>{}", PaletteText(colour), slot.m_strName, "<br/>");
    }
    return out;
}

std::string BuildSuitTierLines(const SuitConfig& suit, uint32_t wornCount, int32_t job, const SuitLook& look,
                               const SuitTables& tables, const ItemTipTables& tipTables,
                               const SuitAttrLineWriter& writeLines) {
    const AttrTipClass* cls6 = tipTables.FindClass(6);
    // Without class 6 in the tip tables, active attributes fall back to plain green.
    const std::string activeColour = cls6 != nullptr ? ZRColor::PaletteToHex(cls6->m_byColorSub) : "#00ff00";
    const bool jobFits = suit.m_nJob == 99 || suit.m_nJob == job;
    std::string out;
    for (const auto& [count, tier] : suit.m_tiers) {
        if (!tier.m_bShown) continue;
        if (count == 1 && !look.showSingle) continue;
        // The sign test comes before the cast, where -1 would turn into 4294967295. With three
        // pieces worn and a fitting job, tiers 2 and 3 are active and tier 5 is not.
        const bool active = count >= 0 && wornCount >= static_cast<uint32_t>(count) && jobFits;
        const std::string jobName = (look.showJob && suit.m_nJob != 99) ? SuitJobName(suit.m_nJob) : std::string();
        out += fmt::format("<font color='{}'>[{}件激活]{}</font>{}", PaletteText(look.descColor), count, jobName,
                           "<br/>");
        const std::vector<tagItemAttr> shown = tables.GetShownTierAttrs(tier, suit.m_nId, count);
        std::string lines =
            writeLines ? writeLines(shown, active ? activeColour : PaletteText(look.notActivatedColor)) : "";
        if (lines.empty()) continue;
        lines = LayoutAttrRows(lines, look.rowNum);
        if (!EndsWith(lines, "<br/>")) lines += "<br/>";
        out += lines;
    }
    return out;
}

std::string BuildSuitSection(const SuitConfig& suit, uint32_t wornCount, int32_t job, const SuitLook& look,
                             const SuitTables& tables, const ItemTipTables& tipTables,
                             const SuitAttrLineWriter& writeLines) {
    std::string out = BuildSuitSlotLines(suit, wornCount, job, look);
    if (out.empty()) return out;
    if (look.attr) out += BuildSuitTierLines(suit, wornCount, job, look, tables, tipTables, writeLines);
    if (look.showDesc && !suit.m_strDesc.empty()) {
        // A copy is edited because the suit belongs to the shared tables.
        std::string desc = suit.m_strDesc;
        std::replace(desc.begin(), desc.end(), '/', '\\');
        out += desc;
        if (!EndsWith(desc, "<br/>")) out += "<br/>";
    }
    return out;
}

// ---- the item service's suit loader --------------------------------------------

bool ZRItem::LoadSuits() { return ReadSuitsAside().Install(); }

// Reads and converts without touching the live suits; the returned callable does the switch. On
// failure the callable merely clears m_bSuitsLoaded. It captures the service pointer, so the
// service must still exist when it runs.
StagedTable ZRItem::ReadSuitsAside() const {
    ZRItem* self = const_cast<ZRItem*>(this);
    NotifySceneFileLoad(SuitTables::kFile, 0.0f);
    const cocos2d::Data data = ZRFile::LoadZrcData(SuitTables::kFile, true);
    auto notLoaded = [self] { self->m_bSuitsLoaded = false; };
    if (data.isNull() || data.getSize() <= 0) return {false, notLoaded};
    auto tables = std::make_shared<SuitTables>();
    if (!tables->Parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize())))
        return {false, notLoaded};
    // The active-suit search of automatic play reads the same suits.
    auto suits = std::make_shared<std::vector<ItemSuit>>();
    // Suits arrive in hash order, including those with isShow off, and piece names stay in their
    // escaped form.
    for (const auto& [id, config] : tables->Suits()) {
        (void)id;
        ItemSuit suit;
        for (const SuitSlot& slot : config.m_slots) suit.m_pieces.push_back(slot.m_strName);
        for (const auto& [count, tier] : config.m_tiers) suit.m_tiers.push_back({count, tier.m_attrs});
        suits->push_back(std::move(suit));
    }
    NotifySceneFileLoad(SuitTables::kFile, 1.0f);
    // The shared pointers keep both results alive until installation. Their contents are moved
    // out, so the callable is good for one run; both tables change in the same call and the flag
    // is raised last.
    return {true, [self, tables, suits] {
                GetSuitTables() = std::move(*tables);
                self->SetSuits(std::move(*suits));
                self->m_bSuitsLoaded = true;
            }};
}
