// A node whose subtree can be drawn through a grid effect: while the grid is
// active it brackets the children's drawing (the grid captures them and
// draws them distorted, placed by the target node's transform).
#pragma once

#include "engine/CCNode.h"

namespace cocos2d {

// What a grid effect draws the captured subtree through. This base draws
// the subtree as it is; effects override the two steps.
class GridBase : public Ref {
public:
    GridBase() = default;
    bool isActive() const { return _active; }
    void setActive(bool active) { _active = active; }
    // The part of the design area the grid captures.
    const Rect& getGridRect() const { return _gridRect; }
    void setGridRect(const Rect& rect) { _gridRect = rect; }
    virtual void beforeDraw(Renderer*) {}
    // target: the node whose transform places the drawn grid (null: none).
    virtual void afterDraw(Renderer*, Node*) {}

protected:
    bool _active = false;
    Rect _gridRect;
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
