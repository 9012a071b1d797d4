#pragma once
// What the map layer hands an actor when it asks it to draw its body: the
// frame time, the row layer of the actor's draw row, the row layer drawn over
// every row, the top-left corner of its draw cell on the map layer and two
// flags. The row pass draws with (overlay 0, stall 1); the repeats above the
// rows (local player on top, actor under the mouse) with (overlay 1, stall 0).
#include <cstdint>

namespace cocos2d {
class Node;
}

struct ActorDrawContext {
    uint32_t now = 0;
    cocos2d::Node* bodyNode = nullptr;
    cocos2d::Node* overlayNode = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    // The repeat drawn above everything (monsters draw it half transparent).
    uint8_t overlay = 0;
    // Stall booths and other ground parts are drawn with the body.
    uint8_t withStall = 1;
};
