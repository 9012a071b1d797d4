/*
 * Cuts quads out of a grid image and draws them as indexed triangles. A label turns each byte of
 * its text into a cell number, cellQuad turns that into corner positions and texture coordinates,
 * and the TextureAtlas stores the quads. When drawn, the node sets its blend function and the
 * atlas sends tinted copies of the quads to the renderer. The cell size and the atlas capacity
 * must be set before quads are built, since both decide what gets stored.
 */
#include "engine/CCAtlasNode.h"

#include <algorithm>

#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCSpriteFrameCache.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace cocos2d {

// ---- TextureAtlas ----

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, size_t capacity) {
    auto* atlas = new TextureAtlas();
    // The object enters the autorelease pool only after a successful init, so a failed one can be
    // deleted directly. The other create functions here follow the same order.
    if (!atlas->initWithTexture(texture, capacity)) {
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

TextureAtlas::~TextureAtlas() {
    if (_texture != nullptr) _texture->release();
}

bool TextureAtlas::initWithTexture(Texture2D* texture, size_t capacity) {
    if (texture == nullptr || capacity > kMaxCapacity) return false;
    setTexture(texture);
    _capacity = capacity;
    _quads.clear();
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture != nullptr) texture->retain();
    if (_texture != nullptr) _texture->release();
    _texture = texture;
}

bool TextureAtlas::resizeCapacity(size_t capacity) {
    if (capacity > kMaxCapacity) return false;
    // The capacity is a limit checked by updateQuad and insertQuad, not reserved memory. With 10
    // quads held, a request for 4 sets it to 10.
    _capacity = std::max(capacity, _quads.size());
    return true;
}

void TextureAtlas::updateQuad(const Quad& quad, size_t index) {
    if (index >= _capacity) return;
    // Skipped positions are filled with default quads: with 2 held, index 5 makes the count 6 and
    // leaves 2 to 4 at their defaults.
    if (index >= _quads.size()) _quads.resize(index + 1);
    _quads[index] = quad;
}

void TextureAtlas::insertQuad(const Quad& quad, size_t index) {
    // An index equal to the count appends; a full atlas ignores the call.
    if (_quads.size() >= _capacity || index > _quads.size()) return;
    _quads.insert(_quads.begin() + static_cast<std::ptrdiff_t>(index), quad);
}

void TextureAtlas::removeQuadAtIndex(size_t index) {
    if (index < _quads.size()) _quads.erase(_quads.begin() + static_cast<std::ptrdiff_t>(index));
}

void TextureAtlas::drawNumberOfQuads(Renderer* renderer, size_t n, const AffineTransform& transform,
                                     const Color4B& tint) {
    n = std::min(n, _quads.size());
    // 16-bit indices: batches of at most 16000 quads.
    constexpr size_t kBatch = 16000;
    std::vector<V3F_C4B_T2F> verts;
    std::vector<uint16_t> indices;
    // A full batch has 16000 * 4 = 64000 vertices, so its highest index, 63999, fits in 16 bits.
    // 40000 quads go out as 16000, 16000 and 8000.
    for (size_t start = 0; start < n; start += kBatch) {
        const size_t count = std::min(kBatch, n - start);
        verts.clear();
        indices.clear();
        for (size_t i = 0; i < count; ++i) {
            const Quad& q = _quads[start + i];
            const auto base = static_cast<uint16_t>(verts.size());
            for (const V3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                V3F_C4B_T2F c = *v;
                // The tint is multiplied into a copy, so the stored quads stay untinted and a
                // colour change needs no rebuild. A channel of 200 under a tint of 128 becomes 200
                // * 128 / 255 = 100.
                c.colors = Color4B(static_cast<uint8_t>(c.colors.r * tint.r / 255), static_cast<uint8_t>(c.colors.g * tint.g / 255),
                                   static_cast<uint8_t>(c.colors.b * tint.b / 255), static_cast<uint8_t>(c.colors.a * tint.a / 255));
                verts.push_back(c);
            }
            // Corners were pushed as bl, br, tl, tr, so the two triangles are bl-br-tl and
            // tl-br-tr. The third quad of a batch has base 8 and gets 8, 9, 10, 10, 9, 11.
            for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + k));
        }
        Triangles tri;
        tri.verts = verts.data();
        tri.indices = indices.data();
        tri.vertCount = static_cast<int>(verts.size());
        tri.indexCount = static_cast<int>(indices.size());
        renderer->drawTriangles(_texture, tri, transform);
    }
}

// ---- AtlasNode ----

AtlasNode* AtlasNode::create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender) {
    auto* node = new AtlasNode();
    if (!node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

AtlasNode::~AtlasNode() {
    if (_textureAtlas != nullptr) _textureAtlas->release();
}

bool AtlasNode::initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache != nullptr && !tile.empty() ? cache->addImage(tile) : nullptr;
    if (texture == nullptr) {
        log("AtlasNode: cannot load the tile image '%s'", tile.c_str());
        return false;
    }
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender) {
    // Cell sizes below 1 are refused here because the grid counts below divide by them. Zero items
    // is allowed.
    if (texture == nullptr || tileWidth < 1 || tileHeight < 1 || itemsToRender < 0) return false;
    if (!Node::init()) return false;
    TextureAtlas* atlas = TextureAtlas::createWithTexture(texture, static_cast<size_t>(itemsToRender));
    if (atlas == nullptr) return false;
    // createWithTexture returns an autoreleased atlas; the node keeps it alive through the retain
    // in setTextureAtlas.
    setTextureAtlas(atlas);
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    // Integer division drops a partial cell at the edge: a 100 pixel wide image with 32 pixel
    // cells has 3 per row.
    _itemsPerRow = texture->getPixelsWide() / tileWidth;
    _itemsPerColumn = texture->getPixelsHigh() / tileHeight;
    _quadsToDraw = itemsToRender;
    // This virtual call comes last because an override builds its quads from the cell size and
    // grid counts set above.
    updateAtlasValues();
    return true;
}

Texture2D* AtlasNode::getTexture() const { return _textureAtlas != nullptr ? _textureAtlas->getTexture() : nullptr; }

void AtlasNode::setTexture(Texture2D* texture) {
    if (_textureAtlas != nullptr) {
        _textureAtlas->setTexture(texture);
    } else if (texture != nullptr) {
        // An atlas made here has capacity 0, so it accepts no quads until resizeCapacity raises
        // the limit.
        setTextureAtlas(TextureAtlas::createWithTexture(texture, 0));
    }
    if (texture != nullptr && _itemWidth > 0 && _itemHeight > 0) {
        _itemsPerRow = texture->getPixelsWide() / _itemWidth;
        _itemsPerColumn = texture->getPixelsHigh() / _itemHeight;
    }
}

void AtlasNode::setTextureAtlas(TextureAtlas* atlas) {
    if (atlas == _textureAtlas) return;
    if (atlas != nullptr) atlas->retain();
    if (_textureAtlas != nullptr) _textureAtlas->release();
    _textureAtlas = atlas;
}

bool AtlasNode::cellQuad(int cell, const Rect& where, TextureAtlas::Quad* quad) const {
    Texture2D* texture = getTexture();
    // The grid counts are zero when the image is smaller than one cell, and the division below
    // would then be by zero.
    if (texture == nullptr || cell < 0 || _itemsPerRow <= 0 || _itemsPerColumn <= 0) return false;
    // With 10 cells per row, cell 23 is row 2, column 3. For 32 pixel cells in a 320 pixel wide
    // image, u then runs from 96 / 320 = 0.3 to 0.4.
    const int row = cell / _itemsPerRow, col = cell % _itemsPerRow;
    if (row >= _itemsPerColumn) return false;
    const float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
    const float u0 = static_cast<float>(col * _itemWidth) / tw, u1 = static_cast<float>((col + 1) * _itemWidth) / tw;
    const float v0 = static_cast<float>(row * _itemHeight) / th, v1 = static_cast<float>((row + 1) * _itemHeight) / th;
    const Color4B white(255, 255, 255, 255);
    const float x0 = where.origin.x, y0 = where.origin.y, x1 = x0 + where.size.width, y1 = y0 + where.size.height;
    // Node y grows upward while v grows downward from the top of the image, so the bottom corners
    // take the larger v1.
    quad->bl = V3F_C4B_T2F{Vec3F{x0, y0, 0}, white, Tex2F{u0, v1}};
    quad->br = V3F_C4B_T2F{Vec3F{x1, y0, 0}, white, Tex2F{u1, v1}};
    quad->tl = V3F_C4B_T2F{Vec3F{x0, y1, 0}, white, Tex2F{u0, v0}};
    quad->tr = V3F_C4B_T2F{Vec3F{x1, y1, 0}, white, Tex2F{u1, v0}};
    return true;
}

void AtlasNode::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_textureAtlas == nullptr || _quadsToDraw <= 0) return;
    renderer->setDrawState(nullptr, _blendFunc);
    _textureAtlas->drawNumberOfQuads(renderer, static_cast<size_t>(_quadsToDraw), transform,
                                     Color4B(_displayedColor, _displayedOpacity));
    // Puts the default blend function back so that this node's choice does not carry over to later
    // drawing.
    renderer->setDrawState(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

// ---- LabelAtlas ----

LabelAtlas* LabelAtlas::create() {
    // A label made this way has no atlas and a zero cell size, so setString keeps the text but
    // draw returns early.
    auto* label = new LabelAtlas();
    if (!label->Node::init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int mapStartChar) {
    auto* label = new LabelAtlas();
    if (!label->initWithString(text, charMapFile, itemWidth, itemHeight, mapStartChar)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& fntFile) {
    auto* label = new LabelAtlas();
    if (!label->initWithString(text, fntFile)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int mapStartChar) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache != nullptr && !charMapFile.empty() ? cache->addImage(charMapFile) : nullptr;
    return initWithString(text, texture, itemWidth, itemHeight, mapStartChar);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int mapStartChar) {
    // Set before initWithTexture, which already calls updateAtlasValues and so reads this value.
    _mapStartChar = mapStartChar;
    // The bound of 65536 matches the one in setString and keeps the cast to int in range. A null
    // texture is refused by this call.
    if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(std::min<size_t>(text.size(), 1u << 16))))
        return false;
    setString(text);
    return true;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& fntFile) {
    CharMapDescription d;
    if (!ReadCharMapDescription(fntFile, d)) {
        log("LabelAtlas: '%s' is no character map description", fntFile.c_str());
        return false;
    }
    return initWithString(text, d.image, d.itemWidth, d.itemHeight, d.firstChar);
}

void LabelAtlas::setString(const std::string& text) {
    // One quad per byte, bounded.
    _string = text.substr(0, 1u << 16);
    // Growing must precede updateAtlasValues, because updateQuad ignores indices at or past the
    // capacity. A shorter text leaves the capacity as it is.
    if (_textureAtlas != nullptr && _string.size() > _textureAtlas->getCapacity())
        _textureAtlas->resizeCapacity(_string.size());
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(_string.size()) * static_cast<float>(_itemWidth),
                        static_cast<float>(_itemHeight)));
    _quadsToDraw = static_cast<ssize_t>(_string.size());
}

void LabelAtlas::updateAtlasValues() {
    if (_textureAtlas == nullptr) return;
    _textureAtlas->removeAllQuads();
    const auto w = static_cast<float>(_itemWidth), h = static_cast<float>(_itemHeight);
    for (size_t i = 0; i < _string.size(); ++i) {
        // The cast through unsigned char keeps bytes above 127 from turning negative where char is
        // signed. With a first character of 48, the byte 55 ('7') gives cell 7, while a space (32)
        // gives -16, which cellQuad refuses.
        const int cell = static_cast<int>(static_cast<unsigned char>(_string[i])) - _mapStartChar;
        TextureAtlas::Quad q;
        // A character outside the map leaves an empty (zero-size) quad: the
        // following ones keep their places.
        if (!cellQuad(cell, Rect(static_cast<float>(i) * w, 0, w, h), &q)) q = TextureAtlas::Quad{};
        _textureAtlas->updateQuad(q, i);
    }
}

}  // namespace cocos2d
