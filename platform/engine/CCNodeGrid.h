// A node whose subtree can be drawn through a grid effect: while the grid is
// active it brackets the children's drawing (the grid captures them and
// draws them distorted, placed by the target node's transform).
#pragma once

#include "engine/CCNode.h"

namespace cocos2d {

// What a grid effect draws the captured subtree through. This base draws
// the subtree as it is; effects override the two steps.
class Texture2D;

class GridBase : public Ref {
public:
    GridBase() = default;
    ~GridBase() override;
    bool isActive() const { return _active; }
    void setActive(bool active) { _active = active; }
    // The part of the design area the grid captures.
    const Rect& getGridRect() const { return _gridRect; }
    void setGridRect(const Rect& rect) { _gridRect = rect; }
    virtual void beforeDraw(Renderer*) {}
    // target: the node whose transform places the drawn grid (null: none).
    virtual void afterDraw(Renderer*, Node*) {}

    // ---- grid data kept for grid actions (the grids draw the subtree as it
    // is: no vertex grid is built). The texture is retained.
    static GridBase* create(const Size& gridSize);
    static GridBase* create(const Size& gridSize, Texture2D* texture, bool flipped);
    bool initWithSize(const Size& gridSize);
    bool initWithSize(const Size& gridSize, const Rect& rect);
    bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped);
    bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);
    const Size& getGridSize() const { return _gridSize; }
    void setGridSize(const Size& gridSize) { _gridSize = gridSize; }
    const Vec2& getStep() const { return _step; }
    void setStep(const Vec2& step) { _step = step; }
    // How many more grid actions take this grid as it is.
    int getReuseGrid() const { return _reuseGrid; }
    void setReuseGrid(int reuseGrid) { _reuseGrid = reuseGrid; }
    bool isTextureFlipped() const { return _isTextureFlipped; }
    void setTextureFlipped(bool flipped) { _isTextureFlipped = flipped; }
    Texture2D* getTexture() const { return _texture; }
    // The step of a cell: the grid rectangle over the grid size.
    virtual void calculateVertexPoints();
    virtual void blit() {}
    virtual void reuse() {}
    void beforeBlit() {}
    void afterBlit() {}
    void set2DProjection() {}

protected:
    bool _active = false;
    Rect _gridRect;
    Size _gridSize;
    Vec2 _step;
    int _reuseGrid = 0;
    bool _isTextureFlipped = false;
    Texture2D* _texture = nullptr;
};

class NodeGrid : public Node {
public:
    static NodeGrid* create();
    static NodeGrid* create(const Rect& rect);
    NodeGrid() = default;
    ~NodeGrid() override;

    // Retained; null removes it.
    void setGrid(GridBase* grid);
    GridBase* getGrid() const { return _nodeGrid; }
    const Rect& getGridRect() const { return _gridRect; }
    void setGridRect(const Rect& rect) { _gridRect = rect; }
    // Retained; null removes it.
    void setTarget(Node* target);
    Node* getTarget() const { return _gridTarget; }

    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    GridBase* _nodeGrid = nullptr;
    Node* _gridTarget = nullptr;
    Rect _gridRect;
};

}  // namespace cocos2d
