/*
 * Plays an animation record against a clock supplied by the caller and places the current frame's
 * image in a cocos2d node. SetConfig starts a record, Update moves the frame on, and each step
 * drops m_pImage and asks the record's package for the next one. A draw call that finds no image
 * asks again through EnsureFrame and draws nothing that time. Image offsets live in the caller's
 * variables, so updating and drawing have to share the same pair. The record is kept by pointer
 * and must outlive its use here.
 */
#include "world/ZRAnimationRender.h"

#include <fmt/format.h>

#include <atomic>

#include "core/ZREngine.h"
#include "engine/CCBlendFunc.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "core/ZRMessageBox.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRSpritePlacement.h"

namespace {
// Takes precedence over the engine's service while set. The pointer is borrowed, so it has to be
// cleared before that service goes away.
ZRRes* g_pAnimationRes = nullptr;
// The zero frame time box is shown once per run.
std::atomic<bool> g_bFrameTimeWarned{false};

ZRRes* Resources() {
    if (g_pAnimationRes) return g_pAnimationRes;
    return g_pEngine ? g_pEngine->getRes() : nullptr;
}
}  // namespace

void ZRAnimationRender::SetResources(ZRRes* res) { g_pAnimationRes = res; }
void ZRAnimationRender::ResetFrameTimeWarning() { g_bFrameTimeWarned = false; }

// m_nImageIndex and m_nPkgFlag keep their values; the null m_pConfig is what makes later calls
// return early.
void ZRAnimationRender::Reset() {
    m_pConfig = nullptr;
    m_pImage = nullptr;
    m_nLastTime = 0;
    m_nInterval = 0;
    m_nFirst = 0;
    m_nLast = 0;
    m_nCurrent = 0;
    m_nLoops = 0;
}

void ZRAnimationRender::LoadImage(int32_t& offsetX, int32_t& offsetY) {
    ZRRes* res = Resources();
    if (!res || !m_pConfig) return;
    ZRImagePkg* pkg = res->GetImagePkg(m_pConfig->pkg, m_nPkgFlag);
    // Zeroed before the package lookup, so a missing package or image leaves 0, 0 instead of the
    // previous frame's offsets.
    offsetX = 0;
    offsetY = 0;
    if (!pkg) return;
    if (ZRImage* image = pkg->GetImage(m_nImageIndex)) {
        offsetX = image->m_offsetX;
        offsetY = image->m_offsetY;
        m_pImage = image;
    }
}

void ZRAnimationRender::SetConfig(uint32_t time, const AnimationConfig* record, int32_t& offsetX, int32_t& offsetY,
                                  bool force, int32_t base) {
    // Records are compared by address, so one edited in place does not restart without force.
    if (!force && record == m_pConfig) return;
    m_pConfig = record;
    if (!record) {
        Reset();
        return;
    }
    m_nLastTime = time;
    m_nInterval = record->ftime;
    CheckFrameTime();
    m_nLoops = 0;
    StartAt(record->start, offsetX, offsetY, base);
}

// Start 40 with 6 frames gives the range 40 to 45; base shifts the image index but not the frame
// numbers. The clock and m_nLoops are left alone, which is why SetConfig sets them itself.
void ZRAnimationRender::StartAt(int32_t start, int32_t& offsetX, int32_t& offsetY, int32_t base) {
    if (!m_pConfig) return;
    m_nFirst = m_nCurrent = start;
    m_nLast = start + m_pConfig->frame - 1;
    m_pImage = nullptr;
    m_nImageIndex = start + base;
    if (m_pConfig->visible) LoadImage(offsetX, offsetY);
}

void ZRAnimationRender::Rewind(int32_t base, int32_t& offsetX, int32_t& offsetY) {
    if (!m_pConfig) return;
    m_nCurrent = m_pConfig->start;
    m_nImageIndex = base + m_pConfig->start;
    m_pImage = nullptr;
    if (m_pConfig->visible) LoadImage(offsetX, offsetY);
}

void ZRAnimationRender::Update(uint32_t time, int32_t& offsetX, int32_t& offsetY, int32_t base) {
    if (!m_pConfig) return;
    // An owner may have set the interval by hand; never step by 0.
    if (m_nInterval <= 0) CheckFrameTime();
    const uint32_t interval = static_cast<uint32_t>(m_nInterval);
    // The unsigned difference stays right when the clock wraps; read as signed it is negative for
    // a clock that went back, and nothing steps. A late call makes up the missed steps: last time
    // 1000, interval 100 and time 1250 give two steps and leave 1200, so the remaining 50 count
    // toward the next one.
    while (time - m_nLastTime >= interval && static_cast<int32_t>(time - m_nLastTime) >= 0) {
        m_nLastTime += interval;
        ++m_nCurrent;
        if (m_nCurrent > m_nLast) {
            m_nCurrent = m_nFirst;
            ++m_nLoops;
        }
        // After enough passes each further step is put back on the stop frame, counted from 1:
        // first 0 and stop 3 hold frame 2. When stop is the last frame, each step wraps before it
        // is put back, so m_nLoops keeps growing.
        if (m_pConfig->loop > 0 && m_nLoops >= m_pConfig->loop && m_pConfig->stop > 0) {
            m_nCurrent = m_nFirst + m_pConfig->stop - 1;
            if (m_nCurrent > m_nLast) m_nCurrent = m_nLast;
        }
        m_pImage = nullptr;
        m_nImageIndex = base + m_nCurrent;
        if (m_pConfig->visible) LoadImage(offsetX, offsetY);
    }
}

void ZRAnimationRender::CheckFrameTime() {
    if (m_nInterval > 0) return;
    // The record is tested before exchange, so a call without one does not use up the single
    // warning. A negative interval gets the fallback without a box.
    if (m_nInterval == 0 && m_pConfig && !g_bFrameTimeWarned.exchange(true))
        ZRMessageBox(fmt::format("动画间隔配置错误：{}，{}", m_pConfig->pkg, m_pConfig->start), "提示");
    m_nInterval = kFallbackInterval;
}

// Takes no base, so the image index equals the frame number: first 20 and stop 5 give 24 for both.
// Whether the frame then stays is up to Update's loop and stop test.
void ZRAnimationRender::JumpToStop(int32_t& offsetX, int32_t& offsetY) {
    if (!m_pConfig || m_pConfig->stop == 0) return;
    m_nCurrent = m_nImageIndex = m_nFirst + m_pConfig->stop - 1;
    m_pImage = nullptr;
    if (m_pConfig->visible) LoadImage(offsetX, offsetY);
}

// Time since the current pass began, with a late frame capped just before its end. On the second
// frame at interval 100, 50 since the last step gives 150 and 200 gives 199. The 64-bit products
// cannot overflow.
int32_t ZRAnimationRender::ElapsedInAnimation(uint32_t time) const {
    const int64_t d = static_cast<int64_t>(static_cast<uint32_t>(time - m_nLastTime));
    const int64_t n = int64_t(m_nCurrent) - m_nFirst;
    const int64_t v = d < m_nInterval ? d + int64_t(m_nInterval) * n : int64_t(m_nInterval) * (n + 1) - 1;
    return static_cast<int32_t>(v);
}

void ZRAnimationRender::EnsureFrame(int32_t& offsetX, int32_t& offsetY) {
    if (m_pImage || !m_pConfig || m_nImageIndex <= 0 || !m_pConfig->visible || m_nLoops < 0) return;
    ZRRes* res = Resources();
    if (!res) return;
    ZRImagePkg* pkg = res->GetImagePkg(m_pConfig->pkg, m_nPkgFlag);
    if (!pkg) return;
    // Offsets go through locals, so a failed try leaves the caller's values alone, unlike
    // LoadImage, which zeroes them.
    int32_t x = 0, y = 0;
    if (ZRImage* image = pkg->GetImageWithOffset(m_nImageIndex, x, y)) {
        offsetX = x;
        offsetY = y;
        m_pImage = image;
    }
}

// ---------------------------------------------------------------- drawing

namespace {
const cocos2d::BlendFunc kScreenBlend{0x0307 /* ONE_MINUS_DST_COLOR */, 1 /* ONE */};
const cocos2d::BlendFunc kAlphaBlend{0x0302 /* SRC_ALPHA */, 0x0303 /* ONE_MINUS_SRC_ALPHA */};

int32_t Whole(float v) { return static_cast<int32_t>(v); }

uint8_t OpacityOf(float alpha) {
    const float scaled = alpha * 255.0f;
    // The negated test also turns NaN into 0. Both limits matter because converting an
    // out-of-range float to uint8_t is undefined; 0.5 gives 127.
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}
}  // namespace

// A non-null result also means m_pConfig is set, which the draw operations rely on. An image
// fetched here waits for the next call.
ZRImage* ZRAnimationRender::DrawableImage(int32_t& offsetX, int32_t& offsetY) {
    if (!m_pConfig || !m_pImage) {
        EnsureFrame(offsetX, offsetY);
        return nullptr;
    }
    return m_pImage->m_texture ? m_pImage : nullptr;
}

// z must leave the low bits free for the texture name: the two are joined by OR, and shared bits
// would mix the sort keys.
cocos2d::Sprite* ZRAnimationRender::PooledSprite(ZRImage* image, uint32_t time, int32_t z) {
    cocos2d::Sprite* sprite = image->AcquireSprite(time);
    if (!sprite) return nullptr;
    // Layers sort by code; sprites of one texture stay together inside a layer.
    sprite->setLocalZOrder(z | static_cast<int32_t>(image->m_texture->getName()));
    return sprite;
}

void ZRAnimationRender::DrawScaled(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y, bool half,
                                   int32_t shade, float scale, int32_t& offsetX, int32_t& offsetY, int32_t z) {
    ZRImage* image = DrawableImage(offsetX, offsetY);
    if (!image || !node) return;
    cocos2d::Sprite* sprite = PooledSprite(image, time, z);
    if (!sprite) return;
    sprite->setScale(scale);
    // Whole cuts toward zero, so an offset of -3 at scale 0.5 moves by -1. The record's own ofx
    // and ofy are not scaled.
    const int32_t px = x + m_pConfig->ofx + Whole(offsetX * scale);
    const int32_t py = y + m_pConfig->ofy + Whole(offsetY * scale);
    half = half || m_pConfig->blend == 2;
    if (m_pConfig->blend == 1 || half) {
        AddImageSpriteToNode(node, px, py, sprite, m_pConfig->blend == 1, 0.5f);
    } else if (shade != 0) {
        DrawTintedSpriteIntoNode(node, px, py, sprite, shade, half, false);
    } else {
        sprite->setOpacity(255);
        DrawSpriteIntoNode(node, px, py, sprite, false, false);
    }
}

void ZRAnimationRender::Draw(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y, bool half, int32_t shade,
                             int32_t& offsetX, int32_t& offsetY, int32_t z) {
    ZRImage* image = DrawableImage(offsetX, offsetY);
    if (!image || !node) return;
    cocos2d::Sprite* sprite = PooledSprite(image, time, z);
    if (!sprite) return;
    const int32_t px = x + m_pConfig->ofx + offsetX;
    const int32_t py = y + m_pConfig->ofy + offsetY;
    half = half || m_pConfig->blend == 2;
    // Blending is tested before shade, so a half or screen-blended draw ignores the tint.
    if (m_pConfig->blend == 1 || half) {
        AddImageSpriteToNode(node, px, py, sprite, m_pConfig->blend == 1, 0.5f);
    } else if (shade != 0) {
        DrawTintedSpriteIntoNode(node, px, py, sprite, shade, half, false);
    } else {
        DrawSpriteIntoNode(node, px, py, sprite, false, false);
    }
}

// Takes scale and opacity from the record, not the caller. Blend 2 is drawn as screen here, while
// Draw treats it as half opacity.
void ZRAnimationRender::DrawConfigured(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y, int32_t& offsetX,
                                       int32_t& offsetY, int32_t z) {
    ZRImage* image = DrawableImage(offsetX, offsetY);
    if (!image || !node) return;
    cocos2d::Sprite* sprite = PooledSprite(image, time, z);
    if (!sprite) return;
    const float s = m_pConfig->scale;
    const float a = m_pConfig->alpha;
    const int32_t px = x + m_pConfig->ofx + Whole(offsetX * s);
    const int32_t py = y + m_pConfig->ofy + Whole(offsetY * s);
    const bool plainSize = s == 1.0f && a == 1.0f;
    if (m_pConfig->blend != 0) {
        // Screen blending for every blended record; a faded one darkens its colours.
        if (!plainSize) {
            sprite->setScale(s);
            sprite->setOpacity(OpacityOf(a));
        }
        AddImageSpriteToNode(node, px, py, sprite, true, a);
    } else if (plainSize) {
        DrawSpriteIntoNode(node, px, py, sprite, false, false);
    } else {
        sprite->setScale(s);
        AddImageSpriteToNode(node, px, py, sprite, false, a);
    }
}

// Uses a sprite made for this call instead of a pooled one. The position takes the record's ofx
// and ofy alone; offsetX and offsetY serve just the late fetch.
void ZRAnimationRender::DrawNewSprite(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y, bool half,
                                      int32_t shade, int32_t& offsetX, int32_t& offsetY) {
    ZRImage* image = DrawableImage(offsetX, offsetY);
    if (!image || !node) return;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
    if (!sprite) return;
    // AcquireSprite is not called on this path to receive the time, so the image's last use is
    // noted by hand.
    image->m_lastUse = time;
    const int32_t px = x + m_pConfig->ofx;
    const int32_t py = y + m_pConfig->ofy;
    if (m_pConfig->blend == 1) {
        DrawSpriteIntoNode(node, px, py, sprite, true, false);
        return;
    }
    half = half || m_pConfig->blend == 2;
    // Shade is tested before half, the reverse of Draw, so a half-opacity draw can still be
    // tinted.
    if (shade != 0) {
        DrawTintedSpriteIntoNode(node, px, py, sprite, shade, half, false);
    } else if (half) {
        AddImageSpriteToNode(node, px, py, sprite, false, 0.5f);
    } else {
        DrawSpriteIntoNode(node, px, py, sprite, false, true);
    }
}

void ZRAnimationRender::DrawNewSpriteBlended(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y,
                                             int32_t& offsetX, int32_t& offsetY) {
    ZRImage* image = DrawableImage(offsetX, offsetY);
    if (!image || !node) return;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
    if (!sprite) return;
    image->m_lastUse = time;
    sprite->setLocalZOrder(0);
    const bool screen = m_pConfig->blend != 0;
    sprite->setBlendFunc(screen ? kScreenBlend : kAlphaBlend);
    DrawSpriteIntoNode(node, x + m_pConfig->ofx, y + m_pConfig->ofy, sprite, screen, false);
}
