/*
 * Fills an animation description from the attributes of one XML element and works out which frame
 * to show at a given time. Parsing overwrites the texts but leaves numbers alone unless the
 * element supplies them, so values set beforehand act as defaults, and a reused object carries its
 * old numbers over unless it is initialised first.
 */
#include "res/AnimationConfig.h"

#include <tinyxml2.h>

namespace {

std::string TextAttribute(const tinyxml2::XMLElement* e, const char* name, size_t maxBytes) {
    const char* v = e != nullptr ? e->Attribute(name) : nullptr;
    if (v == nullptr) return std::string();
    std::string s(v);
    // The limit counts bytes, so a multi-byte character at the cut can be split.
    if (s.size() > maxBytes) s.resize(maxBytes);
    return s;
}

void LowerAscii(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

void IntAttribute(const tinyxml2::XMLElement* e, const char* name, int32_t& field) {
    int value = 0;
    // Needs a non-null element; a missing or malformed number leaves the field as it was.
    if (e->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS) field = value;
}

}  // namespace

int32_t AnimationConfig::FrameAt(uint32_t time) const {
    if (frame == 0 || ftime == 0) return start;
    // With start 10, frame 4 and ftime 100, time 950 gives step 9, then 9 % 4 = 1, so frame 11.
    const int64_t step = static_cast<int64_t>(time) / ftime;
    return start + static_cast<int32_t>(step % frame);
}

void ParseAnimationElement(AnimationConfig& c, const tinyxml2::XMLElement* e) {
    c.pkg = TextAttribute(e, "pkg", AnimationConfig::kPkgMax);
    c.cond = TextAttribute(e, "cond", AnimationConfig::kCondMax);
    // Building a new sound also zeroes its delay, so this must come before the delay attributes
    // are read.
    c.sounds[0] = AnimationSound{TextAttribute(e, "snd", AnimationConfig::kSoundNameMax), 0};
    c.sounds[1] = AnimationSound{TextAttribute(e, "snd1", AnimationConfig::kSoundNameMax), 0};
    if (e != nullptr) {
        IntAttribute(e, "start", c.start);
        IntAttribute(e, "frame", c.frame);
        IntAttribute(e, "skip", c.skip);
        IntAttribute(e, "ftime", c.ftime);
        IntAttribute(e, "blend", c.blend);
        IntAttribute(e, "ofx", c.ofx);
        IntAttribute(e, "ofy", c.ofy);
        IntAttribute(e, "ofx1", c.ofx1);
        IntAttribute(e, "ofy1", c.ofy1);
        IntAttribute(e, "loop", c.loop);
        IntAttribute(e, "stop", c.stop);
        float f = 0.0f;
        if (e->QueryFloatAttribute("scale", &f) == tinyxml2::XML_SUCCESS) c.scale = f;
        if (e->QueryFloatAttribute("alpha", &f) == tinyxml2::XML_SUCCESS) c.alpha = f;
        bool b = true;
        if (e->QueryBoolAttribute("visible", &b) == tinyxml2::XML_SUCCESS) c.visible = b;
        IntAttribute(e, "layer", c.layer);
        IntAttribute(e, "snd_delay", c.sounds[0].delay);
        IntAttribute(e, "snd1_delay", c.sounds[1].delay);
    }
    LowerAscii(c.cond);
    LowerAscii(c.pkg);
}
