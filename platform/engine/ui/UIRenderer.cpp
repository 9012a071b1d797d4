/*
 * Gives widgets one way to turn a picture name into something drawable. The resource type decides
 * the source: PLIST names are looked up among the loaded sprite frames, other types go through the
 * texture cache. An empty name is turned away before either is asked.
 */
#include "engine/ui/UIRenderer.h"

#include "engine/CCDirector.h"
#include "engine/CCSprite.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCSpriteFrameCache.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"
#include "engine/ui/UIScale9Sprite.h"

namespace cocos2d {
namespace ui {

bool LoadRendererTexture(Sprite* sprite, const std::string& file, TextureResType type) {
    if (sprite == nullptr || file.empty()) return false;
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(file);
        if (frame == nullptr) return false;
        sprite->setSpriteFrame(frame);
        return true;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (texture == nullptr) return false;
    sprite->setTexture(texture);
    // The sprite may still carry the crop of an earlier picture, as a loading bar's does, so the
    // rect is set to the whole new texture.
    sprite->setTextureRect(Rect(Vec2(0.0f, 0.0f), texture->getContentSize()));
    return true;
}

Scale9Sprite* MakeScale9Renderer(const std::string& file, TextureResType type) {
    if (file.empty()) return nullptr;
    return type == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(file) : Scale9Sprite::create(file);
}

ResourceData RendererResource(const std::string& file, TextureResType type) {
    ResourceData data;
    // Leaves the descriptor at its defaults, which stand for no texture.
    if (file.empty()) return data;
    data.type = static_cast<int>(type);
    data.file = file;
    return data;
}

}  // namespace ui
}  // namespace cocos2d
