#pragma once
// What actors show above and around their bodies besides the animation:
// the services above the world library that the overhead display asks
// (camps, status definitions, the chat board, the hero and the weapon of the
// local player), floating damage numbers and the shared number helpers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCTypes.h"

class ZRActorObject;
namespace cocos2d {
class Node;
}

// Installed by the game scene (its gameplay services sit above this
// library). Without it: no camps, no status frames, no chat lines.
class IOverheadServices {
public:
    virtual ~IOverheadServices() = default;
    // Camp name and palette byte of a camp id; false when unknown.
    virtual bool FindCamp(uint32_t campId, std::string& name, uint8_t& colour) = 0;
    // The effect ids (attribute code 10497) of a status at a level; empty
    // when the status or the level is not defined.
    virtual void GetStatusEffectIds(uint16_t statusId, uint16_t level, std::vector<int32_t>& out) = 0;
    // A line of the chat board in a text colour on a background colour.
    virtual void AddChatMessage(const std::string& text, const cocos2d::Color4B& colour,
                                const cocos2d::Color4B& background) = 0;
    // The logic service's damage-log switch.
    virtual bool IsDamageLogOn() = 0;
    // The server's switch that shows every monster's health number.
    virtual bool IsShowAllHealth() = 0;
    // Look value of the local player's worn weapon, 0 without one.
    virtual int32_t GetWornWeaponLook() = 0;
    // The game scene's running time in seconds.
    virtual double GetTotalSceneSeconds() = 0;
    // Text runs of a marked-up chat text (images and other elements left
    // out); until rich text is parsed here the text is one run.
    virtual void GetChatTextRuns(const std::string& markup, std::vector<std::string>& runs) = 0;
    // The floating-number node of the map layer, null without a layer.
    virtual cocos2d::Node* GetFloatingNumberNode() = 0;
};

void SetOverheadServices(IOverheadServices* services);
IOverheadServices* GetOverheadServices();

// Shows a damage (negative amount) over the actor: a number, and for kinds
// 1 (blast) and 2 (cut) a picture; nothing for heals or past 2000 items.
void ShowFloatingDamage(ZRActorObject* actor, int64_t amount, uint64_t& attackerId, int32_t kind, int32_t extra);

// 9999, "2万"/"2W", "2亿"/"2Y": ten-thousands and hundred-millions rounded
// half away from zero.
std::string FormatBigNumber(int64_t value, bool latin);

// A palette index that changes once a second through seven colours while
// `on` is 1; 255 otherwise.
uint8_t FlashColorIndex(int32_t on);

// The arrow toward an offset (x right, y up): "↑", "↗", ..., "·" for none.
const char* DirectionArrow(int32_t dx, int32_t dy);

// A settings pattern with "{}" places filled in order; a malformed pattern
// (unbalanced braces, too few values) comes back unformatted.
std::string FormatPattern(const std::string& pattern, const std::vector<std::string>& values);
