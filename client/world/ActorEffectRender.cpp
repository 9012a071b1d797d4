/*
 * Turns an effect id and level into the event stage whose frames an actor shows, then steps and
 * draws it on each frame. The short Start fetches the engine's effect table and hands over to the
 * long one, which copies layer, effect index and frames per direction for UpdateAndDraw to use.
 */
#include "world/ActorEffectRender.h"

#include "core/ZREngine.h"
#include "world/ZREffect.h"

bool ActorEffectRender::Start(uint32_t time, int32_t effectId, int32_t level) {
    return Start(time, effectId, level, g_pEngine ? g_pEngine->getEffect() : nullptr);
}

bool ActorEffectRender::Start(uint32_t time, int32_t effectId, int32_t level, ZREffect* effects) {
    if (!effects) return false;
    const EffectConfig* config = effects->GetEffectConfig(effectId);
    const EffectStageTable* table = config ? config->Table(kEffectEvent) : nullptr;
    const EffectStageConfig* stage = table ? table->FindLevel(level) : nullptr;
    // Conditional stages (the "move" trail) are started as effect players.
    if (!stage || !stage->cond.empty()) return false;
    // Fields are written after the last check, so a failed Start leaves the earlier values as they
    // were.
    m_nEffect = stage->effect;
    m_nLayer = stage->layer;
    m_nFramesPerDir = stage->FramesPerDirection();
    SetConfig(time, stage, m_nOffsetX, m_nOffsetY, true, m_nEffect * m_nFramesPerDir);
    return true;
}

void ActorEffectRender::UpdateAndDraw(uint32_t time, cocos2d::Node* node, cocos2d::Node* second, int32_t x, int32_t y,
                                      int32_t k) {
    if (!m_pConfig) return;
    Update(time, m_nOffsetX, m_nOffsetY, k * m_nFramesPerDir);
    // Layer 2 shares kOtherZ with unknown layers, yet it alone goes to the second node.
    const int32_t z = m_nLayer == 0 ? kLayer0Z : m_nLayer == 1 ? kLayer1Z : kOtherZ;
    DrawConfigured(time, m_nLayer == 2 ? second : node, x, y, m_nOffsetX, m_nOffsetY, z);
}
