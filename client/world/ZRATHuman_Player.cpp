/*
 * Runs the animation of one human actor: it takes queued server messages, turns them into timed
 * actions and works out the frame, pixel shift and sounds for each tick. ProcessMsgQueue picks a
 * due message while no action is running; BeginAction then fixes the frame range and frame time,
 * and UpdateAction drives AdvanceFrame until EndAction frees the actor for the next message. Spell
 * release messages take a separate path through ProcessInstantMsgs, which does not wait for the
 * running action. m_nCurAction, the frame range and the m_Magic record are the state these steps
 * share, so direction and action id must be set before BeginAction. The top of the file holds the
 * lookup tables and the service getters, which prefer an injected object over the engine's own.
 */
#include "world/ZRATHuman_Player.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRText.h"
#include "engine/CCLabel.h"
#include "engine/ui/UILoadingBar.h"
#include "engine/CCMessageBox.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"
#include "engine/CCDirector.h"
#include "messages/MessageIdConstants.h"
#include "messages/MessageIds.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRResPools.h"
#include "res/ZRSpritePlacement.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRActor.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"
#include "world/ZRATHuman_PlayerDetail.h"

// While this is -1, running does not switch on the afterimage in PlayFrameSound; another value
// enables it.
int32_t g_nShadowTime = -1;

namespace humandetail {

// These three overrides are plain pointers that are not owned here. Null means the getter below
// falls back to the engine.
const HumanDisplaySettings* s_display = nullptr;
ZRActor* s_actorService = nullptr;
ZRRes* s_res = nullptr;

// The order is the override, then the engine settings, then a static default object, so the
// returned reference is valid even before the engine exists.
const HumanDisplaySettings& Display() {
    if (s_display) return *s_display;
    if (g_pEngine && g_pEngine->getSettings()) return g_pEngine->getSettings()->m_humanDisplay;
    static const HumanDisplaySettings defaults;
    return defaults;
}

// Can return null when there is neither an override nor an engine, so callers test the result
// before using it.
ZRActor* ActorService() {
    if (s_actorService) return s_actorService;
    return g_pEngine ? g_pEngine->getActor() : nullptr;
}

ZRRes* Res() {
    if (s_res) return s_res;
    return g_pEngine ? g_pEngine->getRes() : nullptr;
}

ZRMap* Map() { return g_pEngine ? g_pEngine->getMap() : nullptr; }

uint32_t SceneTime() { return WorldFrameTime(); }

// Gives 0 without an actor service. Code that uses the result as a divisor or as a frame time has
// to test it or raise it to a minimum.
uint32_t ActionFrameTime(int32_t id) {
    ZRActor* actors = ActorService();
    return actors ? actors->ActionFrameTime(id) : 0;
}

IHumanServices& Services() { return GetHumanServices(); }

// These are the same eight ids for which BeginAction sets m_nStepCells, so a new moving action has
// to be added in both places.
bool IsMoveId(int32_t id) {
    switch (id) {
        case MSG_MS2C_ACT_HORSERUN:
        case MSG_MS2C_ACT_RUSH:
        case MSG_MS2C_ACT_RUSHKUNG:
        case MSG_MS2C_ACT_BACKSTEP:
        case MSG_MS2C_ACT_WALK:
        case MSG_MS2C_ACT_RUN:
        case MSG_MS2C_ACT_RUSHEX:
        case MSG_MS2C_ACT_PUSHEX: return true;
        default: return false;
    }
}

// BeginAction counts queued messages with these ids, and only when the starting action is one of
// them too. The count decides whether a hero's moves are sped up to catch up.
bool IsOverlapId(int32_t id) {
    switch (id) {
        case MSG_MS2C_ACT_FIREHIT:
        case MSG_MS2C_ACT_WALK:
        case MSG_MS2C_ACT_RUN:
        case MSG_MS2C_ACT_HIT:
        case MSG_MS2C_ACT_SPELL:
        case MSG_MS2C_ACT_LONGHIT:
        case MSG_MS2C_ACT_HERO_LONGHIT2: return true;
        default: return false;
    }
}

// The timing entry, the frame mode and the war flag of a human action.
struct ActionRule {
    int32_t id;
    // Index into the timings of HumanActionSet, resolved through TimingFor.
    size_t entry;
    // 0 keeps the frame time of the entry, 1 shortens it to fit the attack interval, 2 shortens it
    // to fit the spell interval; see SetActionFrames.
    int32_t mode;
    // True starts the war stance timer, so the actor stands in the war pose for a while after the
    // action.
    bool war;
};

// An id without a row here keeps the previous frame range and starts from a frame time of 0, so a
// new action needs a row to animate properly.
constexpr ActionRule kActionRules[] = {
    {MSG_MS2C_ACT_PURSUEHIT, HumanActionSet::kBigHit, 1, true},
    {MSG_MS2C_ACT_BIGHIT, HumanActionSet::kBigHit, 1, true},
    {MSG_MS2C_ACT_SUQHIT, HumanActionSet::kHit, 1, true},
    {MSG_MS2C_ACT_FIREHIT, HumanActionSet::kHit, 1, true},
    {MSG_MS2C_ACT_HIT, HumanActionSet::kHit, 1, true},
    {MSG_MS2C_ACT_POWERHIT, HumanActionSet::kHit, 1, true},
    {MSG_MS2C_ACT_LONGHIT, HumanActionSet::kHit, 1, true},
    {MSG_MS2C_ACT_WIDEHIT, HumanActionSet::kHit, 1, true},
    {MSG_MS2C_ACT_HERO_LONGHIT, HumanActionSet::kHit, 1, true},
    {MSG_MS2C_ACT_CRSHIT, HumanActionSet::kHit, 1, true},
    {MSG_MS2C_ACT_TWNHIT, HumanActionSet::kHit, 1, true},
    {MSG_MS2C_ACT_SMITEHIT, HumanActionSet::kSmiteHit, 1, true},
    {MSG_MS2C_ACT_HORSERUN, HumanActionSet::kRun, 0, false},
    {MSG_MS2C_ACT_RUSH, HumanActionSet::kRun, 0, false},
    {MSG_MS2C_ACT_RUSHKUNG, HumanActionSet::kRun, 0, false},
    {MSG_MS2C_ACT_BACKSTEP, HumanActionSet::kWalk, 0, false},
    {MSG_MS2C_ACT_TURN, HumanActionSet::kStand, 0, false},
    {MSG_MS2C_ACT_WALK, HumanActionSet::kWalk, 0, false},
    {MSG_MS2C_ACT_SITDOWN, HumanActionSet::kSitdown, 1, false},
    {MSG_MS2C_ACT_RUN, HumanActionSet::kRun, 0, false},
    {MSG_MS2C_ACT_HEAVYHIT, HumanActionSet::kHeavyHit, 1, true},
    {MSG_MS2C_ACT_SPELL, HumanActionSet::kSpell, 2, true},
    {MSG_MS2C_ACT_HERO_LONGHIT2, HumanActionSet::kBigHit, 1, true},
    {MSG_MS2C_ACT_STRUCK_EX, HumanActionSet::kStruck, 0, false},
    {MSG_MS2C_ACT_DEATH, HumanActionSet::kDie, 0, false},
    {MSG_MS2C_ACT_NOWDEATH, HumanActionSet::kDie, 0, false},
    {MSG_MS2C_ACT_RUSHEX, HumanActionSet::kRush2, 1, true},
    {MSG_MS2C_ACT_SMITELONGHIT, HumanActionSet::kSmiteLongHit, 1, true},
    {MSG_MS2C_ACT_SMITEWIDEHIT, HumanActionSet::kSmiteWideHit, 1, true},
    {MSG_MS2C_ACT_SMITELONGHIT2, HumanActionSet::kMagic113, 1, true},
    {MSG_MS2C_ACT_SMITEWIDEHIT2, HumanActionSet::kMagic114, 1, true},
    {MSG_MS2C_ACT_SMITELONGHIT3, HumanActionSet::kSmiteLongHit3, 1, true},
    {MSG_MS2C_ACT_WWJATTACK, HumanActionSet::kHit, 1, true},
    {MSG_MS2C_ACT_WSJATTACK, HumanActionSet::kHit, 1, true},
    {MSG_MS2C_ACT_WTJATTACK, HumanActionSet::kHit, 1, true},
    {MSG_MS2C_ACT_PUSHEX, HumanActionSet::kWalk, 0, false},
};

// The result points into the static table and stays valid; null means the id has no rule.
const ActionRule* FindRule(int32_t id) {
    for (const ActionRule& rule : kActionRules)
        if (rule.id == id) return &rule;
    return nullptr;
}

// Marked frame ranges (inclusive) of sex 0; sex 1 adds frame 192.
constexpr std::pair<int16_t, int16_t> kWeaponFrontRanges[] = {
    {8, 31}, {44, 47}, {52, 55}, {60, 63}, {72, 95}, {111, 111}, {119, 119}, {127, 127}, {136, 159}, {162, 167},
    {170, 172}, {175, 175}, {183, 183}, {191, 191}, {193, 195}, {200, 202}, {206, 210}, {216, 218}, {224, 242},
    {256, 259}, {262, 263}, {265, 266}, {270, 271}, {273, 274}, {278, 282}, {288, 290}, {293, 303}, {305, 311},
    {315, 317}, {321, 324}, {326, 329}, {331, 331}, {336, 337}, {344, 348}, {352, 353}, {356, 356}, {360, 362},
    {367, 367}, {369, 370}, {380, 382}, {384, 388}, {398, 399}, {406, 407}, {414, 416}, {421, 431}, {433, 439},
    {442, 443}, {446, 447}, {451, 451}, {454, 455}, {458, 458}, {460, 465}, {469, 469}, {475, 503}, {507, 511},
    {515, 519}, {523, 527}, {531, 535}, {538, 543}, {545, 567}, {571, 575}, {579, 583}, {587, 591}, {595, 599},
};

// The 1200 flags, built once from the ranges.
const std::array<uint8_t, 1200>& WeaponFlags() {
    // Initialised on first use, and the language guarantees this happens once even with several
    // threads.
    static const std::array<uint8_t, 1200> flags = [] {
        std::array<uint8_t, 1200> f{};
        // Each range is written twice, at its own index for sex 0 and 600 higher for sex 1. The
        // highest range ends at 599, so the last index written is 1199. New ranges must stay below
        // 600.
        for (const auto& [first, last] : kWeaponFrontRanges)
            for (int32_t i = first; i <= last; ++i) f[static_cast<size_t>(i)] = f[static_cast<size_t>(i) + 600] = 1;
        // Frame 192 lies in the gap between the ranges 191 and 193 to 195, so it is set by hand at
        // index 792 for sex 1 alone.
        f[600 + 192] = 1;
        return f;
    }();
    return flags;
}

// Invalid UTF-8 sequences become U+FFFD, so the font code never sees raw bytes.
std::string ScrubUtf8(const std::string& text) {
    // Walks the bytes once, copying well-formed sequences unchanged and judging each lead byte by
    // its announced length, its continuation bytes and the decoded value.
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        size_t len = 0;
        // Smallest code point that needs this many bytes; a lower result is an overlong form.
        uint32_t min = 0;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            min = 0x10000;
        }
        // A length of 0 means a stray continuation byte or an impossible lead byte. The second
        // test stops a sequence cut off at the end of the text from being read past the buffer.
        bool ok = len != 0 && i + len <= n;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        uint32_t cp = len ? (c & (0x7Fu >> len)) : 0;
        for (size_t k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Rejects overlong forms, values above the Unicode range and surrogates. For example C0 80
        // decodes to 0, which is below 0x80, and is refused.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Skips just one byte, so text after a broken lead byte survives: E4 41 becomes U+FFFD
            // followed by the letter A.
            ++i;
        }
    }
    return out;
}

// Packs the layer code above bit 20 and the texture name below it, so nodes sort by layer first
// and nodes of one layer with the same texture end up side by side, which helps batching. Code 3
// with texture 5 gives 3145733. The layer order holds as long as texture names stay under 1048576.
int32_t LayerZ(int32_t code, cocos2d::Texture2D* texture) {
    const uint32_t name = texture ? texture->getName() : 0u;
    return static_cast<int32_t>((static_cast<uint32_t>(code) << 20) | name);
}

int32_t LayerZ(int32_t code, ZRImage* image) { return LayerZ(code, image ? image->m_texture : nullptr); }

void SetZ(cocos2d::Node* node, int32_t code, cocos2d::Texture2D* texture) {
    if (node) node->setLocalZOrder(LayerZ(code, texture));
}

// A screen-blended layer at half opacity (weapon effect, held magic, flash)
// at its place in the node with its layer code.
cocos2d::Sprite* DrawBlendedLayer(uint32_t now, cocos2d::Node* node, ZRImage* image, int32_t x, int32_t y,
                                  int32_t code) {
    // A missing node, image or texture means there is nothing to draw; callers get null and the
    // layer is left out.
    if (!node || !image || !image->m_texture) return nullptr;
    cocos2d::Sprite* sprite = image->AcquireSprite(now);
    if (!sprite) return nullptr;
    cocos2d::Sprite* placed = AddImageSpriteToNode(node, x, y, sprite, true, 0.5f);
    SetZ(placed, code, image->m_texture);
    return placed;
}

}  // namespace humandetail

using namespace humandetail;

// ---------------------------------------------------------------- small pieces

void StallInfo::Destroy() {
    owner.clear();
    name.clear();
    goods.clear();
}

// Frames outside 0 to 599 count as not in front. The index is computed in 64 bits so that an odd
// sex value cannot overflow, and the second range test rejects it. Frame 192 gives index 192 and
// false for sex 0, but index 792 and true for sex 1.
bool WeaponOrderTable::IsFront(int32_t frame, int32_t sex) {
    if (frame < 0 || frame >= 600) return false;
    const int64_t index = static_cast<int64_t>(frame) + 600 * static_cast<int64_t>(sex);
    if (index < 0 || index >= 1200) return false;
    return WeaponFlags()[static_cast<size_t>(index)] != 0;
}

// The cast also fails on a null local player, and then the shared empty list is returned.
// Otherwise the reference is the player's live list, so do not hold it across changes to the pets.
const std::vector<ZRActorObject*>& PlayerSummons() {
    static const std::vector<ZRActorObject*> kNone;
    const auto* player = dynamic_cast<const ZRATHuman_Player*>(g_pLocalPlayer);
    return player != nullptr ? player->m_Pets : kNone;
}

// Compares by address only, so the actor is never dereferenced here. Null is not a summon.
bool IsPlayerSummon(const ZRActorObject* actor) {
    const std::vector<ZRActorObject*>& pets = PlayerSummons();
    return actor != nullptr && std::find(pets.begin(), pets.end(), actor) != pets.end();
}

cocos2d::Sprite* LoadRetainedSprite(const std::string& path) {
    cocos2d::Sprite* sprite = cocos2d::Sprite::create(path);
    // Sprite::create returns an autoreleased object; the extra retain keeps it alive past the
    // current frame. The caller owes one release, as ReleaseExtraNodes and the destructor do for
    // their sprites.
    if (sprite) sprite->retain();
    return sprite;
}

// The pointer is stored without being copied, so the object must outlive its use. Passing null
// restores the engine fallback; the same holds for the actor service and the resources below.
void ZRATHuman_Player::SetDisplaySettings(const HumanDisplaySettings* display) { s_display = display; }
void ZRATHuman_Player::SetActorService(ZRActor* actors) {
    s_actorService = actors;
    SetIntervalActorService(actors);
}
void ZRATHuman_Player::SetResources(ZRRes* res) { s_res = res; }
std::string ZRATHuman_Player::SafeLabelText(const std::string& text) { return ScrubUtf8(text); }

// ---------------------------------------------------------------- life cycle

ZRATHuman_Player::ZRATHuman_Player() : ZRActorObject(kKindHuman) { LoadLook(); }

// The afterimage records hold a reference to their sprites, so each one is detached from the scene
// and then released. The pooled nodes go back afterwards through ReleaseExtraNodes.
ZRATHuman_Player::~ZRATHuman_Player() {
    for (AfterimageRecord& record : m_Afterimages)
        if (record.sprite) {
            record.sprite->removeFromParentAndCleanup(true);
            record.sprite->release();
        }
    m_Afterimages.clear();
    ReleaseExtraNodes();
    m_Stall.Destroy();
    m_StallOther.Destroy();
}

// The stall sign's label and bag go back to their pools.
void ZRATHuman_Player::ReleaseStallSign(ZRRes* res) {
    if (m_pStallLabel) {
        // Detached without cleanup because the label goes back to a pool for reuse rather than
        // being destroyed. Clearing the pointer makes a second call harmless.
        m_pStallLabel->removeFromParentAndCleanup(false);
        if (res) res->ReleaseTextLabel(m_pStallLabel);
        m_pStallLabel = nullptr;
    }
    if (m_pStallBack) {
        m_pStallBack->removeFromParentAndCleanup(false);
        if (res) res->ReleaseStallBag(m_pStallBack);
        m_pStallBack = nullptr;
    }
}

// Two kinds of nodes are handled here: pooled ones are detached without cleanup and handed back,
// while the sprites in the loop are owned and get a release. Pointers are cleared throughout, so
// the method can run more than once.
void ZRATHuman_Player::ReleaseExtraNodes() {
    ZRRes* res = Res();
    ReleaseStallSign(res);
    if (m_pPowerBack) {
        m_pPowerBack->removeFromParentAndCleanup(false);
        if (res) res->m_pools.m_barBackgrounds.push_back(m_pPowerBack);
        m_pPowerBack = nullptr;
    }
    // Iterates over the addresses of the members so that the members themselves are set to null,
    // not copies.
    for (cocos2d::Sprite** sprite : {&m_pStallSprite, &m_pPowerBar, &m_pGreenPoint}) {
        if (*sprite) {
            (*sprite)->removeFromParentAndCleanup(true);
            (*sprite)->release();
            *sprite = nullptr;
        }
    }
    // The key describes the stall sprite released just above and must not outlive it.
    m_nStallSpriteKey = -1;
    if (m_pMpBar) {
        m_pMpBar->removeFromParentAndCleanup(false);
        if (res) res->ReleaseBloodBar(m_pMpBar);
        m_pMpBar = nullptr;
    }
    if (m_pHealthLabel) {
        m_pHealthLabel->removeFromParentAndCleanup(false);
        if (res) res->ReleaseTextLabel(m_pHealthLabel);
        m_pHealthLabel = nullptr;
    }
    // The progress bar is hidden through the service, and only if one was shown; -1 stands for
    // none.
    if (m_nProgressShown >= 0) Services().ShowProgressBar(this, false, 0, {}, 0, 0);
    m_nProgressShown = -1;
}

// Caches a pointer into the actor configuration, which must therefore outlive this object. Without
// a configuration the timings stay null and TimingFor returns null, which the timing code here
// tests for.
void ZRATHuman_Player::LoadLook() {
    ZRActor* actors = ActorService();
    m_pActions = actors ? actors->GetConfig().FindHumanActions("Human") : nullptr;
    if (!m_pActions) {
        // Tells the user that required configuration failed to download and that the gateway
        // settings should be checked.
        cocos2d::MessageBox("必要配置下载失败，请检查网关配置！", "提示");
        m_nStandFrames = 0;
        return;
    }
    // Kept separately because the idle loop in UpdateAction wraps its step counter at this count.
    m_nStandFrames = m_pActions->timings[HumanActionSet::kStand].frame;
}

// Null covers both a missing configuration and an index out of range, so the caller needs a single
// test.
const ActionTiming* ZRATHuman_Player::TimingFor(size_t index) const {
    if (!m_pActions || index >= HumanActionSet::kCount) return nullptr;
    return &m_pActions->timings[index];
}

// ---------------------------------------------------------------- queue

void ZRATHuman_Player::ProcessMsgQueue(uint32_t now) {
    // The loop goes on until a message has started an action or none is due. Since BeginAction
    // clears m_nCurAction for a turn, several turns and look changes can be handled in one call,
    // but just one lasting action.
    while (m_nCurAction == 0) {
        const int32_t index = FindDueMsg(now);
        if (index < 0) return;
        // The message is copied out and removed from the queue before it is handled, because
        // handling it may change the queue and make the index stale.
        m_CurMsg.SetMode(m_MsgQueue[static_cast<size_t>(index)]->GetMode());
        m_CurMsg.CopyFrom(*m_MsgQueue[static_cast<size_t>(index)]);
        m_MsgQueue.erase(m_MsgQueue.begin() + index);
        const int32_t id = m_CurMsg.GetId();
        // The thousands part selects a whole block of ids: 1702000 to 1702999 all give 1702.
        const int32_t group = id / 1000;
        if (id == MSG_MS2C_ACT_STRUCK_EX) m_nStruckById = m_CurMsg.GetObjectId();
        if (group == 1702 || group == 1601) {
            DecodeActionMsg(now, m_CurMsg);
        } else if (id == MSG_MS2C_NORMAL_FEATURECHANGED) {
            CMSG_MS_FEATURECHANGED changed;
            // Reading moves the message cursor, so it is set to the body before the read and again
            // after it, also when the read threw.
            m_CurMsg.SeekToBody();
            try {
                changed.Read(m_CurMsg);
            } catch (const char*) {
                // A cut body keeps the defaults of the fields after the fault.
            }
            m_CurMsg.SeekToBody();
            m_bHero = changed.m_byValue1;
            m_Feature.CopyFrom(changed.m_feature);
            m_nCurTitle = changed.m_nValue2;
            // The flag tells the two attribute sets apart: false for the local player, true for
            // the player's hero.
            if (IsLocalPlayer()) Services().MarkAttrDirty(false);
            if (g_pHeroInfo && g_pHeroInfo->m_nHeroId != 0 && g_pHeroInfo->m_nHeroId == m_nObjectId)
                Services().MarkAttrDirty(true);
            // Has to come after m_Feature is replaced, since the new look is built from it.
            ApplyFeature();
        } else if (id == MSG_MS2C_NORMAL_SPACEMOVE_SHOW) {
            // The dead are left out here, while the second variant below plays its effect
            // regardless.
            if (!m_bDead)
                if (IActorEffects* effects = GetEffects()) effects->PlayOnActor(now, 2021, 7, 0, this, m_nDir);
        } else if (id == MSG_MS2C_NORMAL_SPACEMOVE_SHOW2) {
            if (IActorEffects* effects = GetEffects()) effects->PlayOnActor(now, 21, 3, 0, this, m_nDir);
            EndAction(now);
            // The body is decoded a second time as a turn, using a copy so that m_CurMsg keeps its
            // own id.
            ZRClientMessage turn;
            turn.SetMode(m_CurMsg.GetMode());
            turn.CopyFrom(m_CurMsg);
            turn.SetId(MSG_MS2C_ACT_TURN);
            turn.SeekToBody();
            DecodeActionMsg(now, turn);
        }
        // Any other id is dropped.
    }
}

// ---------------------------------------------------------------- timing

int32_t ZRATHuman_Player::SetActionFrames(const ActionTiming& timing, int32_t mode) {
    // Each direction occupies frame plus skip entries in the sheet. With start 80, 6 frames, skip
    // 2 and direction 3 the range is 80 + 8 * 3 = 104 up to 109.
    m_nFirstFrame = timing.start + (timing.frame + timing.skip) * m_nDir;
    m_nLastFrame = m_nFirstFrame + timing.frame - 1;
    m_nFrameCount = timing.frame;
    // An entry without frames has to leave here, as the division below would otherwise be by zero.
    if (timing.frame == 0 || mode == 0) return timing.ftime;
    const int64_t d = mode == 2 ? GetSpellInterval() : GetAttackInterval(*this);
    // The action is squeezed into the interval when its normal length is longer. With 6 frames of
    // 120 ms and an interval of 600 ms, 720 exceeds 600 and the frame time becomes 100. A longer
    // interval never slows the animation.
    if (d < static_cast<int64_t>(timing.ftime) * timing.frame) return static_cast<int32_t>(d / timing.frame);
    return timing.ftime;
}

// Works in stages: the rule gives frames and base time, the switch adds what is special to the
// action, then speed-ups, overlap count and movement tempo adjust the time before the total is
// fixed. The stages build on each other, so their order matters.
void ZRATHuman_Player::BeginAction(uint32_t now, int32_t) {
    const int32_t id = m_nCurAction;
    m_nFeatureWord = m_Feature.m_nValue9;
    m_bSpellAction = 0;
    m_nWarModeSince = 0;
    m_nAttackAction = 0;
    // Kept beside m_nWarModeSince because that field holds a time, and a time of 0 reads as no war
    // mode.
    bool warNow = false;

    int64_t frameTime = 0;
    const ActionRule* rule = FindRule(id);
    if (rule) {
        if (const ActionTiming* timing = TimingFor(rule->entry)) frameTime = SetActionFrames(*timing, rule->mode);
        if (rule->war) {
            m_nWarModeSince = now;
            warNow = true;
        }
    }
    IHumanServices& services = Services();
    switch (id) {
        case MSG_MS2C_ACT_PURSUEHIT:
        case MSG_MS2C_ACT_SUQHIT:
        case MSG_MS2C_ACT_TWNHIT: {
            // The pursue hit leaves m_nAttackAction at the 0 set above, unlike the other two.
            if (id != MSG_MS2C_ACT_PURSUEHIT) m_nAttackAction = id;
            if (m_Magic.m_nAttackMagicId > 0) {
                // Preset to the actor's own cell so that the coordinates have a defined value
                // whatever the lookup does.
                int32_t x = m_nCellX, y = m_nCellY;
                GetNextCell(m_nCellX, m_nCellY, m_nDir, x, y);
                services.PlayMagicAhead(now, m_Magic.m_nAttackMagicId,
                                        LevelKey(m_Magic.m_nMagicLevel, m_Magic.m_nMagicSubLevel), x, y, m_nObjectId);
            }
            break;
        }
        case MSG_MS2C_ACT_FIREHIT:
        case MSG_MS2C_ACT_HIT:
        case MSG_MS2C_ACT_POWERHIT:
        case MSG_MS2C_ACT_LONGHIT:
        case MSG_MS2C_ACT_WIDEHIT:
        case MSG_MS2C_ACT_HERO_LONGHIT:
        case MSG_MS2C_ACT_CRSHIT: m_nAttackAction = id; break;
        case MSG_MS2C_ACT_HORSERUN: m_nStepCells = 3; break;
        case MSG_MS2C_ACT_RUSHKUNG: m_nStepCells = 1; break;
        case MSG_MS2C_ACT_RUSH:
        case MSG_MS2C_ACT_PUSHEX:
            m_nStepCells = m_nRushCells;
            // The rush length depends on distance, not on the run entry: 3 cells with a setting of
            // 1 give 3 * (1 + 3) = 12 frames. AdvanceFrame repeats the run frames to fill them.
            // The minimum of 1 keeps the total from becoming 0.
            m_nFrameCount = std::max(1, m_nRushCells * (Display().m_nRushFramesPerCell + 3));
            break;
        case MSG_MS2C_ACT_BACKSTEP:
            // The back step drops the last three frames of the walk: a range of 64 to 69 becomes
            // 64 to 66, and the count goes from 6 to 3.
            m_nLastFrame -= 3;
            m_nFrameCount -= 3;
            m_nStepCells = 1;
            services.ClearPendingSkillKey();
            break;
        case MSG_MS2C_ACT_TURN:
            // A turn leaves no action: the queue is free again at once.
            m_nCurAction = 0;
            m_nLastAction = 0;
            m_nActionTime = 0;
            m_nAttackAction = 0;
            m_Magic.m_nAttackMagicId = 0;
            m_bHidden = 0;
            m_fProgress = 0;
            // The early return skips the common end of this method, so the frame and the images
            // have to be set here.
            m_nFrame = m_nFirstFrame;
            UpdateLookImages(now);
            return;
        case MSG_MS2C_ACT_WALK: m_nStepCells = 1; break;
        case MSG_MS2C_ACT_RUN: m_nStepCells = 2; break;
        case MSG_MS2C_ACT_SPELL: {
            m_bSpellAction = 1;
            const int64_t cut = static_cast<int64_t>(m_nSpellSpeedPoints) * g_nSpeedStep;
            // Points times step is taken off every frame: 10 points at a step of 2 cut 20 ms. The
            // floor keeps the time from going negative.
            if (cut > 0) frameTime = std::max<int64_t>(0, frameTime - cut);
            // The count is stretched to 8 without touching the frame range; AdvanceFrame maps the
            // extra steps back onto it.
            if (!m_bHero) m_nFrameCount = 8;
            break;
        }
        case MSG_MS2C_ACT_HERO_LONGHIT2: {
            int32_t x = m_nCellX, y = m_nCellY;
            GetNextCell(m_nCellX, m_nCellY, m_nDir, x, y);
            StartSkillEffectToward(now, x, y, 0, false);
            break;
        }
        case MSG_MS2C_ACT_STRUCK_EX:
            // The hold time replaces the table value for each frame, and the flash counters
            // restart so the flash is measured from this hit.
            frameTime = m_nStruckHold;
            m_nFlashTick = now;
            m_nFlashTicks = 0;
            break;
        case MSG_MS2C_ACT_RUSHEX: m_nStepCells = m_nRushCells; break;
        case MSG_MS2C_ACT_WWJATTACK:
        case MSG_MS2C_ACT_WSJATTACK:
        case MSG_MS2C_ACT_WTJATTACK:
            // Aims at the target that ProcessInstantMsgs stored from the last released spell,
            // unless other code has set it since.
            StartSkillEffectToward(now, m_Magic.m_nSpellTargetX, m_Magic.m_nSpellTargetY, m_Magic.m_nSpellTargetId,
                                   true);
            break;
        default: break;
    }

    // Speed-up of attacks begun now and of spells, by the level in ms.
    IHeroRules* rules = GetHeroRules();
    if (rules && rules->IsSpeedUpOn()) {
        int64_t level = 0;
        if (warNow)
            level = rules->GetAttackSpeedUpLevel();
        else if (m_bSpellAction)
            level = rules->GetSpellSpeedUpLevel();
        // The level is subtracted in ms and stops at 0: 100 with level 30 gives 70, with level 120
        // gives 0, which the minimum of 5 further down replaces.
        if (level != 0) frameTime = level >= frameTime ? 0 : frameTime - level;
    }
    // Other actors run slightly faster than the local player. Outside smooth mode m_nFrameTime is
    // replaced below, so there the cut survives only in m_nBaseFrameTime.
    if (!IsLocalPlayer() && id == MSG_MS2C_ACT_RUN) frameTime = std::max<int64_t>(0, frameTime - 2);
    // The bound is the signed maximum because the value is also stored in the signed
    // m_nBaseFrameTime.
    frameTime = std::clamp<int64_t>(frameTime, 0, INT32_MAX);
    m_nFrameTime = static_cast<uint32_t>(frameTime);

    // Taken before the movement tempo is applied; UpdateAction returns to this value or scales it
    // when moves overlap.
    m_nBaseFrameTime = static_cast<int32_t>(m_nFrameTime);
    // Stays 0 unless m_bHero is set, which keeps the catch-up code in UpdateAction off for
    // everyone else.
    m_nOverlapCount = 0;
    if (m_bHero && IsOverlapId(id)) {
        for (const auto& queued : m_MsgQueue)
            if (IsOverlapId(queued->GetId())) ++m_nOverlapCount;
        if (m_nOverlapCount > 0) {
            cocos2d::log("%s(%d): ZR>>PLAYER>> 玩家（英雄）移动（攻击）消息重叠：%d", "Classes/ZR/Actor/Human/ZRATHuman_Player",
                         444, m_nOverlapCount);
            for (const auto& queued : m_MsgQueue) {
                const char* what = GetMessageDescription(queued->GetId());
                cocos2d::log("%u, %s", static_cast<uint32_t>(queued->m_nStatus), what ? what : "");
            }
        }
    }

    const bool smooth = Option("CXX-基础-平滑模式");
    const bool move = IsMoving();
    ZRActor* actors = ActorService();
    // The tick base shared through the actor service lets actions start on a common beat; without
    // the service the current time is used.
    const uint32_t origin = actors ? actors->GetTickBase() : now;
    if (move) {
        const IActorTimingSource* source = ZRActor::GetTimingSource();
        const int32_t speedMode = source ? source->GetMoveSpeedMode() : 0;
        // Mode 1 takes a third off and mode 2 leaves a third: 90 becomes 60 or 30. This has an
        // effect in smooth mode only, since the line after it overwrites the time otherwise.
        if (speedMode == 1)
            m_nFrameTime = m_nFrameTime * 2 / 3;
        else if (speedMode == 2)
            m_nFrameTime = m_nFrameTime / 3;
        if (!smooth) m_nFrameTime = ActionFrameTime(MSG_MS2C_ACT_RUN);
    }
    m_nActionStart = smooth ? now : origin;
    // The minimum keeps later divisions by the frame time valid and covers the 0 that
    // ActionFrameTime can return.
    if (m_nFrameTime < 5) m_nFrameTime = 5;
    m_nActionTotal = m_nFrameTime * static_cast<uint32_t>(std::max(0, m_nFrameCount));
    // These three start from the shared tick even in smooth mode.
    if (id == MSG_MS2C_ACT_RUSH || id == MSG_MS2C_ACT_BACKSTEP || id == MSG_MS2C_ACT_PUSHEX) m_nActionStart = origin;
    m_fProgress = 0;
    // A move keeps the frame last shown until AdvanceFrame picks one, which avoids a jump between
    // two steps.
    if (!move) m_nFrame = m_nFirstFrame;
    UpdateLookImages(now);
}

void ZRATHuman_Player::StartSkillEffectToward(uint32_t now, int32_t targetX, int32_t targetY, uint64_t targetId,
                                              bool addNonHero) {
    // The magic id comes from the server: the non-hero offset is added
    // without overflow, and an id past the 32-bit range names no effect.
    int64_t id = m_Magic.m_nAttackMagicId;
    if (addNonHero && !m_bHero) id += 10000;
    if (id > INT32_MAX) return;
    const uint8_t level = LevelByte(m_Magic.m_nMagicLevel, m_Magic.m_nMagicSubLevel);
    (void)now;
    // The effect is timed by the world frame clock rather than by the caller's time.
    Services().PlaySkillEffectToward(SceneTime(), static_cast<int32_t>(id), level, this, targetX, targetY, targetId);
}

void ZRATHuman_Player::EndAction(uint32_t now) {
    // Read first because the flag is cleared below. Only the end of a spell resets m_nSpellFired;
    // ending another action leaves the mark that ProcessInstantMsgs looks at.
    const bool spell = m_bSpellAction != 0;
    ZRActorObject::EndAction(now);
    m_nAttackAction = 0;
    m_bSpellAction = 0;
    if (spell) m_Magic.m_nSpellFired = 0;
}

// Runs once per tick: flash and blink counters first, then either the running action or the idle
// pose, and last the images and sounds if the frame has changed.
void ZRATHuman_Player::UpdateAction(uint32_t now, int32_t) {
    // Unsigned subtraction gives the right distance even when the clock wraps around.
    if (now - m_nFlashTick > 120) {
        m_nFlashTick = now;
        if (++m_nFlashStep > 100000) m_nFlashStep = 0;
        ++m_nFlashTicks;
    }
    if (m_bBlink && now - m_nBlinkTick > 120) {
        ++m_nBlinkStep;
        m_nBlinkTick = now;
        if (m_nBlinkStep >= 5) m_bBlink = 0;
    }
    // Remembers the frame from before the update, so that images and sounds are refreshed only on
    // a change.
    const int32_t shown = m_nFrame;
    if (m_nCurAction != 0) {
        const int32_t action = m_nCurAction;
        // After these three the next message is not pulled within the same tick.
        const bool chain = action != MSG_MS2C_ACT_RUSH && action != MSG_MS2C_ACT_PUSHEX && action != MSG_MS2C_ACT_BACKSTEP;
        int32_t h = 0;
        if (m_bHero) {
            const ActionTiming* t = TimingFor(action == MSG_MS2C_ACT_WALK || action == MSG_MS2C_ACT_RUN
                                                  ? HumanActionSet::kWalk
                                                  : HumanActionSet::kHit);
            const uint32_t aft = ActionFrameTime(action);
            const int64_t product = t ? 2LL * t->frame * t->ftime : 0;
            // Twice the normal length of the action, expressed in action frame times: 6 frames of
            // 90 ms against 180 ms give 1080 / 180 = 6. Speed-up mode 2 uses it as the frame at
            // which the fast phase ends.
            if (product > 0 && aft > 0) h = static_cast<int32_t>(std::llround(static_cast<double>(product) / aft));
        }
        if (m_nOverlapCount > 0 && IsMoving()) {
            const int32_t offset = m_nFrame - m_nFirstFrame;
            if (m_nSpeedUpMode == 0) {
                m_nFrameTime = static_cast<uint32_t>(std::max(0, m_nBaseFrameTime));
            } else if (m_nSpeedUpMode == 1) {
                // Mode 1 plays the move in two halves. On the last frame of the current half the
                // range moves on by its own length, 64 to 66 becoming 67 to 69, and the time
                // changes to the normal action frame time.
                if (offset == m_nFrameCount - 1) {
                    m_nFirstFrame += m_nFrameCount;
                    m_nLastFrame += m_nFrameCount;
                    m_nFrameTime = ActionFrameTime(action);
                    m_nActionTotal = m_nFrameTime * static_cast<uint32_t>(std::max(0, m_nFrameCount));
                }
            } else if (m_nSpeedUpMode == 2) {
                // Three or more waiting messages use the fixed mark 5, fewer use the computed one.
                // On reaching it the halved frame time goes back to normal.
                const int32_t mark = m_nOverlapCount >= 3 ? 5 : h;
                if (offset == mark - 1) m_nFrameTime = ActionFrameTime(action);
            }
            if (m_nFrameTime == 0) m_nFrameTime = 5;
        }
        AdvanceFrame(now);
        // When the action of a remote actor has just ended, the next message starts in the same
        // tick, so consecutive steps join without an idle frame between them.
        if (!IsLocalPlayer() && m_nCurAction == 0 && chain) {
            // Has to be read before the queue is processed, since a turn in it sets m_nLastAction
            // to 0.
            const int32_t last = m_nLastAction;
            ProcessMsgQueue(now);
            if (m_nCurAction != 0 && m_nOverlapCount > 0 && IsMoving()) {
                const uint32_t aft = ActionFrameTime(m_nCurAction);
                if (Option("CXX-基础-平滑模式")) {
                    m_nSpeedUpMode = 0;
                    // The more messages wait, the shorter the move: a base of 100 ms becomes 85,
                    // 80 or 75, and the total below is rebuilt from that.
                    const double factor = m_nOverlapCount == 1 ? 0.85 : m_nOverlapCount == 2 ? 0.8 : 0.75;
                    m_nFrameTime = static_cast<uint32_t>(static_cast<double>(m_nBaseFrameTime) * factor);
                } else if (last != 0) {
                    m_nSpeedUpMode = 1;
                    m_nFrameTime = aft;
                    // Keeps the first half of the range for now: 6 frames from 64 to 69 become 3
                    // frames from 64 to 66. The branch for mode 1 above moves on to the rest.
                    const int32_t half = m_nFrameCount / 2;
                    m_nFrameCount = half;
                    m_nLastFrame -= half;
                } else {
                    m_nSpeedUpMode = 2;
                    m_nFrameTime = aft / 2;
                }
                if (m_nFrameTime < 5) m_nFrameTime = 5;
                m_nActionTotal = m_nFrameTime * static_cast<uint32_t>(std::max(0, m_nFrameCount));
                ZRLOG("PLAYER", "加速状态：帧时间%u、原始帧时间%d、总时间%u", m_nFrameTime, m_nBaseFrameTime, m_nActionTotal);
                // A catch-up move that would still last longer than the cap falls back to half the
                // normal action frame time.
                if (m_nActionTotal > kOverlapCapMs) {
                    m_nFrameTime = std::max<uint32_t>(5, aft / 2);
                    m_nBaseFrameTime = static_cast<int32_t>(aft);
                    m_nActionTotal = m_nFrameTime * static_cast<uint32_t>(std::max(0, m_nFrameCount));
                }
            }
            // The fresh action is advanced at once so that this tick already shows its frame.
            if (m_nCurAction != 0) AdvanceFrame(now);
        }
    } else {
        if (m_nWarModeSince != 0 && now - m_nWarModeSince > kWarModeMs) m_nWarModeSince = 0;
        if (now - m_nIdleTick > 500) {
            m_nIdleTick = now;
            // Wraps at the stand count. With no configuration the count is 0 and the step stays at
            // 0.
            if (++m_nIdleStep >= m_nStandFrames) m_nIdleStep = 0;
        }
        m_fProgress = 0;
        const int32_t dir = m_nDir;
        // Death takes priority over the war pose, and the war pose over standing.
        if (m_bDead) {
            if (const ActionTiming* t = TimingFor(HumanActionSet::kDie)) {
                // The last frame of the dying sequence: start 536, 4 frames, skip 4 and direction
                // 2 give 536 + 3 + 16 = 555.
                m_nFirstFrame = m_nLastFrame = m_nFrame = t->start + t->frame - 1 + (t->frame + t->skip) * dir;
            }
        } else if (m_nWarModeSince != 0) {
            if (const ActionTiming* t = TimingFor(HumanActionSet::kWarMode)) {
                m_nFirstFrame = m_nLastFrame = m_nFrame = t->start + (t->frame + t->skip) * dir;
            }
        } else if (const ActionTiming* t = TimingFor(HumanActionSet::kStand)) {
            m_nFirstFrame = t->start + (t->frame + t->skip) * dir;
            m_nLastFrame = m_nFirstFrame + m_nStandFrames - 1;
            m_nFrame = m_nFirstFrame + (m_nIdleStep >= 0 && m_nIdleStep < m_nStandFrames ? m_nIdleStep : 0);
        }
        // An idle actor is drawn exactly on its cell; clearing the shift removes any remainder of
        // the last move.
        m_nDrawCellX = m_nCellX;
        m_nDrawCellY = m_nCellY;
        m_nShiftX = m_nShiftY = 0;
    }
    // PlayFrameSound depends on this test, as it would otherwise repeat the step sounds on every
    // tick a frame is held.
    if (m_nFrame != shown) {
        UpdateLookImages(now);
        PlayFrameSound(now, m_nFrame - m_nFirstFrame);
    } else if (m_bDead && !m_pBodyFrame) {
        // A dead body keeps one frame, so no change would ever trigger a refresh. This retries as
        // long as the image is missing, for example after ReleaseFrames.
        UpdateLookImages(now);
    }
    if (IsLocalPlayer()) {
        if (ZRActor* actors = ActorService()) {
            actors->m_bLocalMoving = IsMoving() ? 1 : 0;
            // A held move stops counting as movement one frame time after its end: with 6 frames
            // of 90 ms, after 540 + 90 = 630 ms.
            if (now - m_nActionStart >= m_nFrameTime + m_nActionTotal) actors->m_bLocalMoving = 0;
        }
    }
}

// Derives frame and progress from the time since the start rather than counting ticks, so a late
// tick skips frames instead of slowing the action.
void ZRATHuman_Player::AdvanceFrame(uint32_t now) {
    const uint32_t elapsed = now - m_nActionStart;
    const bool smooth = Option("CXX-基础-平滑模式");
    const int32_t action = m_nCurAction;
    const uint32_t ft = std::max<uint32_t>(1, m_nFrameTime);
    const uint32_t total = m_nActionTotal;
    if (elapsed < total) {
        // Number of completed frames. At 200 ms with 6 frames of 90 ms it is 2, so the stepped
        // progress is 180 / 540 = 0.33, while smooth mode uses 200 / 540 = 0.37.
        const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(std::max(0, m_nFrameCount)), elapsed / ft);
        const double wholeProgress = static_cast<double>(n) * ft / total;
        if (smooth) {
            m_nFrame = m_nFirstFrame + static_cast<int32_t>(elapsed / ft);
            m_fProgress = static_cast<double>(elapsed) / total;
        } else if (IsMoving()) {
            // Stepped movement waits for a full frame time before it moves, and shows the frame
            // just completed. Until then the previous frame and progress stay.
            if (n > 0) {
                m_nFrame = m_nFirstFrame + static_cast<int32_t>(n) - 1;
                m_fProgress = wholeProgress;
            }
        } else {
            m_nFrame = m_nFirstFrame + static_cast<int32_t>(n);
            m_fProgress = wholeProgress;
        }
        if (action == MSG_MS2C_ACT_RUSH || action == MSG_MS2C_ACT_PUSHEX) {
            const ActionTiming* run = TimingFor(HumanActionSet::kRun);
            const uint32_t frames = run && run->frame > 0 ? static_cast<uint32_t>(run->frame) : 1;
            // Repeats the run cycle over the longer rush: with 6 run frames, step 7 shows frame 1
            // again.
            m_nFrame = m_nFirstFrame + static_cast<int32_t>((elapsed / ft) % frames);
            m_fProgress = smooth ? static_cast<double>(elapsed) / total : wholeProgress;
        }
        if (action == MSG_MS2C_ACT_SPELL && !m_bHero) {
            const int32_t offset = m_nFrame - m_nFirstFrame;
            // Spreads the 8 steps set in BeginAction over 6 frames by holding the fourth: steps 0
            // to 7 show 0, 1, 2, 3, 3, 3, 4, 5.
            if (offset >= 4) m_nFrame = m_nFirstFrame + std::max(3, offset - 2);
        }
    } else {
        bool hold = false;
        const bool walkOrRun = action == MSG_MS2C_ACT_WALK || action == MSG_MS2C_ACT_RUN;
        // Grace period for the next step to arrive: a move of 540 ms with 90 ms frames may be held
        // until 720 ms.
        const bool withinTwo = walkOrRun && elapsed < total + 2 * m_nFrameTime;
        IHumanServices& services = Services();
        if (IsLocalPlayer()) {
            // The local player stays in the finished action until another may be sent; this case
            // has no time limit of its own.
            if (!services.CanSendAction(now)) hold = true;
            if (!services.IsWalkingAfterMouse() && !services.HasAutoMoveTarget() && m_MsgQueue.empty() && withinTwo)
                hold = true;
        } else if (m_MsgQueue.empty() && withinTwo) {
            hold = true;
        }
        if (!hold) {
            EndAction(now);
            m_nFrame = m_nLastFrame;
            // A progress of 1 makes UpdateMoveShift, called next, place the actor on its target
            // cell.
            m_fProgress = 1;
        }
    }
    UpdateMoveShift();
}

// Turns progress into a pixel offset from the drawn cell. The old shift is kept to tell whether
// the local view has moved.
void ZRATHuman_Player::UpdateMoveShift() {
    const int32_t oldX = m_nShiftX, oldY = m_nShiftY;
    m_nShiftX = m_nShiftY = 0;
    // The monsters pace their own interpolation by the local player's view
    // moving (ZRATMonster::UpdateMoveShift): it moves while the shift changes.
    ZRActor* actors = IsLocalPlayer() ? ActorService() : nullptr;
    if (m_fProgress >= 1.0) {
        m_nDrawCellX = m_nCellX;
        m_nDrawCellY = m_nCellY;
        if (actors) actors->m_bLocalShiftChanged = 1;
        return;
    }
    // The shift is already 0 at this point, and the flag for a changed view keeps its value.
    if (!IsMoving()) return;
    const double a = m_nStepCells * m_fProgress;
    int32_t dir = m_nDir;
    // Both actions move against the facing direction, so direction 2 is shifted along direction 6.
    if (m_nCurAction == MSG_MS2C_ACT_BACKSTEP || m_nCurAction == MSG_MS2C_ACT_PUSHEX) dir = (dir + 4) % 8;
    static constexpr int8_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int8_t kDy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    if (dir < 0 || dir > 7) return;
    // A cell measures 48 by 32 pixels here. A run of 2 cells at progress 0.25 in direction 1 has
    // covered 0.5 cells, giving a shift of 24 and 16.
    m_nShiftX = static_cast<int32_t>(48.0 * a * kDx[dir]);
    m_nShiftY = static_cast<int32_t>(32.0 * a * kDy[dir]);
    if (!Option("CXX-基础-平滑模式")) {
        // Rounds to even pixels towards zero, so 17 becomes 16 and -17 becomes -16.
        m_nShiftX -= m_nShiftX % 2;
        m_nShiftY -= m_nShiftY % 2;
    }
    if (actors) actors->m_bLocalShiftChanged = (m_nShiftX != oldX || m_nShiftY != oldY) ? 1 : 0;
}

void ZRATHuman_Player::ProcessInstantMsgs(uint32_t now) {
    IHumanServices& services = Services();
    // Looks at the whole queue without regard to the running action. The index moves on only past
    // messages that stay, because an erase brings the next one to the same place.
    for (size_t i = 0; i < m_MsgQueue.size();) {
        ZRClientMessage& message = *m_MsgQueue[i];
        message.SeekToBody();
        const int32_t id = message.GetId();
        if (id == MSG_MS2C_NORMAL_MAGICFIRE) {
            CMSG_MS_MAGICFIRE fire;
            try {
                fire.Read(message);
            } catch (const char*) {
            }
            message.SeekToBody();
            const bool mine = message.GetObjectId() == m_nObjectId || IsLocalPlayer();
            // A release fires when the spell is already marked as fired, or, for the local player,
            // when no spell request is pending for the sender.
            bool fires = m_Magic.m_nSpellFired != 0 ||
                         (IsLocalPlayer() && mine && !services.HasPendingSpellRequest(message.GetObjectId()));
            if (fire.m_nMagicEffect == 6 && fire.m_nTargetId == 0) fires = false;
            // A release that may not fire yet stays in the queue and is tested again on the next
            // call.
            if (!fires) {
                ++i;
                continue;
            }
            int32_t effectId = fire.m_nValue2;
            // The simplified ice effect, chosen by option and permitted by the service, takes
            // precedence over the offset below. That offset turns effect 62 into 10062 when
            // m_bHero is not set.
            if (fire.m_nMagicEffect == 33 && services.IsSimpleIceAllowed() && Option("CXX-基础-冰咆哮简化"))
                effectId = 904;
            else if (effectId >= 60 && effectId <= 65 && !m_bHero)
                effectId += 10000;
            const uint8_t level = LevelByte(fire.m_nValue3, fire.m_bySkillLevel);
            // Effect 9 is fired without a target, though the target id is still recorded in
            // m_Magic below.
            const uint64_t target = fire.m_nMagicEffect == 9 ? 0 : fire.m_nTargetId;
            services.FireSpell(now, effectId, fire.m_nEffectId, level, this, message.GetObjectId(), target,
                               fire.m_nTargetX, fire.m_nTargetY, m_nDir);
            m_Magic.m_nSpellTargetId = fire.m_nTargetId;
            m_Magic.m_nSpellTargetX = fire.m_nTargetX;
            m_Magic.m_nSpellTargetY = fire.m_nTargetY;
            m_Magic.m_nMagicSubLevel = fire.m_bySkillLevel;
            m_Magic.m_nMagicLevel = fire.m_nValue3;
            // Any nonzero value marks the spell as fired, so further releases in the queue pass
            // the test above until EndAction or a fail message clears it.
            m_Magic.m_nSpellFired = 255;
            // Cleared so that a later attack does not show the effect of this spell.
            m_Magic.m_nAttackMagicId = 0;
            // The reference to the message is invalid after this erase, so its fields must be used
            // before it.
            m_MsgQueue.erase(m_MsgQueue.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (id == MSG_MS2C_NORMAL_MAGICFIRE_FAIL && m_Magic.m_nSpellFired != 0) {
            m_Magic.m_nSpellFired = 0;
            m_MsgQueue.erase(m_MsgQueue.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

// Called on a frame change with the offset from the first frame of the range. Effects and state
// changes come first and do not depend on a pending sound.
void ZRATHuman_Player::PlayFrameSound(uint32_t now, int32_t offset) {
    IHumanServices& services = Services();
    const int32_t action = m_nCurAction;
    const bool male = m_nSex == 0;
    if (action == MSG_MS2C_ACT_RUN && g_nShadowTime != -1) m_bAfterimage = 1;
    if (action == MSG_MS2C_ACT_RUSH && (offset & 1)) m_bAfterimage = Display().m_bRushAfterimage;
    if (action == MSG_MS2C_ACT_HEAVYHIT && offset == 5 && m_bHeavyHitEffect) {
        // Clearing the flag limits the effect and the map event to once.
        m_bHeavyHitEffect = 0;
        if (IActorEffects* effects = GetEffects()) effects->PlayOnActor(now, 2023, 7, 0, this, m_nDir);
        services.BumpMapEvent(3, m_nCellX, m_nCellY);
    }
    if (action == MSG_MS2C_ACT_RUSHKUNG && offset >= 3) {
        // From offset 3 the actor is put back on its previous cell and the action ends early, so
        // this charge gains no ground.
        m_nCellX = m_nPrevCellX;
        m_nCellY = m_nPrevCellY;
        EndAction(now);
    }
    if (!m_bSoundPending) return;
    auto swing = [&] { services.PlaySoundById(m_nSwingSound); };
    // Plays the sound and clears the pending flag, which gives these actions one sound each.
    auto hit = [&](auto&& body) {
        body();
        m_bSoundPending = 0;
    };
    switch (action) {
        case MSG_MS2C_ACT_WALK:
        case MSG_MS2C_ACT_RUN:
        case MSG_MS2C_ACT_HORSERUN:
            // The two footsteps fall on offsets 1 and 4. The pending flag is left set, since
            // clearing it at the first would silence the second.
            if (offset == 1) services.PlaySoundById(m_nStepSound);
            if (offset == 4) services.PlaySoundById(m_nStepSound + 1);
            return;
        case MSG_MS2C_ACT_TWNHIT:
            if (offset == 1) hit([&] { swing(), services.PlaySoundById(141); });
            return;
        case MSG_MS2C_ACT_RUSHEX:
            if (offset == 1) hit([&] { services.PlaySoundFile("cbozs2_start.wav"); });
            return;
        case MSG_MS2C_ACT_WWJATTACK:
            services.PlaySoundById(122);
            if (offset == 2) services.PlaySoundById(10512);
            if (offset > 4) m_bSoundPending = 0;
            return;
        default: break;
    }
    // The remaining actions sound on the third frame, offset 2.
    if (offset != 2) return;
    switch (action) {
        case MSG_MS2C_ACT_HIT:
        case MSG_MS2C_ACT_HEAVYHIT:
        case MSG_MS2C_ACT_BIGHIT: hit(swing); break;
        // The sex selects the voice: 180 for 0 and 181 for 1.
        case MSG_MS2C_ACT_PURSUEHIT: hit([&] { swing(), services.PlaySoundById(m_nSex + 180); }); break;
        case MSG_MS2C_ACT_SUQHIT: hit([&] { swing(), services.PlaySoundFile("squarehit.wav"); }); break;
        case MSG_MS2C_ACT_SMITEHIT:
            hit([&] { swing(), services.PlaySoundFile(male ? "cbozs1_start_m.wav" : "cbozs1_start_w.wav"); });
            break;
        case MSG_MS2C_ACT_FIREHIT:
            hit([&] {
                swing();
                if (m_Magic.m_nMagicSubLevel < 4)
                    services.PlaySoundById(137);
                else
                    services.PlaySoundFile("m34-1.wav");
            });
            break;
        case MSG_MS2C_ACT_POWERHIT: hit([&] { swing(), services.PlaySoundById(male ? 130 : 131); }); break;
        case MSG_MS2C_ACT_LONGHIT: hit([&] { swing(), services.PlaySoundById(132); }); break;
        case MSG_MS2C_ACT_WIDEHIT: hit([&] { swing(), services.PlaySoundById(133); }); break;
        case MSG_MS2C_ACT_HERO_LONGHIT:
        case MSG_MS2C_ACT_HERO_LONGHIT2: hit([&] { swing(), services.PlaySoundFile("longsword-hit.wav"); }); break;
        case MSG_MS2C_ACT_CRSHIT: hit([&] { swing(), services.PlaySoundById(140); }); break;
        case MSG_MS2C_ACT_SMITELONGHIT:
        case MSG_MS2C_ACT_SMITELONGHIT2:
        case MSG_MS2C_ACT_SMITEWIDEHIT2:
        case MSG_MS2C_ACT_SMITELONGHIT3:
            hit([&] { swing(), services.PlaySoundFile(male ? "cbozs3_start_m.wav" : "cbozs3_start_w.wav"); });
            break;
        case MSG_MS2C_ACT_SMITEWIDEHIT: hit([&] { swing(), services.PlaySoundFile("cbozs4_start.wav"); }); break;
        case MSG_MS2C_ACT_WSJATTACK:
        case MSG_MS2C_ACT_WTJATTACK: hit([&] { swing(), swing(); }); break;
        default: break;
    }
}

// The image pointers are dropped, not released, after the base class has done its part. With
// release false they remain in use.
void ZRATHuman_Player::ReleaseFrames(uint32_t now, bool release) {
    ZRActorObject::ReleaseFrames(now, release);
    if (!release) return;
    m_pBodyFrame = nullptr;
    m_pHatImage = nullptr;
    m_pWeaponImage = nullptr;
    m_pWingsImage = nullptr;
    m_pWeaponFxImage = nullptr;
}
