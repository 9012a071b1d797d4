#pragma once
// Map events: effects the map server places on cells for a while (kind 5 is the
// fire wall). The service keeps the live events in arrival order and a free list
// of recycled records, runs two animation clocks shared by many events, drops
// events far from the player and trims its records on purge.
#include <cstdint>
#include <vector>

#include "core/ZRService.h"

// A plain heap block (calloc / free), filled by the show-event handler.
struct ZREventRecord {
    int32_t x;  // map cell
    int32_t y;
    int64_t id;
    int32_t kind;
    int32_t values[3];        // further values of the show message
    void* sprite;             // set by the event's drawing
    void* drawHandle;         // cleared on purge so the event draws itself again
    uint32_t nextDue;         // ms
    uint32_t interval;        // ms
    const uint32_t* sharedCounter;  // null, or clock A's / B's counter
    uint32_t frame;           // own frame counter
};

class ZREvent : public ZRService {
public:
    // The player's cell and the map layer's redraw of due events come from
    // ZRCoreHost (PlayerCell, UpdateMapEvent).
    static constexpr int32_t kLiveLimit = 48000;
    static constexpr uint32_t kClockInterval = 120;
    static constexpr uint32_t kFarCells = 30;
    static constexpr size_t kLightPurgeKeep = 64;

    ZREvent() = default;
    ~ZREvent() override;

    bool appDidFinishLaunch() override;
    void appWillTerminate() override;
    void appClearResource(uint32_t timeMs, bool full) override;

    void Tick(uint32_t now);
    ZREventRecord* FindEvent(int32_t x, int32_t y, int32_t kind) const;
    void ReleaseAll();

    // A zeroed record with the creation defaults (next due and interval 120 ms).
    static ZREventRecord* AllocRecord();
    static void FreeRecord(ZREventRecord* record);

    // Read and written directly by the show- and hide-event handlers.
    std::vector<ZREventRecord*> m_vecLive;
    std::vector<ZREventRecord*> m_vecFree;
    int32_t m_nLiveCount = 0;
    int32_t m_nLiveLimit = kLiveLimit;
    uint32_t m_nClockANextDue = kClockInterval;
    uint32_t m_nClockAInterval = kClockInterval;
    uint32_t m_nClockACounter = 0;
    uint32_t m_nClockBNextDue = kClockInterval;
    uint32_t m_nClockBInterval = kClockInterval;
    uint32_t m_nClockBCounter = 0;
};
