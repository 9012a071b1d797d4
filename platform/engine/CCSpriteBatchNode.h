// Sprites of one texture kept together: the batch node holds its sprite
// descendants in atlas order with one quad each in its texture atlas; the
// polygon description a sprite can be cut with; the image tracer that makes one.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/CCAtlasNode.h"
#include "engine/CCBlendFunc.h"
#include "engine/CCNode.h"

namespace cocos2d {

class Sprite;
class Texture2D;

class SpriteBatchNode : public Node {
public:
    static constexpr ssize_t DEFAULT_CAPACITY = 29;

    static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);
    ~SpriteBatchNode() override;

    // False when the image cannot be loaded, for a null texture or a
    // capacity outside 0..TextureAtlas::kMaxCapacity.
    bool initWithFile(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);
    bool initWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);

    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // Retained; null is ignored.
    void setTextureAtlas(TextureAtlas* atlas);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

    // Only sprites join a batch node (others are refused with a log line).
    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // An index outside the children does nothing.
    void removeChildAtIndex(ssize_t index, bool cleanup);

    // The sprite's quad at the end of the atlas.
    void appendChild(Sprite* sprite);
    // A child whose quad is added later; the atlas index is the z order.
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* child, int z, int tag);
    // The sprite's quad at `index` (at most the quad count, else nothing).
    void insertQuadFromSprite(Sprite* sprite, ssize_t index);
    void removeSpriteFromAtlas(Sprite* sprite);
    // Atlas indices from `index` for the sprite and its sprite children in z
    // order; the next free index.
    ssize_t rebuildIndexInOrder(Sprite* parent, ssize_t index);
    ssize_t highestAtlasIndexInChild(Sprite* sprite);
    ssize_t lowestAtlasIndexInChild(Sprite* sprite);
    // Where a sprite of that z order goes among the descendants.
    ssize_t atlasIndexForChild(Sprite* sprite, int z);
    // Sorts the children and renumbers the atlas when `reorder` is set.
    void reorderBatch(bool reorder);
    void increaseAtlasCapacity();
    // Grows the atlas to hold at least newCapacity quads (bounded).
    void reserveCapacity(ssize_t newCapacity);

private:
    bool adopt(Node* child);
    void renumber();
    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::vector<Sprite*> _descendants;
};

// Triangles cutting a sprite from its texture: vertices in points, texture
// coordinates normalised. Not reference-counted.
class PolygonInfo {
public:
    PolygonInfo() = default;

    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    const std::string& getFilename() const { return _filename; }
    void setFilename(const std::string& filename) { _filename = filename; }
    // The rectangle as two triangles (vertices of the sprite's quad).
    void setQuad(const TextureAtlas::Quad* quad);
    void setTriangles(const std::vector<V3F_C4B_T2F>& verts, const std::vector<uint16_t>& indices);
    const std::vector<V3F_C4B_T2F>& getVerts() const { return _verts; }
    const std::vector<uint16_t>& getIndices() const { return _indices; }
    unsigned int getVertCount() const { return static_cast<unsigned int>(_verts.size()); }
    unsigned int getTrianglesCount() const { return static_cast<unsigned int>(_indices.size() / 3); }
    // The triangles' total area (points²).
    float getArea() const;

private:
    Rect _rect;
    std::string _filename;
    std::vector<V3F_C4B_T2F> _verts;
    std::vector<uint16_t> _indices;
};

// Traces the opaque part of an image. Not reference-counted.
class AutoPolygon {
public:
    // An image that cannot be loaded leaves the tracer empty (width 0).
    explicit AutoPolygon(const std::string& filename);
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // The box of the pixels whose alpha is above `threshold` (0..1) inside
    // `rect` (image pixels, top-left origin; zero = the whole image), as two
    // triangles; an empty description when no pixel passes.
    PolygonInfo generateTriangles(const Rect& rect = Rect::ZERO, float epsilon = 2.0f, float threshold = 0.05f) const;

private:
    std::string _filename;
    int _width = 0;
    int _height = 0;
    std::vector<unsigned char> _pixels;
};

}  // namespace cocos2d
