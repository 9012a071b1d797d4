/*
 * Moves event records between a live list and a free list. Each Tick advances the two shared
 * clocks, hands the live records to the host, then looks for one distant record to retire. Records
 * return to the heap only in a purge or in the destructor. Whoever adds or removes a live record
 * must change m_nLiveCount with m_vecLive, since nothing here recounts.
 */
#include "core/ZREvent.h"

#include "core/ZRCoreHost.h"

#include <cstdlib>

namespace {


constexpr uint32_t kCounterWrap = 100000;

// The next due time counts from now, not from the old due time, so a late tick still adds one
// step: due 170, interval 50, tick at 200 gives 250.
void AdvanceClock(uint32_t now, uint32_t& nextDue, uint32_t interval, uint32_t& counter) {
    if (now < nextDue) return;
    nextDue = now + interval;
    uint32_t previous = counter;
    counter = previous > kCounterWrap ? 0 : previous + 1;
}

// The subtraction runs in 64 bits because two int32 cells can lie further apart than an int32
// holds.
uint32_t Distance(int32_t a, int32_t b) {
    int64_t d = static_cast<int64_t>(a) - static_cast<int64_t>(b);
    return static_cast<uint32_t>(d < 0 ? -d : d);
}

}  // namespace


// Only a fresh block gets these defaults; a record reused from the free list still holds its last
// event's values.
ZREventRecord* ZREvent::AllocRecord() {
    auto* r = static_cast<ZREventRecord*>(std::calloc(1, sizeof(ZREventRecord)));
    if (r == nullptr) return nullptr;
    r->nextDue = kClockInterval;
    r->interval = kClockInterval;
    r->scale = 1.0f;
    r->alpha = 1.0f;
    r->plain = 1;
    return r;
}

void ZREvent::FreeRecord(ZREventRecord* record) { std::free(record); }

ZREvent::~ZREvent() {
    for (ZREventRecord* r : m_vecFree) FreeRecord(r);
    // Live records are normally returned by the shutdown; free any left so none leaks.
    for (ZREventRecord* r : m_vecLive) FreeRecord(r);
    m_vecFree.clear();
    m_vecLive.clear();
}

bool ZREvent::appDidFinishLaunch() {
    m_vecFree.reserve(1024);
    return ZRService::appDidFinishLaunch();
}

void ZREvent::appWillTerminate() {
    ZRService::appWillTerminate();
    ReleaseAll();
}

void ZREvent::appClearResource(uint32_t timeMs, bool full) {
    ZRService::appClearResource(timeMs, full);
    for (ZREventRecord* r : m_vecLive) r->image = nullptr;
    size_t keep = full ? 0 : kLightPurgeKeep;
    if (m_vecFree.size() > keep) {
        for (size_t i = keep; i < m_vecFree.size(); ++i) FreeRecord(m_vecFree[i]);
        m_vecFree.resize(keep);
    }
}

void ZREvent::Tick(uint32_t now) {
    AdvanceClock(now, m_nClockANextDue, m_nClockAInterval, m_nClockACounter);
    AdvanceClock(now, m_nClockBNextDue, m_nClockBInterval, m_nClockBCounter);
    ZRCoreHost& host = ZRCoreHost::Current();
    for (ZREventRecord* r : m_vecLive) host.UpdateMapEvent(r, now);
    int32_t px = 0, py = 0;
    if (m_vecLive.empty() || !host.PlayerCell(px, py)) return;
    // At most one distant event is dropped per frame.
    for (auto it = m_vecLive.begin(); it != m_vecLive.end(); ++it) {
        ZREventRecord* r = *it;
        if (Distance(r->x, px) > kFarCells || Distance(r->y, py) > kFarCells) {
            --m_nLiveCount;
            m_vecFree.push_back(r);
            m_vecLive.erase(it);
            // The erase invalidates the iterator, so the loop must end here.
            break;
        }
    }
}

ZREventRecord* ZREvent::FindEvent(int32_t x, int32_t y, int32_t kind) const {
    for (ZREventRecord* r : m_vecLive) {
        if (r->x == x && r->y == y && r->kind == kind) return r;
    }
    return nullptr;
}

void ZREvent::ReleaseAll() {
    for (ZREventRecord* r : m_vecLive) {
        --m_nLiveCount;
        m_vecFree.push_back(r);
    }
    // A record may sit in one list only, because the destructor frees both lists.
    m_vecLive.clear();
}
