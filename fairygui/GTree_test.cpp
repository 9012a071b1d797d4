// Trees: rows from package data, rows kept in depth-first order through
// expansion, moves and removals, and clicks through the root that expand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FuiPack.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "fairygui/DemoStage_test.h"
#include "fairygui/GController.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTree.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"

using namespace fairygui;

namespace {

class TreeTest : public DemoStage {
protected:
    TreeTest() : DemoStage("gtree") {}

    GTree* packageTree() {
        auto* holder = static_cast<GComponent*>(UIPackage::createObject("Demo", "Tree"));
        if (holder == nullptr) return nullptr;
        root->addChild(holder);
        return dynamic_cast<GTree*>(holder->getChild("tree"));
    }
    // An empty tree of demo cells at the root's top left.
    GTree* codeTree() {
        GTree* tree = GTree::create();
        tree->setDefaultItem("ui://demo0001cmp75");
        tree->setSize(200, 200);
        root->addChild(tree);
        return tree;
    }
    static GTreeNode* add(GTreeNode* parent, const std::string& label, bool folder) {
        GTreeNode* node = GTreeNode::create(folder);
        node->setData(cocos2d::Value(label));
        parent->addChild(node);
        return node;
    }
    void click(int x, int y) {
        input.click(x, y);
        clock.stepDirector(40);  // never a double click with the next one
    }

};

// Row labels, top to bottom.
std::vector<std::string> rows(GTree* tree) {
    std::vector<std::string> out;
    for (GObject* cell : tree->getChildren()) {
        GTreeNode* node = cell->treeNode();
        if (node == nullptr)
            out.push_back("?");
        else
            out.push_back(node->getData().isNull() ? node->getText() : node->getData().asString());
    }
    return out;
}

}  // namespace

TEST_F(TreeTest, PackageTreeTakesItsLevelsFromTheData) {
    GTree* tree = packageTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getIndent(), 30);
    EXPECT_EQ(tree->getClickToExpand(), 1);
    // Levels 1, 2, 2, 1, 3: A holds A1 and A2, B holds B1.
    EXPECT_EQ(rows(tree), (std::vector<std::string>{"A", "A1", "A2", "B", "B1"}));
    GTreeNode* rootNode = tree->getRootNode();
    ASSERT_EQ(rootNode->numChildren(), 2);
    GTreeNode* a = rootNode->getChildAt(0);
    GTreeNode* b = rootNode->getChildAt(1);
    EXPECT_EQ(a->numChildren(), 2);
    ASSERT_EQ(b->numChildren(), 1);
    EXPECT_EQ(b->getChildAt(0)->getLevel(), 2);

    struct Row {
        std::string label;
        float indent;
        int leafPage;
        int expandedPage;
    };
    const std::vector<Row> expect = {
        {"A", 0, 0, 1}, {"A1", 30, 1, 0}, {"A2", 30, 1, 0}, {"B", 0, 0, 1}, {"B1", 30, 1, 0}};
    for (size_t i = 0; i < expect.size(); ++i) {
        auto* cell = static_cast<GComponent*>(tree->getChildAt(static_cast<int>(i)));
        EXPECT_EQ(cell->treeNode()->getText(), expect[i].label);
        EXPECT_FLOAT_EQ(cell->getChild("indent")->getWidth(), expect[i].indent) << expect[i].label;
        EXPECT_EQ(cell->getController("leaf")->getSelectedIndex(), expect[i].leafPage) << expect[i].label;
        EXPECT_EQ(cell->getController("expanded")->getSelectedIndex(), expect[i].expandedPage) << expect[i].label;
    }
}

TEST_F(TreeTest, RowsFollowExpansionMovesAndRemovals) {
    GTree* tree = codeTree();
    GTreeNode* top = tree->getRootNode();
    GTreeNode* f1 = add(top, "F1", true);
    GTreeNode* f2 = add(f1, "F2", true);
    add(f2, "x", false);
    add(f2, "y", false);
    add(f1, "z", false);
    GTreeNode* g = add(top, "G", false);
    // New folders start collapsed: only the top level shows.
    EXPECT_EQ(rows(tree), (std::vector<std::string>{"F1", "G"}));
    int renders = 0;
    std::vector<std::string> willExpand;
    tree->cellRenderer = [&](GTreeNode*, GComponent*) { ++renders; };
    tree->nodeWillExpand = [&](GTreeNode* n, bool e) { willExpand.push_back(n->getData().asString() + (e ? "+" : "-")); };

    struct Step {
        std::function<void()> act;
        std::vector<std::string> rows;
    };
    const std::vector<Step> steps = {
        {[&] { f1->setExpaned(true); }, {"F1", "F2", "z", "G"}},
        {[&] { f2->setExpaned(true); }, {"F1", "F2", "x", "y", "z", "G"}},
        {[&] { f1->setExpaned(false); }, {"F1", "G"}},
        // Back as they were, the inner folder still open.
        {[&] { f1->setExpaned(true); }, {"F1", "F2", "x", "y", "z", "G"}},
        // The folder's rows move as one block.
        {[&] { top->setChildIndex(f1, 1); }, {"G", "F1", "F2", "x", "y", "z"}},
        {[&] { top->setChildIndex(f1, 0); }, {"F1", "F2", "x", "y", "z", "G"}},
        {[&] { f1->swapChildren(f2, f1->getChildAt(1)); }, {"F1", "z", "F2", "x", "y", "G"}},
        {[&] { f1->removeChild(f2); }, {"F1", "z", "G"}},
        // A removed subtree comes back whole under another parent.
        {[&] { top->addChild(f2); }, {"F1", "z", "G", "F2", "x", "y"}},
        // Moved again to where it already is: nothing changes.
        {[&] { top->addChild(f2); }, {"F1", "z", "G", "F2", "x", "y"}},
        {[&] { top->setChildIndex(f2, 5); }, {"F1", "z", "G", "F2", "x", "y"}},
        {[&] { tree->collapseAll(top); }, {"F1", "G", "F2"}},
        {[&] { tree->expandAll(top); }, {"F1", "z", "G", "F2", "x", "y"}},
        {[&] { top->removeChildren(); }, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].act();
        EXPECT_EQ(rows(tree), steps[i].rows) << "step " << i;
    }
    EXPECT_GT(renders, 0);
    EXPECT_EQ(willExpand.front(), "F1+");
    EXPECT_EQ(g->getCell(), nullptr);  // dropped with its removal
    EXPECT_EQ(f2->getTree(), nullptr);
}

TEST_F(TreeTest, ClicksExpandAsConfigured) {
    struct Case {
        int clickToExpand;
        bool doubleClick;
        bool expandedAfter;  // the folder starts collapsed
    };
    const std::vector<Case> cases = {
        {0, false, false}, {1, false, true}, {2, false, false}, {2, true, true},
    };
    for (const Case& c : cases) {
        GTree* tree = codeTree();
        tree->setClickToExpand(c.clickToExpand);
        GTreeNode* folder = add(tree->getRootNode(), "F", true);
        add(folder, "leaf", false);
        std::vector<int> items;
        tree->addEventListener(UIEventType::ClickItem, [&](EventContext* e) {
            items.push_back(tree->getChildIndex(static_cast<GObject*>(e->getData())));
        });
        if (c.doubleClick) input.click(50, 10);
        click(50, 10);
        EXPECT_EQ(folder->isExpanded(), c.expandedAfter) << c.clickToExpand << " " << c.doubleClick;
        EXPECT_EQ(items.front(), 0);
        EXPECT_EQ(tree->getSelectedNode(), folder);
        tree->removeFromParent();
    }
}

TEST_F(TreeTest, ExpandedControllerSwitchedDuringThePressIsNotUndoneByTheClick) {
    GTree* tree = codeTree();
    tree->setClickToExpand(1);
    GTreeNode* folder = add(tree->getRootNode(), "F", true);
    add(folder, "leaf", false);
    folder->setExpaned(true);
    ASSERT_EQ(rows(tree), (std::vector<std::string>{"F", "leaf"}));
    input.press(50, 10);
    // What a toggle button inside the cell would do.
    folder->getCell()->getController("expanded")->setSelectedIndex(0);
    EXPECT_FALSE(folder->isExpanded());
    input.release(50, 10);
    EXPECT_FALSE(folder->isExpanded());
    EXPECT_EQ(rows(tree), (std::vector<std::string>{"F"}));
}

TEST_F(TreeTest, FolderRowShownAgainStillTogglesOnClick) {
    GTree* tree = codeTree();
    tree->setClickToExpand(1);
    GTreeNode* outer = add(tree->getRootNode(), "outer", true);
    GTreeNode* inner = add(outer, "inner", true);
    add(inner, "leaf", false);
    tree->expandAll(outer);
    outer->setExpaned(false);
    outer->setExpaned(true);
    ASSERT_EQ(rows(tree), (std::vector<std::string>{"outer", "inner", "leaf"}));
    clock.stepDirector();  // rows laid out
    click(50, 30);  // the inner row, open: the click closes it
    EXPECT_FALSE(inner->isExpanded());
    EXPECT_EQ(rows(tree), (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TreeTest, SelectNodeOpensItsAncestors) {
    GTree* tree = codeTree();
    GTreeNode* a = add(tree->getRootNode(), "A", true);
    GTreeNode* b = add(a, "B", true);
    GTreeNode* leaf = add(b, "leaf", false);
    add(tree->getRootNode(), "C", false);
    EXPECT_EQ(tree->getSelectedNode(), nullptr);
    tree->selectNode(leaf);
    EXPECT_EQ(rows(tree), (std::vector<std::string>{"A", "B", "leaf", "C"}));
    EXPECT_EQ(tree->getSelectedNode(), leaf);
    tree->unselectNode(leaf);
    EXPECT_EQ(tree->getSelectedNode(), nullptr);
}

TEST_F(TreeTest, CellResourceThatIsNotAComponentLeavesTheNodeWithoutARow) {
    GTree* tree = codeTree();
    zrtest::LogCapture log;
    GTreeNode* odd = tree->getRootNode()->addChild(GTreeNode::create(false, "ui://demo0001img1"));
    add(tree->getRootNode(), "B", false);
    EXPECT_EQ(odd->getCell(), nullptr);
    EXPECT_TRUE(log.contains("is not a component"));
    EXPECT_EQ(rows(tree), (std::vector<std::string>{"B"}));
}

// Nodes under a leaf follow their leaf out of a tree, or into another one, and
// never keep a tree that was destroyed.
TEST_F(TreeTest, ChildrenOfALeafFollowItsTree) {
    GTree* tree = codeTree();
    GTreeNode* leaf = add(tree->getRootNode(), "L", false);
    GTreeNode* under = add(leaf, "u", false);
    GTreeNode* deeper = add(under, "d", false);
    ASSERT_EQ(under->getTree(), tree);
    ASSERT_EQ(deeper->getTree(), tree);
    leaf->retain();  // kept beyond its tree
    tree->getRootNode()->removeChild(leaf);
    EXPECT_EQ(leaf->getTree(), nullptr);
    EXPECT_EQ(under->getTree(), nullptr);
    EXPECT_EQ(deeper->getTree(), nullptr);

    GTree* other = codeTree();
    other->getRootNode()->addChild(leaf);
    EXPECT_EQ(under->getTree(), other);
    EXPECT_EQ(deeper->getTree(), other);
    EXPECT_EQ(deeper->getLevel(), leaf->getLevel() + 2);
    clock.stepDirector();  // only the root holds the tree now
    root->removeChild(other);  // the tree is destroyed; the nodes stay
    EXPECT_EQ(under->getTree(), nullptr);
    EXPECT_EQ(deeper->getTree(), nullptr);
    leaf->release();
}

// A script may keep a row's cell past its tree, a shown row's or a hidden
// one's: the tree's press and expansion handlers go with the tree.
TEST_F(TreeTest, CellsKeptPastTheTreeNoLongerReachIt) {
    GTree* tree = codeTree();
    GTreeNode* outer = add(tree->getRootNode(), "outer", true);
    GTreeNode* inner = add(outer, "inner", true);
    add(inner, "leaf", false);
    tree->expandAll(outer);
    outer->setExpaned(false);
    ASSERT_EQ(rows(tree), (std::vector<std::string>{"outer"}));
    std::vector<GComponent*> kept = {outer->getCell(), inner->getCell()};
    for (GComponent* cell : kept) {
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->getController("expanded"), nullptr);
        EXPECT_TRUE(cell->getController("expanded")->hasEventListener(UIEventType::Changed));
        cell->retain();
    }
    clock.stepDirector();  // only the root holds the tree now
    root->removeChild(tree);
    for (GComponent* cell : kept) {
        EXPECT_EQ(cell->treeNode(), nullptr);
        GController* expanded = cell->getController("expanded");
        EXPECT_FALSE(expanded->hasEventListener(UIEventType::Changed));
        // What a script's touch and toggle would do.
        cell->dispatchEvent(UIEventType::TouchBegin);
        expanded->setSelectedIndex(1 - expanded->getSelectedIndex());
        cell->release();
    }
}

// A listener of a row's "expanded" controller (a script's) disposes of the
// whole tree: the expansion still finishes on the tree and node, which last
// to the frame's end.
TEST_F(TreeTest, TreeDisposedByAnExpansionListenerFinishesTheExpansion) {
    GTree* tree = codeTree();
    GTreeNode* folder = add(tree->getRootNode(), "F", true);
    add(folder, "leaf", false);
    ASSERT_NE(folder->getCell(), nullptr);
    GController* expanded = folder->getCell()->getController("expanded");
    ASSERT_NE(expanded, nullptr);
    GComponent* stage = root;
    expanded->addEventListener(UIEventType::Changed, [stage, tree](EventContext*) { stage->removeChild(tree); });
    clock.stepDirector();  // only the root holds the tree now
    folder->setExpaned(true);
    EXPECT_EQ(root->getChildIndex(tree), -1);
    EXPECT_TRUE(folder->isExpanded());
    EXPECT_EQ(rows(tree), (std::vector<std::string>{"F", "leaf"}));
    clock.stepDirector();
}
