#pragma once
// The pictures of a map event (fire walls and other objects the server puts
// on cells). The event service keeps the records (core/ZREvent); this class
// works on one record: it picks the frame from the "event" stage of the
// effect id its type names, ticks it and draws it.
#include <cstdint>

#include "core/ZREvent.h"

class ZREffect;
namespace cocos2d {
class Node;
}

class MapEventObject {
public:
    // The option that draws fire walls (type 5) with the simpler effect.
    static constexpr const char* kSimpleFireWallOption = "CXX-基础-火墙简化";

    explicit MapEventObject(ZREventRecord& record, ZREffect* effects = nullptr);

    // The effect id and frame number of the record's type.
    void EffectFor(int32_t& effectId, int32_t& frame) const;
    void PickFrame(bool init);
    void Tick(uint32_t now);
    void Draw(uint32_t now, cocos2d::Node* node, int32_t x, int32_t y);

    // What the show-event handler does with a fresh record: the creation
    // values, then the first frame picked with level 0 and frame value 0.
    static void Fill(ZREventRecord& record, int32_t x, int32_t y, uint64_t id, int32_t type, ZREffect* effects);

    ZREventRecord& m_Record;
    ZREffect* m_pEffects;
};
