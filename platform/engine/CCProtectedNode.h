// A node with a second, protected list of children beside the ordinary ones:
// the parts a widget draws itself with, which the ordinary child operations
// neither find nor remove. Both lists take part in the life cycle, colour and
// opacity; drawing interleaves them by z (protected first on equal sides).
#pragma once

#include "engine/CCNode.h"

namespace cocos2d {

class ProtectedNode : public Node {
public:
    static ProtectedNode* create();
    ~ProtectedNode() override;

    // Null, the node itself or a child with a parent adds nothing.
    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    virtual Node* getProtectedChildByTag(int tag);
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    // Sorted by local z-order, stable by order of arrival; like the
    // children, not while the node is visited.
    virtual void sortAllProtectedChildren();
    const std::vector<Node*>& getProtectedChildren();

    // The protected children show their own colour / opacity again.
    virtual void disableCascadeColor();
    virtual void disableCascadeOpacity();

    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;

protected:
    void sortChildrenForVisit() override;

    std::vector<Node*> _protectedChildren;  // retained
    bool _reorderProtectedChildDirty = false;
};

}  // namespace cocos2d
