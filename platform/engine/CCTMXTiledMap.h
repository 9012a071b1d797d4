// Tile-map nodes: a TMX map (its layers as children, object groups and
// properties kept), one layer of it drawn from its tileset image, and the
// tile-map atlas whose cells come from the red channel of a TGA image.
// Layers of non-orthogonal maps keep their data and draw nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCAtlasNode.h"
#include "engine/CCSpriteBatchNode.h"
#include "engine/CCTMXXMLParser.h"

namespace cocos2d {

class Sprite;

class TMXLayer : public SpriteBatchNode {
public:
    // Null for a null argument or a layer that cannot be set up.
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    ~TMXLayer() override;

    bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    const std::string& getLayerName() const { return _layerName; }
    void setLayerName(const std::string& name) { _layerName = name; }
    int getLayerOrientation() const { return _layerOrientation; }
    void setLayerOrientation(int orientation) { _layerOrientation = orientation; }
    const Size& getLayerSize() const { return _layerSize; }
    void setLayerSize(const Size& size) { _layerSize = size; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    void setMapTileSize(const Size& size) { _mapTileSize = size; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    Value getProperty(const std::string& propertyName) const;
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    // Retained.
    void setTileSet(TMXTilesetInfo* info);

    // Bottom-left corner of the tile (x from the left, y from the top) in
    // the layer's space.
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    // Flags stripped; 0 outside the layer or after releaseMap.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags = nullptr) const;
    // A sprite standing for the tile (made on first request, a child of the
    // layer); null where there is none.
    Sprite* getTileAt(const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags_ flags);
    void removeTileAt(const Vec2& tileCoordinate);
    // Forgets the tile ids (the drawn quads stay).
    void releaseMap();
    // Rebuilds the quads from the tile ids.
    void setupTiles();
    // Replaces the tile ids (scripts hand whole arrays): the layer keeps its
    // own copy, cut or zero-filled to the layer size, and rebuilds its quads.
    void setTiles(std::vector<uint32_t> tiles);

    void draw(Renderer* renderer, const AffineTransform& transform) override;

private:
    // Index of the tile, or -1 outside the layer.
    long tileIndex(const Vec2& tileCoordinate) const;
    std::string _layerName;
    int _layerOrientation = TMXOrientationOrtho;
    Size _layerSize;
    Size _mapTileSize;
    ValueMap _properties;
    TMXTilesetInfo* _tileSet = nullptr;
    std::vector<uint32_t> _tiles;
    bool _mapReleased = false;
    unsigned char _layerOpacity = 255;
};

class TMXTiledMap : public Node {
public:
    static TMXTiledMap* create(const std::string& tmxFile);
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXLayer* getLayer(const std::string& layerName) const;
    int getLayerNum() const;
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    const std::vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    void setObjectGroups(const std::vector<TMXObjectGroup*>& groups);
    Value getProperty(const std::string& propertyName) const;
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    Value getPropertiesForGID(int gid) const;
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& size) { _mapSize = size; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& size) { _tileSize = size; }
    int getMapOrientation() const { return _mapOrientation; }
    void setMapOrientation(int orientation) { _mapOrientation = orientation; }
    const std::string& getResourceFile() const { return _tmxFile; }
    ~TMXTiledMap() override;

protected:
    // The layer node of one layer of the map (the experimental map makes its own kind).
    virtual TMXLayer* makeLayer(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* info);

private:
    void buildWithMapInfo(TMXMapInfo* info);
    Size _mapSize;
    Size _tileSize;
    int _mapOrientation = TMXOrientationOrtho;
    std::vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
    std::string _tmxFile;
};

// Reads an uncompressed 24- or 32-bit TGA (true-colour, type 2) into RGB
// rows, top row first; false (logged) for anything else or beyond the bounds.
bool ReadTgaColourMap(const std::string& bytes, int* width, int* height, std::vector<Color3B>* cells);

class TileMapAtlas : public AtlasNode {
public:
    static constexpr int kMaxMapSide = 2048;
    // tile: the tile image; mapFile: the TGA whose red channel is each
    // cell's tile number counted from 1 (0 = empty).
    static TileMapAtlas* create(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight);
    bool initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight);

    // The cell's colour (black outside the map or after releaseMap).
    Color3B getTileAt(const Vec2& position) const;
    // Changes one cell (ignored outside the map or after releaseMap).
    void setTile(const Color3B& tile, const Vec2& position);
    void releaseMap();

    void updateAtlasValues() override;

private:
    int _mapWidth = 0;
    int _mapHeight = 0;
    std::vector<Color3B> _cells;  // top row first
    bool _released = false;
};

}  // namespace cocos2d
