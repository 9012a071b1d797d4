/*
 * Brackets the drawing of a node's subtree with an active grid's beforeDraw and afterDraw, and
 * holds one reference each to the grid and the target until they are replaced or the node is
 * destroyed.
 */
#include "engine/CCNodeGrid.h"

namespace cocos2d {

NodeGrid* NodeGrid::create() {
    auto* node = new NodeGrid();
    node->init();
    node->autorelease();
    return node;
}

NodeGrid* NodeGrid::create(const Rect& rect) {
    NodeGrid* node = create();
    node->setGridRect(rect);
    return node;
}

NodeGrid::~NodeGrid() {
    CC_SAFE_RELEASE(_nodeGrid);
    CC_SAFE_RELEASE(_gridTarget);
}

void NodeGrid::setGrid(GridBase* grid) {
    if (grid == _nodeGrid) return;
    // Retained before the old grid is released, in case the old one holds the last reference to
    // the new one.
    CC_SAFE_RETAIN(grid);
    CC_SAFE_RELEASE(_nodeGrid);
    _nodeGrid = grid;
}

void NodeGrid::setTarget(Node* target) {
    if (target == _gridTarget) return;
    CC_SAFE_RETAIN(target);
    CC_SAFE_RELEASE(_gridTarget);
    _gridTarget = target;
}

void NodeGrid::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_visible || renderer == nullptr) return;
    // Held for the frame: an effect may drop the grid while it draws.
    GridBase* grid = (_nodeGrid != nullptr && _nodeGrid->isActive()) ? _nodeGrid : nullptr;
    if (grid == nullptr) {
        Node::visit(renderer, parentTransform);
        return;
    }
    grid->retain();
    grid->beforeDraw(renderer);
    Node::visit(renderer, parentTransform);
    // The target is read only now, so one set while the children drew is the one that counts.
    grid->afterDraw(renderer, _gridTarget);
    grid->release();
}

}  // namespace cocos2d
