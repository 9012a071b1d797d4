#pragma once
// Helpers shared by the player actor's source files (timing, look, labels).
#include "core/ZRText.h"
#include "settings/ValueOptions.h"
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
using zrsvc::Option;  // switches of the value system
// The game scene's frame time, or the elapsed-time clock without a scene.
uint32_t SceneTime();
uint32_t ActionFrameTime(int32_t id);
IHumanServices& Services();
bool IsMoveId(int32_t id);
std::string ScrubUtf8(const std::string& text);
// A layer's local z-order: its code above the texture's GL name.
int32_t LayerZ(int32_t code, cocos2d::Texture2D* texture);
int32_t LayerZ(int32_t code, ZRImage* image);
void SetZ(cocos2d::Node* node, int32_t code, cocos2d::Texture2D* texture);
cocos2d::Sprite* DrawBlendedLayer(uint32_t now, cocos2d::Node* node, ZRImage* image, int32_t x, int32_t y,
                                  int32_t code);

// The level key (level x 10000 + sub-level) and the level byte
// (level x 16 + sub-level, low 8 bits) of server values, without overflow.
inline int32_t LevelKey(int32_t level, int32_t subLevel) {
    return static_cast<int32_t>(static_cast<int64_t>(level) * 10000 + subLevel);
}
inline uint8_t LevelByte(int32_t level, int32_t subLevel) {
    return static_cast<uint8_t>((static_cast<uint32_t>(level) * 16u + static_cast<uint32_t>(subLevel)) & 0xFFu);
}

// A "{}" settings pattern filled with one value; a pattern the formatter
// refuses gives an empty text instead of an exception.
template <class T>
std::string FormatGuarded(const std::string& pattern, const T& value) {
    return FormatRuntimePattern(pattern, value).value_or(std::string());
}

}  // namespace humandetail
