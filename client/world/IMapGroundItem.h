#pragma once
// What another service draws from a map cell each frame (the item service's
// ground items), kept apart from the map layer so that its record types can
// implement it without the layer's header.
#include <cstdint>
#include <vector>

namespace cocos2d {
class Node;
}

class IMapCellDrawable {
public:
    virtual ~IMapCellDrawable() = default;
    virtual int32_t GetCellX() const = 0;
    virtual int32_t GetCellY() const = 0;
};

class IMapGroundItem : public IMapCellDrawable {
public:
    // Draws the item at the cell corner (x, y) with the centre offset
    // (ox, oy); `shared` is emptied once per pass and shared by the items.
    virtual void Draw(uint32_t now, cocos2d::Node* row, cocos2d::Node* names, cocos2d::Node* effects, int32_t x,
                      int32_t y, int32_t ox, int32_t oy, std::vector<IMapGroundItem*>& shared) = 0;
};
