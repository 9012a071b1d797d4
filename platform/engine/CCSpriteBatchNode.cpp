/*
 * Keeps the quads of a node's child sprites in one texture atlas, and builds triangle data from
 * images. Adding a child lists the sprite and writes its quad at the matching atlas index;
 * removing one takes the quad out and shifts the later indices down. The sprite list owns nothing
 * and relies on the node's child list to keep its entries alive, so unlinking has to come before
 * the base class drops a child. Separately, an image's alpha is scanned for the box around its
 * visible pixels, which is returned as two triangles ready for a sprite.
 */
#include "engine/CCSpriteBatchNode.h"

#include <algorithm>
#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace cocos2d {

// ---- SpriteBatchNode ----

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity) {
    auto* node = new SpriteBatchNode();
    // A failed init deletes the node directly, because it has not been handed to the autorelease
    // pool yet.
    if (!node->initWithFile(fileImage, capacity)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity) {
    auto* node = new SpriteBatchNode();
    if (!node->initWithTexture(texture, capacity)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SpriteBatchNode::~SpriteBatchNode() {
    // Runs before the base destructor, while the listed sprites are still held as children, so no
    // sprite keeps a pointer to a destroyed batch node.
    for (Sprite* s : _descendants) s->setBatchNode(nullptr);
    if (_textureAtlas != nullptr) _textureAtlas->release();
}

bool SpriteBatchNode::initWithFile(const std::string& fileImage, ssize_t capacity) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A missing cache or an empty name gives a null texture, which initWithTexture refuses, so
    // both end as a plain false.
    Texture2D* texture = cache != nullptr && !fileImage.empty() ? cache->addImage(fileImage) : nullptr;
    return initWithTexture(texture, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity) {
    // The negative test must come before the cast: -1 as size_t would be a huge number.
    if (texture == nullptr || capacity < 0 || static_cast<size_t>(capacity) > TextureAtlas::kMaxCapacity) return false;
    if (!Node::init()) return false;
    TextureAtlas* atlas = TextureAtlas::createWithTexture(texture, static_cast<size_t>(capacity));
    if (atlas == nullptr) return false;
    setTextureAtlas(atlas);
    return true;
}

Texture2D* SpriteBatchNode::getTexture() const {
    return _textureAtlas != nullptr ? _textureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (_textureAtlas != nullptr) _textureAtlas->setTexture(texture);
}

void SpriteBatchNode::setTextureAtlas(TextureAtlas* atlas) {
    if (atlas == nullptr || atlas == _textureAtlas) return;
    // The new atlas is retained before the old one is released. A null atlas is ignored, so once
    // set, the atlas can be replaced but not cleared.
    atlas->retain();
    if (_textureAtlas != nullptr) _textureAtlas->release();
    _textureAtlas = atlas;
}

// Checks the type and changes nothing. The addChild overloads call it first, which is what makes
// their later static_cast to Sprite valid.
bool SpriteBatchNode::adopt(Node* child) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (sprite == nullptr) {
        log("SpriteBatchNode: only sprites can be children");
        return false;
    }
    return true;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder) {
    if (child == nullptr || !adopt(child)) return;
    // The base call comes first because appendChild accepts a sprite only once this node is its
    // parent.
    Node::addChild(child, localZOrder);
    appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    if (child == nullptr || !adopt(child)) return;
    Node::addChild(child, localZOrder, tag);
    appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child == nullptr || !adopt(child)) return;
    Node::addChild(child, localZOrder, name);
    appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::appendChild(Sprite* sprite) {
    if (sprite == nullptr || _textureAtlas == nullptr) return;
    // The list holds no reference: only our children (which we hold) are listed.
    if (sprite->getParent() != this) {
        log("SpriteBatchNode: a sprite that is not a child has no quad");
        return;
    }
    if (std::find(_descendants.begin(), _descendants.end(), sprite) != _descendants.end()) return;
    // Room is made before the quad is written, since the new quad goes to the index just past the
    // listed sprites.
    if (_textureAtlas->getTotalQuads() >= _textureAtlas->getCapacity()) increaseAtlasCapacity();
    _descendants.push_back(sprite);
    sprite->setBatchNode(this);
    sprite->setTextureAtlas(_textureAtlas);
    // The atlas index equals the position in the list: the third sprite gets index 2, and its quad
    // is written at 2 below.
    sprite->setAtlasIndex(static_cast<ssize_t>(_descendants.size()) - 1);
    const Sprite::Quad& q = sprite->getQuad();
    _textureAtlas->updateQuad(TextureAtlas::Quad{q.bl, q.br, q.tl, q.tr}, _descendants.size() - 1);
}

// Here z serves both as the child's z order and as its atlas index. The sprite is listed but the
// atlas is left untouched.
SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* child, int z, int tag) {
    if (child == nullptr) return this;
    // A child first: a refused one (it has another parent) is not linked or listed.
    Node::addChild(child, z, tag);
    if (child->getParent() != this) return this;
    if (std::find(_descendants.begin(), _descendants.end(), child) != _descendants.end()) return this;
    child->setAtlasIndex(z);
    child->setBatchNode(this);
    child->setTextureAtlas(_textureAtlas);
    // Inserts before the first sprite whose index is z or more, which keeps an ordered list
    // ordered. With indices 0, 2, 5 and z = 2, the child lands between 0 and 2.
    auto at = std::find_if(_descendants.begin(), _descendants.end(),
                           [z](const Sprite* s) { return s->getAtlasIndex() >= z; });
    _descendants.insert(at, child);
    return this;
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index) {
    // An index equal to the number of quads is allowed and appends; anything beyond that would
    // leave a gap and is ignored.
    if (sprite == nullptr || _textureAtlas == nullptr || index < 0 ||
        static_cast<size_t>(index) > _textureAtlas->getTotalQuads())
        return;
    if (_textureAtlas->getTotalQuads() >= _textureAtlas->getCapacity()) increaseAtlasCapacity();
    const Sprite::Quad& q = sprite->getQuad();
    _textureAtlas->insertQuad(TextureAtlas::Quad{q.bl, q.br, q.tl, q.tr}, static_cast<size_t>(index));
    sprite->setBatchNode(this);
    sprite->setTextureAtlas(_textureAtlas);
    sprite->setAtlasIndex(index);
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite) {
    if (sprite == nullptr) return;
    auto it = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (it == _descendants.end()) return;
    // Read before the erase, as it names the quad to take out. A sprite at -1 has no quad to
    // remove.
    const ssize_t index = sprite->getAtlasIndex();
    if (_textureAtlas != nullptr && index >= 0) _textureAtlas->removeQuadAtIndex(static_cast<size_t>(index));
    it = _descendants.erase(it);
    // erase returned the sprite after the removed one, so just the later ones move down: taking 1
    // out of 0, 1, 2, 3 turns 2 and 3 into 1 and 2.
    for (; it != _descendants.end(); ++it) (*it)->setAtlasIndex((*it)->getAtlasIndex() - 1);
    sprite->setBatchNode(nullptr);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    // The atlas and list are updated first, because the base call may drop the last reference to
    // the sprite. A null or non-sprite child fails the cast and goes straight to the base.
    if (auto* sprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Links are cut while the sprites are still held; after the base call these pointers may
    // dangle.
    for (Sprite* s : _descendants) s->setBatchNode(nullptr);
    _descendants.clear();
    if (_textureAtlas != nullptr) _textureAtlas->removeAllQuads();
    Node::removeAllChildrenWithCleanup(cleanup);
}

// The index counts positions in the child list, not atlas indices. Going through removeChild keeps
// the atlas in step.
void SpriteBatchNode::removeChildAtIndex(ssize_t index, bool cleanup) {
    const auto& kids = getChildren();
    if (index < 0 || static_cast<size_t>(index) >= kids.size()) return;
    removeChild(kids[static_cast<size_t>(index)], cleanup);
}

// Numbers a sprite tree in drawing order: children with negative z, then the parent, then the
// remaining children. It returns the next free index. Starting at 5 with children at z -1 and 2,
// they get 5 and 7, the parent gets 6, and 8 comes back. Quads are not moved.
ssize_t SpriteBatchNode::rebuildIndexInOrder(Sprite* parent, ssize_t index) {
    if (parent == nullptr) return index;
    parent->sortAllChildren();
    const auto& kids = parent->getChildren();
    size_t i = 0;
    // Stopping at the first z of 0 or more works only because the children were just sorted; the
    // second loop carries on from the same i.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        if (auto* s = dynamic_cast<Sprite*>(kids[i])) index = rebuildIndexInOrder(s, index);
    if (parent != static_cast<Node*>(this)) parent->setAtlasIndex(index++);
    for (; i < kids.size(); ++i)
        if (auto* s = dynamic_cast<Sprite*>(kids[i])) index = rebuildIndexInOrder(s, index);
    return index;
}

ssize_t SpriteBatchNode::highestAtlasIndexInChild(Sprite* sprite) {
    if (sprite == nullptr) return 0;
    ssize_t best = sprite->getAtlasIndex();
    for (Node* n : sprite->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(n)) best = std::max(best, highestAtlasIndexInChild(s));
    return best;
}

ssize_t SpriteBatchNode::lowestAtlasIndexInChild(Sprite* sprite) {
    if (sprite == nullptr) return 0;
    // A descendant still at INDEX_NOT_INITIALIZED makes the result -1.
    ssize_t best = sprite->getAtlasIndex();
    for (Node* n : sprite->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(n)) best = std::min(best, lowestAtlasIndexInChild(s));
    return best;
}

ssize_t SpriteBatchNode::atlasIndexForChild(Sprite* sprite, int z) {
    ssize_t index = 0;
    // Equal z counts as before, so a newcomer goes after its peers: with other sprites at z 0, 1,
    // 1, 3 and z = 1 the result is 3. The sprite itself is skipped in case it is already listed.
    for (const Sprite* s : _descendants)
        if (s != sprite && s->getLocalZOrder() <= z) ++index;
    return index;
}

// Rebuilds list, indices and quads from the sorted direct children. Sprites nested deeper get no
// quad here.
void SpriteBatchNode::renumber() {
    if (_textureAtlas != nullptr) _textureAtlas->removeAllQuads();
    std::vector<Sprite*> order;
    sortAllChildren();
    for (Node* n : getChildren())
        if (auto* s = dynamic_cast<Sprite*>(n)) order.push_back(s);
    _descendants = order;
    for (size_t i = 0; i < order.size(); ++i) {
        order[i]->setBatchNode(this);
        order[i]->setTextureAtlas(_textureAtlas);
        order[i]->setAtlasIndex(static_cast<ssize_t>(i));
        const Sprite::Quad& q = order[i]->getQuad();
        if (_textureAtlas != nullptr) {
            if (i >= _textureAtlas->getCapacity()) increaseAtlasCapacity();
            _textureAtlas->updateQuad(TextureAtlas::Quad{q.bl, q.br, q.tl, q.tr}, i);
        }
    }
}

void SpriteBatchNode::reorderBatch(bool reorder) {
    if (reorder) renumber();
}

void SpriteBatchNode::increaseAtlasCapacity() {
    if (_textureAtlas == nullptr) return;
    const size_t now = _textureAtlas->getCapacity();
    // Grows by about a third. The + 1 lets an empty atlas grow too: 0 becomes 1, 3 becomes 5, 30
    // becomes 41. The result is capped at kMaxCapacity.
    _textureAtlas->resizeCapacity(std::min(TextureAtlas::kMaxCapacity, (now + 1) * 4 / 3));
}

void SpriteBatchNode::reserveCapacity(ssize_t newCapacity) {
    if (_textureAtlas == nullptr || newCapacity < 0) return;
    // Only ever grows; a smaller request leaves the atlas as it is.
    if (static_cast<size_t>(newCapacity) > _textureAtlas->getCapacity())
        _textureAtlas->resizeCapacity(std::min(TextureAtlas::kMaxCapacity, static_cast<size_t>(newCapacity)));
}

// ---- PolygonInfo ----

void PolygonInfo::setQuad(const TextureAtlas::Quad* quad) {
    _verts.clear();
    _indices.clear();
    if (quad == nullptr) return;
    _verts = {quad->bl, quad->br, quad->tl, quad->tr};
    // Two triangles sharing the diagonal from bottom-right to top-left. A null quad leaves the
    // data empty.
    _indices = {0, 1, 2, 2, 1, 3};
}

void PolygonInfo::setTriangles(const std::vector<V3F_C4B_T2F>& verts, const std::vector<uint16_t>& indices) {
    _verts = verts;
    _indices.clear();
    // Whole triangles whose indices name vertices only.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        if (indices[i] < verts.size() && indices[i + 1] < verts.size() && indices[i + 2] < verts.size())
            _indices.insert(_indices.end(), {indices[i], indices[i + 1], indices[i + 2]});
}

float PolygonInfo::getArea() const {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
        const Vec3F& a = _verts[_indices[i]].vertices;
        const Vec3F& b = _verts[_indices[i + 1]].vertices;
        const Vec3F& c = _verts[_indices[i + 2]].vertices;
        // Half the cross product of two edges; fabs makes the winding irrelevant. A 10 by 4 quad
        // adds 20 twice, giving 40. Overlapping triangles are counted separately.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// ---- AutoPolygon ----

AutoPolygon::AutoPolygon(const std::string& filename) : _filename(filename) {
    auto* image = new Image();
    if (image->initWithImageFile(filename)) {
        _width = image->getWidth();
        _height = image->getHeight();
        _pixels = image->takeData();
    }
    image->release();
}

// Returns the bounding box of the visible pixels as two triangles, not a traced outline. Without
// usable pixel data the result carries just the file name.
PolygonInfo AutoPolygon::generateTriangles(const Rect& rect, float /*epsilon*/, float threshold) const {
    PolygonInfo info;
    info.setFilename(_filename);
    if (_width <= 0 || _height <= 0 || _pixels.size() < static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4)
        return info;
    Rect area = rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(0, 0, static_cast<float>(_width), static_cast<float>(_height));
    // Edges round outwards so partly covered pixels are scanned: x 2.5 with width 3 covers columns
    // 2 to 5. Using x0 as the lower bound of x1 keeps the range from inverting.
    const int x0 = std::clamp(static_cast<int>(std::floor(area.origin.x)), 0, _width);
    const int y0 = std::clamp(static_cast<int>(std::floor(area.origin.y)), 0, _height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(area.origin.x + area.size.width)), x0, _width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(area.origin.y + area.size.height)), y0, _height);
    // Alpha must exceed the limit: threshold 0 accepts alpha 1 and up, 0.5 gives 127.5 and so 128
    // and up. A NaN or infinite threshold counts as 0.
    const float limit = std::clamp(std::isfinite(threshold) ? threshold : 0.0f, 0.0f, 1.0f) * 255.0f;
    // Starts inverted, so if no pixel passes, max stays below min and the result has a rectangle
    // but no triangles.
    int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4 + 3] > limit) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    info.setRect(area);
    if (maxX < minX || maxY < minY) return info;
    // Points with y up inside the traced area; texture coordinates with v down.
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    // The + 1 takes the far edge of the last pixel: columns 3 to 5 span 3 to 6, three wide.
    const float bx0 = static_cast<float>(minX), bx1 = static_cast<float>(maxX + 1);
    const float by0 = static_cast<float>(minY), by1 = static_cast<float>(maxY + 1);
    const Color4B white(255, 255, 255, 255);
    const auto vert = [&](float x, float y) {
        // Positions are relative to the area, texture coordinates to the whole image. With the
        // area's top at 10 and height 20, image row 12 becomes y = 18.
        return V3F_C4B_T2F{Vec3F{x - area.origin.x, area.origin.y + area.size.height - y, 0.0f}, white, Tex2F{x / w, y / h}};
    };
    // by1 is lower in the image, so it gives the bottom vertices; the order matches setQuad.
    info.setTriangles({vert(bx0, by1), vert(bx1, by1), vert(bx0, by0), vert(bx1, by0)}, {0, 1, 2, 2, 1, 3});
    return info;
}

}  // namespace cocos2d
