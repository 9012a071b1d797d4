// The experimental tile-map classes scripts reach as the module "ccexp": the
// same reader and drawing as the TMX map and layer of the engine, under
// classes of their own (a map of them holds layers of them).
#pragma once

#include <string>

#include "engine/CCTMXTiledMap.h"

namespace cocos2d {
namespace experimental {

class TMXLayer : public cocos2d::TMXLayer {
public:
    // Null for a null argument or a layer that cannot be set up.
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    // Places the sprite over the tile at pos showing tile gid: the layer's
    // texture, the tile's rectangle of the tileset, the flip flags of gid.
    void setupTileSprite(Sprite* sprite, const Vec2& pos, uint32_t gid);
    // Bottom-left corner of the tile in the layer: orthogonal rows from the
    // top, or the diamond of an isometric layer.
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
};

class TMXTiledMap : public cocos2d::TMXTiledMap {
public:
    static TMXTiledMap* create(const std::string& tmxFile);
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);
    // The layer of that name, null when there is none.
    TMXLayer* getLayer(const std::string& layerName) const;

protected:
    cocos2d::TMXLayer* makeLayer(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* info) override;
};

}  // namespace experimental
}  // namespace cocos2d
