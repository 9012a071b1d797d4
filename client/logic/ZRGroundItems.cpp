// Items lying on the ground near the player: arrival, filter, rare-drop line
// and pruning.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/ZRColor.h"
#include "engine/CCLabel.h"
#include "logic/ItemHost.h"
#include "logic/ZRItem.h"
#include "messages/MsgItem.h"
#include "os/TextCodec.h"
#include "settings/ZRSettings.h"

namespace {

// GB18030 from the server to UTF-8; each invalid byte becomes U+FFFD.
std::string ServerText(const std::string& gbk) {
    // The text goes through UTF-16 because the two codec calls used here meet there: GB18030 is
    // decoded into it and UTF-8 is written from it.
    std::u16string wide;
    textcodec::GbkToUtf16(gbk, wide, false);
    return textcodec::Utf16ToUtf8Lenient(wide);
}

// The count after the "\": its first character skipped, then a decimal number
// (sign and digits) that saturates at the 32-bit bounds.
int32_t ParseCount(const std::string& text) {
    size_t i = 0;
    // Skip one whole UTF-8 character.
    if (i < text.size()) {
        char32_t cp = 0;
        size_t len = 1;
        // Only the length is used, not the decoded character. In "x1000" parsing starts at index
        // 1; after a three-byte character it starts at index 3. The lower bound of 1 on the next
        // line makes sure something is skipped whatever length comes back.
        textcodec::DecodeUtf8(text, 0, cp, len);
        i = std::max<size_t>(len, 1);
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Testing after each digit keeps the 64-bit value far from overflow. For
        // "99999999999999999999" the tenth digit gives 9999999999, which is clamped to 2147483647,
        // and the remaining digits are not read.
        if (value > std::numeric_limits<int32_t>::max()) {
            value = std::numeric_limits<int32_t>::max();
            break;
        }
    }
    const int64_t v = negative ? -value : value;
    // A count is at least 1: "x0", "x-5" and a text without digits all end here as 1.
    return v > 0 ? static_cast<int32_t>(v) : 1;
}

// Takes bits 16-23, 8-15 and 0-7 of the palette entry in that order, so 0x00112233 gives 0x11,
// 0x22, 0x33. The top byte is dropped and the fourth component is fixed at 255. Since the index
// can be any byte, the palette needs 256 entries.
ItemColour PaletteColour(uint8_t index) {
    const uint32_t c = ZRColorPalette[index];
    return ItemColour{static_cast<uint8_t>((c >> 16) & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
                      static_cast<uint8_t>(c & 0xFF), 255};
}

}  // namespace

// Returns every field to its default except the label, which would otherwise be lost without going
// back to the host.
void GroundItem::Reset() {
    cocos2d::Label* label = m_pLabel;
    *this = GroundItem();
    m_pLabel = label;
}

// Maps an offset to one of eight arrows, with positive dy meaning up. The limits are the tangents
// of 10 and 80 degrees, so an axis arrow covers 10 degrees on each side of its axis and a diagonal
// the 70 degrees between.
std::string DirectionArrow(double dx, double dy) {
    // Handled first because the slope below divides by dx.
    if (std::fabs(dx) < 1e-8) {
        if (dy > 0) return "↑";
        if (dy < 0) return "↓";
        return "·";
    }
    const double s = dy / dx;
    // Opposite directions share a slope, so the sign of dx picks between them: (10,10) and
    // (-10,-10) both give 1, the first up-right and the second down-left.
    if (s > 0.17632698 && s < 5.671282) return dx > 0 ? "↗" : "↙";
    if (s > -0.17632698 && s < 0.17632698) return dx > 0 ? "→" : "←";
    if (s > -5.67128183 && s < -0.17632697) return dx > 0 ? "↘" : "↖";
    // Steep slopes end here, such as 10 for (1,10), and the sign of dy decides.
    return dy > 0 ? "↑" : "↓";
}

// Takes a record from the pool or creates one, and puts it in the live list before the caller has
// filled it in. Returns null when the bound is reached.
GroundItem* ZRItem::AllocGroundItem() {
    GroundItem* entry = nullptr;
    if (!m_freeGroundItems.empty()) {
        entry = m_freeGroundItems.back();
        m_freeGroundItems.pop_back();
    } else {
        // A record is either live or pooled, so with an empty pool the live count equals the
        // number of records. Checking only on this path therefore bounds both.
        if (m_groundItems.size() + 1 > kMaxGroundItems) return nullptr;
        // The list owns each record through a unique_ptr, so the raw pointers in the live list and
        // the pool stay valid when the store reallocates.
        m_groundStore.push_back(std::make_unique<GroundItem>());
        entry = m_groundStore.back().get();
    }
    entry->Reset();
    ItemHost& host = GetItemHost();
    if (entry->m_pLabel == nullptr) entry->m_pLabel = host.AcquireTextLabel();
    if (entry->m_pLabel != nullptr) {
        entry->m_pLabel->setAlignment(cocos2d::TextHAlignment::CENTER);
        entry->m_pLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    }
    m_groundItems.push_back(entry);
    return entry;
}

// Fills the entry for the message's id. A repeated id updates the existing record in place, so the
// live list gets no duplicate; a new id is dropped when the list is full.
void ZRItem::OnItemShow(const CMSG_MS_ITEMSHOW& m, uint32_t arrival) {
    GroundItem* entry = FindGroundItem(m.m_nId);
    if (entry == nullptr) entry = AllocGroundItem();
    if (entry == nullptr) return;
    entry->m_nId = m.m_nId;
    entry->m_nX = static_cast<uint16_t>(m.m_nValue1);
    entry->m_nY = static_cast<uint16_t>(m.m_nValue2);
    entry->m_nImage = m.m_nValue3;
    entry->m_nValueE = m.m_nValue7;
    entry->m_nEffect = static_cast<int32_t>(m.m_dwValue4);
    const ZRSettings* settings = Settings();
    // The effect from the settings is only a fallback: the first flag must be set and the message
    // must carry no effect of its own.
    if (m.m_byFlag1 != 0 && m.m_dwValue4 == 0 && settings != nullptr)
        entry->m_nEffect = settings->m_setupJson.effect.dropitem_jipin_effect;
    entry->m_nEffect2 = static_cast<int32_t>(m.m_dwValue5);
    // Names are shown as text: converted first, so a GB18030 trail byte can
    // never pass for the "\" separator.
    const std::string text = ServerText(m.m_strName);
    const size_t split = text.find('\\');
    if (split == std::string::npos) {
        entry->m_strName = text;
        entry->m_byHasCount = 0;
        entry->m_nCount = 1;
    } else {
        entry->m_strName = text.substr(0, split);
        entry->m_byHasCount = 1;
        entry->m_nCount = ParseCount(text.substr(split + 1));
    }
    // Only the low byte counts, so 256 is treated like 0 and becomes 147.
    const uint8_t c = static_cast<uint8_t>(m.m_dwValue6);
    entry->m_byDefaultColour = c == 0 || c == 255 ? 147 : c;
    entry->m_byNameColour = entry->m_byDefaultColour;
    entry->m_byTopQuality = m.m_byFlag1;
    // Added in 64 bits so that a late arrival time cannot wrap. PruneGroundItems compares this
    // with its own time, so both must come from the same clock.
    entry->m_nExpiry = static_cast<int64_t>(arrival) + static_cast<int64_t>(m.m_nValue8);
    entry->m_byValueI = m.m_byFlag2;
    entry->m_wK = static_cast<uint16_t>(m.m_nValue10);
    entry->m_nJLow = static_cast<int32_t>(static_cast<uint32_t>(m.m_nId2));
    entry->m_nJHigh = static_cast<int32_t>(static_cast<uint32_t>(m.m_nId2 >> 32));
    entry->m_nH = static_cast<int32_t>(m.m_dwValue9);
    entry->m_nLLow = static_cast<int32_t>(static_cast<uint32_t>(m.m_nId3));
    entry->m_nLHigh = static_cast<int32_t>(static_cast<uint32_t>(m.m_nId3 >> 32));
    entry->m_nM = m.m_nValue11;
    // Set on every message because ApplyItemFilter changes nothing when no row matches; an updated
    // entry would otherwise keep the flags of its former name.
    entry->m_byShowName = 1;
    entry->m_byRareTips = 0;
    entry->m_byAutoPick = 1;
    ApplyItemFilter(*entry);
    AnnounceRareDrop(*entry);
}

// Compares the name without its count runs and stops at the first matching row in table order. It
// needs the name and the default colour to be set already.
void ZRItem::ApplyItemFilter(GroundItem& entry) const {
    const std::string name = StripItemCount(entry.m_strName);
    for (const auto& [id, filter] : m_itemFilterTable) {
        if (filter.name != name) continue;
        entry.m_byShowName = filter.showName ? 1 : 0;
        entry.m_byRareTips = filter.rareTips ? 1 : 0;
        entry.m_byAutoPick = filter.autoPick ? 1 : 0;
        // A row's colour counts only together with its rare flag; otherwise the name returns to
        // the default colour.
        entry.m_byNameColour = filter.rareTips ? filter.colour : entry.m_byDefaultColour;
        return;
    }
}

void ZRItem::ApplyItemFilterToAll() {
    for (GroundItem* entry : m_groundItems) ApplyItemFilter(*entry);
}

// Depends on the host's own name list and the full item name, not on the filter's rare flag. Each
// shown message announces again, even for an id that is already live.
void ZRItem::AnnounceRareDrop(const GroundItem& entry) const {
    ItemHost& host = GetItemHost();
    if (!host.HasMainModule() || !host.IsAuxiliaryTipName(entry.m_strName)) return;
    int32_t px = 0, py = 0;
    host.GetPlayerCell(px, py);
    const double dx = static_cast<double>(entry.m_nX) - px;
    // Map y grows downwards, so the subtraction is turned round to make up positive. Player
    // (100,100) and item (110,90) give (10,10), the up-right arrow.
    const double dy = static_cast<double>(py) - entry.m_nY;
    const ZRSettings* settings = Settings();
    const std::string pattern =
        settings != nullptr ? settings->m_setupJson.ui_main.tips_format_item : "[提示]：发现{0}(坐标{1},{2}，方向{3})";
    const std::string line = FormatSettingPattern(pattern, entry.m_strName, entry.m_nX, entry.m_nY, DirectionArrow(dx, dy));
    const uint8_t fore = settings != nullptr ? settings->m_setupJson.ui_main.tips_item_font_color : 255;
    const uint8_t back = settings != nullptr ? settings->m_setupJson.ui_main.tips_item_bg_color : 241;
    host.AddChatMessage(line, PaletteColour(fore), PaletteColour(back));
}

// Gives the label back and pools the record, but leaves the live list alone: the caller must take
// the entry out of it, or the record would be both live and free.
void ZRItem::RetireGroundItem(GroundItem* entry) {
    if (entry->m_pLabel != nullptr) {
        entry->m_pLabel->removeFromParentAndCleanup(false);
        GetItemHost().ReleaseTextLabel(entry->m_pLabel);
        entry->m_pLabel = nullptr;
    }
    entry->m_strName.clear();
    m_freeGroundItems.push_back(entry);
}

void ZRItem::PruneGroundItems(uint32_t now) {
    int32_t px = 0, py = 0;
    GetItemHost().GetPlayerCell(px, py);
    // The predicate also retires the entry. That works because remove_if tests each element
    // exactly once, and the entries that stay keep their order.
    auto keep = std::remove_if(m_groundItems.begin(), m_groundItems.end(), [&](GroundItem* e) {
        // The range is a square of 45 cells each way, edge included. An item whose expiry equals
        // the current time stays. The 64-bit difference cannot overflow for any player position.
        const bool stays = std::abs(static_cast<int64_t>(e->m_nX) - px) <= 45 &&
                           std::abs(static_cast<int64_t>(e->m_nY) - py) <= 45 &&
                           e->m_nExpiry >= static_cast<int64_t>(now);
        if (!stays) RetireGroundItem(e);
        return !stays;
    });
    m_groundItems.erase(keep, m_groundItems.end());
}

GroundItem* ZRItem::FindGroundItem(uint64_t id) {
    for (GroundItem* e : m_groundItems) {
        if (e->m_nId == id) return e;
    }
    return nullptr;
}

// When several items share a cell, the one earliest in the live list is returned.
GroundItem* ZRItem::GetDropItemByMapXY(int32_t x, int32_t y) {
    for (GroundItem* e : m_groundItems) {
        if (e->m_nX == x && e->m_nY == y) return e;
    }
    return nullptr;
}

bool ZRItem::RemoveGroundItem(uint64_t id) {
    auto it = std::find_if(m_groundItems.begin(), m_groundItems.end(), [&](GroundItem* e) { return e->m_nId == id; });
    if (it == m_groundItems.end()) return false;
    RetireGroundItem(*it);
    m_groundItems.erase(it);
    return true;
}

// Records go to the pool and are not freed; appClearResource does that.
void ZRItem::ClearGroundItems() {
    for (GroundItem* e : m_groundItems) RetireGroundItem(e);
    m_groundItems.clear();
}

bool ZRItem::appDidFinishLaunch() {
    if (m_freeGroundItems.capacity() < kGroundFreeReserve) m_freeGroundItems.reserve(kGroundFreeReserve);
    return ZRService::appDidFinishLaunch();
}

void ZRItem::appWillTerminate() {
    ZRService::appWillTerminate();
    ClearGroundItems();
}

void ZRItem::appClearResource(uint32_t timeMs, bool full) {
    const size_t keep = full ? 0 : kGroundPoolKeep;
    if (m_freeGroundItems.size() > keep) {
        // The addresses past the kept front part are collected first, then dropped from the pool,
        // and only then are the records destroyed, so the pool never points to a freed record.
        // Live records are not in the set and survive.
        const std::unordered_set<const GroundItem*> freed(m_freeGroundItems.begin() + std::ptrdiff_t(keep),
                                                          m_freeGroundItems.end());
        m_freeGroundItems.resize(keep);
        std::erase_if(m_groundStore, [&](const std::unique_ptr<GroundItem>& record) {
            return freed.count(record.get()) != 0;
        });
    }
    ZRService::appClearResource(timeMs, full);
}
