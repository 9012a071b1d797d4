// The parsed description of a TMX tile map: tilesets, layers (global tile
// ids, row by row from the top left), object groups and properties. TMX files
// are outside input: sizes and counts are checked before anything is
// allocated, and a bad file loads nothing (one log line says why).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCGeometry.h"
#include "engine/CCRef.h"
#include "engine/CCValue.h"

namespace cocos2d {

// Flags in the top bits of a global tile id.
enum TMXTileFlags_ : uint32_t {
    kTMXTileHorizontalFlag = 0x80000000u,
    kTMXTileVerticalFlag = 0x40000000u,
    kTMXTileDiagonalFlag = 0x20000000u,
    kTMXFlipedAll = 0xE0000000u,
    kTMXFlippedMask = 0x1FFFFFFFu,
};

enum TMXOrientation { TMXOrientationOrtho = 0, TMXOrientationHex = 1, TMXOrientationIso = 2, TMXOrientationStaggered = 3 };

class TMXTilesetInfo : public Ref {
public:
    std::string _name;
    uint32_t _firstGid = 0;
    Size _tileSize;
    int _spacing = 0;
    int _margin = 0;
    Vec2 _tileOffset;
    std::string _sourceImage;  // resolved path
    Size _imageSize;

    // The tile's rectangle in the image (pixels, top-left origin); flags ignored.
    Rect getRectForGID(uint32_t gid) const;
};

class TMXLayerInfo : public Ref {
public:
    ~TMXLayerInfo() override = default;
    ValueMap& getProperties() { return _properties; }
    void setProperties(ValueMap properties) { _properties = std::move(properties); }

    ValueMap _properties;
    std::string _name;
    Size _layerSize;
    std::vector<uint32_t> _tiles;
    bool _visible = true;
    unsigned char _opacity = 255;
    Vec2 _offset;
};

class TMXObjectGroup : public Ref {
public:
    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& name) { _groupName = name; }
    // Null value when there is no such property.
    Value getProperty(const std::string& propertyName) const;
    // The first object whose "name" is the name; empty when none.
    ValueMap getObject(const std::string& objectName) const;
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    ValueVector& getObjects() { return _objects; }
    void setObjects(const ValueVector& objects) { _objects = objects; }

private:
    std::string _groupName;
    Vec2 _positionOffset;
    ValueMap _properties;
    ValueVector _objects;
};

class TMXMapInfo : public Ref {
public:
    // Bounds on what a map file may ask for.
    static constexpr int64_t kMaxTiles = int64_t{1} << 22;   // per layer
    static constexpr int kMaxTileSide = 4096;                // pixels
    static constexpr size_t kMaxLayers = 256;
    static constexpr size_t kMaxTilesets = 256;
    static constexpr size_t kMaxObjects = 65536;
    static constexpr size_t kMaxFileBytes = 64u << 20;

    static TMXMapInfo* create(const std::string& tmxFile);
    // resourcePath: the folder tileset and image names are relative to.
    static TMXMapInfo* createWithXML(const std::string& tmxString, const std::string& resourcePath);
    ~TMXMapInfo() override;

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);
    bool parseXMLFile(const std::string& xmlFilename);
    bool parseXMLString(const std::string& xmlString);

    int getOrientation() const { return _orientation; }
    void setOrientation(int orientation) { _orientation = orientation; }
    int getStaggerAxis() const { return _staggerAxis; }
    void setStaggerAxis(int axis) { _staggerAxis = axis; }
    int getStaggerIndex() const { return _staggerIndex; }
    void setStaggerIndex(int index) { _staggerIndex = index; }
    int getHexSideLength() const { return _hexSideLength; }
    void setHexSideLength(int length) { _hexSideLength = length; }
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& size) { _mapSize = size; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& size) { _tileSize = size; }
    const std::vector<TMXLayerInfo*>& getLayers() const { return _layers; }
    void setLayers(const std::vector<TMXLayerInfo*>& layers);
    const std::vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
    void setTilesets(const std::vector<TMXTilesetInfo*>& tilesets);
    const std::vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    void setObjectGroups(const std::vector<TMXObjectGroup*>& groups);
    int getParentElement() const { return _parentElement; }
    void setParentElement(int element) { _parentElement = element; }
    int getParentGID() const { return _parentGID; }
    void setParentGID(int gid) { _parentGID = gid; }
    int getLayerAttribs() const { return _layerAttribs; }
    void setLayerAttribs(int attribs) { _layerAttribs = attribs; }
    bool isStoringCharacters() const { return _storingCharacters; }
    void setStoringCharacters(bool storing) { _storingCharacters = storing; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    const std::string& getCurrentString() const { return _currentString; }
    void setCurrentString(const std::string& text) { _currentString = text; }
    const std::string& getTMXFileName() const { return _TMXFileName; }
    void setTMXFileName(const std::string& fileName) { _TMXFileName = fileName; }
    const std::string& getExternalTilesetFileName() const { return _externalTilesetFilename; }
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }
    void setTileProperties(const ValueMapIntKey& properties) { _tileProperties = properties; }
    const std::string& getResources() const { return _resources; }

private:
    void clearAll();
    // The whole document; false (nothing kept) for a bad one.
    bool parseDocument(const std::string& xml, const std::string& folder);

    int _orientation = TMXOrientationOrtho;
    int _staggerAxis = 0;
    int _staggerIndex = 0;
    int _hexSideLength = 0;
    Size _mapSize;
    Size _tileSize;
    std::vector<TMXLayerInfo*> _layers;
    std::vector<TMXTilesetInfo*> _tilesets;
    std::vector<TMXObjectGroup*> _objectGroups;
    int _parentElement = 0;
    int _parentGID = 0;
    int _layerAttribs = 0;
    bool _storingCharacters = false;
    ValueMap _properties;
    std::string _currentString;
    std::string _TMXFileName;
    std::string _resources;
    std::string _externalTilesetFilename;
    ValueMapIntKey _tileProperties;
};

// Decodes standard base64 (padding required); false for anything else.
bool DecodeBase64Text(const std::string& text, std::string& out);
// Standard base64 with padding (the form DecodeBase64Text reads).
std::string EncodeBase64Text(const std::string& bytes);

}  // namespace cocos2d
