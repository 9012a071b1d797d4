#include "engine/CCLayer.h"

#include "engine/CCDirector.h"

namespace cocos2d {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init()) return false;
    // Without a view the size stays zero; the owner sets it when it knows better.
    setContentSize(Director::getInstance()->getWinSize());
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

}  // namespace cocos2d
