// The main screen's window effects: image-package animations the server
// places on the screen, keyed by layer and id.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace cocos2d {
class Sprite;
}  // namespace cocos2d

struct DrawInfo {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t option1 = 0;  // the image's own offsets and screen blending
    std::string package;  // GBK, at most kMaxPackage bytes
    std::string second;
    int32_t firstFrame = 0;
    int32_t frameCount = 0;
    int32_t interval = 0;  // ms
    int32_t repeat = -1;   // passes left, -1 endless
    uint8_t option2 = 0;   // above every other node
    int32_t currentFrame = 0;
    uint32_t lastTime = 0;
    // Script dialogs' drawn images add these: the scale and the picture of a
    // URL image (retained while the dialog keeps the record), the command a
    // click runs, the tip, and whether the tip shows.
    float scale = 0;
    cocos2d::Sprite* loaded = nullptr;
    std::string command;
    std::string tip;
    uint8_t hovered = 0;

    static constexpr size_t kMaxPackage = 259;
};

class UIWindowEffects {
public:
    static constexpr int32_t kLayers = 10;
    static int64_t Key(int32_t layer, int32_t id) { return int64_t{layer} * 10000 + id; }

    // Replaces the entry of the same key.
    void Put(int64_t key, const DrawInfo& info) { m_Effects[key] = info; }
    const DrawInfo* Find(int64_t key) const;
    size_t Size() const { return m_Effects.size(); }
    void Clear() { m_Effects.clear(); }
    const std::map<int64_t, DrawInfo>& Entries() const { return m_Effects; }
    // Steps every effect whose interval has passed; a finished pass counts
    // its repeats down and the last one removes it. An effect of one frame
    // or fewer stays on frame 0 and keeps its passes.
    void Advance(uint32_t now);

private:
    std::map<int64_t, DrawInfo> m_Effects;
};
