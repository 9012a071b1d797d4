#pragma once
// Map events: effects the map server places on cells for a while (kind 5 is the
// fire wall). The service keeps the live events in arrival order and a free list
// of recycled records, runs two animation clocks shared by many events, drops
// events far from the player and trims its records on purge.
#include <cstdint>
#include <vector>

#include "core/ZRService.h"

class ZRImage;
struct EffectStageConfig;

// One map event object, a plain heap block (calloc / free) filled by the
// show-event handler; the world layer picks, ticks and draws it
// (world/MapEventObject).
struct ZREventRecord {
    int32_t x;  // map cell
    int32_t y;
    uint64_t id;
    int32_t ownFrame;
    int32_t offsetX;  // the current image's draw offsets
    int32_t offsetY;
    float scale;      // 1.0 at creation
    float alpha;      // 1.0 at creation
    uint8_t plain;    // scale and alpha both 1
    int32_t kind;     // the event type
    int32_t frameValue;  // frame number sent by the server (type 3)
    int32_t level;
    const EffectStageConfig* stage;  // not owned
    ZRImage* image;                  // not owned; null makes the next tick pick again
    uint8_t blended;
    uint32_t nextDue;  // ms
    uint32_t interval; // ms
    const uint32_t* sharedCounter;  // null, or clock A's / B's counter
    uint32_t frame;    // own frame counter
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
