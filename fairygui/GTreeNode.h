// One node of a tree: a folder or a leaf, with its children (held), its row
// component while it is shown, its depth and free caller data. Nodes live on
// their own and join a tree when they are added under its root.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCRef.h"
#include "engine/CCValue.h"

namespace fairygui {

class GComponent;
class GTree;

class GTreeNode : public cocos2d::Ref {
public:
    static GTreeNode* create(bool isFolder = false, const std::string& resourceUrl = "");

    GTreeNode(bool isFolder, const std::string& resourceUrl);
    ~GTreeNode() override;

    GTreeNode* getParent() const { return _parent; }
    GTree* getTree() const { return _tree; }
    GComponent* getCell() const { return _cell; }
    const cocos2d::Value& getData() const { return _data; }
    void setData(const cocos2d::Value& value) { _data = value; }
    bool isExpanded() const { return _expanded; }
    bool isFolder() const { return _folder; }
    int getLevel() const { return _level; }
    const std::string& getResourceUrl() const { return _resourceUrl; }
    int numChildren() const { return static_cast<int>(_children.size()); }

    // The cell's text and icon; empty / nothing without a cell.
    const std::string& getText() const;
    void setText(const std::string& value);
    const std::string& getIcon() const;
    void setIcon(const std::string& value);

    void setExpaned(bool value);

    GTreeNode* addChild(GTreeNode* child) { return addChildAt(child, numChildren()); }
    GTreeNode* addChildAt(GTreeNode* child, int index);
    void removeChild(GTreeNode* child);
    void removeChildAt(int index);
    void removeChildren(int beginIndex = 0, int endIndex = -1);
    // Null outside the children.
    GTreeNode* getChildAt(int index) const;
    int getChildIndex(const GTreeNode* child) const;
    GTreeNode* getPrevSibling() const;
    GTreeNode* getNextSibling() const;
    void setChildIndex(GTreeNode* child, int index);
    int setChildIndexBefore(GTreeNode* child, int index);
    void swapChildren(GTreeNode* child1, GTreeNode* child2);
    void swapChildrenAt(int index1, int index2);

private:
    friend class GTree;

    void attachTree(GTree* tree);
    int moveChildIndex(GTreeNode* child, int oldIndex, int index);
    // Its children have rows: the tree's root, or an expanded node whose cell is a row.
    bool showsChildren() const;

    GTree* _tree = nullptr;
    GTreeNode* _parent = nullptr;
    GComponent* _cell = nullptr;
    int32_t _level = 0;
    bool _expanded = false;
    bool _folder = false;
    cocos2d::Value _data;
    std::vector<GTreeNode*> _children;
    std::string _resourceUrl;
};

}  // namespace fairygui
