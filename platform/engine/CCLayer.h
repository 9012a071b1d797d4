// A plain container node that covers the whole window: the base of full-screen
// views such as the map. It takes the window size as its content size when it
// is made; input listeners are hung on it by the subclasses that want them.
#pragma once

#include "engine/CCNode.h"

namespace cocos2d {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace cocos2d
