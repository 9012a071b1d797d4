// The root of a tree the Director runs. Its size is the window's design size.
#pragma once

#include "engine/CCNode.h"

namespace cocos2d {

class Scene : public Node {
public:
    static Scene* create();

    Scene();
    ~Scene() override;
    bool init() override;
};

}  // namespace cocos2d
