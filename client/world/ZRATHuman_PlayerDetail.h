#pragma once
// Helpers shared by the player actor's source files (timing, look, labels).
#include <cstdint>
#include <string>

#include <fmt/format.h>

class ZRActor;
class ZRActorObject;
class ZRImage;
class ZRMap;
class ZRRes;
struct HumanDisplaySettings;
class IHumanServices;
namespace cocos2d {
class Node;
class Sprite;
class Texture2D;
}  // namespace cocos2d

namespace humandetail {

const HumanDisplaySettings& Display();
ZRActor* ActorService();
ZRRes* Res();
ZRMap* Map();
bool Option(const char* name);
// The game scene's frame time, or the elapsed-time clock without a scene.
uint32_t SceneTime();
uint32_t ActionFrameTime(int32_t id);
IHumanServices& Services();
bool IsMoveId(int32_t id);
std::string ScrubUtf8(const std::string& text);
std::string ReplaceEvery(std::string text, const std::string& from, const std::string& to);
std::string HealthText(const ZRActorObject& actor, bool withMp);
uint8_t FlashColorIndex(bool on);
void SetZ(cocos2d::Node* node, int32_t code, cocos2d::Texture2D* texture);
cocos2d::Sprite* DrawLayer(uint32_t now, cocos2d::Node* node, ZRImage* image, int32_t x, int32_t y, int32_t code,
                           int32_t tint, bool screen, float opacity, float scale = 1.0f, bool half = false,
                           bool translucent = false);

// A "{}" settings pattern filled with one value; a pattern the formatter
// refuses gives an empty text instead of an exception.
template <class T>
std::string FormatGuarded(const std::string& pattern, const T& value) {
    try {
        return fmt::format(fmt::runtime(pattern), value);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace humandetail
