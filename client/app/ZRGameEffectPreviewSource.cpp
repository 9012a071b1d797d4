/*
 * Starts effect previews by stage name and reports the current frame of a running one, with both
 * calls served by m_effects.
 */
#include "app/ZRWorldServicesShared.h"

using namespace world_services;

// ---------------------------------------------------------------- effect previews

int32_t ZRGameEffectPreviewSource::PlayByStageName(uint32_t now, int32_t id, int32_t level, float x, float y,
                                                   float destX, float destY, const std::string& stageName) {
    return m_effects.PlayByStageName(now, id, level, x, y, destX, destY, stageName);
}

bool ZRGameEffectPreviewSource::FindPlayerFrame(int32_t playId, uint32_t now, EffectPreviewFrame& out) {
    (void)now;
    EffectPlayer* player = m_effects.FindPlayerByPlayId(playId);
    if (player == nullptr) return false;
    out.finished = player->m_bFinished != 0;
    out.playId = player->m_nPlayId;
    // A running cylinder player must select its segment frames before the image is read below, or
    // the previous selection would be reported.
    if (!out.finished && player->HasCylinder()) player->SelectSegmentFrames();
    // With no stage the image is null, yet the method still returns true, so callers must test the
    // image separately.
    out.image = player->m_pStage != nullptr ? player->m_Render.m_pImage : nullptr;
    out.x = player->m_fX;
    out.y = player->m_fY;
    return true;
}
