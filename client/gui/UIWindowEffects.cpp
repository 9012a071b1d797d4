#include "gui/UIWindowEffects.h"

const DrawInfo* UIWindowEffects::Find(int64_t key) const {
    auto it = m_Effects.find(key);
    return it == m_Effects.end() ? nullptr : &it->second;
}

void UIWindowEffects::Advance(uint32_t now) {
    for (auto it = m_Effects.begin(); it != m_Effects.end();) {
        DrawInfo& info = it->second;
        // Only a finished effect goes; one without a frame range (a message
        // whose end frame lies below its start) stays on its first frame.
        bool done = info.repeat == 0;
        if (!done && info.frameCount <= 1) {
            info.currentFrame = 0;
        } else if (!done && uint64_t{now} >= uint64_t{info.lastTime} + uint32_t(info.interval < 0 ? 0 : info.interval)) {
            info.lastTime = now;
            if (++info.currentFrame >= info.frameCount) {
                info.currentFrame = 0;
                if (info.repeat != -1) --info.repeat;
                done = info.repeat == 0;
            }
        }
        it = done ? m_Effects.erase(it) : std::next(it);
    }
}
