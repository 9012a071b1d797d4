// The display node of images, movie clips and loaders: an engine sprite with
// bar and radial fills, nine-grid conversion, tiling, a grayed program and
// pooled memory (blocks are kept on the toolkit sprite pool's free list).
#pragma once

#include <cstdint>

#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"

namespace fairygui {

class FUISprite : public cocos2d::Sprite {
public:
    // From the pool; null when the pool refuses (live limit reached, nothing
    // free) or the sprite cannot be initialised. Autoreleased.
    static FUISprite* create();

    // Grid in pixels of the untrimmed image (top-left origin); null: none.
    void setNineGrid(const cocos2d::Rect* grid);
    void setTiled(bool value) { _scaleByTile = value; }
    bool isTiled() const { return _scaleByTile; }
    void setGrayed(bool value);

    int getFillMethod() const { return _fillMethod; }
    void setFillMethod(int value);
    int getFillOrigin() const { return _fillOrigin; }
    void setFillOrigin(int value);
    bool isFillClockwise() const { return _fillClockwise; }
    void setFillClockwise(bool value);
    float getFillAmount() const { return _fillAmount; }
    void setFillAmount(float value);
    void rebuildFill();

    // No image: draws nothing until it gets a frame again.
    void clearImage();
    static cocos2d::Texture2D* getSharedEmptyTexture() { return s_emptyTexture; }

    // The fill geometry last computed (tests and diagnostics).
    int getFillVertexCount() const { return _fillVertexCount; }
    const cocos2d::Triangles& getFillTriangles() const { return _fillTriangles; }

    void setContentSize(const cocos2d::Size& size) override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::AffineTransform& transform) override;
    void updateColor() override;

protected:
    FUISprite();
    ~FUISprite() override;
    // The sprite is destroyed in place and its block goes to the pool.
    void destroy() override;

private:
    void freeFill();
    // Frees and allocates the buffers for `vertices` (and its fan's indices).
    void allocFill(int vertices, int indices);
    void fillBar();
    void fillRadial();
    // A point of the unit square over the quad, with its texture coordinates.
    void setUnitVertex(int index, float a, float b);

    int32_t _fillMethod = 0;
    int32_t _fillOrigin = 2;
    float _fillAmount = 0;
    bool _fillClockwise = false;
    bool _scaleByTile = false;
    int32_t _fillVertexCount = 0;
    cocos2d::Triangles _fillTriangles;
    cocos2d::V3F_C4B_T2F* _fillVerts = nullptr;
    uint16_t* _fillIndices = nullptr;

    static cocos2d::Texture2D* s_emptyTexture;
};

}  // namespace fairygui
