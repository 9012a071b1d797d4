/*
 * Builds drawable tile maps from two sources: parsed TMX data and TGA images whose pixels name
 * tiles. TMXTiledMap turns parsed layers into TMXLayer children, each bound to one tileset, and a
 * TMXLayer keeps raw tile numbers with their flip bits and derives atlas quads from them.
 * TileMapAtlas does the same from the red channel of its colour cells. In both, the cells are the
 * source and the quads are derived, so a change to one cell rewrites the whole quad list. After
 * releaseMap drops the cells, reads give empty results and single-cell edits do nothing.
 */
#include "engine/CCTMXTiledMap.h"

#include <algorithm>
#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace cocos2d {

// ---- TMXLayer ----

TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    // A failed init deletes the object directly, since nobody else holds it yet. On success the
    // autorelease pool owns the creation reference, so a caller that wants to keep the layer must
    // retain it or add it to a parent.
    auto* layer = new TMXLayer();
    if (!layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TMXLayer::~TMXLayer() {
    if (_tileSet != nullptr) _tileSet->release();
}

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    if (tilesetInfo == nullptr || layerInfo == nullptr || mapInfo == nullptr) return false;
    const size_t count = static_cast<size_t>(layerInfo->_layerSize.width) * static_cast<size_t>(layerInfo->_layerSize.height);
    if (layerInfo->_layerSize.width < 0 || layerInfo->_layerSize.height < 0 ||
        static_cast<int64_t>(count) > TMXMapInfo::kMaxTiles || layerInfo->_tiles.size() != count)
        return false;
    // A tileset without a loadable image still holds the layer's data.
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Stays null when there is no cache, no image name or the load fails; the layer is then set up
    // as a plain node whose tile numbers can still be read.
    Texture2D* texture =
        cache != nullptr && !tilesetInfo->_sourceImage.empty() ? cache->addImage(tilesetInfo->_sourceImage) : nullptr;
    if (texture != nullptr) {
        // The atlas starts with room for one quad per cell, capped at its own maximum. setupTiles
        // asks for more room if it runs out.
        if (!initWithTexture(texture, static_cast<ssize_t>(std::min<size_t>(count, TextureAtlas::kMaxCapacity)))) return false;
        // A tileset without an image size takes it from the texture. This comes before setupTiles,
        // which asks the tileset for its tile rectangles.
        if (tilesetInfo->_imageSize.width <= 0)
            tilesetInfo->_imageSize = Size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
    } else if (!Node::init()) {
        return false;
    }
    setTileSet(tilesetInfo);
    _layerName = layerInfo->_name;
    _layerSize = layerInfo->_layerSize;
    _tiles = layerInfo->_tiles;
    _layerOpacity = layerInfo->_opacity;
    _properties = layerInfo->_properties;
    _mapTileSize = mapInfo->getTileSize();
    _layerOrientation = mapInfo->getOrientation();
    _mapReleased = false;
    setVisible(layerInfo->_visible);
    // The layer offset counts downwards while node coordinates grow upwards, hence the sign
    // change: an offset of (8, 16) puts the layer at (8, -16).
    setPosition(layerInfo->_offset.x, -layerInfo->_offset.y);
    setContentSize(Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height));
    setupTiles();
    return true;
}

void TMXLayer::setTileSet(TMXTilesetInfo* info) {
    if (info == _tileSet) return;
    // The new tileset is retained before the old one is released, and the same pointer returns
    // early, so the reference count cannot touch zero in between. The quads are not rebuilt here;
    // initWithTilesetInfo calls setupTiles afterwards.
    if (info != nullptr) info->retain();
    if (_tileSet != nullptr) _tileSet->release();
    _tileSet = info;
}

Value TMXLayer::getProperty(const std::string& propertyName) const {
    const auto it = _properties.find(propertyName);
    return it == _properties.end() ? Value() : it->second;
}

// Turns a tile coordinate into an index into _tiles, row by row from the top, or -1 when it is
// outside the layer or not finite. Fractions are cut off: in a layer 10 tiles wide, (3.7, 2) gives
// 2 * 10 + 3 = 23. The last check also covers a _tiles that is shorter than the layer size.
long TMXLayer::tileIndex(const Vec2& pos) const {
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || pos.x < 0 || pos.y < 0 || pos.x >= _layerSize.width ||
        pos.y >= _layerSize.height)
        return -1;
    const long index = static_cast<long>(pos.y) * static_cast<long>(_layerSize.width) + static_cast<long>(pos.x);
    return index >= 0 && static_cast<size_t>(index) < _tiles.size() ? index : -1;
}

Vec2 TMXLayer::getPositionAt(const Vec2& pos) const {
    // Orthogonal placement; the stand-in keeps the other orientations as data.
    return Vec2(pos.x * _mapTileSize.width, (_layerSize.height - pos.y - 1) * _mapTileSize.height);
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& pos, uint32_t* flags) const {
    // A released map or an outside position reads as raw 0, so both the returned number and the
    // flags are 0, the same answer as for an empty cell.
    const long i = _mapReleased ? -1 : tileIndex(pos);
    const uint32_t raw = i < 0 ? 0 : _tiles[static_cast<size_t>(i)];
    if (flags != nullptr) *flags = raw & kTMXFlipedAll;
    return raw & kTMXFlippedMask;
}

// Gives the cell a sprite of its own, made on the first request and found again by tag later, the
// tag being the tile index. Returns null for an empty or outside cell, after releaseMap, and when
// the layer has no tileset or texture.
Sprite* TMXLayer::getTileAt(const Vec2& pos) {
    uint32_t flags = 0;
    const uint32_t gid = getTileGIDAt(pos, &flags);
    if (gid == 0 || _tileSet == nullptr || getTexture() == nullptr) return nullptr;
    const int tag = static_cast<int>(tileIndex(pos));
    if (Node* made = getChildByTag(tag)) return dynamic_cast<Sprite*>(made);
    const Rect rect = _tileSet->getRectForGID(gid);
    Sprite* tile = Sprite::createWithTexture(getTexture(), rect);
    if (tile == nullptr) return nullptr;
    // getPositionAt returns a lower left corner, so the anchor has to be there as well.
    tile->setAnchorPoint(Vec2());
    tile->setPosition(getPositionAt(pos));
    tile->setFlippedX((flags & kTMXTileHorizontalFlag) != 0);
    tile->setFlippedY((flags & kTMXTileVerticalFlag) != 0);
    // The sprite stands in for the tile's quad, which is not drawn twice.
    Node::addChild(tile, 0, tag);
    // Must follow addChild: setupTiles leaves out the cells that have a child with their index as
    // tag.
    setupTiles();
    return tile;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos) { setTileGID(gid, pos, static_cast<TMXTileFlags_>(0)); }

// Replaces the cell's number and flip bits together; number 0 empties the cell. Positions outside
// the layer and released maps are ignored.
void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos, TMXTileFlags_ flags) {
    const long i = _mapReleased ? -1 : tileIndex(pos);
    if (i < 0) return;
    _tiles[static_cast<size_t>(i)] = gid | static_cast<uint32_t>(flags);
    // A sprite made by getTileAt still shows the old tile and keeps the cell out of the quads. It
    // has to go before setupTiles runs, or the new tile would not appear.
    if (Node* made = getChildByTag(static_cast<int>(i))) Node::removeChild(made, true);
    setupTiles();
}

void TMXLayer::removeTileAt(const Vec2& pos) { setTileGID(0, pos); }

// Frees the tile numbers but leaves the atlas quads alone, so the layer goes on drawing what it
// last showed. The flag makes setupTiles return before it clears those quads; setTiles lifts it
// again.
void TMXLayer::releaseMap() {
    _tiles.clear();
    _tiles.shrink_to_fit();
    _mapReleased = true;
}

// Rebuilds the atlas from _tiles in index order, packing the quads without gaps for empty or
// skipped cells. A quad's index is therefore not its tile index, and every call walks the whole
// layer.
void TMXLayer::setupTiles() {
    TextureAtlas* atlas = getTextureAtlas();
    if (atlas == nullptr || _tileSet == nullptr || _mapReleased) return;
    atlas->removeAllQuads();
    // The quads are already gone here, so a layer that is not orthogonal draws none while its tile
    // numbers stay readable.
    if (_layerOrientation != TMXOrientationOrtho) return;
    Texture2D* texture = getTexture();
    if (texture == nullptr) return;
    const float texW = static_cast<float>(texture->getPixelsWide()), texH = static_cast<float>(texture->getPixelsHigh());
    const auto cols = static_cast<size_t>(_layerSize.width);
    const Color4B white(255, 255, 255, 255);
    size_t q = 0;
    for (size_t i = 0; i < _tiles.size(); ++i) {
        const uint32_t raw = _tiles[i];
        const uint32_t gid = raw & kTMXFlippedMask;
        // Numbers below _firstGid belong to another tileset, and a layer draws from its own one
        // only. A cell with a child under its index is drawn by that child.
        if (gid == 0 || gid < _tileSet->_firstGid || getChildByTag(static_cast<int>(i)) != nullptr) continue;
        const Rect r = _tileSet->getRectForGID(gid);
        if (r.getMaxX() > texW || r.getMaxY() > texH) continue;  // beyond the image: nothing to cut
        // Pixel edges become fractions of the texture: in one 128 pixels wide, a tile from x 32 to
        // 64 gets u0 0.25 and u1 0.5.
        float u0 = r.getMinX() / texW, u1 = r.getMaxX() / texW, v0 = r.getMinY() / texH, v1 = r.getMaxY() / texH;
        // Swapping the texture edges mirrors the picture while the corners of the quad stay in
        // place.
        if (raw & kTMXTileHorizontalFlag) std::swap(u0, u1);
        if (raw & kTMXTileVerticalFlag) std::swap(v0, v1);
        // The index splits back into column and row: with 10 columns, 23 is column 3, row 2.
        const Vec2 p = getPositionAt(Vec2(static_cast<float>(i % cols), static_cast<float>(i / cols)));
        const float x1 = p.x + r.size.width, y1 = p.y + r.size.height;
        TextureAtlas::Quad quad;
        // The lower corners take v1, the larger value, because v runs down the image while y runs
        // up the screen.
        quad.bl = V3F_C4B_T2F{Vec3F{p.x, p.y, 0}, white, Tex2F{u0, v1}};
        quad.br = V3F_C4B_T2F{Vec3F{x1, p.y, 0}, white, Tex2F{u1, v1}};
        quad.tl = V3F_C4B_T2F{Vec3F{p.x, y1, 0}, white, Tex2F{u0, v0}};
        quad.tr = V3F_C4B_T2F{Vec3F{x1, y1, 0}, white, Tex2F{u1, v0}};
        // If the atlas cannot grow, the quads written so far are kept and the remaining cells are
        // not drawn.
        if (q >= atlas->getCapacity() && !atlas->resizeCapacity(q + 1)) break;
        atlas->updateQuad(quad, q++);
    }
}

void TMXLayer::draw(Renderer* renderer, const AffineTransform& transform) {
    TextureAtlas* atlas = getTextureAtlas();
    if (atlas == nullptr || atlas->getTotalQuads() == 0) return;
    // Both opacities scale each other on the 0 to 255 range: 200 displayed with a layer opacity of
    // 128 gives 25600 / 255, cut to 100.
    atlas->drawNumberOfQuads(renderer, atlas->getTotalQuads(), transform,
                             Color4B(_displayedColor, static_cast<uint8_t>(_displayedOpacity * _layerOpacity / 255)));
}

// ---- TMXTiledMap ----

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    auto* map = new TMXTiledMap();
    if (!map->initWithTMXFile(tmxFile)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto* map = new TMXTiledMap();
    if (!map->initWithXML(tmxString, resourcePath)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

TMXTiledMap::~TMXTiledMap() {
    // Balances the retain that setObjectGroups took for each stored group.
    for (auto* g : _objectGroups) g->release();
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    if (tmxFile.empty() || !Node::init()) return false;
    _tmxFile = tmxFile;
    TMXMapInfo* info = TMXMapInfo::create(tmxFile);
    if (info == nullptr) return false;
    buildWithMapInfo(info);
    return true;
}

bool TMXTiledMap::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
    if (!Node::init()) return false;
    TMXMapInfo* info = TMXMapInfo::createWithXML(tmxString, resourcePath);
    if (info == nullptr) return false;
    buildWithMapInfo(info);
    return true;
}

// Copies the map-wide data, then makes one layer node per usable layer entry, bottom layer first.
// The object groups are shared with the parser's info through retain, not copied.
void TMXTiledMap::buildWithMapInfo(TMXMapInfo* info) {
    _mapSize = info->getMapSize();
    _tileSize = info->getTileSize();
    _mapOrientation = info->getOrientation();
    setObjectGroups(info->getObjectGroups());
    _properties = info->getProperties();
    _tileProperties = info->getTileProperties();
    int z = 0;
    for (TMXLayerInfo* layerInfo : info->getLayers()) {
        // The tileset of the layer's first tile: the last one starting at or below it.
        TMXTilesetInfo* tileset = nullptr;
        uint32_t first = 0;
        // The flip bits are masked off first, as they would make the number larger than any
        // tileset start. If all cells are empty, first ends as 0.
        for (uint32_t t : layerInfo->_tiles)
            if ((first = t & kTMXFlippedMask) != 0) break;
        // With tilesets starting at 1 and 101, a first tile of 150 picks the second and 50 picks
        // the first. The test does not need the tilesets in order, and on equal starts the later
        // one wins.
        for (TMXTilesetInfo* ts : info->getTilesets())
            if (first != 0 && ts->_firstGid <= first && (tileset == nullptr || ts->_firstGid >= tileset->_firstGid)) tileset = ts;
        // An empty layer, or one whose first tile lies below every tileset, falls back to the
        // first tileset so that its node still exists.
        if (tileset == nullptr && !info->getTilesets().empty()) tileset = info->getTilesets().front();
        // A layer skipped here does not use up a z value, whereas one that makeLayer fails to
        // build does.
        if (tileset == nullptr) continue;
        if (TMXLayer* layer = makeLayer(tileset, layerInfo, info)) {
            // The layer's place in the file serves as both drawing order and tag.
            Node::addChild(layer, z, z);
            layer->setName(layerInfo->_name);
        }
        ++z;
    }
    setContentSize(Size(_mapSize.width * _tileSize.width, _mapSize.height * _tileSize.height));
}

TMXLayer* TMXTiledMap::makeLayer(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* info) {
    return TMXLayer::create(tileset, layerInfo, info);
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    // Other nodes may be children of the map too, so the cast picks out the layers. The first with
    // a matching name is returned.
    for (Node* n : getChildren())
        if (auto* l = dynamic_cast<TMXLayer*>(n); l != nullptr && l->getLayerName() == layerName) return l;
    return nullptr;
}

int TMXTiledMap::getLayerNum() const {
    int n = 0;
    for (Node* c : getChildren())
        if (dynamic_cast<TMXLayer*>(c) != nullptr) ++n;
    return n;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
    for (TMXObjectGroup* g : _objectGroups)
        if (g->getGroupName() == groupName) return g;
    return nullptr;
}

void TMXTiledMap::setObjectGroups(const std::vector<TMXObjectGroup*>& groups) {
    // New groups are retained before the old ones are released, so a group that is in both lists
    // survives the change. Null entries are dropped.
    for (TMXObjectGroup* g : groups)
        if (g != nullptr) g->retain();
    for (TMXObjectGroup* g : _objectGroups) g->release();
    _objectGroups.clear();
    for (TMXObjectGroup* g : groups)
        if (g != nullptr) _objectGroups.push_back(g);
}

Value TMXTiledMap::getProperty(const std::string& propertyName) const {
    const auto it = _properties.find(propertyName);
    return it == _properties.end() ? Value() : it->second;
}

Value TMXTiledMap::getPropertiesForGID(int gid) const {
    const auto it = _tileProperties.find(gid);
    return it == _tileProperties.end() ? Value() : it->second;
}

// ---- TGA maps and TileMapAtlas ----

bool ReadTgaColourMap(const std::string& bytes, int* width, int* height, std::vector<Color3B>* cells) {
    // The TGA header takes 18 bytes, and the fields below are read from it. The outputs are
    // written only once all checks have passed, so a failure leaves them as they were.
    if (bytes.size() < 18) {
        log("TGA: file too short");
        return false;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const int idLength = b[0], colourMapType = b[1], imageType = b[2];
    // Sizes are stored low byte first: the bytes 44 and 1 give 44 + 256 = 300.
    const int w = b[12] | (b[13] << 8), h = b[14] | (b[15] << 8), bpp = b[16], descriptor = b[17];
    if (colourMapType != 0 || imageType != 2 || (bpp != 24 && bpp != 32)) {
        log("TGA: only uncompressed true-colour images (type 2, 24 or 32 bits) are read");
        return false;
    }
    // Bounding the sides first keeps the size products below small.
    if (w <= 0 || h <= 0 || w > TileMapAtlas::kMaxMapSide || h > TileMapAtlas::kMaxMapSide) {
        log("TGA: size %d x %d out of bounds", w, h);
        return false;
    }
    const size_t pixel = static_cast<size_t>(bpp / 8);
    // An optional identification field of idLength bytes sits between the header and the pixels.
    const size_t start = 18 + static_cast<size_t>(idLength);
    const size_t need = static_cast<size_t>(w) * static_cast<size_t>(h) * pixel;
    // Checking against start first matters: the subtraction is unsigned and would wrap to a huge
    // value for a shorter file.
    if (bytes.size() < start || bytes.size() - start < need) {
        log("TGA: pixel data shorter than %d x %d", w, h);
        return false;
    }
    const bool topFirst = (descriptor & 0x20) != 0;
    cells->assign(static_cast<size_t>(w) * static_cast<size_t>(h), Color3B());
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom up unless the descriptor bit is set. Cells always come out top
        // row first: in a 4-row file stored bottom up, y 0 reads row 3.
        const int row = topFirst ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            // The pixel bytes are blue, green, red, so they are turned round for Color3B. A fourth
            // byte is stepped over and not used.
            const unsigned char* p = b + start + (static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(x)) * pixel;
            (*cells)[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = Color3B(p[2], p[1], p[0]);
        }
    }
    *width = w;
    *height = h;
    return true;
}

TileMapAtlas* TileMapAtlas::create(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight) {
    auto* atlas = new TileMapAtlas();
    if (!atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight)) {
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

bool TileMapAtlas::initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(mapFile);
    // Files above 64 MiB are turned away before being read into memory.
    if (full.empty() || fu->getFileSize(full) > int64_t{64} << 20) {
        log("TileMapAtlas: cannot read the map '%s'", mapFile.c_str());
        return false;
    }
    int w = 0, h = 0;
    std::vector<Color3B> cells;
    if (!ReadTgaColourMap(fu->getStringFromFile(full), &w, &h, &cells)) return false;
    _mapWidth = w;
    _mapHeight = h;
    _cells = std::move(cells);
    _released = false;
    size_t used = 0;
    // Only cells with a non-zero red value show a tile, so their number is the quad count handed
    // to the base class.
    for (const Color3B& c : _cells) used += c.r != 0 ? 1 : 0;
    if (!AtlasNode::initWithTileFile(tile, tileWidth, tileHeight, static_cast<int>(used))) return false;
    setContentSize(Size(static_cast<float>(w * tileWidth), static_cast<float>(h * tileHeight)));
    return true;
}

// Row 0 is the top of the map and fractions are cut off. An outside position or a released map
// gives a default colour, so callers cannot tell it from a cell holding that colour.
Color3B TileMapAtlas::getTileAt(const Vec2& position) const {
    if (_released || !std::isfinite(position.x) || !std::isfinite(position.y) || position.x < 0 || position.y < 0 ||
        position.x >= static_cast<float>(_mapWidth) || position.y >= static_cast<float>(_mapHeight))
        return Color3B();
    return _cells[static_cast<size_t>(position.y) * static_cast<size_t>(_mapWidth) + static_cast<size_t>(position.x)];
}

// Only the red value decides which tile is shown, and red 0 removes the tile. Each call rebuilds
// all quads, so the cost grows with the map and not with the change.
void TileMapAtlas::setTile(const Color3B& tile, const Vec2& position) {
    if (_released || !std::isfinite(position.x) || !std::isfinite(position.y) || position.x < 0 || position.y < 0 ||
        position.x >= static_cast<float>(_mapWidth) || position.y >= static_cast<float>(_mapHeight))
        return;
    _cells[static_cast<size_t>(position.y) * static_cast<size_t>(_mapWidth) + static_cast<size_t>(position.x)] = tile;
    updateAtlasValues();
}

// The quads and their count stay, so the map keeps drawing as it was; the flag stops getTileAt and
// setTile from indexing the emptied cells.
void TileMapAtlas::releaseMap() {
    _cells.clear();
    _cells.shrink_to_fit();
    _released = true;
}

void TileMapAtlas::updateAtlasValues() {
    if (_textureAtlas == nullptr || _released) return;
    _textureAtlas->removeAllQuads();
    size_t q = 0;
    const auto tw = static_cast<float>(_itemWidth), th = static_cast<float>(_itemHeight);
    for (int y = 0; y < _mapHeight; ++y)
        for (int x = 0; x < _mapWidth; ++x) {
            // Cells are read top row first but placed from the bottom: with 3 rows of height 16,
            // row 0 goes to y 32 and row 2 to y 0.
            const Color3B c = _cells[static_cast<size_t>(y) * static_cast<size_t>(_mapWidth) + static_cast<size_t>(x)];
            if (c.r == 0) continue;
            TextureAtlas::Quad quad;
            // Cell r shows tile r - 1 (0 is empty); map rows run top down.
            if (!cellQuad(c.r - 1, Rect(static_cast<float>(x) * tw, static_cast<float>(_mapHeight - 1 - y) * th, tw, th), &quad))
                continue;
            if (q >= _textureAtlas->getCapacity() && !_textureAtlas->resizeCapacity(q + 1)) return;
            _textureAtlas->updateQuad(quad, q++);
        }
    // Skipped cells take no slot, so the count to draw is the number of quads written, not the
    // number of cells.
    _quadsToDraw = static_cast<ssize_t>(q);
}

// Replaces all tile numbers at once and makes a released layer editable again. The list is fitted
// to the layer size: for 10 x 10 tiles, 90 numbers get 10 empty cells at the end, and 120 lose the
// last 20.
void TMXLayer::setTiles(std::vector<uint32_t> tiles) {
    const double w = _layerSize.width > 0 ? std::floor(_layerSize.width) : 0.0;
    const double h = _layerSize.height > 0 ? std::floor(_layerSize.height) : 0.0;
    // The layer's own limit on tiles keeps a bad size from allocating.
    const double cells = w * h;
    // Written as a negated test so that NaN, which an infinite side times a zero side gives, is
    // refused too. The old tiles then stay.
    if (!(cells <= 4194304.0)) return;
    tiles.resize(static_cast<size_t>(cells), 0u);
    _tiles = std::move(tiles);
    _mapReleased = false;
    setupTiles();
}

}  // namespace cocos2d
