/*
 * Shows a hierarchy of nodes as the flat rows of a list, each row being a node's cell. Changes to
 * nodes are made through GTreeNode, which calls in here to insert, hide, move or drop rows. A
 * row's place is worked out from sibling order and levels, so both must be current before rows are
 * touched. Collapsing takes cells out of the list but leaves them with their nodes, while removing
 * a node sends its cells back to the pool. The listeners on cells capture this tree, so they come
 * off before pooling and before the tree dies.
 */
#include "fairygui/GTree.h"

#include "engine/CCLog.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GController.h"
#include "fairygui/InputEvent.h"
#include "fairygui/UIEventType.h"

namespace fairygui {

GTree* GTree::create() {
    auto* tree = new GTree();
    tree->setTypeName("GTree");
    if (tree->init()) {
        tree->autorelease();
        return tree;
    }
    delete tree;
    return nullptr;
}

GTree::GTree() = default;

GTree::~GTree() {
    if (_rootNode != nullptr) {
        // Nodes and cells held elsewhere (a script's) must not keep pointing
        // at this tree.
        unhookCells(_rootNode);
        _rootNode->attachTree(nullptr);
        _rootNode->release();
        _rootNode = nullptr;
    }
    cellRenderer = nullptr;
    nodeWillExpand = nullptr;
}

void GTree::handleInit() {
    GList::handleInit();
    _rootNode = GTreeNode::create(true);
    _rootNode->retain();
    // The root stays at level 0, so the nodes directly under it are level 1, which gets no indent.
    _rootNode->attachTree(this);
    _rootNode->setExpaned(true);
}

// ---------------------------------------------------------------- rows

GTreeNode* GTree::nodeAtRow(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    GObject* child = getChildAt(index);
    return child != nullptr ? child->treeNode() : nullptr;
}

// Binds both ways: the cell knows its node and the node retains the cell. If the resource is not a
// component the node is left as it was, so callers must check _cell afterwards.
void GTree::makeCell(GTreeNode* node) {
    const std::string& url = node->_resourceUrl.empty() ? getDefaultItem() : node->_resourceUrl;
    GObject* obj = getFromPool(url);
    auto* cell = dynamic_cast<GComponent*>(obj);
    if (cell == nullptr) {
        cocos2d::log("GTree::makeCell: cell resource '%s' is not a component", url.c_str());
        if (obj != nullptr) returnToPool(obj);
        return;
    }
    cell->setTreeNode(node);
    if (node->_cell != nullptr && node->_cell != cell) {
        unhookCell(node->_cell);
        if (node->_cell->treeNode() == node) node->_cell->setTreeNode(nullptr);
        node->_cell->release();
        node->_cell = nullptr;
    }
    if (node->_cell != cell) {
        node->_cell = cell;
        cell->retain();
    }

    // With an indent of 30, level 1 gives width 0 and level 3 gives (3 - 1) * 30 = 60.
    if (GObject* indent = cell->getChild("indent"))
        indent->setSize(static_cast<float>((node->_level - 1) * _indent), indent->getHeight());

    const EventTag tag = cellTag();
    if (GController* c = cell->getController("expanded")) {
        // Pooled cells come back: never hook the same handler twice.
        c->removeEventListener(UIEventType::Changed, tag);
        c->addEventListener(UIEventType::Changed, [this](EventContext* e) { onExpandedControllerChanged(e); }, tag);
        c->setSelectedIndex(node->_expanded ? 1 : 0);
    }
    if (GController* c = cell->getController("leaf")) c->setSelectedIndex(node->_folder ? 0 : 1);
    // Taken off for leaves as well, since a pooled cell may have served a folder before.
    cell->removeEventListener(UIEventType::TouchBegin, tag);
    if (node->_folder)
        cell->addEventListener(UIEventType::TouchBegin, [this](EventContext* e) { onCellPressed(e); }, tag);
    if (cellRenderer) cellRenderer(node, cell);
}

// Starts just under the previous sibling, or under the parent for a first child, then steps over
// deeper rows. With rows A(1), A1(2), A2(2), B(1), a new level 1 node after A starts at 1, passes
// A1 and A2 and gets 3.
int GTree::rowIndexForNode(GTreeNode* node) {
    GTreeNode* prev = node->getPrevSibling();
    if (prev == nullptr) prev = node->_parent;
    int index = 0;
    if (prev != nullptr && prev->_cell != nullptr) index = getChildIndex(prev->_cell) + 1;
    const int count = numChildren();
    while (index < count) {
        GTreeNode* below = nodeAtRow(index);
        if (below == nullptr || below->_level <= node->_level) break;
        ++index;
    }
    return index;
}

void GTree::insertRow(GTreeNode* node) {
    if (node->_cell == nullptr) makeCell(node);
    if (node->_cell == nullptr) return;
    const int index = rowIndexForNode(node);
    addChildAt(node->_cell, index);
    // A new cell was already rendered in makeCell, before it had a place; this call sees it as a
    // row.
    if (cellRenderer) cellRenderer(node, node->_cell);
    if (node->_folder && node->_expanded) showChildren(node, index);
}

// Adds rows below row index and returns the last row used, so the caller can go on after a nested
// subtree. For a folder at row 2 with children a (open, holding a1) and b, a takes 3, a1 takes 4
// and b takes 5.
int GTree::showChildren(GTreeNode* folder, int index) {
    for (int i = 0; i < folder->numChildren(); ++i) {
        GTreeNode* node = folder->_children[static_cast<size_t>(i)];
        if (node->_cell == nullptr) makeCell(node);
        if (node->_cell == nullptr) continue;  // no row for a node without a cell
        ++index;
        if (node->_cell->getParent() != this) addChildAt(node->_cell, index);
        if (node->_folder && node->_expanded) index = showChildren(node, index);
    }
    return index;
}

// The nodes keep their cells for the next expansion. Closed folders are not entered, as nothing
// below them has a row; open ones keep their flag and reopen together with the outer folder.
void GTree::hideChildren(GTreeNode* folder) {
    for (int i = 0; i < folder->numChildren(); ++i) {
        GTreeNode* node = folder->_children[static_cast<size_t>(i)];
        if (node->_cell != nullptr && node->_cell->getParent() == this) removeChild(node->_cell);
        if (node->_folder && node->_expanded) hideChildren(node);
    }
}

// Expects the node to have its new place in _children already. Its own row and the deeper rows
// right below it move as one block.
void GTree::moveRowsFor(GTreeNode* node) {
    if (node->_cell == nullptr) return;
    const int start = getChildIndex(node->_cell);
    if (start < 0) return;
    int end = start + 1;
    if (node->_folder) {
        const int count = numChildren();
        while (end < count) {
            GTreeNode* below = nodeAtRow(end);
            if (below == nullptr || below->_level <= node->_level) break;
            ++end;
        }
    }
    const int target = rowIndexForNode(node);
    const int count = end - start;
    // Rows already where they belong stay.
    if (count <= 0 || target == start) return;
    // Upwards, A, B, B1 with B going first has start 1 and target 0: B moves to 0, then B1 from 2
    // to 1. Downwards, A, A1, B, C with A going after B has start 0 and target 3: row 0 moves to 2
    // twice, giving A1, B, A, C and then B, A, A1, C.
    if (target < start) {
        for (int i = 0; i < count; ++i) setChildIndex(getChildAt(start + i), target + i);
    } else {
        // The target was counted with the block still in place above it.
        for (int i = 0; i < count; ++i) setChildIndex(getChildAt(start), target - 1);
    }
}

void GTree::unhookCell(GComponent* cell) {
    const EventTag tag = cellTag();
    cell->removeEventListener(UIEventType::TouchBegin, tag);
    if (GController* c = cell->getController("expanded")) c->removeEventListener(UIEventType::Changed, tag);
}

void GTree::unhookCells(GTreeNode* node) {
    if (node->_cell != nullptr) unhookCell(node->_cell);
    // Leaves too: nodes moved under a leaf keep the cells they had.
    for (GTreeNode* child : node->_children) unhookCells(child);
}

// Enters closed folders too, unlike hideChildren, because nodes below them may still hold cells
// from an earlier expansion.
void GTree::dropCells(GTreeNode* node) {
    if (GComponent* cell = node->_cell) {
        if (cell->getParent() == this) removeChild(cell);
        // Unhooked before pooling, so the cell does not lie there with handlers bound to this
        // tree. The node's retain keeps it alive until the release below.
        unhookCell(cell);
        returnToPool(cell);
        cell->setTreeNode(nullptr);
        node->_cell = nullptr;
        cell->release();
    }
    if (!node->_folder) return;
    for (int i = 0; i < node->numChildren(); ++i) dropCells(node->_children[static_cast<size_t>(i)]);
}

// ---------------------------------------------------------------- clicks

void GTree::onCellPressed(EventContext* context) {
    auto* cell = dynamic_cast<GObject*>(context->getSender());
    GTreeNode* node = cell != nullptr ? cell->treeNode() : nullptr;
    _expandedAtPress = node != nullptr && node->_expanded;
}

void GTree::onExpandedControllerChanged(EventContext* context) {
    auto* controller = dynamic_cast<GController*>(context->getSender());
    if (controller == nullptr || controller->getParent() == nullptr) return;
    if (GTreeNode* node = controller->getParent()->treeNode()) node->setExpaned(controller->getSelectedIndex() == 1);
}

void GTree::raiseItemEvent(GObject* item, EventContext* context) {
    GTreeNode* node = item != nullptr ? item->treeNode() : nullptr;
    // The click toggles only if the state is still the one at the press. Pressing a closed folder
    // stores false; if the cell's "expanded" controller opens it before the click arrives, the two
    // differ and the click does not close it again.
    if (_clickToExpand != 0 && node != nullptr && node->_expanded == _expandedAtPress) {
        InputEvent* evt = context->getInput();
        if (_clickToExpand != 2 || (evt != nullptr && evt->isDoubleClick())) node->setExpaned(!node->_expanded);
    }
    GList::raiseItemEvent(item, context);
}

// ---------------------------------------------------------------- operations

GTreeNode* GTree::getSelectedNode() const { return nodeAtRow(getSelectedIndex()); }

void GTree::selectNode(GTreeNode* node, bool scrollItToView) {
    if (node == nullptr) return;
    // Goes from the inside out. A folder that is not a row yet adds nothing when opened; the
    // outermost one then adds the rows of the whole opened path.
    for (GTreeNode* p = node->_parent; p != nullptr && p != _rootNode; p = p->_parent) p->setExpaned(true);
    if (node->_cell != nullptr) {
        const int index = getChildIndex(node->_cell);
        if (index >= 0) addSelection(index, scrollItToView);
    }
}

void GTree::unselectNode(GTreeNode* node) {
    if (node == nullptr || node->_cell == nullptr) return;
    const int index = getChildIndex(node->_cell);
    if (index >= 0) removeSelection(index);
}

void GTree::expandAll(GTreeNode* folder) {
    if (folder == nullptr) return;
    folder->setExpaned(true);
    for (int i = 0; i < folder->numChildren(); ++i) {
        GTreeNode* child = folder->_children[static_cast<size_t>(i)];
        if (child->_folder) expandAll(child);
    }
}

// The root is left open. Folders already hidden are closed too, so reopening an outer one shows
// its subfolders closed.
void GTree::collapseAll(GTreeNode* folder) {
    if (folder == nullptr) return;
    if (folder != _rootNode) folder->setExpaned(false);
    for (int i = 0; i < folder->numChildren(); ++i) {
        GTreeNode* child = folder->_children[static_cast<size_t>(i)];
        if (child->_folder) collapseAll(child);
    }
}

// ---------------------------------------------------------------- package data

void GTree::loadSetup(ByteBuffer* buffer, int entryStart) {
    // The list's setup reads the items, whose cells are indented: the tree's
    // own settings are taken first so the package's indent applies to them.
    auto readTreeSettings = [&] {
        if (!buffer->seek(entryStart, 9)) return;
        _indent = buffer->readInt32();
        _clickToExpand = buffer->readUint8();
    };
    readTreeSettings();
    GList::loadSetup(buffer, entryStart);
    readTreeSettings();
}

void GTree::readListItems(ByteBuffer* buffer) { readTreeItems(buffer); }

// Rebuilds the hierarchy from entries in depth-first order, each carrying its level. An entry's
// length gives next, the start of the following one, so data left unread or skipped cannot shift
// the reading.
void GTree::readTreeItems(ByteBuffer* buffer) {
    const int count = buffer->readInt16();
    GTreeNode* prevNode = nullptr;
    int prevLevel = 0;
    for (int i = 0; i < count && buffer->getBytesAvailable() >= 2; ++i) {
        const int length = buffer->readUint16();
        const int next = buffer->getReadPos() + length;
        if (next > buffer->getLength()) break;
        const std::string* ref = buffer->readStrRefPtr();
        std::string url = ref != nullptr ? *ref : std::string();
        if (url.empty()) url = getDefaultItem();
        if (url.empty()) {
            buffer->setReadPos(next);
            continue;
        }
        const bool folder = buffer->readUint8() == 1;
        const int level = buffer->readInt8();
        GTreeNode* node = GTreeNode::create(folder, url);
        // The node has no tree yet, so this just sets the flag, and leaves ignore it. Folders thus
        // join open, and nodes added under them get their cells at once, in time for
        // setupListItem.
        node->setExpaned(true);

        GTreeNode* parent = _rootNode;
        if (prevNode != nullptr) {
            if (level > prevLevel) {
                parent = prevNode;
            } else if (level == prevLevel) {
                parent = prevNode->_parent;
            } else {
                parent = prevNode;
                // From level 3 back to level 1 this climbs 3 - 1 + 1 = 3 parents, which ends at
                // the parent of the level 1 ancestor and makes the new node that ancestor's
                // sibling.
                for (int k = 0; k < prevLevel - level + 1 && parent != nullptr; ++k) parent = parent->_parent;
            }
        }
        if (parent == nullptr) parent = _rootNode;  // levels that climb past the root stay at the top
        parent->addChildAt(node, parent->numChildren());
        if (node->_cell != nullptr) setupListItem(buffer, node->_cell);
        buffer->setReadPos(next);
        prevNode = node;
        prevLevel = level;
    }
}

}  // namespace fairygui
