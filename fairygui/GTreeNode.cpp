/*
 * Keeps the hierarchy behind the tree list: who holds whom, in what order, at what level and
 * whether open. Nodes also work detached; once attachTree has given them a tree, changes reach its
 * rows as well. Adding and moving update the nodes first and the rows last, because the tree finds
 * a row's place through the nodes. Callbacks can run in the middle of these steps and alter the
 * hierarchy, so state is looked up again after them.
 */
#include "fairygui/GTreeNode.h"

#include <algorithm>

#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "engine/CCLog.h"
#include "fairygui/GTree.h"

namespace fairygui {

namespace {
// Returned by reference while a node has no cell, so it has to outlive the call.
const std::string kEmpty;
}  // namespace

GTreeNode* GTreeNode::create(bool isFolder, const std::string& resourceUrl) {
    auto* node = new GTreeNode(isFolder, resourceUrl);
    node->setTypeName("GTreeNode");
    node->autorelease();
    return node;
}

GTreeNode::GTreeNode(bool isFolder, const std::string& resourceUrl) : _folder(isFolder), _resourceUrl(resourceUrl) {}

GTreeNode::~GTreeNode() {
    for (GTreeNode* child : _children) {
        // Cleared before the release, so a child that dies here does not reach back into this
        // parent from its own destructor, and one held elsewhere keeps no stale pointer.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    if (_parent != nullptr) {
        const int index = _parent->getChildIndex(this);
        if (index >= 0) _parent->removeChildAt(index);
    }
    if (_cell != nullptr) {
        if (_cell->treeNode() == this) _cell->setTreeNode(nullptr);
        _cell->release();
        _cell = nullptr;
    }
}

const std::string& GTreeNode::getText() const { return _cell != nullptr ? _cell->getText() : kEmpty; }

void GTreeNode::setText(const std::string& value) {
    // Without a cell the value is lost, as the node stores no text itself.
    if (_cell != nullptr) _cell->setText(value);
}

const std::string& GTreeNode::getIcon() const { return _cell != nullptr ? _cell->getIcon() : kEmpty; }

void GTreeNode::setIcon(const std::string& value) {
    if (_cell != nullptr) _cell->setIcon(value);
}

bool GTreeNode::showsChildren() const {
    if (_tree == nullptr) return false;
    if (this == _tree->_rootNode) return true;
    // Ancestors need no check: collapsing one takes the rows below it out of the list, so being a
    // row implies an open path.
    return _expanded && _cell != nullptr && _cell->getParent() == _tree;
}

void GTreeNode::setExpaned(bool value) {
    if (!_folder || _expanded == value) return;
    // Set before the controller is touched below: its Changed handler calls back in here, finds an
    // equal value and returns.
    _expanded = value;
    if (_tree == nullptr) return;
    GTree* tree = _tree;
    // The callbacks and the controller's listeners (scripts among them) may
    // dispose of the tree or take this node out of it: both are kept until
    // the frame ends, and the node's place is looked at again after each.
    tree->retain();
    tree->autorelease();
    retain();
    autorelease();
    if (this == tree->_rootNode) {
        tree->showChildren(this, 0);
        return;
    }
    const auto inTree = [this, tree] { return _tree == tree && _cell != nullptr; };
    if (tree->nodeWillExpand) tree->nodeWillExpand(this, value);
    if (!inTree()) return;
    if (tree->cellRenderer) tree->cellRenderer(this, _cell);
    if (!inTree()) return;
    if (GController* c = _cell->getController("expanded")) c->setSelectedIndex(value ? 1 : 0);
    if (!inTree()) return;
    // A folder that is not a row just keeps the new flag; its children get rows when an ancestor
    // shows it.
    if (_cell->getParent() == tree) {
        if (value)
            tree->showChildren(this, tree->getChildIndex(_cell));
        else
            tree->hideChildren(this);
    }
}

void GTreeNode::attachTree(GTree* tree) {
    _tree = tree;
    // Folders opened while detached are announced here, since setExpaned had no tree to tell. The
    // callback may change _children, so the loop below goes by index and reads the size on each
    // pass.
    if (tree != nullptr && tree->nodeWillExpand && _expanded) tree->nodeWillExpand(this, true);
    // Leaves too: children added under a leaf must not keep a tree they left.
    for (size_t i = 0; i < _children.size(); ++i) {
        GTreeNode* child = _children[i];
        child->_level = _level + 1;
        child->attachTree(tree);
    }
}

namespace {

// Levels of the subtree under and including node, up to just past limit.
// Without recursion: the subtree may be the deep one.
int NodeLevels(GTreeNode* node, int limit) {
    // Levels grow by one per step, so the result is at most limit + 1, which is enough for the
    // caller to refuse.
    std::vector<std::pair<GTreeNode*, int>> pending{{node, 1}};
    int deepest = 0;
    while (!pending.empty()) {
        const auto [n, level] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, level);
        if (deepest > limit) break;
        for (int i = 0; i < n->numChildren(); ++i) pending.emplace_back(n->getChildAt(i), level + 1);
    }
    return deepest;
}

}  // namespace

// The child is returned even when it is refused, so the return value does not tell success; its
// parent does.
GTreeNode* GTreeNode::addChildAt(GTreeNode* child, int index) {
    if (child == nullptr || child == this) return child;
    // A node never becomes its own descendant.
    int levelsAbove = 1;
    // Counts this node and those above it: two steps below the root gives 3, and a child subtree
    // of 2 levels makes 5 in total.
    for (const GTreeNode* p = _parent; p != nullptr; p = p->_parent) {
        if (p == child) return child;
        ++levelsAbove;
    }
    // Attaching, expanding and freeing walk the tree recursively: it is kept
    // to the depth the display nodes may have.
    if (child->_parent != this &&
        levelsAbove + NodeLevels(child, cocos2d::Node::kMaxTreeDepth) > cocos2d::Node::kMaxTreeDepth) {
        cocos2d::log("GTreeNode::addChild: a tree deeper than 512 levels is refused");
        return child;
    }
    if (child->_parent == this) {
        setChildIndex(child, index);
        return child;
    }
    child->retain();  // held by _children from here on
    // The old parent releases its hold here, so the retain above must come first.
    if (GTreeNode* old = child->_parent) {
        const int oldIndex = old->getChildIndex(child);
        if (oldIndex >= 0) old->removeChildAt(oldIndex);
    }
    child->_parent = this;
    const int count = numChildren();
    index = std::clamp(index, 0, count);
    if (index == count)
        _children.push_back(child);
    else
        _children.insert(_children.begin() + index, child);
    // The level is set first because attachTree derives the levels below from it. The row comes
    // last, once _children shows the new order.
    child->_level = _level + 1;
    child->attachTree(_tree);
    if (showsChildren()) _tree->insertRow(child);
    return child;
}

void GTreeNode::removeChild(GTreeNode* child) {
    const int index = getChildIndex(child);
    if (index >= 0) removeChildAt(index);
}

void GTreeNode::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return;
    GTreeNode* child = _children[static_cast<size_t>(index)];
    // Detached before its cells are dropped, so a callback meets a node without parent or tree.
    // The child stays in _children, and so held, until the erase.
    child->_parent = nullptr;
    if (GTree* tree = _tree) {
        child->attachTree(nullptr);
        tree->dropCells(child);
    }
    // The drop may have run callbacks; find the child again before erasing.
    const auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
    child->release();
}

void GTreeNode::removeChildren(int beginIndex, int endIndex) {
    const int count = numChildren();
    if (endIndex < 0 || endIndex >= count) endIndex = count - 1;
    if (beginIndex < 0 || endIndex < beginIndex) return;
    // Later children slide down after each removal: for 1 to 3, index 1 is removed three times.
    for (int i = beginIndex; i <= endIndex; ++i) removeChildAt(beginIndex);
}

GTreeNode* GTreeNode::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

int GTreeNode::getChildIndex(const GTreeNode* child) const {
    const auto it = std::find(_children.begin(), _children.end(), child);
    return it == _children.end() ? -1 : static_cast<int>(it - _children.begin());
}

GTreeNode* GTreeNode::getPrevSibling() const {
    if (_parent == nullptr) return nullptr;
    const int index = _parent->getChildIndex(this);
    return index > 0 ? _parent->_children[static_cast<size_t>(index - 1)] : nullptr;
}

GTreeNode* GTreeNode::getNextSibling() const {
    if (_parent == nullptr) return nullptr;
    const int index = _parent->getChildIndex(this);
    return index >= 0 && index + 1 < _parent->numChildren() ? _parent->_children[static_cast<size_t>(index + 1)]
                                                             : nullptr;
}

// The index is the place after the child has been taken out: moving a to 2 in a, b, c, d leaves b,
// c, d and then gives b, c, a, d.
int GTreeNode::moveChildIndex(GTreeNode* child, int oldIndex, int index) {
    const int count = numChildren();
    index = std::clamp(index, 0, count);
    if (oldIndex == index) return oldIndex;
    child->retain();
    _children.erase(_children.begin() + oldIndex);
    if (index >= count)
        _children.push_back(child);
    else
        _children.insert(_children.begin() + index, child);
    child->release();
    if (showsChildren()) _tree->moveRowsFor(child);
    return index;
}

void GTreeNode::setChildIndex(GTreeNode* child, int index) {
    const int oldIndex = getChildIndex(child);
    if (oldIndex >= 0) moveChildIndex(child, oldIndex, index);
}

int GTreeNode::setChildIndexBefore(GTreeNode* child, int index) {
    const int oldIndex = getChildIndex(child);
    if (oldIndex < 0) return -1;
    // Here index counts places before the move. Putting a before c in a, b, c, d passes 2; taking
    // a out shifts c to 1, so a goes to 1, giving b, a, c, d.
    return moveChildIndex(child, oldIndex, oldIndex < index ? index - 1 : index);
}

void GTreeNode::swapChildren(GTreeNode* child1, GTreeNode* child2) {
    const int index1 = getChildIndex(child1);
    const int index2 = getChildIndex(child2);
    if (index1 < 0 || index2 < 0) return;
    // Swapping a and c in a, b, c gives b, c, a and then c, b, a; nodes in between end where they
    // were.
    setChildIndex(child1, index2);
    setChildIndex(child2, index1);
}

// An index out of range becomes null, which is not found among the children, so nothing is
// swapped.
void GTreeNode::swapChildrenAt(int index1, int index2) { swapChildren(getChildAt(index1), getChildAt(index2)); }

}  // namespace fairygui
