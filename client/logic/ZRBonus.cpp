/*
 * Holds the unspent bonus points and the points pending per attribute, and moves points between
 * the two. AllotPoints and TakeBackPoints reach the pending table, m_records[2], through
 * KindIndex, while SetFromServer replaces the points and server tables and empties the pending
 * one. GetInstance returns the object constructed last, without owning it.
 */
#include "logic/ZRBonus.h"

namespace {
ZRBonus* g_bonusInstance = nullptr;

// 32-bit sums wrap as the wire's counts do, without signed overflow.
int32_t BonusWrapAdd(int32_t a, int64_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(static_cast<uint64_t>(b)));
}
int64_t BonusWrapAdd64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
}  // namespace

ZRBonus::ZRBonus() : ZRService(nullptr) { g_bonusInstance = this; }

ZRBonus::~ZRBonus() {
    // A newer object may have taken over the pointer; destroying an older one must not clear it.
    if (g_bonusInstance == this) g_bonusInstance = nullptr;
}

ZRBonus* ZRBonus::GetInstance() { return g_bonusInstance; }

int32_t ZRBonus::KindIndex(int32_t kind) {
    static const int32_t kIndexes[9] = {2, 3, 4, 0, 1, 5, 6, 7, 8};
    return kind >= 0 && kind <= 8 ? kIndexes[kind] : -1;
}

bool ZRBonus::AllotPoints(int32_t kind, int32_t n) {
    if (m_nPoints <= 0) return false;
    const int32_t index = KindIndex(kind);
    if (index < 0) return false;
    int64_t& pending = m_records[2].m_anValues[static_cast<size_t>(index)];
    // With 3 points left and 5 asked, 3 become pending and none remain.
    if (n > m_nPoints) {
        pending = BonusWrapAdd64(pending, m_nPoints);
        m_nPoints = 0;
        return true;
    }
    m_nPoints = BonusWrapAdd(m_nPoints, -static_cast<int64_t>(n));
    pending = BonusWrapAdd64(pending, n);
    return true;
}

bool ZRBonus::TakeBackPoints(int32_t kind, int32_t n) {
    const int32_t index = KindIndex(kind);
    if (index < 0) return false;
    int64_t& pending = m_records[2].m_anValues[static_cast<size_t>(index)];
    // With 4 pending and 10 asked, the other branch gives back just 4.
    if (pending >= n) {
        pending = BonusWrapAdd64(pending, -static_cast<int64_t>(n));
        m_nPoints = BonusWrapAdd(m_nPoints, n);
    } else {
        m_nPoints = BonusWrapAdd(m_nPoints, pending);
        pending = 0;
    }
    return true;
}

void ZRBonus::SetFromServer(const CMSG_MS_ADJUST_BONUS& adjust) {
    m_nPoints = adjust.m_nPoints;
    m_records[0] = adjust.m_divisors;
    m_records[1] = adjust.m_second;
    m_records[2] = BonusTable{};
}
