#pragma once
// One run of frames from an image package, as read from an XML element. The
// icon table, look files and effect files all describe animations this way.
#include <cstdint>
#include <string>

namespace tinyxml2 { class XMLElement; }

struct AnimationSound {
    std::string name;  // at most 60 bytes
    int32_t delay = 0;
};

struct AnimationConfig {
    static constexpr size_t kPkgMax = 128;
    static constexpr size_t kCondMax = 16;
    static constexpr size_t kSoundNameMax = 60;

    std::string pkg;
    int32_t start = 0;
    int32_t frame = 0;
    int32_t skip = 0;
    int32_t ftime = 0;
    int32_t blend = 0;
    int32_t ofx = 0;
    int32_t ofy = 0;
    int32_t ofx1 = 0;
    int32_t ofy1 = 0;
    int32_t loop = 0;
    int32_t stop = 0;
    float scale = 1.0f;
    float alpha = 1.0f;
    AnimationSound sounds[2];
    bool visible = true;
    int32_t layer = 2;
    std::string cond;
    int32_t effect = 0;

    void Init() { *this = AnimationConfig(); }
    // start + (time / ftime) mod frame when frame and ftime are set, else start.
    int32_t FrameAt(uint32_t time) const;
};

// Present, valid attributes replace fields; pkg, cond and the sounds are reset
// when absent. Without an element only those texts are cleared.
void ParseAnimationElement(AnimationConfig& config, const tinyxml2::XMLElement* element);
