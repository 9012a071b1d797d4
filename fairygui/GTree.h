// A list whose rows are the shown nodes of a hierarchy, in depth-first order.
// Expanding a folder inserts the rows of its visible descendants under its
// own; collapsing removes them. Rows are indented by level and show the
// node's state on their "expanded" and "leaf" controllers.
#pragma once

#include <cstdint>
#include <functional>

#include "fairygui/GList.h"
#include "fairygui/GTreeNode.h"

namespace fairygui {

class GTree : public GList {
public:
    using CellRenderer = std::function<void(GTreeNode* node, GComponent* cell)>;
    using NodeWillExpand = std::function<void(GTreeNode* node, bool expand)>;

    static GTree* create();

    GTree();
    ~GTree() override;

    CellRenderer cellRenderer;
    NodeWillExpand nodeWillExpand;

    int getIndent() const { return _indent; }
    void setIndent(int value) { _indent = value; }
    // 0 clicks do not toggle, 2 a double click toggles, anything else a click.
    int getClickToExpand() const { return _clickToExpand; }
    void setClickToExpand(int value) { _clickToExpand = value; }
    GTreeNode* getRootNode() const { return _rootNode; }

    GTreeNode* getSelectedNode() const;
    void selectNode(GTreeNode* node, bool scrollItToView = false);
    void unselectNode(GTreeNode* node);
    void expandAll(GTreeNode* folder);
    void collapseAll(GTreeNode* folder);

    void loadSetup(ByteBuffer* buffer, int entryStart) override;
    void readListItems(ByteBuffer* buffer) override;

protected:
    void handleInit() override;
    void raiseItemEvent(GObject* item, EventContext* context) override;

private:
    friend class GTreeNode;

    void readTreeItems(ByteBuffer* buffer);
    void makeCell(GTreeNode* node);
    void insertRow(GTreeNode* node);
    int rowIndexForNode(GTreeNode* node);
    void moveRowsFor(GTreeNode* node);
    int showChildren(GTreeNode* folder, int index);
    void hideChildren(GTreeNode* folder);
    void dropCells(GTreeNode* node);
    // Takes the tree's own listeners off a cell, or off every cell under a node.
    void unhookCell(GComponent* cell);
    void unhookCells(GTreeNode* node);
    void onCellPressed(EventContext* context);
    void onExpandedControllerChanged(EventContext* context);
    GTreeNode* nodeAtRow(int index) const;
    // The list drops its own item listeners (tagged with the list) whenever a
    // row leaves it; the cell listeners of the tree must survive hiding.
    EventTag cellTag() const { return EventTag(&_expandedAtPress); }

    int32_t _indent = 30;
    GTreeNode* _rootNode = nullptr;
    int32_t _clickToExpand = 0;
    bool _expandedAtPress = false;
};

}  // namespace fairygui
