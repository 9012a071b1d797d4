/*
 * Plays and draws a non-player character from its configured look: a body animation, an optional
 * effect layered over it, and a name label. BeginAction turns the current action and direction
 * into a body animation, and UpdateAction advances it and begins anew once its loops are used up.
 * The draw methods use what those steps left behind, so without a loaded look the body is neither
 * updated nor drawn. Looks and countdowns come from the actor service, either the one set by
 * SetActorService or the engine's.
 */
#include "world/ZRATNpc_Npc.h"

#include <algorithm>

#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "engine/CCLabel.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "settings/ZRSettings.h"
#include "world/ZRActor.h"
#include "world/ZRActorConfig.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRWorldHost.h"
#include "world/ZRActorBits.h"

namespace {

ZRActor* g_pNpcActors = nullptr;
using actorbits::kFrameDropMs;

// An installed service wins over the engine's, so the class also works without an engine. The
// result can be null; callers then go on without a look or a countdown.
ZRActor* NpcActors() {
    if (g_pNpcActors) return g_pNpcActors;
    return g_pEngine ? g_pEngine->getActor() : nullptr;
}

}  // namespace

void ZRATNpc_Npc::SetActorService(ZRActor* actors) { g_pNpcActors = actors; }

ZRATNpc_Npc::ZRATNpc_Npc() : ZRActorObject(kKindNpc) {
    // Non-player characters show the blue bar.
    if (ZRRes* res = ServiceRes()) {
        // The base constructor has already taken a bar, so it goes back before the pointer is
        // overwritten; otherwise the pool would lose it.
        res->ReleaseBloodBar(m_pHpBar);
        m_pHpBar = res->AcquireBloodBar(ZRResPools::kBarBlue);
    }
    m_BodyRender.m_nPkgFlag = 1;
    m_BodyRender.Reset();
    m_OverlayRender.m_nPkgFlag = 0;
    m_OverlayRender.Reset();
}

ZRATNpc_Npc::~ZRATNpc_Npc() = default;

const std::string& ZRATNpc_Npc::GetTitle() { return m_pNameLabel ? m_pNameLabel->getString() : m_strTitle; }

void ZRATNpc_Npc::LoadLook() {
    ZRActor* actors = NpcActors();
    AvatarConfig* look =
        actors ? actors->GetConfig().GetAvatarConfig(static_cast<uint32_t>(m_Feature.m_nValue8)) : nullptr;
    m_pSlots = look ? look->GetActionConfig(static_cast<uint32_t>(m_nDir)) : nullptr;
    // BeginAction looks the slots up again but returns early when there are none for this
    // direction. Clearing the animation first keeps one from an earlier look from staying behind.
    m_pCurConfig = nullptr;
    BeginAction(WorldFrameTime(), 0);
}

void ZRATNpc_Npc::ProcessMsgQueue(uint32_t now) { TakeDueMessages(now); }

void ZRATNpc_Npc::UpdateAction(uint32_t now, int32_t) {
    if (!m_pSlots) return;
    m_BodyRender.Update(now, m_nBodyOfsX, m_nBodyOfsY, 0);
    const AnimationConfig* body = m_BodyRender.m_pConfig;
    // A loop count of 0 or less repeats without end. Otherwise the action ends after that many
    // passes. BeginAction cleared m_nCurAction when it started, so the restart normally falls to
    // standing: an attack with loop 2 plays twice, then the NPC stands.
    if (body && body->loop > 0 && m_BodyRender.m_nLoops >= body->loop) {
        EndAction(now);
        BeginAction(now, 0);
        return;
    }
    if (m_OverlayRender.m_pConfig && m_OverlayRender.m_pConfig->frame != 0)
        m_OverlayRender.Update(now, m_nOverlayOfsX, m_nOverlayOfsY, 0);
    else
        PickEffect(now);
}

void ZRATNpc_Npc::BeginAction(uint32_t now, int32_t) {
    ZRActor* actors = NpcActors();
    AvatarConfig* look =
        actors ? actors->GetConfig().GetAvatarConfig(static_cast<uint32_t>(m_Feature.m_nValue8)) : nullptr;
    if (!look) {
        m_pSlots = nullptr;
        m_pCurConfig = nullptr;
        return;
    }
    m_pSlots = look->GetActionConfig(static_cast<uint32_t>(m_nDir));
    if (!m_pSlots) return;
    m_pCurConfig = m_pSlots->ForMessage(m_nCurAction);
    if (!m_pCurConfig) m_pCurConfig = m_pSlots->slots[ActionSlots::kStand];
    if (m_pCurConfig) {
        m_BodyRender.SetConfig(now, m_pCurConfig, m_nBodyOfsX, m_nBodyOfsY, true, 0);
        // The queue is free again at once: the next action replaces this one.
        m_nCurAction = 0;
        m_nLastAction = 0;
        m_nActionTime = 0;
    }
    // If an animation was found, the action has just been cleared, so the effect is looked up for
    // message 0.
    PickEffect(now);
    m_nDrawCellX = m_nCellX;
    m_nDrawCellY = m_nCellY;
}

void ZRATNpc_Npc::EndAction(uint32_t now) {
    ZRActorObject::EndAction(now);
    m_OverlayRender.Reset();
}

void ZRATNpc_Npc::PickEffect(uint32_t now) {
    ZRActor* actors = NpcActors();
    AvatarConfig* look =
        actors ? actors->GetConfig().GetAvatarConfig(static_cast<uint32_t>(m_Feature.m_nValue8)) : nullptr;
    ActionSlots* effects = look ? look->GetEffectSlots(static_cast<uint32_t>(m_nDir)) : nullptr;
    if (!effects) return;
    if (const AnimationConfig* record = effects->ForMessage(m_nCurAction))
        m_OverlayRender.SetConfig(now, record, m_nOverlayOfsX, m_nOverlayOfsY, true, 0);
}

void ZRATNpc_Npc::DrawBody(uint32_t now, cocos2d::Node* node, cocos2d::Node*, int32_t x, int32_t y, bool half, bool) {
    if (!m_pSlots || !node) return;
    const int32_t shade = GetNameColorIndex();
    m_BodyRender.Draw(now, node, x + m_nShiftX, y + m_nShiftY, half, shade, m_nBodyOfsX, m_nBodyOfsY, kBodyZ);
    if (m_OverlayRender.m_pConfig && m_OverlayRender.m_pConfig->frame != 0)
        m_OverlayRender.Draw(now, node, x + m_nShiftX, y + m_nShiftY, half, shade, m_nOverlayOfsX, m_nOverlayOfsY,
                             kOverlayZ);
}

std::string ZRATNpc_Npc::BuildLabelText(uint64_t nowSeconds) const {
    std::string text = m_strName;
    std::replace(text.begin(), text.end(), '\\', '\n');
    ZRActor* actors = NpcActors();
    if (const NpcCountdown* countdown = actors ? actors->FindNpcCountdown(m_nObjectId) : nullptr) {
        const std::string left = countdown->RemainingText(nowSeconds);
        if (!left.empty()) text += "\n" + left;
    }
    return text;
}

void ZRATNpc_Npc::DrawOverhead(uint32_t now, cocos2d::Node* parent, cocos2d::Node* drawNode, int32_t x, int32_t y) {
    ZRActorObject::DrawOverhead(now, parent, drawNode, x, y);
    if (!m_pNameLabel) return;
    // A negative clock value would become a huge unsigned time, so it is clamped to 0 before the
    // cast.
    const std::string text = BuildLabelText(static_cast<uint64_t>(std::max<int64_t>(GetSystemTicks(false), 0)));
    if (m_pNameLabel->getString() != text) m_pNameLabel->setString(text);
    const uint32_t index = m_nNameColorMode != 0 ? FlashColorIndex(m_nNameColorMode) : m_nNameColor;
    const cocos2d::Color4B colour = ZRColor::PaletteToColor4B(index);
    m_pNameLabel->setTextColor(colour);
    // Effects of the previous draw go first, so changing name_bold does not leave outline and
    // shadow on together.
    m_pNameLabel->disableEffect();
    ZRSettings* settings = ServiceSettings();
    if (settings && settings->m_setupJson.npc.name_bold)
        m_pNameLabel->enableShadow(colour, cocos2d::Size(0.9f, 0.6f), 0);
    else
        m_pNameLabel->enableOutline(cocos2d::Color4B{0, 0, 0, 255}, 2);
    const int32_t z = g_pFocusActor == this ? kTargetZ : kBodyZ;
    // A node must leave its old parent before addChild takes it; no cleanup is asked for, so its
    // running actions survive. With the same parent, or a null one, just the layer changes.
    if (parent && m_pNameLabel->getParent() != parent) {
        m_pNameLabel->removeFromParentAndCleanup(false);
        parent->addChild(m_pNameLabel, z);
    } else {
        m_pNameLabel->setLocalZOrder(z);
    }
    m_pNameLabel->setVisible(true);
    m_pNameLabel->setPosition(
        cocos2d::Vec2(static_cast<float>(x), static_cast<float>(y) + (settings ? settings->m_setupJson.scene.y_name_npc : 0.0f)));
}

void ZRATNpc_Npc::ReleaseFrames(uint32_t now, bool release) {
    if (!release) return;
    // Dating the last use back by kFrameDropMs makes the images count as idle for that long
    // already. The pointers are cleared below so that the NPC does not go on using images that may
    // be dropped.
    const uint32_t stamp = now - kFrameDropMs;
    for (ZRImage* image : {m_pBodyFrame, m_BodyRender.m_pImage, m_OverlayRender.m_pImage})
        if (image) image->m_lastUse = stamp;
    m_pBodyFrame = nullptr;
    m_BodyRender.m_pImage = nullptr;
    m_OverlayRender.m_pImage = nullptr;
}

std::pair<int32_t, int32_t> ZRATNpc_Npc::GetBodySize() {
    if (const ZRImage* image = m_BodyRender.m_pImage) return {image->m_width, image->m_height};
    if (m_pBodyFrame) return {m_pBodyFrame->m_width, m_pBodyFrame->m_height};
    return {48, 64};
}

bool ZRATNpc_Npc::HitTest(int32_t x, int32_t y) {
    ZRImage* image = m_BodyRender.m_pImage;
    if (image) {
        try {
            if (image->HitTest(x, y)) return true;
            // A transparent spot inside the body still counts if the points two pixels away on all
            // four sides are hits: for (10, 20) these are (8, 20), (12, 20), (10, 18) and (10,
            // 22).
            if (image->HitTest(x - 2, y) && image->HitTest(x + 2, y) && image->HitTest(x, y - 2) &&
                image->HitTest(x, y + 2))
                return true;
        } catch (...) {
        }
    }
    return ZRActorObject::HitTest(x, y);
}
