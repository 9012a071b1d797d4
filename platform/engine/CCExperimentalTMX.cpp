/*
 * Gives the experimental map and layer their own creation, lookup and tile placement on top of the
 * engine's TMX classes. A map builds its layers through makeLayer, so its layers are of the
 * experimental class and getLayer can hand them out as such.
 */
#include "engine/CCExperimentalTMX.h"

#include "engine/CCSprite.h"
#include "engine/CCTMXXMLParser.h"

namespace cocos2d {
namespace experimental {

namespace {

template <class T, class Init>
T* MadeTmx(Init init) {
    auto* node = new T();
    // A node whose setup failed is deleted at once, before autorelease, so no pool ever holds it.
    if (!init(node)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

}  // namespace

TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    return MadeTmx<TMXLayer>(
        [&](TMXLayer* l) { return l->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo); });
}

Vec2 TMXLayer::getPositionAt(const Vec2& pos) const {
    if (getLayerOrientation() != TMXOrientationIso) return cocos2d::TMXLayer::getPositionAt(pos);
    const Size& tile = getMapTileSize();
    const Size& layer = getLayerSize();
    // With 10 by 10 tiles of 64 by 32, tile (0,0) lies at (288,288) and tile (9,9) at (288,0).
    return Vec2(tile.width / 2 * (layer.width + pos.x - pos.y - 1), tile.height / 2 * ((layer.height * 2 - pos.x - pos.y) - 2));
}

void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& pos, uint32_t gid) {
    if (sprite == nullptr) return;
    if (sprite->getTexture() != getTexture() && getTexture() != nullptr) sprite->setTexture(getTexture());
    // The flip flags share the number with the tile id and must be masked off before the tileset
    // is asked.
    if (TMXTilesetInfo* tileset = getTileSet()) sprite->setTextureRect(tileset->getRectForGID(gid & kTMXFlippedMask));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(TMXLayer::getPositionAt(pos));
    sprite->setFlippedX((gid & kTMXTileHorizontalFlag) != 0);
    sprite->setFlippedY((gid & kTMXTileVerticalFlag) != 0);
    sprite->setRotation((gid & kTMXTileDiagonalFlag) != 0 ? 90.0f : 0.0f);
}

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    return MadeTmx<TMXTiledMap>([&](TMXTiledMap* m) { return m->initWithTMXFile(tmxFile); });
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    return MadeTmx<TMXTiledMap>([&](TMXTiledMap* m) { return m->initWithXML(tmxString, resourcePath); });
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    // Null also when the layer found is of another class.
    return dynamic_cast<TMXLayer*>(cocos2d::TMXTiledMap::getLayer(layerName));
}

cocos2d::TMXLayer* TMXTiledMap::makeLayer(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* info) {
    return TMXLayer::create(tileset, layerInfo, info);
}

}  // namespace experimental
}  // namespace cocos2d
