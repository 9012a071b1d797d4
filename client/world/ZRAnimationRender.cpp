#include "world/ZRAnimationRender.h"

#include <fmt/format.h>

#include <atomic>

#include "core/ZREngine.h"
#include "core/ZRMessageBox.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"

namespace {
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
    while (time - m_nLastTime >= interval && static_cast<int32_t>(time - m_nLastTime) >= 0) {
        m_nLastTime += interval;
        ++m_nCurrent;
        if (m_nCurrent > m_nLast) {
            m_nCurrent = m_nFirst;
            ++m_nLoops;
        }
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
    if (m_nInterval == 0 && m_pConfig && !g_bFrameTimeWarned.exchange(true))
        ZRMessageBox(fmt::format("动画间隔配置错误：{}，{}", m_pConfig->pkg, m_pConfig->start), "提示");
    m_nInterval = kFallbackInterval;
}

void ZRAnimationRender::JumpToStop(int32_t& offsetX, int32_t& offsetY) {
    if (!m_pConfig || m_pConfig->stop == 0) return;
    m_nCurrent = m_nImageIndex = m_nFirst + m_pConfig->stop - 1;
    m_pImage = nullptr;
    if (m_pConfig->visible) LoadImage(offsetX, offsetY);
}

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
    int32_t x = 0, y = 0;
    if (ZRImage* image = pkg->GetImageWithOffset(m_nImageIndex, x, y)) {
        offsetX = x;
        offsetY = y;
        m_pImage = image;
    }
}
