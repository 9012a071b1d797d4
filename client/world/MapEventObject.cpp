/*
 * Chooses, advances and draws the picture of one event record. Fill sets up a fresh record and
 * picks its first frame; after that Tick moves the record's counter or follows a shared one and
 * calls PickFrame, which stores the image, offsets and blend flag that Draw reads. The state lives
 * in the record, so an object can be made for a single call, as Fill does, but the record must
 * outlive it.
 */
#include "world/MapEventObject.h"

#include "core/ZREngine.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "res/ZRImagePkg.h"
#include "res/ZRSpritePlacement.h"
#include "settings/ValueSystem.h"
#include "world/ZREffect.h"

namespace {
constexpr uint32_t kCounterWrap = 100000;
constexpr uint32_t kEventZ = 0x100000;
constexpr uint32_t kCreationInterval = 120;

ZREffect* DefaultEffects() { return g_pEngine ? g_pEngine->getEffect() : nullptr; }

bool SimpleFireWall() {
    ValueSystem* values = ValueSystem::GetInstance();
    return values && values->GetBool(MapEventObject::kSimpleFireWallOption, true);
}
}  // namespace

MapEventObject::MapEventObject(ZREventRecord& record, ZREffect* effects)
    : m_Record(record), m_pEffects(effects ? effects : DefaultEffects()) {}

void MapEventObject::EffectFor(int32_t& effectId, int32_t& frame) const {
    // The record's own counter runs from 0 to 100001 and then restarts, so the modulo leaves it
    // unchanged; a larger shared count is folded into the same range, 100005 becoming 3.
    const int32_t counter = static_cast<int32_t>(m_Record.frame % (kCounterWrap + 2));
    frame = counter;
    switch (m_Record.kind) {
        // Kinds 2 and 3 show a number stored in the record instead of the running counter.
        case 2: effectId = 2000, frame = m_Record.ownFrame; break;
        case 3: effectId = 2001, frame = m_Record.frameValue; break;
        case 4: effectId = 2002; break;
        case 5: effectId = SimpleFireWall() ? 4059 : 2003; break;
        case 6: effectId = 2005; break;
        case 50:
        case 51:
        case 52: effectId = 2006; break;
        default: effectId = m_Record.kind; break;
    }
}

void MapEventObject::PickFrame(bool init) {
    if (!m_pEffects) return;
    int32_t effectId = 0, frame = 0;
    EffectFor(effectId, frame);
    bool blended = false;
    const EffectStageConfig* stage = nullptr;
    m_Record.image =
        m_pEffects->GetEventFrame(effectId, frame, m_Record.level, m_Record.offsetX, m_Record.offsetY, blended, &stage);
    m_Record.blended = blended ? 1 : 0;
    m_Record.stage = stage;
    // Timing, scale and alpha are taken from the stage at creation only; the picks made by Tick
    // leave them alone. Without a stage the values set by Fill stay, such as the interval of 120.
    if (init && stage) {
        m_Record.interval = static_cast<uint32_t>(stage->ftime);
        m_Record.scale = stage->scale;
        m_Record.alpha = stage->alpha;
        m_Record.plain = stage->scale == 1.0f && stage->alpha == 1.0f;
    }
}

void MapEventObject::Tick(uint32_t now) {
    if (m_Record.sharedCounter) {
        if (*m_Record.sharedCounter != m_Record.frame || !m_Record.image) {
            PickFrame(false);
            m_Record.frame = *m_Record.sharedCounter;
        }
        return;
    }
    bool advance = false;
    if (now >= m_Record.nextDue) {
        m_Record.nextDue = now + m_Record.interval;
        advance = true;
    } else if (!m_Record.image) {
        // A missing picture is tried again on each call without moving nextDue, so until one is
        // found the counter runs faster than the interval.
        advance = true;
    }
    if (!advance) return;
    m_Record.frame = m_Record.frame > kCounterWrap ? 0 : m_Record.frame + 1;
    PickFrame(false);
}

void MapEventObject::Draw(uint32_t now, cocos2d::Node* node, int32_t x, int32_t y) {
    ZRImage* image = m_Record.image;
    if (!node || !image || !image->m_texture) return;
    cocos2d::Sprite* sprite = image->AcquireSprite(now);
    if (!sprite) return;
    // Sprites that share a texture get the same z and so sort next to each other; texture 7 gives
    // 0x100007.
    sprite->setLocalZOrder(static_cast<int32_t>(image->m_texture->getName() | kEventZ));
    if (!m_Record.blended) {
        DrawSpriteIntoNode(node, x + m_Record.offsetX, y + m_Record.offsetY, sprite, false, false);
    } else if (m_Record.plain) {
        AddImageSpriteToNode(node, x + m_Record.offsetX, y + m_Record.offsetY, sprite, true, 1.0f);
    } else {
        const float s = m_Record.scale;
        const float a = m_Record.alpha;
        sprite->setScale(s);
        const float opacity = a * 255.0f;
        // The negated test also sends a NaN to 0, and the upper bound keeps the cast within a
        // byte: alpha 0.5 gives 127.5, cut to 127.
        sprite->setOpacity(!(opacity > 0.0f) ? 0 : opacity >= 255.0f ? 255 : static_cast<uint8_t>(opacity));
        AddImageSpriteToNode(node, x + static_cast<int32_t>(m_Record.offsetX * s),
                             y + static_cast<int32_t>(m_Record.offsetY * s), sprite, true, a);
    }
}

void MapEventObject::Fill(ZREventRecord& record, int32_t x, int32_t y, uint64_t id, int32_t type, ZREffect* effects) {
    record.x = x;
    record.y = y;
    record.id = id;
    record.ownFrame = 0;
    record.offsetX = record.offsetY = 0;
    record.scale = 1.0f;
    record.alpha = 1.0f;
    record.plain = 1;
    record.kind = type;
    record.frameValue = 0;
    record.level = 0;
    record.stage = nullptr;
    record.image = nullptr;
    record.blended = 0;
    record.interval = kCreationInterval;
    record.nextDue = kCreationInterval;
    record.sharedCounter = nullptr;
    record.frame = 0;
    // PickFrame reads kind, level and frame, so it has to come after the resets above.
    MapEventObject(record, effects).PickFrame(true);
}
